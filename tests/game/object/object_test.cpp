/*
 * Tests the base object's behaviour beyond movement: command setting and naming, reinitialising an
 * object off every list, placement, facings and dialog answers, entering and leaving containers,
 * manhole travel between buildings, crew and radius searches, attachment, timers, voice lines,
 * routes and script stepping. Most tests build a GameWorldScope and create objects through its
 * manager, so cell links, pools and heat sources are real. The command tests use a standalone
 * TestKind after mInit.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/objects/object_kinds.h"
#include "platform/dialogs.h"
#include "support/game_world.h"
#include "test_kind.h"

using namespace zarbo;

TEST(ObjectCommand, DeadObjectsTakeOnlyDeadStateCommands) {
  TestKind o;
  o.mInit();
  o.hitPoints = 0;
  // With no hit points an ordinary command returns 1 but is not stored, so command stays 0, while
  // each listed dead-state command is stored.
  EXPECT_EQ(o.mSetCommand(PersonCommand_Path), 1);
  EXPECT_EQ(o.command, 0);
  for (int32_t dead : {19, 20, 21, 58, 59, 64, 65, 66}) {
    o.mSetCommand(dead);
    EXPECT_EQ(o.command, dead);
  }
  o.hitPoints = 5;
  // Setting the same command twice while alive still shifts it into previousCommand, so repeats
  // are not skipped.
  o.mSetCommand(5);
  o.mSetCommand(5);
  EXPECT_EQ(o.previousCommand, 5);
  XTraceCapture trace;
  // A command past the name table is still stored, and a trace line reports it.
  o.mSetCommand(200);
  EXPECT_EQ(o.command, 200);
  EXPECT_TRUE(trace.mContains("Out of range Command set 200"));
}

TEST(ObjectCommand, NamesAndTheirFallbacks) {
  // Named entries return their identifier text; 9 lies inside the range without a name, while 153
  // and -1 lie outside it (152 is the last named), and each case builds its own fallback text
  // around the number.
  EXPECT_STREQ(Object::mGetCommandNameOf(5), "ObjectCommand_Zarbo");
  EXPECT_STREQ(Object::mGetCommandNameOf(152), "EquipmentCommand_SpiderMineExploding");
  EXPECT_STREQ(Object::mGetCommandNameOf(98), "PersonCommand_LawLostTargetContinueToLastKnowPosition");
  EXPECT_STREQ(Object::mGetCommandNameOf(9), "Command ( 9 ) does not have look-up entry!");
  EXPECT_STREQ(Object::mGetCommandNameOf(153), "Command ( 153 ) is out of range.");
  EXPECT_STREQ(Object::mGetCommandNameOf(-1), "Command ( -1 ) is out of range.");
  TestKind o;
  o.command = CarCommand_PanicBrake;
  EXPECT_STREQ(o.mGetCommandName(), "CarCommand_PanicBrake");
}

TEST(Object, InitLeavesEveryListItWasOn) {
  GameWorldScope scope;
  ObjectManager& manager = scope.objects();
  Object* car = manager.mCreateObject(ObjectTypeCar, 1, CellPoint(2, 2));
  Object* item = manager.mCreateObject(ObjectTypeEquipment, 1, CellPoint(2, 2));
  Object* inside = manager.mCreateObject(ObjectTypeEquipment, 2, CellPoint(2, 2));
  item->mPlace(0, 1);
  car->mAttach(item);
  inside->mSetContainer(item);
  // An unowned heat source is enough to give the item a fleeing list to be on.
  HeatSource* heat = scope.map().mCreateHeatSource(nullptr, CellPoint(2, 2), 5, 0);
  heat->fleeing.mInsertOnList(&item->heatLink);
  // mInit takes the item off its cell, off the car it is attached to and off the heat list, and
  // releases the object inside it, while its active-list link in the manager stays.
  item->mInit();
  EXPECT_EQ(scope.map().mGetCellAt(CellPoint(2, 2))->objects.count, 0);
  EXPECT_EQ(car->attached.count, 0);
  EXPECT_EQ(heat->fleeing.count, 0);
  EXPECT_EQ(item->cellLink.list, nullptr);
  EXPECT_EQ(item->attachedLink.list, nullptr);
  EXPECT_EQ(inside->container, nullptr);
  EXPECT_EQ(inside->siblingLink.list, nullptr);
  EXPECT_TRUE(item->flags & ObjectFlag_Drawn);
  EXPECT_EQ(item->activeLink.list, &manager.active);  // the manager's links stay
}

TEST(Object, PlaceTakesTheZoneAndKeepsLargeFacingsWithoutABit) {
  GameWorldScope scope;
  AddTestPiece(scope.map(), 1, 0, 4, 4, 2, 2, 7);
  Object* o = scope.objects().mCreateObject(ObjectTypeCivilian, 1, CellPoint(5, 5, 0x1000));
  // Facing 3 gives facingBit 8 and facing 2 gives 4 below; the zone 7 comes from the piece under
  // (5, 5).
  o->mPlace(3, 1);
  EXPECT_EQ(o->facingBit, 8);
  EXPECT_EQ(o->zone, 7);
  EXPECT_EQ(o->cell, scope.map().mGetCell(5, 5));
  EXPECT_EQ(o->mIsInWorld(), 1);
  // Facing 9 is kept as given but gets no bit; mTurn(1) from 9 yields 2, so turning wraps within
  // the eight facings.
  o->mPlace(9, 0);
  EXPECT_EQ(o->facing, 9);
  EXPECT_EQ(o->facingBit, 0);
  EXPECT_EQ(o->mTurn(1), 2);
  EXPECT_EQ(o->facingBit, 4);
  // 0x106 gives 2, the same as (6 + 4) mod 8, so the higher bits are dropped; 0x1A5 gives 0x5A,
  // the low byte 0xA5 with its two halves swapped.
  EXPECT_EQ(Object::mOppositeDirection(0x106), 2);
  EXPECT_EQ(Object::mOppositeDirectionBit(0x1A5), 0x5A);
  // An answer of 3 sets both answer flags; an answer of 0 leaves the yes flag clear.
  EXPECT_EQ(o->mSetDialogAnswer(3) & (ObjectFlag_Answered | ObjectFlag_AnswerYes),
            ObjectFlag_Answered | ObjectFlag_AnswerYes);
  EXPECT_EQ(o->mSetDialogAnswer(0) & ObjectFlag_AnswerYes, 0u);
}

namespace {

struct ContainerFixture : ::testing::Test {
  void SetUp() override {
    car =
        static_cast<Car*>(scope.objects().mCreateObject(ObjectTypeCar, 1, CellPoint(10, 10, 0x3000, 0xE000)));
    person = scope.objects().mCreateObject(ObjectTypeCivilian, 1, CellPoint(12, 12));
    person->hitPoints = 10;
    car->mPlace(0, 1);
    person->mPlace(0, 1);
  }
  GameWorldScope scope;
  Car* car = nullptr;
  Object* person = nullptr;
};

}  // namespace

TEST_F(ContainerFixture, EnterLeavesTheCellAndLeavingCentresOnTheContainersPosition) {
  person->command = PersonCommand_Path;
  person->flags |= ObjectFlag_MarkedChild;
  // Entering unlinks the person from its cell, adds it to the car's children, resets the command
  // to ObjectCommand_Null and sets ObjectFlag_MarkedChild on the car as well.
  person->mEnter(car);
  EXPECT_EQ(person->container, car);
  EXPECT_EQ(person->cell, nullptr);
  EXPECT_EQ(scope.map().mGetCell(12, 12)->objects.count, 0);
  EXPECT_EQ(car->children.mGetFirst(), person);
  EXPECT_EQ(person->command, ObjectCommand_Null);
  EXPECT_TRUE(car->flags & ObjectFlag_MarkedChild);
  person->mLeaveContainer();
  EXPECT_EQ(person->container, nullptr);
  // A car's position query is its exit point, one cell beside it.
  EXPECT_EQ(person->position, CellPoint(11, 10, 0x8000, 0x8000));
  EXPECT_EQ(person->cell, scope.map().mGetCell(11, 10));
  EXPECT_EQ(car->children.count, 0);
}

TEST_F(ContainerFixture, TakeOutKeepsTheContainersExactPosition) {
  Object* item = scope.objects().mCreateObject(ObjectTypeEquipment, 23, FixedVector3());  // a jammer
  // A null first argument is accepted, and both objects become children of the car.
  car->mPutInside(nullptr, item);
  car->mPutInside(nullptr, person);
  EXPECT_EQ(car->mGetCarriedEquipment(0), item);
  EXPECT_EQ(car->mGetCarriedEquipment(1), nullptr);
  EXPECT_EQ(car->mFindChildOfType(0x105), item);
  EXPECT_EQ(car->mFindChild(0x104, 0x201), person);
  // The counts show one equipment child and none for the added argument 5.
  EXPECT_EQ(car->mCountChildrenOfType(ObjectTypeEquipment), 1);
  EXPECT_EQ(car->mCountChildren(ObjectTypeEquipment, 5), 0);
  // mTakeOut puts the item at the car's exact position, not at the exit point mLeaveContainer
  // uses, and runs the equipment's placement hook; a second call on a non-child does nothing.
  car->mTakeOut(item);
  EXPECT_EQ(item->position, car->position);
  EXPECT_EQ(item->cell, scope.map().mGetCell(10, 10));
  EXPECT_EQ(static_cast<Equipment*>(item)->miActive, 1);  // the placement hook ran
  static_cast<Equipment*>(item)->miActive = 0;
  car->mTakeOut(item);  // not a child any more: nothing
  EXPECT_EQ(static_cast<Equipment*>(item)->miActive, 0);
  // mTakeAllOut empties the rest, placing the person on the car's position as well.
  car->mTakeAllOut();
  EXPECT_EQ(car->children.count, 0);
  EXPECT_EQ(person->position, car->position);
}

TEST_F(ContainerFixture, EnterRefusedKeepsEverythingAndAttractedCommandSurvives) {
  // A local object whose mAccepts returns 0 refuses everyone, so the person keeps its cell.
  struct Refusing : Object {
    int32_t mAccepts(Object*) override { return 0; }
  } closed;
  person->mEnter(&closed);
  EXPECT_EQ(person->container, nullptr);
  EXPECT_EQ(person->cell, scope.map().mGetCell(12, 12));
  // A null container leaves the person where it was as well.
  person->mEnter(nullptr);
  EXPECT_EQ(person->cell, scope.map().mGetCell(12, 12));
  // PersonCommand_Attracted survives entering the car, unlike PersonCommand_Path in the earlier
  // test.
  person->command = PersonCommand_Attracted;
  person->mEnter(car);
  EXPECT_EQ(person->command, PersonCommand_Attracted);
}

namespace {

struct ManHoleFixture : ::testing::Test {
  void SetUp() override {
    ObjectManager& m = scope.objects();
    // Two buildings share subtype 44 and one has subtype 3; the entrance needs item 30 and is
    // attached to the exit building, and a crew flag of 1 puts the crew member in play on the
    // entrance's cell.
    entrance = static_cast<Building*>(m.mCreateObject(ObjectTypeBuilding, 44, CellPoint(20, 20)));
    other = static_cast<Building*>(m.mCreateObject(ObjectTypeBuilding, 44, CellPoint(40, 40)));
    exit = static_cast<Building*>(m.mCreateObject(ObjectTypeBuilding, 3, CellPoint(60, 60)));
    crew = static_cast<Crew*>(m.mCreateObject(ObjectTypeCrew, 1, CellPoint(20, 20)));
    crew->hitPoints = 10;
    crew->muCrewFlags = 1;
    crew->mPlace(0, 1);
    entrance->miRequiredItem = 30;
    exit->mAttach(entrance);
  }
  GameWorldScope scope;
  Building* entrance = nullptr;
  Building* other = nullptr;
  Building* exit = nullptr;
  Crew* crew = nullptr;
};

}  // namespace

TEST_F(ManHoleFixture, CarryingTheItemLeavesThroughTheLinkedExit) {
  Object* item = scope.objects().mCreateObject(ObjectTypeEquipment, 30, FixedVector3());
  crew->mAddToInventory(item);
  // With the required item in the inventory, entering takes the crew off its cell without a
  // container, sets ObjectCommand_UndergroundExit and aims moExitPoint at the building the
  // entrance is attached to, with an exit timer of 60.
  crew->mEnter(entrance);
  EXPECT_EQ(crew->cell, nullptr);
  EXPECT_EQ(crew->container, nullptr);
  EXPECT_EQ(crew->command, ObjectCommand_UndergroundExit);
  EXPECT_EQ(crew->moExitPoint, exit->position);
  EXPECT_EQ(crew->miExitTimer, 60);
}

TEST_F(ManHoleFixture, WithoutTheItemARandomEntranceOfTheSameKind) {
  int seen[2] = {0, 0};
  for (int i = 0; i < 20; ++i) {
    // The crew is placed again on each pass because entering takes it off its cell; without the
    // item, twenty tries are expected to pick each subtype-44 building at least once, the entrance
    // included.
    crew->mPlace(0, 1);
    crew->mEnter(entrance);
    ASSERT_TRUE(crew->moExitPoint == entrance->position || crew->moExitPoint == other->position);
    ++seen[crew->moExitPoint == entrance->position ? 0 : 1];
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

TEST_F(ManHoleFixture, WhenTheWalkFindsNoBuildingTheEntranceIsTheExit) {
  // An entrance that is not on the list of active buildings, and no other of its kind.
  ObjectPool* buildings = scope.objects().mGetPool(ObjectTypeBuilding);
  // With other's subtype changed and the entrance off the pool's used list, no candidate is left
  // and the exit falls back to the entrance; the link is restored afterwards for the world's
  // teardown.
  other->subtype = 3;
  buildings->used.mRemoveFromList(&entrance->poolLink);
  crew->mEnter(entrance);
  EXPECT_EQ(crew->moExitPoint, entrance->position);
  EXPECT_EQ(crew->command, ObjectCommand_UndergroundExit);
  buildings->used.mInsertOnList(&entrance->poolLink);
}

TEST_F(ManHoleFixture, APersonNotInPlayIsOnlyTakenOffItsCell) {
  // With muCrewFlags 0 the crew is only unlinked: it gets no container, its command does not
  // change and no exit timer is set.
  crew->muCrewFlags = 0;
  crew->command = PersonCommand_Path;
  crew->mEnter(entrance);
  EXPECT_EQ(crew->cell, nullptr);
  EXPECT_EQ(crew->container, nullptr);
  EXPECT_EQ(crew->command, PersonCommand_Path);
  EXPECT_EQ(crew->miExitTimer, 0);
}

TEST(Object, CrewByDistanceListsTheFirstFiveFoundSorted) {
  GameWorldScope scope;
  Object* me = scope.objects().mCreateObject(ObjectTypeCivilian, 1, CellPoint(0, 0));
  std::vector<Crew*> crew;
  for (int i = 0; i < 6; ++i) {
    auto* c = static_cast<Crew*>(scope.objects().mCreateObject(ObjectTypeCrew, 0, CellPoint(i + 1, 0)));
    c->muCrewFlags = 1;
    c->hitPoints = 1;
    crew.push_back(c);
  }
  // The used list runs from the newest: crew[5], crew[4], ... crew[1] are taken.
  Object* out[5] = {};
  // Six crew members stand at x 1 to 6 on row 0; the walk stops after five, so crew[0] at distance
  // 1 is left out and the five found are sorted nearest first.
  ASSERT_EQ(me->mListCrewByDistance(out), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], crew[static_cast<std::size_t>(i + 1)]) << i;
  // mCellDistanceTo counts whole cells, 4 for the member at x 4, and returns -1 for null.
  EXPECT_EQ(me->mGetNearestCrewMember(), crew[1]);
  EXPECT_EQ(me->mCellDistanceTo(crew[3]), 4);
  EXPECT_EQ(me->mCellDistanceTo(nullptr), -1);
  // A dead member and one out of play are both skipped, which lets the walk reach crew[0], now the
  // nearest.
  crew[1]->hitPoints = 0;
  crew[2]->muCrewFlags = 0;
  EXPECT_EQ(me->mGetNearestCrewMember(), crew[0]);
}

TEST(Object, FindObjectsInRadiusMeasuresToCellCornersAndRespectsTheCapacity) {
  GameWorldScope scope;
  ObjectManager& m = scope.objects();
  Object* me = m.mCreateObject(ObjectTypeCivilian, 1, CellPoint(10, 10));
  me->mPlace(0, 1);
  // Cell (11, 10): corner one cell away. Cell (11, 11): corner at sqrt(2).
  Object* near = m.mCreateObject(ObjectTypeCivilian, 2, CellPoint(11, 10, 0xF000, 0x1000));
  Object* diagonal = m.mCreateObject(ObjectTypeCivilian, 2, CellPoint(11, 11, 0x100, 0x100));
  Object* moving = m.mCreateObject(ObjectTypeCivilian, 3, CellPoint(9, 10, 0x8000, 0x8000));
  for (Object* o : {me, near, diagonal, moving}) {
    o->mPlace(0, 1);
    o->speed = 0;  // standing still
  }
  moving->mi16Motion[1] = 3;
  const XFixed radius(0x10000);
  // With a one-cell radius and no output array the count is 3, since diagonal's cell corner is
  // sqrt(2) away; the fourth argument 2 keeps only near, and a last argument of 1 keeps one,
  // matching moving, the only object with mi16Motion[1] set.
  EXPECT_EQ(me->mFindObjectsInRadius(&radius, nullptr, 0, 0, 0), 3);  // me, near, moving
  EXPECT_EQ(me->mFindObjectsInRadius(&radius, nullptr, 0, 2, 0), 1);
  EXPECT_EQ(me->mFindObjectsInRadius(&radius, nullptr, 0, 0, 1), 1);
  const XFixed wider(0x18000);
  Object* out[8] = {};
  // 0x18000 is 1.5 cells, which reaches the diagonal cell, so both subtype-2 objects are written,
  // in either order.
  EXPECT_EQ(me->mFindObjectsInRadius(&wider, out, 8, 2, 0), 2);
  EXPECT_TRUE((out[0] == near && out[1] == diagonal) || (out[0] == diagonal && out[1] == near));
  Object* small[2] = {};
  // With capacity 2 the count stops at 2 although four objects lie in range.
  EXPECT_EQ(me->mFindObjectsInRadius(&wider, small, 2, 0, 0), 2);
  // A null radius finds nothing.
  EXPECT_EQ(me->mFindObjectsInRadius(nullptr, out, 8, 0, 0), 0);
}

TEST(Object, FindObjectsInRadiusStaysOnTheMapNearItsEdges) {
  GameWorldScope scope;
  ObjectManager& m = scope.objects();
  Object* me = m.mCreateObject(ObjectTypeCivilian, 1, CellPoint(1, 1));
  Object* far = m.mCreateObject(ObjectTypeCivilian, 2, CellPoint(50, 1));
  Object* opposite = m.mCreateObject(ObjectTypeCivilian, 3, CellPoint(126, 126));
  for (Object* o : {me, far, opposite}) o->mPlace(0, 1);
  // A range wider than half the map reaches each cell once.
  const XFixed wide(100 << 16);
  // far is the only subtype-2 object, and it is counted once.
  EXPECT_EQ(me->mFindObjectsInRadius(&wide, nullptr, 0, 2, 0), 1);
  // A small range at the edge finds nothing on the other side.
  Object* edge = m.mCreateObject(ObjectTypeCivilian, 4, CellPoint(0, 0));
  Object* wrapped = m.mCreateObject(ObjectTypeCivilian, 5, CellPoint(127, 127, 0xff00, 0xff00));
  edge->mPlace(0, 1);
  wrapped->mPlace(0, 1);
  const XFixed small(3 << 16);
  // wrapped sits in (127, 127), next to (0, 0) only across the map edge, so a three-cell search
  // from the corner does not find it.
  EXPECT_EQ(edge->mFindObjectsInRadius(&small, nullptr, 0, 5, 0), 0);
  EXPECT_EQ(me->mFindObjectsInRadius(&wide, nullptr, 0, 3, 0), 0);  // 176 cells off
}

TEST(Object, AttachingTwiceIsReported) {
  GameWorldScope scope;
  Object* a = scope.objects().mCreateObject(ObjectTypeCar, 1, FixedVector3());
  Object* b = scope.objects().mCreateObject(ObjectTypeDecor, 1, FixedVector3());
  XTraceCapture trace;
  // The second attach is refused with a trace message and leaves a single attachment.
  a->mAttach(b);
  a->mAttach(b);
  EXPECT_EQ(a->attached.count, 1);
  EXPECT_EQ(b->attachedTo, a);
  EXPECT_TRUE(trace.mContains("ERROR : Child Object is already a child"));
}

TEST(Object, TimersVoiceLinesAndRoutes) {
  GameWorldScope scope;
  Object* o = scope.objects().mCreateObject(ObjectTypeCivilian, 1, FixedVector3());
  // The 123 passed here still yields a timer of 6000; counting down from 1 twice stops at 0
  // instead of going negative.
  o->mStartIdleAlarmTimer(123);
  EXPECT_EQ(o->timer, 6000);
  o->timer = 1;
  o->mCountDownTimer();
  o->mCountDownTimer();
  EXPECT_EQ(o->timer, 0);
  const auto* line = reinterpret_cast<const StringEntry*>(&scope);  // any non-null entry
  // The line is returned for 60 calls and is then cleared, both from mGetVoiceLine and from the
  // voiceLine field.
  o->mOnVoiceLine(line);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(o->mGetVoiceLine(), line) << i;
  EXPECT_EQ(o->mGetVoiceLine(), nullptr);
  EXPECT_EQ(o->voiceLine, nullptr);
  o->route = scope.map().mAllocPath();
  o->route->count = 4;
  // mSkipRoute moves the index to the route's count; mReleaseRoute returns the path to the map and
  // nulls route, and a second release with no route is allowed.
  o->mSkipRoute();
  EXPECT_EQ(o->route->index, 4);
  o->mReleaseRoute();
  EXPECT_EQ(o->route, nullptr);
  EXPECT_EQ(scope.map().mUsedPaths(), 0);
  o->mReleaseRoute();
}

TEST(Object, FinishingAScriptCommandAdvancesOnlyARunningScript) {
  GameWorldScope scope;
  Script& script = scope.map().scripts[0];
  script.count = 2;
  script.commands[0] = 1;  // two operand bytes
  script.commands[1] = 5;
  Object* o = scope.objects().mCreateObject(ObjectTypeCivilian, 1, FixedVector3());
  // Calling the script alone does not advance it; only once it is running does
  // mFinishScriptCommand step to the second command, move the operand offset past the two operand
  // bytes and set newInstructionFlag.
  o->script.mCallScript(scope.map(), 0);
  o->mFinishScriptCommand();
  EXPECT_EQ(o->script.mGetInstructionIndex(), 0);
  o->script.mSetRunning(1);
  o->mFinishScriptCommand();
  EXPECT_EQ(o->script.mGetInstructionIndex(), 1);
  EXPECT_EQ(o->script.frames[0].operandOffset, 2);
  EXPECT_EQ(o->script.newInstructionFlag, 1);
  // Finishing the last command steps past the end, and the current command read afterwards is
  // still 5.
  o->mFinishScriptCommand();
  EXPECT_EQ(o->mAdvanceScript(1), 0);  // past the end at the bottom: halted
  EXPECT_EQ(o->script.mGetCommand(), 5);
}
