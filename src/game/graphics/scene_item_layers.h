// What a sprite kind works out for its scene item: the item's point and
// height, up to four layers {page, frame, palette}, the drawn box and the
// cells of the view grid it covers. The sprite kinds fill it and the sprite
// scene item copies it.
#pragma once

#include <cstdint>

namespace zarbo {

struct AnimFrame;
struct SpritePage;
struct XDSPPalette;

constexpr int32_t SceneItem_Layers = 4;

struct SceneItemLayer {
  SpritePage* mpPage = nullptr;
  AnimFrame* mpFrame = nullptr;
  XDSPPalette* mpPalette = nullptr;
};

struct SceneItemLayers {
  int32_t miX = 0;  // the anchor in view pixels
  int32_t miY = 0;
  int32_t miHeight = 0;  // pixels above the ground
  uint32_t muFlags = 0;  // bit 0: the object carries the light overlay
  int32_t miLayerCount = 0;
  SceneItemLayer maoLayers[SceneItem_Layers] = {};
  int32_t miBoxX1 = 0, miBoxY1 = 0, miBoxX2 = 0, miBoxY2 = 0;
  int32_t miCellX1 = 0, miCellY1 = 0, miCellX2 = 0, miCellY2 = 0;

  // Stores the box and the view-grid cells (32 x 16 pixels) it covers, grown
  // by 8 pixels on every side.
  void mSetBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    miBoxX1 = x1;
    miBoxY1 = y1;
    miBoxX2 = x2;
    miBoxY2 = y2;
    miCellX1 = (x1 - 8) >> 5;
    miCellY1 = (y1 - 8) >> 4;
    miCellX2 = (x2 + 8) >> 5;
    miCellY2 = (y2 + 8) >> 4;
  }
};

}  // namespace zarbo
