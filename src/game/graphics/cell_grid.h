// The grid of the main view's visible screen cells (32 x 16 pixels each): the
// map place each cell shows, how far its tile column has been drawn, and the
// lights that shine into it this frame.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/graphics/cell_steps.h"
#include "zadu/fixed.h"

namespace zarbo {

constexpr int32_t Cell_Width = 32;
constexpr int32_t Cell_Height = 16;
constexpr int32_t Cell_Lights = 6;
constexpr int32_t Cell_DepthComplete = 64;
constexpr int32_t Cell_Layers = 8;
// Vis base of a cell off the map: every layer reads as no tile.
constexpr uint32_t Cell_NoPlace = 0xffffffffu;
constexpr int64_t CellGrid_MaxCells = int64_t(1) << 20;

// Light kinds 1-4 (0 is no light); the light map of kind k is frame k of the
// alpha page.
constexpr int32_t LightKind_Amount = 5;
struct LightSize {
  int32_t width;
  int32_t height;
};
// The size in pixels of a light kind's map; {0, 0} for kinds outside 1-4.
LightSize LightSizeOf(int32_t kind);

struct CellLight {
  int32_t kind = 0;  // 0: none
  int16_t dx = 0;    // where the light map's top left lies, seen from the cell's
  int16_t dy = 0;    // top left, counted as in mAddLightToRect
};

struct CellRecord {
  uint32_t visBase = Cell_NoPlace;  // place index of layer 0
  int32_t nextLayer = 0;            // 0-8
  int32_t depth = 0;                // drawn so far: 0 none, 64 complete
  int32_t needsRebuild = 0;
  CellStepPosition ground;   // state 0-7
  FixedVector3 current;      // a copy of the ground position
  CellStepPosition climbed;  // state 0 or 1: gives the place (x, y and half)
  int32_t lightCount = 0;    // 0-6
  std::array<CellLight, Cell_Lights> lights{};
};

// Where the grid's first cell stands: the camera's ground origin and its
// climbed origin.
struct CellGridOrigin {
  CellStepPosition ground;
  CellStepPosition climbed;
};

class CellGrid {
 public:
  // A grid of width / 32 by height / 16 cells for a ring surface of that
  // size. Returns 1, or 0 (no grid) for a size without cells, one of more
  // than CellGrid_MaxCells, or a failed allocation.
  int32_t mAllocate(int32_t width, int32_t height);
  void mFree();

  int32_t mColumns() const { return miColumns; }
  int32_t mRows() const { return miRows; }
  // The grid's size in pixels (W' and H').
  int32_t mWidth() const { return miColumns * Cell_Width; }
  int32_t mHeight() const { return miRows * Cell_Height; }

  // Null outside the grid.
  CellRecord* mCellAt(int32_t column, int32_t row);
  const CellRecord* mCellAt(int32_t column, int32_t row) const;
  // The ground positions of the first cell, the last cell of the first row,
  // the first cell of the last row and the last cell (zero without a grid).
  std::array<FixedVector3, 4> mGetCorners() const;

  // Every cell from the origin: the first cell takes it, each row's first
  // cell is the one above stepped down, each next cell its left neighbour
  // stepped right. Every cell is reset and its rebuild mark cleared.
  void mRebuildAll(const CellGridOrigin& origin);
  // Walks the grid as mRebuildAll does and writes only the marked cells.
  void mRebuildMarked(const CellGridOrigin& origin);
  // The view moved by (dx, dy) cells (right and down positive): the records
  // move so that each stays on its place, the cells uncovered at the edges
  // are marked and rebuilt from the new origin.
  void mShift(int32_t dx, int32_t dy, const CellGridOrigin& origin);

  // A reset cell is drawn again from its first layer and holds no lights.
  // The rectangle is in cells, inclusive, and clipped to the grid.
  void mResetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void mResetAll();
  void mResetLitCells();
  static void mResetCell(CellRecord& cell);
  // Drawn again from the first layer; the lights stay.
  static void mResetDrawing(CellRecord& cell);

  // Enters a light of the kind whose map covers the pixel rectangle (left,
  // top) to (right, bottom) of the view (already narrowed by a cell on each
  // side) into every cell of the rectangle inside the grid, and resets them.
  void mAddLightToRect(int32_t kind, int32_t left, int32_t top, int32_t right, int32_t bottom);
  // The cell's first free light entry takes {kind, dx, dy}; 0 when it already
  // holds six.
  static int32_t mAddLightEntry(CellRecord& cell, int32_t kind, int32_t dx, int32_t dy);

 private:
  void mWriteCell(CellRecord& cell, const CellStepPosition& ground, const CellStepPosition& climbed);
  template <typename Pick>
  void mWalk(const CellGridOrigin& origin, Pick pick);

  std::vector<CellRecord> maoCells;
  std::vector<CellRecord> maoScratch;  // the records' new order while shifting
  int32_t miColumns = 0;
  int32_t miRows = 0;
};

}  // namespace zarbo
