#include <gtest/gtest.h>

#include "game/objects/object_kinds.h"
#include "support/game_world.h"

using namespace zarbo;

TEST(ObjectKinds, SmallAccessorsOfTheKinds) {
  GameWorldScope scope;
  ObjectManager& m = scope.objects();
  auto* crew = static_cast<Crew*>(m.mCreateObject(ObjectTypeCrew, 4, FixedVector3()));
  crew->mSetCrewFlag(3);
  EXPECT_EQ(crew->mGetCrewFlag(), 1);
  EXPECT_EQ(crew->muCrewFlags, 1u << 5);
  EXPECT_EQ(crew->mIsInPlay(), 0);
  crew->mSetCrewFlag(0);
  EXPECT_EQ(crew->muCrewFlags, 0u);
  EXPECT_EQ(crew->mIsInWorld(), 0);
  crew->hitPoints = 1;
  EXPECT_EQ(crew->mIsInWorld(), 1);
  EXPECT_EQ(static_cast<Person*>(m.mCreateObject(ObjectTypeCriminal, 1, FixedVector3()))->mWeaponSkill(), 50);
  EXPECT_EQ(static_cast<Person*>(m.mCreateObject(ObjectTypeLaw, 1, FixedVector3()))->mWeaponSkill(), 30);
  EXPECT_EQ(static_cast<Person*>(m.mCreateObject(ObjectTypeGuard, 1, FixedVector3()))->mWeaponSkill(), 15);
  Object* decor = m.mCreateObject(ObjectTypeDecor, 97, FixedVector3());
  EXPECT_EQ(decor->mIsTargetable(), 0);
  decor->subtype = 12;
  decor->hitPoints = 100;
  EXPECT_EQ(decor->mIsTargetable(), 1);
  decor->command = DecorCommand_ThermalCameraSoundingAlarm;
  EXPECT_EQ(decor->mCameraAlertLevel(), 2);
  Object* hospital = m.mCreateObject(ObjectTypeBuilding, 22, FixedVector3());
  EXPECT_EQ(hospital->mIsHospital(), 1);
  EXPECT_EQ(hospital->mIsShop(), 0);
  hospital->subtype = 47;
  EXPECT_EQ(hospital->mIsShop(), 1);
  EXPECT_EQ(m.mCreateObject(ObjectTypeGate, 3, FixedVector3())->mCanBeHitBy(crew), 0);
  EXPECT_EQ(crew->mCanBeHitBy(crew), 0);
  EXPECT_EQ(crew->mCanBeHitBy(decor), 1);
}

TEST(ObjectKinds, BuildingRecruitsStepWithinTheirCount) {
  GameWorldScope scope;
  auto* b = static_cast<Building*>(scope.objects().mCreateObject(ObjectTypeBuilding, 7, FixedVector3()));
  EXPECT_EQ(b->mFirstRecruit(), nullptr);
  b->mSelectRecruit(3);
  EXPECT_EQ(b->miCurrentRecruit, 0);
  Object* a = scope.objects().mCreateObject(ObjectTypeCivilian, 33, FixedVector3());
  Object* c = scope.objects().mCreateObject(ObjectTypeCivilian, 33, FixedVector3());
  b->recruits = {a, c};
  b->miRecruitCount = 2;
  EXPECT_EQ(b->mGetCurrentRecruit(), nullptr);
  EXPECT_EQ(b->mFirstRecruit(), a);
  EXPECT_EQ(b->mHasPreviousRecruit(), 0);
  EXPECT_EQ(b->mNextRecruit(), c);
  EXPECT_EQ(b->mHasNextRecruit(), 0);
  EXPECT_EQ(b->mNextRecruit(), c);
  EXPECT_EQ(b->mPreviousRecruit(), a);
  b->mSelectRecruit(9);
  EXPECT_EQ(b->miCurrentRecruit, 2);
  b->mSelectRecruit(-4);
  EXPECT_EQ(b->miCurrentRecruit, 1);
}

TEST(ObjectKinds, PersonStatRangesDrawFromTheWorld) {
  GameWorldScope scope;
  PersonStatRanges ranges{100, 0, 200, 10, 50, 1};
  EXPECT_EQ(ranges.mRandomWalkSpeed(), 100);
  EXPECT_EQ(scope.world->muRandomSeed, 0u);  // a spread of 0 draws nothing
  EXPECT_EQ(ranges.mRandomRunSpeed(), 200 + 9439 % 10);
  EXPECT_EQ(ranges.mRandomHitPoints(), 50);
}
