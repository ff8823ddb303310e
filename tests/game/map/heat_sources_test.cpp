#include <gtest/gtest.h>

#include "game/map/map.h"
#include "game/objects/object_kinds.h"
#include "support/game_world.h"

using namespace zarbo;

namespace {

class HeatTest : public ::testing::Test {
 protected:
  template <class T>
  T* mPerson(int32_t type, int32_t subtype, int32_t x, int32_t y, uint8_t buddyGroup = 1) {
    auto* p = static_cast<T*>(scope.objects().mCreateObject(type, subtype, CellPoint(x, y, 0x8000, 0x8000)));
    p->hitPoints = p->maxHitPoints = 100;
    p->mu8BuddyGroup = buddyGroup;
    p->mLinkToMapCell();
    return p;
  }
  Law* mResponder(int32_t type, int32_t x, int32_t y, int16_t strength) {
    Law* law = mPerson<Law>(type, 1, x, y, 50);
    law->mi16ResponderStrength = strength;
    return law;
  }
  void mTicks(int32_t n) {
    for (int32_t i = 0; i < n; ++i) map().mUpdateHeatSources();
  }
  Map& map() { return scope.map(); }

  GameWorldScope scope;
};

}  // namespace

TEST_F(HeatTest, UnownedHeatBurnsOutAfterThirtyTicksALevel) {
  HeatSource* heat = map().mCreateHeatSource(nullptr, CellPoint(20, 20), 10, 0);
  ASSERT_NE(heat, nullptr);
  EXPECT_EQ(heat->timer, 300);
  mTicks(299);
  EXPECT_EQ(map().mUsedHeatSources(), 1);
  mTicks(1);
  EXPECT_EQ(map().mUsedHeatSources(), 0);
}

TEST_F(HeatTest, CrewHeatCallsNobodyAndEndsWithItsOwner) {
  Crew* crew = mPerson<Crew>(ObjectTypeCrew, 0, 20, 20, 99);
  crew->muCrewFlags = 1;
  Law* law = mResponder(ObjectTypeLaw, 21, 20, 4);
  HeatSource* heat = map().mCreateHeatSource(crew, crew->position, 10, 0);
  ASSERT_NE(heat, nullptr);
  heat->range = 5;
  mTicks(400);
  EXPECT_EQ(map().mUsedHeatSources(), 1);
  EXPECT_EQ(law->heatSource, nullptr);
  EXPECT_NE(law->command, PersonCommand_ToHeat);
  EXPECT_EQ(heat->timer, 300);
  crew->hitPoints = 0;
  mTicks(1);
  EXPECT_EQ(map().mUsedHeatSources(), 0);
  EXPECT_EQ(crew->heatSource, nullptr);
}

TEST_F(HeatTest, RespondersAreCalledOnePerTickUntilStrongEnough) {
  Person* owner = mPerson<Person>(ObjectTypeCriminal, 1, 30, 30, 5);
  Law* laws[4] = {mResponder(ObjectTypeLaw, 31, 30, 4), mResponder(ObjectTypeLaw, 32, 30, 4),
                  mResponder(ObjectTypeGuard, 33, 30, 4), mResponder(ObjectTypeGuard, 34, 30, 4)};
  HeatSource* heat = map().mCreateHeatSource(owner, owner->position, 10, 1);
  heat->range = 10;
  for (int32_t tick = 1; tick <= 4; ++tick) {
    mTicks(1);
    EXPECT_EQ(heat->responders.count, std::min(tick, 3)) << tick;
  }
  EXPECT_EQ(heat->responderStrength, 12);
  // Nearest first: the three closest were called, each told of the heat.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(laws[i]->heatSource, heat) << i;
  EXPECT_EQ(laws[3]->heatSource, nullptr);
  // Working it off: three shares of 4 reach the level.
  for (int32_t i = 0; i < 3; ++i) heat->mUpdateWithResponder(laws[i]);
  EXPECT_EQ(heat->progress, 12);
  mTicks(1);
  EXPECT_EQ(map().mUsedHeatSources(), 0);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(laws[i]->command, PersonCommand_FindPath);  // no script: back to walking
    EXPECT_EQ(laws[i]->heatSource, nullptr);
  }
}

TEST_F(HeatTest, UnseenPolicemanLosesToAGuardInSight) {
  // A policeman 2 cells away behind a wall; a guard 5 cells away in sight.
  map().mGetCell(51, 40)->flags |= MapCellFlag_Blocked;
  Person* owner = mPerson<Person>(ObjectTypeCriminal, 1, 50, 40, 5);
  Law* police = mResponder(ObjectTypeLaw, 52, 40, 4);
  Law* guard = mResponder(ObjectTypeGuard, 50, 45, 4);
  HeatSource* heat = map().mCreateHeatSource(owner, owner->position, 20, 1);
  heat->range = 10;
  EXPECT_EQ(heat->mFindResponder(), guard);
  // Once a law enforcer has been near (bit 5), no sight is needed.
  heat->flags |= 0x20;
  guard->mpoChaseTarget = owner;  // busy
  EXPECT_EQ(heat->mFindResponder(), police);
}

TEST_F(HeatTest, CiviliansFleeExceptTheOwnersBuddies) {
  Person* owner = mPerson<Person>(ObjectTypeCriminal, 1, 60, 60, 5);
  Civilian* buddy = mPerson<Civilian>(ObjectTypeCivilian, 1, 61, 60, 5);
  Civilian* stranger = mPerson<Civilian>(ObjectTypeCivilian, 1, 62, 60, 6);
  Civilian* ignored = mPerson<Civilian>(ObjectTypeCivilian, 9, 62, 61, 6);
  HeatSource* heat = map().mCreateHeatSource(owner, owner->position, 30, 1);
  heat->range = 4;
  mTicks(1);
  EXPECT_EQ(buddy->mGetHeatSource(), nullptr);
  EXPECT_EQ(ignored->mGetHeatSource(), nullptr);
  EXPECT_EQ(stranger->mGetHeatSource(), heat);
  EXPECT_EQ(stranger->mi16FearLevel, 30);
  EXPECT_NE(heat->flags & 0x20, 0x20);  // no policeman near yet
}

TEST_F(HeatTest, PanicSpreadsWithinThreeCellsAndEndsAtZero) {
  HeatSource* heat = map().mCreateHeatSource(nullptr, CellPoint(70, 70, 0x8000, 0x8000), 40, 1);
  heat->range = 0;
  Civilian* spreader = mPerson<Civilian>(ObjectTypeCivilian, 1, 71, 70, 6);
  Civilian* near = mPerson<Civilian>(ObjectTypeCivilian, 1, 73, 70, 7);
  Civilian* far = mPerson<Civilian>(ObjectTypeCivilian, 1, 75, 70, 7);
  ASSERT_EQ(heat->mFrighten(spreader, 5), 1);
  mTicks(1);
  EXPECT_EQ(near->mGetHeatSource(), heat);
  EXPECT_EQ(near->mi16FearLevel, 5);
  EXPECT_EQ(far->mGetHeatSource(), nullptr);
  EXPECT_EQ(heat->fleeing.count, 2);
  spreader->mi16FearLevel = 0;
  mTicks(1);
  EXPECT_EQ(spreader->mGetHeatSource(), nullptr);
  EXPECT_EQ(heat->fleeing.count, 1);
}

TEST_F(HeatTest, CrewHeatIsNeverWorkedOffCompletely) {
  Crew* crew = mPerson<Crew>(ObjectTypeCrew, 0, 80, 80, 99);
  crew->muCrewFlags = 1;
  Law* law = mResponder(ObjectTypeLaw, 81, 80, 500);
  const struct { uint16_t level, progress; } rows[] = {{100, 75}, {10, 0}, {25, 0}};
  for (const auto& row : rows) {
    HeatSource* heat = map().mCreateHeatSource(crew, crew->position, row.level, 1);
    law->mi16ResponderShare = 0;
    heat->mUpdateWithResponder(law);
    EXPECT_EQ(heat->progress, row.progress) << row.level;
    mTicks(3);
    EXPECT_EQ(map().mUsedHeatSources(), 1) << row.level;
    map().mFreeHeatSource(heat);
  }
}

TEST_F(HeatTest, FreedOwnerAndWatcherAreForgotten) {
  Person* owner = mPerson<Person>(ObjectTypeCriminal, 1, 90, 90, 5);
  Law* law = mResponder(ObjectTypeLaw, 91, 90, 4);
  HeatSource* heat = map().mCreateHeatSource(owner, owner->position, 10, 0);
  heat->range = 5;
  mTicks(1);
  ASSERT_EQ(heat->responders.count, 1);
  heat->watcher = law;
  scope.objects().mFreeObject(owner);
  scope.objects().mFreeObject(law);
  EXPECT_EQ(heat->owner, nullptr);
  EXPECT_EQ(heat->watcher, nullptr);
  EXPECT_EQ(heat->responders.count, 0);
  EXPECT_EQ(heat->responderStrength, 0);
  mTicks(1);
  EXPECT_EQ(map().mUsedHeatSources(), 1);  // without an owner it burns out in time
}

TEST_F(HeatTest, HugeRangeScansOnlyTheGrid) {
  Civilian* corner = mPerson<Civilian>(ObjectTypeCivilian, 1, 127, 127, 6);
  Civilian* origin = mPerson<Civilian>(ObjectTypeCivilian, 1, 0, 0, 6);
  HeatSource* heat = map().mCreateHeatSource(nullptr, CellPoint(64, 64), 60, 1);
  heat->range = 1000000000;
  mTicks(1);
  EXPECT_EQ(corner->mGetHeatSource(), heat);
  EXPECT_EQ(origin->mGetHeatSource(), heat);
  heat->range = -5;
  mTicks(1);
  EXPECT_EQ(map().mUsedHeatSources(), 1);
}
