// Sprite frame encodings and the pixel readers.
//
// A frame's data is its rows, top first. Every row starts with its length
// (unsigned 16-bit little-endian, counting from the row's first byte to the
// next row's first byte) followed by the row body:
//   1 raw rows      width pixels;
//   2 literal runs  signed count bytes: 1..127 opaque pixels follow, -1..-128
//                   transparent pixels, 0 ends the row;
//   3 colour runs   as 2, but an opaque run is followed by one pixel value.
// Frames come from files, so every set is validated once when it is loaded or
// built; the drawing loops then trust the rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zadu/sprite_set.h"

namespace zarbo {

constexpr int16_t XDSPFrame_Empty = 0;
constexpr int16_t XDSPFrame_Raw = 1;
constexpr int16_t XDSPFrame_Runs = 2;
constexpr int16_t XDSPFrame_ColourRuns = 3;

// Checks that every byte a drawing or reading walk of the frame can touch lies
// inside [block, block + blockBytes) when source pixels are pixelSize bytes:
// dimensions not negative, encoding 0 to 3, rows inside the block and long
// enough to reach the next row, raw rows long enough, runs inside their rows.
// True when sound; otherwise traces why and returns false.
bool XDSPValidateFrame(const XDSPSpriteFrame& frame, const uint8_t* block, size_t blockBytes, int pixelSize);

// Validates every frame of the set against its pixel block and records the
// source pixel sizes it was checked for (the set's bytes per pixel, or both 1
// and 2 while that is unknown). Returns 0, or 7 when a frame is unsound (the
// set then draws nothing).
int32_t XDSPValidateSpriteSet(XDSPSpriteSet* set);

// Pixel readers for hit tests: 1 when the pixel at (x, y) is opaque (its value
// stored when value is given), 0 when it is transparent, outside the frame, or
// the frame's set was not validated. With the colour-key bit (0x10000) in
// flags, a raw pixel equal to key reads as transparent.
int32_t XDSPGetFramePixel(const XDSPSpriteFrame* frame, int32_t x, int32_t y, uint32_t* value, uint32_t key,
                          uint32_t flags);
int32_t XDSPGetRawFramePixel(const XDSPSpriteFrame* frame, int32_t x, int32_t y, uint32_t* value,
                             uint32_t key, uint32_t flags);
int32_t XDSPGetRunFramePixel(const XDSPSpriteFrame* frame, int32_t x, int32_t y, uint32_t* value,
                             uint32_t key, uint32_t flags);
int32_t XDSPGetColourRunFramePixel(const XDSPSpriteFrame* frame, int32_t x, int32_t y, uint32_t* value,
                                   uint32_t key, uint32_t flags);

// Row length field of a row.
inline uint32_t XDSPRowLength(const uint8_t* row) {
  return uint32_t(row[0]) | (uint32_t(row[1]) << 8);
}

}  // namespace zarbo
