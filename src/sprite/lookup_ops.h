// The functors of the families that draw palettised pixels through a colour
// table: copy and palette bank (every pixel), colour key and palette bank with
// key (pixels equal to the key index left out). Only the table differs: the
// palette's first bank, or the chosen one.
#pragma once

#include <cstring>

#include "sprite/blit_families.h"

namespace zarbo::blit {

template <typename D, int S>
struct LookupCopy {
  using Pixel = D;
  const uint16_t* lookup;

  explicit LookupCopy(const uint16_t* table) : lookup(table) {}

  template <bool FlipX>
  void span(D* __restrict dst, const uint8_t* __restrict src, int32_t n) {
    int32_t i = 0;
    if constexpr (!FlipX && S == 1) {
      for (; i + 8 <= n; i += 8) blit::StoreEight(dst + i, src + i, lookup);
    }
    for (; i + 4 <= n; i += 4) blit::StoreFour<FlipX, D, S>(FlipX ? dst - i : dst + i, src + i * S, lookup);
    for (; i < n; ++i) dst[FlipX ? -i : i] = D(lookup[src[i * S]]);
  }

  void run(D* left, const uint8_t* src, int32_t n) { blit::FillPixels(left, D(lookup[src[0]]), n); }
};

template <typename D, int S>
struct LookupKey {
  using Pixel = D;
  const uint16_t* lookup;
  uint32_t key;

  LookupKey(const uint16_t* table, uint32_t keyIndex) : lookup(table), key(keyIndex & 0xff) {}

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

}  // namespace zarbo::blit
