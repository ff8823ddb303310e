// What a family file needs to put its routines into the dispatch tables, and
// the registration entry of every family. A new family adds a file with its
// functor and a Register function, and one line in blit_tables.cpp.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "sprite/blit.h"
#include "sprite/walker.h"

namespace zarbo {

void XDSPRegisterPending(XDSPBlitRegistry& registry);
void XDSPRegisterCopyFamily(XDSPBlitRegistry& registry);
void XDSPRegisterDebugFamily(XDSPBlitRegistry& registry);
void XDSPRegisterColourKeyFamily(XDSPBlitRegistry& registry);
void XDSPRegisterFillFamily(XDSPBlitRegistry& registry);
void XDSPRegisterKeyedFillFamily(XDSPBlitRegistry& registry);
void XDSPRegisterShadowFamily(XDSPBlitRegistry& registry);
void XDSPRegisterPaletteBankFamilies(XDSPBlitRegistry& registry);
void XDSPRegisterTranslucentFamily(XDSPBlitRegistry& registry);
void XDSPRegisterIntensityFamilies(XDSPBlitRegistry& registry);
void XDSPRegisterAlphaSpriteFamily(XDSPBlitRegistry& registry);
void XDSPRegisterPaletteBankTranslucentFamily(XDSPBlitRegistry& registry);
void XDSPRegisterAlphaMapFamilies(XDSPBlitRegistry& registry);
void XDSPRegisterLightMapFamilies(XDSPBlitRegistry& registry);
void XDSPRegisterLightMapBankFamily(XDSPBlitRegistry& registry);
void XDSPRegisterDest8CopyFamilies(XDSPBlitRegistry& registry);
void XDSPRegisterDest8KeyFillFamilies(XDSPBlitRegistry& registry);
void XDSPRegisterDest8MapFamilies(XDSPBlitRegistry& registry);
void XDSPRegisterSource16PlainFamilies(XDSPBlitRegistry& registry);
void XDSPRegisterNoDrawFamilies(XDSPBlitRegistry& registry);

namespace blit {

// The routine of an operation functor at one place of a table.
template <template <typename, int> class Op, typename D, int S, int Enc, int Mirror>
constexpr XDSPBlitRoutine RoutineAt() {
  return &XDSPBlitWalk<Op<D, S>, S, Enc, (Mirror & 1) != 0, (Mirror & 2) != 0>;
}

// Puts the functor's routines at every mirror setting and encoding 1 to 3 of
// one block (the mirror bits select which mirror settings get them).
template <template <typename, int> class Op, typename D, int S>
void RegisterBlock(XDSPBlitRegistry& registry, int table, int block, XDSPBlitBehaviour behaviour,
                   unsigned mirrors = 0xf) {
  auto place = [&](auto mirrorTag) {
    constexpr int m = decltype(mirrorTag)::value;
    if ((mirrors & (1u << m)) == 0) return;
    registry.mSet(table, block, m, 1, RoutineAt<Op, D, S, 1, m>(), behaviour);
    registry.mSet(table, block, m, 2, RoutineAt<Op, D, S, 2, m>(), behaviour);
    registry.mSet(table, block, m, 3, RoutineAt<Op, D, S, 3, m>(), behaviour);
  };
  place(std::integral_constant<int, 0>{});
  place(std::integral_constant<int, 1>{});
  place(std::integral_constant<int, 2>{});
  place(std::integral_constant<int, 3>{});
}

// Fills n destination pixels from left with one value. 16-bit pixels go eight
// at a time in 16-byte stores (four or fewer in narrower ones); the last store
// of a span may overlap the one before it, which rewrites the same value.
template <typename D>
inline void FillPixels(D* left, D value, int32_t n) {
  if constexpr (sizeof(D) == 2) {
    const uint64_t four = uint64_t(value) * 0x0001000100010001ull;
    if (n >= 4) {
      if (n >= 8) {
        const uint64_t eight[2] = {four, four};
        int32_t i = 0;
        for (; i + 8 < n; i += 8) std::memcpy(left + i, eight, 16);
        std::memcpy(left + n - 8, eight, 16);
      } else {
        std::memcpy(left, &four, 8);
        std::memcpy(left + n - 4, &four, 8);
      }
    } else if (n >= 2) {
      const uint32_t two = uint32_t(four);
      std::memcpy(left, &two, 4);
      std::memcpy(left + n - 2, &two, 4);
    } else if (n == 1) {
      *left = value;
    }
  } else {
    for (int32_t i = 0; i < n; ++i) left[i] = value;
  }
}

// Stores eight pixels from consecutive one-byte source indices through a
// table, left to right (two 32-bit source loads; the indices are taken out of
// them by shifts, which keeps every shift within one 32-bit register).
template <typename D>
inline void StoreEight(D* dst, const uint8_t* src, const uint16_t* table) {
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t lo, hi;
    std::memcpy(&lo, src, 4);
    std::memcpy(&hi, src + 4, 4);
    const D out[8] = {D(table[lo & 0xff]),         D(table[(lo >> 8) & 0xff]), D(table[(lo >> 16) & 0xff]),
                      D(table[lo >> 24]),          D(table[hi & 0xff]),        D(table[(hi >> 8) & 0xff]),
                      D(table[(hi >> 16) & 0xff]), D(table[hi >> 24])};
    std::memcpy(dst, out, sizeof(out));
  } else {
    const D out[8] = {D(table[src[0]]), D(table[src[1]]), D(table[src[2]]), D(table[src[3]]),
                      D(table[src[4]]), D(table[src[5]]), D(table[src[6]]), D(table[src[7]])};
    std::memcpy(dst, out, sizeof(out));
  }
}

// Stores four 16-bit (or 8-bit) pixels from consecutive source indices
// through a table, in source order left to right, or right to left ending at
// dst when mirrored.
template <bool FlipX, typename D, int S>
inline void StoreFour(D* dst, const uint8_t* src, const uint16_t* table) {
  if constexpr (FlipX) {
    const D out[4] = {D(table[src[3 * S]]), D(table[src[2 * S]]), D(table[src[S]]), D(table[src[0]])};
    std::memcpy(dst - 3, out, sizeof(out));
  } else {
    const D out[4] = {D(table[src[0]]), D(table[src[S]]), D(table[src[2 * S]]), D(table[src[3 * S]])};
    std::memcpy(dst, out, sizeof(out));
  }
}

// True when none of the four bytes of word equals key (SWAR test).
inline bool NoByteEquals(uint32_t word, uint32_t key) {
  const uint32_t x = word ^ (key * 0x01010101u);
  return ((x - 0x01010101u) & ~x & 0x80808080u) == 0;
}

// Reads a source pixel of S bytes (little-endian).
template <int S>
inline uint32_t SourcePixel(const uint8_t* p) {
  if constexpr (S == 1) {
    return p[0];
  } else {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
  }
}

// The colour of the source pixel at src: a palette index looked up in the
// table (one-byte sources), or a colour in the screen's own format
// (two-byte sources; the table is not read).
template <int S>
inline uint16_t SourceColour(const uint16_t* table, const uint8_t* src) {
  if constexpr (S == 1) {
    return table[src[0]];
  } else {
    return uint16_t(SourcePixel<S>(src));
  }
}

// Copies n pixels in the screen's own format from src (any byte address) to
// dst and on to the right, or to the left when mirrored.
template <bool FlipX, typename D>
inline void CopySource16(D* dst, const uint8_t* src, int32_t n) {
  if constexpr (!FlipX && std::endian::native == std::endian::little) {
    std::memcpy(dst, src, size_t(n) * sizeof(D));
  } else {
    for (int32_t i = 0; i < n; ++i) dst[FlipX ? -i : i] = D(SourcePixel<2>(src + 2 * i));
  }
}

}  // namespace blit
}  // namespace zarbo
