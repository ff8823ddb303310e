/*
 * Tests script commands by running them on a ScriptKind object with the world's object pools. Run
 * writes lines into level script 0, starts the object on that script and advances it a number of
 * ticks; Index reports the instruction it stands on. The tests cover waits and jumps, dialogs,
 * movement, money, items, heat, locks, interface commands and spawning. Each test sets up world
 * state (clock, events, containers, objects addressed by two-byte handles), runs commands, and
 * checks the instruction index and the side effects on the world, the player or the interface.
 */
#include "game/script/script_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/app/game_app.h"
#include "game/data/global_data.h"
#include "game/object/object_manager.h"
#include "game/objects/object_kinds.h"
#include "game/objects/polygonal_object.h"
#include "game/player/player.h"
#include "game/ui/control_panel.h"
#include "game/ui/dialog_panel.h"
#include "support/game_world.h"
#include "support/script_kind.h"

using namespace zarbo;

namespace {

// A scripted object in a world with pools; its script is level script 0.
class ScriptCommands : public ::testing::Test {
 protected:
  // The object stands in the middle of cell (20, 20), the default cell that Create uses.
  ScriptCommands() { o.position = CellPoint(20, 20, 0x8000, 0x8000); }

  void Run(std::initializer_list<ScriptLine> lines, int32_t ticks) {
    PutScript(map(), 0, lines);
    o.mRun(map(), 0);
    o.mTicks(ticks);
  }
  Map& map() { return scope.map(); }
  World& world() { return *scope.world; }
  Object* Create(int32_t type, int32_t subtype, int32_t x = 20, int32_t y = 20) {
    return scope.objects().mCreateObject(type, subtype, CellPoint(x, y));
  }
  // An object handle becomes two operand bytes, low byte first.
  static std::vector<uint8_t> HandleOf(const Object* object) {
    const ObjectHandle h = ObjectHandleOf(object);
    return {static_cast<uint8_t>(h & 0xff), static_cast<uint8_t>(h >> 8)};
  }
  // Appends the remaining operands of a command after a handle.
  static std::vector<uint8_t> With(std::vector<uint8_t> head, std::initializer_list<uint8_t> tail) {
    head.insert(head.end(), tail);
    return head;
  }
  int32_t Index() const { return o.script.mGetInstructionIndex(); }
  int32_t CountUsed(int32_t type) {
    int32_t n = 0;
    for (Object* x = scope.objects().mGetFirstOfType(type); x; x = x->mGetNextOfType()) ++n;
    return n;
  }

  ScriptKind o;  // outlives the world, whose shutdown may still unlink it
  GameWorldScope scope;
};

// ---- waits, jumps and dialogs ------------------------------------------------

struct FlowCase {
  std::string name;
  std::vector<ScriptLine> lines;
  std::function<void(World&)> setup;
  int32_t ticks;
  int32_t index;  // where the script stands afterwards
};

// A Pause unit is 30 process ticks, so Pause 1 is still waiting on tick 29 and done on tick 30.
// Bit 0x40 of an event's type byte turns it on. JumpIfRandom 0 never jumps and 101 always does. A
// Call Script number past 127 jumps within the current script to its second operand, and the call
// stack stays at depth 0.
TEST_F(ScriptCommands, WaitsAndJumps) {
  const std::vector<FlowCase> cases = {
      {"Pause 0 completes in its start", {{2, {0}}}, nullptr, 1, 1},
      {"Pause 1 is still waiting on the 29th tick", {{2, {1}}}, nullptr, 29, 0},
      {"Pause 1 completes on the 30th process tick", {{2, {1}}}, nullptr, 30, 1},
      {"Random Pause 0, 0 completes at once", {{3, {0, 0}}}, nullptr, 1, 1},
      {"Jump", {{4, {3}}}, nullptr, 1, 3},
      {"JumpIfEvent on jumps", {{73, {3, 6}}}, [](World& w) { w.moMap.mGetEvent(3).typeByte |= 0x40; }, 1, 6},
      {"JumpIfEvent off goes on", {{73, {3, 6}}}, nullptr, 1, 1},
      {"JumpIfNotEvent on goes on", {{82, {3, 6}}}, [](World& w) { w.moMap.mGetEvent(3).typeByte |= 0x40; }, 1,
       1},
      {"JumpIfNotEvent off jumps", {{82, {3, 6}}}, nullptr, 1, 6},
      {"JumpIfRandom 0 never jumps", {{83, {0, 6}}}, nullptr, 1, 1},
      {"JumpIfRandom 101 always jumps", {{83, {101, 6}}}, nullptr, 1, 6},
      {"Wait Until 23:59 is not met at 0:00", {{11, {23, 59}}}, [](World& w) { w.miHours = 0; }, 3, 0},
      {"Wait Until 23:59 is met at 23:59", {{11, {23, 59}}},
       [](World& w) {
         w.miHours = 23;
         w.miMinutes = 59;
       },
       1, 1},
      {"Wait Event waits while the event is off", {{12, {9}}}, nullptr, 3, 0},
      {"Wait Not Event goes on while it is off", {{56, {9}}}, nullptr, 1, 1},
      {"Wait Crew In Range without crew waits", {{13, {5}}}, nullptr, 3, 0},
      {"Call Script of a script past 127 jumps in the current script", {{36, {200, 2}}, {100, {}}, {100, {}}},
       nullptr, 1, 2},
      {"Stop never completes", {{5, {}}}, nullptr, 3, 0},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is shared by every row, so event 3 and the clock are reset each time before the
    // row's setup runs.
    world().moMap.mGetEvent(3).typeByte = 0;
    world().miHours = world().miMinutes = 0;
    if (c.setup) c.setup(world());
    // Script 0 is emptied and rebuilt by hand. Operands of all lines go into one flat array, so
    // `at` carries on from line to line.
    PutScript(map(), 0, {});
    Script& script = map().scripts[0];
    std::size_t at = 0;
    for (const ScriptLine& line : c.lines) {
      script.commands[script.count++] = line.code;
      for (uint8_t byte : line.operands) script.operands[at++] = byte;
    }
    o.mRun(map(), 0);
    o.mTicks(c.ticks);
    EXPECT_EQ(Index(), c.index);
    EXPECT_EQ(o.script.stackIndex, 0);
  }
}

// RandRange(7) after a reset gives the same draw the command will make. After one tick the timer
// is (2 + r) * 30 - 1: the minimum of 2 plus the spread, in 30-tick units, less the tick already
// run.
TEST_F(ScriptCommands, RandomPauseWaitsTheMinimumAndADrawnSpread) {
  RuntimeRandReset();
  const int32_t r = RandRange(7);
  RuntimeRandReset();
  Run({{3, {2, 7}}}, 1);
  EXPECT_EQ(o.scriptTimer, (2 + r) * 30 - 1);
}

struct DialogCase {
  std::string name;
  ScriptLine line;
  int32_t yes;
  uint16_t text;  // posted on the answer
  int32_t index;
  uint32_t price;  // of the offer, 0 for a question
};

// Operand bytes 1-2, 3-4 and 5-6 are the question, yes and no string ids, low byte first, and the
// last byte is where a "no" jumps to. Pay Now has two leading price bytes, high byte first,
// multiplied by 5: 255, 255 gives 65535 * 5 = 327675, and 0, 10 gives 50. An offer has reply kind
// 1 and a question reply kind 3.
TEST_F(ScriptCommands, QuestionsAndOffersGoOnByTheAnswer) {
  const std::vector<DialogCase> cases = {
      {"JumpYesNo answered yes", {85, {1, 2, 3, 4, 5, 6, 9}}, 1, 0x0403, 1, 0},
      {"JumpYesNo answered no", {85, {1, 2, 3, 4, 5, 6, 9}}, 0, 0x0605, 9, 0},
      {"Pay Now 255, 255 answered yes", {43, {255, 255, 1, 2, 3, 4, 5, 6, 9}}, 1, 0x0403, 1, 327675},
      {"Pay Now answered no", {43, {0, 10, 1, 2, 3, 4, 5, 6, 9}}, 0, 0x0605, 9, 50},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    DialogPanel& panel = *scope.interface.mpDialogPanel;
    panel.mReset();
    o.flags |= ObjectFlag_Answered;  // from an earlier question
    Run({c.line}, 3);
    ASSERT_EQ(panel.moQueue.count, 1);
    PlayerMessageBase* asked = panel.moQueue.head;
    EXPECT_EQ(asked->mGetStringId(), 0x0201);
    EXPECT_EQ(asked->mGetPrice(), static_cast<int32_t>(c.price));
    EXPECT_EQ(asked->mGetReplyKind(), c.price ? 1 : 3);
    EXPECT_EQ(o.offerPrice, c.price);
    EXPECT_EQ(Index(), 0);
    EXPECT_EQ(panel.mpCurrent, asked);
    if (c.yes)
      asked->mAccept();
    else
      asked->mDecline();
    // Answering resets the reply kind to 0. The next tick queues the answer's line, makes it
    // current and moves the script on.
    EXPECT_EQ(asked->mGetReplyKind(), 0);
    o.mTicks(1);
    // The answer's line is queued and the panel goes on to it.
    ASSERT_EQ(panel.moQueue.count, 2);
    EXPECT_EQ(panel.moQueue.tail->mGetStringId(), c.text);
    EXPECT_EQ(panel.mpCurrent, panel.moQueue.tail);
    EXPECT_EQ(Index(), c.index);
  }
  scope.interface.mpDialogPanel->mReset();
}

// ---- movement and persons ------------------------------------------------------

TEST_F(ScriptCommands, FaceDirectionTakesOnlyTheEightDirections) {
  // Only 0 to 7 are accepted. An out-of-range direction leaves both the facing and its bit
  // unchanged, and direction 7 sets bit 1 << 7.
  o.facing = 2;
  o.facingBit = 4;
  EXPECT_FALSE(ScriptFaceDirection(o, 8));
  EXPECT_FALSE(ScriptFaceDirection(o, 255));
  EXPECT_EQ(o.facing, 2);
  EXPECT_EQ(o.facingBit, 4);
  EXPECT_TRUE(ScriptFaceDirection(o, 7));
  EXPECT_EQ(o.facingBit, 0x80);
  Run({{32, {3}}}, 1);  // the root: done at once, unturned
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(o.facing, 7);
}

// The operands are hours and minutes to add to the clock. 23:50 plus 20 minutes wraps to 0:10, and
// the timer stores hours * 256 + minutes = 10.
TEST_F(ScriptCommands, WanderForEndsAtTheClockTimeAcrossMidnight) {
  world().miHours = 23;
  world().miMinutes = 50;
  Run({{72, {0, 20}}}, 2);
  EXPECT_EQ(o.scriptTimer, 10);  // 0:10
  EXPECT_EQ(Index(), 0);
  world().miHours = 0;
  world().miMinutes = 10;
  o.mTicks(1);
  EXPECT_EQ(Index(), 1);
}

// 10:30 plus 1 hour and 150 minutes is 14:00, stored as 14 * 256 = 3584. The command is done when
// the clock reaches that time.
TEST_F(ScriptCommands, WanderForCarriesEveryWholeHourOfItsMinutes) {
  world().miHours = 10;
  world().miMinutes = 30;
  Run({{72, {1, 150}}}, 1);  // 1 h 150 min from 10:30 is 14:00
  EXPECT_EQ(o.scriptTimer, 14 * 256);
  world().miHours = 14;
  world().miMinutes = 0;
  o.mTicks(1);
  EXPECT_EQ(Index(), 1);
}

// A handle to a freed object leaves Goto Object nothing to reach, so it completes on its first
// tick.
TEST_F(ScriptCommands, GotoObjectOfAFreedObjectCompletesInItsStart) {
  Object* target = Create(ObjectTypeCivilian, 1);
  const std::vector<uint8_t> handle = HandleOf(target);
  scope.objects().mFreeObject(target);
  Run({{69, handle}}, 1);
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(o.log, (std::vector<ScriptKind::Entry>{{1, 69, true}}));
}

// Records each goal it is given instead of planning a route, so the goals can be checked directly.
class Walker : public ScriptKind {
 public:
  void mGoToTarget(Object* target, const FixedVector3* point, const FixedVector3* offset, int32_t legal) override {
    goals.push_back({target, *point, *offset, legal});
  }
  struct Goal {
    Object* target;
    FixedVector3 point, offset;
    int32_t legal;
  };
  std::vector<Goal> goals;
};

// Goto Point draws two values bounded by 65535 from seed 1234, y first and then x, and uses them
// as the offset. Commands 28 and 29 aim at the middle of the cell, walking and running. Goto
// Object aims at the target's cell with a middle offset.
TEST_F(ScriptCommands, GoalsAndTheirOffsets) {
  Object* target = Create(ObjectTypeCivilian, 1, 30, 31);
  PutScript(map(), 0, {{1, {5, 6}}, {28, {7, 8}}, {29, {9, 10}}, {69, HandleOf(target)}});
  world().muRandomSeed = 1234;
  const int32_t ry = static_cast<int32_t>(world().mRandom(65535));
  const int32_t rx = static_cast<int32_t>(world().mRandom(65535));
  world().muRandomSeed = 1234;
  Walker walker;
  walker.mRun(map(), 0);
  walker.mTicks(4);  // "Goto Point" never completes on its own
  walker.script.mJumpTo(1);
  walker.mTicks(3);
  ASSERT_EQ(walker.goals.size(), 4u);
  EXPECT_EQ(walker.goals[0].point, CellPoint(5, 6));
  EXPECT_EQ(walker.goals[0].offset, FixedVector3(XFixed(rx), XFixed(ry), XFixed(0)));
  EXPECT_EQ(walker.goals[0].legal, 1);
  EXPECT_EQ(walker.goals[1].point, CellPoint(7, 8, 0x8000, 0x8000));
  EXPECT_EQ(walker.goals[1].legal, 1);
  EXPECT_EQ(walker.goals[2].point, CellPoint(9, 10, 0x8000, 0x8000));
  EXPECT_EQ(walker.goals[2].legal, 0);
  EXPECT_EQ(walker.goals[3].target, target);
  EXPECT_EQ(walker.goals[3].point, CellPoint(30, 31));
  EXPECT_EQ(walker.goals[3].offset, FixedVector3(XFixed(0x8000), XFixed(0x8000), XFixed(0)));
  EXPECT_EQ(walker.goals[3].legal, 0);
  EXPECT_EQ(walker.script.mGetInstructionIndex(), 4);  // no route: "Goto Object" is done
}

TEST_F(ScriptCommands, CrewInRangeIsCountedStrictlyWithinTheRadius) {
  auto* crew = static_cast<Crew*>(Create(ObjectTypeCrew, 0));
  // The member stands two cells from the scripted object, which is used below to test the edge of
  // the radius.
  crew->position = CellPoint(22, 20, 0x8000, 0x8000);  // two cells away
  crew->muCrewFlags |= 1;                               // in play
  crew->hitPoints = 10;
  crew->mPlace(0, 1);
  struct Case {
    ScriptLine line;
    bool inside;
    int32_t index;
  };
  // Radius 2 keeps command 13 waiting and radius 3 lets it go on. Command 59 with radius 3 goes on
  // only while the member is not inside the car.
  const Case cases[] = {
      {{13, {2}}, false, 0}, {{13, {3}}, false, 1}, {{59, {3}}, true, 0}, {{59, {3}}, false, 1}};
  Object* car = Create(ObjectTypeCar, 1, 50, 50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.code * 100 + c.line.operands[0] + (c.inside ? 1000 : 0));
    crew->mSetContainer(c.inside ? car : nullptr);
    Run({c.line}, 3);
    EXPECT_EQ(Index(), c.index);
  }
  crew->mSetContainer(nullptr);
  // Command 107 gives the member a heat source: with operands 3 and 40, its level is 40 and its
  // range 5.
  Run({{107, {3, 40}}}, 1);
  ASSERT_NE(crew->heatSource, nullptr);
  EXPECT_EQ(crew->heatSource->level, 40);
  EXPECT_EQ(crew->heatSource->range, 5);
}

TEST_F(ScriptCommands, SitOnItAndSwivelTurnsForEver) {
  // Each tick adds 10 to the distance counter (350 to 380 over three ticks), and the command never
  // moves on.
  o.distanceCounter = 350;
  Run({{81, {}}}, 3);
  EXPECT_EQ(o.distanceCounter, 380);
  EXPECT_EQ(Index(), 0);
}

// ---- money, items, heat, locks and the interface ---------------------------------

TEST_F(ScriptCommands, GetCashTakesOnlyWhatFitsIntoTheCash) {
  // The object's cash is capped at 65535. Get Cash therefore takes only 65435 of the bank's 70000,
  // and Give Cash later hands all 65535 back.
  Object* bank = Create(ObjectTypeBuilding, 0);
  bank->money = 70000;
  o.cash = 100;
  o.mSetContainer(bank);
  Run({{52, {}}, {53, {}}}, 1);
  EXPECT_EQ(o.cash, 65535);
  EXPECT_EQ(bank->money, 70000 - 65435);
  o.mTicks(1);  // "Give Cash"
  EXPECT_EQ(o.cash, 0);
  EXPECT_EQ(bank->money, 70000 - 65435 + 65535);
  o.mSetContainer(nullptr);
}

TEST_F(ScriptCommands, MoneyOutsideAContainerAndForThePlayer) {
  o.cash = 5;
  world().moPlayer.miCash = 10;
  // Outside a container, Get Cash and Give Cash change nothing but still complete. 51 sets the
  // cash low byte first (0x1234). 74 with 1, 0 adds 1280 to the player's cash, which is 256 * 5:
  // high byte first, times five, like the Pay Now price.
  Run({{52, {}}, {53, {}}, {51, {0x34, 0x12}}, {74, {1, 0}}}, 2);
  EXPECT_EQ(o.cash, 5);
  EXPECT_EQ(Index(), 2);
  o.mTicks(2);
  EXPECT_EQ(o.cash, 0x1234);
  EXPECT_EQ(world().moPlayer.miCash, 10 + 1280);
  EXPECT_EQ(Index(), 4);
}

TEST_F(ScriptCommands, ItemsMoveBetweenTheObjectAndItsContainer) {
  Object* bank = Create(ObjectTypeBuilding, 0);
  Object* a = Create(ObjectTypeEquipment, 2);
  Object* b = Create(ObjectTypeEquipment, 3);
  Object* person = Create(ObjectTypeCivilian, 1);
  a->mSetContainer(bank);
  b->mSetContainer(bank);
  person->mSetContainer(bank);
  o.mSetContainer(bank);
  // Take Equipment moves only the bank's equipment to the object and leaves the person in the
  // bank, and Give Equipment moves it back. The two command-75 lines find no item of subtype 0 or
  // 77 and create none. Drop puts a decor object of subtype 4 in the object's cell.
  Run({{54, {}}, {55, {}}, {75, {0, 0, 0}}, {75, {0, 77, 0}}, {17, {ObjectTypeDecor, 4}}}, 1);
  EXPECT_EQ(a->container, &o);
  EXPECT_EQ(b->container, &o);
  EXPECT_EQ(person->container, bank);
  o.mTicks(1);  // "Give Equipment"
  EXPECT_EQ(a->container, bank);
  EXPECT_EQ(o.children.count, 0);
  const int32_t items = CountUsed(ObjectTypeEquipment);
  o.mTicks(2);  // no item of subtype 0 or 77
  EXPECT_EQ(CountUsed(ObjectTypeEquipment), items);
  o.mTicks(1);  // "Drop"
  Object* dropped = scope.objects().mGetFirstOfType(ObjectTypeDecor);
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->subtype, 4);
  EXPECT_EQ(dropped->cell, map().mGetCell(20, 20));
  EXPECT_EQ(Index(), 5);
  o.mSetContainer(nullptr);
}

TEST_F(ScriptCommands, HeatFlagsAndMarks) {
  Object* guard = Create(ObjectTypeGuard, 1);
  // One command runs per tick. 86 makes an unowned heat source at cell (10, 12) with level 0x012c
  // = 300. 45 and 101 set bits 7 and 4 of the object's flags, and 108 sets bit 2 on the guard. 104
  // with 2 sets bits 21-22 of the object's flags to 2, and 106 gives the guard marker 1. The
  // seventh line, 104 with 3, runs on the next tick.
  Run({{86, {10, 12, 0x2c, 0x01}},
       {45, {1}},
       {101, {1}},
       {108, With(HandleOf(guard), {1})},
       {104, {2}},
       {106, With(HandleOf(guard), {1})},
       {104, {3}}},
      6);
  const HeatSource* heat = nullptr;
  for (const HeatSource& h : map().heatSources)
    if (h.inUse) heat = &h;
  ASSERT_NE(heat, nullptr);
  EXPECT_EQ(heat->owner, nullptr);
  EXPECT_EQ(heat->position, CellPoint(10, 12));
  EXPECT_EQ(heat->level, 300);
  EXPECT_TRUE(heat->flags & 1);
  EXPECT_TRUE(o.flags & (1u << 7));
  EXPECT_TRUE(o.flags & (1u << 4));
  EXPECT_TRUE(guard->flags & (1u << 2));
  EXPECT_EQ((o.flags >> 21) & 3, 2u);
  EXPECT_EQ(guard->marker, 1);
  o.mTicks(1);
  EXPECT_EQ((o.flags >> 21) & 3, 0u);  // mark 3 clears it
}

// The lock commands set the disabled or removed bits of the chosen modes on
// the locks of a live lockable object, by class or by security feature index.
TEST_F(ScriptCommands, LockCommandsReachOnlyLiveLockableObjects) {
  GlobalData& data = XGameApp().mGlobalData();
  const struct {
    int32_t cls;
    const char* name;
  } globals[3] = {{2, "mortlock"}, {1, "CCTV"}, {2, "StandYale"}};
  // Global lock records 1 to 3 get a class and a name string, and the three locks are chained
  // through links[0] starting from locks[0].
  std::array<Lock, 3> locks{};
  for (int32_t i = 0; i < 3; ++i) {
    data.maoLocks[i + 1].miClass = globals[i].cls;
    data.maoLocks[i + 1].mi16Name = static_cast<int16_t>(10 + i);
    std::snprintf(data.macGlobalStrings[10 + i], GlobalString_RecordSize, "%s", globals[i].name);
    locks[static_cast<std::size_t>(i)].definition = static_cast<int16_t>(0x1800 | (i + 1));
    if (i < 2) locks[static_cast<std::size_t>(i)].links[0] = &locks[static_cast<std::size_t>(i) + 1];
  }
  auto* bank = static_cast<PolygonalObject*>(Create(ObjectTypeBuilding, 1));
  auto* gone = static_cast<PolygonalObject*>(Create(ObjectTypeBuilding, 1));
  Object* person = Create(ObjectTypeCivilian, 1);
  bank->mpoFirstLock = gone->mpoFirstLock = &locks[0];
  const std::vector<uint8_t> goneHandle = HandleOf(gone);
  scope.objects().mFreeObject(gone);
  // The freed building and the person are not lockable, so their commands change nothing, yet
  // every line still completes and the index reaches 8.
  Run({{88, With(goneHandle, {1, 3})},
       {88, With(HandleOf(person), {1, 3})},
       {88, With(HandleOf(bank), {3, 1})},      // disable all by day (low bit of 3)
       {89, With(HandleOf(bank), {0, 2, 1})},   // enable class 2 by day again
       {90, With(HandleOf(bank), {1, 14, 2})},  // disable MortLock (14) at night
       {94, With(HandleOf(bank), {1, 2})},      // remove class 1 at night
       {95, With(HandleOf(bank), {13, 1})},     // remove StandYale (13) by day
       {93, With(HandleOf(bank), {0})}},        // no mode chosen
      8);
  EXPECT_EQ(Index(), 8);
  EXPECT_EQ(locks[0].state, LockState_Disabled << 1);
  EXPECT_EQ(locks[1].state, LockState_Disabled | (LockState_Removed << 1));
  EXPECT_EQ(locks[2].state, static_cast<uint32_t>(LockState_Removed));
  for (const Lock& lock : locks) EXPECT_FALSE(lock.mIsActive(0) || lock.mIsActive(1));
  bank->mpoFirstLock = nullptr;
}

TEST_F(ScriptCommands, EventsAndMessagesReachTheInterface) {
  Event& event = map().mGetEvent(5);
  event.message = 77;
  // 16 posts event 5's message (77) as a kind 0 message. 19 posts string 0x3010 as kind 2, built
  // low byte first from 0x10 and 0x30. 27 turns the event off.
  Run({{16, {5}}, {19, {0x10, 0x30, 2}}, {27, {5}}}, 3);
  const Player& player = world().moPlayer;
  ASSERT_EQ(player.mCountMessagesKind0(), 1);
  EXPECT_EQ(player.mGetFirstMessageKind0()->mGetStringId(), 77);
  ASSERT_EQ(player.mCountMessagesKind2(), 1);
  EXPECT_EQ(player.mGetLastMessageKind2()->mGetStringId(), 0x3010);
  EXPECT_FALSE(event.mIsOn());  // "Reset Event"
}

TEST_F(ScriptCommands, MiniMapMarkers) {
  Object* car = Create(ObjectTypeCar, 1);
  Object* gone = Create(ObjectTypeCar, 2);
  const std::vector<uint8_t> goneHandle = HandleOf(gone);
  scope.objects().mFreeObject(gone);
  // 47 with 1, 4 marks the scripted object with kind 4, and 47 with 0, 0 removes that marker. 48
  // marks the object named by its handle, doing nothing for the freed car and marking the live
  // one.
  Run({{47, {1, 4}}, {48, With(goneHandle, {1, 2})}, {48, With(HandleOf(car), {1, 2})}, {47, {0, 0}}}, 3);
  const MiniMap& map = scope.interface.mpControlPanel->moMiniMap;
  auto marked = [&map] {
    int32_t n = 0;
    for (const MiniMapMarker& marker : map.maoMarkers) n += marker.object ? 1 : 0;
    return n;
  };
  EXPECT_EQ(marked(), 2);
  ASSERT_NE(map.mFindMarker(&o), nullptr);
  EXPECT_EQ(map.mFindMarker(&o)->kind, 4);
  EXPECT_NE(map.mFindMarker(car), nullptr);
  o.mTicks(1);
  EXPECT_EQ(marked(), 1);
  EXPECT_EQ(map.mFindMarker(&o), nullptr);
  EXPECT_NE(map.mFindMarker(car), nullptr);
}

TEST_F(ScriptCommands, DialogsPauseTheGameUntilThePanelCloses) {
  // Command 77 selects the object and pauses the game. 78 waits while the dialog panel is open,
  // then unpauses and clears the selection. 79 locks input and stops scrolling, and 80 unlocks
  // input. 105 sets the view bounds, which the checks read as 72, 1, 127 and 100.
  Run({{77, {}}, {78, {}}, {79, {}}, {80, {}}, {105, {200, 1, 255, 100}}}, 1);
  EXPECT_EQ(scope.objects().selected, &o);
  EXPECT_EQ(scope.app.miPause, 1);
  scope.interface.mOpenDialogPanel(DialogPanelMode_Message, nullptr);
  o.mTicks(3);
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(scope.app.miPause, 1);
  scope.interface.mCloseDialogPanel();
  o.mTicks(1);
  EXPECT_EQ(Index(), 2);
  EXPECT_EQ(scope.app.miPause, 0);
  EXPECT_EQ(scope.objects().selected, nullptr);
  o.mTicks(1);
  EXPECT_TRUE(scope.app.muFlags & GameAppFlag_InputLocked);
  EXPECT_EQ(scope.view->miScrollingEnabled, 0);
  o.mTicks(2);
  EXPECT_FALSE(scope.app.muFlags & GameAppFlag_InputLocked);
  EXPECT_EQ(scope.view->miViewMinX, 72);
  EXPECT_EQ(scope.view->miViewMinY, 1);
  EXPECT_EQ(scope.view->miViewMaxX, 127);
  EXPECT_EQ(scope.view->miViewMaxY, 100);
}

TEST_F(ScriptCommands, DialogEndWithoutAnOpenPanelResumesOnItsFirstTick) {
  scope.app.miPause = 1;
  // Without an open panel, Dialog End completes on its first tick and lifts the pause.
  Run({{78, {}}}, 1);
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(scope.app.miPause, 0);
}

// ---- spawning -------------------------------------------------------------------

TEST_F(ScriptCommands, SpawnMakesTheBatchAtOnceOnItsOwnScripts) {
  // Script 4 is what the spawned guards run. The building is started by hand on script 0 and
  // updated once to run the spawn.
  PutScript(map(), 4, {{100, {}}, {100, {}}, {81, {}}});
  PutScript(map(), 0, {{39, {ObjectTypeGuard, 1, 4, 2, 3}}});
  Object* station = Create(ObjectTypeBuilding, 3);
  station->position = o.position;
  station->script.mCallScript(map(), 0);
  station->script.mSetRunning(1);
  station->script.newInstructionFlag = 1;
  station->mUpdate();
  EXPECT_EQ(station->script.mGetInstructionIndex(), 1);
  std::vector<Object*> guards;
  for (Object* g = scope.objects().mGetFirstOfType(ObjectTypeGuard); g; g = g->mGetNextOfType()) guards.push_back(g);
  ASSERT_EQ(guards.size(), 3u);
  // They come out at the spawner's position, for a building its door.
  FixedVector3 door;
  station->mGetPosition(&door);
  // All three guards stand at the building's mGetPosition point in that point's cell, face 4, run
  // script 4 from instruction 2, and name the building as their base object.
  for (Object* g : guards) {
    EXPECT_EQ(g->position, door);
    EXPECT_EQ(g->facing, 4);
    EXPECT_EQ(g->cell, map().mGetCellAt(door));
    EXPECT_EQ(g->script.frames[0].script, &map().scripts[4]);
    EXPECT_EQ(g->script.mGetInstructionIndex(), 2);
    EXPECT_EQ(g->script.mIsRunning(), 1);
    EXPECT_EQ(g->script.newInstructionFlag, 1);
    EXPECT_EQ(g->mGetBaseObject(), station);
  }
}

TEST_F(ScriptCommands, SpawnOverTimeSpreadsTheBatch) {
  world().miTicksPerMinute = 100;
  // 100 ticks a minute over 60 minutes is 6000 ticks for two spawns, one every 3000. The first
  // appears 3000 ticks after the start and the second after 6000, when the command completes.
  Run({{40, {ObjectTypeCivilian, 1, 0, 0, 2, 60}}}, 1);  // started on tick 1
  o.mTicks(2999);
  EXPECT_EQ(CountUsed(ObjectTypeCivilian), 0);
  o.mTicks(1);  // tick 3001: 3000 after the start
  EXPECT_EQ(CountUsed(ObjectTypeCivilian), 1);
  o.mTicks(3000);
  EXPECT_EQ(CountUsed(ObjectTypeCivilian), 1);
  EXPECT_EQ(Index(), 0);
  o.mTicks(1);  // 6001 after the start
  EXPECT_EQ(CountUsed(ObjectTypeCivilian), 2);
  EXPECT_EQ(Index(), 1);
}

TEST_F(ScriptCommands, SpawnOverTimeOfNoneCompletesAtOnce) {
  world().miTicksPerMinute = 100;
  // A batch of 0 spawns nothing and completes on its first tick.
  Run({{40, {ObjectTypeCivilian, 1, 0, 0, 0, 60}}}, 1);
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(CountUsed(ObjectTypeCivilian), 0);
}

TEST_F(ScriptCommands, ABaseObjectWhoseSlotWasTakenAgainIsGone) {
  Object* station = Create(ObjectTypeBuilding, 3);
  Object* officer = Create(ObjectTypeLaw, 1);
  // The base object link must notice slot reuse. After the station is freed, the link reads null,
  // and it stays null when a new building takes the same slot.
  officer->mSetBaseObject(station);
  EXPECT_EQ(officer->mGetBaseObject(), station);
  scope.objects().mFreeObject(station);
  EXPECT_EQ(officer->mGetBaseObject(), nullptr);
  Object* other = Create(ObjectTypeBuilding, 5);
  ASSERT_EQ(other, station);  // the same slot
  EXPECT_EQ(officer->mGetBaseObject(), nullptr);
}

}  // namespace
