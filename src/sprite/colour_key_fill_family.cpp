// The colour-key family (block 1) and the solid-fill family (block 2) for
// 8-bit palettised frames on 16-bit surfaces.
#include <cstring>

#include "sprite/blit_families.h"
#include "sprite/lookup_ops.h"

namespace zarbo {

namespace {

// Only adapts LookupKey to the walker's constructor, passing the lookup table and key; the target
// and the final argument are ignored.
template <typename D, int S>
struct ColourKeyOp : blit::LookupKey<D, S> {
  ColourKeyOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : blit::LookupKey<D, S>(p.lookup, p.key) {}
};

template <typename D, int S>
struct FillOp {
  using Pixel = D;
  D colour;

  FillOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t) : colour(D(p.colour)) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t*, int32_t n) {
    // When mirrored, dst is the rightmost pixel, so the fill starts n - 1 to its left; dst at 10
    // with n 4 fills pixels 7 to 10.
    blit::FillPixels(FlipX ? dst - (n - 1) : dst, colour, n);
  }

  void run(D* left, const uint8_t*, int32_t n) { blit::FillPixels(left, colour, n); }
};

}  // namespace

// Uses the default mirror mask, so all four mirror settings get routines for encodings 1 to 3.
void XDSPRegisterColourKeyFamily(XDSPBlitRegistry& registry) {
  blit::RegisterBlock<ColourKeyOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 1,
                                                XDSPBlitBehaviour::ColourKey);
}

void XDSPRegisterFillFamily(XDSPBlitRegistry& registry) {
  blit::RegisterBlock<FillOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 2, XDSPBlitBehaviour::Fill);
}

}  // namespace zarbo
