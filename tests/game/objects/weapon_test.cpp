/*
 * Tests how launched weapon objects travel, land, go off and are removed, all inside an
 * ObjectWorld. Each test builds persons with mPerson, fires a shot with mLaunch from a weapon
 * definition found by name, then calls mUpdate tick by tick and checks hit points, incapacitation,
 * the removal flag and the effects spawned. Removal is read from ObjectFlag_FreeAfterUpdate on an
 * object that is still in its pool. SetUp loads the one-frame body page that every person shows.
 */
#include "game/objects/weapon.h"

#include <gtest/gtest.h>

#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/objects/object_kinds.h"
#include "game/objects/weapon_def.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

// The middle of a cell: 0x8000 raw is half of the 0x10000 raw units that make one cell, in both x
// and y.
FixedVector3 Centre(int32_t column, int32_t row) {
  return CellPoint(column, row, 0x8000, 0x8000);
}

class WeaponTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The map is initialised only if it is not already, so a map that is set up is left as it is.
    if (!world.map().mIsInitialised()) world.map().mInit();
    const FakeFrame f{1, 1, 0, 0};
    body = world.mFakePage(1, 1, {{0, 0, {f}}});
    world.mFakePage(82, 1, {{1, 0, std::vector<FakeFrame>(20, f)}});
  }

  // A placed person of the type with 100 hit points and both speeds set; tests make it move by
  // giving it walkSpeed.
  Person* mPerson(int32_t type, const FixedVector3& at) {
    auto* p = static_cast<Person*>(world.objects().mCreateObject(type, 1, at));
    p->mPlace(0, 1);
    p->mSetAnimSet(body, 0, 0);
    p->hitPoints = p->maxHitPoints = 100;
    p->walkSpeed = 0x2000;
    p->runSpeed = 0x4000;
    p->speed = 0;  // standing until a test moves it
    return p;
  }

  // A new weapon object at from, launched at to; some launches mark the shot for removal at once,
  // as ShotsThatGoNowhereAreRemovedWithoutABlast shows.
  Weapon* mLaunch(const char* name, const FixedVector3& from, const FixedVector3& to) {
    auto* shot = static_cast<Weapon*>(world.objects().mCreateObject(ObjectTypeWeapon, 0, from));
    shot->mPlace(0, 1);
    shot->mLaunch(FindWeaponDef(name), to);
    return shot;
  }

  // Counts effects among the active objects, which is how the tests see whether a blast spawned
  // one.
  int32_t mCountEffects() {
    int32_t n = 0;
    for (Object* o = world.objects().active.mGetFirst(); o; o = o->mGetNextActive())
      if (o->type == ObjectTypeEffect) ++n;
    return n;
  }

  static bool Removed(const Object* o) { return o->flags & ObjectFlag_FreeAfterUpdate; }

  ObjectWorld world;
  SpritePage* body = nullptr;
};

TEST_F(WeaponTest, RocketBlastsVictimKindsOnly) {
  struct Case {
    int32_t type, column, hitPoints;
  };
  // The rocket's blast: 60 / 5 × (5 − h) at h whole cells.
  const Case cases[] = {{ObjectTypeGuard, 30, 40},    {ObjectTypeCivilian, 31, 52}, {ObjectTypeLaw, 32, 64},
                        {ObjectTypeDog, 34, 88},      {ObjectTypeGuard, 35, 100},   {ObjectTypeCrew, 30, 100},
                        {ObjectTypeCriminal, 30, 100}};
  // Worked: at 12 per whole cell under five, the guard at 30 takes 60 (40 left), the civilian at
  // 31 takes 48 (52), the law officer at 32 takes 36 (64), the dog at 34 takes 12 (88), and the
  // guard at 35 takes none; the crew member and criminal at the centre are untouched.
  std::vector<Person*> persons;
  for (const Case& c : cases) persons.push_back(mPerson(c.type, Centre(c.column, 20)));
  Weapon* rocket = mLaunch("Rocket Launcher", Centre(20, 20), Centre(30, 20));
  // The rocket is already at its target cell when the launch returns, before any update.
  EXPECT_EQ(rocket->position, Centre(30, 20));
  EXPECT_EQ(rocket->cell, world.map().mGetCell(30, 20));
  // One update sets it off: it is marked for removal and leaves exactly one effect.
  rocket->mUpdate();
  EXPECT_TRUE(Removed(rocket));
  EXPECT_EQ(mCountEffects(), 1);
  for (std::size_t i = 0; i < persons.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(persons[i]->hitPoints, cases[i].hitPoints);
  }
}

TEST_F(WeaponTest, KnockoutDropsWaitForAMovingVictim) {
  Weapon* drops = mLaunch("Knockout Drops", Centre(10, 10), Centre(12, 10));
  // Updates until the drops land, with a cap of 100 ticks so a shot that never lands fails the
  // assert.
  for (int tick = 0; tick < 100 && !drops->miLanded; ++tick) drops->mUpdate();
  ASSERT_EQ(drops->miLanded, 1);
  ASSERT_EQ(drops->cell, world.map().mGetCell(12, 10));
  Person* here = mPerson(ObjectTypeGuard, Centre(12, 10));
  Person* near = mPerson(ObjectTypeCivilian, Centre(13, 10));
  Person* crew = mPerson(ObjectTypeCrew, Centre(12, 10));
  crew->speed = crew->walkSpeed;  // crew members never set it off
  near->speed = near->walkSpeed;  // outside the trigger radius
  // A moving crew member, and a civilian moving one cell off, leave the landed drops unset.
  drops->mUpdate();
  EXPECT_FALSE(Removed(drops));
  here->speed = here->walkSpeed;
  // Once the guard at the centre moves, the drops go off: 3000 for it and 1500 for the civilian a
  // cell away.
  drops->mUpdate();
  EXPECT_TRUE(Removed(drops));
  EXPECT_EQ(here->mi16Incapacitated, 3000);
  EXPECT_EQ(near->mi16Incapacitated, 1500);
  EXPECT_EQ(crew->mi16Incapacitated, 0);
}

TEST_F(WeaponTest, ShotsThatGoNowhereAreRemovedWithoutABlast) {
  Person* guard = mPerson(ObjectTypeGuard, Centre(10, 10));
  Weapon* own = mLaunch("Grenade", Centre(10, 10), Centre(10, 10));
  EXPECT_TRUE(Removed(own));
  Weapon* gas = mLaunch("CS Gas Gun", Centre(10, 10), Centre(12, 10));  // no speed
  EXPECT_TRUE(Removed(gas));
  // A rocket taken off the map's cells is removed on its next update with no blast and no effect.
  Weapon* lost = mLaunch("Rocket Launcher", Centre(8, 10), Centre(10, 10));
  lost->mUnlinkFromMapCell();  // off the map
  lost->mUpdate();
  EXPECT_TRUE(Removed(lost));
  EXPECT_EQ(guard->hitPoints, 100);
  EXPECT_EQ(mCountEffects(), 0);
}

TEST_F(WeaponTest, BlastsAtTheEdgeDoNotWrap) {
  // Column MAP_SIZE − 1 would sit beside column 0 if distances wrapped; it stays unhurt while
  // column 1 is hurt.
  Person* far = mPerson(ObjectTypeGuard, Centre(MAP_SIZE - 1, 0));
  Person* near = mPerson(ObjectTypeGuard, Centre(1, 0));
  Weapon* rocket = mLaunch("Rocket Launcher", Centre(3, 3), Centre(0, 0));
  rocket->mUpdate();
  EXPECT_EQ(far->hitPoints, 100);
  EXPECT_LT(near->hitPoints, 100);
}

TEST_F(WeaponTest, SpiderMineChasesAVictimAndLandsWhenItIsGone) {
  Weapon* mine = mLaunch("Spider Mine", Centre(10, 10), Centre(12, 10));
  for (int tick = 0; tick < 100 && !mine->miLanded; ++tick) mine->mUpdate();
  ASSERT_EQ(mine->miLanded, 1);
  // A walking guard three cells off makes the landed mine home on it, which clears miLanded.
  Person* guard = mPerson(ObjectTypeGuard, Centre(15, 10));
  guard->speed = guard->walkSpeed;
  mine->mUpdate();
  ASSERT_EQ(mine->miHoming, 1);
  EXPECT_EQ(mine->miLanded, 0);
  // With its victim freed the mine stops homing and lands again, still not removed.
  world.objects().mFreeObject(guard);
  mine->mUpdate();
  EXPECT_EQ(mine->miHoming, 0);
  EXPECT_EQ(mine->miLanded, 1);
  EXPECT_FALSE(Removed(mine));
}

TEST_F(WeaponTest, TheBlastIsHeard) {
  Weapon* grenade = mLaunch("Grenade", Centre(10, 10), Centre(12, 10));
  grenade->mExplode(1);
  HeatSource* noise = nullptr;
  // The last heat source with bit 0x40 set is taken as the one the blast made.
  for (HeatSource* heat = world.map().usedHeatSources.head; heat; heat = heat->next)
    if (heat->flags & 0x40) noise = heat;
  ASSERT_NE(noise, nullptr);
  EXPECT_EQ(noise->range, 30);
  EXPECT_EQ(noise->owner, nullptr);
}

}  // namespace
}  // namespace zarbo
