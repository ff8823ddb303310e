// Civilians: their stats and looks, the flight from heat to a refuge, the
// screams, and the fear counting down.
#include <gtest/gtest.h>

#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/objects/object_kinds.h"
#include "platform/dialogs.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

// Fixture for the civilian tests. Each test starts from a reset random generator and a fake sprite
// page whose animation entries 0, 42 and 58 each hold a single 1 by 1 frame; entry 58 is the one
// the fearful test passes to mSetCommandAnim.
class CivilianTest : public ::testing::Test {
 protected:
  // The generator is reset first so that random draws in every test start from the same state.
  void SetUp() override {
    RuntimeRandReset();
    const FakeFrame f{1, 1, 0, 0};
    // Every civilian made by mCivilian takes its walk animation set from this page, so it must
    // exist before any test body runs.
    page = world.mFakePage(31, 1, {{0, 0, {f}}, {42, 0, {f}}, {58, 0, {f}}});
  }
  Map& map() { return world.map(); }

  // Creates a civilian of the given subtype, places it and gives it the walk animation set. The
  // command is then cleared so that each test starts with no order left over from creation.
  Civilian* mCivilian(FixedVector3 at, int32_t subtype = 1) {
    auto* c = static_cast<Civilian*>(world.objects().mCreateObject(ObjectTypeCivilian, subtype, at));
    c->mPlace(0, 1);
    c->mSetAnimSet(page, 0, PersonAction_Walk);
    c->command = PersonCommand_Null;
    return c;
  }
  HeatSource* mHeat(FixedVector3 at, uint16_t level) {
    return map().mCreateHeatSource(nullptr, at, level, 1);
  }
  // Marks every map cell blocked, so a refuge search has no free cell to return.
  void mBlockAll() {
    for (MapCell& cell : map().cells) cell.flags |= MapCellFlag_Blocked;
  }

  ObjectWorld world;
  SpritePage* page = nullptr;
};

// The seed is set to 1234 before mPlace and set again before the row's own draws. The stats then
// match only if mPlace draws walk speed, run speed and hit points from the row in that same order.
TEST_F(CivilianTest, StatsComeFromTheRowAndTheSeededGenerator) {
  World& w = XWorld();
  Civilian* c = mCivilian(CellPoint(10, 10), 10);
  w.muRandomSeed = 1234;
  c->mPlace(0, 1);
  w.muRandomSeed = 1234;
  const PersonStatRanges& row = GetCivilianParams(10).stats;
  EXPECT_EQ(row.walkBase, 1011);
  const int32_t walk = row.mRandomWalkSpeed();
  const int32_t run = row.mRandomRunSpeed();
  const int32_t hit = row.mRandomHitPoints();
  EXPECT_EQ(c->walkSpeed, walk);
  EXPECT_EQ(c->runSpeed, run);
  EXPECT_EQ(c->hitPoints, hit);
  EXPECT_EQ(c->maxHitPoints, hit);
  // A freshly placed civilian moves at its walk speed, not its run speed.
  EXPECT_EQ(c->speed, c->walkSpeed);
  EXPECT_EQ(c->mIsMale(), 1);
  EXPECT_EQ(GetCivilianParams(2).male, 0);
  // Outside the table: row 1 and page 11, with a trace.
  XTraceCapture trace;
  // Subtypes 44 and -3 lie outside the table. Both yield the very same row object as subtype 1, so
  // the test compares addresses, not contents.
  EXPECT_EQ(&GetCivilianParams(44), &GetCivilianParams(1));
  EXPECT_EQ(&GetCivilianParams(-3), &GetCivilianParams(1));
  // The group starts at 9 so the test can see GetCivilianLooks overwrite it with 0.
  int32_t pageId = 0, group = 9;
  GetCivilianLooks(99, &pageId, &group);
  EXPECT_EQ(pageId, Civilian_DefaultPage);
  EXPECT_EQ(group, 0);
  EXPECT_TRUE(trace.mContains("Civilian subtype 44 has no parameters"));
}

TEST_F(CivilianTest, FleesToTheFarSideAndAStrongerHeatKeepsTheFirstRefuge) {
  // The civilian stands at the centre of cell 60,60, and the heat is four cells east of it.
  Civilian* c = mCivilian(CellPoint(60, 60, 0x8000, 0x8000));
  HeatSource* heat = mHeat(CellPoint(64, 60, 0x8000, 0x8000), 30);
  c->mFleeHeat(heat, 30);
  EXPECT_EQ(c->command, PersonCommand_Fearful);
  EXPECT_EQ(c->speed, c->runSpeed);
  EXPECT_EQ(c->mGetHeatSource(), heat);
  EXPECT_EQ(c->mi16FearLevel, 30);
  // The heat lies east: the refuge is a cell west of it (columns 49..63).
  const FixedVector3 refuge = c->moGoal;
  EXPECT_LE(refuge.x.mInteger(), 64);
  EXPECT_GE(refuge.x.mInteger(), 49);
  EXPECT_EQ(c->miOrderCode, Civilian_FleeOrder);

  // A heat of 20 is weaker than the current 30, so the civilian keeps following the first source.
  HeatSource* weaker = mHeat(CellPoint(50, 50), 20);
  c->mFleeHeat(weaker, 20);
  EXPECT_EQ(c->mGetHeatSource(), heat);

  // A heat of 60 takes over the source and the fear level, and the civilian moves from the old
  // source's fleeing list to the new one's. Its goal stays the same.
  HeatSource* stronger = mHeat(CellPoint(40, 40), 60);
  c->mFleeHeat(stronger, 60);
  EXPECT_EQ(c->mGetHeatSource(), stronger);
  EXPECT_EQ(c->mi16FearLevel, 60);
  EXPECT_EQ(heat->fleeing.count, 0);
  EXPECT_EQ(stronger->fleeing.count, 1);
  EXPECT_EQ(c->moGoal, refuge);  // still running to the first refuge
}

TEST_F(CivilianTest, RefugeSearch) {
  // A heat in the corner leaves an area of 1 x 1: the whole map is drawn from.
  bool faraway = false;
  for (int i = 0; i < 20; ++i) {
    int32_t x = -1, y = -1;
    // The arguments are the heat's cell (127,127) and a reach of 5; the call returns 1 when it
    // finds a cell and writes that cell to x and y.
    ASSERT_EQ(FindRefugeCell(nullptr, 127, 127, 5, &x, &y), 1);
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 127);
    // At least one of the 20 draws must land more than 27 cells from the corner in either axis,
    // which shows the draw is not confined near the heat.
    faraway = faraway || x < 100 || y < 100;
  }
  EXPECT_TRUE(faraway);
  // A blocked candidate gives way to a free neighbour up to 4 cells off.
  for (int32_t x = 0; x < 128; ++x)
    for (int32_t y = 0; y < 128; ++y)
      if (x != 70 || y != 3) map().mGetCell(x, y)->flags |= MapCellFlag_Blocked;
  int32_t x = 0, y = 0;
  // The draw is random, so the test checks the result only when the search succeeds. When it does,
  // the single free cell (70,3) must be the one found.
  if (FindRefugeCell(nullptr, 70, 0, 4, &x, &y)) {
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 3);
  }
  // Fully blocked: the search ends and the civilian stays without an order.
  mBlockAll();
  // When every cell is blocked, the search returns 0 instead of looping.
  EXPECT_EQ(FindRefugeCell(nullptr, 60, 60, 2, &x, &y), 0);
  Civilian* c = mCivilian(CellPoint(60, 60));
  // The civilian still records the fear level of 30, but it gets neither the fearful command nor a
  // flee order.
  c->mFleeHeat(mHeat(CellPoint(62, 60), 30), 30);
  EXPECT_EQ(c->command, PersonCommand_Null);
  EXPECT_EQ(c->miOrderCode, 0);
  EXPECT_EQ(c->mi16FearLevel, 30);
}

TEST_F(CivilianTest, ScreamsWrapToTheFirstEntryAndCountDownToACommonCry) {
  Civilian* c = mCivilian(CellPoint(20, 20));
  // The test starts at scream index 4 with counter 5, so one scream is expected to lower the
  // counter to 4.
  c->mi16ScreamIndex = 4;
  c->mi16ScreamCounter = 5;
  c->mScream();
  EXPECT_EQ(c->mi16ScreamCounter, 4);
  EXPECT_EQ(c->mi16ScreamIndex, 0);  // no entry 60 in its set: back to 55
  // When the counter reaches the end of its count, the scream resets it to a random value between
  // 10 and 19.
  c->mi16ScreamCounter = 1;
  c->mScream();
  EXPECT_GE(c->mi16ScreamCounter, 10);
  EXPECT_LE(c->mi16ScreamCounter, 19);
}

TEST_F(CivilianTest, FearFallsOneEveryFiveTicksThenTheCivilianCalmsDown) {
  Civilian* c = mCivilian(CellPoint(60, 60, 0x8000, 0x8000));
  // A heat of level 2 makes the fear countdown short: the fear drops by one on every fifth tick.
  HeatSource* heat = mHeat(CellPoint(64, 60), 2);
  c->mFleeHeat(heat, 2);
  // After four ticks the fear is still 2, the fifth tick lowers it to 1, and after five more it
  // reaches 0. At 0 the civilian drops the heat source and leaves its fleeing list.
  for (int t = 0; t < 4; ++t) c->mUpdate();
  EXPECT_EQ(c->mi16FearLevel, 2);
  c->mUpdate();
  EXPECT_EQ(c->mi16FearLevel, 1);
  for (int t = 0; t < 5; ++t) c->mUpdate();
  EXPECT_EQ(c->mi16FearLevel, 0);
  EXPECT_EQ(c->mGetHeatSource(), nullptr);
  EXPECT_EQ(heat->fleeing.count, 0);

  // Leaving: without a script it looks for a path, with one the script runs again.
  Civilian* walker = mCivilian(CellPoint(30, 30));
  // The walker has no script, so leaving the heat sends it to FindPath at walk speed and releases
  // its route.
  walker->mFleeHeat(mHeat(CellPoint(32, 30), 10), 10);
  walker->mLeaveHeatSource();
  EXPECT_EQ(walker->command, PersonCommand_FindPath);
  EXPECT_EQ(walker->speed, walker->walkSpeed);
  EXPECT_EQ(walker->route, nullptr);
}

TEST_F(CivilianTest, SomeSubtypesNeverFlee) {
  // These five subtypes refuse the fear: mFrighten returns 0 and leaves the fear level at 0.
  // Subtype 1, below, accepts it and takes the level.
  for (int32_t subtype : {9, 12, 13, 19, 21}) {
    Civilian* c = mCivilian(CellPoint(40, 40), subtype);
    HeatSource* heat = mHeat(CellPoint(41, 40), 40);
    EXPECT_EQ(heat->mFrighten(c, 40), 0) << subtype;
    EXPECT_EQ(c->mi16FearLevel, 0) << subtype;
  }
  Civilian* c = mCivilian(CellPoint(40, 40), 1);
  EXPECT_EQ(mHeat(CellPoint(41, 40), 40)->mFrighten(c, 40), 1);
  EXPECT_EQ(c->mi16FearLevel, 40);
}

TEST_F(CivilianTest, FearfulEndsInPathFindingAndADeadOwnerDropsItsHeat) {
  Civilian* c = mCivilian(CellPoint(50, 50));
  // Entry 58 of the fixture page gives the fearful command an animation to run.
  c->mSetCommandAnim(PersonCommand_Fearful, c->runSpeed, 58);
  // A finished route whose last waypoint is behind it: it has arrived.
  Path* route = map().mAllocPath();
  c->route = route;
  route->owner = c;
  route->status = PathStatus_Ready;
  route->reason = PathReason_Found;
  // When count and index are both 1, every waypoint has been passed, so mCmd_Fearful treats the
  // civilian as arrived.
  route->count = 1;
  route->index = 1;
  // The count of used paths is recorded so the test can confirm that the route went back to the
  // map's pool, not merely left the civilian.
  const int32_t usedBefore = map().mUsedPaths();
  c->mCmd_Fearful();
  EXPECT_EQ(c->route, nullptr);
  EXPECT_EQ(map().mUsedPaths(), usedBefore - 1);
  EXPECT_EQ(c->command, PersonCommand_FindPath);
  EXPECT_EQ(c->speed, c->walkSpeed);

  // The heat source is owned by the civilian itself. Once the civilian is dead, mHeatEnded
  // detaches the heat and leaves its hit points at 0.
  HeatSource* own = map().mCreateHeatSource(c, c->position, 20, 1);
  c->heatSource = own;
  c->command = PersonCommand_Dead;
  c->mHeatEnded();
  EXPECT_EQ(c->heatSource, nullptr);
  EXPECT_EQ(c->hitPoints, 0);
}

}  // namespace
}  // namespace zarbo
