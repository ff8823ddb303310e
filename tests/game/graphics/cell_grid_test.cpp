/*
 * Tests CellGrid, a grid of CellRecord entries addressed by column and row. Allocation derives the
 * column and row counts from a pixel size. mRebuildAll then lays every cell out from one
 * CellGridOrigin by walking right and down, and mShift moves the view while keeping records that
 * stay covered. The reset and light calls change per-cell drawing fields such as depth, nextLayer
 * and light entries, not positions. The helpers build origins in whole units and compare only the
 * placement part of records.
 */
#include "game/graphics/cell_grid.h"

#include <gtest/gtest.h>

#include "game/graphics/level_block_graphics.h"

namespace zarbo {
namespace {

// Raw XFixed value of one whole unit, so x * C is the point at integer x.
constexpr int32_t C = 0x10000;

// Ground sits at (x, y) and climbed one unit further in both axes, both at height 0. For example,
// Origin(20, 30, ...) puts climbed at (21, 31).
CellGridOrigin Origin(int32_t x, int32_t y, int32_t groundState, int32_t climbedState) {
  CellGridOrigin origin;
  origin.ground.point = FixedVector3(XFixed(x * C), XFixed(y * C), XFixed(0));
  origin.ground.state = groundState;
  origin.climbed.point = FixedVector3(XFixed((x + 1) * C), XFixed((y + 1) * C), XFixed(0));
  origin.climbed.state = climbedState;
  return origin;
}

// Reuses a cell's ground and climbed positions as another grid's origin, so that grid starts on
// the same place.
CellGridOrigin OriginOf(const CellRecord& cell) {
  return {cell.ground, cell.climbed};
}

// Compares placement fields and visBase only, so cells with different depth, needsRebuild or
// lights still count as the same place.
bool SamePlace(const CellRecord& a, const CellRecord& b) {
  return a.ground.point.x.raw == b.ground.point.x.raw && a.ground.point.y.raw == b.ground.point.y.raw &&
         a.ground.point.z.raw == b.ground.point.z.raw && a.ground.state == b.ground.state &&
         a.climbed.point.x.raw == b.climbed.point.x.raw && a.climbed.point.y.raw == b.climbed.point.y.raw &&
         a.climbed.state == b.climbed.state && a.visBase == b.visBase;
}

TEST(CellGrid, AllocatesFromTheRingSizeAndAnswersNullOutside) {
  CellGrid grid;
  // Cells are 32 pixels wide and 16 high: 832 / 32 = 26 columns and 624 / 16 = 39 rows. mAllocate
  // answers 1 on success.
  ASSERT_EQ(grid.mAllocate(832, 624), 1);
  EXPECT_EQ(grid.mColumns(), 26);
  EXPECT_EQ(grid.mRows(), 39);
  EXPECT_NE(grid.mCellAt(25, 38), nullptr);
  for (auto [c, r] : {std::pair{-1, 0}, {0, -1}, {26, 0}, {0, 39}}) EXPECT_EQ(grid.mCellAt(c, r), nullptr);
  // A failed allocation answers 0 and leaves no cells, so even (0, 0) is null afterwards. A width
  // of 31 gives no whole column.
  EXPECT_EQ(grid.mAllocate(INT32_MAX, INT32_MAX), 0);
  EXPECT_EQ(grid.mAllocate(31, 624), 0);
  EXPECT_EQ(grid.mCellAt(0, 0), nullptr);
  grid.mFree();
  EXPECT_EQ(grid.mColumns(), 0);
}

TEST(CellGrid, RebuildWalksRightAndDownFromTheClimbedOrigin) {
  CellGrid grid;
  ASSERT_EQ(grid.mAllocate(4 * 32, 3 * 16), 1);
  // Marks one cell as drawn and pending; the rebuild must clear both fields.
  grid.mCellAt(2, 1)->depth = 64;
  grid.mCellAt(2, 1)->needsRebuild = 1;
  grid.mRebuildAll(Origin(20, 30, 7, 1));

  const CellRecord& first = *grid.mCellAt(0, 0);
  // Cell (0, 0) takes the origin's climbed point unchanged.
  EXPECT_EQ(first.climbed.point.x.raw, 21 * C);
  EXPECT_EQ(first.climbed.point.y.raw, 31 * C);
  EXPECT_EQ(first.visBase, LevelVisPlace(21, 31, 1, 0));
  EXPECT_EQ(first.current.x.raw, first.ground.point.x.raw);
  // Climbed state 1: right goes (+1, -1) to state 0, then (0, 0) back to 1.
  EXPECT_EQ(grid.mCellAt(1, 0)->visBase, LevelVisPlace(22, 30, 0, 0));
  EXPECT_EQ(grid.mCellAt(2, 0)->visBase, LevelVisPlace(22, 30, 1, 0));
  // Down from state 1 goes (+1, 0) to state 0, then (0, +1).
  EXPECT_EQ(grid.mCellAt(0, 1)->visBase, LevelVisPlace(22, 31, 0, 0));
  EXPECT_EQ(grid.mCellAt(0, 2)->visBase, LevelVisPlace(22, 32, 1, 0));
  EXPECT_EQ(grid.mCellAt(2, 1)->depth, 0);
  EXPECT_EQ(grid.mCellAt(2, 1)->needsRebuild, 0);

  // The corners are the ground points of cells (0, 0), (3, 0), (0, 2) and (3, 2), the four corners
  // of this 4 by 3 grid.
  const auto corners = grid.mGetCorners();
  EXPECT_EQ(corners[0].x.raw, 20 * C);
  EXPECT_EQ(corners[1].x.raw, grid.mCellAt(3, 0)->ground.point.x.raw);
  EXPECT_EQ(corners[2].y.raw, grid.mCellAt(0, 2)->ground.point.y.raw);
  EXPECT_EQ(corners[3].y.raw, grid.mCellAt(3, 2)->ground.point.y.raw);
}

TEST(CellGrid, ShiftKeepsRecordsOnTheirPlacesAndRebuildsOnlyTheUncovered) {
  // A larger grid gives the places every shifted view stands on.
  CellGrid map;
  ASSERT_EQ(map.mAllocate(12 * 32, 12 * 16), 1);
  map.mRebuildAll(Origin(40, 40, 7, 1));
  constexpr int32_t Start = 4;
  // Each pair moves the 5 by 4 view from map cell (4, 4) to (4 + dx, 4 + dy), including no move at
  // all.
  for (auto [dx, dy] : {std::pair{1, 2}, {-1, -2}, {1, -2}, {-1, 2}, {0, 0}}) {
    SCOPED_TRACE(testing::Message() << dx << ", " << dy);
    CellGrid grid;
    ASSERT_EQ(grid.mAllocate(5 * 32, 4 * 16), 1);
    grid.mRebuildAll(OriginOf(*map.mCellAt(Start, Start)));
    for (int32_t r = 0; r < 4; ++r) {
      for (int32_t c = 0; c < 5; ++c) grid.mCellAt(c, r)->depth = 64;  // drawn: a rebuild would clear it
    }
    grid.mShift(dx, dy, OriginOf(*map.mCellAt(Start + dx, Start + dy)));
    for (int32_t r = 0; r < 4; ++r) {
      for (int32_t c = 0; c < 5; ++c) {
        const CellRecord& cell = *grid.mCellAt(c, r);
        EXPECT_TRUE(SamePlace(cell, *map.mCellAt(Start + dx + c, Start + dy + r))) << c << ", " << r;
        // A cell is kept when its old position (c + dx, r + dy) lay inside the grid. For dx 1, dy
        // 2, cell (0, 0) came from (1, 2), while cell (4, 0) would come from column 5 and is
        // rebuilt.
        const bool kept = c + dx >= 0 && c + dx < 5 && r + dy >= 0 && r + dy < 4;
        EXPECT_EQ(cell.depth, kept ? 64 : 0) << c << ", " << r;
        EXPECT_EQ(cell.needsRebuild, 0);
      }
    }
  }
}

TEST(CellGrid, ResetsClearDrawingAndLights) {
  CellGrid grid;
  ASSERT_EQ(grid.mAllocate(4 * 32, 3 * 16), 1);
  grid.mRebuildAll(Origin(20, 30, 7, 1));
  auto drawAll = [&] {
    for (int32_t r = 0; r < 3; ++r) {
      for (int32_t c = 0; c < 4; ++c) {
        grid.mCellAt(c, r)->depth = 64;
        grid.mCellAt(c, r)->nextLayer = 8;
      }
    }
  };
  drawAll();
  // The arguments act as first column, first row, last column and last row, inclusive and clipped
  // to the grid. So columns -5..1 and rows 1..9 clear columns 0 and 1 of rows 1 and 2.
  grid.mResetRect(-5, 1, 1, 9);
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(grid.mCellAt(c, r)->depth, (c <= 1 && r >= 1) ? 0 : 64);
  }
  drawAll();
  // Only the cell holding a light entry is reset by mResetLitCells; neighbour (2, 2) keeps depth
  // 64.
  CellGrid::mAddLightEntry(*grid.mCellAt(3, 2), 2, 5, 6);
  grid.mResetLitCells();
  EXPECT_EQ(grid.mCellAt(3, 2)->depth, 0);
  EXPECT_EQ(grid.mCellAt(3, 2)->lightCount, 0);
  EXPECT_EQ(grid.mCellAt(3, 2)->lights[0].kind, 0);
  EXPECT_EQ(grid.mCellAt(2, 2)->depth, 64);
  grid.mResetAll();
  EXPECT_EQ(grid.mCellAt(2, 2)->nextLayer, 0);
}

TEST(CellGrid, LightEntriesCountFromTheRectanglesCorner) {
  CellGrid grid;
  ASSERT_EQ(grid.mAllocate(4 * 32, 3 * 16), 1);
  // Left -20 and top -6: the first column and row lie outside the grid yet count.
  grid.mAddLightToRect(3, -20, -6, 40, 20);
  EXPECT_EQ(grid.mCellAt(0, 0)->lightCount, 1);
  EXPECT_EQ(grid.mCellAt(0, 0)->lights[0].kind, 3);
  // Offsets grow by 32 per column and 16 per row, so (1, 1) gets 84 and 38 against 52 and 22 at
  // (0, 0).
  EXPECT_EQ(grid.mCellAt(0, 0)->lights[0].dx, 32 * 2 - 12);
  EXPECT_EQ(grid.mCellAt(0, 0)->lights[0].dy, 16 * 2 - 10);
  EXPECT_EQ(grid.mCellAt(1, 1)->lights[0].dx, 32 * 3 - 12);
  EXPECT_EQ(grid.mCellAt(1, 1)->lights[0].dy, 16 * 3 - 10);
  EXPECT_EQ(grid.mCellAt(2, 0)->lightCount, 0);
  EXPECT_EQ(grid.mCellAt(0, 2)->lightCount, 0);

  CellRecord& cell = *grid.mCellAt(3, 2);
  cell.depth = 64;
  // A cell holds six light entries; the seventh is refused with 0.
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(CellGrid::mAddLightEntry(cell, 1, i, 0), 1);
  EXPECT_EQ(CellGrid::mAddLightEntry(cell, 2, 9, 9), 0);
  // This rectangle covers cell (3, 2), which is already full. It keeps its six entries yet still
  // has its depth reset.
  grid.mAddLightToRect(4, 96, 32, 100, 40);
  EXPECT_EQ(cell.lightCount, 6);
  EXPECT_EQ(cell.lights[5].kind, 1);
  EXPECT_EQ(cell.depth, 0);  // still drawn again
}

}  // namespace
}  // namespace zarbo
