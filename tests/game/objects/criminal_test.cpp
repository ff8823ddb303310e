// Criminals: their weapon, robbing, fighting back, and hiding only out of sight.
#include <gtest/gtest.h>

#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/map/path.h"
#include "game/object/object_manager.h"
#include "game/objects/object_kinds.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

class CriminalTest : public ::testing::Test {
 protected:
  ObjectManager& objects() { return world.objects(); }
  Map& map() { return world.map(); }
  // Each criminal is placed at the centre of its cell with 60 hit points. Its script is stopped so
  // that only the test's calls move it.
  Criminal* mCriminal(int32_t x, int32_t y) {
    auto* c = static_cast<Criminal*>(objects().mCreateObject(ObjectTypeCriminal, 1, CellPoint(x, y, 0x8000, 0x8000)));
    c->mPlace(0, 1);
    c->script.mSetRunning(0);
    c->hitPoints = c->maxHitPoints = 60;
    return c;
  }
  // An attack route on the target, its search done.
  void mAttackRoute(Criminal* c, Object* target) {
    // The route's search is marked done and the target position copied, so mCmd_Attack acts at
    // once rather than waiting for a path.
    c->mIssueOrder(Criminal_AttackOrder, target, target->position, FixedVector3(), 0);
    ASSERT_NE(c->route, nullptr);
    c->route->status = PathStatus_Ready;
    c->moTargetPosition = target->position;
  }

  ObjectWorld world;
};

TEST_F(CriminalTest, AShotgunOneTimeInTenElseACosh) {
  // The reset makes the 100 draws repeat on each run. Weapon 1 counts as the shotgun, and the
  // bounds of 1..29 allow for scatter around one in ten.
  RuntimeRandReset();
  int32_t shotguns = 0;
  for (int32_t i = 0; i < 100; ++i) {
    Criminal* c = mCriminal(10 + i % 50, 10 + i / 50);
    c->mActivate();
    ASSERT_TRUE(c->miSharedWeapon == 1 || c->miSharedWeapon == 4);
    if (c->miSharedWeapon == 1) ++shotguns;
  }
  EXPECT_GT(shotguns, 0);
  EXPECT_LT(shotguns, 30);
}

TEST_F(CriminalTest, RobbingTakesWhatFitsAndFlees) {
  Criminal* robber = mCriminal(20, 20);
  auto* victim = static_cast<Person*>(objects().mCreateObject(ObjectTypeCivilian, 1, CellPoint(21, 20)));
  victim->mPlace(0, 1);
  victim->hitPoints = 50;
  victim->cash = 1000;
  robber->cash = 65000;
  // Mode 0 is robbing: nothing is taken until the victim is incapacitated.
  robber->miAttackMode = 0;
  mAttackRoute(robber, victim);
  robber->mCmd_Attack();
  EXPECT_EQ(victim->cash, 1000);  // still standing: nothing taken yet
  victim->mi16Incapacitated = 90;
  robber->mCmd_Attack();
  // Cash is capped at 65535, so from 65000 only 535 fits. The victim keeps 465 and the robber
  // finishes and leaves the attack.
  EXPECT_EQ(robber->cash, 65535);
  EXPECT_EQ(victim->cash, 1000 - 535);
  EXPECT_EQ(robber->miAttackFinished, 1);
  EXPECT_NE(robber->command, PersonCommand_Attack);
}

TEST_F(CriminalTest, FightWithCountdownMinusOneLastsWhileTheTargetLives) {
  Criminal* fighter = mCriminal(30, 30);
  auto* target = static_cast<Person*>(objects().mCreateObject(ObjectTypeCivilian, 1, CellPoint(40, 30)));
  target->mPlace(0, 1);
  target->hitPoints = 50;
  fighter->miAttackMode = 1;
  // Mode 1 with countdown -1 gives a fight with no time limit. Five hundred calls do not finish
  // it, but the target's death does.
  fighter->miAttackCountdown = -1;
  mAttackRoute(fighter, target);
  for (int32_t t = 0; t < 500; ++t) fighter->mCmd_Attack();
  EXPECT_EQ(fighter->miAttackFinished, 0);
  target->hitPoints = 0;
  fighter->mCmd_Attack();
  EXPECT_EQ(fighter->miAttackFinished, 1);
}

TEST_F(CriminalTest, FightsBackWhenHitByCrewButNotByAnExplosion) {
  Criminal* c = mCriminal(40, 40);
  // Damage with no source only costs hit points, 60 down to 55.
  c->mTakeDamage(5, nullptr);
  EXPECT_NE(c->command, PersonCommand_Attack);
  EXPECT_EQ(c->hitPoints, 55);
  auto* crew = static_cast<Crew*>(objects().mCreateObject(ObjectTypeCrew, 1, CellPoint(42, 40)));
  crew->mPlace(0, 1);
  crew->hitPoints = 100;
  // A hit from a crew member starts the same open-ended fight as above, with the route aimed at
  // that crew member.
  c->mTakeDamage(5, crew);
  EXPECT_EQ(c->command, PersonCommand_Attack);
  EXPECT_EQ(c->miAttackMode, 1);
  EXPECT_EQ(c->miAttackCountdown, -1);
  ASSERT_NE(c->route, nullptr);
  EXPECT_EQ(c->route->goalObject, crew);
}

TEST_F(CriminalTest, HidesOnlyWhenTheHeatIsOutOfSight) {
  for (bool wall : {false, true}) {
    SCOPED_TRACE(wall);
    Criminal* c = mCriminal(60, 60);
    // The heat source sits four cells east of the criminal. In the second pass, cells at x = 62
    // from y = 55 to 65 are blocked to stand between them.
    HeatSource* heat = map().mCreateHeatSource(nullptr, CellPoint(64, 60, 0x8000, 0x8000), 20, 0);
    ASSERT_NE(heat, nullptr);
    if (wall)
      for (int32_t y = 55; y <= 65; ++y) map().mGetCell(62, y)->flags |= MapCellFlag_Blocked;
    c->heatSource = heat;
    c->command = PersonCommand_FleeCrime;
    c->miFleeTimer = 0;
    c->mCmd_FleeCrime();
    if (wall)
      EXPECT_EQ(c->command, PersonCommand_Hide);
    else
      EXPECT_NE(c->command, PersonCommand_Hide);
    // The heat source and the blocked cells are undone so that each pass starts from the same map.
    heat->mReleaseAll();
    heat->inUse = false;
    c->heatSource = nullptr;
    for (int32_t y = 55; y <= 65; ++y) map().mGetCell(62, y)->flags &= ~MapCellFlag_Blocked;
  }
}

TEST_F(CriminalTest, FleesAgainOnceARefugeCanBeFoundAfterNoneCould) {
  Criminal* c = mCriminal(60, 60);
  auto* law = objects().mCreateObject(ObjectTypeLaw, 1, CellPoint(64, 60, 0x8000, 0x8000));
  law->mPlace(0, 1);
  HeatSource* heat = map().mCreateHeatSource(nullptr, CellPoint(63, 60, 0x8000, 0x8000), 20, 0);
  ASSERT_NE(heat, nullptr);
  // The law object is made the heat's watcher, so the criminal counts as seen and mFlee gives it a
  // flee route.
  heat->watcher = law;
  c->heatSource = heat;
  c->mFlee();
  ASSERT_EQ(c->command, PersonCommand_FleeCrime);
  ASSERT_NE(c->route, nullptr);

  // The refuge is reached while every cell is taken: no new refuge, no route.
  auto blockAll = [&](bool on) {
    for (int32_t y = 0; y < MAP_SIZE; ++y)
      for (int32_t x = 0; x < MAP_SIZE; ++x) {
        MapCell* cell = map().mGetCell(x, y);
        if (on)
          cell->flags |= MapCellFlag_Blocked;
        else
          cell->flags &= ~MapCellFlag_Blocked;
      }
  };
  // With every cell blocked, marking the route found and moving to its end makes the criminal
  // reach its refuge with nowhere new to go.
  blockAll(true);
  c->route->status = PathStatus_Ready;
  c->route->reason = PathReason_Found;
  c->route->mMoveToEnd();
  c->mCmd_FleeCrime();
  EXPECT_EQ(c->route, nullptr);
  EXPECT_EQ(c->command, PersonCommand_FleeCrime);
  blockAll(false);

  // Still seen and without a route, it looks for a refuge again.
  c->mCmd_FleeCrime();
  ASSERT_NE(c->route, nullptr);
  EXPECT_EQ(c->command, PersonCommand_FleeCrime);
  // Once the cells are free, the next call finds a refuge again and restarts the flee timer at
  // 150.
  EXPECT_EQ(c->miFleeTimer, 150);
  heat->mReleaseAll();
  heat->inUse = false;
  c->heatSource = nullptr;
}

}  // namespace
}  // namespace zarbo
