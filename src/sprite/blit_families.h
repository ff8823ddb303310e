// What a family file needs to put its routines into the dispatch tables, and
// the registration entry of every family. A new family adds a file with its
// functor and a Register function, and one line in blit_tables.cpp.
#pragma once

#include <cstdint>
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

// Fills n destination pixels from left with one value.
template <typename D>
inline void FillPixels(D* left, D value, int32_t n) {
  for (int32_t i = 0; i < n; ++i) left[i] = value;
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

}  // namespace blit
}  // namespace zarbo
