// Small frames in the screen's format made ready, once, for a whole-row blend.
//
// A glyph of a translucent line of text is a few rows of two- to four-pixel
// runs: drawn through the walker, most of its time goes to reading the runs
// and to blending short spans. Here such a frame (literal runs, in the
// screen's format, at least eight pixels wide and under
// XDSPConvertedFrameMinPixels pixels) is laid out at its first translucent
// draw as blocks of eight pixels with the mask of those that are opaque (the
// last block of a row ends at the row's end and masks off the pixels the
// block before it covered); each draw blends whole blocks over the
// destination and keeps the destination where the mask is clear. The
// source's part of the blend is kept with the blocks for the level and the
// surface's mask it was last drawn with.
//
// The blocks live in the set's own side table (XDSPSpriteSet::prepared,
// one entry per frame record), so a draw finds them without a search. The
// table is dropped whenever the set is validated (made, loaded, rebuilt, or
// its rows drawn anew in place, as the mesh renderer's slots are), and a
// frame whose record no longer matches its blocks (rows, size or encoding)
// is laid out again.
#pragma once

#include <cstdint>

#include "sprite/draw_sprite.h"

namespace zarbo {

// Draws the frame from its blocks when the draw is an unclipped, unmirrored
// translucent one (block 4, or 16, which draws as 4) at a blending level of a
// frame that qualifies; lays the frame out first when needed. False when it
// drew nothing: the caller then draws it as usual.
bool XDSPDrawPreparedFrame(const XDSPBlitTarget& target, const XDSPSpriteFrame* frame, int32_t x, int32_t y,
                           const XDSPBlitChoice& choice, const XDSPBlitParams& params, uint32_t clip);

// For tests: whether the frame has its blocks in its set's table.
bool XDSPFrameIsPrepared(const XDSPSpriteFrame* frame);

}  // namespace zarbo
