// Sprite sets: a table of frame records and one block of encoded rows shared
// by all frames, with the palette of 8-bit sets.
//
// Only the records that sprite drawing reads are here so far; the set pool,
// the file loader and the builder join them with the sprite-set module. Every
// way of making a set ends with XDSPValidateSpriteSet (sprite/frame.h): the
// drawing entry draws frames of validated sets only.
#pragma once

#include <cstdint>

#include "zadu/list.h"

namespace zarbo {

struct XDSPPalette;
struct XDSPSpriteSet;

struct XDSPSpriteFrame {
  int16_t width = 0;
  int16_t height = 0;
  int16_t type = 0;   // row encoding: 0 empty, 1 raw rows, 2 literal runs, 3 colour runs
  int16_t extra = 0;  // one free word per frame
  uint8_t* data = nullptr;        // first row, inside the set's pixel block
  XDSPSpriteSet* set = nullptr;   // owning set
};

struct XDSPSpriteSet : XListNode {
  int32_t frameCount = 0;
  int32_t pixelFormat = 0;     // pixel-format code of the frames (1 8-bit, 2 5-6-5, 4 5-5-5, 8 24-bit, 16 32-bit)
  int32_t bytesPerPixel = 0;   // 0 while unknown; the drawing entry then decides
  int32_t frameTableBytes = 0;
  int32_t pixelDataBytes = 0;
  int32_t reserveBytes = 0;
  XDSPSpriteFrame* frames = nullptr;
  uint8_t* pixelData = nullptr;
  uint16_t* paletteTable = nullptr;  // the palette's screen table, 8-bit sets only
  XDSPPalette* palette = nullptr;    // 8-bit sets only
  int32_t* cellValues = nullptr;
  // Source pixel sizes (bit n for n bytes) for which every frame's rows were
  // checked by XDSPValidateSpriteSet; 0 until then.
  uint32_t validSourceSizes = 0;
};

}  // namespace zarbo
