// Crew members under the player's orders: carrying orders out on arrival and
// from inside, routes that fail, attacks, damage and death, the transfer
// between buildings, healing and the law scan.
#include <gtest/gtest.h>

#include <string>

#include "game/map/map.h"
#include "game/map/path.h"
#include "game/object/object_manager.h"
#include "game/objects/building.h"
#include "game/objects/crew.h"
#include "game/objects/equipment.h"
#include "game/objects/guard.h"
#include "game/objects/object_kinds.h"
#include "game/player/player.h"
#include "game/ui/dialog_panel.h"
#include "game/ui/in_game_interface.h"
#include "game/view/main_view.h"
#include "game/world/world.h"
#include "platform/dialogs.h"
#include "support/object_world.h"
#include "support/script_kind.h"

namespace zarbo {
namespace {

// Equipment subtype ids that the tests pass to mItem and compare with slot contents and prices.
constexpr int32_t kBeretta = 1, kLaptop = 7, kIdCard = 12;

class CrewOrdersTest : public ::testing::Test {
 public:
  ObjectManager& objects() { return world.objects(); }
  Player& player() { return world.world->moPlayer; }
  DialogPanel& dialog() { return *XInGameInterface().mpDialogPanel; }

  // A member of the player's crew standing in its cell.
  Crew* mMember(int32_t x = 10, int32_t y = 10, int32_t crewType = 1) {
    auto* crew = static_cast<Crew*>(
        objects().mCreateObject(ObjectTypeCrew, crewType, CellPoint(x, y, 0x8000, 0x8000)));
    crew->mPlace(0, 1);
    crew->muCrewFlags = CrewFlagBit_InPlay | CrewFlagBit_Joined;
    return crew;
  }
  Building* mBuilding(int32_t subtype, int32_t x = 20, int32_t y = 20) {
    return static_cast<Building*>(
        objects().mCreateObject(ObjectTypeBuilding, subtype, CellPoint(x, y, 0x8000, 0x8000)));
  }
  Equipment* mItem(int32_t subtype) {
    auto* item = static_cast<Equipment*>(objects().mCreateObject(ObjectTypeEquipment, subtype, {}));
    item->mActivate();
    return item;
  }
  // A Beretta in the first slot, selected and ready.
  Equipment* mArm(Crew* crew) {
    Equipment* gun = mItem(kBeretta);
    EXPECT_EQ(crew->mPutInSlot(0, gun), 1);
    crew->mpoSelectedItem = gun;
    crew->mSetWeaponReady(1);
    return gun;
  }
  // Level event n of the type, naming the object.
  Event& mEvent(int32_t n, int32_t type, const Object* object) {
    Event& event = world.map().mGetEvent(n);
    const int32_t handle = ObjectHandleOf(object);
    event.typeByte = static_cast<uint8_t>(type);
    event.params[0] = static_cast<uint8_t>(handle & 0xff);
    event.params[1] = static_cast<uint8_t>(handle >> 8);
    return event;
  }
  // A route whose search is over: found through the member's own cell, or
  // failed.
  Path* mRoute(Crew* crew, Object* goal, const FixedVector3& point, int32_t reason = PathReason_Found) {
    Path* route = world.map().mAllocPath();
    crew->route = route;
    route->owner = crew;
    route->goalObject = goal;
    route->goalPosition = point;
    route->status = reason == PathReason_Found ? PathStatus_Ready : PathStatus_Failed;
    route->reason = reason;
    route->count = 1;
    route->waypoints[0] = (static_cast<uint32_t>(crew->position.x.raw >> 16) << 16) |
                          static_cast<uint32_t>(crew->position.y.raw >> 16);
    // These fractions match the cell-centre position that mMember uses.
    route->fractionX = route->fractionY = 0x8000;
    return route;
  }

  ObjectWorld world;
};

TEST_F(CrewOrdersTest, OrdersOnArrivalAndFromInside) {
  struct Case {
    const char* name;
    void (*run)(CrewOrdersTest&);
  };
  // Each case is a lambda. An ASSERT that fails inside one returns only from that lambda, so the
  // remaining cases still run.
  const Case cases[] = {
      {"drop inside a building at once",
       [](CrewOrdersTest& t) {
         Building* bank = t.mBuilding(1);
         Crew* crew = t.mMember();
         Equipment* laptop = t.mItem(kLaptop);
         ASSERT_EQ(crew->mPutInSlot(2, laptop), 1);
         // The member is taken off the map and put inside the bank, so the drop order is carried
         // out at once.
         crew->mUnlinkFromMapCell();
         crew->mSetContainer(bank);
         crew->miOrderSlot = 2;
         // The drop puts the laptop on the map, with a cell and no container.
         crew->mIssueOrder(ObjectCommand_Drop, bank, bank->position, bank->position, 0);
         EXPECT_FALSE(crew->mIsSlotUsed(2));
         EXPECT_EQ(laptop->container, nullptr);
         EXPECT_NE(laptop->cell, nullptr);
         EXPECT_EQ(crew->container, bank);
         EXPECT_EQ(crew->route, nullptr);  // no walk
       }},
      {"a drop slot outside 0..15 does nothing",
       [](CrewOrdersTest& t) {
         Crew* crew = t.mMember();
         Equipment* laptop = t.mItem(kLaptop);
         ASSERT_EQ(crew->mPutInSlot(0, laptop), 1);
         // Slots -1, 16 and 255 are out of range both for Drop and for order 9, so the laptop
         // stays carried.
         for (int32_t slot : {-1, 16, 255}) {
           crew->miOrderSlot = slot;
           crew->mCarryOutOrder(ObjectCommand_Drop, 1, nullptr);
           crew->mCarryOutOrder(9, 1, nullptr);
         }
         EXPECT_EQ(laptop->container, crew);
       }},
      {"entering with the weapon ready raises the alarm and makes a worker",
       [](CrewOrdersTest& t) {
         Building* bank = t.mBuilding(1);
         // Event 0 names the bank. Entering armed turns it on and leaving turns it off.
         Event& inside = t.mEvent(0, 18, bank);
         Crew* crew = t.mMember();
         t.mArm(crew);
         ASSERT_EQ(crew->mHasWeaponDrawn(), 1);
         crew->mCarryOutOrder(ObjectCommand_Enter, 1, bank);
         EXPECT_EQ(crew->container, bank);
         ASSERT_NE(bank->mFindWorker(crew->poolIndex), nullptr);
         EXPECT_GT(bank->miAlarmTimer, 0);
         EXPECT_TRUE(inside.mIsOn());
         // Leaving switches the building's events off again.
         crew->mLeaveContainer();
         EXPECT_FALSE(inside.mIsOn());
         EXPECT_EQ(crew->container, nullptr);
       }},
      {"entering unarmed raises no alarm; not arrived, nothing",
       [](CrewOrdersTest& t) {
         Building* bank = t.mBuilding(1);
         Crew* crew = t.mMember();
         crew->mCarryOutOrder(ObjectCommand_Enter, 0, bank);
         EXPECT_EQ(crew->container, nullptr);
         crew->mCarryOutOrder(ObjectCommand_Enter, 1, bank);
         EXPECT_EQ(crew->container, bank);
         EXPECT_EQ(bank->miAlarmTimer, 0);
       }},
      {"casing from inside adds a casing worker and fires the events",
       [](CrewOrdersTest& t) {
         // Level 0 and level 3 each get a fresh bank and member; the casing event fires only when
         // the level index is not 0.
         for (int32_t level : {0, 3}) {
           SCOPED_TRACE(level);
           t.player().miLevelIndex = level;
           Building* bank = t.mBuilding(1);
           Event& cased = t.mEvent(1, 2, bank);
           Crew* crew = t.mMember();
           crew->mUnlinkFromMapCell();
           crew->mSetContainer(bank);
           crew->mIssueOrder(ObjectCommand_Case, bank, bank->position, bank->position, 0);
           ASSERT_NE(bank->mFindWorker(crew->poolIndex), nullptr);
           EXPECT_EQ(bank->miWorkState, PolygonalWork_Casing);
           EXPECT_EQ(cased.mIsOn(), level != 0);
           EXPECT_EQ(crew->command, ObjectCommand_Null);
           // The event is switched off so the next level's check starts from off.
           cased.mSet(0);
         }
       }},
      {"robbing on arrival enters as a robbing worker",
       [](CrewOrdersTest& t) {
         Building* bank = t.mBuilding(1);
         Crew* crew = t.mMember();
         crew->mCarryOutOrder(ObjectCommand_Zarbo, 1, bank);
         EXPECT_EQ(crew->container, bank);
         ASSERT_NE(bank->mFindWorker(crew->poolIndex), nullptr);
         EXPECT_EQ(bank->miWorkState, PolygonalWork_Robbery);
         // After robbing on arrival, the static entering mode is expected to be back at 0.
         EXPECT_EQ(Crew::siEnteringMode, 0);
       }},
      {"purchase and recruit open the dialog panel",
       [](CrewOrdersTest& t) {
         Building* shop = t.mBuilding(3);
         Crew* crew = t.mMember();
         crew->mCarryOutOrder(ObjectCommand_Purchase, 1, shop);
         EXPECT_TRUE(t.dialog().mIsOpen());
         EXPECT_EQ(t.dialog().mGetMode(), DialogPanelMode_Purchase);
         EXPECT_EQ(t.dialog().mpSubject, shop);
         EXPECT_EQ(t.dialog().mpProvider, crew);
         t.dialog().mClose();
         // Building subtype 39 takes the member inside, and the recruit dialog opens with that
         // building as its subject.
         Building* bar = t.mBuilding(39, 30, 30);
         Crew* other = t.mMember(12, 12);
         other->mCarryOutOrder(ObjectCommand_Recruit, 1, bar);
         EXPECT_EQ(other->container, bar);
         EXPECT_EQ(t.dialog().mGetMode(), DialogPanelMode_Recruit);
         EXPECT_EQ(t.dialog().mpSubject, bar);
       }},
      {"entering with lock picks starts the break-in timer",
       [](CrewOrdersTest& t) {
         Building* bank = t.mBuilding(1);
         Crew* crew = t.mMember();
         crew->mCarryOutOrder(ObjectCommand_EnterWithLockpicks, 1, bank);
         // The test expects lock picks to set the building's timer to 6000.
         EXPECT_EQ(bank->timer, 6000);
         EXPECT_EQ(crew->container, bank);
       }},
      {"give: sold to a building for half the price, handed to anything else",
       [](CrewOrdersTest& t) {
         Building* shop = t.mBuilding(3);
         Crew* crew = t.mMember();
         Equipment* laptop = t.mItem(kLaptop);
         Equipment* card = t.mItem(kIdCard);
         ASSERT_EQ(crew->mPutInSlot(0, laptop), 1);
         ASSERT_EQ(crew->mPutInSlot(1, card), 1);
         const int32_t cash = t.player().miCash;
         crew->miOrderSlot = 0;
         // The object named by mpoUsedObject is the receiver. A building buys the item for half
         // its price, rounded down by integer division, so a price of 300 would pay 150.
         crew->mpoUsedObject = shop;
         crew->mCarryOutOrder(9, 1, shop);
         EXPECT_EQ(t.player().miCash, cash + GetEquipDef(kLaptop)->miPrice / 2);
         EXPECT_FALSE(crew->mIsSlotUsed(0));
         EXPECT_NE(laptop->flags & ObjectFlag_FreeAfterUpdate, 0u);
         EXPECT_FALSE(crew->children.mContains(laptop));

         Crew* buddy = t.mMember(11, 10);
         crew->miOrderSlot = 1;
         crew->mpoUsedObject = buddy;
         // A receiver that is not a building gets the card itself, as its child and with itself as
         // the card's container.
         crew->mCarryOutOrder(9, 1, buddy);
         EXPECT_EQ(card->container, buddy);
         EXPECT_EQ(buddy->children.mGetFirst(), card);
         EXPECT_FALSE(crew->children.mContains(card));
         EXPECT_FALSE(crew->mIsSlotUsed(1));
       }},
      {"give to an object freed since the order does nothing",
       [](CrewOrdersTest& t) {
         Crew* crew = t.mMember();
         Equipment* card = t.mItem(kIdCard);
         ASSERT_EQ(crew->mPutInSlot(0, card), 1);
         Building* shop = t.mBuilding(3);
         // The shop is freed before the order runs, so the give must leave the card where it is.
         t.objects().mFreeObject(shop);
         crew->miOrderSlot = 0;
         crew->mpoUsedObject = shop;
         crew->mCarryOutOrder(9, 1, nullptr);
         EXPECT_EQ(crew->mGetSlotItem(0), card);
         EXPECT_EQ(card->container, crew);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run(*this);
  }
}

TEST_F(CrewOrdersTest, ThePlayersOrderWalksAMemberIntoABuilding) {
  Building* bank = mBuilding(1, 10, 10);
  Crew* crew = mMember(10, 10);
  // The member is selected first; the test expects mApplyOrders to turn the queued order into a
  // route to the bank for it.
  crew->mSetSelected(1);
  PlayerOrder* order = player().mNewOrder();
  ASSERT_NE(order, nullptr);
  order->type = 1;
  order->code = ObjectCommand_Enter;
  order->targetType = ObjectTypeBuilding;
  order->targetIndex = static_cast<uint16_t>(bank->poolIndex);
  order->clickFlag = 1;
  player().mApplyOrders();
  ASSERT_NE(crew->route, nullptr);
  EXPECT_EQ(crew->route->goalObject, bank);
  EXPECT_EQ(crew->command, CrewCommand_Path);
  // The member gets up to 100 ticks to walk in.
  for (int32_t t = 0; t < 100 && crew->container != bank; ++t) crew->mUpdate();
  EXPECT_EQ(crew->container, bank);
  EXPECT_EQ(crew->cell, nullptr);
  EXPECT_NE(bank->mFindWorker(crew->poolIndex), nullptr);
  // Idle inside: it rides along with the container, off the map.
  crew->mUpdate();
  crew->mUpdate();
  EXPECT_EQ(crew->command, CrewCommand_Idle);
  EXPECT_EQ(crew->position, bank->position);
  EXPECT_EQ(crew->cell, nullptr);
}

TEST_F(CrewOrdersTest, FailedRoutesAndAttacks) {
  Crew* crew = mMember();
  // A failed route: refused, idle and standing.
  mRoute(crew, nullptr, CellPoint(30, 30), PathReason_NoPath);
  crew->mSetCommand(CrewCommand_Path);
  crew->mUpdate();
  EXPECT_EQ(crew->command, CrewCommand_Idle);
  // A failed route leaves the member idle with the refusal timer set to CrewRefusalTicks and no
  // speed. mTickRefusal then returns 1.
  EXPECT_EQ(crew->mi16RefusalTimer, CrewRefusalTicks);
  EXPECT_EQ(crew->speed, 0);
  EXPECT_EQ(crew->mTickRefusal(), 1);

  // An attack without any route behaves as a failed route.
  crew->mReleaseRoute();
  crew->mi16RefusalTimer = 0;
  crew->mSetCommand(CrewCommand_Attack);
  crew->mUpdate();
  EXPECT_EQ(crew->command, CrewCommand_Idle);
  EXPECT_EQ(crew->mi16RefusalTimer, CrewRefusalTicks);

  // An attack on a knocked-out target ends at once, without refusal.
  Object* victim = objects().mCreateObject(ObjectTypeCivilian, 1, CellPoint(12, 10));
  // The victim still has 50 hit points but is knocked out, so the attack ends without any refusal.
  victim->hitPoints = 50;
  static_cast<Person*>(victim)->mi16Incapacitated = 100;
  crew->mi16RefusalTimer = 0;
  mRoute(crew, victim, victim->position);
  crew->mSetCommand(CrewCommand_Attack);
  crew->mUpdate();
  EXPECT_EQ(crew->command, CrewCommand_Idle);
  EXPECT_EQ(crew->mi16RefusalTimer, 0);

  // In range with a weapon in hand: it fires and keeps firing.
  static_cast<Person*>(victim)->mi16Incapacitated = 0;
  // This event names the victim, and firing on it turns the event on.
  Event& shotAt = mEvent(0, 4, victim);
  mArm(crew);
  ASSERT_NE(crew->mpoWeaponItem, nullptr);
  mRoute(crew, victim, victim->position);
  crew->mSetCommand(CrewCommand_Attack);
  crew->mUpdate();
  EXPECT_EQ(crew->command, CrewCommand_Attacking);
  EXPECT_TRUE(shotAt.mIsOn());
  // One update from rounds 0 and cooldown 9 is expected to leave rounds at 1 and cooldown at 0.
  crew->miRounds = 0;
  crew->miFireCooldown = 9;
  crew->mUpdate();  // no firing animation: it stands again
  EXPECT_EQ(crew->miRounds, 1);
  EXPECT_EQ(crew->miFireCooldown, 0);
  EXPECT_EQ(crew->command, CrewCommand_Idle);

  // A non-weapon in hand: the member waits as when unarmed.
  Equipment* laptop = mItem(kLaptop);
  ASSERT_EQ(crew->mPutInSlot(3, laptop), 1);
  crew->mpoWeaponItem = laptop;
  mRoute(crew, victim, victim->position);
  // With a route still searching and only a laptop in hand, the Attack command is kept.
  crew->route->status = PathStatus_Searching;
  crew->mSetCommand(CrewCommand_Attack);
  crew->mUpdate();
  EXPECT_EQ(crew->command, CrewCommand_Attack);
}

TEST_F(CrewOrdersTest, ABodyVestTakesMostOfTheDamage) {
  Crew* crew = mMember();
  Equipment* vest = mItem(Equipment_BodyVest);
  vest->hitPoints = 100;
  ASSERT_EQ(crew->mPutInSlot(5, vest), 1);
  // From 25 damage the vest loses 11, falling from 100 to 89, and the member ends at 98.
  crew->mTakeDamage(25, nullptr);
  EXPECT_EQ(vest->hitPoints, 89);
  EXPECT_EQ(crew->hitPoints, 98);
  EXPECT_EQ(crew->mGetBodyVestHealth(), 89);

  // A worn-out vest leaves the slot and the children.
  vest->hitPoints = 5;
  crew->mTakeDamage(25, nullptr);
  EXPECT_EQ(crew->hitPoints, 96);
  EXPECT_FALSE(crew->mIsSlotUsed(5));
  EXPECT_EQ(crew->children.count, 0);
  EXPECT_EQ(crew->mGetBodyVestHealth(), -1);

  // Nothing inside a container, nor while immortal.
  crew->flags |= ObjectFlag_Immortal;
  crew->mTakeDamage(25, nullptr);
  EXPECT_EQ(crew->hitPoints, 96);
}

TEST_F(CrewOrdersTest, DeathCriesByCrewType) {
  const struct {
    int32_t type, cry;
  } rows[] = {{1, 1}, {22, 1}, {5, 1}, {2, 2}, {23, 2}, {4, 6}, {25, 6}, {0, 3}, {3, 3}, {24, 3}, {26, -1}};
  for (const auto& row : rows) EXPECT_EQ(CrewDeathCry(row.type), row.cry) << row.type;
}

TEST_F(CrewOrdersTest, DyingThenDeadWhileAHeatIsAttachedThenDeathOnce) {
  Crew* crew = mMember();
  Event& died = mEvent(0, 17, crew);
  Equipment* laptop = mItem(kLaptop);
  ASSERT_EQ(crew->mPutInSlot(0, laptop), 1);
  Object* officer = objects().mCreateObject(ObjectTypeGuard, 1, CellPoint(12, 10));
  officer->hitPoints = 50;
  // The guard's response makes it a chaser of the member, so the test can check that dying
  // releases it.
  ASSERT_EQ(Guard::mRespond(officer, crew), 1);
  ASSERT_EQ(crew->moChasers.count, 1);
  HeatSource heat;
  // A local heat is attached here; the Death stage later detaches it from the member.
  crew->heatSource = &heat;
  // 150 damage brings the member to 0 hit points and into Dying. Every chaser is released on both
  // sides: the member's list and the officer's target.
  crew->mTakeDamage(150, nullptr);
  EXPECT_EQ(crew->hitPoints, 0);
  EXPECT_EQ(crew->command, CrewCommand_Dying);
  EXPECT_EQ(crew->moChasers.count, 0);  // chasers released
  EXPECT_EQ(static_cast<Law*>(officer)->mpoChaseTarget, nullptr);

  // The corpse page has four palette groups; the corpse takes one at random.
  SpritePage* corpse = world.mFakePage(19, 4, {{0, 0, {{4, 4}}}});
  ASSERT_NE(corpse, nullptr);
  // The fake frame makes the dying animation finish in a single tick.
  crew->mUpdate();  // the dying animation is over at once
  EXPECT_EQ(crew->command, CrewCommand_Dead);
  ASSERT_EQ(crew->maoLayers[0].mpPage, corpse);
  const uint8_t palette = crew->maoLayers[0].mu8PaletteGroup;
  EXPECT_TRUE(died.mIsOn());
  // On death the laptop is put on the map.
  EXPECT_EQ(laptop->container, nullptr);  // put down
  EXPECT_NE(laptop->cell, nullptr);
  died.mSet(0);

  crew->mUpdate();
  EXPECT_EQ(crew->command, CrewCommand_Death);
  EXPECT_EQ(crew->heatSource, nullptr);
  EXPECT_NE(heat.flags & 0x10, 0);
  // Five more ticks keep the member in Death. The death event stays off once reset, which shows it
  // fired only once, and the palette group does not change.
  for (int32_t t = 0; t < 5; ++t) crew->mUpdate();
  EXPECT_EQ(crew->command, CrewCommand_Death);
  EXPECT_FALSE(died.mIsOn());  // the death events fired once
  EXPECT_EQ(crew->maoLayers[0].mu8PaletteGroup, palette);

  // A dead member given another command is removed.
  EXPECT_EQ(crew->mSetCommand(CrewCommand_Idle), 0);
  EXPECT_NE(crew->flags & ObjectFlag_FreeAfterUpdate, 0u);
}

// A killed member stays in the player's crew: each tick it runs the law scan
// (which a dead member skips) and never the level script it may still hold.
TEST_F(CrewOrdersTest, AKilledMemberStaysInPlayAndRunsNoScript) {
  // Script 0 holds one instruction that switches on event 5, so a run of the script shows up in
  // that event.
  PutScript(world.map(), 0, {{16, {5}}});  // "Trigger Event" 5
  Event& flag = world.map().mGetEvent(5);
  flag.typeByte = 1;
  flag.message = -1;
  Crew* crew = mMember();
  crew->script.mReset();
  crew->script.mCallScript(world.map(), 0);
  crew->script.mSetRunning(1);
  crew->script.newInstructionFlag = 1;
  // The member is killed but stays in play in the Killed state. Over three ticks its script
  // neither turns the event on nor advances.
  crew->mTakeDamage(150, nullptr);
  ASSERT_EQ(crew->hitPoints, 0);
  EXPECT_EQ(crew->mIsInPlay(), 1);
  EXPECT_EQ(crew->miCrewState, CrewState_Killed);
  for (int32_t t = 0; t < 3; ++t) crew->mUpdate();
  EXPECT_FALSE(flag.mIsOn());
  EXPECT_EQ(crew->script.mGetInstructionIndex(), 0);

  // The same script in a crew object that is no member runs.
  Crew* stranger = mMember(14, 10);
  // With its crew flags cleared, this crew object is not a member, and the same script turns the
  // event on within three ticks.
  stranger->muCrewFlags = 0;
  stranger->script.mReset();
  stranger->script.mCallScript(world.map(), 0);
  stranger->script.mSetRunning(1);
  stranger->script.newInstructionFlag = 1;
  for (int32_t t = 0; t < 3; ++t) stranger->mUpdate();
  EXPECT_TRUE(flag.mIsOn());
}

TEST_F(CrewOrdersTest, ADeadMemberRemovedStillHoldingItemsDropsThemFirst) {
  Crew* crew = mMember();
  Equipment* card = mItem(kIdCard);
  ASSERT_EQ(crew->mPutInSlot(0, card), 1);
  // At 0 hit points, a new command drops the card onto the map first, so freeing the member
  // afterwards finds nothing still held.
  crew->hitPoints = 0;
  crew->mSetCommand(CrewCommand_Path);
  EXPECT_EQ(card->container, nullptr);
  EXPECT_NE(card->cell, nullptr);
  XTraceCapture trace;
  objects().mFreeObject(crew);
  EXPECT_FALSE(trace.mContains("still holds"));
}

TEST_F(CrewOrdersTest, TheTransferHidesTheMemberThenSetsItDownAtTheExit) {
  // Building subtype 44 sends an entering member into a transfer instead of inside: the member
  // leaves the map and has no container.
  Building* manHole = mBuilding(44, 30, 31);
  Crew* crew = mMember();
  crew->mSetSelected(1);
  crew->mCarryOutOrder(ObjectCommand_Enter, 1, manHole);
  EXPECT_EQ(crew->command, CrewCommand_Transfer);
  EXPECT_EQ(crew->cell, nullptr);
  EXPECT_EQ(crew->container, nullptr);
  // During the transfer every command change is refused. On the tick CrewTransferTicks, the member
  // is set down at the building's position and the main view is told to move there.
  for (int32_t t = 0; t < CrewTransferTicks - 1; ++t) {
    crew->mUpdate();
    EXPECT_EQ(crew->mSetCommand(CrewCommand_Idle), 0);
  }
  EXPECT_EQ(crew->command, CrewCommand_Transfer);
  EXPECT_EQ(crew->cell, nullptr);
  crew->mUpdate();
  EXPECT_EQ(crew->command, CrewCommand_Idle);
  FixedVector3 exit;
  manHole->mGetPosition(&exit);
  EXPECT_EQ(crew->position, exit);
  EXPECT_NE(crew->cell, nullptr);
  EXPECT_EQ(XMainView().moTarget, exit);
  EXPECT_EQ(XMainView().miTargetPending, 1);
}

TEST_F(CrewOrdersTest, BeingHealed) {
  Building* hospital = mBuilding(22);
  Event& inside = mEvent(0, 18, hospital);
  Crew* crew = mMember();
  crew->hitPoints = 97;
  // Order 14 takes the member into the hospital and makes it wait to be healed.
  crew->mCarryOutOrder(14, 1, hospital);
  EXPECT_EQ(crew->container, hospital);
  EXPECT_TRUE(inside.mIsOn());
  EXPECT_EQ(crew->command, CrewCommand_WaitingForHealing);
  // After 59 ticks the member is still waiting. On the 60th the service dialog opens with a heal
  // target of 100.
  for (int32_t t = 0; t < 59; ++t) crew->mUpdate();
  EXPECT_EQ(crew->command, CrewCommand_WaitingForHealing);
  EXPECT_FALSE(dialog().mIsOpen());
  crew->mUpdate();
  EXPECT_EQ(crew->command, CrewCommand_BeingHealed);
  EXPECT_EQ(dialog().mGetMode(), DialogPanelMode_Service);
  EXPECT_EQ(dialog().mpSubject, hospital);
  EXPECT_EQ(dialog().mpProvider, crew);
  EXPECT_EQ(crew->mi16HealTarget, 100);
  crew->mUpdate();
  EXPECT_EQ(crew->hitPoints, 97);  // not yet accepted
  // Until healing is accepted the member stays at 97. Afterwards it gains one point per tick,
  // reaching 98, 99 and 100, and then stays at 100.
  crew->miHealAccepted = 1;
  for (int32_t t = 0; t < 3; ++t) {
    crew->mUpdate();
    EXPECT_EQ(crew->hitPoints, 98 + t);
  }
  crew->mUpdate();
  EXPECT_EQ(crew->hitPoints, 100);
  EXPECT_EQ(crew->command, CrewCommand_BeingHealed);  // until the player orders it out
}

TEST_F(CrewOrdersTest, LeavingABuildingCollectsTheWaitingItems) {
  Building* shop = mBuilding(3);
  Crew* crew = mMember();
  // One slot less than the full count is filled, which leaves exactly one slot free.
  for (int32_t i = 0; i < CrewInventory_Slots - 1; ++i) ASSERT_EQ(crew->mAddToInventory(mItem(kIdCard)), 1);
  HeatSource heat;
  heat.level = 200;
  crew->heatSource = &heat;
  Equipment* laptop = mItem(kLaptop);
  Equipment* card = mItem(kIdCard);
  Equipment* cure = mItem(Equipment_HeatCure);
  // The items are admitted as laptop, cure, card. The laptop takes the free slot, the cure is
  // applied and freed, and the card finds no slot left and keeps waiting.
  shop->mAdmit(laptop);
  shop->mAdmit(cure);
  shop->mAdmit(card);
  crew->mUnlinkFromMapCell();
  crew->mSetContainer(shop);
  crew->mLeaveContainer();
  EXPECT_EQ(crew->container, nullptr);
  EXPECT_EQ(laptop->container, crew);                       // the one free slot
  EXPECT_EQ(heat.progress, heat.level);                     // the cure applied
  EXPECT_NE(cure->flags & ObjectFlag_FreeAfterUpdate, 0u);  // and gone
  EXPECT_EQ(shop->moWaitingItems.count, 1);
  EXPECT_EQ(shop->moWaitingItems.mGetFirst(), card);
}

TEST_F(CrewOrdersTest, TwoMembersSentToOneItem) {
  Crew* first = mMember(10, 10);
  Crew* second = mMember(11, 10);
  Equipment* card = mItem(kIdCard);
  card->position = CellPoint(10, 11);
  card->mLinkToMapCell();
  // The first member picks up the card. When the second member arrives the card is no longer on
  // the map, so it gets nothing.
  first->mCarryOutOrder(ObjectCommand_Pickup, 1, card);
  second->mCarryOutOrder(ObjectCommand_Pickup, 1, card);
  EXPECT_EQ(first->mGetSlotItem(0), card);
  EXPECT_FALSE(second->mIsSlotUsed(0));
  EXPECT_EQ(second->children.count, 0);
  EXPECT_EQ(card->cell, nullptr);
}

TEST_F(CrewOrdersTest, TheLawScanFindsAnOfficerAndClampsToTheGrid) {
  Crew* crew = mMember(40, 40);
  // The officer stands three cells east and one cell south of the member, inside the 7 by 7
  // square.
  Object* officer = objects().mCreateObject(ObjectTypeGuard, 1, CellPoint(43, 41, 0x8000, 0x8000));
  officer->mLinkToMapCell();
  officer->hitPoints = 50;
  HeatSource heat;
  heat.owner = crew;
  heat.level = 10;  // radius 3: a square of 7 by 7 cells, 10 a tick
  crew->heatSource = &heat;
  int32_t ticks = 0;
  // The scan gets up to 5 ticks to find the officer.
  while (crew->moChasers.count == 0 && ticks < 5) {
    crew->mUpdate();
    ++ticks;
  }
  EXPECT_EQ(static_cast<Law*>(officer)->mpoChaseTarget, crew);
  EXPECT_EQ(crew->moChasers.mGetFirst(), officer);
  // With a chaser the threat level is 2. It is 3 once the chaser's command is LawChaseCrew, and 0
  // after the chasers are released.
  EXPECT_EQ(crew->mThreatLevel(), 2);
  officer->command = PersonCommand_LawChaseCrew;
  EXPECT_EQ(crew->mThreatLevel(), 3);
  crew->mReleaseChasers();
  EXPECT_EQ(crew->moChasers.count, 0);
  EXPECT_EQ(crew->mThreatLevel(), 0);

  // A heat far beyond the map scans only the grid.
  crew->miScanX = -1;
  // A level of 30000 reaches far beyond the map, so the scan square is clamped to 0 and MAP_SIZE -
  // 1 on both axes.
  heat.level = 30000;
  crew->mScanForLaw();
  EXPECT_EQ(crew->maiScanSquare[0], 0);
  EXPECT_EQ(crew->maiScanSquare[1], 0);
  EXPECT_EQ(crew->maiScanSquare[2], MAP_SIZE - 1);
  EXPECT_EQ(crew->maiScanSquare[3], MAP_SIZE - 1);
}

}  // namespace
}  // namespace zarbo
