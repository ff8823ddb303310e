#include "sprite/map_walk.h"

#include "platform/dialogs.h"

namespace zarbo {

XDSPMapReach XDSPMapReachOf(const XDSPSpriteFrame* frame, const XDSPBlitParams& p, uint32_t clip) {
  XDSPMapReach reach;
  if (clip == 0) {
    reach.rowsWalked = frame->height > 0 ? frame->height : 0;
    reach.columns = frame->width > 0 ? frame->width : 0;
    return reach;
  }
  reach.rowsPassed = p.skipY > 0 ? p.skipY : 0;
  reach.rowsWalked = p.visibleHeight > 0 ? p.visibleHeight : 0;
  reach.firstColumn = p.skipX > 0 ? p.skipX : 0;
  reach.columns = p.visibleWidth > 0 ? p.visibleWidth : 0;
  return reach;
}

bool XDSPMapCovers(const XDSPSpriteFrame* map, int32_t x, int32_t row, const XDSPMapReach& reach) {
  if (map == nullptr || map->data == nullptr || map->set == nullptr || x < 0) return false;
  // Bytes each walked row must hold after its header.
  const int64_t need = reach.columns > 0 ? int64_t(x) + reach.firstColumn + reach.columns : 0;
  const int64_t before = int64_t(row > 0 ? row : 0) + reach.rowsPassed;
  const int64_t rows = before + reach.rowsWalked;
  if (map->set->pixelData == nullptr) {
    // A set whose frames keep their own rows (the graphics store's pages):
    // its frames were checked against their own buffers when it was made.
    // Only a raw frame is known to hold width bytes in each of its rows
    // there, so only a raw frame covering the walk by its own size serves.
    return map->set->validSourceSizes != 0 && map->type == XDSPFrame_Raw && rows <= map->height &&
           need <= map->width;
  }
  if (map->set->pixelDataBytes <= 0) return false;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(map->set->pixelData);
  const uintptr_t start = reinterpret_cast<uintptr_t>(map->data);
  const uint64_t size = uint64_t(map->set->pixelDataBytes);
  if (start < begin || start - begin >= size) return false;
  uint64_t at = start - begin;
  for (int64_t j = 0; j < rows; ++j) {
    if (at + 2 > size) return false;
    const uint8_t* p = map->set->pixelData + at;
    const uint32_t length = XDSPRowLength(p);
    if (length < 2 || at + length > size) return false;
    if (j >= before && int64_t(length) - 2 < need) return false;
    at += length;
  }
  return true;
}

int32_t XDSPCheckOneMap(const XDSPSpriteFrame* frame, const XDSPBlitParams& p, uint32_t clip) {
  if (!XDSPMapCovers(p.mapFrame, p.mapX, p.mapRow, XDSPMapReachOf(frame, p, clip))) {
    XTrace("Map drawing: the map (column %d, row %d) does not cover the frame; nothing drawn\n", int(p.mapX),
           int(p.mapRow));
    return 7;
  }
  return 0;
}

int32_t XDSPCheckSeveralMaps(const XDSPSpriteFrame* frame, const XDSPBlitParams& p, uint32_t clip) {
  if (p.mapCount <= 0) return 0;
  if (p.maps == nullptr) {
    XTrace("Map drawing: %d maps but no records; nothing drawn\n", int(p.mapCount));
    return 7;
  }
  const XDSPMapReach reach = XDSPMapReachOf(frame, p, clip);
  for (int32_t r = 0; r < p.mapCount; ++r) {
    const XDSPBlitMap& m = p.maps[r];
    if (!XDSPMapCovers(m.frame, m.x, m.row, reach)) {
      XTrace("Map drawing: map %d (column %d, row %d) does not cover the frame; nothing drawn\n", int(r),
             int(m.x), int(m.row));
      return 7;
    }
  }
  return 0;
}

}  // namespace zarbo
