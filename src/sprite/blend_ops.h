// The functor of the families that lay a palette colour over the destination
// at one level for the whole draw: translucency (a bank-0 colour) and palette
// bank with translucency (a colour of the chosen bank).
#pragma once

#include "sprite/blend.h"
#include "sprite/lookup_ops.h"

namespace zarbo::blit {

// The part of one colour at every level 0 to 31 (XDSPWeightedHalves16 for each),
// for operations whose level changes from pixel to pixel: the five halving
// steps are taken once, and each level's sum adds one step to a smaller
// level's sum.
struct LevelParts {
  uint16_t part[32];

  LevelParts(uint32_t colour, uint32_t mask) {
    uint32_t steps[5];
    for (uint32_t& h : steps) {
      h = (colour >> 1) & mask;
      colour -= h;
    }
    part[0] = 0;
    for (uint32_t level = 1; level < 32; ++level) {
      const uint32_t low = level & (0u - level);  // bit 4 - k selects step k
      const int k = low == 16 ? 0 : low == 8 ? 1 : low == 4 ? 2 : low == 2 ? 3 : 4;
      part[level] = uint16_t(part[level ^ low] + steps[k]);
    }
  }
};

// Raw and literal pixels: stored when the level is exactly 31, blended at the
// level's five low bits otherwise (one-byte sources through the colour table,
// two-byte ones as they are stored). Colour runs: blended at every level, the
// source's part once per run.
template <typename D, int S>
struct LevelBlend {
  using Pixel = D;
  const uint16_t* table;
  uint32_t level;  // the five low bits
  uint32_t mask;
  bool store;

  LevelBlend(const uint16_t* colours, int16_t levelField, uint32_t halfMask)
      : table(colours),
        level(uint16_t(levelField) & 31u),
        mask(halfMask & 0xffff),
        store(uint16_t(levelField) == 31) {}

  template <bool FlipX>
  void span(D* __restrict dst, const uint8_t* __restrict src, int32_t n) {
    if (store) {
      if constexpr (S == 1) {
        LookupCopy<D, S>(table).template span<FlipX>(dst, src, n);
      } else {
        CopySource16<FlipX>(dst, src, n);
      }
      return;
    }
    const uint32_t back = level ^ 31u;
    for (int32_t i = 0; i < n; ++i) {
      D& d = dst[FlipX ? -i : i];
      d = D(XDSPWeightedHalves16(SourceColour<S>(table, src + i * S), level, mask) +
            XDSPWeightedHalves16(d, back, mask));
    }
  }

  void run(D* __restrict left, const uint8_t* src, int32_t n) {
    const uint32_t front = XDSPWeightedHalves16(SourceColour<S>(table, src), level, mask);
    const uint32_t back = level ^ 31u;
    for (int32_t i = 0; i < n; ++i) left[i] = D(front + XDSPWeightedHalves16(left[i], back, mask));
  }
};

}  // namespace zarbo::blit
