// The walk-only routines: slots whose operation has no effect for their
// depth pair (blending and map operations on 8-bit surfaces; light maps,
// alpha sprites and palette banks for frames stored in the screen's format)
// hold them. They store no pixel and return 0, so the frame counts as drawn.
// The map kinds move the map cursors as far as a drawing walk would leave
// them (see no_draw_family.cpp).
#pragma once

#include "sprite/blit.h"

namespace zarbo {

// Draws nothing, reads no parameter, returns 0.
int32_t XDSPBlitNoDraw(const XDSPBlitTarget& target, const XDSPSpriteFrame* frame, int32_t x, int32_t y,
                       uint32_t flags, XDSPBlitParams* params, uint32_t clip);

namespace blit {

// The record's one map: mapCursor ends at the start of the map row after the
// last one the walk reaches. A missing mapFrame is refused (7, trace).
struct OneMapCursor {
  static int32_t mMove(const XDSPSpriteFrame* frame, XDSPBlitParams& p, uint32_t clip);
};

// The mapCount records at maps: each record's cursor (and next, when a row is
// walked) ends at that row. None is read when mapCount is 0 or negative; a
// missing array or a record without a frame is refused (7, trace).
struct SeveralMapsCursor {
  static int32_t mMove(const XDSPSpriteFrame* frame, XDSPBlitParams& p, uint32_t clip);
};

// A map slot: the cursors moved, then Draw called (a copy on 8-bit surfaces,
// or nothing).
template <typename Cursor, XDSPBlitRoutine Draw>
int32_t MapSlot(const XDSPBlitTarget& target, const XDSPSpriteFrame* frame, int32_t x, int32_t y,
                uint32_t flags, XDSPBlitParams* params, uint32_t clip) {
  if (Cursor::mMove(frame, *params, clip) != 0) return 7;
  return Draw(target, frame, x, y, flags, params, clip);
}

}  // namespace blit
}  // namespace zarbo
