// Map queries: passability, line of sight, range scans, buildings of cells
// and the nearest spawn-area position.
#include <gtest/gtest.h>

#include <array>

#include "game/map/map.h"
#include "game/objects/building.h"
#include "game/objects/sprite_object.h"
#include "support/game_world.h"

namespace zarbo {
namespace {

class MapQueriesTest : public ::testing::Test {
 protected:
  Map& map() { return scope.map(); }
  void mBlock(int32_t x, int32_t y, bool on = true) {
    uint8_t& flags = map().mGetCell(x, y)->flags;
    flags = static_cast<uint8_t>(on ? flags | MapCellFlag_Blocked : flags & ~MapCellFlag_Blocked);
  }
  Object* mPlaced(int32_t type, int32_t subtype, const FixedVector3& at) {
    Object* o = scope.objects().mCreateObject(type, subtype, at);
    o->mPlace(0, 1);
    return o;
  }

  GameWorldScope scope;
};

TEST_F(MapQueriesTest, LineOfSight) {
  const FixedVector3 from = CellPoint(0, 0, 0x8000, 0x8000);
  const FixedVector3 to = CellPoint(3, 1, 0x8000, 0x8000);
  EXPECT_EQ(map().mHasLineOfSight(from, to), 1);
  mBlock(1, 1);  // not on the line: 1/3 and 2/3 truncate to row 0
  EXPECT_EQ(map().mHasLineOfSight(from, to), 1);
  mBlock(2, 0);
  EXPECT_EQ(map().mHasLineOfSight(from, to), 0);
  mBlock(2, 0, false);
  mBlock(0, 0);  // the start cell is not tested
  EXPECT_EQ(map().mHasLineOfSight(from, to), 1);
  map().mGetCell(3, 1)->carCount = 1;  // a car in the target cell blocks the view
  EXPECT_EQ(map().mHasLineOfSight(from, to), 0);
  map().mGetCell(3, 1)->carCount = 0;
  // Neighbours, diagonal included, unless the neighbour itself is blocked.
  EXPECT_EQ(map().mHasLineOfSight(CellPoint(5, 5), CellPoint(6, 6)), 1);
  mBlock(6, 6);
  EXPECT_EQ(map().mHasLineOfSight(CellPoint(5, 5), CellPoint(6, 6)), 0);
  // A target off the grid is never seen.
  EXPECT_EQ(map().mHasLineOfSight(CellPoint(126, 5), CellPoint(129, 5)), 0);
  EXPECT_EQ(
      map().mHasLineOfSight(CellPoint(1, 5), FixedVector3(XFixed(-2 << 16), XFixed(5 << 16), XFixed(0))), 0);
}

TEST_F(MapQueriesTest, GateCellsAskTheirGate) {
  MapCell* cell = map().mGetCell(8, 8);
  cell->flags = MapCellFlag_Gate | MapCellFlag_Blocked | MapCellFlag_LegalPath;
  // No gate standing in it: passable, and legal whatever the flags say.
  EXPECT_FALSE(cell->mIsBlocked(nullptr, nullptr));
  EXPECT_TRUE(cell->mIsOnLegalPath(nullptr, nullptr));
  Object* gate = mPlaced(ObjectTypeGate, 1, CellPoint(8, 8));
  Object* walker = mPlaced(ObjectTypeCivilian, 0, CellPoint(8, 8));
  EXPECT_TRUE(cell->mIsBlocked(walker, walker));
  EXPECT_FALSE(cell->mIsOnLegalPath(nullptr, walker));
  EXPECT_FALSE(cell->mIsBlocked(gate, nullptr));  // the asking gate is skipped
  cell->flags = MapCellFlag_LegalPath;
  cell->carCount = 1;
  EXPECT_TRUE(cell->mIsBlocked(nullptr, nullptr));
  EXPECT_TRUE(cell->mIsOnLegalPath(nullptr, nullptr));  // cars do not matter here
}

TEST_F(MapQueriesTest, RadiusScanAtTheEdgeStopsBeforeTheCapacity) {
  for (int i = 0; i < 10; ++i) mPlaced(ObjectTypeGuard, 0, CellPoint(0, 0, i * 0x1000, 0));
  mPlaced(ObjectTypeGuard, 0, CellPoint(20, 20));  // out of range
  const FixedVector3 centre = CellPoint(0, 0);
  const XFixed range(2 << 16);
  struct Case {
    int32_t capacity;
    int32_t count;
  } cases[] = {{0, 0}, {1, 0}, {5, 4}, {100, 10}};
  for (const Case& c : cases) {
    std::array<Object*, 101> found;
    std::array<int32_t, 101> distances;
    Object* sentinel = reinterpret_cast<Object*>(&found);
    found.fill(sentinel);
    distances.fill(-1);
    EXPECT_EQ(map().mGetObjectsInRadius(centre, range, found.data(), distances.data(), c.capacity), c.count)
        << c.capacity;
    if (c.capacity > 0) {
      EXPECT_EQ(found[static_cast<size_t>(c.count)], nullptr) << c.capacity;
      EXPECT_EQ(found[static_cast<size_t>(c.count) + 1], sentinel) << c.capacity;
      EXPECT_EQ(distances[static_cast<size_t>(c.count)], -1) << c.capacity;
    } else {
      EXPECT_EQ(found[0], sentinel);
    }
    for (int32_t k = 0; k < c.count; ++k) {
      const int32_t dx = found[static_cast<size_t>(k)]->position.x.raw >> 11;
      EXPECT_EQ(distances[static_cast<size_t>(k)], dx * dx);
    }
  }
  EXPECT_EQ(map().mGetObjectsInRadius(centre, range, nullptr, nullptr, 1000), 10);
  EXPECT_EQ(map().mGetObjectsOfTypeInRadius(centre, range, nullptr, nullptr, 1000, ObjectTypeCrew), 0);
  EXPECT_EQ(map().mGetObjectsOfTypeInRadius(centre, range, nullptr, nullptr, 1000, ObjectTypeGuard), 10);
  EXPECT_EQ(map().mGetObjectsInRadius(CellPoint(127, 127), XFixed(0x7fffffff), nullptr, nullptr, 1000), 11);
}

TEST_F(MapQueriesTest, BuildingsOfCellsAndInRange) {
  auto* bank =
      static_cast<Building*>(scope.objects().mCreateObject(ObjectTypeBuilding, 0, CellPoint(20, 20)));
  MapPiece* footprint = map().mAddPiece(5, 0, 19, 19, 22, 22, 0, 0);
  footprint->record = bank;
  Object* manHole = mPlaced(ObjectTypeBuilding, 44, CellPoint(40, 40));
  EXPECT_EQ(map().mGetCell(21, 21)->mGetBuilding(), bank);
  EXPECT_EQ(static_cast<Object*>(map().mGetCell(40, 40)->mGetBuilding()), manHole);
  EXPECT_EQ(map().mGetCell(30, 30)->mGetBuilding(), nullptr);
  map().mLinkBuildingsToCells();
  std::array<Building*, 4> found{};
  std::array<int32_t, 4> distances{};
  EXPECT_EQ(
      map().mFindBuildingsInRadius(CellPoint(20, 22), XFixed(3 << 16), found.data(), distances.data(), 4), 1);
  EXPECT_EQ(found[0], bank);
  EXPECT_EQ(found[1], nullptr);
  EXPECT_EQ(distances[0], 16 * 16 + 48 * 48);  // measured from the middle of the bank's cell
  EXPECT_EQ(map().mFindBuildingsInRadius(CellPoint(20, 22), XFixed(3 << 16), found.data(), nullptr, 1), 0);
}

TEST_F(MapQueriesTest, NearestSpawnAreaNeverTriesCorners) {
  // The search stays on the grid: the area two cells away across the edge is
  // found the long way, at a position on the map.
  map().mAddPiece(1, 2, 127, 0, 128, 1, 0, 0x11);
  EXPECT_EQ(map().mFindNearestSpawnAreaPos(CellPoint(1, 0)), CellPoint(127, 0));
  map().mResetPools();
  const FixedVector3 p = CellPoint(50, 50, 0x4000, 0x4000);
  map().mAddPiece(1, 2, 51, 51, 52, 52, 0, 0x11);  // only the corner (x + 1, y + 1)
  EXPECT_EQ(map().mFindNearestSpawnAreaPos(p), p);
  map().mAddPiece(1, 2, 49, 53, 50, 54, 0, 0x11);  // (x - 1, y + 3): on ring 3
  map().mAddPiece(1, 2, 53, 50, 54, 51, 0, 0x11);  // (x + 3, y): the side, tried first on ring 3
  EXPECT_EQ(map().mFindNearestSpawnAreaPos(p), CellPoint(53, 50, 0x4000, 0x4000));
  map().mAddPiece(1, 2, 50, 50, 51, 51, 0, 0x11);
  EXPECT_EQ(map().mFindNearestSpawnAreaPos(p), p);
  map().mAddPiece(1, 2, 60, 60, 61, 61, 0, 0);  // no exits: not a spawn area
  EXPECT_FALSE(map().mIsOnSpawnAreaAt(CellPoint(60, 60)));
}

TEST_F(MapQueriesTest, NearestLegalPathPosition) {
  const FixedVector3 p = CellPoint(50, 50, 0x4000, 0x4000);
  EXPECT_EQ(map().mFindNearestPathPos(p), p);  // none anywhere
  map().mGetCell(50, 48)->flags = MapCellFlag_LegalPath;
  map().mGetCell(52, 50)->flags = MapCellFlag_LegalPath;
  EXPECT_EQ(map().mFindNearestPathPos(p), CellPoint(50, 48, 0x4000, 0x4000));
  map().mGetCell(50, 50)->flags = MapCellFlag_LegalPath;
  EXPECT_EQ(map().mFindNearestPathPos(p), p);
}

TEST_F(MapQueriesTest, LaneJunctionOnThePointsSide) {
  struct Case {
    uint8_t direction;
    int32_t column, row;  // on a 3 x 3 piece at (10, 10)
    int32_t junction;     // 1 start, 2 end, 0 none
  };
  const Case cases[] = {
      {MapDirection_North, 10, 11, 2}, {MapDirection_North, 10, 12, 1}, {MapDirection_South, 10, 11, 1},
      {MapDirection_South, 10, 12, 2}, {MapDirection_West, 11, 10, 1},  {MapDirection_West, 12, 10, 2},
      {MapDirection_East, 11, 10, 2},  {MapDirection_East, 12, 10, 1},  {0, 10, 10, 0},
  };
  MapPiece* piece = map().mAddPiece(3, 0, 10, 10, 13, 13, 0, 0);
  Lane* lane = map().mAllocLane();
  lane->startJunction = 1;
  lane->endJunction = 2;
  piece->record = lane;
  for (const Case& c : cases) {
    lane->direction = c.direction;
    const Junction* expected = c.junction ? &map().junctions[static_cast<std::size_t>(c.junction)] : nullptr;
    EXPECT_EQ(map().mGetLaneJunctionNear(piece, c.column, c.row), expected)
        << int(c.direction) << " " << c.column << "," << c.row;
  }
  lane->direction = MapDirection_East;
  lane->endJunction = 0;
  EXPECT_EQ(map().mGetLaneJunctionNear(piece, 10, 10), nullptr);
  EXPECT_EQ(map().mGetLaneJunctionNear(nullptr, 10, 10), nullptr);
}

TEST_F(MapQueriesTest, SpawnedObjectsArePlacedAndActive) {
  Object* o = map().mSpawnObject(ObjectTypeCivilian, 1, CellPoint(9, 9), 2, 1);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->facing, 2);
  EXPECT_TRUE(map().mGetCell(9, 9)->objects.mContains(o));
  EXPECT_NE(o->activeLink.list, nullptr);
}

TEST_F(MapQueriesTest, OffTheMapIsOutsideCells0To127) {
  struct Case {
    FixedVector3 position;
    bool off;
  };
  const Case cases[] = {
      {CellPoint(0, 0), false},         {CellPoint(127, 127, 0xffff, 0xffff), false},
      {CellPoint(128, 5), true},        {CellPoint(5, 128), true},
      {CellPoint(-1, 5, 0xffff), true},  // just left of cell 0
      {CellPoint(5, 300), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Map::mIsOffMap(c.position), c.off) << c.position.x.raw << "," << c.position.y.raw;
    // The cell lookup wraps such a position into the grid.
    EXPECT_NE(map().mGetCellAt(c.position), nullptr);
  }
}

}  // namespace
}  // namespace zarbo
