// Sprite frame rows from untrusted bytes: validation refuses every frame whose
// walks could leave its data, and every frame it accepts draws and reads only
// inside its buffers, with every operation, mirroring and position, on plain
// targets and ring-shaped ones, 16-bit and (for 8-bit frames) 8-bit.
//
// Map operations (alpha map, light map, light map with bank offset, with one
// map and with two) draw with a map frame taken from the input: nothing
// outside the frame, the map or the target is read or written, and maps that
// do not cover the walk are refused.
//
// Input: width, height, encoding (signed), flag bits (1: 16-bit pixels, 2: a
// map follows, 4: 5-5-5 rather than 5-6-5 on 16-bit targets), x, y; with a map: map column, map row (both
// signed), the map's byte count (16-bit little-endian) and its bytes; then the frame's rows.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sprite/draw_sprite.h"
#include "sprite/frame.h"

namespace {

using namespace zarbo;

constexpr int kW = 24;
constexpr int kH = 18;

// The 16-bit targets' layout and red shift (5-6-5, or 5-5-5 by the input).
uint16_t gFormat16 = 0x42;
uint16_t gRedShift = 11;

struct MapInput {
  XDSPSpriteFrame* frame = nullptr;  // null: no map given
  int x = 0;
  int row = 0;
};

// Draws with target and params as the entry does, on a plain or ring target
// of bytes (1 or 2) per pixel.
void DrawOn(XDSPSpriteFrame* frame, int x, int y, uint32_t flags, XDSPBlitParams& p, bool ring,
            uint8_t* pixels, uint16_t bytes) {
  const uint16_t format = bytes == 1 ? 1 : gFormat16;
  XDSPBlitTarget target{pixels, kW * bytes, kW, kH, format, bytes};
  if (!ring) {
    XDSPDrawSpriteOnTarget(target, gRedShift, frame, x, y, flags, &p);
    return;
  }
  int32_t rx = x, ry = y;
  uint32_t clip = 0;
  XDSPRingShape shape{x & 15, y & 15, kW, kH};
  if (!XDSPClipSprite(kW, kH, &shape, frame->width, frame->height, rx, ry, flags, p, clip)) return;
  XDSPBlitChoice choice;
  if (XDSPChooseBlitRoutine(frame, format, bytes, gRedShift, flags, p, choice) != 0) return;
  choice.routine(target, frame, rx, ry, choice.flags, &p, clip);
}

// Exactly the target's bytes, so that any stray write is caught; 8-bit
// frames are drawn on an 8-bit target too.
void DrawOnce(XDSPSpriteFrame* frame, int x, int y, uint32_t flags, XDSPBlitParams& p, bool ring,
              std::vector<uint16_t>& screen) {
  XDSPBlitParams p8 = p;
  screen.assign(size_t(kW) * kH, 0x5555);
  DrawOn(frame, x, y, flags, p, ring, reinterpret_cast<uint8_t*>(screen.data()), 2);
  if (frame->set->bytesPerPixel == 1) {
    std::vector<uint8_t> bytes(size_t(kW) * kH, 0x55);
    DrawOn(frame, x, y, flags, p8, ring, bytes.data(), 1);
  }
}

void DrawMaps(XDSPSpriteFrame* frame, int x, int y, bool sixteen, const MapInput& map,
              std::vector<uint16_t>& screen, XDSPPalette& palette) {
  const uint32_t ops[] = {BlitOp_AlphaMap, BlitOp_LightMap, BlitOp_LightMapBank};
  for (uint32_t op : ops) {
    for (int count = 1; count <= 2; ++count) {
      for (uint32_t mirror = 0; mirror < 4; ++mirror) {
        for (int ring = 0; ring < 2; ++ring) {
          XDSPBlitMap records[2] = {{map.frame, map.x, map.row, nullptr, nullptr},
                                    {map.frame, map.row & 7, map.x & 7, nullptr, nullptr}};
          XDSPBlitParams p{};
          p.bank = int16_t(count == 1 ? -3 : 1);
          p.palette = &palette;
          p.mapFrame = map.frame;
          p.mapX = map.x;
          p.mapRow = map.row;
          p.mapCount = count;
          p.maps = records;
          const uint32_t flags = op | (mirror << 24) | (sixteen ? 0 : BlitFlag_Palette);
          DrawOnce(frame, x, y, flags, p, ring != 0, screen);
        }
      }
    }
  }
}

void DrawEverywhere(XDSPSpriteFrame* frame, int x, int y, bool sixteen, std::vector<uint16_t>& screen,
                    XDSPPalette& palette) {
  struct Op {
    uint32_t operation;
    int16_t level;
    int16_t bank;
  };
  const Op ops[] = {{BlitOp_Copy, 0, 1},
                    {BlitOp_ColourKey, 0, 1},
                    {BlitOp_Fill, 0, 1},
                    {BlitOp_KeyedFill, 0, 1},
                    {BlitOp_Shadow, 0, 1},
                    {BlitOp_PaletteBank, 0, 1},
                    {BlitOp_PaletteBankColourKey, 0, 1},
                    {8, 0, 1},
                    {BlitOp_Translucent, 1, 0},
                    {BlitOp_Translucent, 15, 0},
                    {BlitOp_Translucent, 31, 0},
                    {BlitOp_Translucent, 40, 0},
                    {BlitOp_Translucent, -1, 0},
                    {BlitOp_IntensityAlpha, 0, 0},
                    {BlitOp_IntensityMix, 0, 0},
                    {BlitOp_AlphaSprite, 0, 0},
                    {BlitOp_PaletteBankTranslucent, 0, 0},
                    {BlitOp_PaletteBankTranslucent, 15, 1},
                    {BlitOp_PaletteBankTranslucent, 21, 0},
                    {BlitOp_PaletteBankTranslucent, 21, 1},
                    {BlitOp_PaletteBankTranslucent, 21, 2}};  // outside the palette: refused
  for (const Op& o : ops) {
    const uint32_t op = o.operation;
    for (uint32_t mirror = 0; mirror < 4; ++mirror) {
      for (int ring = 0; ring < 2; ++ring) {
        XDSPBlitParams p{};
        p.key = 3;
        p.colour = 0xf00f;
        p.colour2 = 0x0ff0;
        p.level = o.level;
        p.bank = o.bank;
        p.palette = &palette;
        const uint32_t flags = op | (mirror << 24) | (sixteen ? 0 : BlitFlag_Palette);
        DrawOnce(frame, x, y, flags, p, ring != 0, screen);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const bool sixteen = (data[3] & 1) != 0;
  const bool hasMap = (data[3] & 2) != 0;
  gFormat16 = (data[3] & 4) != 0 ? 4 : 0x42;
  gRedShift = (data[3] & 4) != 0 ? 10 : 11;
  XDSPSpriteFrame frame;
  frame.width = int16_t(data[0] % 48);
  frame.height = int16_t(data[1] % 40);
  frame.type = int16_t(int8_t(data[2]) % 6);
  const int x = int8_t(data[4]) % 40;
  const int y = int8_t(data[5]) % 32;
  data += 6;
  size -= 6;
  // The map in a set of its own, in a block of exactly its size.
  MapInput map;
  XDSPSpriteFrame mapFrame;
  XDSPSpriteSet mapSet;
  std::vector<uint8_t> mapBlock;
  if (hasMap && size >= 4) {
    map.x = int8_t(data[0]);
    map.row = int8_t(data[1]);
    const size_t bytes = std::min(size_t(data[2] | (data[3] << 8)), size - 4);
    mapBlock.assign(data + 4, data + 4 + bytes);
    mapBlock.shrink_to_fit();
    data += 4 + bytes;
    size -= 4 + bytes;
    mapFrame.type = XDSPFrame_Raw;
    mapFrame.data = mapBlock.empty() ? nullptr : mapBlock.data();
    mapFrame.set = &mapSet;
    mapSet.frameCount = 1;
    mapSet.pixelFormat = 1;
    mapSet.bytesPerPixel = 1;
    mapSet.frames = &mapFrame;
    mapSet.pixelData = mapFrame.data;
    mapSet.pixelDataBytes = int32_t(mapBlock.size());
    map.frame = &mapFrame;
  }
  // The rows in a block of exactly their size.
  std::vector<uint8_t> block(data, data + size);
  if (block.empty()) block.shrink_to_fit();
  frame.data = block.empty() ? nullptr : block.data();

  std::vector<uint16_t> screenTable(512);
  for (size_t i = 0; i < screenTable.size(); ++i) screenTable[i] = uint16_t(i * 37);
  XDSPPalette palette;
  palette.entries = 256;
  palette.banks = 2;
  palette.screen = screenTable.data();
  palette.screenBytes = 2;

  XDSPSpriteSet set;
  set.frameCount = 1;
  set.pixelFormat = sixteen ? 2 : 1;
  set.bytesPerPixel = sixteen ? 2 : 1;
  set.frames = &frame;
  set.pixelData = frame.data;
  set.pixelDataBytes = int32_t(block.size());
  set.palette = sixteen ? nullptr : &palette;
  frame.set = &set;

  const bool sound = XDSPValidateFrame(frame, block.data(), block.size(), set.bytesPerPixel);
  if ((XDSPValidateSpriteSet(&set) == 0) != sound) std::abort();
  if (!sound) {
    // A refused set draws nothing and reads as transparent.
    std::vector<uint16_t> screen(size_t(kW) * kH, 0x5555);
    XDSPBlitTarget target{reinterpret_cast<uint8_t*>(screen.data()), kW * 2, kW, kH, 0x42, 2};
    if (XDSPDrawSpriteOnTarget(target, 11, &frame, 0, 0, 0, nullptr) != 7) std::abort();
    if (XDSPGetFramePixel(&frame, 0, 0, nullptr, 0, 0) != 0) std::abort();
    return 0;
  }
  std::vector<uint16_t> screen;
  DrawEverywhere(&frame, x, y, sixteen, screen, palette);
  DrawMaps(&frame, x, y, sixteen, map, screen, palette);
  for (int py = -1; py <= frame.height; ++py) {
    for (int px = -1; px <= frame.width; ++px) {
      uint32_t value = 0;
      XDSPGetFramePixel(&frame, px, py, &value, 3, BlitOp_ColourKey);
    }
  }
  return 0;
}
