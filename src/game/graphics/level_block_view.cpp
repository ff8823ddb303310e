/*
 * Draws the level's tiles into the ring view one cell column at a time, interleaved with scene
 * items. mDrawBlocksUnder draws each cell's layers up to a height limit under an item, and
 * mFinishCells completes the rest. Each CellRecord's nextLayer and depth carry progress between
 * these calls, so a layer is drawn at most once per pass. Lights enter through mPlaceLight into
 * the grid, and mDrawLayer uses the cell's lights with maps from mTakeAlphaPage. mPickAtMouse
 * walks a cell's layers from the top for the first opaque tile pixel.
 */
#include "game/graphics/level_block_view.h"

#include <algorithm>

#include "game/map/map.h"
#include "game/graphics/graphics_manager.h"
#include "game/graphics/level_block_graphics.h"
#include "sprite/draw_sprite.h"
#include "sprite/frame.h"

namespace zarbo {

void LevelBlockView::mTakeAlphaPage(GraphicsManager& graphics) {
  AlphaPage& alpha = graphics.mAlphaPage();
  mpAlphaPalette = alpha.mpDisplay;
  // All maps are reset first, so kinds this alpha page lacks stay null and their lights are
  // skipped.
  mapLightMaps = {};
  // Kind 0 never gets a map; mDrawLayer skips lights of kind 0 or less.
  for (int32_t kind = 1; kind < LightKind_Amount; ++kind) {
    GraphicsFrame* frame = graphics.mFrame(alpha.mau16LightMaps[size_t(kind)]);
    if (frame && frame->moFrame.data) mapLightMaps[size_t(kind)] = &frame->moFrame;
  }
}

int32_t LevelBlockView::mPlaceLight(const FixedVector3& point, int32_t kind, int32_t alignedX,
                                    int32_t alignedY) {
  if (!mpGrid) return 0;
  const LightSize size = LightSizeOf(kind);
  if (size.width == 0) return 0;
  // Iso-plane pixels of the point, less the view's aligned scroll position.
  const int32_t px = ((point.x.raw - point.y.raw) >> 11) + 4096 - alignedX;
  const int32_t py = ((point.x.raw + point.y.raw) >> 12) - alignedY;
  // The box is the light's size centred on the point and inset by one cell on each side: left is
  // px − w/2 + Cell_Width and right is px + w/2 − Cell_Width for even w.
  const int32_t left = px + Cell_Width - size.width / 2;
  const int32_t top = py - size.height / 2 + Cell_Height;
  const int32_t right = left + size.width - 2 * Cell_Width;
  const int32_t bottom = top + size.height - 2 * Cell_Height;
  // A light is rejected only when its inset box misses the grid's pixel area entirely.
  if (top >= mpGrid->mHeight() || bottom <= 0 || left >= mpGrid->mWidth() || right <= 0) return 0;
  mpGrid->mAddLightToRect(kind, left, top, right, bottom);
  return 1;
}

int32_t LevelBlockView::mDrawLayer(const CellRecord& cell, int32_t layer, int32_t x, int32_t y) {
  // A cell never rebuilt stands on no place.
  if (layer < 0 || layer >= Cell_Layers || cell.visBase >= uint32_t(LevelVis_Places)) return 0;
  const LevelTile tile = LevelBlockGraphics::mGetTile(cell.visBase + uint32_t(layer));
  if (!tile.frame) return 0;
  XDSPSpriteFrame* frame = const_cast<XDSPSpriteFrame*>(tile.frame);
  XDSPPalette* shaded = LevelTilePalette(tile, miLightIndex);

  // Only tiles of height 2 or 3 take light maps, and only at night on cells that hold lights.
  if ((tile.height == 2 || tile.height == 3) && miNight && cell.lightCount > 0 && mpAlphaPalette) {
    std::array<XDSPBlitMap, Cell_Lights> maps{};
    int32_t count = 0;
    // The count is capped at Cell_Lights so maps can never overflow.
    for (int32_t i = 0; i < std::min(cell.lightCount, Cell_Lights); ++i) {
      const CellLight& light = cell.lights[size_t(i)];
      if (light.kind <= 0 || light.kind >= LightKind_Amount || !mapLightMaps[size_t(light.kind)]) continue;
      maps[size_t(count++)] = {mapLightMaps[size_t(light.kind)], light.dx, light.dy, nullptr, nullptr};
    }
    if (count > 0) {
      XDSPBlitParams params;
      params.palette = mpAlphaPalette;
      // One map goes in the direct fields; several go through the maps array, with the first frame
      // also set.
      if (count == 1) {
        params.mapFrame = maps[0].frame;
        params.mapX = maps[0].x;
        params.mapRow = maps[0].row;
        params.mapCount = 1;
      } else {
        params.mapFrame = maps[0].frame;
        params.mapCount = count;
        params.maps = maps.data();
      }
      // A zero return counts as drawn; any other result falls through to the plain shaded draw.
      if (XDSPDrawSprite(mpView, frame, x, y, BlitFlag_Palette | BlitOp_LightMap, &params) == 0) return 1;
      // A light map that does not cover the tile leaves it shaded.
    }
  }
  XDSPBlitParams params;
  params.palette = shaded;
  XDSPDrawSprite(mpView, frame, x, y, BlitFlag_Palette, &params);
  // Returns 1 whatever the draw call reported, because the layer had a tile.
  return 1;
}

void LevelBlockView::mDrawBlocksUpTo(CellRecord& cell, int32_t limit, int32_t x, int32_t y) {
  const std::array<uint8_t, LevelVis_Layers> heights = LevelBlockGraphics::mGetHeights(cell.visBase);
  // Example: heights {1, 2, 5, 0…}, limit 4 and nextLayer 0 draw layers 0 and 1, leave depth 2 and
  // stop at layer 2.
  while (cell.nextLayer >= 0 && cell.nextLayer < Cell_Layers) {
    const int32_t height = heights[size_t(cell.nextLayer)];
    if (height == 0 || height > limit) break;
    // depth takes the height before the draw, so it also rises when this layer has no tile and the
    // loop ends.
    cell.depth = height;
    if (!mDrawLayer(cell, cell.nextLayer, x, y)) break;
    ++cell.nextLayer;
  }
}

void LevelBlockView::mDrawBlockColumn(CellRecord& cell, int32_t x, int32_t y) {
  // Heights are ignored here; only a missing tile stops the column.
  while (cell.nextLayer >= 0 && cell.nextLayer < Cell_Layers) {
    if (!mDrawLayer(cell, cell.nextLayer, x, y)) break;
    ++cell.nextLayer;
  }
  // The cell is marked complete even when the column stopped early, so later passes skip it.
  cell.depth = Cell_DepthComplete;
  cell.nextLayer = Cell_Layers;
}

void LevelBlockView::mDrawBlocksUnder(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                      int32_t height, int32_t onTop) {
  if (!mpGrid) return;
  // Hostile boxes: only the rows and columns of the grid are walked.
  const int32_t firstRow = std::max(top, 0);
  const int32_t lastRow = std::min(bottom, mpGrid->mRows() - 1);
  const int32_t firstColumn = std::max(left, 0);
  const int32_t lastColumn = std::min(right, mpGrid->mColumns() - 1);
  // E.g. height 3 and not on top give 16 on the bottom row, then 18, 20 … going up.
  int64_t limit = onTop ? 32 : int64_t(height) * 4 + 4;
  // If bottom is 12 but the grid ends at row 10, row 10 starts at limit + 4.
  limit += 2 * (int64_t(bottom) - lastRow);  // rows below the grid still count
  for (int32_t row = lastRow; row >= firstRow; --row, limit += 2) {
    const int32_t rowLimit = int32_t(std::clamp<int64_t>(limit, INT32_MIN, INT32_MAX));
    for (int32_t column = firstColumn; column <= lastColumn; ++column) {
      CellRecord& cell = *mpGrid->mCellAt(column, row);
      // Only cells whose depth is still below the row's limit are drawn further.
      if (cell.depth < rowLimit) mDrawBlocksUpTo(cell, rowLimit, column * Cell_Width, row * Cell_Height);
    }
  }
}

void LevelBlockView::mFinishCells() {
  if (!mpGrid) return;
  for (int32_t row = 0; row < mpGrid->mRows(); ++row) {
    for (int32_t column = 0; column < mpGrid->mColumns(); ++column) {
      CellRecord& cell = *mpGrid->mCellAt(column, row);
      if (cell.depth < Cell_DepthComplete) mDrawBlockColumn(cell, column * Cell_Width, row * Cell_Height);
    }
  }
}

BlockPick LevelBlockView::mPickAtMouse(Map& map, int32_t x, int32_t y) const {
  BlockPick pick;
  if (!mpGrid || x < 0 || y < 0) return pick;
  // mCellAt can return null for a point past the grid's right or bottom edge.
  const CellRecord* cell = mpGrid->mCellAt(x / Cell_Width, y / Cell_Height);
  if (!cell || cell->visBase >= uint32_t(LevelVis_Places)) return pick;
  const std::array<uint8_t, LevelVis_Layers> heights = LevelBlockGraphics::mGetHeights(cell->visBase);
  // Layers are tested from the top down, so the first opaque hit is the front-most tile.
  for (int32_t layer = Cell_Layers - 1; layer >= 0; --layer) {
    const int32_t height = heights[size_t(layer)];
    if (height == 0) continue;
    const LevelTile tile = LevelBlockGraphics::mGetTile(cell->visBase + uint32_t(layer));
    if (!tile.frame || !XDSPGetFramePixel(tile.frame, x % Cell_Width, y % Cell_Height, nullptr, 0, 0))
      continue;
    CellStepPosition point = cell->ground;
    // The ground point climbs one step per height unit, giving the top of the picked layer.
    for (int32_t i = 0; i < height; ++i) CellStepOnce(point, CellStep_Climb);
    pick.point = point.point;
    pick.cell = map.mGetCellAt(pick.point);
    pick.building = pick.cell ? pick.cell->mGetBuilding() : nullptr;
    pick.climbs = height;
    pick.picked = 1;
    break;
  }
  return pick;
}

}  // namespace zarbo
