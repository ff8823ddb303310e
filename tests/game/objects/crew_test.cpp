#include "game/objects/crew.h"

#include <gtest/gtest.h>

#include "game/core/game_app.h"
#include "game/core/level_record.h"
#include "game/core/world_math_tables.h"
#include "game/objects/object_kinds.h"
#include "game/player/player.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

class CrewTest : public ::testing::Test {
 protected:
  Crew* mCrew(int32_t crewType) {
    return static_cast<Crew*>(world.objects().mCreateObject(ObjectTypeCrew, crewType, CellPoint(10, 10)));
  }
  ObjectWorld world;
};

TEST_F(CrewTest, InitClearsTheRecordAndPlaceSetsSpeedsFromTheSetting) {
  Crew* crew = mCrew(1);
  crew->muCrewFlags = 0xff;
  crew->mi16RefusalTimer = 9;
  crew->mInit();
  EXPECT_EQ(crew->muCrewFlags, 0xc0);
  EXPECT_EQ(crew->mi16RefusalTimer, 0);
  EXPECT_EQ(crew->miScanX, -1);
  EXPECT_EQ(crew->mu8BuddyGroup, CrewBuddyGroup);

  crew->muCrewFlags = CrewFlagBit_Joined | CrewFlagBit_InPlay;
  crew->mPlace(0, 0);
  EXPECT_EQ(XGameApp().miCrewSpeed, 36);
  EXPECT_EQ(crew->runSpeed, 7281);
  EXPECT_EQ(crew->walkSpeed, 1820);
  EXPECT_EQ(crew->hitPoints, 100);
  EXPECT_EQ(crew->command, CrewCommand_Idle);
  EXPECT_EQ(crew->muCrewFlags, CrewFlagBit_InPlay);
}

TEST_F(CrewTest, ActivationKeepsAPlayersCrewMemberAndResetsOthers) {
  Crew* member = mCrew(2);
  member->muCrewFlags = CrewFlagBit_InPlay | CrewFlagBit_Joined | CrewFlagBit_Crew;
  member->mu8BuddyGroup = 7;
  member->hitPoints = 30;
  member->mActivate();
  EXPECT_EQ(member->hitPoints, 100);
  EXPECT_EQ(member->mu8BuddyGroup, 7);
  EXPECT_EQ(member->muCrewFlags, CrewFlagBit_InPlay | CrewFlagBit_Joined | CrewFlagBit_Crew);

  Crew* other = mCrew(2);
  other->muCrewFlags = CrewFlagBit_Joined | CrewFlagBit_Crew | CrewFlagBit_Selected;
  other->mu8BuddyGroup = 7;
  other->mActivate();
  EXPECT_EQ(other->mu8BuddyGroup, CrewBuddyGroup);
  EXPECT_EQ(other->muCrewFlags, CrewFlagBit_Selected);
}

TEST_F(CrewTest, WomenAreTheFifthOfEachGroup) {
  Crew* crew = mCrew(0);
  for (int32_t type = 0; type < 30; ++type) {
    const bool woman = type == 4 || type == 10 || type == 15 || type == 20 || type == 25;
    crew->subtype = type;
    EXPECT_EQ(crew->mIsMale(), woman ? 0 : 1) << type;
  }
}

TEST_F(CrewTest, RefusalTimerCountsDownToZero) {
  Crew* crew = mCrew(0);
  crew->mi16RefusalTimer = 2;
  EXPECT_EQ(crew->mCountDownCrewTimer(), 1);
  EXPECT_EQ(crew->mCountDownCrewTimer(), 0);
  EXPECT_EQ(crew->mCountDownCrewTimer(), 0);
  EXPECT_EQ(crew->mi16RefusalTimer, 0);
}

TEST_F(CrewTest, CrewFlagAndExitPoint) {
  Crew* crew = mCrew(0);
  crew->muCrewFlags = CrewFlagBit_InPlay;
  crew->mSetCrewFlag(1);
  EXPECT_EQ(crew->mGetCrewFlag(), 1);
  EXPECT_EQ(crew->muCrewFlags, CrewFlagBit_InPlay | CrewFlagBit_Crew);
  crew->mSetCrewFlag(0);
  EXPECT_EQ(crew->muCrewFlags, CrewFlagBit_InPlay);
  const FixedVector3 exit = CellPoint(3, 4);
  crew->mSetExitPoint(&exit);
  EXPECT_EQ(crew->moExitPoint, exit);
  EXPECT_EQ(crew->miExitTimer, CrewTransferTicks);
}

// Each type's group and what the level's pair gives with the seeded
// generator.
TEST_F(CrewTest, HirePriceByGroup) {
  XWorld().moPlayer.miLevelIndex = 0;
  const LevelRecord* record = GetCurrentLevelRecord();
  ASSERT_NE(record, nullptr);
  Crew* crew = mCrew(0);
  struct Case {
    int32_t type;
    int32_t group;
  } cases[] = {{0, 0}, {6, 0}, {11, 0}, {21, 0}, {26, 0}, {29, 0}, {1, 1}, {7, 1}, {22, 1},
               {2, 2}, {13, 2}, {3, 3}, {24, 3}, {4, 4}, {10, 4}, {25, 4}};
  for (const Case& c : cases) {
    const LevelValuePair& pair = record->crewValues[c.group];
    RuntimeRandReset();
    int64_t expected = pair.base;
    if (pair.spread > 0) expected += RuntimeRand() % (2 * int64_t{pair.spread}) - pair.spread;
    RuntimeRandReset();
    crew->subtype = c.type;
    crew->mSetRecruitPrice();
    EXPECT_EQ(crew->miHirePrice, expected) << c.type;
  }
  crew->subtype = 5;
  crew->mSetRecruitPrice();
  EXPECT_EQ(crew->miHirePrice, 100);
  XWorld().moPlayer.miLevelIndex = 42;
  crew->subtype = 0;
  crew->mSetRecruitPrice();
  EXPECT_EQ(crew->miHirePrice, 100);
  XWorld().moPlayer.miLevelIndex = 0;
}

}  // namespace
}  // namespace zarbo
