// The functor of the families that lay a palette colour over the destination
// at one level for the whole draw: translucency (a bank-0 colour) and palette
// bank with translucency (a colour of the chosen bank).
#pragma once

#include <bit>
#include <cstring>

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
    int32_t i = 0;
    if constexpr (S == 2 && sizeof(D) == 2 && std::endian::native == std::endian::little) {
      // Pixels in the screen's format go four to a 64-bit word.
      const uint64_t quad = XDSPQuadMask(mask);
      for (; i + 4 <= n; i += 4) {
        uint64_t s, d;
        std::memcpy(&s, src + i * S, 8);
        if constexpr (FlipX) s = ReverseLanes(s);
        D* at = FlipX ? dst - i - 3 : dst + i;
        std::memcpy(&d, at, 8);
        d = XDSPWeightedHalvesQuad(d, back, quad, XDSPWeightedHalvesQuad(s, level, quad));
        std::memcpy(at, &d, 8);
      }
      // The last one to three pixels as the low lanes of one more word.
      if (const int32_t rest = n - i; rest > 0) {
        uint64_t s = LoadLanes(src + i * S, rest);
        // Mirrored, the pixels run leftwards from dst - i: stored in reverse
        // they are the rest pixels that end there.
        if constexpr (FlipX) s = ReverseLanes(s) >> (16 * (4 - rest));
        D* at = FlipX ? dst - i - (rest - 1) : dst + i;
        const uint64_t d =
            XDSPWeightedHalvesQuad(LoadLanes(at, rest), back, quad, XDSPWeightedHalvesQuad(s, level, quad));
        StoreLanes(at, d, rest);
        return;
      }
    }
    for (; i < n; ++i) {
      D& d = dst[FlipX ? -i : i];
      d = D(XDSPWeightedHalves16(SourceColour<S>(table, src + i * S), level, mask) +
            XDSPWeightedHalves16(d, back, mask));
    }
  }

  // The first count (1 to 3) 16-bit values at p as the low lanes of a word,
  // and back.
  static uint64_t LoadLanes(const void* p, int32_t count) {
    const auto* b = static_cast<const uint8_t*>(p);
    uint16_t v[3] = {};
    std::memcpy(&v[0], b, 2);
    if (count > 1) std::memcpy(&v[1], b + 2, 2);
    if (count > 2) std::memcpy(&v[2], b + 4, 2);
    return uint64_t(v[0]) | uint64_t(v[1]) << 16 | uint64_t(v[2]) << 32;
  }
  static void StoreLanes(void* p, uint64_t lanes, int32_t count) {
    auto* b = static_cast<uint8_t*>(p);
    const uint16_t v[3] = {uint16_t(lanes), uint16_t(lanes >> 16), uint16_t(lanes >> 32)};
    std::memcpy(b, &v[0], 2);
    if (count > 1) std::memcpy(b + 2, &v[1], 2);
    if (count > 2) std::memcpy(b + 4, &v[2], 2);
  }

  // The four 16-bit lanes of a word in the opposite order.
  static uint64_t ReverseLanes(uint64_t v) {
    v = (v >> 32) | (v << 32);
    return ((v >> 16) & 0x0000ffff0000ffffull) | ((v & 0x0000ffff0000ffffull) << 16);
  }

  void run(D* __restrict left, const uint8_t* src, int32_t n) {
    const uint32_t front = XDSPWeightedHalves16(SourceColour<S>(table, src), level, mask);
    const uint32_t back = level ^ 31u;
    int32_t i = 0;
    if constexpr (sizeof(D) == 2) {
      const uint64_t quad = XDSPQuadMask(mask);
      const uint64_t front4 = uint64_t(front) * 0x0001000100010001ull;
      for (; i + 4 <= n; i += 4) {
        uint64_t d;
        std::memcpy(&d, left + i, 8);
        d = XDSPWeightedHalvesQuad(d, back, quad, front4);
        std::memcpy(left + i, &d, 8);
      }
    }
    for (; i < n; ++i) left[i] = D(front + XDSPWeightedHalves16(left[i], back, mask));
  }
};

}  // namespace zarbo::blit
