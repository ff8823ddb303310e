// The translucency family (blocks 4 and 5): every opaque pixel's palette
// colour laid over the destination at the record's level. Block 4 weighs by
// the level; block 5, chosen for level 15 exactly, takes the even mix of the
// two halves.
#include "sprite/blend_ops.h"
#include "sprite/blit_families.h"

namespace zarbo {

namespace {

template <typename D, int S>
struct TranslucentOp : blit::LevelBlend<D, S> {
  TranslucentOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : blit::LevelBlend<D, S>(p.lookup, p.level, p.halfMask) {}
};

// Half of each channel of the source plus half of the destination's, both
// rounded down; every encoding alike.
template <typename D, int S>
struct HalfBlendOp {
  using Pixel = D;
  const uint16_t* lookup;
  uint32_t mask;

  HalfBlendOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : lookup(p.lookup), mask(p.halfMask & 0xffff) {}

  template <bool FlipX>
  void span(D* __restrict dst, const uint8_t* __restrict src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      D& d = dst[FlipX ? -i : i];
      d = D(((uint32_t(lookup[src[i * S]]) >> 1) & mask) + ((uint32_t(d) >> 1) & mask));
    }
  }

  void run(D* __restrict left, const uint8_t* src, int32_t n) {
    const uint32_t front = (uint32_t(lookup[src[0]]) >> 1) & mask;
    for (int32_t i = 0; i < n; ++i) left[i] = D(front + ((uint32_t(left[i]) >> 1) & mask));
  }
};

}  // namespace

void XDSPRegisterTranslucentFamily(XDSPBlitRegistry& registry) {
  blit::RegisterBlock<TranslucentOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 4,
                                                  XDSPBlitBehaviour::Translucent);
  blit::RegisterBlock<HalfBlendOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 5,
                                                XDSPBlitBehaviour::HalfBlend);
}

}  // namespace zarbo
