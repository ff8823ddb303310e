// The plain families of frames stored in the screen's own 16-bit format:
// copy (block 0), colour key (blocks 1 and 17), solid fill (block 2), keyed
// fill (block 18) and the debug pattern (block 3). Pixel values follow their
// count bytes with no gap, so every source read goes through byte loads or
// memcpy, never a 16-bit load from a possibly odd address.
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZARBO_KEY_WIDE 1
#endif

#include "sprite/blit_families.h"

namespace zarbo {

namespace {

using blit::SourcePixel;

#if defined(ZARBO_KEY_WIDE)
// Sixteen pixels of a keyed span at once, on machines that have the wider
// vectors (chosen once, at start-up).
const bool kKeyWide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

[[gnu::target("avx2"), gnu::always_inline]] inline void KeyGroup16(uint16_t* dst, const uint8_t* src,
                                                                   __m256i key) {
  const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
  const __m256i hit = _mm256_cmpeq_epi16(s, key);
  __m256i out = s;
  if (_mm256_movemask_epi8(hit) != 0) {
    out = _mm256_blendv_epi8(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst)), hit);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
}

// An unmirrored span of sixteen pixels or more; the last group ends at the
// span's end and may overlap the one before (see ColourKey16Op::mVector).
[[gnu::target("avx2")]] void KeySpanWide(uint16_t* dst, const uint8_t* src, int32_t n, uint16_t key) {
  const __m256i key16 = _mm256_set1_epi16(int16_t(key));
  int32_t i = 0;
  // Two groups to a test while more than two remain.
  for (; i + 32 < n; i += 32) {
    const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 2));
    const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 2 + 32));
    const __m256i hit = _mm256_or_si256(_mm256_cmpeq_epi16(s0, key16), _mm256_cmpeq_epi16(s1, key16));
    if (_mm256_movemask_epi8(hit) != 0) {
      KeyGroup16(dst + i, src + i * 2, key16);
      KeyGroup16(dst + i + 16, src + i * 2 + 32, key16);
      continue;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 16), s1);
  }
  for (; i + 16 < n; i += 16) KeyGroup16(dst + i, src + i * 2, key16);
  KeyGroup16(dst + n - 16, src + (n - 16) * 2, key16);
}
#endif

template <typename D, int S>
struct Copy16Op {
  using Pixel = D;

  Copy16Op(const XDSPBlitTarget&, const XDSPBlitParams&, uint32_t) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t* src, int32_t n) {
    blit::CopySource16<FlipX>(dst, src, n);
  }

  void run(D* left, const uint8_t* src, int32_t n) { blit::FillPixels(left, D(SourcePixel<S>(src)), n); }
};

// Pixels equal to the low 16 bits of the key are left out; a colour run is
// tested once.
template <typename D, int S>
struct ColourKey16Op {
  using Pixel = D;
  uint32_t key;

#if defined(__SSE2__)
  static constexpr bool kVector = S == 2 && sizeof(D) == 2 && std::endian::native == std::endian::little;
  __m128i key8;  // the key in every lane

  ColourKey16Op(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : key(p.key & 0xffff), key8(_mm_set1_epi16(int16_t(uint16_t(key)))) {}
#else
  static constexpr bool kVector = false;

  ColourKey16Op(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t) : key(p.key & 0xffff) {}
#endif

  template <bool FlipX>
  void span(D* dst, const uint8_t* src, int32_t n) {
    if constexpr (!FlipX && kVector) {
      if (n >= 4) return mVector(dst, src, n);
    }
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t v = SourcePixel<S>(src + i * S);
      if (v != key) dst[FlipX ? -i : i] = D(v);
    }
  }

#if defined(__SSE2__)
  // An unmirrored span of four pixels or more, in groups of eight (of four
  // below eight pixels). A group without the key is stored as it is; in one
  // with the key, key pixels take back the value they had. The last group
  // ends at the span's end and may overlap the one before: its pixels then
  // come out as that group left them, as a key pixel keeps what it finds and
  // any other pixel is stored again.
  void mVector(D* dst, const uint8_t* src, int32_t n) const {
#if defined(ZARBO_KEY_WIDE)
    if (n >= 16 && kKeyWide) return KeySpanWide(dst, src, n, uint16_t(key));
#endif
    if (n < 8) {
      mGroup4(dst, src);
      mGroup4(dst + n - 4, src + (n - 4) * S);
      return;
    }
    int32_t i = 0;
    for (; i + 8 < n; i += 8) mGroup8(dst + i, src + i * S);
    mGroup8(dst + n - 8, src + (n - 8) * S);
  }

  void mGroup8(D* dst, const uint8_t* src) const {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i hit = _mm_cmpeq_epi16(s, key8);
    __m128i out = s;
    if (_mm_movemask_epi8(hit) != 0) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
      out = _mm_or_si128(_mm_and_si128(hit, d), _mm_andnot_si128(hit, s));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
  }

  void mGroup4(D* dst, const uint8_t* src) const {
    const __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src));
    const __m128i hit = _mm_cmpeq_epi16(s, key8);
    __m128i out = s;
    if ((_mm_movemask_epi8(hit) & 0xff) != 0) {
      const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst));
      out = _mm_or_si128(_mm_and_si128(hit, d), _mm_andnot_si128(hit, s));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), out);
  }
#else
  void mVector(D*, const uint8_t*, int32_t) const {}
#endif

  void run(D* left, const uint8_t* src, int32_t n) {
    const uint32_t v = SourcePixel<S>(src);
    if (v != key) blit::FillPixels(left, D(v), n);
  }
};

// Every drawn pixel becomes the low 16 bits of colour; no source value read.
template <typename D, int S>
struct Fill16Op {
  using Pixel = D;
  D colour;

  Fill16Op(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t) : colour(D(p.colour)) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t*, int32_t n) {
    blit::FillPixels(FlipX ? dst - (n - 1) : dst, colour, n);
  }

  void run(D* left, const uint8_t*, int32_t n) { blit::FillPixels(left, colour, n); }
};

// As the fill, but drawn pixels whose stored value is the key stay.
template <typename D, int S>
struct KeyedFill16Op {
  using Pixel = D;
  D colour;
  uint32_t key;

  KeyedFill16Op(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : colour(D(p.colour)), key(p.key & 0xffff) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      if (SourcePixel<S>(src + i * S) != key) dst[FlipX ? -i : i] = colour;
    }
  }

  void run(D* left, const uint8_t* src, int32_t n) {
    if (SourcePixel<S>(src) != key) blit::FillPixels(left, colour, n);
  }
};

// The debug pattern: each painted pixel takes the counter of its encoding,
// which then moves on by 0x1111. Raw and literal-run frames share one
// counter, colour-run frames have their own. Registered unmirrored in every
// mirror slot, so it never mirrors.
template <std::atomic<uint16_t>& (*Counter)()>
struct Debug16 {
  template <typename D, int S>
  struct Op {
    using Pixel = D;
    uint16_t counter;

    Op(const XDSPBlitTarget&, const XDSPBlitParams&, uint32_t)
        : counter(Counter().load(std::memory_order_relaxed)) {}
    ~Op() { Counter().store(counter, std::memory_order_relaxed); }
    Op(const Op&) = delete;
    Op& operator=(const Op&) = delete;

    template <bool FlipX>
    void span(D* dst, const uint8_t*, int32_t n) {
      for (int32_t i = 0; i < n; ++i) {
        dst[FlipX ? -i : i] = D(counter);
        counter = uint16_t(counter + 0x1111);
      }
    }

    void run(D* left, const uint8_t*, int32_t n) {
      for (int32_t i = 0; i < n; ++i) {
        left[i] = D(counter);
        counter = uint16_t(counter + 0x1111);
      }
    }
  };
};

template <typename D, int S>
using DebugPixels = Debug16<XDSPDebugPattern16Counter>::Op<D, S>;
template <typename D, int S>
using DebugRuns = Debug16<XDSPDebugPattern16RunCounter>::Op<D, S>;

}  // namespace

std::atomic<uint16_t>& XDSPDebugPattern16Counter() {
  static std::atomic<uint16_t> counter{0};
  return counter;
}

std::atomic<uint16_t>& XDSPDebugPattern16RunCounter() {
  static std::atomic<uint16_t> counter{0};
  return counter;
}

void XDSPRegisterSource16PlainFamilies(XDSPBlitRegistry& registry) {
  using blit::RegisterBlock;
  constexpr int t = XDSPBlitTable16;
  RegisterBlock<Copy16Op, uint16_t, 2>(registry, t, 0, XDSPBlitBehaviour::Copy);
  RegisterBlock<ColourKey16Op, uint16_t, 2>(registry, t, 1, XDSPBlitBehaviour::ColourKey);
  RegisterBlock<Fill16Op, uint16_t, 2>(registry, t, 2, XDSPBlitBehaviour::Fill);
  // The palette bank plays no part for frames in the screen's format.
  RegisterBlock<ColourKey16Op, uint16_t, 2>(registry, t, 17, XDSPBlitBehaviour::PaletteBankColourKey);
  RegisterBlock<KeyedFill16Op, uint16_t, 2>(registry, t, 18, XDSPBlitBehaviour::KeyedFill);
  for (int m = 0; m < 4; ++m) {
    registry.mSet(t, 3, m, 1, blit::RoutineAt<DebugPixels, uint16_t, 2, 1, 0>(), XDSPBlitBehaviour::Debug);
    registry.mSet(t, 3, m, 2, blit::RoutineAt<DebugPixels, uint16_t, 2, 2, 0>(), XDSPBlitBehaviour::Debug);
    registry.mSet(t, 3, m, 3, blit::RoutineAt<DebugRuns, uint16_t, 2, 3, 0>(), XDSPBlitBehaviour::Debug);
  }
}

}  // namespace zarbo
