// The reference model of sprite drawing: per frame pixel, where it lands and
// what it becomes, written without the row walker. Tests compare every member
// routine with it.
#pragma once

#include <cstdint>
#include <vector>

#include "support/sprite_encoder.h"

namespace zarbo::test {

enum class RefOp { Copy, ColourKey, Fill, KeyedFill, Shadow, PaletteBank, PaletteBankKey, Debug };

struct RefParams {
  RefOp op = RefOp::Copy;
  const uint16_t* screen = nullptr;  // palette screen table
  int entries = 256;
  int bank = 0;
  uint32_t key = 0;
  uint16_t colour = 0;
  uint16_t halfMask = 0x7bef;
  uint16_t* counter = nullptr;  // debug pattern
  int encoding = 1;
};

// A 16-bit picture of root width x height pixels.
struct RefPicture {
  int width, height;
  std::vector<uint16_t> pixels;
  uint16_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
};

struct RefView {
  int width, height;  // the view (surface) size
  bool ring = false;
  int originX = 0, originY = 0;  // the view's origin in the root
};

// Draws image (as decoded pixels) at (x, y) of the view onto the picture.
inline void RefDraw(RefPicture& pic, const RefView& view, const SpriteImage& image, int x, int y, bool flipX,
                    bool flipY, const RefParams& p) {
  const int w = image.width, h = image.height;
  // Source columns and rows that are visible, and the first visible view
  // column and row, for the debug pattern, which never mirrors.
  int firstCol = -1, firstRow = -1;
  for (int s = 0; s < w && firstCol < 0; ++s) {
    int vx = x + (flipX ? w - 1 - s : s);
    if (vx >= 0 && vx < view.width) firstCol = s;
  }
  for (int s = 0; s < h && firstRow < 0; ++s) {
    int vy = y + (flipY ? h - 1 - s : s);
    if (vy >= 0 && vy < view.height) firstRow = s;
  }
  const int leftCol = x > 0 ? x : 0, topRow = y > 0 ? y : 0;
  for (int sy = 0; sy < h; ++sy) {
    for (int sx = 0; sx < w; ++sx) {
      int vx = x + (flipX ? w - 1 - sx : sx);
      int vy = y + (flipY ? h - 1 - sy : sy);
      if (vx < 0 || vx >= view.width || vy < 0 || vy >= view.height) continue;
      if (!image.opaque(sx, sy)) continue;
      if (p.op == RefOp::Debug) {
        vx = leftCol + (sx - firstCol);
        vy = topRow + (sy - firstRow);
      }
      int rx = vx + view.originX, ry = vy + view.originY;
      if (view.ring) {
        rx = (vx + view.originX) % pic.width;
        ry = (vy + view.originY) % pic.height;
      }
      uint16_t& d = pic.at(rx, ry);
      uint32_t v = uint32_t(image.at(sx, sy));
      switch (p.op) {
        case RefOp::Copy:
          d = p.screen[v];
          break;
        case RefOp::ColourKey:
          if (v != (p.key & 0xff)) d = p.screen[v];
          break;
        case RefOp::Fill:
          d = p.colour;
          break;
        case RefOp::KeyedFill:
          if (v != (p.key & 0xff)) d = p.colour;
          break;
        case RefOp::Shadow:
          d = uint16_t((d >> 1) & p.halfMask);
          break;
        case RefOp::PaletteBank:
          d = p.screen[p.bank * p.entries + int(v)];
          break;
        case RefOp::PaletteBankKey:
          if (v != (p.key & 0xff)) d = p.screen[p.bank * p.entries + int(v)];
          break;
        case RefOp::Debug:
          if (p.encoding == 3) {
            d = 0;
          } else {
            d = *p.counter;
            *p.counter = uint16_t(*p.counter + 0x1111);
          }
          break;
      }
    }
  }
}

}  // namespace zarbo::test
