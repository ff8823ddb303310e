// The colour-key family (block 1) and the solid-fill family (block 2) for
// 8-bit palettised frames on 16-bit surfaces.
#include <cstring>

#include "sprite/blit_families.h"

namespace zarbo {

namespace {

template <typename D, int S>
struct ColourKeyOp {
  using Pixel = D;
  const uint16_t* lookup;
  uint32_t key;

  ColourKeyOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t) : lookup(p.lookup), key(p.key & 0xff) {}

  template <bool FlipX>
  void span(D* __restrict dst, const uint8_t* __restrict src, int32_t n) {
    int32_t i = 0;
    if constexpr (S == 1) {
      // Four pixels at a time while none of them is the key.
      for (; i + 4 <= n; i += 4) {
        uint32_t four;
        std::memcpy(&four, src + i, 4);
        if (blit::NoByteEquals(four, key)) {
          blit::StoreFour<FlipX, D, S>(FlipX ? dst - i : dst + i, src + i, lookup);
        } else {
          for (int32_t j = i; j < i + 4; ++j) {
            if (src[j] != key) dst[FlipX ? -j : j] = D(lookup[src[j]]);
          }
        }
      }
    }
    for (; i < n; ++i) {
      uint32_t index = src[i * S];
      if (index != key) dst[FlipX ? -i : i] = D(lookup[index]);
    }
  }

  void run(D* left, const uint8_t* src, int32_t n) {
    if (src[0] != key) blit::FillPixels(left, D(lookup[src[0]]), n);
  }
};

template <typename D, int S>
struct FillOp {
  using Pixel = D;
  D colour;

  FillOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t) : colour(D(p.colour)) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t*, int32_t n) {
    blit::FillPixels(FlipX ? dst - (n - 1) : dst, colour, n);
  }

  void run(D* left, const uint8_t*, int32_t n) { blit::FillPixels(left, colour, n); }
};

}  // namespace

void XDSPRegisterColourKeyFamily(XDSPBlitRegistry& registry) {
  blit::RegisterBlock<ColourKeyOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 1, XDSPBlitBehaviour::ColourKey);
}

void XDSPRegisterFillFamily(XDSPBlitRegistry& registry) {
  blit::RegisterBlock<FillOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 2, XDSPBlitBehaviour::Fill);
}

}  // namespace zarbo
