// The walk-only routines. None stores a pixel; the map kinds compute where a
// drawing walk would leave the map cursors (one map row for every frame row
// passed over or walked) without walking the frame, since nothing else of the
// walk can be seen.
//
// Maps come from sprite files: a cursor never steps past its map frame's last
// row nor out of its set's pixel block; it stops at the last row it can
// reach there.
#include "sprite/no_draw_family.h"

#include "platform/dialogs.h"
#include "sprite/blit_families.h"
#include "sprite/map_walk.h"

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

// The frame rows a walk passes over and walks.
int64_t RowsReached(const XDSPSpriteFrame* frame, const XDSPBlitParams& p, uint32_t clip) {
  const XDSPMapReach reach = XDSPMapReachOf(frame, p, clip);
  return int64_t(reach.rowsPassed) + reach.rowsWalked;
}

bool RowsWalked(const XDSPSpriteFrame* frame, const XDSPBlitParams& p, uint32_t clip) {
  return XDSPMapReachOf(frame, p, clip).rowsWalked > 0;
}

}  // namespace

int32_t XDSPBlitNoDraw(const XDSPBlitTarget&, const XDSPSpriteFrame*, int32_t, int32_t, uint32_t,
                       XDSPBlitParams*, uint32_t) {
  return 0;
}

namespace blit {

int32_t OneMapCursor::mMove(const XDSPSpriteFrame* frame, XDSPBlitParams& p, uint32_t clip) {
  if (p.mapFrame == nullptr) {
    XTrace("Map drawing: no map frame; nothing drawn\n");
    return 7;
  }
  p.mapCursor =
      BoundedRowStart(p.mapFrame, int64_t(p.mapRow > 0 ? p.mapRow : 0) + RowsReached(frame, p, clip));
  return 0;
}

int32_t SeveralMapsCursor::mMove(const XDSPSpriteFrame* frame, XDSPBlitParams& p, uint32_t clip) {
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
  const int64_t rows = RowsReached(frame, p, clip);
  const bool walked = RowsWalked(frame, p, clip);
  for (int32_t i = 0; i < p.mapCount; ++i) {
    XDSPBlitMap& m = p.maps[i];
    m.cursor = BoundedRowStart(m.frame, int64_t(m.row > 0 ? m.row : 0) + rows);
    if (walked) m.next = m.cursor;
  }
  return 0;
}

}  // namespace blit

// Frames stored in the screen's format: light maps (blocks 10, 11 with the
// record's map, 15 with several), alpha sprites (12) and palette banks (13)
// need palette indices, so they walk and draw nothing.
void XDSPRegisterNoDrawFamilies(XDSPBlitRegistry& registry) {
  constexpr int t = XDSPBlitTable16;
  for (int m = 0; m < 4; ++m) {
    for (int e = 1; e <= 3; ++e) {
      for (int block : {10, 11}) {
        registry.mSet(t, block, m, e, &blit::MapSlot<blit::OneMapCursor, &XDSPBlitNoDraw>,
                      XDSPBlitBehaviour::NoDraw);
      }
      registry.mSet(t, 15, m, e, &blit::MapSlot<blit::SeveralMapsCursor, &XDSPBlitNoDraw>,
                    XDSPBlitBehaviour::NoDraw);
      registry.mSet(t, 12, m, e, &XDSPBlitNoDraw, XDSPBlitBehaviour::NoDraw);
      registry.mSet(t, 13, m, e, &XDSPBlitNoDraw, XDSPBlitBehaviour::NoDraw);
    }
  }
}

}  // namespace zarbo
