/*
 * Tests Person below the script layer: turning and stepping, following routes, gates, route
 * allocation, free spots, buddies, damage, knock-outs, loading the buddy group chunk, the walking
 * network of pieces and junctions, obstructions, dying drops and the fallbacks of goto, enter and
 * perimeter commands. PersonTest places people on the world's map with a fake sprite page and lets
 * each test install routes and pieces by hand. WalkingTest adds one row of walkways with a lane
 * before a six-phase junction. Tests drive a person either through whole ticks of mUpdate or by
 * calling one handler such as mCmd_ScriptGoto directly, then read its command, position, facing,
 * route and the kill statistics.
 */
#include "game/objects/person.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "game/world/world_math_tables.h"
#include "game/map/astar.h"
#include "game/map/map.h"
#include "game/objects/object_kinds.h"
#include "platform/dialogs.h"
#include "support/object_world.h"
#include "support/script_kind.h"

namespace zarbo {
namespace {

constexpr int32_t kWalk = 0x2000;
constexpr int32_t kRun = 0x4000;

FixedVector3 Centre(int32_t column, int32_t row) {
  return CellPoint(column, row, 0x8000, 0x8000);
}

class PersonTest : public ::testing::Test {
 protected:
  // Several entries hold two frames, so an advancing animation has a different frame to move to.
  void SetUp() override {
    if (!map().mIsInitialised()) map().mInit();
    world.world->moAStar.mSetMap(&map());
    const FakeFrame f{1, 1, 0, 0};
    page = world.mFakePage(
        1, 1, {{0, 0, {f}}, {1, 0, {f, f}}, {2, 0, {f, f}}, {42, 0, {f}}, {52, 0, {f}}, {75, 0, {f, f}}});
  }

  // Unlike the script fixture, the person is not activated and its speed is left as its kind set
  // it; tests that move a person set the speed themselves.
  Person* mPerson(const FixedVector3& at, int32_t type = ObjectTypeCivilian) {
    auto* p = static_cast<Person*>(world.objects().mCreateObject(type, 1, at));
    p->mPlace(0, 1);
    p->command = 0;  // the kind's own first command is not under test here
    p->mSetAnimSet(page, 0, 0);
    p->hitPoints = p->maxHitPoints = 50;
    p->walkSpeed = kWalk;
    p->runSpeed = kRun;
    return p;
  }

  // A route whose search is over, through the given cells, each waypoint at
  // the middle of its cell.
  Path* mRoute(Person* p, const std::vector<std::pair<int32_t, int32_t>>& cells,
               int32_t reason = PathReason_Found) {
    Path* route = map().mAllocPath();
    // Links the route both ways: as the person's route and with the person as the route's owner.
    p->route = route;
    route->owner = p;
    // Only PathReason_Found gives a ready route; any other reason marks it failed, so tests can
    // hand a person a search that gave up.
    route->status = reason == PathReason_Found ? PathStatus_Ready : PathStatus_Failed;
    route->reason = reason;
    route->count = static_cast<int32_t>(cells.size());
    route->index = 0;
    // Column in the high 16 bits, row in the low; for example, cell (21, 20) packs to 0x00150014.
    for (std::size_t i = 0; i < cells.size(); ++i)
      route->waypoints[i] =
          (static_cast<uint32_t>(cells[i].first) << 16) | static_cast<uint32_t>(cells[i].second);
    // A fraction of 0x8000 puts each waypoint at the middle of its cell.
    route->fractionX = route->fractionY = 0x8000;
    return route;
  }

  // A piece over columns x0..x1-1 of one row, its cells flagged as the kind needs.
  MapPiece* mPiece(uint8_t type, uint8_t subtype, int32_t x0, int32_t x1, int32_t row, uint8_t mask) {
    MapPiece* piece = map().mAddPiece(type, subtype, x0, row, x1, row + 1, 0, mask);
    // Area pieces get LegalPath on their cells; any other piece clears the cell flags to 0.
    for (int32_t x = x0; x < x1; ++x)
      map().mGetCell(x, row)->flags = piece->mIsArea() ? MapCellFlag_LegalPath : 0;
    return piece;
  }

  // Kill counts are read before and after an event, and tests compare the difference.
  int16_t mKills(int32_t group) const { return world.world->moKillStatistics.mKilledInGroup(group); }
  Map& map() { return world.map(); }

  ObjectWorld world;
  SpritePage* page = nullptr;
};

// ---- facing, stepping, routes ---------------------------------------------------------

TEST_F(PersonTest, TurnsOneStepATickByTheTable) {
  struct Case {
    int32_t from;
    FixedVector3 towards;  // from the middle of cell (20, 20)
    std::vector<int32_t> steps;
  };
  // These cases fix the facings: 0 points to a lower row, 4 to a higher row, 2 to a lower column
  // and 6 to a higher column. Each call turns one step, so going from 6 to 2 passes through 7, 0
  // and 1.
  const Case cases[] = {
      {0, Centre(20, 25), {1, 2, 3, 4}},
      {4, Centre(20, 15), {3, 2, 1, 0}},
      {6, Centre(15, 20), {7, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    Person* p = mPerson(Centre(20, 20));
    p->mSetFacing(c.from);
    std::vector<int32_t> seen;
    while (p->mFaceTowards(c.towards) && seen.size() < 8) seen.push_back(p->facing);
    EXPECT_EQ(seen, c.steps) << "from " << c.from;
    EXPECT_EQ(p->facingBit, 1 << p->facing);
  }
}

TEST_F(PersonTest, StepReportsTheSquaredDistanceInThirtySecondsOfACell) {
  struct Case {
    FixedVector3 to;
    int32_t squared;
  };
  // 100 cells: the raw squares need more than 32 bits.
  const Case cases[] = {{Centre(1, 1), 0}, {Centre(2, 1), 32 * 32}, {Centre(101, 1), 3200 * 3200}};
  // One cell is 32 units, so a one-cell step reports 1024 and a 100-cell step reports 3200 * 3200
  // = 10,240,000, while the raw distance 100 << 16, squared, is about 4.3e13.
  for (const Case& c : cases) {
    Person* p = mPerson(Centre(1, 1));
    p->mSetFacing(6);
    EXPECT_EQ(p->mStepTowards(c.to), c.squared);
  }
}

// The first waypoint is the person's own cell, so it counts as reached in this call: the index
// moves to 1 and the tick is spent turning, with no change of position.
TEST_F(PersonTest, WaypointUnderfootCountsAsReachedWhileTurning) {
  Person* p = mPerson(Centre(20, 20));
  p->mSetFacing(4);
  Path* route = mRoute(p, {{20, 20}, {21, 20}});
  EXPECT_EQ(p->mFollowPath(), 1);
  EXPECT_EQ(route->index, 1);
  EXPECT_EQ(p->facing, 3);  // turned one step towards facing 0, not moved
  EXPECT_EQ(p->position, Centre(20, 20));
}

// Starting 0xc000 into column 20 and moving at 0x4000, one step would reach 0x10000, the edge of
// the gate cell. The gate refuses, so the position and cell stay the same and the route's index
// jumps to its count.
TEST_F(PersonTest, RefusingGateSendsThePersonBackAndEndsTheRoute) {
  map().mGetCell(21, 20)->flags = MapCellFlag_Gate;
  Object* gate = world.objects().mCreateObject(ObjectTypeGate, 3, Centre(21, 20));
  gate->mPlace(0, 1);
  const FixedVector3 start = CellPoint(20, 20, 0xc000, 0x8000);
  Person* p = mPerson(start);
  p->mSetFacing(6);
  p->speed = 0x4000;
  Path* route = mRoute(p, {{21, 20}, {22, 20}});
  EXPECT_EQ(p->mFollowPath(), 0);
  EXPECT_EQ(p->position, start);
  EXPECT_EQ(p->cell, map().mGetCell(20, 20));
  EXPECT_EQ(route->index, route->count);
}

TEST_F(PersonTest, NoFreeRouteLeavesThePersonStanding) {
  // Takes every route from the map's pool, so the allocation inside mPathRoute fails.
  while (map().mAllocPath()) {
  }
  Person* p = mPerson(Centre(20, 20));
  p->speed = kWalk;
  XTraceCapture trace;
  // Although kRun and PersonPose_Run were asked for, the failure leaves the speed at kWalk and no
  // pose pending.
  EXPECT_EQ(p->mPathRoute(nullptr, Centre(30, 30), Centre(30, 30), 0, kRun, PersonPose_Run, 1), 0);
  EXPECT_TRUE(trace.mContains("Person:mPathRoute - Ran out of Paths"));
  EXPECT_EQ(p->route, nullptr);
  EXPECT_EQ(p->speed, kWalk);
  EXPECT_EQ(p->miPendingPose, 0);
}

// The search starts unfinished. Once the person is in a car, mGoTo returns 0 and the pending
// search is marked finished, so mFollowPath returns 0.
TEST_F(PersonTest, GoToHandedToACarEndsTheSearchUnderWay) {
  Person* p = mPerson(Centre(20, 20));
  ASSERT_EQ(p->mPathRoute(nullptr, Centre(40, 40), FixedVector3(), 0, kRun, PersonPose_Run, 1), 1);
  ASSERT_NE(p->route, nullptr);
  ASSERT_FALSE(p->route->mIsSearchFinished());
  Object* car = world.objects().mCreateObject(ObjectTypeCar, 1, Centre(21, 20));
  car->mPlace(0, 1);
  p->mUnlinkFromMapCell();
  p->mSetContainer(car);
  EXPECT_EQ(p->mGoTo(nullptr, Centre(30, 30), FixedVector3(), 1), 0);  // the car drives
  ASSERT_NE(p->route, nullptr);
  EXPECT_TRUE(p->route->mIsSearchFinished());
  EXPECT_EQ(p->mFollowPath(), 0);
  p->mSetContainer(nullptr);
}

TEST_F(PersonTest, FreeSpotBesideAWallAndAtTheEdge) {
  // Blocks columns 21 to 27 east of the person. The walled person still gets cell 27 and keeps
  // facing 6, so the scan goes no further than the seventh cell.
  for (int32_t x = 21; x <= 26; ++x) map().mGetCell(x, 20)->flags = MapCellFlag_Blocked;
  map().mGetCell(27, 20)->flags = MapCellFlag_Blocked;
  Person* walled = mPerson(Centre(20, 20));
  walled->mSetFacing(6);
  EXPECT_EQ(walled->mFindFreeSpot(), CellPoint(27, 20));  // the seventh cell, blocked or not
  EXPECT_EQ(walled->facing, 6);
  // Facing off the grid: the next even direction is scanned and taken.
  Person* edge = mPerson(Centre(127, 40));
  edge->mSetFacing(7);
  EXPECT_EQ(edge->mFindFreeSpot(), CellPoint(127, 39));
  EXPECT_EQ(edge->facing, 0);
}

TEST_F(PersonTest, BuddyNearTheEdgeIsAnsweredOnTheGrid) {
  // The caller stands in cell (0, 127), close to the grid's edges. Over 40 random goals, the
  // helper's goal stays within columns 0 to 2 and rows 125 to 127; 0x7fffff is the last raw value
  // of row 127.
  Person* caller = mPerson(CellPoint(0, 127, 0x100, 0xff00));
  Person* helper = mPerson(Centre(10, 100));
  caller->mu8BuddyGroup = helper->mu8BuddyGroup = 3;
  for (int32_t i = 0; i < 40; ++i) {
    helper->mGoToBuddy(caller);
    EXPECT_GE(helper->moGoal.x.raw, 0);
    EXPECT_LT(helper->moGoal.x.raw, 0x30000);
    EXPECT_GE(helper->moGoal.y.raw, 125 << 16);
    EXPECT_LE(helper->moGoal.y.raw, 0x7fffff);
  }
  EXPECT_EQ(helper->command, PersonCommand_Path);
  Person* stranger = mPerson(Centre(12, 100));
  // Group 4 is not the caller's group 3, so mGoToBuddy leaves the stranger's command at 0.
  stranger->mu8BuddyGroup = 4;
  stranger->mGoToBuddy(caller);
  EXPECT_EQ(stranger->command, 0);
}

// ---- damage and knock-out ---------------------------------------------------------------

TEST_F(PersonTest, Damage) {
  struct Case {
    const char* name;
    int16_t hitPoints;
    uint32_t flags;
    int32_t amount;
    int16_t left;
    int32_t action;
    int32_t command;
    int16_t kills;
  };
  // 20 damage gives HurtBig and 19 gives HurtSmall. For 15 hit points, taking 20 stops at 0,
  // starts dying and counts one kill in group 7. When the person is immortal or already at 0,
  // nothing changes.
  const Case cases[] = {
      {"20 hurts badly", 50, 0, 20, 30, PersonAction_HurtBig, 0, 0},
      {"19 hurts a little", 50, 0, 19, 31, PersonAction_HurtSmall, 0, 0},
      {"immortal", 50, ObjectFlag_Immortal, 20, 50, 0, 0, 0},
      {"already at 0", 0, 0, 20, 0, 0, 0, 0},
      {"deadly", 15, 0, 20, 0, PersonAction_Dying, PersonCommand_Dying, 1},
  };
  for (const Case& c : cases) {
    Person* p = mPerson(Centre(20, 20));
    p->mu8BuddyGroup = 7;
    p->hitPoints = c.hitPoints;
    p->flags |= c.flags;
    const int16_t before = mKills(7);
    p->mTakeDamage(c.amount, nullptr);
    EXPECT_EQ(p->hitPoints, c.left) << c.name;
    EXPECT_EQ(p->mGetAction(), c.action) << c.name;
    EXPECT_EQ(p->command, c.command) << c.name;
    EXPECT_EQ(mKills(7) - before, c.kills) << c.name;
    // markValue is set to Object_HurtTicks only when hit points fell and stayed above 0.
    EXPECT_EQ(p->markValue, c.left > 0 && c.left != c.hitPoints ? Object_HurtTicks : 0) << c.name;
  }
}

TEST_F(PersonTest, KnockOut) {
  PutScript(map(), 0, {{3, {5, 0}}});
  auto knock = [&](int32_t type, int16_t hitPoints) {
    Person* p = mPerson(Centre(20, 20), type);
    p->hitPoints = hitPoints;
    p->script.mCallScript(map(), 0);
    p->script.mSetRunning(1);
    p->mSetCommand(PersonCommand_ToNode);
    p->mKnockOut(2);
    return p;
  };
  // A civilian falls, keeps ToNode to resume, gets mi16Incapacitated 60 and has its script
  // stopped. A crew member keeps its command but also loses its script. At 0 hit points nothing is
  // stored and the script keeps running.
  Person* civilian = knock(ObjectTypeCivilian, 50);
  EXPECT_EQ(civilian->command, PersonCommand_FallingDown);
  EXPECT_EQ(civilian->miResumeCommand, PersonCommand_ToNode);
  EXPECT_EQ(civilian->mi16Incapacitated, 60);
  EXPECT_EQ(civilian->script.runningFlag, 0);
  Person* crew = knock(ObjectTypeCrew, 50);
  EXPECT_EQ(crew->command, PersonCommand_ToNode);
  EXPECT_EQ(crew->script.runningFlag, 0);
  Person* dead = knock(ObjectTypeCivilian, 0);
  EXPECT_EQ(dead->miResumeCommand, 0);
  EXPECT_EQ(dead->script.runningFlag, 1);
  // The fall, the count-down and getting up again.
  civilian->mi16Incapacitated = 2;
  for (int32_t tick = 0; tick < 8 && civilian->command != PersonCommand_ToNode; ++tick) civilian->mUpdate();
  EXPECT_EQ(civilian->command, PersonCommand_ToNode);
  EXPECT_EQ(civilian->mi16Incapacitated, 0);
}

TEST_F(PersonTest, BuddyGroupBlock) {
  struct Case {
    const char* name;
    std::function<void(ChunkBuilder&)> kind;
    int32_t group;
    const char* traced;
  };
  // Chunk 2451 carries the group byte. The unknown chunk 2452 is traced and skipped without losing
  // the 2451 that follows it. An empty 2451 leaves the group at 0.
  const Case cases[] = {
      {"group", [](ChunkBuilder& b) { b.mBegin(2451).mU8(12).mEnd().mEmpty(2999); }, 12, nullptr},
      {"unknown id skipped", [](ChunkBuilder& b) { b.mBegin(2452).mU8(1).mEnd().mBegin(2451).mU8(9).mEnd(); },
       9, "Invalid chunk id : 2452"},
      {"empty payload", [](ChunkBuilder& b) { b.mEmpty(2451).mEmpty(2999); }, 0, nullptr},
  };
  for (const Case& c : cases) {
    XTraceCapture trace;
    // A fresh world for each case, so a person loaded for one case is never read by the next.
    ObjectWorld fresh;
    LevelBuilder level(106);
    level.mObject(ObjectTypeCivilian, 1)
        .mPoolIndex(0)
        .mPosition(Centre(2, 2).x.raw, Centre(2, 2).y.raw, 0)
        .mKind(c.kind);
    EXPECT_EQ(fresh.mLoadLevel(level), 1) << c.name;
    // Civilian pool index 0 is the person the level placed.
    auto* p = static_cast<Person*>(fresh.objects().mGetObject(ObjectTypeCivilian, 0));
    EXPECT_EQ(p->mu8BuddyGroup, c.group) << c.name;
    if (c.traced) {
      EXPECT_TRUE(trace.mContains(c.traced)) << c.name;
    }
  }
}

// ---- the walking network ---------------------------------------------------------------------

// Row 30, walking east: a walkway (10..14), a lane (15) before a junction of
// six phases, a walkway (16..20).
class WalkingTest : public PersonTest {
 protected:
  void SetUp() override {
    PersonTest::SetUp();
    // The walkways run east and west. The lane at column 15 gets a Lane record whose start and end
    // are both junction 1, so the walker's crossing there depends on that junction's phase.
    before = mPiece(1, 0, 10, 15, 30, MapDirection_East | MapDirection_West);
    lane = mPiece(3, 0, 15, 16, 30, 0);
    Lane* record = map().mAllocLane();
    record->direction = MapDirection_South;
    record->startJunction = record->endJunction = 1;
    lane->record = record;
    junction = &map().junctions[1];
    // Six phases, starting at phase 0; tests change the phase to hold or release the walker.
    junction->phaseCount = 6;
    junction->phase = 0;
    after = mPiece(1, 0, 16, 21, 30, MapDirection_East | MapDirection_West);
  }

  Person* mWalker(const FixedVector3& at) {
    Person* p = mPerson(at);
    p->mSetFacing(6);
    // Walking east at kWalk towards the next node.
    p->mSetCommandAnim(PersonCommand_ToNode, kWalk, PersonAction_Walk);
    return p;
  }

  // Ticks until the command changes or the person reaches the column.
  void mRunUntil(Person* p, int32_t column, int32_t ticks = 64) {
    const int32_t command = p->command;
    for (int32_t t = 0; t < ticks && p->command == command && p->position.x.mInteger() != column; ++t)
      p->mUpdate();
  }

  MapPiece *before = nullptr, *lane = nullptr, *after = nullptr;
  Junction* junction = nullptr;
};

// Starting 0xf000 into column 14, one step reaches the lane. Phases 0 and 3 keep the walker
// waiting at speed 0, and phase 4 lets it cross to column 16 without a change of command.
TEST_F(WalkingTest, WaitsAtRedAndCrossesAtThePedestrianPhase) {
  Person* p = mWalker(CellPoint(14, 30, 0xf000, 0x8000));
  p->mUpdate();
  EXPECT_EQ(p->command, PersonCommand_WaitNode);
  EXPECT_EQ(p->speed, 0);
  junction->phase = 3;
  p->mUpdate();
  EXPECT_EQ(p->command, PersonCommand_WaitNode);
  junction->phase = 4;
  p->mUpdate();
  EXPECT_EQ(p->command, PersonCommand_ToNode);
  mRunUntil(p, 16);
  EXPECT_EQ(p->command, PersonCommand_ToNode);
  EXPECT_EQ(p->position.x.mInteger(), 16);
}

TEST_F(WalkingTest, FromAChoicePointCrossesWithoutLights) {
  // A subtype 1 piece at column 14 lets the walker step onto the lane at phase 0 without waiting.
  mPiece(1, 1, 14, 15, 30, MapDirection_East);
  Person* p = mWalker(CellPoint(14, 30, 0xf000, 0x8000));
  p->mUpdate();
  EXPECT_EQ(p->command, PersonCommand_ToNode);
  EXPECT_EQ(p->position.x.mInteger(), 15);
}

TEST_F(WalkingTest, LightsWithoutAPedestrianPhaseTurnTheWalkerBack) {
  // With four phases and phase set to 6, the walker turns to pick another way and stays in column
  // 14.
  junction->phaseCount = 4;
  junction->phase = 6;
  Person* p = mWalker(CellPoint(14, 30, 0xf000, 0x8000));
  p->mUpdate();
  EXPECT_EQ(p->command, PersonCommand_PickNodeNotSameDirection);
  EXPECT_EQ(p->position.x.mInteger(), 14);
}

TEST_F(WalkingTest, TenBouncesThenFindPathWithTheBudgetRefilled) {
  mPiece(3, 2, 21, 22, 30, 0);  // a kind the walkway does not lead on to
  Person* p = mWalker(CellPoint(20, 30, 0xf000, 0x8000));
  // Each bounce takes one from the budget. Once PersonBounceBudget bounces have used it up, the
  // next bounce gives FindPath and refills the budget.
  p->mi16BounceBudget = PersonBounceBudget;
  for (int32_t bounce = 0; bounce < PersonBounceBudget; ++bounce) {
    // Facing and command are reset before each tick, because the bounce turned the walker around.
    p->mSetFacing(6);
    p->mSetCommand(PersonCommand_ToNode);
    p->mUpdate();
    ASSERT_EQ(p->command, PersonCommand_PickNodeNotSameDirection) << bounce;
    EXPECT_EQ(p->position.x.mInteger(), 20);
    EXPECT_EQ(p->mi16BounceBudget, PersonBounceBudget - 1 - bounce);
  }
  p->mSetFacing(6);
  p->mSetCommand(PersonCommand_ToNode);
  p->mUpdate();
  EXPECT_EQ(p->command, PersonCommand_FindPath);
  EXPECT_EQ(p->mi16BounceBudget, PersonBounceBudget);
}

TEST_F(WalkingTest, PickNodeTakesTheOnlyWayBack) {
  // The only piece allows west alone, so PickNode turns a person facing east to facing 2 and sets
  // the walk speed, which mPerson never set.
  mPiece(1, 1, 40, 41, 30, MapDirection_West);
  Person* p = mPerson(Centre(40, 30));
  p->mSetFacing(6);
  p->mSetCommand(PersonCommand_PickNode);
  p->mUpdate();
  EXPECT_EQ(p->facing, 2);
  EXPECT_EQ(p->command, PersonCommand_ToNode);
  EXPECT_EQ(p->speed, kWalk);
}

TEST_F(WalkingTest, ExitSetsTheWalkerDownOnASpawnPieceWithoutAKill) {
  // An exit piece at column 21, with the map's only spawn area at (60, 70). Stepping into the exit
  // unlinks the walker with RandomPath, and the next tick sets it on the spawn cell facing 4,
  // neither freed nor counted as a kill.
  mPiece(1, 2, 21, 22, 30, MapDirection_East);
  MapPiece* spawn = mPiece(1, 2, 60, 61, 70, MapDirection_South);
  map().spawnAreas[0] = spawn;
  map().miSpawnAreaCount = 1;
  Person* p = mWalker(CellPoint(20, 30, 0xf000, 0x8000));
  p->mu8BuddyGroup = 8;
  p->mUpdate();
  EXPECT_EQ(p->command, PersonCommand_RandomPath);
  EXPECT_EQ(p->cell, nullptr);
  p->mUpdate();
  EXPECT_EQ(p->command, PersonCommand_ToNode);
  EXPECT_EQ(p->cell, map().mGetCell(60, 70));
  EXPECT_EQ(p->facing, 4);
  EXPECT_EQ(p->flags & ObjectFlag_FreeAfterUpdate, 0u);
  EXPECT_EQ(mKills(8), 0);
}

TEST_F(WalkingTest, NoFreeSpawnPlaceRemovesTheWalkerAsKilled) {
  MapPiece* spawn = mPiece(1, 2, 60, 61, 70, MapDirection_South);
  map().spawnAreas[0] = spawn;
  map().miSpawnAreaCount = 1;
  // Another person on the only spawn cell leaves RandomPath nowhere to place the walker, so the
  // walker is flagged FreeAfterUpdate and counted as a kill in group 8.
  mPerson(Centre(60, 70));  // the only cell is taken
  Person* p = mPerson(Centre(20, 30));
  p->mu8BuddyGroup = 8;
  p->mUnlinkFromMapCell();
  p->mSetCommand(PersonCommand_RandomPath);
  p->mUpdate();
  EXPECT_NE(p->flags & ObjectFlag_FreeAfterUpdate, 0u);
  EXPECT_EQ(mKills(8), 1);
}

// The random spots take their x from the first draw and their y from the
// second, whichever compiler built the game (the order of a call's arguments
// is the compiler's choice).
TEST_F(WalkingTest, RandomSpotsDrawXFirstThenY) {
  RuntimeRandReset();
  // Replays the draws in the order the code makes them: one for the spawn piece, then two
  // fractions. The ASSERT_NE makes sure that swapping x and y would show.
  RandRange(1);  // the spawn piece
  const int32_t firstDraw = RandRange(0x10000);
  const int32_t secondDraw = RandRange(0x10000);
  ASSERT_NE(firstDraw, secondDraw);

  MapPiece* spawn = mPiece(1, 2, 60, 61, 70, MapDirection_South);
  map().spawnAreas[0] = spawn;
  map().miSpawnAreaCount = 1;
  Person* walker = mPerson(Centre(20, 30));
  walker->mUnlinkFromMapCell();
  RuntimeRandReset();
  walker->mCmd_RandomPath();
  // A raw coordinate is the cell shifted left 16 bits, with the fraction in the low 16 bits.
  EXPECT_EQ(walker->position.x.raw, (60 << 16) | firstDraw);
  EXPECT_EQ(walker->position.y.raw, (70 << 16) | secondDraw);

  Person* runner = mPerson(Centre(30, 30));
  RuntimeRandReset();
  RandRange(1);  // keeps the same two draws as above
  // The route's fractions must take the same first and second draws as the walker's x and y.
  runner->mGoToWithRandomOffset(Centre(40, 30));
  ASSERT_NE(runner->route, nullptr);
  EXPECT_EQ(runner->route->fractionX, firstDraw);
  EXPECT_EQ(runner->route->fractionY, secondDraw);
}

TEST_F(WalkingTest, FearfulOffTheEdgeIsSetDownAgainNotKilled) {
  MapPiece* spawn = mPiece(1, 2, 60, 61, 70, MapDirection_South);
  map().spawnAreas[0] = spawn;
  map().miSpawnAreaCount = 1;
  // A criminal 0x1000 into column 0, fearful and running towards lower columns, steps off the
  // grid. It is set down on the spawn cell and no kill is counted.
  Person* p = mPerson(CellPoint(0, 40, 0x1000, 0x8000), ObjectTypeCriminal);
  p->mu8BuddyGroup = 8;
  p->mSetFacing(2);
  p->mSetCommandAnim(PersonCommand_Fearful, kRun, PersonAction_Walk);
  p->mUpdate();
  EXPECT_EQ(p->command, PersonCommand_RandomPath);
  EXPECT_EQ(p->cell, nullptr);
  p->mUpdate();
  EXPECT_EQ(p->cell, map().mGetCell(60, 70));
  EXPECT_EQ(p->flags & ObjectFlag_FreeAfterUpdate, 0u);
  EXPECT_EQ(mKills(8), 0);
}

// ---- the processor ------------------------------------------------------------------------------

TEST_F(PersonTest, DeadIsTracedEveryTick) {
  // Each of the three ticks traces one attempt at the Dead command; the person neither moves nor
  // changes command.
  Person* p = mPerson(Centre(20, 20));
  p->mSetCommand(PersonCommand_Dead);
  const FixedVector3 at = p->position;
  XTraceCapture trace;
  for (int32_t tick = 0; tick < 3; ++tick) p->mUpdate();
  int32_t lines = 0;
  for (const std::string& line : trace.mLines())
    lines += line.find("Person Attempting to execute command PersonCommand_Dead") != std::string::npos;
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(p->position, at);
  EXPECT_EQ(p->command, PersonCommand_Dead);
}

TEST_F(PersonTest, KnockedOutAndDyingSkipTheScript) {
  PutScript(map(), 0, {{3, {5, 0}}});
  struct Case {
    int32_t command;
    bool scriptRuns;
  };
  // Only a person on PersonCommand_Null runs its script, which shows as newInstructionFlag being
  // cleared; a person knocked out or dying skips the script.
  for (const Case& c : {Case{PersonCommand_Null, true}, Case{PersonCommand_KnockedOut, false},
                        Case{PersonCommand_Dying, false}}) {
    Person* p = mPerson(Centre(20, 20));
    p->mSetAction(PersonAction_Dying);
    // A large count, so the knock-out does not end during the single tick.
    p->mi16Incapacitated = 100;
    p->script.mCallScript(map(), 0);
    p->script.mSetRunning(1);
    p->script.newInstructionFlag = 1;
    const AnimFrame* first = p->mGetLayer(0).mpFrame;
    p->mSetCommand(c.command);
    p->mUpdate();
    EXPECT_EQ(p->script.newInstructionFlag == 0, c.scriptRuns) << c.command;
    // Knocked out, the command's own tick advances the animation.
    EXPECT_NE(p->mGetLayer(0).mpFrame, first) << c.command;
  }
}

TEST_F(PersonTest, DyingDropsCashAndLawOfficersSometimesADonut) {
  auto drops = [&](int32_t subtype) {
    // Counts every equipment object of a subtype; each cash item, subtype 73, must hold 10.
    int32_t n = 0;
    for (Object* o = world.objects().mGetFirstOfType(ObjectTypeEquipment); o; o = o->mGetNextOfType())
      if (o->subtype == subtype) {
        EXPECT_TRUE(subtype != 73 || o->cash == 10);
        ++n;
      }
    return n;
  };
  auto die = [&](int32_t type) {
    Person* p = mPerson(Centre(20, 20), type);
    p->mTakeDamage(100, nullptr);
    // Dying reaches Death within four ticks, with the dying action kept.
    for (int32_t tick = 0; tick < 4 && p->command == PersonCommand_Dying; ++tick) p->mUpdate();
    EXPECT_EQ(p->command, PersonCommand_Death);
    EXPECT_EQ(p->mGetAction(), PersonAction_Dying);
  };
  die(ObjectTypeCivilian);
  EXPECT_EQ(drops(73), 1);
  EXPECT_EQ(drops(76), 0);
  int32_t officers = 0;
  // Drops accumulate, so one civilian and 16 officers leave 17 cash drops. Seeding std::srand with
  // 1 to 16 makes subtype 76 drop for some officers but not all.
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    std::srand(seed);
    die(ObjectTypeLaw);
    ++officers;
  }
  EXPECT_EQ(drops(73), 1 + officers);
  EXPECT_GT(drops(76), 0);
  EXPECT_LT(drops(76), officers);
}

TEST_F(WalkingTest, ObstructionReactions) {
  // On a road piece: back, then off to a free spot, picking a new way there.
  map().mGetCell(15, 30)->carCount = 1;
  Person* onRoad = mWalker(CellPoint(14, 30, 0xf000, 0x8000));
  onRoad->mUpdate();
  EXPECT_EQ(onRoad->position.x.mInteger(), 14);
  EXPECT_EQ(onRoad->command, PersonCommand_HandleObstruction);
  EXPECT_EQ(onRoad->miOrderCode, PersonCommand_PickNode);
  EXPECT_NE(onRoad->route, nullptr);
  // Elsewhere: back, facing the next even direction.
  map().mGetCell(12, 30)->carCount = 1;
  Person* onWalkway = mWalker(CellPoint(11, 30, 0xf000, 0x8000));
  onWalkway->mUpdate();
  EXPECT_EQ(onWalkway->position.x.mInteger(), 11);
  EXPECT_EQ(onWalkway->facing, 0);
  EXPECT_EQ(onWalkway->command, PersonCommand_PickNodeNotSameDirection);
  // An idle crew member: into the free neighbour cell.
  Person* crew = mPerson(CellPoint(40, 40), ObjectTypeCrew);
  crew->previousPosition = Centre(39, 40);
  map().mGetCell(40, 40)->carCount = 1;
  crew->mSetCommand(CrewCommand_Idle);
  crew->mHandleObstruction();
  EXPECT_EQ(crew->position, Centre(39, 40));
  EXPECT_EQ(crew->command, CrewCommand_Path);
  EXPECT_EQ(crew->miOrderCode, CrewCommand_Path);
  EXPECT_EQ(crew->moGoal, CellPoint(39, 40));
}

TEST_F(PersonTest, ScriptGotoWalksStraightUntilWithinFourCells) {
  // Guards that a script line can carry the two operand bytes used below.
  ASSERT_GE(ScriptOperandSize(1), 2);
  PutScript(map(), 0, {{1, {20, 10}}, {1, {0, 0}}});
  Person* p = mPerson(Centre(10, 10));
  p->mSetFacing(6);
  p->speed = 0x4000;  // a quarter cell a tick
  p->script.mCallScript(map(), 0);
  // A NoPath route whose only waypoint is one cell on, so the command has to walk straight by
  // itself.
  mRoute(p, {{11, 10}}, PathReason_NoPath);  // the route gave up 10 cells short
  int32_t calls = 0;
  while (p->script.mGetInstructionIndex() == 0 && calls < 40) {
    p->mCmd_ScriptGoto();
    ++calls;
  }
  // The last step starts 4 cells from the middle of (20, 10).
  EXPECT_EQ(calls, 25);
  // Start at 10.5 cells, target at 20.5. Each call steps 0.25 east, so 24 calls reach 16.5,
  // exactly 4 cells away, and the 25th step ends at 16.75, which is (16 << 16) + 0xc000.
  EXPECT_EQ(p->position.x.raw, (16 << 16) + 0xc000);
  EXPECT_EQ(p->route, nullptr);
}

TEST_F(PersonTest, FailedRouteEntersALiveGoalAtOnce) {
  PutScript(map(), 0, {{3, {5, 0}}, {3, {5, 0}}});
  enum Goal { Live, None, Freed };
  struct Case {
    const char* name;
    int32_t command;
    Goal goal;
    int32_t after;
    int32_t instruction;
  };
  // After a failed route, Enter with a live goal puts the person inside the goal at once, ends
  // with ObjectCommand_Null and moves the script on; without a live goal it keeps Enter but still
  // moves on. Attracted never moves the script on: with a live goal it stays Attracted, and with a
  // missing or freed goal it falls back to FindPath. Every case drops the route.
  const Case cases[] = {
      {"enter, live goal", PersonCommand_Enter, Live, ObjectCommand_Null, 1},
      {"enter, no goal", PersonCommand_Enter, None, PersonCommand_Enter, 1},
      {"enter, freed goal", PersonCommand_Enter, Freed, PersonCommand_Enter, 1},
      {"attracted, live goal", PersonCommand_Attracted, Live, PersonCommand_Attracted, 0},
      {"attracted, no goal", PersonCommand_Attracted, None, PersonCommand_FindPath, 0},
      {"attracted, freed goal", PersonCommand_Attracted, Freed, PersonCommand_FindPath, 0},
  };
  for (const Case& c : cases) {
    Person* p = mPerson(Centre(20, 20));
    p->script.mCallScript(map(), 0);
    Path* route = mRoute(p, {{21, 20}}, PathReason_NoPath);
    Object* goal = nullptr;
    if (c.goal != None) {
      goal = world.objects().mCreateObject(ObjectTypeCivilian, 1, Centre(30, 30));
      goal->mPlace(0, 1);
      route->goalObject = goal;
    }
    // Freed after being stored, so the route holds a goal that is no longer live.
    if (c.goal == Freed) world.objects().mFreeObject(goal);
    p->mSetCommand(c.command);
    if (c.command == PersonCommand_Enter)
      p->mCmd_Enter();
    else
      p->mCmd_Attracted();
    EXPECT_EQ(p->container, c.goal == Live ? goal : nullptr) << c.name;
    EXPECT_EQ(p->route, nullptr) << c.name;
    EXPECT_EQ(p->command, c.after) << c.name;
    EXPECT_EQ(p->script.mGetInstructionIndex(), c.instruction) << c.name;
  }
}

TEST_F(PersonTest, ScriptRelativeCellsStayOnTheGrid) {
  // The operand 200 points far past column 127, the grid's last; a single call completes the
  // instruction.
  PutScript(map(), 0, {{1, {200, 5}}, {1, {0, 0}}});
  Person* p = mPerson(CellPoint(127, 5));
  p->script.mCallScript(map(), 0);
  p->mCmd_ScriptRelative();
  EXPECT_EQ(p->script.mGetInstructionIndex(), 1);
}

TEST_F(PersonTest, PerimeterWalkKeepsTheOutlineOnOneSide) {
  struct Case {
    const char* name;
    int32_t column;  // entered from the west, facing east, on row 50
    int32_t blockedX, blockedY;
    int32_t facing;
  };
  // Each case starts 0xf000 into the column west of the tested one, at speed 0x2000, so one step
  // crosses in. Row 51 is the outline side: with the outline beside it, the walker goes straight
  // (6); on open ground it turns towards that side (4); with a wall or the grid's edge ahead it
  // turns away to 0.
  const Case cases[] = {
      {"the grid's edge ahead blocks", 127, -1, -1, 0},
      {"a wall ahead", 40, 41, 50, 0},
      {"open ground: turns towards the outline side", 40, -1, -1, 4},
      {"the outline beside: straight on", 40, 40, 51, 6},
  };
  for (const Case& c : cases) {
    ObjectWorld fresh;
    // The fresh world has its own map, which must be initialised before any piece goes in.
    if (!fresh.map().mIsInitialised()) fresh.map().mInit();
    if (c.blockedX >= 0)
      fresh.map().mAddPiece(MapPieceType_Blocker, 0, c.blockedX, c.blockedY, c.blockedX + 1, c.blockedY + 1,
                            0, 0);
    auto* p = static_cast<Person*>(
        fresh.objects().mCreateObject(ObjectTypeCivilian, 1, CellPoint(c.column - 1, 50, 0xf000, 0x8000)));
    p->mPlace(6, 1);
    p->speed = 0x2000;
    p->mWalkPerimeter();
    EXPECT_EQ(p->position.x.mInteger(), c.column) << c.name;
    EXPECT_EQ(p->facing, c.facing) << c.name;
  }
}

}  // namespace
}  // namespace zarbo
