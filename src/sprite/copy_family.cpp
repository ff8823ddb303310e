// The copy family (8-bit palettised frames onto 16-bit surfaces, block 0) and
// the fallback: the debug pattern of block 3, which also stands in every slot
// whose family is not built yet.
#include <cstring>

#include "sprite/blit_families.h"
#include "sprite/lookup_ops.h"

namespace zarbo {

namespace {

using blit::RegisterBlock;

template <typename D, int S>
struct CopyOp : blit::LookupCopy<D, S> {
  CopyOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t) : blit::LookupCopy<D, S>(p.lookup) {}
};

// The debug pattern: raw and literal pixels take the counter, which moves on
// by 0x1111 per pixel; colour runs are painted 0. Never mirrors.
template <typename D, int S>
struct DebugOp {
  using Pixel = D;
  uint16_t counter;

  DebugOp(const XDSPBlitTarget&, const XDSPBlitParams&, uint32_t)
      : counter(XDSPDebugPatternCounter().load(std::memory_order_relaxed)) {}
  ~DebugOp() { XDSPDebugPatternCounter().store(counter, std::memory_order_relaxed); }
  DebugOp(const DebugOp&) = delete;
  DebugOp& operator=(const DebugOp&) = delete;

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

std::atomic<uint16_t>& XDSPDebugPatternCounter() {
  static std::atomic<uint16_t> counter{0};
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
