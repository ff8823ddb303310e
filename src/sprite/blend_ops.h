// The functor of the families that lay a palette colour over the destination
// at one level for the whole draw: translucency (a bank-0 colour) and palette
// bank with translucency (a colour of the chosen bank).
#pragma once

#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The halving steps of eight 16-bit lanes for a level known when compiled:
// step k (0 to 4) of pixels is added to sum where bit 4 - k of Bits is set,
// and the steps stop after the last one added. Each lane gives what
// XDSPWeightedHalves16 gives for its pixel with bits Bits.
template <uint32_t Bits, int K = 0>
[[gnu::always_inline]] inline __m128i StepsOf(__m128i pixels, __m128i laneMask, __m128i sum) {
  if constexpr (K == 5 || (Bits & ((32u >> K) - 1u)) == 0) {
    return sum;
  } else {
    const __m128i h = _mm_and_si128(_mm_srli_epi16(pixels, 1), laneMask);
    if constexpr (((Bits >> (4 - K)) & 1u) != 0) sum = _mm_add_epi16(sum, h);
    return StepsOf<Bits, K + 1>(_mm_sub_epi16(pixels, h), laneMask, sum);
  }
}

// The blend of eight source pixels over eight destination pixels at level L.
template <uint32_t L>
[[gnu::always_inline]] inline __m128i BlendOf8(__m128i s, __m128i d, __m128i laneMask) {
  return StepsOf<L ^ 31u>(d, laneMask, StepsOf<L>(s, laneMask, _mm_setzero_si128()));
}
#endif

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
#if defined(__SSE2__)
    if constexpr (sizeof(D) == 2) return mVector<FlipX>(dst, src, n);
#endif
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

#if defined(__SSE2__)
  // The halving steps of XDSPWeightedHalvesQuad on eight 16-bit lanes, step k
  // kept where lane mask select[k] is set. Lanes hold whole pixels, so each
  // gives what XDSPWeightedHalves16 gives for its pixel.
  static __m128i Halves8(__m128i pixels, const __m128i (&select)[5], __m128i laneMask, __m128i sum) {
    // Written out at every optimisation level (-O2 does not unroll it).
#pragma GCC unroll 5
    for (int k = 0; k < 5; ++k) {
      const __m128i h = _mm_and_si128(_mm_srli_epi16(pixels, 1), laneMask);
      pixels = _mm_sub_epi16(pixels, h);
      sum = _mm_add_epi16(sum, _mm_and_si128(h, select[k]));
    }
    return sum;
  }

  // Spans onto 16-bit pixels: eight at a time, then up to four (and the last
  // one to three) with the source in the low half of a vector and the
  // destination in the high half, their steps selected by the level and by
  // its complement, and the halves added. Source pixels are put in
  // destination order first (one-byte ones looked up in the colour table,
  // mirrored ones reversed), so mirrored spans take the same steps.
  // Made once per draw: the lane mask, and the steps the level selects for the
  // source (front), its complement for the destination (rear), and both (the
  // source's in the low half, the destination's in the high half).
  struct Selects {
    __m128i laneMask;
    __m128i front[5], rear[5], both[5];

    Selects() = default;
    Selects(uint32_t level, uint32_t mask) : laneMask(_mm_set1_epi16(int16_t(mask & 0x7fff))) {
      const uint32_t back = level ^ 31u;
      for (int k = 0; k < 5; ++k) {
        const int shift = 4 - k;
        front[k] = _mm_set1_epi16(int16_t(0 - ((level >> shift) & 1u)));
        rear[k] = _mm_set1_epi16(int16_t(0 - ((back >> shift) & 1u)));
        both[k] = _mm_unpacklo_epi64(front[k], rear[k]);
      }
    }
  };
  // The selects of every level on 5-6-5 and 5-5-5 surfaces, made once (a
  // draw of a few pixels, a glyph, would otherwise spend much of its time
  // making them).
  struct SurfaceSelects {
    Selects of[2][32];  // [5-5-5][level]
    SurfaceSelects() {
      for (uint32_t level = 0; level < 32; ++level) {
        of[0][level] = Selects(level, 0x7bef);
        of[1][level] = Selects(level, 0xbdef);
      }
    }
  };
  // The draw's selects: the shared ones for the surfaces' masks, its own for
  // any other mask.
  struct SelectsOf {
    const Selects* shared;
    std::optional<Selects> own;

    SelectsOf(uint32_t level, uint32_t mask) {
      if (mask == 0x7bef || mask == 0xbdef) {
        static const SurfaceSelects surfaces;
        shared = &surfaces.of[mask == 0xbdef][level];
      } else {
        shared = &own.emplace(level, mask);
      }
    }
    SelectsOf(const SelectsOf&) = delete;
    SelectsOf& operator=(const SelectsOf&) = delete;
    const Selects* operator->() const { return shared; }
  };
  struct NoSelects {
    NoSelects(uint32_t, uint32_t) {}
  };
  [[no_unique_address]] std::conditional_t<sizeof(D) == 2, SelectsOf, NoSelects> selects{level, mask};

  // Source pixels i .. i + 7 of the span in destination order (mirrored:
  // the one at i + 7 first).
  template <bool FlipX>
  __m128i mSource8(const uint8_t* __restrict src, int32_t i) const {
    if constexpr (S == 1) {
      const uint8_t* s = src + i;
      const uint16_t* t = table;
      if constexpr (!FlipX) {
        return _mm_setr_epi16(int16_t(t[s[0]]), int16_t(t[s[1]]), int16_t(t[s[2]]), int16_t(t[s[3]]),
                              int16_t(t[s[4]]), int16_t(t[s[5]]), int16_t(t[s[6]]), int16_t(t[s[7]]));
      } else {
        return _mm_setr_epi16(int16_t(t[s[7]]), int16_t(t[s[6]]), int16_t(t[s[5]]), int16_t(t[s[4]]),
                              int16_t(t[s[3]]), int16_t(t[s[2]]), int16_t(t[s[1]]), int16_t(t[s[0]]));
      }
    } else {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * S));
      if constexpr (!FlipX) return v;
      const __m128i q = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
      return _mm_shufflehi_epi16(_mm_shufflelo_epi16(q, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
    }
  }

  // Source pixels i .. i + count - 1 (count 1 to 4) as the low lanes of a
  // word, in destination order.
  template <bool FlipX>
  uint64_t mSource4(const uint8_t* __restrict src, int32_t i, int32_t count) const {
    if constexpr (S == 1) {
      uint64_t v = 0;
      for (int32_t k = 0; k < count; ++k)
        v |= uint64_t(table[src[i + k]]) << (16 * (FlipX ? count - 1 - k : k));
      return v;
    } else {
      uint64_t v;
      if (count == 4) {
        std::memcpy(&v, src + i * S, 8);
      } else {
        v = LoadLanes(src + i * S, count);
      }
      if constexpr (FlipX) v = ReverseLanes(v) >> (16 * (4 - count));
      return v;
    }
  }

  // A span of at least eight pixels at level L: eight at a time with the
  // steps the level takes and no others, the rest as in mVector.
  template <uint32_t L, bool FlipX>
  static void LongSpan(const LevelBlend& self, D* __restrict dst, const uint8_t* __restrict src, int32_t n) {
    const __m128i laneMask = self.selects->laneMask;
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      const __m128i s = self.template mSource8<FlipX>(src, i);
      __m128i* at = reinterpret_cast<__m128i*>(FlipX ? dst - i - 7 : dst + i);
      _mm_storeu_si128(at, BlendOf8<L>(s, _mm_loadu_si128(at), laneMask));
    }
    if (i < n) self.template mVector<FlipX>(FlipX ? dst - i : dst + i, src + i * S, n - i);
  }

  static constexpr int32_t kLongSpan = 16;
  using LongSpanFn = void (*)(const LevelBlend&, D*, const uint8_t*, int32_t);
  template <bool FlipX, uint32_t... L>
  static constexpr std::array<LongSpanFn, 32> LongSpans(std::integer_sequence<uint32_t, L...>) {
    return {&LongSpan<L, FlipX>...};
  }
  static constexpr std::array<LongSpanFn, 32> kLongSpans[2] = {
      LongSpans<false>(std::make_integer_sequence<uint32_t, 32>()),
      LongSpans<true>(std::make_integer_sequence<uint32_t, 32>())};

  template <bool FlipX>
  void mVector(D* __restrict dst, const uint8_t* __restrict src, int32_t n) const {
    // Long spans take the routine made for the level (one call per span).
    if (n >= kLongSpan) return kLongSpans[FlipX][level](*this, dst, src, n);
    const __m128i laneMask = selects->laneMask;
    const auto& front = selects->front;
    const auto& rear = selects->rear;
    const auto& both = selects->both;
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      const __m128i s = mSource8<FlipX>(src, i);
      __m128i* at = reinterpret_cast<__m128i*>(FlipX ? dst - i - 7 : dst + i);
      const __m128i d = _mm_loadu_si128(at);
      _mm_storeu_si128(at, Halves8(d, rear, laneMask, Halves8(s, front, laneMask, _mm_setzero_si128())));
    }
    while (i < n) {
      const int32_t count = n - i < 4 ? n - i : 4;
      D* at = FlipX ? dst - i - (count - 1) : dst + i;
      const uint64_t s = mSource4<FlipX>(src, i, count);
      uint64_t d;
      if (count == 4) {
        std::memcpy(&d, at, 8);
      } else {
        d = LoadLanes(at, count);
      }
      const __m128i sum =
          Halves8(_mm_set_epi64x(int64_t(d), int64_t(s)), both, laneMask, _mm_setzero_si128());
      const uint64_t out = uint64_t(_mm_cvtsi128_si64(_mm_add_epi16(sum, _mm_unpackhi_epi64(sum, sum))));
      if (count == 4) {
        std::memcpy(at, &out, 8);
      } else {
        StoreLanes(at, out, count);
      }
      i += count;
    }
  }
#endif

  // The first count (1 to 3) 16-bit values at p as the low lanes of a word,
  // and back: a pair in one 32-bit move, a single one in a 16-bit move.
  static uint64_t LoadLanes(const void* p, int32_t count) {
    const auto* b = static_cast<const uint8_t*>(p);
    uint64_t lanes = 0;
    if ((count & 2) != 0) {
      uint32_t pair;
      std::memcpy(&pair, b, 4);
      lanes = pair;
    }
    if ((count & 1) != 0) {
      uint16_t one;
      std::memcpy(&one, b + (count & 2) * 2, 2);
      lanes |= uint64_t(one) << ((count & 2) * 16);
    }
    return lanes;
  }
  static void StoreLanes(void* p, uint64_t lanes, int32_t count) {
    auto* b = static_cast<uint8_t*>(p);
    if ((count & 2) != 0) {
      const uint32_t pair = uint32_t(lanes);
      std::memcpy(b, &pair, 4);
    }
    if ((count & 1) != 0) {
      const uint16_t one = uint16_t(lanes >> ((count & 2) * 16));
      std::memcpy(b + (count & 2) * 2, &one, 2);
    }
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
#if defined(__SSE2__)
      // The source's part once, the destination's steps eight lanes at a time.
      const __m128i front8 = _mm_set1_epi16(int16_t(front));
      for (; i + 8 <= n; i += 8) {
        __m128i* at = reinterpret_cast<__m128i*>(left + i);
        _mm_storeu_si128(at, Halves8(_mm_loadu_si128(at), selects->rear, selects->laneMask, front8));
      }
#endif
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
