// Frames converted to the screen's 16-bit pixels, kept between draws.
//
// An 8-bit palettised frame drawn onto a 16-bit surface by the copy, colour
// key, palette bank or level blend operations looks every pixel up in the
// palette's screen table. Larger frames are instead converted once, on their first draw, into
// the same row encodings with the looked-up 16-bit values (key pixels become
// transparent), and later draws copy those rows: the same pixels, without a
// lookup per pixel. A converted frame remembers the 256 table values it was
// made with and is made again when they differ at a draw (the palette changed);
// the frames of a set are dropped whenever the set is validated (made, loaded
// or rebuilt). Frames of a set whose pixels are rewritten in place
// (pixelsRewritten) are never converted. The cache is bounded in bytes, least
// recently drawn first out.
//
// Frames stored in the screen's own format drawn with the colour key are kept
// the same way, once for each key they are drawn with: their converted rows
// leave the key's pixels out, so that a draw copies runs and tests no pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sprite/draw_sprite.h"
#include "sprite/prepared_frames.h"

namespace zarbo {

// Frames smaller than this many pixels are drawn through the table directly
// (their conversion check would cost more than it saves).
constexpr int32_t XDSPConvertedFrameMinPixels = 1024;
// The cache's bound in bytes of converted rows.
constexpr size_t XDSPConvertedFrameBudget = size_t{16} << 20;

// Draws the frame from its converted rows when the choice is one the cache
// serves (8-bit frames on 16-bit pixels: copy, colour key, palette bank, with
// or without key, of any encoding; translucency, its even mix and palette
// bank translucency of raw and literal-run frames; 16-bit frames: the colour
// key, with or without the bank) and the frame is large enough (and not so
// large that it would fill a quarter of the cache); converts it first when
// needed. False when it drew nothing: the
// caller then calls the routine.
bool XDSPDrawConvertedFrameNow(const XDSPBlitTarget& target, const XDSPSpriteFrame* frame, int32_t x,
                               int32_t y, const XDSPBlitChoice& choice, XDSPBlitParams& params,
                               uint32_t clip);
// (The cheap tests in line, so that small frames pay no call.)
inline bool XDSPDrawConvertedFrame(const XDSPBlitTarget& target, const XDSPSpriteFrame* frame, int32_t x,
                                   int32_t y, const XDSPBlitChoice& choice, XDSPBlitParams& params,
                                   uint32_t clip) {
  // Small translucent frames in the screen's format: their blocks of eight.
  if (choice.table == XDSPBlitTable16 && (choice.block == 4 || choice.block == 16))
    return XDSPDrawPreparedFrame(target, frame, x, y, choice, params, clip);
  if ((choice.table != XDSPBlitTable8On16 &&
       (choice.table != XDSPBlitTable16 || (choice.block != 1 && choice.block != 17))) ||
      int32_t(frame->width) * frame->height < XDSPConvertedFrameMinPixels)
    return false;
  return XDSPDrawConvertedFrameNow(target, frame, x, y, choice, params, clip);
}

// Drops every converted frame of the set.
void XDSPDropConvertedFrames(const XDSPSpriteSet* set);

// For tests: converted frames held, and their bytes.
size_t XDSPConvertedFrameCount();
size_t XDSPConvertedFrameBytes();

}  // namespace zarbo
