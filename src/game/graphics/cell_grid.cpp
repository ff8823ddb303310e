/*
 * Manages the grid of screen cell records. mAllocate sizes two equal arrays, the cells and a
 * scratch copy, from a pixel size. mRebuildAll and mRebuildMarked walk the grid from a
 * CellGridOrigin, stepping positions right and down to write each cell's ground position, climbed
 * position and map place. mShift reorders records through the scratch array when the view moves,
 * then rebuilds the cells it uncovered. The reset methods clear drawing progress and lights, and
 * mAddLightToRect enters a light into each covered cell and restarts its drawing. Until mAllocate
 * succeeds there are no cells, so every walk, shift and reset does nothing.
 */
#include "game/graphics/cell_grid.h"

#include <algorithm>
#include <new>

#include "game/graphics/level_block_graphics.h"

namespace zarbo {

// Kinds 1 and 4 share the largest map size. Any other kind, including 0 (no light), gets {0, 0}.
LightSize LightSizeOf(int32_t kind) {
  switch (kind) {
    case 1:
    case 4:
      return {240, 113};
    case 2:
      return {152, 73};
    case 3:
      return {108, 52};
    default:
      return {0, 0};
  }
}

// Integer division drops partial cells: a 650 x 250 surface gives 650 / 32 = 20 columns and 250 /
// 16 = 15 rows, 300 cells. The old grid is freed first, so a refused call leaves no grid.
int32_t CellGrid::mAllocate(int32_t width, int32_t height) {
  mFree();
  const int32_t columns = width > 0 ? width / Cell_Width : 0;
  const int32_t rows = height > 0 ? height / Cell_Height : 0;
  // Far beyond any screen: refused rather than tried.
  if (columns <= 0 || rows <= 0 || int64_t(columns) * rows > CellGrid_MaxCells) return 0;
  // If either allocation fails, both arrays are emptied and miColumns and miRows keep the 0 that
  // mFree set, so no partial grid remains.
  try {
    maoCells.assign(size_t(columns) * size_t(rows), CellRecord{});
    maoScratch.assign(maoCells.size(), CellRecord{});
  } catch (const std::bad_alloc&) {
    maoCells.clear();
    maoScratch.clear();
    return 0;
  }
  miColumns = columns;
  miRows = rows;
  return 1;
}

void CellGrid::mFree() {
  maoCells.clear();
  maoCells.shrink_to_fit();
  maoScratch.clear();
  maoScratch.shrink_to_fit();
  miColumns = 0;
  miRows = 0;
}

// Records are row-major: cell (column, row) lies at row * miColumns + column, so on a 20-column
// grid, (3, 2) is index 43.
CellRecord* CellGrid::mCellAt(int32_t column, int32_t row) {
  if (column < 0 || row < 0 || column >= miColumns || row >= miRows) return nullptr;
  return &maoCells[size_t(row) * size_t(miColumns) + size_t(column)];
}

const CellRecord* CellGrid::mCellAt(int32_t column, int32_t row) const {
  return const_cast<CellGrid*>(this)->mCellAt(column, row);
}

// The corner lookups cannot return null, because a non-empty grid always has at least one column
// and one row.
std::array<FixedVector3, 4> CellGrid::mGetCorners() const {
  std::array<FixedVector3, 4> corners{};
  if (maoCells.empty()) return corners;
  corners[0] = mCellAt(0, 0)->ground.point;
  corners[1] = mCellAt(miColumns - 1, 0)->ground.point;
  corners[2] = mCellAt(0, miRows - 1)->ground.point;
  corners[3] = mCellAt(miColumns - 1, miRows - 1)->ground.point;
  return corners;
}

// Restarts the cell's column from its first layer and from the ground position; lights stay as
// they are.
void CellGrid::mResetDrawing(CellRecord& cell) {
  cell.current = cell.ground.point;
  cell.nextLayer = 0;
  cell.depth = 0;
}

// Each light's kind is cleared as well as lightCount, so entries past the count also read as no
// light.
void CellGrid::mResetCell(CellRecord& cell) {
  mResetDrawing(cell);
  cell.lightCount = 0;
  for (CellLight& light : cell.lights) light.kind = 0;
}

void CellGrid::mWriteCell(CellRecord& cell, const CellStepPosition& ground, const CellStepPosition& climbed) {
  cell.ground = ground;
  cell.climbed = climbed;
  // The integer part of each fixed coordinate (raw >> 16) gives the map x and y, so raw 0x00050000
  // is 5. The low bit of the climbed state picks the half.
  const int32_t x = climbed.point.x.raw >> 16;
  const int32_t y = climbed.point.y.raw >> 16;
  const int32_t half = climbed.state & 1;
  // Cells past the map's last row or column show nothing.
  cell.visBase = (x >= 0 && x < 128 && y >= 0 && y < 128) ? LevelVisPlace(x, y, half, 0) : Cell_NoPlace;
  cell.needsRebuild = 0;
  mResetCell(cell);
}

// Positions are stepped for every cell, even one that pick declines, so the next picked cell still
// gets the position for its own screen place.
template <typename Pick>
void CellGrid::mWalk(const CellGridOrigin& origin, Pick pick) {
  CellStepPosition rowGround = origin.ground;
  CellStepPosition rowClimbed = origin.climbed;
  for (int32_t row = 0; row < miRows; ++row) {
    if (row > 0) {
      CellStepOnce(rowGround, CellStep_Down);
      CellStepOnce(rowClimbed, CellStep_Down);
    }
    CellStepPosition ground = rowGround;
    CellStepPosition climbed = rowClimbed;
    for (int32_t column = 0; column < miColumns; ++column) {
      if (column > 0) {
        CellStepOnce(ground, CellStep_Right);
        CellStepOnce(climbed, CellStep_Right);
      }
      CellRecord& cell = maoCells[size_t(row) * size_t(miColumns) + size_t(column)];
      if (pick(cell)) mWriteCell(cell, ground, climbed);
    }
  }
}

void CellGrid::mRebuildAll(const CellGridOrigin& origin) {
  mWalk(origin, [](const CellRecord&) { return true; });
}

void CellGrid::mRebuildMarked(const CellGridOrigin& origin) {
  mWalk(origin, [](const CellRecord& cell) { return cell.needsRebuild != 0; });
}

// Each destination cell (column, row) takes the record from (column + dx, row + dy). For dx = 2 on
// a 20-column grid, columns 0-17 take old columns 2-19, and columns 18-19, whose source lies past
// the edge, get a fresh marked record.
void CellGrid::mShift(int32_t dx, int32_t dy, const CellGridOrigin& origin) {
  if (maoCells.empty()) return;
  if (dx != 0 || dy != 0) {
    std::vector<CellRecord>& moved = maoScratch;
    // The scratch array is refilled with default records on every shift; after the swap it holds
    // the old order.
    moved.assign(maoCells.size(), CellRecord{});
    for (int32_t row = 0; row < miRows; ++row) {
      for (int32_t column = 0; column < miColumns; ++column) {
        CellRecord& cell = moved[size_t(row) * size_t(miColumns) + size_t(column)];
        // Wide shifts are whole redraws; 64-bit sums keep hostile ones exact.
        const int64_t fromColumn = int64_t(column) + dx;
        const int64_t fromRow = int64_t(row) + dy;
        if (fromColumn >= 0 && fromColumn < miColumns && fromRow >= 0 && fromRow < miRows) {
          cell = maoCells[size_t(fromRow) * size_t(miColumns) + size_t(fromColumn)];
        } else {
          cell.needsRebuild = 1;
        }
      }
    }
    maoCells.swap(moved);
  }
  // This runs even without movement, so any cell already marked is rebuilt from the given origin
  // as well.
  mRebuildMarked(origin);
}

// After clipping, an empty or inverted rectangle resets nothing, and mCellAt cannot return null
// inside the bounds.
void CellGrid::mResetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, miColumns - 1);
  bottom = std::min(bottom, miRows - 1);
  for (int32_t row = top; row <= bottom; ++row) {
    for (int32_t column = left; column <= right; ++column) mResetCell(*mCellAt(column, row));
  }
}

void CellGrid::mResetAll() {
  for (CellRecord& cell : maoCells) mResetCell(cell);
}

// Only cells holding lights are reset, so unlit cells keep their drawing progress.
void CellGrid::mResetLitCells() {
  for (CellRecord& cell : maoCells) {
    if (cell.lightCount > 0) mResetCell(cell);
  }
}

// The shifts by 5 and 4 divide by the cell size. Offsets count from the unclipped first cell: with
// left = 40, leftInCell is 8, so column 1 gets dx = 32 - 8 = 24 and column 2 gets 56. A cell that
// already holds six lights drops the new one, but its drawing is still reset.
void CellGrid::mAddLightToRect(int32_t kind, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t firstColumn = left >> 5;
  const int32_t lastColumn = right >> 5;
  const int32_t firstRow = top >> 4;
  const int32_t lastRow = bottom >> 4;
  const int32_t leftInCell = left & (Cell_Width - 1);
  const int32_t topInCell = top & (Cell_Height - 1);
  for (int32_t row = std::max(firstRow, 0); row <= std::min(lastRow, miRows - 1); ++row) {
    for (int32_t column = std::max(firstColumn, 0); column <= std::min(lastColumn, miColumns - 1); ++column) {
      CellRecord& cell = *mCellAt(column, row);
      const int32_t i = column - firstColumn;
      const int32_t j = row - firstRow;
      mAddLightEntry(cell, kind, Cell_Width * (i + 1) - leftInCell, Cell_Height * (j + 1) - topInCell);
      mResetDrawing(cell);
    }
  }
}

// lightCount is both the count and the first free slot. A negative count is refused too, which
// keeps the index within 0-5.
int32_t CellGrid::mAddLightEntry(CellRecord& cell, int32_t kind, int32_t dx, int32_t dy) {
  if (cell.lightCount < 0 || cell.lightCount >= Cell_Lights) return 0;
  CellLight& light = cell.lights[size_t(cell.lightCount)];
  light.kind = kind;
  light.dx = int16_t(dx);
  light.dy = int16_t(dy);
  ++cell.lightCount;
  return 1;
}

}  // namespace zarbo
