#pragma once
// Row loops over raw pixels that the display service and the framework's
// surface copies share.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zarbo {

// A keyed row of 16-bit pixels, eight at a time in SSE2 lanes: a source pixel
// equal to the key leaves the destination's; the others replace it.
inline void XKeyedRow16(uint8_t* __restrict to, const uint8_t* __restrict from, size_t n, uint16_t key) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i k = _mm_set1_epi16(static_cast<short>(key));
  for (; i + 8 <= n; i += 8) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + 2 * i));
    const __m128i keep = _mm_cmpeq_epi16(s, k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * i),
                     _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, s)));
  }
#endif
  for (; i < n; ++i) {
    uint16_t s;
    std::memcpy(&s, from + 2 * i, 2);
    if (s != key) std::memcpy(to + 2 * i, &s, 2);
  }
}

// n 16-bit pixels of colour c from p (which may lie at any byte address).
// When both bytes of c agree, memset. Otherwise the colour is stored in SSE2
// lanes at 16-byte aligned addresses, 64 bytes a step, the lanes' bytes
// turned when p is odd so that every pixel still starts at p + 2i; the
// ragged first and last 16 bytes are unaligned stores of the colour.
inline void XFillRow16(uint8_t* p, size_t n, uint16_t c) {
  const size_t total = n * 2;
  if ((c & 0xFF) == (c >> 8)) {
    if (total) std::memset(p, c & 0xFF, total);
    return;
  }
  size_t i = 0;
#if defined(__SSE2__)
  if (total >= 32) {
    uint8_t* const end = p + total;
    const __m128i v = _mm_set1_epi16(static_cast<short>(c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 16), v);
    const size_t skew = reinterpret_cast<uintptr_t>(p) & 15;
    uint8_t* at = p + (16 - skew);
    const uint16_t turned = skew & 1 ? static_cast<uint16_t>((c >> 8) | (c << 8)) : c;
    const __m128i a = _mm_set1_epi16(static_cast<short>(turned));
    for (; at + 64 <= end; at += 64) {
      _mm_store_si128(reinterpret_cast<__m128i*>(at), a);
      _mm_store_si128(reinterpret_cast<__m128i*>(at + 16), a);
      _mm_store_si128(reinterpret_cast<__m128i*>(at + 32), a);
      _mm_store_si128(reinterpret_cast<__m128i*>(at + 48), a);
    }
    for (; at + 16 <= end; at += 16) _mm_store_si128(reinterpret_cast<__m128i*>(at), a);
    return;
  }
#endif
  for (; i < n; ++i) std::memcpy(p + 2 * i, &c, 2);
}

}  // namespace zarbo
