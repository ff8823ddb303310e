// Functors shared by the families that draw 8-bit frames onto 8-bit
// surfaces. Pixels are palette indices there: values travel from the frame
// to the surface unchanged.
#pragma once

#include <cstdint>
#include <cstring>

#include "sprite/blit.h"

namespace zarbo::blit {

// The plain copy: spans copied as blocks (byte by byte leftwards when
// mirrored in X), colour runs stored as one repeated byte.
template <typename D, int S>
struct Copy8Op {
  static_assert(sizeof(D) == 1 && S == 1, "8-bit frames onto 8-bit surfaces");
  using Pixel = D;

  Copy8Op(const XDSPBlitTarget&, const XDSPBlitParams&, uint32_t) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t* src, int32_t n) {
    if constexpr (FlipX) {
      for (int32_t i = 0; i < n; ++i) dst[-i] = src[i];
    } else {
      std::memcpy(dst, src, size_t(n));
    }
  }

  void run(D* left, const uint8_t* src, int32_t n) { std::memset(left, src[0], size_t(n)); }
};

// The keyed copy: source values equal to the key leave the surface as it is.
// A colour run is tested once with its value.
template <typename D, int S>
struct Key8Op {
  static_assert(sizeof(D) == 1 && S == 1, "8-bit frames onto 8-bit surfaces");
  using Pixel = D;
  uint8_t key;

  Key8Op(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t) : key(uint8_t(p.key)) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t* src, int32_t n) {
    int32_t i = 0;
    if constexpr (!FlipX) {
      // Four bytes without the key go as one store.
      for (; i + 4 <= n; i += 4) {
        uint32_t word;
        std::memcpy(&word, src + i, 4);
        const uint32_t x = word ^ (uint32_t(key) * 0x01010101u);
        if (((x - 0x01010101u) & ~x & 0x80808080u) == 0) {
          std::memcpy(dst + i, &word, 4);
        } else {
          for (int32_t k = i; k < i + 4; ++k) {
            if (src[k] != key) dst[k] = src[k];
          }
        }
      }
    }
    for (; i < n; ++i) {
      if (src[i] != key) dst[FlipX ? -i : i] = src[i];
    }
  }

  void run(D* left, const uint8_t* src, int32_t n) {
    if (src[0] != key) std::memset(left, src[0], size_t(n));
  }
};

}  // namespace zarbo::blit
