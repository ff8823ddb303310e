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

}  // namespace zarbo
