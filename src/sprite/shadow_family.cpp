// The shadow family (block 8): the destination under the frame's opaque
// pixels loses half of each channel. Source values are never read, only the
// frame's shape, so the same functor serves 8-bit and 16-bit frames.
#include "sprite/blit_families.h"

namespace zarbo {

namespace {

template <typename D, int S>
struct ShadowOp {
  using Pixel = D;
  D mask;

  ShadowOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t) : mask(D(p.halfMask & 0xffff)) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t*, int32_t n) {
    run(FlipX ? dst - (n - 1) : dst, nullptr, n);
  }

  void run(D* left, const uint8_t*, int32_t n) {
    for (int32_t i = 0; i < n; ++i) left[i] = D((left[i] >> 1) & mask);
  }
};

}  // namespace

void XDSPRegisterShadowFamily(XDSPBlitRegistry& registry) {
  blit::RegisterBlock<ShadowOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 8, XDSPBlitBehaviour::Shadow);
  blit::RegisterBlock<ShadowOp, uint16_t, 2>(registry, XDSPBlitTable16, 8, XDSPBlitBehaviour::Shadow);
}

}  // namespace zarbo
