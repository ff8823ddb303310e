// The translucency family (blocks 4 and 5): every opaque pixel's palette
// colour (or its own value, in frames stored in the screen's format) laid
// over the destination at the record's level. Block 4 weighs by the level;
// block 5, chosen for level 15 exactly, takes the even mix of the two halves.
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sprite/blend_ops.h"
#include "sprite/blit_families.h"

namespace zarbo {

namespace {

template <typename D, int S>
struct TranslucentOp : blit::LevelBlend<D, S> {
  TranslucentOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : blit::LevelBlend<D, S>(p.lookup, p.level, p.halfMask) {}
};

// Half of each channel of the source plus half of the destination's, both
// rounded down; every encoding alike.
template <typename D, int S>
struct HalfBlendOp {
  using Pixel = D;
  const uint16_t* lookup;
  uint32_t mask;

  HalfBlendOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : lookup(p.lookup), mask(p.halfMask & 0xffff) {}

  template <bool FlipX>
  void span(D* __restrict dst, const uint8_t* __restrict src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      D& d = dst[FlipX ? -i : i];
      d = D(((uint32_t(lookup[src[i * S]]) >> 1) & mask) + ((uint32_t(d) >> 1) & mask));
    }
  }

  void run(D* __restrict left, const uint8_t* src, int32_t n) {
    const uint32_t front = (uint32_t(lookup[src[0]]) >> 1) & mask;
    int32_t i = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(D) == 2) {
      // Eight pixels at a time, each in a 16-bit lane of its own.
      const __m128i front8 = _mm_set1_epi16(int16_t(front));
      const __m128i mask8 = _mm_set1_epi16(int16_t(uint16_t(mask)));
      for (; i + 8 <= n; i += 8) {
        __m128i* at = reinterpret_cast<__m128i*>(left + i);
        _mm_storeu_si128(at,
                         _mm_add_epi16(front8, _mm_and_si128(_mm_srli_epi16(_mm_loadu_si128(at), 1), mask8)));
      }
    }
#endif
    for (; i < n; ++i) left[i] = D(front + ((uint32_t(left[i]) >> 1) & mask));
  }
};

// The half blend of frames stored in the screen's format. Unmirrored spans
// go two pixels to a 32-bit word (an odd first pixel alone), whatever the
// destination's alignment. The pair mask keeps bit 15 of each half clear:
// on 5-5-5 surfaces the shift moves bit 0 of the higher pixel there, and the
// surface's own mask (0xbdef) would keep it, or carry it into the higher
// pixel's blue. Without it a pair gives exactly what two single pixels give;
// single pixels never see bit 15 after their shift, so they do not change.
template <typename D, int S>
struct Half16Op {
  using Pixel = D;
  uint32_t mask;
  uint32_t pairMask;

#if defined(__SSE2__)
  __m128i mask8;  // the pixel mask in every 16-bit lane

  Half16Op(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : mask(p.halfMask & 0xffff),
        pairMask((p.halfMask & 0x7fff) * 0x10001u),
        mask8(_mm_set1_epi16(int16_t(uint16_t(mask)))) {}
#else
  Half16Op(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : mask(p.halfMask & 0xffff), pairMask((p.halfMask & 0x7fff) * 0x10001u) {}
#endif

  D mHalf(uint32_t s, D d) const {
    return D(((s >> 1) & mask) + ((uint32_t(d) >> 1) & mask));
  }

  template <bool FlipX>
  void span(D* __restrict dst, const uint8_t* __restrict src, int32_t n) {
#if defined(__SSE2__)
    if constexpr (!FlipX && S == 2 && sizeof(D) == 2) return mVector(dst, src, n);
#endif
    if constexpr (!FlipX && std::endian::native == std::endian::little) {
      int32_t i = 0;
      if ((n & 1) != 0) {
        dst[0] = mHalf(blit::SourcePixel<S>(src), dst[0]);
        i = 1;
      }
      for (; i < n; i += 2) {
        uint32_t s, d;
        std::memcpy(&s, src + i * S, 4);
        std::memcpy(&d, dst + i, 4);
        d = ((s >> 1) & pairMask) + ((d >> 1) & pairMask);
        std::memcpy(dst + i, &d, 4);
      }
    } else {
      for (int32_t i = 0; i < n; ++i) {
        D& d = dst[FlipX ? -i : i];
        d = mHalf(blit::SourcePixel<S>(src + i * S), d);
      }
    }
  }

#if defined(__SSE2__)
  // Unmirrored spans with each pixel in a 16-bit lane of its own, so that no
  // bit crosses from one pixel to the next: eight at a time, then four, two
  // and one.
  __m128i mHalf8(__m128i s, __m128i d) const {
    return _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(s, 1), mask8),
                         _mm_and_si128(_mm_srli_epi16(d, 1), mask8));
  }

  void mVector(D* __restrict dst, const uint8_t* __restrict src, int32_t n) const {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      __m128i* at = reinterpret_cast<__m128i*>(dst + i);
      _mm_storeu_si128(
          at, mHalf8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * S)), _mm_loadu_si128(at)));
    }
    if ((n & 4) != 0) {
      __m128i* at = reinterpret_cast<__m128i*>(dst + i);
      _mm_storel_epi64(
          at, mHalf8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i * S)), _mm_loadl_epi64(at)));
      i += 4;
    }
    if ((n & 2) != 0) {
      uint32_t s, d;
      std::memcpy(&s, src + i * S, 4);
      std::memcpy(&d, dst + i, 4);
      d = uint32_t(_mm_cvtsi128_si32(mHalf8(_mm_cvtsi32_si128(int32_t(s)), _mm_cvtsi32_si128(int32_t(d)))));
      std::memcpy(dst + i, &d, 4);
      i += 2;
    }
    if ((n & 1) != 0) dst[i] = mHalf(blit::SourcePixel<S>(src + i * S), dst[i]);
  }
#endif

  void run(D* __restrict left, const uint8_t* src, int32_t n) {
    const uint32_t front = (blit::SourcePixel<S>(src) >> 1) & mask;
    for (int32_t i = 0; i < n; ++i) left[i] = D(front + ((uint32_t(left[i]) >> 1) & mask));
  }
};

}  // namespace

void XDSPRegisterTranslucentFamily(XDSPBlitRegistry& registry) {
  blit::RegisterBlock<TranslucentOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 4,
                                                  XDSPBlitBehaviour::Translucent);
  blit::RegisterBlock<HalfBlendOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 5,
                                                XDSPBlitBehaviour::HalfBlend);
  // Frames in the screen's format: the same level blend on their own
  // values; block 16 draws as block 4 (the bank plays no part).
  blit::RegisterBlock<TranslucentOp, uint16_t, 2>(registry, XDSPBlitTable16, 4,
                                                  XDSPBlitBehaviour::Translucent);
  blit::RegisterBlock<Half16Op, uint16_t, 2>(registry, XDSPBlitTable16, 5, XDSPBlitBehaviour::HalfBlend);
  blit::RegisterBlock<TranslucentOp, uint16_t, 2>(registry, XDSPBlitTable16, 16,
                                                  XDSPBlitBehaviour::PaletteBankTranslucent);
}

}  // namespace zarbo
