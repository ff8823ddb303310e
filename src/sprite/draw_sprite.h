// The sprite drawing entry.
#pragma once

#include <cstdint>

#include "sprite/blit.h"

namespace zarbo {

// A ring view's placement in its root.
struct XDSPRingShape {
  int32_t originX = 0;
  int32_t originY = 0;
  int32_t rootWidth = 0;
  int32_t rootHeight = 0;
};

// Clips a w x h frame at (x, y) against a width x height surface and, for a
// ring view, maps it into the root (x and y then hold root coordinates).
// Writes the clip fields of the record when anything is clipped or wrapped and
// sets clip to the clip flags. BlitFlag_NoClip is honoured only when the frame
// really lies inside a surface that is not a ring view. Returns false when
// nothing of the frame is visible.
bool XDSPClipSprite(int32_t width, int32_t height, const XDSPRingShape* ring, int32_t w, int32_t h,
                    int32_t& x, int32_t& y, uint32_t flags, XDSPBlitParams& params, uint32_t& clip);

// What the entry chose for one call: the routine, its table and block, and the
// flags it passes on (with BlitFlag_ByteSource where it added it).
struct XDSPBlitChoice {
  XDSPBlitRoutine routine = nullptr;
  int table = 0;
  int block = 0;
  uint32_t flags = 0;
};

// Binds the palette, settles the set's bytes per pixel, picks the table,
// block and routine, and writes halfMask and level where the operation needs
// them. Returns 0 with the choice filled, or 7 when nothing may be drawn: an
// unsupported depth pair, an encoding outside 0 to 3 or without a routine, a
// frame of a set that was not validated, BlitOp_Translucent at level 0, or an
// operation that reads colours or a bank the active palette does not have.
int32_t XDSPChooseBlitRoutine(const XDSPSpriteFrame* frame, uint16_t surfacePixelFormat,
                              uint16_t surfaceBytesPerPixel, uint16_t surfaceRedShift, uint32_t flags,
                              XDSPBlitParams& params, XDSPBlitChoice& choice);

struct XDSPSurface;

// The sprite drawing entry: draws the frame with its top-left pixel at (x, y)
// of the surface (a root, a view or a ring view). params may be null (a zeroed
// record of the entry's own is then used). Returns 0 when drawn, 7 when
// nothing was drawn and 1 when the surface could not be locked.
int32_t XDSPDrawSprite(XDSPSurface* surface, XDSPSpriteFrame* frame, int32_t x, int32_t y, uint32_t flags,
                       XDSPBlitParams* params);

// The entry over already locked pixels that are no view: clips, chooses and
// draws. Results as XDSPDrawSprite's (0 drawn, 7 nothing drawn).
int32_t XDSPDrawSpriteOnTarget(const XDSPBlitTarget& target, uint16_t redShift, XDSPSpriteFrame* frame,
                               int32_t x, int32_t y, uint32_t flags, XDSPBlitParams* params);

}  // namespace zarbo
