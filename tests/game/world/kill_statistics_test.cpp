/*
 * Tests the world's kill statistics: alive and killed counts per object type and subtype and per
 * buddy group, which rise as objects are activated and change on mRecordKill, and are cleared by
 * mReset. It also tests the map events of kinds 19 to 22, which switch on when those counts reach
 * their parameters. The fixture creates activated objects and writes events straight into the
 * map's table, so each test kills objects and reads the counters or events back.
 */
#include "game/world/kill_statistics.h"

#include <gtest/gtest.h>

#include "game/objects/object_kinds.h"
#include "support/game_world.h"

using namespace zarbo;

namespace {

struct KillFixture : ::testing::Test {
  // The group is set before mActivate, and only on a Person, so that the alive count is kept in
  // that group from the start; other kinds ignore the argument.
  Object* Make(int32_t type, int32_t subtype, uint8_t group = 0) {
    Object* o = scope.objects().mCreateObject(type, subtype, FixedVector3());
    if (auto* person = dynamic_cast<Person*>(o)) person->mu8BuddyGroup = group;
    o->mActivate();
    return o;
  }
  // Overwrites the event slot at index in place; the returned reference lets the test read that
  // event's state after the kills.
  Event& AddEvent(int index, uint8_t kind, uint8_t p0, uint8_t p1, uint8_t p2) {
    Event& e = scope.map().events[static_cast<std::size_t>(index)];
    e.typeByte = kind;
    e.params[0] = p0;
    e.params[1] = p1;
    e.params[2] = p2;
    return e;
  }
  KillStatistics& stats() { return scope.world->moKillStatistics; }
  GameWorldScope scope;
};

}  // namespace

TEST_F(KillFixture, AGuardKillCountsItsTypeSubtypeAndGroup) {
  Object* guard = Make(ObjectTypeGuard, 2, 7);
  Make(ObjectTypeGuard, 2, 7);
  EXPECT_EQ(stats().mAlive(ObjectTypeGuard, 2), 2);
  EXPECT_EQ(stats().mAliveInGroup(7), 2);
  stats().mRecordKill(guard, nullptr);
  // Killing a subtype-2 guard also raises the guard's subtype-0 count, so both read 1 here.
  EXPECT_EQ(stats().mKilled(ObjectTypeGuard, 0), 1);
  EXPECT_EQ(stats().mKilled(ObjectTypeGuard, 2), 1);
  EXPECT_EQ(stats().mKilledInGroup(7), 1);
  EXPECT_EQ(stats().mAlive(ObjectTypeGuard, 2), 1);
  EXPECT_EQ(stats().mAliveInGroup(7), 1);
  // Subtype 0 of a non-crew type adds to its total twice; crew subtype 0 once.
  stats().mRecordKill(Make(ObjectTypeCivilian, 0), nullptr);
  EXPECT_EQ(stats().mKilled(ObjectTypeCivilian, 0), 2);
  stats().mRecordKill(Make(ObjectTypeCrew, 0), nullptr);
  EXPECT_EQ(stats().mKilled(ObjectTypeCrew, 0), 1);
  // A crew object takes the crew's buddy group when it is activated.
  EXPECT_EQ(stats().mKilledInGroup(99), 1);
  // Buildings have no buddy group.
  stats().mRecordKill(Make(ObjectTypeBuilding, 5), nullptr);
  EXPECT_EQ(stats().mKilledInGroup(0), 1);

  stats().mReset();
  for (int32_t type = 0; type < ObjectType_Count; ++type)
    for (int32_t subtype = 0; subtype < KillStatisticsSubtypeCount(type); ++subtype) {
      ASSERT_EQ(stats().mKilled(type, subtype), 0);
      ASSERT_EQ(stats().mAlive(type, subtype), 0);
    }
  // Groups are a byte, so 0 to 255 covers every group counter.
  for (int group = 0; group < 256; ++group) {
    ASSERT_EQ(stats().mKilledInGroup(group), 0);
    ASSERT_EQ(stats().mAliveInGroup(group), 0);
  }
}

TEST_F(KillFixture, SubtypesPastTheCountersAreIgnored) {
  Object* guard = Make(ObjectTypeGuard, 4, 1);  // Guard has subtypes 0..3
  Object* decor = Make(ObjectTypeDecor, 200);
  stats().mRecordKill(guard, nullptr);
  stats().mRecordKill(decor, nullptr);
  EXPECT_EQ(stats().mKilled(ObjectTypeGuard, 0), 0);
  EXPECT_EQ(stats().mKilled(ObjectTypeDecor, 0), 0);
  EXPECT_EQ(stats().mKilledInGroup(1), 1);  // the group still counts
  // Subtype 4 is past the guard's counters, so asking for it reads 0 rather than a count.
  EXPECT_EQ(stats().mKilled(ObjectTypeGuard, 4), 0);
}

TEST_F(KillFixture, EventsOfKinds19To22FireOnTheirCounts) {
  // Kind 19 fires on killed guards reaching 3: a makes 1, b 2 and c 3, so it stays off until the
  // third kill.
  Event& thirdGuard = AddEvent(0, 19, ObjectTypeGuard, 0, 3);
  // Kind 20 fires when alive guards of subtype 2 reach 0, which happens once b dies.
  Event& noGuardsOfTwoLeft = AddEvent(1, 20, ObjectTypeGuard, 2, 0);
  // Kind 21 counts group 5's kills up to 2, and kind 22 waits for group 5's alive count to reach
  // 0; a and b are its only members, so both switch on after b.
  Event& twoOfGroup5 = AddEvent(2, 21, 5, 2, 0);
  Event& groupGone = AddEvent(3, 22, 5, 0, 0);
  Event& noCounter = AddEvent(4, 19, ObjectTypePolygonal, 0, 0);
  Event& pastSubtypes = AddEvent(5, 20, ObjectTypeGuard, 200, 0);
  Event& otherKind = AddEvent(6, 8, 0, 0, 0);
  Object* a = Make(ObjectTypeGuard, 1, 5);
  Object* b = Make(ObjectTypeGuard, 2, 5);
  Object* c = Make(ObjectTypeGuard, 3, 6);
  stats().mRecordKill(a, nullptr);
  EXPECT_FALSE(thirdGuard.mIsOn());
  EXPECT_FALSE(twoOfGroup5.mIsOn());
  stats().mRecordKill(b, c);
  EXPECT_TRUE(noGuardsOfTwoLeft.mIsOn());
  EXPECT_TRUE(twoOfGroup5.mIsOn());
  EXPECT_TRUE(groupGone.mIsOn());
  EXPECT_FALSE(thirdGuard.mIsOn());
  stats().mRecordKill(c, nullptr);
  EXPECT_TRUE(thirdGuard.mIsOn());
  EXPECT_FALSE(noCounter.mIsOn());
  EXPECT_FALSE(pastSubtypes.mIsOn());
  EXPECT_FALSE(otherKind.mIsOn());
  // An event that is on is not tested again: setting it would reload its counter.
  EXPECT_TRUE(thirdGuard.flagsByte & 0x20);
  // Clearing bits 0x0e leaves a mark: if the next kill set the already-on event again, those bits
  // would reappear.
  thirdGuard.flagsByte &= static_cast<uint8_t>(~0x0e);
  stats().mRecordKill(Make(ObjectTypeGuard, 1, 6), nullptr);
  EXPECT_EQ(thirdGuard.flagsByte & 0x0e, 0);
}

TEST_F(KillFixture, ChangingBuddyGroupMovesTheAliveCount) {
  Object* civilian = Make(ObjectTypeCivilian, 1, 3);
  stats().mChangeBuddyGroup(civilian, 9);
  EXPECT_EQ(stats().mAliveInGroup(3), 0);
  EXPECT_EQ(stats().mAliveInGroup(9), 1);
  EXPECT_EQ(BuddyGroupOf(civilian), 9);
  Object* car = Make(ObjectTypeCar, 1);
  // A car is not a person, so changing its group leaves group 4's alive count at 0.
  stats().mChangeBuddyGroup(car, 4);
  EXPECT_EQ(stats().mAliveInGroup(4), 0);
}
