/*
 * Tests how a person readies equipment, fires it, waits out its cooldown and scores an aim. SetUp
 * makes a crew shooter at cell (10, 10) and a guard target one cell east, each with 50 hit points.
 * An item must be created and activated with mItem and readied with mReadyWeapon before
 * mFireWeapon has any effect, and mTickWeapon counts the cooldown down one tick per call.
 */
#include <gtest/gtest.h>

#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/objects/equipment.h"
#include "game/objects/object_kinds.h"
#include "game/objects/weapon_def.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

// Equipment subtypes used by the tests, looked up by GetEquipDef in the overlay test.
constexpr int32_t kBeretta = 1;
constexpr int32_t kCosh = 5;
constexpr int32_t kRocketLauncher = 4;

FixedVector3 Centre(int32_t column, int32_t row) {
  return CellPoint(column, row, 0x8000, 0x8000);
}

class WeaponUseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!world.map().mIsInitialised()) world.map().mInit();
    const FakeFrame f{1, 1, 0, 0};
    body = world.mFakePage(1, 1, {{0, 0, {f}}});
    shooter = mPerson(ObjectTypeCrew, Centre(10, 10));
    target = mPerson(ObjectTypeGuard, Centre(11, 10));
  }

  // A placed person with 50 hit points; unlike the weapon tests it sets no speed, so tests that
  // need one set it.
  Person* mPerson(int32_t type, const FixedVector3& at) {
    auto* p = static_cast<Person*>(world.objects().mCreateObject(type, 1, at));
    p->mPlace(0, 1);
    p->mSetAnimSet(body, 0, 0);
    p->hitPoints = p->maxHitPoints = 50;
    p->walkSpeed = 0x2000;
    p->runSpeed = 0x4000;
    return p;
  }

  // Equipment is created off the map, with a zero position, and activated before it is readied.
  Equipment* mItem(int32_t subtype) {
    auto* item = static_cast<Equipment*>(world.objects().mCreateObject(ObjectTypeEquipment, subtype, {}));
    item->mActivate();
    return item;
  }

  ObjectWorld world;
  SpritePage* body = nullptr;
  Person* shooter = nullptr;
  Person* target = nullptr;
};

TEST_F(WeaponUseTest, ShotsWaitForTheCooldown) {
  struct Case {
    int32_t subtype, cooldown;
  };
  // Each case gives the cooldown the first shot sets; the Beretta's 7 is followed by six loop
  // ticks, each firing without effect, and a seventh tick that brings it to 0, while subtype 46's
  // cooldown of 1 skips the loop.
  for (const Case c : {Case{kBeretta, 7}, Case{45, 3}, Case{49, 60}, Case{46, 1}}) {
    SCOPED_TRACE(c.subtype);
    // The target is reset for each case, since every case fires at it.
    target->hitPoints = 50;
    target->mi16Incapacitated = 0;
    shooter->mReadyWeapon(mItem(c.subtype));
    shooter->mFireWeapon(target, target->position);
    EXPECT_EQ(shooter->miFireCooldown, c.cooldown);
    const int16_t afterFirst = target->hitPoints;
    const int32_t rounds = shooter->miRounds;
    for (int32_t tick = 1; tick < c.cooldown; ++tick) {
      shooter->mTickWeapon();
      shooter->mFireWeapon(target, target->position);  // reloads instead
    }
    EXPECT_EQ(target->hitPoints, afterFirst);
    // With a cooldown of 1 no reload call is made, so the rounds count is only checked for longer
    // ones.
    if (c.cooldown > 1) {
      EXPECT_EQ(shooter->miRounds, rounds + 1);  // the magazine is full again
    }
    shooter->mTickWeapon();
    EXPECT_EQ(shooter->miFireCooldown, 0);
  }
}

TEST_F(WeaponUseTest, AimScore) {
  const WeaponDef* beretta = FindWeaponDef("Beretta");
  shooter->speed = shooter->runSpeed;
  target->position = shooter->position;
  // A running shooter aiming at its own position, with 0 as the fourth argument, scores 5.
  EXPECT_EQ(shooter->mGetAimScore(beretta, target, {}, 0), 5);
  shooter->speed = 0;
  const int32_t range = beretta->mxRange.raw;
  const FixedVector3 from = shooter->position;
  // With 10 as the fourth argument, a point at the full range scores 25 and one at seven tenths of
  // it scores 0.
  EXPECT_EQ(
      shooter->mGetAimScore(beretta, nullptr, FixedVector3(XFixed(from.x.raw + range), from.y, from.z), 10),
      25);
  EXPECT_EQ(shooter->mGetAimScore(beretta, nullptr,
                                  FixedVector3(XFixed(from.x.raw + range * 7 / 10), from.y, from.z), 10),
            0);
  // Far points do not overflow; a range under 1/32 cell scores 100.
  EXPECT_EQ(
      shooter->mGetAimScore(beretta, nullptr, FixedVector3(XFixed(0x7fffff), XFixed(0x7fffff), from.z), 0),
      100);
  WeaponDef tiny = *beretta;
  // 0x400 raw is 1/64 of a cell, under the 1/32-cell floor.
  tiny.mxRange = XFixed(0x400);
  EXPECT_EQ(shooter->mGetAimScore(&tiny, target, {}, 100), 100);
}

TEST_F(WeaponUseTest, CoshKnocksOutGuardsButNotCrew) {
  shooter->mReadyWeapon(mItem(kCosh));
  target->position = shooter->position;
  // A speed of 1 matches neither walkSpeed nor runSpeed.
  target->speed = 1;  // neither walking nor running
  shooter->mFireWeapon(target, target->position);
  // A cosh at point blank gives 1800 ticks of incapacitation, after which the shooter may no
  // longer attack the target.
  EXPECT_EQ(target->mi16Incapacitated, 1800);
  EXPECT_FALSE(shooter->mCanAttack(target));

  Person* crew = mPerson(ObjectTypeCrew, shooter->position);
  Person* guard = mPerson(ObjectTypeGuard, shooter->position);
  guard->mReadyWeapon(mItem(kCosh));
  // A guard's cosh leaves a crew member unharmed, yet the guard may still attack it.
  guard->mFireWeapon(crew, crew->position);
  EXPECT_EQ(crew->mi16Incapacitated, 0);
  EXPECT_TRUE(guard->mCanAttack(crew));
}

TEST_F(WeaponUseTest, NonWeaponsNeitherReadyNorFire) {
  Equipment* aid = mItem(Equipment_FirstAid);
  // First aid is held as the item in hand even though readying it returns 0, and firing it sets no
  // cooldown and does no harm.
  EXPECT_EQ(shooter->mReadyWeapon(aid), 0);
  EXPECT_EQ(shooter->mpoWeaponItem, aid);
  shooter->mFireWeapon(target, target->position);
  EXPECT_EQ(shooter->miFireCooldown, 0);
  EXPECT_EQ(target->hitPoints, 50);
}

TEST_F(WeaponUseTest, TheOverlayFollowsTheItemInHand) {
  const FakeFrame f{1, 1, 0, 0};
  SpritePage* pistol = world.mFakePage(GetEquipDef(kBeretta)->mu8OverlayPage, 1, {{0, 0, {f}}});
  SpritePage* rocket = world.mFakePage(GetEquipDef(kRocketLauncher)->mu8OverlayPage, 1, {{0, 0, {f}}});
  // The overlay page comes from the item's mu8OverlayPage; a second weapon reuses the same layer,
  // and an item that is not a weapon hides it.
  shooter->mReadyWeapon(mItem(kBeretta));
  ASSERT_GE(shooter->miWeaponLayer, 0);
  EXPECT_EQ(shooter->mGetLayer(shooter->miWeaponLayer).mpPage, pistol);
  shooter->mReadyWeapon(mItem(kRocketLauncher));
  EXPECT_EQ(shooter->mGetLayer(shooter->miWeaponLayer).mpPage, rocket);
  EXPECT_TRUE(shooter->mIsLayerShown(shooter->miWeaponLayer));
  shooter->mReadyWeapon(mItem(Equipment_FirstAid));
  EXPECT_FALSE(shooter->mIsLayerShown(shooter->miWeaponLayer));
}

TEST_F(WeaponUseTest, SharedWeaponsStayOffTheMapAndUnhurt) {
  world.objects().mCreateSharedWeapons();
  Person* officer = mPerson(ObjectTypeLaw, Centre(20, 20));
  officer->miSharedWeapon = 0;
  // The officer takes shared weapon 0 by index; after one tick the weapon sits at the officer's
  // position but on no map cell.
  officer->mReadySharedWeapon();
  Object* shared = world.objects().mGetSharedWeapon(0);
  ASSERT_EQ(officer->mpoWeaponItem, shared);
  officer->mTickWeapon();
  const int16_t hitPoints = shared->hitPoints;
  EXPECT_EQ(shared->position, officer->position);
  EXPECT_EQ(shared->cell, nullptr);
  world.map().mSpawnObject(ObjectTypeEffect, 11, officer->position, 0, 1);  // an explosion beside it
  // Ten updates with an explosion spawned beside it leave the shared weapon in its slot, with its
  // hit points, not marked for removal and still off the map.
  for (int tick = 0; tick < 10; ++tick) world.objects().mUpdateAll();
  EXPECT_EQ(world.objects().mGetSharedWeapon(0), shared);
  EXPECT_EQ(shared->hitPoints, hitPoints);
  EXPECT_FALSE(shared->flags & ObjectFlag_FreeAfterUpdate);
  EXPECT_EQ(shared->cell, nullptr);
}

}  // namespace
}  // namespace zarbo
