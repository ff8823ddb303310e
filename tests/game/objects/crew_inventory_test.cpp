/*
 * Tests the crew member's inventory: a fixed set of slots, each holding an Equipment that is also
 * a child of the crew member. They cover adding items, placing them in slots, taking and swapping
 * them between members, replacing equipment, lookups, loading a loadout from a recruit record, and
 * readying the selected item. The mCrew and mItem helpers create objects through the ObjectWorld
 * pool, and ExpectSlotsMatchChildren checks after each change that the slot array and the child
 * list name the same items. Some items never occupy a slot: a Heat Cure acts on the heat source,
 * and cash goes to the player's funds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/objects/crew.h"
#include "game/objects/equipment.h"
#include "game/objects/object_kinds.h"
#include "game/objects/recruit_slot.h"
#include "game/player/player.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

// Equipment subtype ids that the tests pass to mItem and compare with the item types reported by
// slots.
constexpr int32_t kBeretta = 1, kLaptop = 7, kIdCard = 12, kWirecutters = 16, kGoggles = 27;

class CrewInventoryTest : public ::testing::Test {
 protected:
  // Creates a crew object at cell 10,10 and runs mInit. The first test relies on mInit leaving
  // every slot free, since the first free slot it reports is 0.
  Crew* mCrew() {
    auto* crew = static_cast<Crew*>(world.objects().mCreateObject(ObjectTypeCrew, 1, CellPoint(10, 10)));
    crew->mInit();
    return crew;
  }
  // The item is created at a default position and never linked to the map, so it starts with
  // neither a container nor a cell.
  Equipment* mItem(int32_t subtype) {
    auto* item = static_cast<Equipment*>(world.objects().mCreateObject(ObjectTypeEquipment, subtype, {}));
    item->mActivate();
    return item;
  }
  // Slots and children agree: every used slot holds an item inside the crew
  // member, and every Equipment child sits in exactly one slot.
  static void ExpectSlotsMatchChildren(Crew* crew) {
    // Tests call this for two crew members in turn, so the pool index shows which one failed.
    SCOPED_TRACE(crew->poolIndex);
    std::vector<Object*> slotted;
    for (int32_t i = 0; i < CrewInventory_Slots; ++i) {
      Equipment* item = crew->mGetSlotItem(i);
      if (!item) continue;
      EXPECT_EQ(item->type, ObjectTypeEquipment);
      EXPECT_EQ(item->subtype, crew->mGetSlotItemType(i));
      EXPECT_EQ(item->container, crew);
      EXPECT_TRUE(crew->children.mContains(item));
      slotted.push_back(item);
    }
    int32_t children = 0;
    for (Object* child = crew->children.mGetFirst(); child; child = child->mGetNextSibling()) {
      ++children;
      EXPECT_EQ(std::count(slotted.begin(), slotted.end(), child), 1);
    }
    EXPECT_EQ(children, static_cast<int32_t>(slotted.size()));
  }

  ObjectWorld world;
};

TEST_F(CrewInventoryTest, AFullInventoryTakesOnlyAHeatCureAndCash) {
  Crew* crew = mCrew();
  // Slots fill from the lowest index upward: each time, mFindFreeSlot reports the slot that the
  // next add will use.
  for (int32_t i = 0; i < CrewInventory_Slots; ++i) {
    EXPECT_EQ(crew->mFindFreeSlot(), i);
    ASSERT_EQ(crew->mAddToInventory(mItem(kIdCard)), 1);
  }
  EXPECT_EQ(crew->mFindFreeSlot(), CrewSlot_None);
  ExpectSlotsMatchChildren(crew);

  Equipment* laptop = mItem(kLaptop);
  int32_t slot = 0;
  // When no slot is free, both the check and the add refuse the item, and a refused item keeps no
  // container.
  EXPECT_EQ(crew->mCanCarry(laptop, &slot), 0);
  EXPECT_EQ(crew->mAddToInventory(laptop), 0);
  EXPECT_EQ(laptop->container, nullptr);
  EXPECT_EQ(crew->mCanCarry(nullptr), 0);
  EXPECT_EQ(crew->mAddToInventory(nullptr), 0);
  // An object that is not Equipment is refused even while the crew member has no free slot.
  EXPECT_EQ(crew->mCanCarry(world.objects().mCreateObject(ObjectTypeDecor, 1, {})), 0);

  // A Heat Cure is applied to the heat source and never stored.
  Equipment* cure = mItem(Equipment_HeatCure);
  // The cure reports that it can be carried but names no slot, because it never occupies one.
  EXPECT_EQ(crew->mCanCarry(cure, &slot), 1);
  EXPECT_EQ(slot, CrewSlot_None);
  // The add returns 0 both when there is no heat source and when the cure is applied. The outcome
  // shows only in the heat.
  EXPECT_EQ(crew->mAddToInventory(cure), 0);  // no heat source: nothing happens
  HeatSource heat;
  heat.owner = crew;
  // Applying the cure raises progress from 90 to the level of 400, after which mGetHeat reports 0.
  heat.level = 400;
  heat.progress = 90;
  crew->heatSource = &heat;
  EXPECT_EQ(crew->mAddToInventory(cure), 0);
  EXPECT_EQ(heat.progress, 400);
  EXPECT_EQ(crew->mGetHeat(), 0);
  EXPECT_EQ(cure->container, nullptr);
  // The heat is a local of this test, so the pointer is cleared before the local goes out of
  // scope.
  crew->heatSource = nullptr;

  // Cash takes no slot: its value goes to the player and the note is removed.
  Player& player = XWorld().moPlayer;
  // With funds of 1000 and a note worth 250, the funds are expected to reach 1250.
  player.miCash = 1000;
  Equipment* cash = mItem(Equipment_Money);
  cash->cash = 250;
  // A second crew object holds the note first, so the test can check that the note is also removed
  // from its old container.
  Object* wallet = world.objects().mCreateObject(ObjectTypeCrew, 2, {});
  cash->mSetContainer(wallet);
  // Slot 0 already holds an ID card, yet the put succeeds because cash takes no slot; slot 0 keeps
  // the card.
  EXPECT_EQ(crew->mPutInSlot(0, cash), 1);
  EXPECT_EQ(player.miCash, 1250);
  EXPECT_TRUE(cash->flags & ObjectFlag_FreeAfterUpdate);
  EXPECT_EQ(cash->container, nullptr);
  EXPECT_EQ(wallet->children.count, 0);
  EXPECT_EQ(crew->mGetSlotItemType(0), kIdCard);
  ExpectSlotsMatchChildren(crew);
}

TEST_F(CrewInventoryTest, PutInSlotRefusesOccupiedAndOutOfRangeSlots) {
  Crew* crew = mCrew();
  Equipment* laptop = mItem(kLaptop);
  Equipment* goggles = mItem(kGoggles);
  // Bit 0 of the slot flags is set beforehand so the test can watch the put clear it.
  crew->inventory[6].flags |= 1u;
  EXPECT_EQ(crew->mPutInSlot(6, laptop), 1);
  // The cell number sits above bit 0, so cell 6 is stored as 6 << 1 = 12.
  EXPECT_EQ(crew->inventory[6].flags, (6u << 1));  // bit 0 cleared, the cell number kept
  EXPECT_EQ(crew->inventory[6].row, 1);
  // The slots refused here are one that is occupied, 16 (past the last slot), -1 and
  // CrewSlot_None.
  for (int32_t slot : {6, 16, -1, CrewSlot_None}) {
    EXPECT_EQ(crew->mPutInSlot(slot, goggles), 0) << slot;
    EXPECT_EQ(goggles->container, nullptr);
  }
  // The laptop is already in slot 6, so both a put into slot 7 and an add are refused, and no
  // second slot names it.
  EXPECT_EQ(crew->mPutInSlot(7, laptop), 0);  // carried already
  EXPECT_EQ(crew->mAddToInventory(laptop), 0);
  EXPECT_EQ(crew->mIsSlotUsed(7), 0);
  EXPECT_EQ(crew->mGetSlotItem(6), laptop);
  ExpectSlotsMatchChildren(crew);

  // An item held by another crew member leaves it whole.
  Crew* other = mCrew();
  ASSERT_EQ(other->mAddToInventory(goggles), 1);
  other->mpoSelectedItem = goggles;
  // Taking the goggles from another member empties that member's slot and clears its selected
  // item, leaving both inventories consistent.
  EXPECT_EQ(crew->mPutInSlot(0, goggles), 1);
  EXPECT_EQ(other->mIsSlotUsed(0), 0);
  EXPECT_EQ(other->mpoSelectedItem, nullptr);
  ExpectSlotsMatchChildren(crew);
  ExpectSlotsMatchChildren(other);
}

TEST_F(CrewInventoryTest, TakeAndMoveOnlyWhatCanMove) {
  Crew* taker = mCrew();
  Crew* giver = mCrew();
  Equipment* laptop = mItem(kLaptop);
  ASSERT_EQ(giver->mPutInSlot(4, laptop), 1);
  // The laptop is also the giver's weapon, so the test can check that a take clears that pointer.
  giver->mpoWeaponItem = laptop;
  // The taker's every slot is full, so the first refused case has no free slot to fall back on.
  for (int32_t i = 0; i < CrewInventory_Slots; ++i) ASSERT_EQ(taker->mAddToInventory(mItem(kIdCard)), 1);

  // In each refused case the laptop must stay in the giver's slot 4 with the giver as its
  // container.
  struct Case {
    const char* what;
    Crew* other;
    int32_t from, to;
  } refused[] = {{"no free slot for 255", giver, 4, CrewSlot_None},
                 {"own slot used", giver, 4, 3},
                 {"own slot 16", giver, 4, 16},
                 {"own slot -1", giver, 4, -1},
                 {"giver's slot 16", giver, 16, 3},
                 {"giver's slot -1", giver, -1, 3},
                 {"giver's slot empty", giver, 5, 3},
                 {"no giver", nullptr, 4, 3}};
  for (const Case& c : refused) {
    EXPECT_EQ(taker->mTakeInventoryItem(c.other, c.from, c.to), 0) << c.what;
    EXPECT_EQ(giver->mGetSlotItem(4), laptop) << c.what;
    EXPECT_EQ(laptop->container, giver) << c.what;
  }

  // Removing the ID card from slot 9 makes 9 the only free slot, so a take with CrewSlot_None puts
  // the laptop there.
  TakeItemOutOfHolder(taker->mGetSlotItem(9));
  EXPECT_EQ(taker->mTakeInventoryItem(giver, 4, CrewSlot_None), 1);
  EXPECT_EQ(taker->mGetSlotItem(9), laptop);
  EXPECT_EQ(giver->mIsSlotUsed(4), 0);
  EXPECT_EQ(giver->mpoWeaponItem, nullptr);
  EXPECT_EQ(laptop->container, taker);
  EXPECT_EQ(giver->children.count, 0);

  // Moves within one crew member keep each slot's place in the grid.
  EXPECT_EQ(taker->mMoveInventoryItem(9, 3), 0);  // slot 3 is used
  EXPECT_EQ(taker->mMoveInventoryItem(9, 16), 0);
  EXPECT_EQ(taker->mMoveInventoryItem(-1, 9), 0);
  TakeItemOutOfHolder(taker->mGetSlotItem(14));
  EXPECT_EQ(taker->mMoveInventoryItem(9, 14), 1);
  EXPECT_EQ(taker->mGetSlotItem(14), laptop);
  EXPECT_EQ(taker->mIsSlotUsed(9), 0);
  // The items move between slots, but each slot keeps its own cell number: 14 stays 14 and 9 stays
  // 9.
  EXPECT_EQ(taker->inventory[14].mGetCell(), 14);
  EXPECT_EQ(taker->inventory[9].mGetCell(), 9);
  EXPECT_EQ(taker->mMoveInventoryItem(9, 14), 0);  // from an empty slot
  ExpectSlotsMatchChildren(taker);
}

// Between two crew members the items change hands with their containers and
// child links; a removed item then leaves no slot naming its pool slot.
TEST_F(CrewInventoryTest, SwapBetweenTwoMembersSurvivesThePoolReusingAFreedItem) {
  Crew* first = mCrew();
  Crew* second = mCrew();
  Equipment* laptop = mItem(kLaptop);
  Equipment* cutters = mItem(kWirecutters);
  // The arguments to mSwapInventoryItems are the other member, that member's slot and then this
  // member's own slot, as the refused cases below show.
  ASSERT_EQ(first->mPutInSlot(2, laptop), 1);
  ASSERT_EQ(second->mPutInSlot(5, cutters), 1);
  first->mpoSelectedItem = laptop;
  first->mpoWeaponItem = laptop;

  EXPECT_EQ(first->mSwapInventoryItems(second, 5, 3), 0);  // own slot empty
  EXPECT_EQ(first->mSwapInventoryItems(second, 6, 2), 0);  // their slot empty
  EXPECT_EQ(first->mSwapInventoryItems(second, 16, 2), 0);
  EXPECT_EQ(first->mSwapInventoryItems(nullptr, 5, 2), 0);
  // The cutters in the second member's slot 5 trade places with the laptop in the first member's
  // slot 2.
  EXPECT_EQ(first->mSwapInventoryItems(second, 5, 2), 1);
  EXPECT_EQ(first->mGetSlotItem(2), cutters);
  EXPECT_EQ(second->mGetSlotItem(5), laptop);
  // The laptop has left the first member, so that member's weapon and selection pointers no longer
  // name it.
  EXPECT_EQ(first->mpoWeaponItem, nullptr);
  EXPECT_EQ(first->mpoSelectedItem, nullptr);
  ExpectSlotsMatchChildren(first);
  ExpectSlotsMatchChildren(second);

  // The laptop is used up the usual way, then its pool slot is taken again.
  TakeItemOutOfHolder(laptop);
  world.objects().mFreeObject(laptop);
  Equipment* fresh = mItem(kGoggles);
  // The pool hands back the freed laptop's storage for the new goggles, so any slot still holding
  // the old pointer would now name the goggles.
  ASSERT_EQ(fresh, laptop);  // the same pool slot
  for (Crew* crew : {first, second})
    for (const CrewInventorySlot& slot : crew->inventory) EXPECT_NE(slot.item, fresh);
  ExpectSlotsMatchChildren(first);
  ExpectSlotsMatchChildren(second);
  // The second member must not count the reused object as goggles it carries.
  EXPECT_EQ(second->mHasEquipment(kGoggles), 0);

  // Within one crew member only the slots change.
  Equipment* card = mItem(kIdCard);
  ASSERT_EQ(first->mPutInSlot(0, card), 1);
  // Within one member, only the two slots trade items; containers and child links stay as they
  // were.
  EXPECT_EQ(first->mSwapInventoryItems(first, 0, 2), 1);
  EXPECT_EQ(first->mGetSlotItem(0), cutters);
  EXPECT_EQ(first->mGetSlotItem(2), card);
  // Swapping a slot with itself is refused.
  EXPECT_EQ(first->mSwapInventoryItems(first, 2, 2), 0);
  ExpectSlotsMatchChildren(first);
}

TEST_F(CrewInventoryTest, SwapEquipmentLeavesNoTraceOfTheOldItem) {
  Crew* crew = mCrew();
  Equipment* card = mItem(kIdCard);
  Equipment* other = mItem(kLaptop);
  ASSERT_EQ(crew->mPutInSlot(0, other), 1);
  ASSERT_EQ(crew->mPutInSlot(7, card), 1);
  crew->mpoSelectedItem = card;
  // The crew member carries no goggles, so replacing goggles with a Beretta fails.
  EXPECT_EQ(crew->mSwapEquipment(kGoggles, kBeretta), 0);
  // The new goggles take the ID card's slot 7 and are not on the map. The old card is detached,
  // marked to be freed, and no longer the selected item.
  EXPECT_EQ(crew->mSwapEquipment(kIdCard, kGoggles), 1);
  Equipment* made = crew->mGetSlotItem(7);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->subtype, kGoggles);
  EXPECT_EQ(made->cell, nullptr);
  EXPECT_EQ(card->container, nullptr);
  EXPECT_FALSE(crew->children.mContains(card));
  EXPECT_EQ(crew->mpoSelectedItem, nullptr);
  EXPECT_TRUE(card->flags & ObjectFlag_FreeAfterUpdate);
  EXPECT_EQ(crew->mHasEquipment(kIdCard), 0);
  ExpectSlotsMatchChildren(crew);
  // The two children left are the laptop in slot 0 and the new goggles.
  EXPECT_EQ(crew->children.count, 2);
}

TEST_F(CrewInventoryTest, LookupsAnswerFromTheLowestUsedSlot) {
  Crew* crew = mCrew();
  Object* object = crew;
  EXPECT_EQ(object->mFindChildOfType(ObjectTypeEquipment), nullptr);
  // With no vest carried, the reported vest health is -1.
  EXPECT_EQ(crew->mGetBodyVestHealth(), -1);
  Equipment* late = mItem(kGoggles);
  Equipment* early = mItem(kGoggles);
  Equipment* vest = mItem(Equipment_BodyVest);
  vest->hitPoints = 35;
  // The goggles created first go into slot 11 and the later ones into slot 3. The lookups return
  // the slot-3 item, which shows that the lowest used slot wins, not creation order.
  ASSERT_EQ(crew->mPutInSlot(11, late), 1);
  ASSERT_EQ(crew->mPutInSlot(3, early), 1);
  ASSERT_EQ(crew->mPutInSlot(8, vest), 1);
  // The test expects the type argument with 0x100 set to find the same item as the plain Equipment
  // type would.
  EXPECT_EQ(object->mFindChildOfType(0x100 | ObjectTypeEquipment), early);
  EXPECT_EQ(object->mFindChildOfType(ObjectTypeCrew), nullptr);
  EXPECT_EQ(object->mFindChild(ObjectTypeEquipment, kGoggles), early);
  EXPECT_EQ(object->mFindChild(ObjectTypeDecor, kGoggles), nullptr);
  int32_t slot = -1;
  EXPECT_EQ(crew->mFindCarriedWithSlot(ObjectTypeEquipment, Equipment_BodyVest, &slot), vest);
  EXPECT_EQ(slot, 8);
  EXPECT_EQ(crew->mFindEquipment(kLaptop), nullptr);
  EXPECT_EQ(crew->mGetBodyVestHealth(), 35);
  EXPECT_EQ(crew->mHasEquipment(kGoggles), 1);
  // Once one carried pair of goggles is active, mHasEquipment reports 2 instead of 1.
  early->miActive = 1;
  EXPECT_EQ(crew->mHasEquipment(kGoggles), 2);
}

TEST_F(CrewInventoryTest, LoadoutBecomesItemsForAPlayersCrewMemberOnly) {
  RecruitSlot recruit;
  // Cells 1 to 3 hold subtypes 0, 200 and -3, and none of them produces an item.
  const int32_t subtypes[4] = {kBeretta, 0, 200, -3};  // the last two from a bad saved record
  for (int32_t i = 0; i < 4; ++i) {
    recruit.cells[static_cast<std::size_t>(i)].subtype = subtypes[i];
    recruit.cells[static_cast<std::size_t>(i)].row = 0;
    // Each cell stores its cell number above bit 0 and has bit 0 set; for example, cell 2 becomes
    // (2 << 1) | 1 = 5.
    recruit.cells[static_cast<std::size_t>(i)].flags = static_cast<uint32_t>(i) << 1 | 1u;
  }
  // Cell 5 holds a laptop in row 1, with cell number 5 and bit 0 clear.
  recruit.cells[5] = {0, kLaptop, 1, (5u << 1)};
  Crew* member = mCrew();
  // The InPlay flag marks this crew object as a member of the player's crew for mLoadInventory and
  // mActivate.
  member->muCrewFlags = CrewFlagBit_InPlay;
  member->mpoRecruitSlot = &recruit;
  member->mLoadInventory();
  EXPECT_EQ(member->mGetSlotItemType(0), kBeretta);
  EXPECT_EQ(member->mGetSlotItemType(5), kLaptop);
  for (int32_t i : {1, 2, 3}) EXPECT_EQ(member->mIsSlotUsed(i), 0) << i;
  // Cell 0 shifted left is still 0, so once bit 0 is cleared the flags are exactly 0.
  EXPECT_EQ(member->inventory[0].flags, 0u);  // bit 0 cleared
  EXPECT_EQ(member->inventory[5].row, 1);
  EXPECT_EQ(member->inventory[5].mGetCell(), 5);
  EXPECT_EQ(member->mGetSlotItem(0)->cell, nullptr);
  EXPECT_NE(member->mGetSlotItem(0)->mpoDef, nullptr);  // activated
  ExpectSlotsMatchChildren(member);

  // Activation keeps a player's crew member as it is and empties the slots of
  // any other crew object.
  member->mActivate();
  EXPECT_EQ(member->mGetSlotItemType(0), kBeretta);
  // The stranger never gets the InPlay flag, so activation empties its slots even though it points
  // at the same recruit record.
  Crew* stranger = mCrew();
  ASSERT_EQ(stranger->mPutInSlot(2, mItem(kLaptop)), 1);
  stranger->mpoRecruitSlot = &recruit;
  stranger->mActivate();
  EXPECT_EQ(stranger->mIsSlotUsed(2), 0);
  EXPECT_EQ(stranger->mIsSlotUsed(0), 0);
}

TEST_F(CrewInventoryTest, WieldingTheSelectedItem) {
  Crew* crew = mCrew();
  Equipment* gun = mItem(kBeretta);
  ASSERT_EQ(crew->mAddToInventory(gun), 1);
  // With nothing selected, readying sets only the flag and leaves the hand empty.
  crew->mSetWeaponReady(1);  // nothing selected: the hand stays empty
  EXPECT_EQ(crew->mIsWeaponReady(), 1);
  EXPECT_EQ(crew->mpoWeaponItem, nullptr);
  EXPECT_EQ(crew->mHasWeaponDrawn(), 0);

  crew->mpoSelectedItem = gun;
  EXPECT_EQ(crew->mGetHeldItemType(), kBeretta);
  crew->mSetWeaponReady(1);
  EXPECT_EQ(crew->mpoWeaponItem, gun);
  EXPECT_EQ(crew->mGetReadyWeaponType(), kBeretta);
  EXPECT_EQ(crew->mHasWeaponDrawn(), 1);
  EXPECT_EQ(crew->mIsArmed(), 1);
  Object* building = world.objects().mCreateObject(ObjectTypeBuilding, 0, CellPoint(12, 12));
  // Inside a building the weapon stays drawn, but the member does not count as armed. The
  // container is cleared again afterwards so the rest of the test runs on the map.
  crew->mSetContainer(building);
  EXPECT_EQ(crew->mIsArmed(), 0);
  EXPECT_EQ(crew->mHasWeaponDrawn(), 1);
  crew->mSetContainer(nullptr);

  // Lowering the weapon empties the hand but keeps the selection.
  crew->mSetWeaponReady(0);
  EXPECT_EQ(crew->mpoWeaponItem, nullptr);
  EXPECT_EQ(crew->mGetReadyWeaponType(), 0);
  EXPECT_EQ(crew->mGetHeldItemType(), kBeretta);

  // An arrested crew member keeps only the flag.
  crew->mSetArrested(1);
  crew->mSetWeaponReady(1);
  EXPECT_EQ(crew->mIsWeaponReady(), 1);
  EXPECT_EQ(crew->mpoWeaponItem, nullptr);
  crew->mSetArrested(0);

  // A ready item that is no weapon is in hand but not drawn.
  Equipment* laptop = mItem(kLaptop);
  ASSERT_EQ(crew->mAddToInventory(laptop), 1);
  crew->mpoSelectedItem = laptop;
  crew->mSetWeaponReady(1);
  EXPECT_EQ(crew->mpoWeaponItem, laptop);
  EXPECT_EQ(crew->mGetReadyWeaponType(), kLaptop);
  EXPECT_EQ(crew->mHasWeaponDrawn(), 0);
  EXPECT_EQ(crew->mIsArmed(), 0);
}

}  // namespace
}  // namespace zarbo
