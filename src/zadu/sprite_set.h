// Sprite sets: a table of frame records and one block of encoded rows shared
// by all frames, with the palette of 8-bit sets.
//
// Only the records that sprite drawing reads are here so far; the set pool,
// the file loader and the builder join them with the sprite-set module. Every
// way of making a set ends with XDSPValidateSpriteSet (sprite/frame.h): the
// drawing entry draws frames of validated sets only.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "zadu/list.h"

namespace zarbo {

struct XDSPPalette;
struct XDSPSpriteSet;

struct XDSPSpriteFrame {
  int16_t width = 0;
  int16_t height = 0;
  int16_t type = 0;              // row encoding: 0 empty, 1 raw rows, 2 literal runs, 3 colour runs
  int16_t extra = 0;             // one free word per frame
  uint8_t* data = nullptr;       // first row, inside the set's pixel block
  XDSPSpriteSet* set = nullptr;  // owning set
};

struct XDSPSpriteSet : XListNode {
  int32_t frameCount = 0;
  int32_t pixelFormat =
      0;  // pixel-format code of the frames (1 8-bit, 2 5-6-5, 4 5-5-5, 8 24-bit, 16 32-bit)
  int32_t bytesPerPixel = 0;  // 0 while unknown; the drawing entry then decides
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
  // True when the frames' pixels are rewritten in place between draws (a
  // render buffer): they are then drawn from their own rows every time,
  // never from a converted or prepared copy that would outlive the pixels.
  bool pixelsRewritten = false;
  // The drawing's own side table of frames made ready for its whole-row
  // loops (sprite/prepared_frames.h), made at a first draw and dropped
  // whenever the set is validated.
  std::shared_ptr<void> prepared;
};

// The sprite-set pool, started by the display start-up.
int32_t XDSPInitSpriteSets();  // 0, or 6 when already started
void XDSPShutdownSpriteSets();
bool XDSPSpriteSetsStarted();
// A new set with room for frameCapacity zeroed frame records and pixelBytes
// of rows; null when the pool is not started or a size is out of range.
XDSPSpriteSet* XDSPCreateSpriteSet(int32_t frameCapacity, int32_t pixelBytes, int32_t reserveBytes);
// Frees the frame table, the rows and the set's palette, then the set.
void XDSPDestroySpriteSet(XDSPSpriteSet* set);
// Loads a sprite-set file. palette, when given, becomes the set's palette
// (owned by the set, also when the load fails). Every chunk is read first;
// the set is then checked as a whole (frame table, pixel data, every frame's
// rows) and refused (null, with a trace) when anything is unsound.
XDSPSpriteSet* XDSPLoadSpriteSet(std::string_view path, XDSPPalette* palette);
// Bytes per pixel of a pixel-format word (bits 0x7e0 ignored); 0 when unknown.
int32_t XDSPBytesPerPixelOfFormat(int32_t pixelFormat);

}  // namespace zarbo
