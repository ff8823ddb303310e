/*
 * Fills rows of 16-bit pixels with one colour, and chooses the widest vector lane width the
 * processor reports the first time a fill needs it. XFillRows16 merges rows that lie end to end
 * and uses memset when both colour bytes agree. Otherwise it calls the fill of the chosen RowPaths
 * entry, and that fill calls the RunFill of its width once per row. Each run writes an unaligned
 * lane at its head and at its tail and aligned lanes in between. A run too short for two lanes
 * drops to the next narrower width, down to plain 2-byte stores.
 */
#include "platform/pixel_rows.h"

#include <atomic>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
// The wider lanes are compiled for their own functions alone (target
// attributes) and run only where the processor reports them.
#define ZARBO_ROW_LANES_X86 1
#include <immintrin.h>
#endif

namespace zarbo {

namespace {

// The fills below take runs whose length in bytes is even and a colour
// whose two bytes differ.

void FillPlain(uint8_t* p, size_t total, uint16_t c) {
  // Each pixel goes at p + i in native byte order, so p may lie at any byte address.
  for (size_t i = 0; i < total; i += 2) std::memcpy(p + i, &c, 2);
}

// Two pixels of colour c as lanes hold them: turned when `turned`.
uint32_t PixelPair(uint16_t c, bool turned) {
  // For example, 0x1234 gives 0x12341234 plain and 0x34123412 turned.
  const uint16_t v = turned ? static_cast<uint16_t>((c >> 8) | (c << 8)) : c;
  return v | (uint32_t{v} << 16);
}

#if defined(ZARBO_ROW_LANES_X86)

// One run of a fill in lanes of each width: `v` the colour's lanes, `t` the
// same turned; runs too short for two lanes go to the narrower width.

inline void Fill16Run(uint8_t* p, size_t total, uint16_t c, __m128i v, __m128i t) {
  // From 32 bytes up, the head and tail stores do not leave a gap that the aligned loop cannot
  // reach.
  if (total < 32) return FillPlain(p, total, c);
  uint8_t* const end = p + total;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  // The tail lane starts an even number of bytes after p, so the plain lanes land on pixel
  // boundaries.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 16), v);
  const uintptr_t skew = reinterpret_cast<uintptr_t>(p) & 15;
  uint8_t* at = p + (16 - skew);
  // With p at an address ending in 3, the aligned stores start 13 bytes in, at an odd offset. That
  // splits every pixel across the lane boundary, so the turned lanes are used.
  const __m128i a = skew & 1 ? t : v;
  for (; at + 64 <= end; at += 64) {
    _mm_store_si128(reinterpret_cast<__m128i*>(at), a);
    _mm_store_si128(reinterpret_cast<__m128i*>(at + 16), a);
    _mm_store_si128(reinterpret_cast<__m128i*>(at + 32), a);
    _mm_store_si128(reinterpret_cast<__m128i*>(at + 48), a);
  }
  // Fewer than 16 bytes left before end are already covered by the tail store.
  for (; at + 16 <= end; at += 16) _mm_store_si128(reinterpret_cast<__m128i*>(at), a);
}

__attribute__((target("avx2"))) inline void Fill32Run(uint8_t* p, size_t total, uint16_t c, __m256i v,
                                                      __m256i t) {
  // Below 64 bytes, the 16-byte path takes the run, with its lanes built here from c.
  if (total < 64)
    return Fill16Run(p, total, c, _mm_set1_epi32(static_cast<int>(PixelPair(c, false))),
                     _mm_set1_epi32(static_cast<int>(PixelPair(c, true))));
  uint8_t* const end = p + total;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 32), v);
  const uintptr_t skew = reinterpret_cast<uintptr_t>(p) & 31;
  uint8_t* at = p + (32 - skew);
  const __m256i a = skew & 1 ? t : v;
  for (; at + 128 <= end; at += 128) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), a);
    _mm256_store_si256(reinterpret_cast<__m256i*>(at + 32), a);
    _mm256_store_si256(reinterpret_cast<__m256i*>(at + 64), a);
    _mm256_store_si256(reinterpret_cast<__m256i*>(at + 96), a);
  }
  for (; at + 32 <= end; at += 32) _mm256_store_si256(reinterpret_cast<__m256i*>(at), a);
}

__attribute__((target("avx512f"))) inline void Fill64Run(uint8_t* p, size_t total, uint16_t c, __m512i v,
                                                         __m512i t) {
  // Below 128 bytes, the 32-byte path takes the run.
  if (total < 128)
    return Fill32Run(p, total, c, _mm256_set1_epi32(static_cast<int>(PixelPair(c, false))),
                     _mm256_set1_epi32(static_cast<int>(PixelPair(c, true))));
  uint8_t* const end = p + total;
  _mm512_storeu_si512(p, v);
  _mm512_storeu_si512(end - 64, v);
  const uintptr_t skew = reinterpret_cast<uintptr_t>(p) & 63;
  uint8_t* at = p + (64 - skew);
  const __m512i a = skew & 1 ? t : v;
  for (; at + 256 <= end; at += 256) {
    _mm512_store_si512(at, a);
    _mm512_store_si512(at + 64, a);
    _mm512_store_si512(at + 128, a);
    _mm512_store_si512(at + 192, a);
  }
  for (; at + 64 <= end; at += 64) _mm512_store_si512(at, a);
}

void Fill16(uint8_t* p, ptrdiff_t pitch, size_t total, size_t rows, uint16_t c) {
  const __m128i v = _mm_set1_epi32(static_cast<int>(PixelPair(c, false)));
  const __m128i t = _mm_set1_epi32(static_cast<int>(PixelPair(c, true)));
  for (size_t y = 0; y < rows; ++y, p += pitch) Fill16Run(p, total, c, v, t);
}

__attribute__((target("avx2"))) void Fill32(uint8_t* p, ptrdiff_t pitch, size_t total, size_t rows,
                                            uint16_t c) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(PixelPair(c, false)));
  const __m256i t = _mm256_set1_epi32(static_cast<int>(PixelPair(c, true)));
  for (size_t y = 0; y < rows; ++y, p += pitch) Fill32Run(p, total, c, v, t);
}

__attribute__((target("avx512f"))) void Fill64(uint8_t* p, ptrdiff_t pitch, size_t total, size_t rows,
                                               uint16_t c) {
  const __m512i v = _mm512_set1_epi32(static_cast<int>(PixelPair(c, false)));
  const __m512i t = _mm512_set1_epi32(static_cast<int>(PixelPair(c, true)));
  for (size_t y = 0; y < rows; ++y, p += pitch) Fill64Run(p, total, c, v, t);
}

#else

void Fill16(uint8_t* p, ptrdiff_t pitch, size_t total, size_t rows, uint16_t c) {
  for (size_t y = 0; y < rows; ++y, p += pitch) FillPlain(p, total, c);
}

#endif

struct RowPaths {
  XRowStores width;
  void (*fill)(uint8_t*, ptrdiff_t, size_t, size_t, uint16_t);
};

#if defined(ZARBO_ROW_LANES_X86)
constexpr RowPaths kPaths[] = {
    {XRowStores::k16, Fill16}, {XRowStores::k32, Fill32}, {XRowStores::k64, Fill64}};
#else
constexpr RowPaths kPaths[] = {{XRowStores::k16, Fill16}};
#endif

// Width k16 is the SSE2 path on x86 builds and the plain path elsewhere, so it is always
// available.
bool Available(XRowStores width) {
  switch (width) {
    case XRowStores::k16:
      return true;
#if defined(ZARBO_ROW_LANES_X86)
    case XRowStores::k32:
      // __builtin_cpu_init fills in the processor data that __builtin_cpu_supports reads.
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2");
    case XRowStores::k64:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx512f");
#endif
    default:
      return false;
  }
}

const RowPaths& PathsOf(XRowStores width) {
  for (const RowPaths& paths : kPaths)
    if (paths.width == width) return paths;
  // An unknown width falls back to the first entry, the 16-byte path.
  return kPaths[0];
}

// The paths in use; none until the first row is drawn.
std::atomic<const RowPaths*> gPaths{nullptr};

const RowPaths& Current() {
  // Relaxed order is enough here: threads that race through the first fill each compute the same
  // entry, and the entry itself is constant data.
  const RowPaths* paths = gPaths.load(std::memory_order_relaxed);
  if (!paths) {
    XRowStores widest = XRowStores::k16;
    // k64 is tried after k32, so the wider width wins when both are available.
    for (XRowStores width : {XRowStores::k32, XRowStores::k64})
      if (Available(width)) widest = width;
    paths = &PathsOf(widest);
    gPaths.store(paths, std::memory_order_relaxed);
  }
  return *paths;
}

}  // namespace

void XFillRows16(uint8_t* p, ptrdiff_t pitch, size_t n, size_t rows, uint16_t c) {
  size_t total = n * 2;
  if (total == 0 || rows == 0) return;
  // A pitch equal to the run length means the rows are contiguous. For example, 320 pixels in 480
  // rows with a 640-byte pitch become one run of 307200 bytes.
  if (rows > 1 && pitch == static_cast<ptrdiff_t>(total)) {
    total *= rows;
    rows = 1;
  }
  // When both bytes are equal, for example 0x0000, every byte of the run is the same and memset
  // writes it directly.
  if ((c & 0xFF) == (c >> 8)) {
    for (size_t y = 0; y < rows; ++y, p += pitch) std::memset(p, c & 0xFF, total);
    return;
  }
  Current().fill(p, pitch, total, rows, c);
}

bool XRowStoresAvailable(XRowStores width) {
  return Available(width);
}

XRowStores XRowStoresInUse() {
  return Current().width;
}

bool XUseRowStores(XRowStores width) {
  if (!Available(width)) return false;
  // Later fills use the forced width until another call replaces it.
  gPaths.store(&PathsOf(width), std::memory_order_relaxed);
  return true;
}

}  // namespace zarbo
