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

  // Every pixel is written from its source index alone, so a group may be
  // written twice: the pixels left over after the last whole group are done
  // as one more group ending at the span's end, overlapping the one before.
  template <bool FlipX>
  void span(D* __restrict dst, const uint8_t* __restrict src, int32_t n) {
    if constexpr (!FlipX && S == 1) {
      if (n >= 8) {
        int32_t i = 0;
        if (n >= 64) {
          // Long rows go sixteen pixels a turn, which keeps more lookups in
          // flight.
          for (; i + 16 <= n; i += 16) {
            blit::StoreEight(dst + i, src + i, lookup);
            blit::StoreEight(dst + i + 8, src + i + 8, lookup);
          }
          for (; i + 8 <= n; i += 8) blit::StoreEight(dst + i, src + i, lookup);
          if (i < n) blit::StoreEight(dst + n - 8, src + n - 8, lookup);
          return;
        }
        for (; i + 8 < n; i += 8) blit::StoreEight(dst + i, src + i, lookup);
        blit::StoreEight(dst + n - 8, src + n - 8, lookup);
        return;
      }
    }
    if (n >= 4) {
      int32_t i = 0;
      for (; i + 4 <= n; i += 4) blit::StoreFour<FlipX, D, S>(FlipX ? dst - i : dst + i, src + i * S, lookup);
      if (i < n) {
        blit::StoreFour<FlipX, D, S>(FlipX ? dst - (n - 4) : dst + (n - 4), src + (n - 4) * S, lookup);
      }
      return;
    }
    for (int32_t i = 0; i < n; ++i) dst[FlipX ? -i : i] = D(lookup[src[i * S]]);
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
