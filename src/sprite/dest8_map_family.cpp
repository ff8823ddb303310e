// 8-bit frames onto 8-bit surfaces under the map operations (blocks 9, 10
// and 11 with the record's one map, 14 and 15 with several records). The maps
// are not read on these surfaces: unmirrored and Y-mirrored raw and
// literal-run frames are copied, everything else draws nothing, and in every
// slot the map cursors are moved one map row for every source row passed
// over or walked, as the map operations on 16-bit surfaces leave them.
//
// The cursors move as the walk-only routines of no_draw_family.h move them.
#include "sprite/blit_families.h"
#include "sprite/dest8_ops.h"
#include "sprite/no_draw_family.h"

namespace zarbo {

namespace {

template <int Enc, int Mirror>
constexpr XDSPBlitRoutine kCopy = blit::RoutineAt<blit::Copy8Op, uint8_t, 1, Enc, Mirror>();

template <typename Cursor>
void PlaceMapBlock(XDSPBlitRegistry& registry, int block) {
  constexpr int t = XDSPBlitTable8On8;
  for (int m = 0; m < 4; ++m) {
    for (int e = 1; e <= 3; ++e) {
      registry.mSet(t, block, m, e, &blit::MapSlot<Cursor, &XDSPBlitNoDraw>, XDSPBlitBehaviour::NoDraw);
    }
  }
  registry.mSet(t, block, 0, 1, &blit::MapSlot<Cursor, kCopy<1, 0>>, XDSPBlitBehaviour::Copy);
  registry.mSet(t, block, 0, 2, &blit::MapSlot<Cursor, kCopy<2, 0>>, XDSPBlitBehaviour::Copy);
  registry.mSet(t, block, 2, 1, &blit::MapSlot<Cursor, kCopy<1, 2>>, XDSPBlitBehaviour::Copy);
  registry.mSet(t, block, 2, 2, &blit::MapSlot<Cursor, kCopy<2, 2>>, XDSPBlitBehaviour::Copy);
}

}  // namespace

void XDSPRegisterDest8MapFamilies(XDSPBlitRegistry& registry) {
  PlaceMapBlock<blit::OneMapCursor>(registry, 9);
  PlaceMapBlock<blit::OneMapCursor>(registry, 10);
  PlaceMapBlock<blit::OneMapCursor>(registry, 11);
  PlaceMapBlock<blit::SeveralMapsCursor>(registry, 14);
  PlaceMapBlock<blit::SeveralMapsCursor>(registry, 15);
}

}  // namespace zarbo
