/*
 * Checks small per-kind accessors of objects made through the world's ObjectManager. The tests
 * cover crew flags and presence, weapon skill by type, health bars, hospital and shop tests,
 * recruit stepping, random stat ranges, equipment carried by crew inside a container, and events
 * that name an object. Each test opens its own GameWorldScope, so objects come fresh from that
 * world's pools.
 */
#include "game/objects/object_kinds.h"

#include <gtest/gtest.h>

#include "support/game_world.h"

using namespace zarbo;

TEST(ObjectKinds, SmallAccessorsOfTheKinds) {
  GameWorldScope scope;
  ObjectManager& m = scope.objects();
  auto* crew = static_cast<Crew*>(m.mCreateObject(ObjectTypeCrew, 4, FixedVector3()));
  // Setting crew flag 3 stores bit 5 and reads back as 1; setting 0 clears the whole word.
  crew->mSetCrewFlag(3);
  EXPECT_EQ(crew->mGetCrewFlag(), 1);
  EXPECT_EQ(crew->muCrewFlags, 1u << 5);
  EXPECT_EQ(crew->mIsInPlay(), 0);
  crew->mSetCrewFlag(0);
  EXPECT_EQ(crew->muCrewFlags, 0u);
  EXPECT_EQ(crew->mIsInWorld(), 0);
  // A crew member with no hit points is not in the world; one hit point is enough.
  crew->hitPoints = 1;
  EXPECT_EQ(crew->mIsInWorld(), 1);
  // Weapon skill here follows type alone: 50, 30 and 15 for criminal, law and guard.
  EXPECT_EQ(static_cast<Person*>(m.mCreateObject(ObjectTypeCriminal, 1, FixedVector3()))->mWeaponSkill(), 50);
  EXPECT_EQ(static_cast<Person*>(m.mCreateObject(ObjectTypeLaw, 1, FixedVector3()))->mWeaponSkill(), 30);
  EXPECT_EQ(static_cast<Person*>(m.mCreateObject(ObjectTypeGuard, 1, FixedVector3()))->mWeaponSkill(), 15);
  Object* decor = m.mCreateObject(ObjectTypeDecor, 97, FixedVector3());
  EXPECT_EQ(decor->mHasHealthBar(), 0);
  // Subtype 97 with no hit points shows no bar; subtype 12 with 100 does.
  decor->subtype = 12;
  decor->hitPoints = 100;
  EXPECT_EQ(decor->mHasHealthBar(), 1);
  decor->command = DecorCommand_ThermalCameraSoundingAlarm;
  EXPECT_EQ(decor->mCameraAlertLevel(), 2);
  Object* hospital = m.mCreateObject(ObjectTypeBuilding, 22, FixedVector3());
  EXPECT_EQ(hospital->mIsHospital(), 1);
  EXPECT_EQ(hospital->mIsShop(), 0);
  hospital->subtype = 47;
  EXPECT_EQ(hospital->mIsShop(), 1);
  // A gate cannot be hit by crew, and crew cannot hit themselves, while decor can hit crew.
  EXPECT_EQ(m.mCreateObject(ObjectTypeGate, 3, FixedVector3())->mCanBeHitBy(crew), 0);
  EXPECT_EQ(crew->mCanBeHitBy(crew), 0);
  EXPECT_EQ(crew->mCanBeHitBy(decor), 1);
}

// The current index is 1-based, with 0 meaning none. Selection clamps into 1..count, so with no
// recruits any selection stays 0.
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
  // Index 0 yields no current recruit even though two are listed.
  EXPECT_EQ(b->mGetCurrentRecruit(), nullptr);
  EXPECT_EQ(b->mFirstRecruit(), a);
  EXPECT_EQ(b->mHasPreviousRecruit(), 0);
  // Moving on from the last recruit stays on it, and there is no next one; there is no previous
  // one before the first.
  EXPECT_EQ(b->mNextRecruit(), c);
  EXPECT_EQ(b->mHasNextRecruit(), 0);
  EXPECT_EQ(b->mNextRecruit(), c);
  EXPECT_EQ(b->mPreviousRecruit(), a);
  // Clamping: 9 becomes the count, 2, and -4 becomes 1.
  b->mSelectRecruit(9);
  EXPECT_EQ(b->miCurrentRecruit, 2);
  b->mSelectRecruit(-4);
  EXPECT_EQ(b->miCurrentRecruit, 1);
}

TEST(ObjectKinds, PersonStatRangesDrawFromTheWorld) {
  GameWorldScope scope;
  PersonStatRanges ranges{100, 0, 200, 10, 50, 1};
  // The walk range has a spread of 0, so it returns its base. The run range's expected value adds
  // the draw modulo its spread of 10.
  EXPECT_EQ(ranges.mRandomWalkSpeed(), 100);
  EXPECT_EQ(scope.world->muRandomSeed, 0u);  // a spread of 0 draws nothing
  EXPECT_EQ(ranges.mRandomRunSpeed(), 200 + 9439 % 10);
  EXPECT_EQ(ranges.mRandomHitPoints(), 50);
}

TEST(ObjectKinds, CrewInsideAContainerCarryAndSwapEquipment) {
  GameWorldScope scope;
  ObjectManager& m = scope.objects();
  // A car serves as the container. Both crew are flagged 1 and registered with the interface.
  Object* car = m.mCreateObject(ObjectTypeCar, 1, CellPoint(4, 4));
  auto* outside = static_cast<Crew*>(m.mCreateObject(ObjectTypeCrew, 0, CellPoint(4, 4)));
  auto* inside = static_cast<Crew*>(m.mCreateObject(ObjectTypeCrew, 1, CellPoint(4, 4)));
  outside->muCrewFlags = inside->muCrewFlags = 1;
  scope.interface.mAddCrewMember(outside);  // the crew the control panel shows
  scope.interface.mAddCrewMember(inside);
  Object* drill = m.mCreateObject(ObjectTypeEquipment, 12, FixedVector3());
  Object* picks = m.mCreateObject(ObjectTypeEquipment, 13, FixedVector3());
  outside->mAddToInventory(picks);
  inside->mAddToInventory(drill);
  inside->mSetContainer(car);
  EXPECT_EQ(car->mCrewInsideCarries(12), 1);
  EXPECT_EQ(car->mCrewInsideCarries(13), 0);  // the crew member outside does not count
  static_cast<Equipment*>(drill)->miActive = 1;
  // With miActive set, mHasEquipment reports 2 for the drill.
  EXPECT_EQ(inside->mHasEquipment(12), 2);
  // Subtype 13 cannot be swapped because only the crew member outside carries it.
  EXPECT_EQ(car->mCrewInsideSwapEquipment(13, 40), 0);
  inside->mpoWeaponItem = drill;
  // With the drill in hand, swapping 12 for 40 succeeds, and slot 0 then holds a new item of
  // subtype 40.
  EXPECT_EQ(car->mCrewInsideSwapEquipment(12, 40), 1);
  EXPECT_EQ(inside->inventory[0].item->subtype, 40);
  EXPECT_EQ(inside->inventory[0].subtype, 40);
  EXPECT_EQ(drill->container, nullptr);  // the old item is out of the crew member
  EXPECT_EQ(inside->mpoWeaponItem, nullptr);  // the hand lets go of the old item
  EXPECT_TRUE(drill->flags & ObjectFlag_FreeAfterUpdate);
  // The player now finds subtype 40 on its crew and no longer 12.
  EXPECT_EQ(scope.world->moPlayer.mAnyCrewCarriesEquipment(40), 1);
  EXPECT_EQ(scope.world->moPlayer.mAnyCrewCarriesEquipment(12), 0);
}

TEST(ObjectKinds, OwnEventsAreThoseOfType24NamingTheObject) {
  GameWorldScope scope;
  Object* gate = scope.objects().mCreateObject(ObjectTypeGate, 3, FixedVector3());
  // The handle goes into params 0 and 1, low byte first. Only the type-24 event whose params match
  // the gate's handle turns on.
  const ObjectHandle handle = ObjectHandleOf(gate);
  Event& mine = scope.map().events[1];
  Event& other = scope.map().events[2];
  Event& wrongType = scope.map().events[3];
  mine.typeByte = 24;
  mine.params[0] = static_cast<uint8_t>(handle & 0xff);
  mine.params[1] = static_cast<uint8_t>(handle >> 8);
  other.typeByte = 24;
  other.params[0] = 1;
  wrongType.typeByte = 17;
  wrongType.params[0] = mine.params[0];
  wrongType.params[1] = mine.params[1];
  gate->mTriggerOwnEvents();
  EXPECT_TRUE(mine.mIsOn());
  EXPECT_FALSE(other.mIsOn());
  EXPECT_FALSE(wrongType.mIsOn());
}
