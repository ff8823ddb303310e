// The main view's work on the level's tiles: lights placed into the cell
// grid, tile columns drawn bottom to top (shaded by the day phase, or lit by
// light maps at night), interleaved with the scene items, and the tile under
// the mouse. It draws on the ring view it is given and reads the tiles from
// LevelBlockGraphics.
#pragma once

#include <array>
#include <cstdint>

#include "game/graphics/cell_grid.h"
#include "zadu/fixed.h"

namespace zarbo {

class Building;
class GraphicsManager;
class Map;
struct MapCell;
struct XDSPPalette;
struct XDSPSpriteFrame;
struct XDSPSurface;

// What lies under the mouse.
struct BlockPick {
  FixedVector3 point;  // the ground position climbed by the height
  MapCell* cell = nullptr;
  Building* building = nullptr;
  int32_t climbs = 0;  // the picked layer's height
  int32_t picked = 0;  // 1 when a layer was picked
};

class LevelBlockView {
 public:
  // The grid and the ring view the tiles go to; the view is locked by the
  // caller around the drawing.
  CellGrid* mpGrid = nullptr;
  XDSPSurface* mpView = nullptr;
  int32_t miLightIndex = 0;  // the day phase: the tiles' shaded palette
  int32_t miNight = 0;       // lights are drawn only at night
  // The alpha page's display palette and its light maps by kind (null: none).
  XDSPPalette* mpAlphaPalette = nullptr;
  std::array<XDSPSpriteFrame*, LightKind_Amount> mapLightMaps{};

  // Takes the alpha page's display palette and the light maps of kinds 1-4
  // (the page's frames 1-4 in list order).
  void mTakeAlphaPage(GraphicsManager& graphics);

  // Places a light of the kind at the world point into the grid, the view's
  // top left standing at iso-plane pixel (alignedX, alignedY). Returns 1, or
  // 0 when the light lies wholly outside the view or has no size.
  int32_t mPlaceLight(const FixedVector3& point, int32_t kind, int32_t alignedX, int32_t alignedY);

  // Draws one layer of the cell with its top left at view pixel (x, y).
  // Returns 1 when a tile was drawn, 0 when the layer has none.
  int32_t mDrawLayer(const CellRecord& cell, int32_t layer, int32_t x, int32_t y);
  // Draws the cell's layers from its next one while their height is between
  // 1 and limit and their tile exists; each drawn height becomes the cell's
  // depth.
  void mDrawBlocksUpTo(CellRecord& cell, int32_t limit, int32_t x, int32_t y);
  // Draws the rest of the cell's column up to the first layer without a tile
  // and marks it complete.
  void mDrawBlockColumn(CellRecord& cell, int32_t x, int32_t y);
  // The tiles under a scene item whose cell rectangle is (left, top) to
  // (right, bottom) inclusive: its bottom row up to 4 × height + 4 (32 when
  // it is drawn on top), each row above 2 higher.
  void mDrawBlocksUnder(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t height,
                        int32_t onTop);
  // Completes every cell not yet complete.
  void mFinishCells();
  // The top opaque tile pixel at the view pixel (x, y) and what stands
  // there; nothing outside the grid.
  BlockPick mPickAtMouse(Map& map, int32_t x, int32_t y) const;
};

}  // namespace zarbo
