// The keyed solid fill family (block 18): the frame's silhouette in one
// colour, with holes where the frame holds the key index.
#include "sprite/blit_families.h"

namespace zarbo {

namespace {

template <typename D, int S>
struct KeyedFillOp {
  using Pixel = D;
  D colour;
  uint32_t key;

  KeyedFillOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : colour(D(p.colour)), key(p.key & 0xff) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      if (src[i * S] != key) dst[FlipX ? -i : i] = colour;
    }
  }

  void run(D* left, const uint8_t* src, int32_t n) {
    if (src[0] != key) blit::FillPixels(left, colour, n);
  }
};

}  // namespace

void XDSPRegisterKeyedFillFamily(XDSPBlitRegistry& registry) {
  blit::RegisterBlock<KeyedFillOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 18,
                                                XDSPBlitBehaviour::KeyedFill);
}

}  // namespace zarbo
