// Script commands on persons: what each start leaves behind and on which tick
// the command completes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/world.h"
#include "game/map/astar.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/objects/crew.h"
#include "game/objects/object_kinds.h"
#include "game/objects/person.h"
#include "support/object_world.h"
#include "support/script_kind.h"

namespace zarbo {
namespace {

// Two distinct speeds, so a row's expected speed shows whether the command chose the walk value or
// the run value.
constexpr int32_t kWalk = 0x2000;
constexpr int32_t kRun = 0x4000;

// The middle of a cell: each fraction is 0x8000, half of the 0x10000 a cell spans in raw units.
FixedVector3 Centre(int32_t column, int32_t row) {
  return CellPoint(column, row, 0x8000, 0x8000);
}

// Packs the object's handle into the two operand bytes a script line takes, low byte first; a
// handle of 0x0123 gives {0x23, 0x01}. Only the low 16 bits of the handle are kept.
std::vector<uint8_t> HandleOf(const Object* object) {
  const ObjectHandle h = ObjectHandleOf(object);
  return {static_cast<uint8_t>(h & 0xff), static_cast<uint8_t>(h >> 8)};
}

class PersonScript : public ::testing::Test {
 protected:
  // The map is initialised only when the world has not done so already. A* is pointed at it so
  // that route searches started by commands have a grid, and the fake page gives mSetAnimSet
  // frames to use.
  void SetUp() override {
    if (!map().mIsInitialised()) map().mInit();
    world.world->moAStar.mSetMap(&map());
    const FakeFrame f{1, 1, 0, 0};
    page = world.mFakePage(1, 1, {{0, 0, {f}}, {42, 0, {f}}, {52, 0, {f}}});
  }

  Person* mPerson(const FixedVector3& at, int32_t type = ObjectTypeCivilian) {
    auto* p = static_cast<Person*>(world.objects().mCreateObject(type, 1, at));
    p->mPlace(0, 1);
    p->mActivate();
    p->command = 0;  // the kind's own first command is not under test here
    p->mSetAnimSet(page, 0, 0);
    p->hitPoints = p->maxHitPoints = 50;
    p->walkSpeed = kWalk;
    p->runSpeed = kRun;
    // Starting at the walk speed means a row expecting kWalk saw the command either leave the
    // speed alone or choose walking.
    p->speed = kWalk;
    return p;
  }

  // A person at the centre of cell (20, 20) running level script 0.
  Person* mScripted(std::initializer_list<ScriptLine> lines, int32_t type = ObjectTypeCivilian) {
    // Script 0 is written into the map before the person exists, so mCallScript below finds these
    // lines.
    PutScript(map(), 0, lines);
    Person* p = mPerson(Centre(20, 20), type);
    p->script.mReset();
    p->script.mCallScript(map(), 0);
    p->script.mSetRunning(1);
    // Marks instruction 0 as not yet started, so the first mProcessScript runs its start rather
    // than continuing it.
    p->script.newInstructionFlag = 1;
    return p;
  }

  Map& map() { return world.map(); }

  ObjectWorld world;
  SpritePage* page = nullptr;
};

// ---- the table ----------------------------------------------------------------------

struct StartCase {
  std::string name;
  ScriptLine line;
  int32_t command;  // after the first tick of the script
  int32_t speed;    // -1: not checked (a route sets it once it is found)
  int32_t facing;
  int32_t index;  // 0: still on the command, 1: completed
};

// Each row scripts one command followed by a pause of 50 and runs a single mProcessScript. Index 1
// means the command finished in its start: Pause 0 does, while Pause 1 still holds instruction 0.
TEST_F(PersonScript, WhatEachStartLeavesAndWhetherItCompletes) {
  const std::vector<StartCase> cases = {
      {"Pause 1 waits in place", {2, {1}}, PersonCommand_AnimLoop, kWalk, 0, 0},
      {"Pause 0 waits in place and completes", {2, {0}}, PersonCommand_AnimLoop, kWalk, 0, 1},
      {"Random Pause waits in place", {3, {1, 0}}, PersonCommand_AnimLoop, kWalk, 0, 0},
      {"Wait Until waits in place", {11, {5, 0}}, PersonCommand_AnimLoop, kWalk, 0, 0},
      {"Stop", {5, {}}, PersonCommand_Null, kWalk, 0, 0},
      {"Face Direction 3", {32, {3}}, PersonCommand_Null, kWalk, 3, 1},
      {"Face Direction 9 is ignored", {32, {9}}, PersonCommand_Null, kWalk, 0, 1},
      {"Walk", {20, {}}, PersonCommand_Null, kWalk, 0, 1},
      {"Run", {21, {}}, PersonCommand_Null, kRun, 0, 1},
      {"Wander", {8, {}}, PersonCommand_FindPath, kWalk, 0, 1},
      {"Wander Until", {9, {5, 0}}, PersonCommand_FindPath, kWalk, 0, 0},
      {"Wander Event", {10, {3}}, PersonCommand_FindPath, kWalk, 0, 0},
      {"Wander Not Event", {60, {3}}, PersonCommand_FindPath, kWalk, 0, 1},
      {"Wander Crew In Range", {59, {3}}, PersonCommand_FindPath, kWalk, 0, 0},
      {"Goto Relative", {33, {21, 20}}, PersonCommand_ScriptRelative, kWalk, 0, 0},
      {"Illegal Road without a child", {31, {21, 20}}, PersonCommand_Null, kWalk, 0, 1},
      {"Legal Road outside a vehicle", {30, {21, 20}}, 0, kWalk, 0, 1},
      {"Return To Base without a base", {34, {}}, 0, kWalk, 0, 1},
      {"Join Crew on a civilian", {18, {0}}, PersonCommand_ScriptJoinCrew, 0, 0, 1},
      {"Legal Path waits for the route", {28, {22, 20}}, PersonCommand_LegalPath, -1, 0, 0},
      {"Illegal Path waits for the route", {29, {22, 20}}, PersonCommand_Path, -1, 0, 0},
  };
  for (const StartCase& c : cases) {
    Person* p = mScripted({c.line, {2, {50}}});
    p->mProcessScript();
    EXPECT_EQ(p->command, c.command) << c.name;
    // Rows with -1 skip the speed check, because the route search that sets the speed has not run
    // yet.
    if (c.speed >= 0) {
      EXPECT_EQ(p->speed, c.speed) << c.name;
    }
    EXPECT_EQ(p->facing, c.facing) << c.name;
    EXPECT_EQ(p->script.mGetInstructionIndex(), c.index) << c.name;
    world.objects().mFreeObject(p);
  }
}

// ---- beside the table ---------------------------------------------------------------

TEST_F(PersonScript, GotoPointDrawsTheYOffsetThenTheXOffset) {
  // The expected offsets are the first two draws from the current seed, each from mRandom(65535):
  // the first is the y offset and the second the x offset.
  const uint32_t seed = world.world->muRandomSeed;
  const uint32_t ry = world.world->mRandom(65535);
  const uint32_t rx = world.world->mRandom(65535);
  for (int32_t replay = 0; replay < 2; ++replay) {
    Person* p = mScripted({{1, {25, 20}}});
    // The seed is restored after mScripted, so any draws made while creating the person do not
    // shift the two draws the start makes.
    world.world->muRandomSeed = seed;
    p->mProcessScript();
    EXPECT_EQ(p->command, PersonCommand_ScriptGoto);
    ASSERT_NE(p->route, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(p->route->fractionX), rx);
    EXPECT_EQ(static_cast<uint32_t>(p->route->fractionY), ry);
    world.objects().mFreeObject(p);
  }
}

// The target starts ten cells east. Moving it five cells leaves the planned goal unchanged, while
// moving it six re-plans the goal to column 36.
TEST_F(PersonScript, GotoObjectFollowsAFarMoveAndEndsInTheGoalCell) {
  Person* target = mPerson(Centre(30, 20));
  Person* p = mScripted({{69, HandleOf(target)}, {2, {50}}});
  p->mProcessScript();
  ASSERT_NE(p->route, nullptr);
  const XFixed planned = p->route->goalPosition.x;
  target->position = Centre(35, 20);  // five cells: not re-planned
  p->mProcessScript();
  EXPECT_EQ(p->route->goalPosition.x.raw, planned.raw);
  target->position = Centre(36, 20);
  p->mProcessScript();
  EXPECT_EQ(p->route->goalPosition.x.mInteger(), 36);
  EXPECT_EQ(p->script.mGetInstructionIndex(), 0);
  // Fractions 0x1000 and 0xf000 put the person near a corner of cell 36, far from its middle, and
  // that still completes the command.
  p->position = CellPoint(36, 20, 0x1000, 0xf000);
  p->mProcessScript();
  EXPECT_EQ(p->script.mGetInstructionIndex(), 1);
}

// While the target lives, the command holds instruction 0 from tick to tick; freeing the target
// completes the command on the next tick.
TEST_F(PersonScript, GotoObjectEndsWhenItsTargetIsFreed) {
  Person* target = mPerson(Centre(30, 20));
  Person* p = mScripted({{69, HandleOf(target)}, {2, {50}}});
  p->mProcessScript();
  EXPECT_EQ(p->command, PersonCommand_Path);
  p->mProcessScript();
  EXPECT_EQ(p->script.mGetInstructionIndex(), 0);
  world.objects().mFreeObject(target);
  p->mProcessScript();
  EXPECT_EQ(p->script.mGetInstructionIndex(), 1);

  // A handle already freed completes in the start.
  Person* q = mScripted({{69, HandleOf(target)}, {2, {50}}});
  q->mProcessScript();
  EXPECT_EQ(q->script.mGetInstructionIndex(), 1);
}

// The behaviour completes these commands; the instruction after them runs.
TEST_F(PersonScript, BehaviourCompletedCommandsMoveOnOnce) {
  // A base two cells east, set on every case's person; the table shows that Return To Base without
  // a base completes at once.
  Person* base = mPerson(Centre(22, 20));
  struct Case {
    std::string name;
    ScriptLine line;
  };
  for (const Case& c : {Case{"Goto Relative", {33, {21, 20}}}, Case{"Return To Base", {34, {}}},
                        Case{"Legal Path", {28, {21, 20}}}}) {
    // Two pauses follow, so moving on twice would show as index 2. Index 1 after the extra ticks
    // shows the completion advanced the script exactly once.
    Person* p = mScripted({c.line, {2, {50}}, {2, {50}}});
    p->mSetBaseObject(base);
    int32_t ticks = 0;
    // Route searches only progress inside map().mUpdatePathSearches, so it runs after every
    // update; the limit of 400 ticks bounds a command that never finishes.
    while (p->script.mGetInstructionIndex() == 0 && ticks < 400) {
      p->mUpdate();
      map().mUpdatePathSearches();
      ++ticks;
    }
    EXPECT_GT(ticks, 1) << c.name;  // not at once
    EXPECT_LT(ticks, 400) << c.name;
    // Twenty more ticks, well inside the pause of 50, show that the index stays at 1 and that the
    // pause is now running.
    for (int32_t i = 0; i < 20; ++i) p->mUpdate();
    EXPECT_EQ(p->script.mGetInstructionIndex(), 1) << c.name;
    EXPECT_EQ(p->command, PersonCommand_AnimLoop) << c.name;
    world.objects().mFreeObject(p);
  }
}

// With a live base, Return To Base starts entering it and holds instruction 0; freeing the base
// completes the command on the next tick.
TEST_F(PersonScript, ReturnToBaseEndsWhenTheBaseLeaves) {
  Person* base = mPerson(Centre(40, 20));
  Person* p = mScripted({{34, {}}, {2, {50}}});
  p->mSetBaseObject(base);
  p->mProcessScript();
  EXPECT_EQ(p->command, PersonCommand_Enter);
  EXPECT_EQ(p->script.mGetInstructionIndex(), 0);
  world.objects().mFreeObject(base);
  p->mProcessScript();
  EXPECT_EQ(p->script.mGetInstructionIndex(), 1);
}

// With an item inside, the start takes ScriptInsidePath and holds instruction 0, unlike the
// table's childless row, which completes at once; two updates then finish it.
TEST_F(PersonScript, IllegalRoadWithAChildEndsWhenTheContainerHasNoRoute) {
  Person* p = mScripted({{31, {21, 20}}, {2, {50}}});
  Object* item = world.objects().mCreateObject(ObjectTypeEquipment, 1, Centre(20, 20));
  p->mPutInside(nullptr, item);
  p->mProcessScript();
  EXPECT_EQ(p->command, PersonCommand_ScriptInsidePath);
  EXPECT_EQ(p->script.mGetInstructionIndex(), 0);
  p->mUpdate();
  p->mUpdate();
  EXPECT_EQ(p->script.mGetInstructionIndex(), 1);
}

// At 23:50 the 20 in the operands wraps to 00:10, kept in scriptTimer as hours * 256 + minutes, so
// 0 * 256 + 10. 00:09 must not end the command and 00:10 must, so the check works across midnight.
TEST_F(PersonScript, WanderForStartedBeforeMidnightEndsAfterIt) {
  world.world->miHours = 23;
  world.world->miMinutes = 50;
  Person* p = mScripted({{72, {0, 20}}, {2, {50}}});
  p->mProcessScript();
  EXPECT_EQ(p->command, PersonCommand_FindPath);
  EXPECT_EQ(p->scriptTimer, 0 * 256 + 10);
  world.world->miHours = 0;
  world.world->miMinutes = 9;
  p->mProcessScript();
  EXPECT_EQ(p->script.mGetInstructionIndex(), 0);
  world.world->miMinutes = 10;
  p->mProcessScript();
  EXPECT_EQ(p->script.mGetInstructionIndex(), 1);
}

// For a crew member, Join Crew sets bit 0 of muCrewFlags and stops the script with the index
// already past it, so later mProcessScript calls start nothing.
TEST_F(PersonScript, JoinCrewOnACrewMemberEndsItsScript) {
  Person* p = mScripted({{18, {0}}, {2, {0}}}, ObjectTypeCrew);
  p->mProcessScript();
  EXPECT_EQ(p->script.mGetInstructionIndex(), 1);
  EXPECT_FALSE(p->script.mIsRunning());
  EXPECT_TRUE(static_cast<Crew*>(p)->muCrewFlags & 1u);
  p->mProcessScript();
  EXPECT_EQ(p->script.mGetInstructionIndex(), 1);  // the next command never starts
}

// Only persons sharing the caller's buddy group, 3 here, are sent on a Path; the stranger in group
// 4 keeps the command 0 that mPerson gave it.
TEST_F(PersonScript, CallBuddiesMovesOnlyTheCallersGroup) {
  Person* caller = mScripted({{24, {}}, {2, {50}}});
  Person* buddy = mPerson(Centre(30, 30));
  Person* stranger = mPerson(Centre(32, 30));
  caller->mu8BuddyGroup = buddy->mu8BuddyGroup = 3;
  stranger->mu8BuddyGroup = 4;
  caller->mProcessScript();
  EXPECT_EQ(caller->script.mGetInstructionIndex(), 1);
  EXPECT_EQ(buddy->command, PersonCommand_Path);
  EXPECT_EQ(stranger->command, 0);
}

// After the group is set to 7, the third line moves the index to 6 when the second line's operand
// is 1; with operand 0 the two lines only step the index to 2.
TEST_F(PersonScript, SetBuddyGroupAndBribes) {
  Person* p = mScripted({{92, {7}}, {96, {1}}, {97, {6}}});
  for (int32_t i = 0; i < 3; ++i) p->mProcessScript();
  EXPECT_EQ(p->mu8BuddyGroup, 7);
  EXPECT_EQ(p->script.mGetInstructionIndex(), 6);

  Person* q = mScripted({{96, {0}}, {97, {6}}});
  for (int32_t i = 0; i < 2; ++i) q->mProcessScript();
  EXPECT_EQ(q->script.mGetInstructionIndex(), 2);
}

// Each tick the wait puts AnimLoop back, even over a command set from outside; it completes once
// bit 0x40 of event 3's typeByte is set.
TEST_F(PersonScript, WaitEventStandsInPlaceEveryTick) {
  Person* p = mScripted({{12, {3}}, {2, {50}}});
  p->mProcessScript();
  EXPECT_EQ(p->command, PersonCommand_AnimLoop);
  p->mSetCommand(PersonCommand_FindPath);
  p->mProcessScript();
  EXPECT_EQ(p->command, PersonCommand_AnimLoop);
  map().mGetEvent(3).typeByte |= 0x40;
  p->mProcessScript();
  EXPECT_EQ(p->script.mGetInstructionIndex(), 1);
}

}  // namespace
}  // namespace zarbo
