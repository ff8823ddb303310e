/*
 * Tests the player's order queue and its roster helpers against a live game world. OrdersFixture
 * creates crew members at cell (10, 10), collects them in pool order and marks the first few as
 * selected. Its helpers queue an order of a given type through mNewOrder and read the selection
 * back as a 0/1 vector. QueueAndOrderTypes builds a fresh fixture for each table row, queues
 * orders in the row's lambda and then calls mApplyOrders. RosterOperations runs range counts,
 * arming, selection, death, healing and equipment queries on one three-member fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/world/world_math_tables.h"
#include "game/map/path.h"
#include "game/objects/object_kinds.h"
#include "game/player/player.h"
#include "support/game_world.h"

using namespace zarbo;

namespace {

struct OrdersFixture {
  GameWorldScope scope;
  std::vector<Crew*> crew;

  // Every member gets crew flag 1, 100 of 100 hit points and a map cell link. Clearing the flags
  // to 0 takes a member out of play, as RosterOperations does. `selected` must not exceed
  // `members`, because the selection loop indexes the collected vector directly.
  explicit OrdersFixture(int32_t members, int32_t selected) {
    for (int32_t i = 0; i < members; ++i) {
      auto* c = static_cast<Crew*>(scope.objects().mCreateObject(ObjectTypeCrew, 0, CellPoint(10, 10)));
      c->muCrewFlags = 1u;
      c->hitPoints = c->maxHitPoints = 100;
      c->mLinkToMapCell();
    }
    // In pool order, the order in which the roster walks them.
    for (Object* o = scope.objects().mGetFirstOfType(ObjectTypeCrew); o; o = o->mGetNextOfType())
      crew.push_back(static_cast<Crew*>(o));
    // Flag 4 is the selection bit. It goes to the first `selected` members in pool order, the same
    // order that selection() reports.
    for (int32_t i = 0; i < selected; ++i) crew[static_cast<std::size_t>(i)]->muCrewFlags |= 4u;
  }
  Player& player() { return scope.world->moPlayer; }
  // mNewOrder returns null once the queue is full, as in the fifth-order case. The type is then
  // left unset and null is passed back to the caller.
  PlayerOrder* order(uint8_t type) {
    PlayerOrder* o = player().mNewOrder();
    if (o) o->type = type;
    return o;
  }
  // One entry per member, in pool order, so a result can be compared against a literal vector such
  // as {1, 0, 0}.
  std::vector<int32_t> selection() {
    std::vector<int32_t> s;
    for (Crew* c : crew) s.push_back(c->mIsSelected());
    return s;
  }
};

// The crew member's route, planned by its order: towards the point, with the
// offset's sub-cell fractions, walking (legal) or running.
void ExpectRoute(Crew* crew, const FixedVector3& point, const FixedVector3& offset, int32_t legal) {
  // Only the low 16 bits of the offset's raw x and y are compared, which is the fraction inside a
  // cell. For example, CellPoint(40, 50, 0x1000, 0x2000) is expected to give fractionX 0x1000 and
  // fractionY 0x2000.
  SCOPED_TRACE(crew->poolIndex);
  ASSERT_NE(crew->route, nullptr);
  EXPECT_EQ(crew->route->goalPosition, point);
  EXPECT_EQ(crew->route->fractionX, offset.x.raw & 0xffff);
  EXPECT_EQ(crew->route->fractionY, offset.y.raw & 0xffff);
  EXPECT_EQ(crew->route->legal, legal);
}

// The seed after the group order's draws: m, then the acknowledgement's 5.
uint32_t SeedAfter(uint32_t seed, uint32_t m, bool acknowledged) {
  // The draws are replayed on a separate World started from the same seed, so the expected value
  // comes from the same generator rather than from hard-coded numbers.
  World reference;
  reference.muRandomSeed = seed;
  reference.mRandom(m);
  if (acknowledged) reference.mRandom(5);
  return reference.muRandomSeed;
}

}  // namespace

TEST(PlayerOrders, QueueAndOrderTypes) {
  const FixedVector3 point = CellPoint(40, 50, 0x1000, 0x2000);
  struct Case {
    const char* name;
    int32_t members, selected;
    void (*run)(OrdersFixture&, const FixedVector3&);
  };
  // Each row names its crew count and how many of them start selected.
  const Case cases[] = {
      {"two orders applied newest first", 3, 0,
       [](OrdersFixture& f, const FixedVector3&) {
         // Type 11 selects only the member whose pool index is in bytes[0]. The later order (crew
         // 1) is applied first and the earlier one (crew 0) last, so crew 0 ends up alone in the
         // selection and the queue is left empty.
         f.order(11)->bytes[0] = static_cast<uint8_t>(f.crew[0]->poolIndex);  // crew 0 alone
         f.order(11)->bytes[0] = static_cast<uint8_t>(f.crew[1]->poolIndex);  // crew 1 alone
         f.player().mApplyOrders();
         EXPECT_EQ(f.selection(), (std::vector<int32_t>{1, 0, 0}));
         EXPECT_EQ(f.player().mu8PendingOrders, 0);
       }},
      {"three members move in row 3; one member keeps the point", 4, 3,
       [](OrdersFixture& f, const FixedVector3& p) {
         // With three members selected, member k takes FormationTable[3][k] as its sub-cell
         // offset, walks (legal 1) and gets the path command. The unselected fourth member gets no
         // route.
         PlayerOrder* o = f.order(1);
         o->point = p;
         o->code = ObjectCommand_Goto;
         f.player().mApplyOrders();
         for (int32_t k = 0; k < 3; ++k) {
           ExpectRoute(f.crew[k], p, FormationTable[3][k], 1);
           EXPECT_EQ(f.crew[k]->command, CrewCommand_Path);
         }
         EXPECT_EQ(f.crew[3]->route, nullptr);
         f.player().mDeselectAllCrew();
         f.player().mSelectCrewMember(f.crew[3], 0);
         o = f.order(1);
         o->point = p;
         o->code = ObjectCommand_Goto;
         // With clickFlag set and a lone member, the point's own fractions are used as the offset
         // and the route is run (legal 0).
         o->clickFlag = 1;
         f.player().mApplyOrders();
         ExpectRoute(f.crew[3], p, p, 0);
       }},
      {"acknowledgement only for a move while the samples are on", 1, 1,
       [](OrdersFixture& f, const FixedVector3& p) {
         // Each row records the seed first. A Goto with the kill flag off is expected to draw with
         // bound 1 and then with bound 5. A Goto with the samples killed, or a different code (5),
         // draws only once with bound 1.
         const struct {
           int32_t code, killSamples;
           bool acknowledged;
         } rows[] = {{ObjectCommand_Goto, 0, true}, {ObjectCommand_Goto, 1, false}, {5, 0, false}};
         for (const auto& row : rows) {
           f.scope.app.miKillAcknowledgeSamples = row.killSamples;
           const uint32_t seed = f.scope.world->muRandomSeed;
           PlayerOrder* o = f.order(1);
           o->point = p;
           o->code = row.code;
           f.player().mApplyOrders();
           EXPECT_EQ(f.scope.world->muRandomSeed, SeedAfter(seed, 1, row.acknowledged)) << row.code;
         }
       }},
      {"inventory orders 16, 17 and 20 name the taker's slot first", 2, 0,
       [](OrdersFixture& f, const FixedVector3&) {
         // The laptop (subtype 7) sits in crew 1's slot 3 and the card (subtype 12) in its slot 2.
         // The bytes are the taker's pool index, the taker's slot, the giver's pool index and the
         // giver's slot.
         Object* laptop = f.scope.objects().mCreateObject(ObjectTypeEquipment, 7, {});
         Object* card = f.scope.objects().mCreateObject(ObjectTypeEquipment, 12, {});
         ASSERT_EQ(f.crew[1]->mPutInSlot(3, laptop), 1);
         ASSERT_EQ(f.crew[1]->mPutInSlot(2, card), 1);
         const uint8_t taker = static_cast<uint8_t>(f.crew[0]->poolIndex);
         const uint8_t giver = static_cast<uint8_t>(f.crew[1]->poolIndex);
         // Type 16 with 255 as the taker's slot takes the giver's slot 3 item, and the laptop
         // lands in the taker's slot 0.
         f.order(16)->bytes = {taker, 255, giver, 3};
         f.player().mApplyOrders();
         EXPECT_EQ(f.crew[0]->mGetSlotItem(0), laptop);
         // Type 17 moves the item within the taker's own inventory, here from slot 0 to slot 7.
         f.order(17)->bytes = {taker, 0, 7, 0};
         f.player().mApplyOrders();
         EXPECT_EQ(f.crew[0]->mGetSlotItem(7), laptop);
         // Type 20 swaps the two slots: the card goes to the taker's slot 7, the laptop goes to
         // the giver's slot 2, and the laptop's container becomes the giver.
         f.order(20)->bytes = {taker, 7, giver, 2};
         f.player().mApplyOrders();
         EXPECT_EQ(f.crew[0]->mGetSlotItem(7), card);
         EXPECT_EQ(f.crew[1]->mGetSlotItem(2), laptop);
         EXPECT_EQ(laptop->container, f.crew[1]);
       }},
      {"the use order sets the slot value, the used object and the gate exception", 1, 0,
       [](OrdersFixture& f, const FixedVector3&) {
         Object* gate = f.scope.objects().mCreateObject(ObjectTypeGate, 1, CellPoint(14, 10));
         PlayerOrder* o = f.order(24);
         // The values are the crew member's pool index, the slot value (31), the used object's
         // type and its pool index. The route then both targets the gate and names it as its gate
         // exception.
         o->values = {f.crew[0]->poolIndex, 31, ObjectTypeGate, gate->poolIndex};
         f.player().mApplyOrders();
         EXPECT_EQ(f.crew[0]->miOrderSlot, 31);
         EXPECT_EQ(f.crew[0]->mpoUsedObject, gate);
         EXPECT_EQ(f.crew[0]->miOrderCode, ObjectCommand_UseObjectOn);
         ASSERT_NE(f.crew[0]->route, nullptr);
         EXPECT_EQ(f.crew[0]->route->goalObject, gate);
         EXPECT_EQ(f.crew[0]->route->gateException, gate);
       }},
      {"a fifth order is refused", 1, 0,
       [](OrdersFixture& f, const FixedVector3&) {
         // The queue holds four orders; a fifth request returns null and leaves the count at 4.
         // Applying the four type-14 orders leaves the lone member selected.
         for (int i = 0; i < 4; ++i) EXPECT_NE(f.order(14), nullptr);
         EXPECT_EQ(f.player().mNewOrder(), nullptr);
         EXPECT_EQ(f.player().mu8PendingOrders, 4);
         f.player().mApplyOrders();
         EXPECT_EQ(f.selection(), (std::vector<int32_t>{1}));
       }},
      {"five selected read no formation beyond the table", 5, 5,
       [](OrdersFixture& f, const FixedVector3& p) {
         // There is no formation row for five members. Every member's route therefore takes the
         // point's own fractions as its offset and walks.
         PlayerOrder* o = f.order(1);
         o->point = p;
         o->code = 2;
         f.player().mApplyOrders();
         for (Crew* c : f.crew) ExpectRoute(c, p, p, 1);
       }},
      {"an order on an index past its type's pool does nothing", 2, 2,
       [](OrdersFixture& f, const FixedVector3& p) {
         // An index equal to the pool capacity is one past the last slot of that type. The order
         // is dropped without any route, without any order code and without a random draw, which
         // is why the seed is unchanged.
         const uint32_t seed = f.scope.world->muRandomSeed;
         PlayerOrder* o = f.order(1);
         o->point = p;
         o->code = ObjectCommand_Case;
         o->targetType = ObjectTypeBuilding;
         o->targetIndex = static_cast<uint16_t>(ObjectPoolCapacityOf(ObjectTypeBuilding));
         f.player().mApplyOrders();
         for (Crew* c : f.crew) {
           EXPECT_EQ(c->route, nullptr);
           EXPECT_EQ(c->miOrderCode, 0);
         }
         EXPECT_EQ(f.scope.world->muRandomSeed, seed);
       }},
      {"type 10 selects all sixteen listed, the length clamped", 16, 0,
       [](OrdersFixture& f, const FixedVector3&) {
         // Type 10 selects the members listed in crewList, and code acts as the list length. 0x1ff
         // is clamped to the sixteen entries, and a length of 0 selects no one.
         PlayerOrder* o = f.order(10);
         for (uint16_t i = 0; i < 16; ++i) o->crewList[i] = static_cast<uint16_t>(f.crew[i]->poolIndex);
         o->code = 0x1ff;
         f.player().mApplyOrders();
         EXPECT_EQ(f.player().mCountSelectedCrew(), 16);
         f.player().mDeselectAllCrew();
         f.order(10)->code = 0;
         f.player().mApplyOrders();
         EXPECT_EQ(f.player().mCountSelectedCrew(), 0);
       }},
      {"kicking six crew members out of a building", 6, 0,
       [](OrdersFixture& f, const FixedVector3&) {
         // The building sits at cell (30, 31) with fractions 0x3000 and 0x5000, and all six
         // members start inside it. After order 4, member 0 stands at the middle of cell (30, 31),
         // member 1 at x = 30 << 16, and members 4 and 5 at the building's mGetPosition point.
         Object* building =
             f.scope.objects().mCreateObject(ObjectTypeBuilding, 7, CellPoint(30, 31, 0x3000, 0x5000));
         for (Crew* c : f.crew) c->mSetContainer(building);
         PlayerOrder* o = f.order(4);
         o->targetType = ObjectTypeBuilding;
         o->targetIndex = static_cast<uint16_t>(building->poolIndex);
         f.player().mApplyOrders();
         for (Crew* c : f.crew) EXPECT_EQ(c->container, nullptr);
         EXPECT_EQ(f.crew[0]->position.x.raw, (30 << 16) | 0x8000);
         EXPECT_EQ(f.crew[0]->position.y.raw, (31 << 16) | 0x8000);
         EXPECT_EQ(f.crew[1]->position.x.raw, 30 << 16);
         FixedVector3 centre;
         building->mGetPosition(&centre);
         for (int i = 4; i < 6; ++i) {
           EXPECT_EQ(f.crew[i]->position.x, centre.x);
           EXPECT_EQ(f.crew[i]->position.y, centre.y);
         }
       }},
  };
  // A new fixture per row keeps each row's orders, selection and routes from leaking into the next
  // row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrdersFixture fixture(c.members, c.selected);
    c.run(fixture, point);
  }
}

TEST(PlayerOrders, RosterOperations) {
  // Crew 0 is at (11, 10), crew 2 at (12, 10), and crew 1 stays at (10, 10) but inside a building.
  // With radius 33, crew 1 and crew 0 count while crew 2 does not. The outside-only count also
  // drops crew 1.
  OrdersFixture f(3, 0);
  Object* building = f.scope.objects().mCreateObject(ObjectTypeBuilding, 7, CellPoint(5, 5));
  f.crew[0]->position = CellPoint(11, 10);
  f.crew[2]->position = CellPoint(12, 10);
  f.crew[1]->mSetContainer(building);
  EXPECT_EQ(f.player().mCountCrewInRange(CellPoint(10, 10), 33), 2);  // 0 and 1 cell away, not 2
  EXPECT_EQ(f.player().mCountCrewOutsideInRange(CellPoint(10, 10), 33), 1);
  f.player().mArmCrewMember(f.crew[0]);
  EXPECT_EQ(f.crew[0]->mIsWeaponReady(), 1);
  // With its flags cleared, crew 2 is out of play, so mSelectAllCrew passes over it.
  f.crew[2]->muCrewFlags = 0;  // not in play
  f.player().mSelectAllCrew();
  EXPECT_EQ(f.selection(), (std::vector<int32_t>{1, 1, 0}));
  const uint8_t flagsBefore = f.crew[0]->muCrewFlags;
  f.player().mOnCrewMemberKilled(f.crew[0]);
  EXPECT_EQ(f.crew[0]->miCrewState, CrewState_Killed);
  EXPECT_EQ(f.crew[0]->mIsSelected(), 0);
  // Only the selected bit goes: the killed member stays in play.
  EXPECT_EQ(f.crew[0]->muCrewFlags, flagsBefore & ~CrewFlagBit_Selected);
  EXPECT_EQ(f.crew[0]->mIsInPlay(), 1);
  // mRestoreCrewHealth raises a living member to its maximum (1 becomes 90) and leaves a member at
  // 0 hit points at 0.
  f.crew[1]->hitPoints = 1;
  f.crew[1]->maxHitPoints = 90;
  f.crew[0]->hitPoints = 0;
  f.player().mRestoreCrewHealth();
  EXPECT_EQ(f.crew[1]->hitPoints, 90);
  EXPECT_EQ(f.crew[0]->hitPoints, 0);  // the hot key raises no dead
  // mAnyCrewCarriesEquipment takes an equipment subtype. Nobody carries subtype 0, and the scanner
  // is subtype 6.
  EXPECT_EQ(f.player().mAnyCrewCarriesEquipment(0), 0);
  auto* scanner = static_cast<Equipment*>(f.scope.objects().mCreateObject(ObjectTypeEquipment, 6, {}));
  f.crew[1]->mAddToInventory(scanner);
  EXPECT_EQ(f.player().mAnyCrewCarriesEquipment(6), 1);
  f.player().mUsePoliceScanner();
  EXPECT_EQ(f.crew[1]->inventory[0].item, scanner);  // a scanner is not used up
}
