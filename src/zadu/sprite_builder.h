// The sprite-set builder: cuts image sheets (BMP or TGA) into frames, picks
// each frame's row encoding and writes the encoded rows into one new sprite
// set in the requested pixel format.
#pragma once

#include <cstdint>

#include "zadu/sprite_set.h"

namespace zarbo {

struct XDSPSurface;

// Cut kinds; 33 to 38 are the same cuts on 8-bit palettised images.
enum : int32_t {
  SpriteCut_Grid = 1,
  SpriteCut_Strips = 2,
  SpriteCut_MarkedRows = 3,
  SpriteCut_OutlinedBoxes = 4,
  SpriteCut_CellTable = 5,
  SpriteCut_WholeImage = 6,
  SpriteCut_EightBit = 32,
  SpriteCut_DivideIndices = 0x4000,  // 8-bit kinds: palette indices divided by 8 on load
  SpriteCut_ForceRaw = 0x8000,       // every frame of the entry in the raw encoding
};

// One entry of the builder's input; the list ends with a null file name.
struct XDSPSpriteSource {
  const char* fileName = nullptr;  // BMP, or TGA when the name contains "tga"
  int32_t kind = 0;
  int32_t cellWidth = 0;  // grid and cell-table kinds (taken as signed 16-bit)
  int32_t cellHeight = 0;
  const uint8_t* cellTable = nullptr;  // cell-table kind: 128 records {x, y, value, unused}
};

constexpr int32_t XDSPCellTableRecords = 128;

// format 0 means the screen's pixel-format word. Null when the sprite-set
// pool is not started.
XDSPSpriteSet* XDSPBuildSpriteSet(const XDSPSpriteSource* sources, int32_t format);
void XDSPSetBuilderKeyColour(uint8_t red, uint8_t green, uint8_t blue);
void XDSPSetBuilderDelimiterColour(uint8_t red, uint8_t green, uint8_t blue);
// Forgets both colours (they take their defaults again when next needed).
void XDSPResetBuilderColours();

}  // namespace zarbo
