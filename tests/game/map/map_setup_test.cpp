// The map's set-up at level start: stamping, building footprints that split
// the pieces under them, cell flags; and the cell lookups.
#include <gtest/gtest.h>

#include "game/map/map.h"
#include "game/objects/building.h"
#include "platform/dialogs.h"
#include "support/game_world.h"

namespace zarbo {
namespace {

// Each test gets its own GameWorldScope and an XTraceCapture, so tests can check traced text with
// mContains.
class MapSetUpTest : public ::testing::Test {
 protected:
  Map& map() { return scope.map(); }
  // Creates a building at CellPoint(x, y) with an x and y size of size cells in 16.16 fixed point.
  // The footprint is centred on that point: size 4 at 20 covers cells 18 to 21.
  Building* mAddBuilding(int32_t x, int32_t y, int32_t size, int32_t subtype = 0) {
    Object* o = scope.objects().mCreateObject(ObjectTypeBuilding, subtype, CellPoint(x, y));
    o->size = FixedVector3(XFixed(size << 16), XFixed(size << 16), XFixed(0));
    return static_cast<Building*>(o);
  }
  // Walks usedPieces from its head; after mBuild this shows how many pieces the split left.
  int32_t mUsedCount() {
    int32_t n = 0;
    for (MapPiece* p = map().usedPieces.head; p; p = p->next) ++n;
    return n;
  }
  // Dereferences mGetPiece() without a null check, so it is only used on cells known to be
  // covered.
  int32_t mType(int32_t x, int32_t y) { return map().mGetCell(x, y)->mGetPiece()->type; }

  GameWorldScope scope;
  XTraceCapture trace;
};

// mAddPiece pushes each new piece at the head of usedPieces, so second comes before first. Cell
// (3, 3), covered by both, still ends up with first. Type 1 gives a legal, unblocked cell; type 7
// gives a blocked one.
TEST_F(MapSetUpTest, StampingLetsTheLaterPieceOfTheUsedListWin) {
  MapPiece* first = map().mAddPiece(1, 0, 0, 0, 4, 4, 0, 0);
  MapPiece* second = map().mAddPiece(7, 0, 2, 2, 6, 6, 0, 0);
  ASSERT_EQ(map().usedPieces.head, second);  // new pieces go to the head
  map().mStampPieces();
  map().mSetCellFlags();
  EXPECT_EQ(map().mGetCell(3, 3)->mGetPiece(), first);
  EXPECT_EQ(map().mGetCell(5, 5)->mGetPiece(), second);
  EXPECT_TRUE(map().mGetCell(3, 3)->flags & MapCellFlag_LegalPath);
  EXPECT_FALSE(map().mGetCell(3, 3)->flags & MapCellFlag_Blocked);
  EXPECT_TRUE(map().mGetCell(5, 5)->flags & MapCellFlag_Blocked);
}

// pieceFlags follows type, subtype and the seventh argument. Type 3 with subtype 1 gives 1, type 3
// with 16 in the seventh gives 2, type 1 gives 4, and types 2 and 7 give 0.
TEST_F(MapSetUpTest, PieceFlagsOfNewPieces) {
  EXPECT_EQ(map().mAddPiece(3, 1, 0, 0, 2, 2, 0, 0)->pieceFlags, 1);
  EXPECT_EQ(map().mAddPiece(3, 0, 0, 0, 1, 5, 16, 0)->pieceFlags, 2);
  EXPECT_EQ(map().mAddPiece(1, 0, 0, 0, 1, 5, 0, 0)->pieceFlags, 4);
  EXPECT_EQ(map().mAddPiece(2, 0, 0, 0, 2, 5, 0, 0)->pieceFlags, 0);
  EXPECT_EQ(map().mAddPiece(7, 0, 0, 0, 1, 5, 0, 0)->pieceFlags, 0);
}

TEST_F(MapSetUpTest, ABuildingSplitsTheAreaUnderItIntoFourPieces) {
  // The area covers 10 to 30 with exit directions 0x55. mBuild leaves five used pieces: four
  // copies of the area around the footprint plus the footprint's own piece.
  map().mAddPiece(1, 2, 10, 10, 30, 30, 0, 0x55);
  Building* bank = mAddBuilding(20, 20, 4);  // footprint 18..21
  map().mBuild();
  EXPECT_EQ(mUsedCount(), 5);
  int32_t area = 0, blocked = 0;
  for (int32_t y = 10; y < 30; ++y)
    for (int32_t x = 10; x < 30; ++x) {
      area += mType(x, y) == 1 ? 1 : 0;
      blocked += map().mGetCell(x, y)->flags & MapCellFlag_Blocked ? 1 : 0;
    }
  // 20 by 20 cells give 400. The 4 by 4 footprint takes 16 of them, and those 16 are exactly the
  // blocked cells.
  EXPECT_EQ(area, 400 - 16);
  EXPECT_EQ(blocked, 16);
  EXPECT_EQ(map().mGetCell(18, 18)->mGetBuilding(), bank);
  EXPECT_EQ(map().mGetCell(22, 20)->mGetPiece()->exitDirections, 0x55);  // the copies keep their fields
  // (17, 18) lies just left of the footprint and (22, 21) just right of it; both stay on area
  // copies.
  EXPECT_EQ(mType(17, 18), 1);
  EXPECT_EQ(mType(22, 21), 1);
}

TEST_F(MapSetUpTest, ABuildingAtAnAreaEdgeNeedsFewerCopies) {
  map().mAddPiece(1, 0, 10, 10, 20, 20, 0, 0);
  // The footprint 8..11 overlaps only the area's corner 10..11, so two copies plus the footprint
  // give three used pieces. Cell (9, 9), outside the area, still gets the footprint's type 5.
  mAddBuilding(10, 10, 4);  // footprint 8..11: only the right and the lower part stay
  map().mBuild();
  EXPECT_EQ(mUsedCount(), 3);
  EXPECT_EQ(mType(9, 9), 5);
  EXPECT_EQ(mType(12, 10), 1);
  EXPECT_EQ(mType(10, 12), 1);
}

TEST_F(MapSetUpTest, ASplitThatDoesNotFitKeepsTheArea) {
  map().mAddPiece(1, 0, 10, 10, 30, 30, 0, 0);
  while (map().mCountFreePieces(4) > 3) map().mAllocPiece();  // three free: one short of four copies
  mAddBuilding(20, 20, 4);
  // With three free pieces and four copies needed, mBuild traces "no free pieces". The area keeps
  // its type and stays unblocked, and no free piece is taken.
  map().mBuild();
  EXPECT_EQ(mType(20, 20), 1);
  EXPECT_FALSE(map().mGetCell(20, 20)->flags & MapCellFlag_Blocked);
  EXPECT_EQ(map().mCountFreePieces(4), 3);
  EXPECT_TRUE(trace.mContains("no free pieces"));
}

TEST_F(MapSetUpTest, SplittingRefusesRectanglesOffTheGrid) {
  // mAddPieceSplitting takes x, y, width and height. A negative origin, a size of zero or less, or
  // an origin at 128 returns null and adds nothing. A rectangle that runs past the edge is cut at
  // 128: 120 + 20 leaves width 8, and 126 + 20 leaves height 2.
  EXPECT_EQ(map().mAddPieceSplitting(5, 0, -1, 4, 3, 3, 0, 0), nullptr);
  EXPECT_EQ(map().mAddPieceSplitting(5, 0, 4, -3, 3, 3, 0, 0), nullptr);
  EXPECT_EQ(map().mAddPieceSplitting(5, 0, 4, 4, 0, 3, 0, 0), nullptr);
  EXPECT_EQ(map().mAddPieceSplitting(5, 0, 4, 4, 3, -2, 0, 0), nullptr);
  EXPECT_EQ(map().mAddPieceSplitting(5, 0, 128, 4, 3, 3, 0, 0), nullptr);
  EXPECT_EQ(mUsedCount(), 0);
  MapPiece* cut = map().mAddPieceSplitting(5, 0, 120, 126, 20, 20, 0, 0);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->width, 8);
  EXPECT_EQ(cut->height, 2);
  // A building whose footprint reaches off the grid gets none.
  mAddBuilding(0, 0, 4);
  // The footprint of a size 4 building at 0 spans -2..1, past the grid, so no piece is added and
  // cell (0, 0) keeps piece index 0.
  map().mBuild();
  EXPECT_EQ(map().mGetCell(0, 0)->pieceIndex, 0);
}

// Around a junction with six phases, mSetCellFlags marks the type 3 cells beside it, above at (10,
// 9) and right at (12, 11), as legal path. The piece elsewhere stays unmarked, and with four
// phases the cell above is not marked.
TEST_F(MapSetUpTest, PedestrianCrossingsBesideJunctionsWithSixPhases) {
  map().mAddPiece(3, 1, 10, 10, 12, 12, 0, 0);
  map().mAddPiece(3, 2, 10, 9, 12, 10, 0, 0);   // above
  map().mAddPiece(3, 0, 12, 10, 13, 12, 0, 0);  // right
  map().mAddPiece(3, 2, 30, 9, 32, 10, 0, 0);   // elsewhere
  Junction* junction = map().mAllocJunction();
  junction->x0 = junction->y0 = 10;
  junction->x1 = junction->y1 = 11;
  junction->phaseCount = 6;
  map().mSetCellFlags();
  EXPECT_TRUE(map().mGetCell(10, 9)->flags & MapCellFlag_LegalPath);
  EXPECT_TRUE(map().mGetCell(12, 11)->flags & MapCellFlag_LegalPath);
  EXPECT_FALSE(map().mGetCell(30, 9)->flags & MapCellFlag_LegalPath);
  junction->phaseCount = 4;
  map().mSetCellFlags();
  EXPECT_FALSE(map().mGetCell(10, 9)->flags & MapCellFlag_LegalPath);
}

TEST_F(MapSetUpTest, CellLookups) {
  const FixedVector3 negative(XFixed(-1 << 16), XFixed(5 << 16), XFixed(0));
  // mGetCellAt wraps: column -1 becomes 127 and column 130 becomes 2. mGetCellAtFixed returns null
  // off the grid; raw 0x7fffff is still column 127, while 0x800000 is column 128.
  EXPECT_EQ(map().mGetCellAt(negative), map().mGetCell(127, 5));
  EXPECT_EQ(map().mGetCellAtFixed(negative.x, negative.y), nullptr);
  EXPECT_EQ(map().mGetCellAt(CellPoint(130, 2)), map().mGetCell(2, 2));
  EXPECT_EQ(map().mGetCellAtFixed(XFixed(0x7fffff), XFixed(0)), map().mGetCell(127, 0));
  EXPECT_EQ(map().mGetCellAtFixed(XFixed(0x800000), XFixed(0)), nullptr);
  // mGetNeighbourCell returns null past the edge and for direction value 2; mGetCommand returns 0
  // below index 0 and at count.
  EXPECT_EQ(map().mGetNeighbourCell(CellPoint(0, 0), MapDirection_West), nullptr);
  EXPECT_EQ(map().mGetNeighbourCell(CellPoint(0, 0), MapDirection_South), map().mGetCell(0, 1));
  EXPECT_EQ(map().mGetNeighbourCell(CellPoint(3, 3), 2), nullptr);
  EXPECT_EQ(map().mGetCell(128, 0), nullptr);
  EXPECT_EQ(map().mGetScript(128), nullptr);
  map().scripts[0].count = 2;
  EXPECT_EQ(map().scripts[0].mGetCommand(-1), 0);
  EXPECT_EQ(map().scripts[0].mGetCommand(2), 0);
}

TEST_F(MapSetUpTest, PoolsHandOutTheHighestEntryFirstAndTakeItBack) {
  // Each pool hands out its top entry first. Freeing a piece resets its cells' pieceIndex to 0 and
  // puts it at the head of freePieces, and mResetPools makes the top piece come out again.
  EXPECT_EQ(map().mAllocPiece(), &map().pieces[MAP_PIECES - 1]);
  MapPiece* piece = map().mAddPiece(1, 0, 0, 0, 2, 2, 0, 0);
  map().mFreePiece(piece);
  EXPECT_EQ(map().mGetCell(1, 1)->pieceIndex, 0);
  EXPECT_EQ(map().freePieces.head, piece);
  EXPECT_EQ(map().mAllocJunction(), &map().junctions[MAP_JUNCTIONS - 1]);
  EXPECT_EQ(map().mAllocLane(), &map().lanes[MAP_LANES - 1]);
  EXPECT_EQ(map().mAllocRoadItem(), &map().roadItems[MAP_ROAD_ITEMS - 1]);
  Path* path = map().mAllocPath();
  EXPECT_EQ(path, &map().paths[MAP_PATHS - 1]);
  EXPECT_EQ(map().mUsedPaths(), 1);
  map().mFreePath(path);
  EXPECT_EQ(map().mUsedPaths(), 0);
  map().mResetPools();
  EXPECT_EQ(map().mAllocPiece(), &map().pieces[MAP_PIECES - 1]);
}

TEST_F(MapSetUpTest, BuildingsAreLinkedToTheCellOfTheirPosition) {
  Building* bank = mAddBuilding(20, 21, 2);
  Building* hidden = mAddBuilding(30, 31, 2);
  hidden->flags |= ObjectFlag_NotInCells;
  // mLinkBuildingsToCells links each building to the cell at its door, not at its centre; the door
  // of a 2 by 2 building at (20, 21) is (21, 21). Buildings flagged ObjectFlag_NotInCells are not
  // linked.
  map().mLinkBuildingsToCells();
  // A building's position is its door, here east of its footprint.
  FixedVector3 door, hiddenDoor;
  bank->mGetPosition(&door);
  hidden->mGetPosition(&hiddenDoor);
  EXPECT_EQ(door, CellPoint(21, 21));
  EXPECT_EQ(map().mGetCellAt(door)->building, bank);
  EXPECT_EQ(map().mGetCell(20, 21)->building, nullptr);
  EXPECT_EQ(map().mGetCellAt(hiddenDoor)->building, nullptr);
}

}  // namespace
}  // namespace zarbo
