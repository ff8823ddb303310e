/*
 * Exercises Path route planning on top of the world's AStar finder. Planning a route takes an
 * AStarRequest slot and sets the route to Searching. mUpdatePathSearches or mStepSearch then
 * advances it pass by pass until it becomes Ready or Failed, with a PathReason saying why. The
 * fixture points the finder at this map in SetUp, so every request searches the cells the tests
 * edit. The checks cover slot release on free and replan, how waypoints are packed, priority
 * passes, the per-update expansion budget, routes too long for the stack and a full request pool.
 */
#include "game/map/path.h"

#include <gtest/gtest.h>

#include "game/map/astar.h"
#include "world_map_fixture.h"

namespace zarbo {
namespace {

class PathTest : public WorldMapFixture {
 protected:
  AStar& finder() { return scope.world->moAStar; }
  // Cells are stored row by row, so cell (column, row) is at index column + row * MAP_SIZE.
  MapCell& cell(int32_t column, int32_t row) { return map().cells[column + row * MAP_SIZE]; }
  // The finder is bound to this map before any test plans a route, so its searches read the flags
  // set through cell().
  void SetUp() override { finder().mSetMap(&map()); }
  // Counts queued and searching requests together; zero means the route gave its slot back.
  int32_t mBusySlots() { return finder().mCountQueued() + finder().mCountSearching(); }
  // Runs the scheduler until the route has finished searching.
  int32_t mTicksUntilDone(Path* path) {
    // The 1000-tick cap ends the loop even if a search never finishes; the straight run in
    // IllegalRoutes is expected to take exactly one tick.
    int32_t ticks = 0;
    while (!path->mIsSearchFinished() && ticks < 1000) {
      map().mUpdatePathSearches();
      ++ticks;
    }
    return ticks;
  }
};

// One plan holds one slot. mFreePath releases it, clears request and accepts nullptr.
TEST_F(PathTest, AllocAndFreeReleaseTheSearchSlot) {
  Path* path = map().mAllocPath();
  ASSERT_NE(path, nullptr);
  path->mPlanIllegalPath(At(1, 1), At(9, 9), nullptr, At(0, 0), 0);
  EXPECT_EQ(path->status, PathStatus_Searching);
  EXPECT_EQ(mBusySlots(), 1);
  map().mFreePath(path);
  EXPECT_EQ(mBusySlots(), 0);
  EXPECT_EQ(path->request, nullptr);
  map().mFreePath(nullptr);
}

TEST_F(PathTest, IllegalRoutes) {
  Path* path = map().mAllocPath();
  FixedVector3 fraction;
  fraction.x.raw = 0x1234;
  fraction.y.raw = 0x5678;
  // The owner's own cell: ready at once with that cell.
  path->mPlanIllegalPath(At(4, 4), At(4, 4), nullptr, fraction, 0);
  EXPECT_EQ(path->status, PathStatus_Ready);
  ASSERT_EQ(path->count, 1);
  // A waypoint position puts the cell in the high 16 bits and the planned fraction in the low 16:
  // (4 << 16) | 0x1234.
  EXPECT_EQ(path->mGetWaypointPos().x.raw, (4 << 16) | 0x1234);
  EXPECT_EQ(path->mGetWaypointPos().y.raw, (4 << 16) | 0x5678);

  // A straight run: the cells after the start, then the goal cell again.
  path->mPlanIllegalPath(At(4, 4), At(7, 4), nullptr, fraction, 0);
  EXPECT_EQ(mTicksUntilDone(path), 1);
  EXPECT_EQ(path->status, PathStatus_Ready);
  EXPECT_EQ(path->reason, PathReason_Found);
  // Waypoints pack the column in the high half and the row in the low half. From (4, 4) to (7, 4)
  // that gives cells 5, 6 and 7, then 7 again, for four entries.
  ASSERT_EQ(path->count, 4);
  EXPECT_EQ(path->waypoints[0], (5u << 16) | 4u);
  EXPECT_EQ(path->waypoints[2], (7u << 16) | 4u);
  EXPECT_EQ(path->waypoints[3], (7u << 16) | 4u);
  EXPECT_EQ(path->request, nullptr);

  // No way to a blocked goal: ready, no waypoints, reason 4.
  cell(20, 20).flags |= MapCellFlag_Blocked;
  // With the goal blocked the search ends Ready, not Failed, with reason NoPath and an empty list.
  path->mPlanIllegalPath(At(18, 20), At(20, 20), nullptr, fraction, 0);
  mTicksUntilDone(path);
  EXPECT_EQ(path->status, PathStatus_Ready);
  EXPECT_EQ(path->reason, PathReason_NoPath);
  EXPECT_EQ(path->count, 0);
}

TEST_F(PathTest, LegalRouteFromPavementToPavement) {
  for (int32_t x = 2; x <= 10; ++x) cell(x, 5).flags |= MapCellFlag_LegalPath;
  Path* path = map().mAllocPath();
  path->mPlanLegalPath(At(2, 5), At(10, 5), nullptr, At(0, 0), 0);
  EXPECT_EQ(path->status, PathStatus_Searching);
  mTicksUntilDone(path);
  EXPECT_EQ(path->status, PathStatus_Ready);
  // The start cell, then every cell of the legal search.
  ASSERT_EQ(path->count, 10);
  EXPECT_EQ(path->waypoints[0], (2u << 16) | 5u);
  EXPECT_EQ(path->waypoints[1], (2u << 16) | 5u);
  EXPECT_EQ(path->waypoints[9], (10u << 16) | 5u);
  EXPECT_EQ(mBusySlots(), 0);
}

// No cell here is on a legal path. The first step drops the request but keeps Searching; only the
// second step fails with LostSearch.
TEST_F(PathTest, LegalRouteOverIllegalCellsOnlyFailsOneStepLater) {
  Path* path = map().mAllocPath();
  path->mPlanLegalPath(At(2, 5), At(6, 5), nullptr, At(0, 0), 0);
  path->mStepSearch(0);
  EXPECT_EQ(path->status, PathStatus_Searching);
  EXPECT_EQ(path->request, nullptr);
  path->mStepSearch(0);
  EXPECT_EQ(path->status, PathStatus_Failed);
  EXPECT_EQ(path->reason, PathReason_LostSearch);
}

TEST_F(PathTest, PriorityTwoRunsOnlyInPassTwo) {
  Path* path = map().mAllocPath();
  // A route with priority 2 stays Queued through passes 0 and 1 and starts searching only in pass
  // 2, where one step does 25 expansions.
  path->mPlanIllegalPath(At(0, 0), At(100, 100), nullptr, At(0, 0), 2);
  path->mStepSearch(0);
  path->mStepSearch(1);
  EXPECT_EQ(path->request->state, AStarState_Queued);
  path->mStepSearch(2);
  EXPECT_EQ(path->request->state, AStarState_Searching);
  EXPECT_EQ(path->request->expansions, 25);
}

// mReplan releases the slot that was searching and queues a new one with the same priority;
// mReplanWithPriority changes the priority and still holds one slot.
TEST_F(PathTest, ReplanningReleasesTheOldSlot) {
  Path* path = map().mAllocPath();
  path->mPlanIllegalPath(At(0, 0), At(100, 100), nullptr, At(0, 0), 1);
  path->mStepSearch(1);
  EXPECT_EQ(finder().mCountSearching(), 1);
  path->mReplan(At(0, 0), At(90, 100));
  EXPECT_EQ(finder().mCountSearching(), 0);
  EXPECT_EQ(finder().mCountQueued(), 1);
  EXPECT_EQ(path->priority, 1);
  path->mReplanWithPriority(At(0, 0), At(80, 100), 2);
  EXPECT_EQ(mBusySlots(), 1);
  EXPECT_EQ(path->priority, 2);
}

TEST_F(PathTest, SchedulerBudgetAndOrphans) {
  // Ten far searches at priority 0: one cycle of passes runs 100 each, and
  // the scheduler stops after the first cycle past 480.
  Path* paths[10];
  for (int32_t i = 0; i < 10; ++i) {
    paths[i] = map().mAllocPath();
    paths[i]->mPlanIllegalPath(At(0, i), At(127, 127 - i), nullptr, At(0, 0), 0);
  }
  map().mUpdatePathSearches();
  // Ten routes at 100 expansions each give the 1000 counted for this update.
  EXPECT_EQ(finder().miExpansionsThisFrame, 1000);
  for (Path* p : paths) map().mFreePath(p);

  // A request that no route owns ends the loop instead of spinning.
  AStarRequest* orphan = finder().mStartRequest(nullptr, 0, 0, 9, 9, 0);
  // An orphan request made with a null owner stays Queued after the update.
  map().mUpdatePathSearches();
  EXPECT_EQ(orphan->state, AStarState_Queued);
}

TEST_F(PathTest, RouteLongerThanTheStackFails) {
  // A corridor of 601 cells snaking over rows 0, 2, 4 and 6.
  for (MapCell& c : map().cells) c.flags |= MapCellFlag_Blocked;
  int32_t cells = 0;
  int32_t goalColumn = 0, goalRow = 0;
  // Rows 0, 2, 4 and so on are opened in alternating directions. The odd row between two of them
  // is opened only at the end where the next row begins, so the open cells form one corridor.
  // goalColumn and goalRow end on the 601st counted cell.
  for (int32_t y = 0; cells < 601; y += 2) {
    for (int32_t i = 0; i < MAP_SIZE && cells < 601; ++i, ++cells) {
      goalColumn = (y / 2) % 2 == 0 ? i : MAP_SIZE - 1 - i;
      goalRow = y;
      cell(goalColumn, goalRow).flags = 0;
    }
    cell((y / 2) % 2 == 0 ? MAP_SIZE - 1 : 0, y + 1).flags = 0;
  }
  Path* path = map().mAllocPath();
  path->mPlanIllegalPath(At(0, 0), At(goalColumn, goalRow), nullptr, At(0, 0), 0);
  mTicksUntilDone(path);
  // Failure here comes from the stack, not the search: reason StackFull, and "Out of PathStack" is
  // traced.
  EXPECT_EQ(path->status, PathStatus_Failed);
  EXPECT_EQ(path->reason, PathReason_StackFull);
  EXPECT_TRUE(trace.mContains("Out of PathStack"));
}

TEST_F(PathTest, NoFreeSearchSlot) {
  std::vector<AStarRequest*> held;
  while (AStarRequest* r = finder().mStartRequest(nullptr, 0, 0, 5, 5, 0)) held.push_back(r);
  EXPECT_EQ(held.size(), static_cast<std::size_t>(ASTAR_REQUESTS));
  Path* path = map().mAllocPath();
  path->mPlanIllegalPath(At(0, 0), At(3, 3), nullptr, At(0, 0), 0);
  // With no slot free, planning fails at once with NoSearchSlot; the held requests are then
  // released.
  EXPECT_EQ(path->status, PathStatus_Failed);
  EXPECT_EQ(path->reason, PathReason_NoSearchSlot);
  for (AStarRequest* r : held) r->mRelease();
}

}  // namespace
}  // namespace zarbo
