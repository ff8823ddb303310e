// Sprite drawing: the flag word, the parameter record, the member routines'
// contract and the three dispatch tables.
//
// Every sprite frame reaches a surface through XDSPDrawSprite (draw_sprite.h),
// which clips the frame, maps it into a ring view, binds the palette, picks one
// routine from the tables below by depth pair, operation, mirroring and
// encoding, and calls it with the finished clip results.
#pragma once

#include <atomic>
#include <cstdint>

#include "zadu/palette.h"
#include "zadu/sprite_set.h"

namespace zarbo {

// Flag bits of the flag word.
constexpr uint32_t BlitFlag_Palette = 0x40;
constexpr uint32_t BlitFlag_FlipX = 0x1000000;
constexpr uint32_t BlitFlag_FlipY = 0x2000000;
constexpr uint32_t BlitFlag_ByteSource = 0x40000000;
constexpr uint32_t BlitFlag_NoClip = 0x80000000;

// The operation is the flag word without the flag bits (and bits 26 to 28).
constexpr uint32_t BlitOp_Mask = 0x20ffffbf;
constexpr uint32_t BlitOp_Copy = 0;
constexpr uint32_t BlitOp_ColourKey = 0x10000;
constexpr uint32_t BlitOp_Fill = 1;
constexpr uint32_t BlitOp_KeyedFill = 0x10001;
constexpr uint32_t BlitOp_Translucent = 4;
constexpr uint32_t BlitOp_IntensityAlpha = 0x100000;
constexpr uint32_t BlitOp_IntensityMix = 0x200000;
constexpr uint32_t BlitOp_Shadow = 0x20000;
constexpr uint32_t BlitOp_AlphaMap = 0x2000;
constexpr uint32_t BlitOp_LightMap = 0x4000;
constexpr uint32_t BlitOp_LightMapBank = 0x40000;
constexpr uint32_t BlitOp_AlphaSprite = 0x80000;
constexpr uint32_t BlitOp_PaletteBank = 0x10;
constexpr uint32_t BlitOp_PaletteBankTranslucent = 0x14;
constexpr uint32_t BlitOp_PaletteBankColourKey = 0x10010;

// Clip flags, the last argument of a member routine.
constexpr uint32_t BlitClip_Right = 1;
constexpr uint32_t BlitClip_Left = 2;
constexpr uint32_t BlitClip_Top = 4;
constexpr uint32_t BlitClip_Bottom = 8;
constexpr uint32_t BlitClip_RingRight = 0x10;
constexpr uint32_t BlitClip_RingBottom = 0x80;

struct XDSPBlitMap {
  XDSPSpriteFrame* frame = nullptr;
  int32_t x = 0;
  int32_t row = 0;
  const uint8_t* cursor = nullptr;
  const uint8_t* next = nullptr;
};

struct XDSPBlitParams {
  // Filled by the caller for the operations that use them.
  uint16_t key = 0;
  uint16_t colour = 0;
  uint16_t colour2 = 0;
  int16_t level = 0;
  int16_t bank = 0;
  XDSPPalette* palette = nullptr;
  XDSPSpriteFrame* mapFrame = nullptr;
  int32_t mapX = 0;
  int32_t mapRow = 0;
  int32_t mapCount = 0;
  XDSPBlitMap* maps = nullptr;
  const uint8_t* mapCursor = nullptr;
  // Written by the entry.
  const uint16_t* lookup = nullptr;
  XDSPPalette* activePalette = nullptr;
  int32_t skipX = 0;
  int32_t skipY = 0;
  int32_t visibleWidth = 0;
  int32_t visibleHeight = 0;
  int32_t destX = 0;
  int32_t destY = 0;
  int32_t drawWidth = 0;
  int32_t drawHeight = 0;
  int32_t ringWidth = 0;
  int32_t ringHeight = 0;
  uint32_t halfMask = 0;
};

// The locked pixels a member routine draws on: for a ring view its root.
struct XDSPBlitTarget {
  uint8_t* pixels = nullptr;
  int32_t pitch = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t pixelFormat = 0;
  uint16_t bytesPerPixel = 0;
};

// A member routine. The record is never null: the entry passes the caller's
// record or a zeroed one of its own. Returns 0.
using XDSPBlitRoutine = int32_t (*)(const XDSPBlitTarget& target, const XDSPSpriteFrame* frame, int32_t x,
                                    int32_t y, uint32_t flags, XDSPBlitParams* params, uint32_t clip);

// What a table slot draws; the audit test checks every slot against the
// behaviour it should hold.
enum class XDSPBlitBehaviour : uint8_t {
  Empty,    // encoding 0: no routine
  Pending,  // family not built yet: the fallback stands in
  Copy,
  ColourKey,
  Fill,
  Debug,
  Shadow,
  KeyedFill,
  PaletteBank,
  PaletteBankColourKey,
  Translucent,
  HalfBlend,
  IntensityAlpha,
  IntensityMix,
  AlphaSprite,
  PaletteBankTranslucent,
  AlphaMap,
  LightMap,
  LightMapBank,
  AlphaMaps,
  LightMaps,
  NoDraw,  // walks nothing onto the surface (8-bit surfaces under blending operations)
};

const char* XDSPBlitBehaviourName(XDSPBlitBehaviour behaviour);

enum XDSPBlitTableId : int { XDSPBlitTable8On8 = 0, XDSPBlitTable8On16 = 1, XDSPBlitTable16 = 2 };
constexpr int XDSPBlitTableCount = 3;
constexpr int XDSPBlitBlockCount = 19;

struct XDSPBlitSlot {
  XDSPBlitRoutine routine = nullptr;
  XDSPBlitBehaviour behaviour = XDSPBlitBehaviour::Empty;
};

struct XDSPBlitBlock {
  uint32_t operation = 0;    // for reference only
  XDSPBlitSlot slots[4][4];  // [mirror][encoding]; mirror bit 0 FlipX, bit 1 FlipY
};

struct XDSPBlitTables {
  XDSPBlitBlock blocks[XDSPBlitTableCount][XDSPBlitBlockCount];
};

// Each family file puts its routines into the tables through this.
class XDSPBlitRegistry {
 public:
  explicit XDSPBlitRegistry(XDSPBlitTables& tables) : mTables(tables) {}
  void mSet(int table, int block, int mirror, int encoding, XDSPBlitRoutine routine,
            XDSPBlitBehaviour behaviour);

 private:
  XDSPBlitTables& mTables;
};

// The tables, built once on first use by every family's registration in a
// fixed order; constant afterwards.
const XDSPBlitTables& XDSPGetBlitTables();

// Block of an operation (the flag word's operation bits), by the fixed rule.
inline int XDSPBlitBlockOf(uint32_t operation, int16_t level, int32_t mapCount) {
  switch (operation & BlitOp_Mask) {
    case BlitOp_Copy:
      return 0;
    case BlitOp_ColourKey:
      return 1;
    case BlitOp_Fill:
      return 2;
    case BlitOp_Translucent:
      return level == 15 ? 5 : 4;
    case BlitOp_IntensityAlpha:
      return 6;
    case BlitOp_IntensityMix:
      return 7;
    case BlitOp_Shadow:
      return 8;
    case BlitOp_AlphaMap:
      return (mapCount == 0 || mapCount == 1) ? 9 : 14;
    case BlitOp_LightMap:
      return (mapCount == 0 || mapCount == 1) ? 10 : 15;
    case BlitOp_LightMapBank:
      return 11;
    case BlitOp_AlphaSprite:
      return 12;
    case BlitOp_PaletteBank:
      return 13;
    case BlitOp_PaletteBankTranslucent:
      return 16;
    case BlitOp_PaletteBankColourKey:
      return 17;
    case BlitOp_KeyedFill:
      return 18;
    default:
      return 3;
  }
}

// The debug pattern's counter: one value shared by every fallback call, 0 at
// start and never reset by drawing (tests set it). Atomic, since a drawing
// call may come from the timer thread.
std::atomic<uint16_t>& XDSPDebugPatternCounter();

// The counter of the 8-on-8 fallback's pattern for colour runs: its own, with
// the same rules.
std::atomic<uint16_t>& XDSPDebugPattern8Counter();
// The debug pattern counters of frames in the screen's 16-bit format: one for
// raw and literal-run frames, one for colour-run frames. Separate from the
// one above; 0 at start, never reset by drawing (tests set them).
std::atomic<uint16_t>& XDSPDebugPattern16Counter();
std::atomic<uint16_t>& XDSPDebugPattern16RunCounter();

// Bits per pixel of a pixel-format code (bits 5 to 10 ignored); 0 when unknown.
int32_t XDSPFormatBitsPerPixel(uint32_t pixelFormat);

}  // namespace zarbo
