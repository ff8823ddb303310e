/*
 * Tests ObjectManager: its per-type pools and capacities, object handles, creation and freeing,
 * the per-tick walk over the active list in mUpdateAll, and the clean-up that freeing must do.
 * mCreateObject takes an object from a type's pool and puts it on the active list. mFreeObject
 * gives it back and clears pointers held to it by other objects, the player and the manager. The
 * walk tests put TestKind objects straight on the active list to check when marked objects are
 * freed and when new ones first update.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "game/map/map.h"
#include "game/map/path.h"
#include "game/objects/building.h"
#include "game/player/player.h"
#include "game/objects/equip_def.h"
#include "game/objects/object_kinds.h"
#include "game/objects/weapon_def.h"
#include "platform/dialogs.h"
#include "support/game_world.h"
#include "test_kind.h"

using namespace zarbo;

TEST(ObjectManager, BuildsFourteenPoolsOfTheirClassesOnce) {
  GameWorldScope scope;
  ObjectManager& manager = scope.objects();
  // Type 0 and the sprite and polygonal types have no pool. The other fourteen are checked for
  // valid indices 0 to capacity - 1.
  const std::array<std::pair<int32_t, int32_t>, 17> capacities = {{{0, 0},
                                                                   {ObjectTypeCar, 500},
                                                                   {ObjectTypeCrew, 16},
                                                                   {ObjectTypeSprite, 0},
                                                                   {ObjectTypeCivilian, 1000},
                                                                   {ObjectTypeEquipment, 500},
                                                                   {ObjectTypeBuilding, 250},
                                                                   {ObjectTypeLaw, 100},
                                                                   {ObjectTypeEffect, 200},
                                                                   {ObjectTypeGuard, 50},
                                                                   {ObjectTypeGate, 50},
                                                                   {ObjectTypeEmitter, 1},
                                                                   {ObjectTypeDecor, 400},
                                                                   {ObjectTypeDog, 20},
                                                                   {ObjectTypeWeapon, 200},
                                                                   {ObjectTypePolygonal, 0},
                                                                   {ObjectTypeCriminal, 200}}};
  for (auto [type, capacity] : capacities) {
    EXPECT_EQ(manager.mGetPoolCapacity(type), capacity) << type;
    EXPECT_EQ(manager.mGetObject(type, 0) != nullptr, capacity > 0) << type;
    EXPECT_EQ(manager.mGetObject(type, capacity), nullptr) << type;
  }
  EXPECT_EQ(manager.mGetPool(99), nullptr);
  EXPECT_EQ(manager.mGetObject(ObjectTypeCar, -1), nullptr);
  // Each pool holds its kind's class.
  EXPECT_TRUE(dynamic_cast<Car*>(manager.mGetObject(ObjectTypeCar, 3)));
  EXPECT_TRUE(dynamic_cast<Crew*>(manager.mGetObject(ObjectTypeCrew, 15)));
  EXPECT_TRUE(dynamic_cast<Guard*>(manager.mGetObject(ObjectTypeGuard, 7)));
  EXPECT_EQ(manager.mGetObject(ObjectTypeDecor, 12)->poolIndex, 12);
  // The weapon table, the equipment's links into it and the opening hours are
  // filled once.
  const int32_t weapons = WeaponDefCount();
  const int32_t schedules = BuildingScheduleCount();
  EXPECT_GT(weapons, 0);
  EXPECT_EQ(schedules, 54);
  int32_t linked = 0;
  for (int32_t subtype = 0; subtype < EquipDef_Amount; ++subtype)
    if (const EquipDef* def = GetEquipDef(subtype); def && def->mIsWeapon() && def->mpoWeaponDef) ++linked;
  EXPECT_GT(linked, 0);
  // A second init leaves both counts unchanged, so the tables are not filled twice.
  manager.mInit();  // once only
  EXPECT_EQ(WeaponDefCount(), weapons);
  EXPECT_EQ(BuildingScheduleCount(), schedules);
  XTraceCapture trace;
  // Freeing the array of a type without a pool writes this message to the trace.
  manager.mFreeTypeArray(ObjectTypeSprite);
  EXPECT_TRUE(trace.mContains(
      "Attempt to free unknown object type array.  Type number 3, type name \"DO NOT USE - Sprite\"."));
}

TEST(ObjectManager, PoolsRunOutAndHandlesNameTypeAndIndex) {
  GameWorldScope scope;
  ObjectManager& manager = scope.objects();
  Object* first = manager.mCreateObject(ObjectTypeCar, 3, CellPoint(1, 2));
  ASSERT_NE(first, nullptr);
  // The first car comes from the top of the 500-slot pool.
  EXPECT_EQ(first->poolIndex, 499);
  // A handle is type << 10 | pool index, as freeCrew is built below: 0x400 plus index 499 (0x1f3)
  // gives 0x05f3.
  EXPECT_EQ(ObjectHandleOf(first), 0x05f3);
  EXPECT_EQ(ObjectFromHandle(0x05f3), first);
  EXPECT_EQ(first->type, ObjectTypeCar);
  EXPECT_EQ(first->subtype, 3);
  EXPECT_EQ(first->position, CellPoint(1, 2));
  EXPECT_EQ(manager.mGetFirstActive(), first);
  // Taking the other 499 cars empties the pool, so the 501st create fails.
  for (int i = 1; i < 500; ++i)
    ASSERT_NE(manager.mCreateObject(ObjectTypeCar, 0, FixedVector3()), nullptr) << i;
  EXPECT_EQ(manager.mCreateObject(ObjectTypeCar, 0, FixedVector3()), nullptr);
  EXPECT_EQ(manager.mCreateObject(ObjectTypeSprite, 0, FixedVector3()), nullptr);

  EXPECT_EQ(ObjectHandleOf(nullptr), ObjectHandle_None);
  EXPECT_EQ(ObjectFromHandle(0xffff), nullptr);
  EXPECT_EQ(ObjectFromHandle(0x0c00), nullptr);  // type 3 has no pool
  // Handles of types with no pool are not reported free and have capacity 0.
  EXPECT_EQ(IsObjectHandleFree(0), 0);
  EXPECT_EQ(IsObjectHandleFree(0x0c00), 0);
  EXPECT_EQ(ObjectHandleCapacity(0x05f3), 500);
  EXPECT_EQ(ObjectHandleCapacity(0x0c00), 0);
  const int32_t freeCrew = (ObjectTypeCrew << 10) | 4;
  // Crew slot 4 is free because no crew has been made.
  EXPECT_EQ(IsObjectHandleFree(freeCrew), 1);
  EXPECT_EQ(IsObjectHandleFree(0x05f3), 0);
  manager.mFreeObject(first);
  EXPECT_EQ(IsObjectHandleFree(0x05f3), 1);
  EXPECT_EQ(manager.mCreateObject(ObjectTypeCar, 0, FixedVector3()), first);  // last in, first out
}

TEST(ObjectManager, GetFreeObjectTakesThatIndexOnlyWhenFree) {
  GameWorldScope scope;
  ObjectManager& manager = scope.objects();
  XTraceCapture trace;
  // mGetFreeObject takes the given pool index only while that slot is on the free list. A used
  // slot (7 again), an index past capacity (50) or a type without a pool gives null, and the trace
  // records the free-list message.
  Object* guard = manager.mGetFreeObject(ObjectTypeGuard, 1, CellPoint(4, 4), 7);
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->poolIndex, 7);
  EXPECT_EQ(manager.mGetFirstOfType(ObjectTypeGuard), guard);
  EXPECT_EQ(manager.mGetFreeObject(ObjectTypeGuard, 1, FixedVector3(), 7), nullptr);
  EXPECT_EQ(manager.mGetFreeObject(ObjectTypeGuard, 1, FixedVector3(), 50), nullptr);
  EXPECT_EQ(manager.mGetFreeObject(ObjectTypeSprite, 1, FixedVector3(), 0), nullptr);
  EXPECT_TRUE(trace.mContains("Error in mGetFreeObject - this object doesn't exist on the free list!"));
  // The pool's next free object is still the highest index.
  EXPECT_EQ(manager.mCreateObject(ObjectTypeGuard, 1, FixedVector3())->poolIndex, 49);
}

namespace {

// Three TestKind objects go straight on the active list in order. TearDown unlinks any still
// listed so none stays linked when the scope goes away.
struct WalkFixture : ::testing::Test {
  void SetUp() override {
    for (TestKind& k : kinds) {
      k.mInit();
      scope.objects().active.mAddToList(&k.activeLink);
    }
  }
  void TearDown() override {
    for (TestKind& k : kinds)
      if (k.activeLink.list) k.activeLink.list->mRemoveFromList(&k.activeLink);
  }
  GameWorldScope scope;
  std::array<TestKind, 3> kinds;
};

}  // namespace

TEST_F(WalkFixture, MarkedObjectsAreFreedAfterTheirOwnUpdateAndNotDrawn) {
  // 0 marks itself; 1 marks 2 (later in the list) and 0 (already passed).
  kinds[0].onUpdate = [](TestKind& self) { self.mMarkForFree(); };
  kinds[1].onUpdate = [&](TestKind&) { kinds[2].mMarkForFree(); };
  // After the walk, only kinds[1] is left on the active list.
  scope.objects().mUpdateAll();
  EXPECT_EQ(kinds[0].updates, 1);
  EXPECT_EQ(kinds[0].draws, 0);
  EXPECT_EQ(kinds[0].activeLink.list, nullptr);
  EXPECT_EQ(kinds[1].draws, 1);
  EXPECT_EQ(kinds[2].updates, 1);  // its own update ran before it was freed
  EXPECT_EQ(kinds[2].draws, 0);
  EXPECT_EQ(kinds[2].activeLink.list, nullptr);
  EXPECT_EQ(scope.objects().active.count, 1);
  // The frame holds the four passes in order (the test kind adds no item).
  const MainViewDrawList& list = XMainViewDrawList();
  ASSERT_EQ(list.mRunCount(), 4);
  EXPECT_NE(dynamic_cast<MainViewCollectPass*>(list.mRunItem(0)), nullptr);
  EXPECT_NE(dynamic_cast<MainViewSortPass*>(list.mRunItem(1)), nullptr);
  EXPECT_NE(dynamic_cast<MainViewDrawPass*>(list.mRunItem(2)), nullptr);
  EXPECT_NE(dynamic_cast<MainViewPostPass*>(list.mRunItem(3)), nullptr);
}

TEST_F(WalkFixture, ObjectMarkedByALaterObjectIsFreedOnTheNextTick) {
  // kinds[2] marks kinds[0] after kinds[0]'s update has passed. kinds[0] is still drawn this tick
  // and is freed after its next update.
  kinds[2].onUpdate = [&](TestKind&) { kinds[0].mMarkForFree(); };
  scope.objects().mUpdateAll();
  EXPECT_NE(kinds[0].activeLink.list, nullptr);
  EXPECT_EQ(kinds[0].draws, 1);
  kinds[2].onUpdate = nullptr;
  scope.objects().mUpdateAll();
  EXPECT_EQ(kinds[0].updates, 2);
  EXPECT_EQ(kinds[0].activeLink.list, nullptr);
}

TEST_F(WalkFixture, ObjectsCreatedDuringTheWalkWaitATick) {
  TestKind born;
  born.mInit();
  kinds[1].onUpdate = [&](TestKind& self) {
    // The head is a place the walk has already passed, so the new object is first updated on the
    // next tick.
    scope.objects().active.mInsertOnList(&born.activeLink);
    self.onUpdate = nullptr;
  };
  scope.objects().mUpdateAll();
  EXPECT_EQ(born.updates, 0);
  scope.objects().mUpdateAll();
  EXPECT_EQ(born.updates, 1);
  scope.objects().active.mRemoveFromList(&born.activeLink);
}

TEST_F(WalkFixture, PauseRunsOnlyTheSelectedObjectButDrawsEveryone) {
  kinds[0].position = CellPoint(3, 1);
  kinds[1].onUpdate = [](TestKind& self) { self.mMarkForFree(); };
  kinds[1].mMarkForFree();  // marked before the pause
  // Pause 2 runs no updates, but it still draws and still frees an object marked earlier.
  scope.app.miPause = 2;
  scope.objects().mUpdateAll();
  EXPECT_EQ(kinds[0].updates + kinds[1].updates + kinds[2].updates, 0);
  EXPECT_EQ(kinds[0].draws, 1);
  EXPECT_EQ(kinds[2].draws, 1);
  EXPECT_EQ(kinds[1].activeLink.list, nullptr);
  // kinds[0] at CellPoint(3, 1) gets these depth keys, and ObjectFlag_Drawn stays clear
  // afterwards.
  EXPECT_EQ(kinds[0].depthKey, (0x20000 >> 11) + 4096);
  EXPECT_EQ(kinds[0].depthKey2, 0x40000 >> 12);
  EXPECT_EQ(kinds[0].flags & ObjectFlag_Drawn, 0u);

  scope.objects().selected = &kinds[2];
  // Pause 1 updates only the manager's selected object.
  scope.app.miPause = 1;
  scope.objects().mUpdateAll();
  EXPECT_EQ(kinds[0].updates, 0);
  EXPECT_EQ(kinds[2].updates, 1);
  EXPECT_EQ(kinds[2].mIsSelectedObject(), 1);
  EXPECT_EQ(kinds[0].mIsSelectedObject(), 0);
}

TEST(ObjectManager, FreeingLeavesNoLinkToTheFreedObject) {
  GameWorldScope scope;
  ObjectManager& manager = scope.objects();
  Object* car = manager.mCreateObject(ObjectTypeCar, 1, CellPoint(5, 5));
  Object* item = manager.mCreateObject(ObjectTypeEquipment, 2, CellPoint(5, 5));
  Object* tag = manager.mCreateObject(ObjectTypeDecor, 3, CellPoint(5, 5));
  Object* passenger = manager.mCreateObject(ObjectTypeCivilian, 1, CellPoint(5, 5));
  car->mPlace(0, 1);
  item->mSetContainer(car);
  car->mAttach(tag);
  // Freeing the child and the attached tag takes them off the car's lists and clears their
  // pointers back to the car.
  manager.mFreeObject(item);
  manager.mFreeObject(tag);
  EXPECT_EQ(car->children.count, 0);
  EXPECT_EQ(car->attached.count, 0);
  EXPECT_EQ(item->container, nullptr);
  EXPECT_EQ(tag->attachedTo, nullptr);

  // A container freed with something still inside lets it out where it
  // stands, in its cell, and says so.
  passenger->mSetContainer(car);
  XTraceCapture trace;
  manager.mFreeObject(car);
  EXPECT_EQ(passenger->container, nullptr);
  EXPECT_EQ(passenger->siblingLink.list, nullptr);
  // The passenger lands in the cell under its own position.
  EXPECT_EQ(passenger->cell, scope.map().mGetCellAt(passenger->position));
  EXPECT_NE(passenger->cell, nullptr);
  EXPECT_FALSE(trace.mContains("ERROR"));
  EXPECT_TRUE(trace.mContains("lets out 1 children"));
  manager.mFreeObject(car);  // a second free changes nothing
  // All 500 car slots are free again after the double free.
  EXPECT_EQ(manager.mGetPool(ObjectTypeCar)->free.count, 500);
}

// Every holder of a pointer to an object lets go of it when the object is
// freed: objects in play, the player's records and the manager itself.
TEST(ObjectManager, FreeingAnObjectClearsEveryPointerHeldToIt) {
  struct Case {
    const char* name;
    // Makes the holder point at a new object and returns that object.
    std::function<Object*(GameWorldScope&)> hold;
    // Whether the holder still points at it.
    std::function<bool(GameWorldScope&, Object*)> holds;
  };
  // A static local can be used by the captureless holds lambdas, so it carries the holder made in
  // hold. It is reset after each case.
  static Object* gHolder = nullptr;
  auto create = [](GameWorldScope& s, int32_t type, int32_t subtype = 1) {
    Object* o = s.objects().mCreateObject(type, subtype, CellPoint(20, 20, 0x8000, 0x8000));
    o->mPlace(0, 1);
    return o;
  };
  // Each case makes a holder and a target, checks that the holder points at the target, frees the
  // target and checks that the link is gone.
  const std::vector<Case> cases = {
      {"the object of \"Dialog Start\"",
       [&](GameWorldScope& s) { return s.objects().selected = create(s, ObjectTypeCivilian); },
       [](GameWorldScope& s, Object* o) { return s.objects().selected == o; }},
      {"an officer's chased crew member, and its node on the chasers list",
       [&](GameWorldScope& s) {
         gHolder = create(s, ObjectTypeLaw);
         Object* crew = create(s, ObjectTypeCrew);
         gHolder->hitPoints = crew->hitPoints = 50;
         EXPECT_EQ(Guard::mRespond(gHolder, crew), 1);
         return crew;
       },
       [](GameWorldScope&, Object* o) {
         // The chase pointer and the officer's place on a chasers list both count as holding.
         auto* law = static_cast<Law*>(gHolder);
         return law->mpoChaseTarget == o || law->chaserLink.list != nullptr;
       }},
      {"an officer freed while chasing leaves the chasers list",
       [&](GameWorldScope& s) {
         Object* officer = create(s, ObjectTypeGuard);
         gHolder = create(s, ObjectTypeCrew);
         officer->hitPoints = gHolder->hitPoints = 50;
         EXPECT_EQ(Guard::mRespond(officer, gHolder), 1);
         return officer;
       },
       [](GameWorldScope&, Object*) { return static_cast<Crew*>(gHolder)->moChasers.count != 0; }},
      {"an officer freed while answering an alarm leaves the responders list",
       [&](GameWorldScope& s) {
         Object* officer = create(s, ObjectTypeLaw);
         gHolder = create(s, ObjectTypeBuilding);
         officer->hitPoints = 50;
         EXPECT_EQ(Guard::mRespond(officer, gHolder), 1);
         return officer;
       },
       [](GameWorldScope&, Object*) { return static_cast<PolygonalObject*>(gHolder)->moResponders.count != 0; }},
      {"a building's listed recruit",
       [&](GameWorldScope& s) {
         auto* building = static_cast<Building*>(create(s, ObjectTypeBuilding));
         gHolder = building;
         Object* recruit = create(s, ObjectTypeCrew);
         building->recruits[0] = recruit;
         building->miRecruitCount = 1;
         // A current index of 1 selects recruits[0].
         building->miCurrentRecruit = 1;
         return recruit;
       },
       [](GameWorldScope&, Object* o) {
         auto* building = static_cast<Building*>(gHolder);
         return building->miRecruitCount != 0 || building->mGetCurrentRecruit() == o;
       }},
      {"the player's recruit slot",
       [&](GameWorldScope& s) {
         Object* crew = create(s, ObjectTypeCrew);
         s.world->moPlayer.maoRecruits[2].crew = static_cast<Crew*>(crew);
         return crew;
       },
       [](GameWorldScope& s, Object* o) { return s.world->moPlayer.maoRecruits[2].crew == o; }},
      {"a crew member's inventory slot",
       [&](GameWorldScope& s) {
         gHolder = create(s, ObjectTypeCrew);
         Object* item = create(s, ObjectTypeEquipment, 2);
         EXPECT_EQ(static_cast<Crew*>(gHolder)->mPutInSlot(3, item), 1);
         return item;
       },
       [](GameWorldScope&, Object* o) { return static_cast<Crew*>(gHolder)->mGetSlotItem(3) == o; }},
      {"a dog's handler",
       [&](GameWorldScope& s) {
         auto* dog = static_cast<Dog*>(create(s, ObjectTypeDog));
         gHolder = dog;
         Object* handler = create(s, ObjectTypeGuard);
         dog->mFollow(handler);
         return handler;
       },
       [](GameWorldScope&, Object* o) { return static_cast<Dog*>(gHolder)->mpoHandler == o; }},
      {"a route's goal",
       [&](GameWorldScope& s) {
         gHolder = create(s, ObjectTypeCivilian);
         Object* goal = create(s, ObjectTypeBuilding);
         gHolder->route = s.map().mAllocPath();
         gHolder->route->owner = gHolder;
         gHolder->route->goalObject = goal;
         return goal;
       },
       [](GameWorldScope&, Object* o) { return gHolder->route->goalObject == o; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scope per case keeps each case's objects apart.
    GameWorldScope scope;
    Object* target = c.hold(scope);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(c.holds(scope, target));
    scope.objects().mFreeObject(target);
    EXPECT_FALSE(c.holds(scope, target));
    gHolder = nullptr;
  }
}

TEST(ObjectManager, ActivateAllCountsSharedWeaponsAndSpawnsDogsOutsideTheWalk) {
  GameWorldScope scope;
  ObjectManager& manager = scope.objects();
  Object* guard = manager.mCreateObject(ObjectTypeGuard, 1, CellPoint(9, 9));
  guard->flags |= ObjectFlag_DogHandler;
  // Five shared weapons are made and none is placed in a cell.
  manager.mCreateSharedWeapons();
  for (int n = 0; n < 5; ++n) {
    ASSERT_NE(manager.mGetSharedWeapon(n), nullptr);
    EXPECT_TRUE(manager.mGetSharedWeapon(n)->flags & ObjectFlag_SharedEquipment);
    EXPECT_EQ(manager.mGetSharedWeapon(n)->cell, nullptr);
  }
  EXPECT_EQ(manager.mGetSharedWeapon(5), nullptr);
  // Shared weapon 1 has subtype 67, and activation counts it once among live equipment of that
  // subtype.
  EXPECT_EQ(manager.mGetSharedWeapon(1)->subtype, 67);
  manager.mActivateAll();
  const KillStatistics& stats = scope.world->moKillStatistics;
  EXPECT_EQ(stats.mAlive(ObjectTypeEquipment, 67), 1);
  EXPECT_EQ(stats.mAlive(ObjectTypeGuard, 1), 1);
  // The dog went in at the head of the active list: counted once, by itself.
  ASSERT_NE(manager.mGetFirstOfType(ObjectTypeDog), nullptr);
  EXPECT_EQ(stats.mAlive(ObjectTypeDog, 1), 1);
  // The dog is the first active object, so it was put at the head.
  EXPECT_EQ(manager.mGetFirstActive(), manager.mGetFirstOfType(ObjectTypeDog));

  // Freeing everything empties the active list, returns all 500 equipment slots and drops the
  // shared weapons.
  manager.mFreeAllObjects();
  EXPECT_EQ(manager.active.count, 0);
  EXPECT_EQ(manager.mGetPool(ObjectTypeEquipment)->free.count, 500);
  EXPECT_EQ(manager.mGetSharedWeapon(0), nullptr);
}

TEST(ObjectManager, MidnightRewindsOnlyDailyScripts) {
  GameWorldScope scope;
  Script& script = scope.map().scripts[3];
  // Script 3 holds three command bytes. Both civilians call it and jump to index 2 with the
  // new-instruction flag cleared.
  script.count = 3;
  script.commands[0] = 2;  // "Pause", one operand byte
  script.commands[1] = 2;
  script.commands[2] = 5;
  Object* a = scope.objects().mCreateObject(ObjectTypeCivilian, 1, FixedVector3());
  Object* b = scope.objects().mCreateObject(ObjectTypeCivilian, 1, FixedVector3());
  for (Object* o : {a, b}) {
    o->script.mCallScript(scope.map(), 3);
    o->script.mJumpTo(2);
    o->script.newInstructionFlag = 0;
  }
  // Only a has a daily restart. Rewinding sends it to instruction 0 with the flag set, while b
  // keeps index 2, operand offset 2 and a clear flag.
  a->script.mSetDailyRestart(1);
  scope.objects().mRewindDailyScripts();
  EXPECT_EQ(a->script.mGetInstructionIndex(), 0);
  EXPECT_EQ(a->script.newInstructionFlag, 1);
  EXPECT_EQ(b->script.mGetInstructionIndex(), 2);
  EXPECT_EQ(b->script.frames[0].operandOffset, 2);
  EXPECT_EQ(b->script.newInstructionFlag, 0);
}
