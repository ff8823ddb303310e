// 8-bit frames onto 8-bit surfaces: the copy (block 0), the fallback (block
// 3) and the blending operations, which are not carried out on these
// surfaces (blocks 4 to 8, 12, 13 and 16): unmirrored and Y-mirrored raw and
// literal-run frames are copied, everything else draws nothing.
#include "sprite/blit_families.h"
#include "sprite/dest8_ops.h"
#include "sprite/no_draw_family.h"

namespace zarbo {

namespace {

using blit::Copy8Op;

// The fallback's pattern for colour runs: each drawn pixel takes the low byte
// of the counter, which then moves on by 0x1111. Raw and literal pixels are
// copied.
template <typename D, int S>
struct Debug8Op : Copy8Op<D, S> {
  uint16_t counter;

  Debug8Op(const XDSPBlitTarget& t, const XDSPBlitParams& p, uint32_t f)
      : Copy8Op<D, S>(t, p, f), counter(XDSPDebugPattern8Counter().load(std::memory_order_relaxed)) {}
  ~Debug8Op() { XDSPDebugPattern8Counter().store(counter, std::memory_order_relaxed); }
  Debug8Op(const Debug8Op&) = delete;
  Debug8Op& operator=(const Debug8Op&) = delete;

  void run(D* left, const uint8_t*, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      left[i] = D(counter);
      counter = uint16_t(counter + 0x1111);
    }
  }
};

// The blocks whose operation blends or picks a bank: copies where the mirror
// setting is none or Y and the frame is raw or literal runs.
constexpr int kBlendBlocks[] = {4, 5, 6, 7, 12, 13, 16};

template <int Enc, int Mirror>
XDSPBlitRoutine CopyAt() {
  return blit::RoutineAt<Copy8Op, uint8_t, 1, Enc, Mirror>();
}

}  // namespace

std::atomic<uint16_t>& XDSPDebugPattern8Counter() {
  static std::atomic<uint16_t> counter{0};
  return counter;
}

void XDSPRegisterDest8CopyFamilies(XDSPBlitRegistry& registry) {
  constexpr int t = XDSPBlitTable8On8;
  blit::RegisterBlock<Copy8Op, uint8_t, 1>(registry, t, 0, XDSPBlitBehaviour::Copy);

  // The fallback ignores the mirroring for placement.
  for (int m = 0; m < 4; ++m) {
    registry.mSet(t, 3, m, 1, CopyAt<1, 0>(), XDSPBlitBehaviour::Debug);
    registry.mSet(t, 3, m, 2, CopyAt<2, 0>(), XDSPBlitBehaviour::Debug);
    registry.mSet(t, 3, m, 3, blit::RoutineAt<Debug8Op, uint8_t, 1, 3, 0>(), XDSPBlitBehaviour::Debug);
  }

  for (int block : kBlendBlocks) {
    for (int m = 0; m < 4; ++m) {
      for (int e = 1; e <= 3; ++e) registry.mSet(t, block, m, e, &XDSPBlitNoDraw, XDSPBlitBehaviour::NoDraw);
    }
    registry.mSet(t, block, 0, 1, CopyAt<1, 0>(), XDSPBlitBehaviour::Copy);
    registry.mSet(t, block, 0, 2, CopyAt<2, 0>(), XDSPBlitBehaviour::Copy);
    registry.mSet(t, block, 2, 1, CopyAt<1, 2>(), XDSPBlitBehaviour::Copy);
    registry.mSet(t, block, 2, 2, CopyAt<2, 2>(), XDSPBlitBehaviour::Copy);
  }
  for (int m = 0; m < 4; ++m) {
    for (int e = 1; e <= 3; ++e) registry.mSet(t, 8, m, e, &XDSPBlitNoDraw, XDSPBlitBehaviour::NoDraw);
  }
}

}  // namespace zarbo
