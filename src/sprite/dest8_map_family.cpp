// 8-bit frames onto 8-bit surfaces under the map operations (blocks 9, 10
// and 11 with the record's one map, 14 and 15 with several records). The maps
// are not read on these surfaces: unmirrored and Y-mirrored raw and
// literal-run frames are copied, everything else draws nothing, and in every
// slot the map cursors are moved one map row for every source row passed
// over or walked, as the map operations on 16-bit surfaces leave them.
//
// Maps come from sprite files: a missing map frame, a missing record array
// or a record without a frame is refused (7, nothing drawn), and a cursor
// never steps past its map frame's last row nor out of its set's pixel
// block; it stops there.
#include "platform/dialogs.h"
#include "sprite/blit_families.h"
#include "sprite/dest8_ops.h"
#include "sprite/map_walk.h"
#include "sprite/no_draw_family.h"

namespace zarbo {

namespace {

// The start of map row rows (0 or less: the first), or of the last row the
// map frame holds inside its set's pixel block when it holds fewer.
const uint8_t* BoundedRowStart(const XDSPSpriteFrame* map, int64_t rows) {
  const uint8_t* at = map->data;
  const XDSPSpriteSet* set = map->set;
  if (at == nullptr || set == nullptr || set->pixelData == nullptr || set->pixelDataBytes <= 0) return at;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(set->pixelData);
  const uint64_t size = uint64_t(set->pixelDataBytes);
  uint64_t offset = reinterpret_cast<uintptr_t>(at) - begin;
  if (reinterpret_cast<uintptr_t>(at) < begin || offset >= size) return at;
  const int64_t limit = rows < map->height ? rows : map->height;
  for (int64_t j = 0; j < limit; ++j) {
    if (offset + 2 > size) break;
    const uint32_t length = XDSPRowLength(set->pixelData + offset);
    if (length < 2 || offset + length > size) break;
    offset += length;
  }
  return set->pixelData + offset;
}

// Rows a walk leaves behind it: passed over and walked.
struct RowsReached {
  int64_t passed, walked;
};

RowsReached RowsOf(const XDSPSpriteFrame* frame, const XDSPBlitParams& p, uint32_t clip) {
  const XDSPMapReach reach = XDSPMapReachOf(frame, p, clip);
  return {reach.rowsPassed, reach.rowsWalked};
}

struct OneMapCursor {
  static int32_t mMove(const XDSPSpriteFrame* frame, XDSPBlitParams& p, uint32_t clip) {
    if (p.mapFrame == nullptr) {
      XTrace("Map drawing: no map frame; nothing drawn\n");
      return 7;
    }
    const RowsReached r = RowsOf(frame, p, clip);
    p.mapCursor = BoundedRowStart(p.mapFrame, int64_t(p.mapRow > 0 ? p.mapRow : 0) + r.passed + r.walked);
    return 0;
  }
};

struct SeveralMapsCursor {
  static int32_t mMove(const XDSPSpriteFrame* frame, XDSPBlitParams& p, uint32_t clip) {
    if (p.mapCount <= 0) return 0;
    if (p.maps == nullptr) {
      XTrace("Map drawing: %d maps but no records; nothing drawn\n", int(p.mapCount));
      return 7;
    }
    for (int32_t i = 0; i < p.mapCount; ++i) {
      if (p.maps[i].frame == nullptr) {
        XTrace("Map drawing: map %d has no frame; nothing drawn\n", int(i));
        return 7;
      }
    }
    const RowsReached r = RowsOf(frame, p, clip);
    for (int32_t i = 0; i < p.mapCount; ++i) {
      XDSPBlitMap& m = p.maps[i];
      m.cursor = BoundedRowStart(m.frame, int64_t(m.row > 0 ? m.row : 0) + r.passed + r.walked);
      if (r.walked > 0) m.next = m.cursor;
    }
    return 0;
  }
};

// A map slot: the cursors moved, then the frame copied by the copy routine
// of the slot, or nothing drawn.
template <typename Cursor, XDSPBlitRoutine Draw>
int32_t MapSlot(const XDSPBlitTarget& target, const XDSPSpriteFrame* frame, int32_t x, int32_t y,
                uint32_t flags, XDSPBlitParams* params, uint32_t clip) {
  if (Cursor::mMove(frame, *params, clip) != 0) return 7;
  return Draw(target, frame, x, y, flags, params, clip);
}

template <int Enc, int Mirror>
constexpr XDSPBlitRoutine kCopy = blit::RoutineAt<blit::Copy8Op, uint8_t, 1, Enc, Mirror>();

template <typename Cursor>
void PlaceMapBlock(XDSPBlitRegistry& registry, int block) {
  constexpr int t = XDSPBlitTable8On8;
  for (int m = 0; m < 4; ++m) {
    for (int e = 1; e <= 3; ++e) {
      registry.mSet(t, block, m, e, &MapSlot<Cursor, &XDSPBlitNoDraw>, XDSPBlitBehaviour::NoDraw);
    }
  }
  registry.mSet(t, block, 0, 1, &MapSlot<Cursor, kCopy<1, 0>>, XDSPBlitBehaviour::Copy);
  registry.mSet(t, block, 0, 2, &MapSlot<Cursor, kCopy<2, 0>>, XDSPBlitBehaviour::Copy);
  registry.mSet(t, block, 2, 1, &MapSlot<Cursor, kCopy<1, 2>>, XDSPBlitBehaviour::Copy);
  registry.mSet(t, block, 2, 2, &MapSlot<Cursor, kCopy<2, 2>>, XDSPBlitBehaviour::Copy);
}

}  // namespace

void XDSPRegisterDest8MapFamilies(XDSPBlitRegistry& registry) {
  PlaceMapBlock<OneMapCursor>(registry, 9);
  PlaceMapBlock<OneMapCursor>(registry, 10);
  PlaceMapBlock<OneMapCursor>(registry, 11);
  PlaceMapBlock<SeveralMapsCursor>(registry, 14);
  PlaceMapBlock<SeveralMapsCursor>(registry, 15);
}

}  // namespace zarbo
