/*
 * Checks how equipment behaves when a crew member uses, carries, drops or damages it. The fixture
 * puts one crew member at cell (10, 10) with 80 of 100 hit points. mItem creates and activates an
 * item of a given subtype, and mCarried then links that item into the inventory, the children, the
 * weapon and the selected slot. That lets each test check that using or destroying the item clears
 * every link at once.
 */
#include "game/objects/equipment.h"

#include <gtest/gtest.h>

#include "game/world/world.h"
#include "game/object/object_command.h"
#include "game/objects/object_kinds.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

class EquipmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The map is initialised only when it is not already, so an existing map is kept.
    if (!world.map().mIsInitialised()) world.map().mInit();
    crew = static_cast<Crew*>(world.objects().mCreateObject(ObjectTypeCrew, 1, CellPoint(10, 10)));
    crew->mPlace(0, 1);
    // 80 of 100 leaves first aid 20 points to restore and lets a donut take one away.
    crew->hitPoints = 80;
    crew->maxHitPoints = 100;
  }

  Equipment* mItem(int32_t subtype) {
    auto* item = static_cast<Equipment*>(world.objects().mCreateObject(ObjectTypeEquipment, subtype, {}));
    item->mActivate();
    return item;
  }

  // The item carried in every way a crew member can hold it.
  Equipment* mCarried(int32_t subtype) {
    Equipment* item = mItem(subtype);
    crew->mAddToInventory(item);
    crew->mPutInside(nullptr, item);
    crew->mpoWeaponItem = item;
    crew->mpoSelectedItem = item;
    return item;
  }

  ObjectWorld world;
  Crew* crew = nullptr;
};

// Starting at 80 of 100, first aid must stop at 100 and clear all four holding links.
TEST_F(EquipmentTest, FirstAidHealsUpToTheMaximumAndLeavesNoTraceInItsHolder) {
  Equipment* aid = mCarried(Equipment_FirstAid);
  aid->mUseItem(crew);
  EXPECT_EQ(crew->hitPoints, 100);
  EXPECT_TRUE(aid->flags & ObjectFlag_FreeAfterUpdate);
  EXPECT_EQ(crew->inventory[0].item, nullptr);
  EXPECT_EQ(crew->inventory[0].subtype, 0);
  EXPECT_EQ(crew->mpoWeaponItem, nullptr);
  EXPECT_EQ(crew->mpoSelectedItem, nullptr);
  EXPECT_EQ(crew->children.count, 0);
  world.objects().mUpdateAll();  // frees the item; a new one may take its slot
  // The new item may take the freed item's slot; the crew must then hold only it, and because it
  // was never added to the inventory it counts as no carried jammer.
  Equipment* reused = mItem(Equipment_Jammer);
  crew->mPutInside(nullptr, reused);
  EXPECT_EQ(crew->children.count, 1);
  EXPECT_EQ(crew->children.mGetFirst(), reused);
  EXPECT_EQ(crew->mHasEquipment(Equipment_Jammer), 0);
}

// At 100 of 100 the first aid does nothing: it is not marked for freeing and stays in the
// inventory with the crew as its container.
TEST_F(EquipmentTest, FirstAidAtFullHealthStays) {
  crew->hitPoints = 100;
  Equipment* aid = mCarried(Equipment_FirstAid);
  aid->mUseItem(crew);
  EXPECT_EQ(crew->hitPoints, 100);
  EXPECT_FALSE(aid->flags & ObjectFlag_FreeAfterUpdate);
  EXPECT_EQ(crew->inventory[0].item, aid);
  EXPECT_EQ(aid->container, crew);
}

// The holder goes from 80 to 79 and the donut leaves the inventory.
TEST_F(EquipmentTest, DonutHurtsItsHolderByOneAndIsEaten) {
  Equipment* donut = mCarried(Equipment_Donut);
  donut->mUseItem(crew);
  EXPECT_EQ(crew->hitPoints, 79);
  EXPECT_TRUE(donut->flags & ObjectFlag_FreeAfterUpdate);
  EXPECT_EQ(crew->inventory[0].item, nullptr);
}

// Each item starts at 7 hit points, 0 maximum and command 0, and taking it out sets the expected
// values. A proximity mine goes to 100 and starts becoming active, TNT to 120 of 120 waiting to
// explode, and a jammer keeps 7 and becomes active. First aid is left as it was.
TEST_F(EquipmentTest, PlacementArmsMinesExplosivesAndJammers) {
  struct Case {
    int32_t subtype, hitPoints, maxHitPoints, command, active;
  };
  const Case cases[] = {
      {Equipment_ProximityMine, 100, 0, EquipmentCommand_ProximityMineBecomingActive, 0},
      {Equipment_Jammer, 7, 0, EquipmentCommand_Jamming, 1},
      {Equipment_Tnt, 120, 120, EquipmentCommand_ExplosivesWaitingToExplode, 0},
      {Equipment_SpiderMine, 100, 0, EquipmentCommand_SpiderMineBecomingActive, 0},
      {Equipment_FirstAid, 7, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subtype);
    Equipment* item = mItem(c.subtype);
    item->hitPoints = 7;
    item->maxHitPoints = 0;
    item->command = 0;
    crew->mPutInside(nullptr, item);
    crew->mTakeOut(item);
    EXPECT_EQ(item->hitPoints, c.hitPoints);
    EXPECT_EQ(item->maxHitPoints, c.maxHitPoints);
    EXPECT_EQ(item->command, c.command);
    EXPECT_EQ(item->miActive, c.active);
  }
}

// A carried jammer counts 1 while only for sale and 2 once also active.
TEST_F(EquipmentTest, ActiveAndForSaleAreApart) {
  Equipment* jammer = mCarried(Equipment_Jammer);
  jammer->miForSale = 1;
  EXPECT_EQ(crew->mHasEquipment(Equipment_Jammer), 1);
  jammer->miActive = 1;
  EXPECT_EQ(crew->mHasEquipment(Equipment_Jammer), 2);
}

// Subtypes 0, 77 and 200 have no definition, so every query answers 0 and selecting the item
// leaves nothing selected.
TEST_F(EquipmentTest, ItemsWithoutADefinitionHaveNoUses) {
  for (int32_t subtype : {0, 77, 200}) {
    Equipment* item = mItem(subtype);
    EXPECT_EQ(item->mpoDef, nullptr);
    EXPECT_EQ(item->mNeedsTarget(), 0);
    EXPECT_EQ(item->mIsUsableAtOnce(), 0);
    EXPECT_EQ(item->mHasPrice(), 0);
    crew->mSelectItem(item);
    EXPECT_EQ(crew->mpoSelectedItem, nullptr);
  }
}

TEST_F(EquipmentTest, DestroyedOnceAndSharedWeaponsNever) {
  // The kill count is read first, so the check only needs the one added by this test.
  const int32_t killed = world.world->moKillStatistics.mKilled(ObjectTypeEquipment, Equipment_Tnt);
  Equipment* tnt = mCarried(Equipment_Tnt);
  tnt->mTakeDamage(150, crew);
  tnt->mTakeDamage(150, crew);  // the same tick: already destroyed
  EXPECT_EQ(world.world->moKillStatistics.mKilled(ObjectTypeEquipment, Equipment_Tnt), killed + 1);
  EXPECT_TRUE(tnt->flags & ObjectFlag_FreeAfterUpdate);
  EXPECT_EQ(crew->mpoWeaponItem, nullptr);

  // Shared equipment of subtype 1 ignores even 500 damage, keeping its 100 hit points and its
  // place.
  Equipment* shared = mItem(1);
  shared->flags |= ObjectFlag_SharedEquipment;
  shared->mTakeDamage(500, crew);
  EXPECT_EQ(shared->hitPoints, 100);
  EXPECT_FALSE(shared->flags & ObjectFlag_FreeAfterUpdate);
}

}  // namespace
}  // namespace zarbo
