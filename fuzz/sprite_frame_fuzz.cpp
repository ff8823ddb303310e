// Sprite frame rows from untrusted bytes: validation refuses every frame whose
// walks could leave its data, and every frame it accepts draws and reads only
// inside its buffers, with every operation, mirroring and position, on plain
// targets and ring-shaped ones.
//
// Input: width, height, encoding (signed), pixel size bit, x, y, then the
// frame's rows.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sprite/draw_sprite.h"
#include "sprite/frame.h"

namespace {

using namespace zarbo;

constexpr int kW = 24;
constexpr int kH = 18;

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
                    {BlitOp_IntensityAlpha, 0, 0},
                    {BlitOp_IntensityMix, 0, 0},
                    {BlitOp_AlphaSprite, 0, 0},
                    {BlitOp_PaletteBankTranslucent, 21, 0},
                    {BlitOp_PaletteBankTranslucent, 21, 1},
                    {BlitOp_PaletteBankTranslucent, 21, 2}};  // outside the palette: refused
  for (const Op& o : ops) {
    const uint32_t op = o.operation;
    for (uint32_t mirror = 0; mirror < 4; ++mirror) {
      for (int ring = 0; ring < 2; ++ring) {
        // Exactly the target's bytes, so that any stray write is caught.
        screen.assign(size_t(kW) * kH, 0x5555);
        XDSPBlitTarget target{reinterpret_cast<uint8_t*>(screen.data()), kW * 2, kW, kH, 0x42, 2};
        XDSPBlitParams p{};
        p.key = 3;
        p.colour = 0xf00f;
        p.colour2 = 0x0ff0;
        p.level = o.level;
        p.bank = o.bank;
        p.palette = &palette;
        const uint32_t flags = op | (mirror << 24) | (sixteen ? 0 : BlitFlag_Palette);
        if (ring == 0) {
          XDSPDrawSpriteOnTarget(target, 11, frame, x, y, flags, &p);
          continue;
        }
        int32_t rx = x, ry = y;
        uint32_t clip = 0;
        XDSPRingShape shape{x & 15, y & 15, kW, kH};
        if (!XDSPClipSprite(kW, kH, &shape, frame->width, frame->height, rx, ry, flags, p, clip)) continue;
        XDSPBlitChoice choice;
        if (XDSPChooseBlitRoutine(frame, 0x42, 2, 11, flags, p, choice) != 0) continue;
        choice.routine(target, frame, rx, ry, choice.flags, &p, clip);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const bool sixteen = (data[3] & 1) != 0;
  XDSPSpriteFrame frame;
  frame.width = int16_t(data[0] % 48);
  frame.height = int16_t(data[1] % 40);
  frame.type = int16_t(int8_t(data[2]) % 6);
  const int x = int8_t(data[4]) % 40;
  const int y = int8_t(data[5]) % 32;
  // The rows in a block of exactly their size.
  std::vector<uint8_t> block(data + 6, data + size);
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
  for (int py = -1; py <= frame.height; ++py) {
    for (int px = -1; px <= frame.width; ++px) {
      uint32_t value = 0;
      XDSPGetFramePixel(&frame, px, py, &value, 3, BlitOp_ColourKey);
    }
  }
  return 0;
}
