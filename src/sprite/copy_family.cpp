// The copy family (8-bit palettised frames onto 16-bit surfaces, block 0) and
// the fallback: the debug pattern of block 3, which also stands in every slot
// whose family is not built yet.
#include <cstring>

#include "sprite/blit_families.h"

namespace zarbo {

namespace {

using blit::RegisterBlock;

template <typename D, int S>
struct CopyOp {
  using Pixel = D;
  const uint16_t* lookup;

  CopyOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t) : lookup(p.lookup) {}

  template <bool FlipX>
  void span(D* __restrict dst, const uint8_t* __restrict src, int32_t n) {
    int32_t i = 0;
    if constexpr (!FlipX && S == 1) {
      for (; i + 8 <= n; i += 8) blit::StoreEight(dst + i, src + i, lookup);
    }
    for (; i + 4 <= n; i += 4) blit::StoreFour<FlipX, D, S>(FlipX ? dst - i : dst + i, src + i * S, lookup);
    for (; i < n; ++i) dst[FlipX ? -i : i] = D(lookup[src[i * S]]);
  }

  void run(D* left, const uint8_t* src, int32_t n) { blit::FillPixels(left, D(lookup[src[0]]), n); }
};

// The debug pattern: raw and literal pixels take the counter, which moves on
// by 0x1111 per pixel; colour runs are painted 0. Never mirrors.
template <typename D, int S>
struct DebugOp {
  using Pixel = D;
  uint16_t& counter;

  DebugOp(const XDSPBlitTarget&, const XDSPBlitParams&, uint32_t) : counter(XDSPDebugPatternCounter()) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t*, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      dst[FlipX ? -i : i] = D(counter);
      counter = uint16_t(counter + 0x1111);
    }
  }

  void run(D* left, const uint8_t*, int32_t n) { blit::FillPixels(left, D(0), n); }
};

// The fallback routine of one depth pair at one encoding: the same routine at
// every mirror setting.
template <typename D, int S>
void PlaceFallback(XDSPBlitRegistry& registry, int table, int block, XDSPBlitBehaviour behaviour) {
  for (int m = 0; m < 4; ++m) {
    registry.mSet(table, block, m, 1, blit::RoutineAt<DebugOp, D, S, 1, 0>(), behaviour);
    registry.mSet(table, block, m, 2, blit::RoutineAt<DebugOp, D, S, 2, 0>(), behaviour);
    registry.mSet(table, block, m, 3, blit::RoutineAt<DebugOp, D, S, 3, 0>(), behaviour);
  }
}

}  // namespace

uint16_t& XDSPDebugPatternCounter() {
  static uint16_t counter = 0;
  return counter;
}

void XDSPRegisterPending(XDSPBlitRegistry& registry) {
  for (int b = 0; b < XDSPBlitBlockCount; ++b) {
    PlaceFallback<uint8_t, 1>(registry, XDSPBlitTable8On8, b, XDSPBlitBehaviour::Pending);
    PlaceFallback<uint16_t, 1>(registry, XDSPBlitTable8On16, b, XDSPBlitBehaviour::Pending);
    PlaceFallback<uint16_t, 2>(registry, XDSPBlitTable16, b, XDSPBlitBehaviour::Pending);
  }
}

void XDSPRegisterCopyFamily(XDSPBlitRegistry& registry) {
  RegisterBlock<CopyOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 0, XDSPBlitBehaviour::Copy);
}

void XDSPRegisterDebugFamily(XDSPBlitRegistry& registry) {
  PlaceFallback<uint16_t, 1>(registry, XDSPBlitTable8On16, 3, XDSPBlitBehaviour::Debug);
}

}  // namespace zarbo
