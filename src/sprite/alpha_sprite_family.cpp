// The alpha sprite family (block 12): every source byte v is at once a
// palette index and a level, so that a frame carries its own translucency:
// the colour of entry v laid over the destination at level v (its five low
// bits). The entry has checked that the palette's first bank holds 256
// entries, so every byte has a colour.
#include "sprite/blend.h"
#include "sprite/blit_families.h"

namespace zarbo {

namespace {

// Raw and literal pixels: 0 leaves the destination, 31 stores entry 31, any
// other value blends. Colour runs: blended for every value, 0 and 31
// included, the source's part once per run.
template <typename D, int S>
struct AlphaSpriteOp {
  using Pixel = D;
  const uint16_t* lookup;
  uint32_t mask;

  AlphaSpriteOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : lookup(p.lookup), mask(p.halfMask & 0xffff) {}

  template <bool FlipX>
  void span(D* __restrict dst, const uint8_t* __restrict src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t v = src[i * S];
      if (v == 0) continue;
      D& d = dst[FlipX ? -i : i];
      d = v == 31 ? D(lookup[31]) : D(XDSPBlendLevel(lookup[v], d, v, mask));
    }
  }

  void run(D* __restrict left, const uint8_t* src, int32_t n) {
    const uint32_t v = src[0];
    const uint32_t front = XDSPWeightedHalves16(lookup[v], v & 31u, mask);
    const uint32_t back = (v & 31u) ^ 31u;
    for (int32_t i = 0; i < n; ++i) left[i] = D(front + XDSPWeightedHalves16(left[i], back, mask));
  }
};

}  // namespace

void XDSPRegisterAlphaSpriteFamily(XDSPBlitRegistry& registry) {
  blit::RegisterBlock<AlphaSpriteOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 12,
                                                  XDSPBlitBehaviour::AlphaSprite);
}

}  // namespace zarbo
