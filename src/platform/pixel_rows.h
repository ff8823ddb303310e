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

// `rows` runs of n 16-bit pixels of colour c, the first at p (which may lie
// at any byte address) and each further one `pitch` bytes after the one
// before. When both bytes of c agree, memset. Otherwise the colour is stored
// in vector lanes at lane-aligned addresses, four lanes a step, the lanes'
// bytes turned when a run starts at an odd address so that every pixel
// still starts at its run + 2i; the ragged first and last lane of a run are
// unaligned stores of the colour. Runs that lie end to end are filled as one.
void XFillRows16(uint8_t* p, ptrdiff_t pitch, size_t n, size_t rows, uint16_t c);

inline void XFillRow16(uint8_t* p, size_t n, uint16_t c) {
  XFillRows16(p, 0, n, 1, c);
}

// The widths of the vector lanes the row fills use: 16 bytes (SSE2, every
// x86-64 processor; elsewhere plain 2-byte stores), 32 (AVX2) and 64
// (AVX-512). The widest the processor and its system support is chosen the
// first time a row is filled.
enum class XRowStores : uint8_t { k16, k32, k64 };

// True when this processor can run the row fills with that width.
bool XRowStoresAvailable(XRowStores width);
// The width the row fills use now.
XRowStores XRowStoresInUse();
// Makes the row fills use that width (for tests and benchmarks, which show each
// width drawing the same pixels); false, with nothing changed, when the
// processor lacks it.
bool XUseRowStores(XRowStores width);

}  // namespace zarbo
