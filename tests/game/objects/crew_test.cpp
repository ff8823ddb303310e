/*
 * Tests for the crew member object. Each fixture test builds a fresh ObjectWorld, creates a Crew
 * through the object manager and calls its methods directly, then checks its fields. Some tests
 * also write shared state reached through XGameApp() and XWorld(): the lock table, the player's
 * level index and the world's random seed. Some also reset the runtime random generator. The level
 * index is put back to 0 at the end. The hire price test needs no fixture, only a LevelRecord and
 * the seeded generator.
 */
#include "game/objects/crew.h"

#include <gtest/gtest.h>

#include "game/app/game_app.h"
#include "game/world/level_record.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/object/lock_key.h"
#include "game/objects/equipment.h"
#include "game/objects/object_kinds.h"
#include "game/player/player.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

class CrewTest : public ::testing::Test {
 protected:
  // Each call makes a new object of the given subtype at cell (10, 10). Tests that need two crew
  // members call it twice. The static cast assumes the manager returns a Crew for ObjectTypeCrew.
  Crew* mCrew(int32_t crewType) {
    return static_cast<Crew*>(world.objects().mCreateObject(ObjectTypeCrew, crewType, CellPoint(10, 10)));
  }
  ObjectWorld world;
};

TEST_F(CrewTest, InitClearsTheRecordAndPlaceSetsSpeedsFromTheSetting) {
  Crew* crew = mCrew(1);
  // Setting every bit and a nonzero timer first shows that mInit rewrites both. The flags come
  // back as exactly 0xc0, not as the 0xff set here.
  crew->muCrewFlags = 0xff;
  crew->mi16RefusalTimer = 9;
  crew->mInit();
  EXPECT_EQ(crew->muCrewFlags, 0xc0);
  EXPECT_EQ(crew->mi16RefusalTimer, 0);
  EXPECT_EQ(crew->miScanX, -1);
  EXPECT_EQ(crew->mu8BuddyGroup, CrewBuddyGroup);

  // mPlace takes Joined away and keeps InPlay. Its speeds come from the game app's crew speed
  // setting of 36, with walk speed 1820, about a quarter of run speed 7281.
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
  // Without InPlay this member is reset by mActivate. Joined and Crew are dropped, Selected
  // survives, and the buddy group returns to CrewBuddyGroup.
  other->muCrewFlags = CrewFlagBit_Joined | CrewFlagBit_Crew | CrewFlagBit_Selected;
  other->mu8BuddyGroup = 7;
  other->mActivate();
  EXPECT_EQ(other->mu8BuddyGroup, CrewBuddyGroup);
  EXPECT_EQ(other->muCrewFlags, CrewFlagBit_Selected);
}

TEST_F(CrewTest, WomenAreTheFifthOfEachGroup) {
  Crew* crew = mCrew(0);
  for (int32_t type = 0; type < 30; ++type) {
    // Type 5 stands outside the groups, since it has a fixed price of 100 in the next test. After
    // 0..4 the groups run 6..10, 11..15, 16..20 and 21..25, and the fifth of each is the woman.
    // Types 26..29 have no fifth.
    const bool woman = type == 4 || type == 10 || type == 15 || type == 20 || type == 25;
    crew->subtype = type;
    EXPECT_EQ(crew->mIsMale(), woman ? 0 : 1) << type;
  }
}

TEST_F(CrewTest, RefusalTimerCountsDownToZero) {
  Crew* crew = mCrew(0);
  crew->mi16RefusalTimer = 2;
  // The countdown is called through the Object base pointer. Starting from 2, the first call
  // returns the new value 1, and the timer ends at 0, not below it.
  Object* object = crew;
  EXPECT_EQ(object->mCountDownCrewTimer(), 1);
  EXPECT_EQ(object->mTickRefusal(), 0);
  EXPECT_EQ(object->mCountDownCrewTimer(), 0);
  EXPECT_EQ(crew->mi16RefusalTimer, 0);
}

TEST_F(CrewTest, CrewFlagAndExitPoint) {
  Crew* crew = mCrew(0);
  crew->muCrewFlags = CrewFlagBit_InPlay;
  // Passing 1 adds only the Crew bit next to InPlay, and passing 0 removes only that bit. Setting
  // an exit point also starts miExitTimer at CrewTransferTicks.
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

// The groups, each with its own base; the spread through the seeded
// generator; type 5 and no record cost 100.
TEST(CrewHirePriceTest, GroupsSpreadAndFixedPrices) {
  LevelRecord record{};
  // Group g gets base 1000 * (g + 1) and spread 0, so each type in the table below costs exactly
  // its group's base.
  for (int32_t g = 0; g < 5; ++g) record.crewValues[g] = {1000 * (g + 1), 0};
  struct Case {
    int32_t type;
    int32_t price;
  } cases[] = {{0, 1000}, {6, 1000}, {11, 1000}, {16, 1000}, {21, 1000}, {26, 1000}, {29, 1000},
               {1, 2000}, {7, 2000}, {12, 2000}, {17, 2000}, {22, 2000}, {2, 3000},  {8, 3000},
               {13, 3000}, {18, 3000}, {23, 3000}, {3, 4000}, {9, 4000}, {14, 4000}, {19, 4000},
               {24, 4000}, {4, 5000}, {10, 5000}, {15, 5000}, {20, 5000}, {25, 5000}, {5, 100}};
  for (const Case& c : cases) EXPECT_EQ(CrewHirePrice(&record, c.type), c.price) << c.type;
  EXPECT_EQ(CrewHirePrice(nullptr, 0), 100);

  // A negative spread adds nothing, so the price is the bare base.
  record.crewValues[1] = {2000, -5};
  EXPECT_EQ(CrewHirePrice(&record, 1), 2000);
  record.crewValues[1] = {2000, 1000};
  // Resetting the generator before reading it and again before pricing gives the price call the
  // same first draw. The price is then base + draw % (2 * spread) - spread. For a draw of 1500
  // that is 2000 + 1500 - 1000 = 2500, which always stays within [1000, 3000).
  RuntimeRandReset();
  const int32_t first = RuntimeRand();
  RuntimeRandReset();
  const int32_t price = CrewHirePrice(&record, 7);
  EXPECT_EQ(price, 2000 + first % 2000 - 1000);
  EXPECT_GE(price, 1000);
  EXPECT_LT(price, 3000);
  // A spread near the top of the range does not overflow.
  record.crewValues[1] = {0, 0x7fffffff};
  RuntimeRandReset();
  // 2 * 0x7fffffff does not fit in 32 bits, so the expected value is worked in 64 bits.
  EXPECT_EQ(CrewHirePrice(&record, 1), static_cast<int32_t>(int64_t{first} % (2 * int64_t{0x7fffffff}) - 0x7fffffff));
}

TEST_F(CrewTest, RecruitSetUpSitsInTheBuildingAtTheLevelsPrice) {
  // XWorld() is shared, so the level index is set here and put back to 0 at the end.
  XWorld().moPlayer.miLevelIndex = 0;
  Crew* crew = mCrew(5);
  Object* building = world.objects().mCreateObject(ObjectTypeBuilding, 0, CellPoint(12, 12));
  ASSERT_NE(building, nullptr);
  crew->mSetUpAsRecruit(building);
  EXPECT_EQ(crew->container, building);
  EXPECT_EQ(crew->miHirePrice, 100);
  EXPECT_EQ(crew->mu8BuddyGroup, RecruitBuddyGroup);
  // At level 42 even type 0 costs 100, the same price CrewHirePrice gives with no record at all.
  XWorld().moPlayer.miLevelIndex = 42;
  crew->subtype = 0;
  crew->mSetRecruitPrice();
  EXPECT_EQ(crew->miHirePrice, 100);
  XWorld().moPlayer.miLevelIndex = 0;
}

// Profile bytes: Weapons, Locks, Electronics, Stealth, each value then limit;
// the values are signed bytes.
TEST_F(CrewTest, SkillsByIndexAndByLockClass) {
  Crew* crew = mCrew(1);
  const uint8_t bytes[8] = {40, 90, 0x90, 99, 60, 70, 25, 30};  // Locks -112
  std::copy(std::begin(bytes), std::end(bytes), crew->moProfile.mau8Data);
  // By index, skill 0 reads the Weapons value, 1 Electronics, 2 Locks and 4 Stealth, while 3 and 5
  // read 0. The byte 0x90 reads as the signed value -112.
  const int32_t bySkill[] = {40, 60, -112, 0, 25, 0};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(crew->mGetSkill(i), bySkill[i]) << i;
  // An index below the range yields 0 instead of a profile byte.
  EXPECT_EQ(crew->mGetSkill(-1), 0);
  EXPECT_EQ(crew->mGetWeaponSkill(), 40);
  EXPECT_EQ(static_cast<Person*>(crew)->mWeaponSkill(), 40);
  const CrewSkill locks = CrewSkill::mRead(crew->moProfile, CrewDef::Skill_Locks);
  EXPECT_EQ(locks.value, -112);
  EXPECT_EQ(locks.limit, 99);
  CrewSkill skill;
  skill.mSet(-3, 90);
  EXPECT_EQ(skill.value, -3);
  EXPECT_EQ(skill.limit, 90);

  // Lock classes 0..6: the skill that counts and whether a lock of the class
  // opens at the required levels 0, 40 and 41.
  GlobalData& data = XGameApp().mGlobalData();
  struct Case {
    int32_t lockClass;
    int32_t skill;
    int32_t opens[3];
  } cases[] = {{0, 40, {1, 1, 0}},  {1, 60, {1, 1, 1}}, {2, -112, {0, 0, 0}}, {3, -112, {0, 0, 0}},
               {4, 50, {1, 1, 1}}, {5, 10, {1, 0, 0}}, {6, 10, {1, 0, 0}}};
  const uint8_t required[3] = {0, 40, 41};
  Lock lock;
  lock.definition = 17;
  for (const Case& c : cases) {
    EXPECT_EQ(crew->mGetLockSkill(c.lockClass), c.skill) << c.lockClass;
    data.maoLocks[17].miClass = c.lockClass;
    for (int32_t r = 0; r < 3; ++r) {
      data.maoLocks[17].mu8RequiredLevel = required[r];
      // In every case the lock opens exactly when the class's skill is at least the required
      // level. Skill 40 opens at 40 but not at 41, and -112 fails even at 0.
      EXPECT_EQ(crew->mCanOpenLock(&lock), c.opens[r]) << c.lockClass << " at " << int{required[r]};
    }
  }
  // Class 4 gives skill 50, so a required level of 51 is one too many.
  data.maoLocks[17].mu8RequiredLevel = 51;
  data.maoLocks[17].miClass = 4;
  EXPECT_EQ(crew->mCanOpenLock(&lock), 0);
  data.maoLocks[17].mu8RequiredLevel = 0;
  lock.definition = 300;  // past the GlobalLocks: class 5, skill 0
  EXPECT_EQ(crew->mCanOpenLock(&lock), 1);
  // Bits 11 and 12 are masked off before the lookup, so this still reads entry 17, whose class 2
  // skill of -112 cannot reach 100.
  lock.definition = 17 | (1 << 11) | (1 << 12);  // the day and night switches don't name the definition
  data.maoLocks[17].miClass = 2;
  data.maoLocks[17].mu8RequiredLevel = 100;
  EXPECT_EQ(crew->mCanOpenLock(&lock), 0);
  EXPECT_EQ(crew->mCanOpenLock(nullptr), 0);
}

TEST_F(CrewTest, InterfaceAccessors) {
  Crew* crew = mCrew(1);
  // Health reads at most 100, whatever hitPoints holds.
  crew->hitPoints = 130;
  EXPECT_EQ(crew->mGetHealth(), 100);
  crew->hitPoints = 37;
  EXPECT_EQ(crew->mGetHealth(), 37);

  EXPECT_EQ(crew->mGetHeat(), 0);
  HeatSource heat;
  heat.owner = crew;
  heat.level = 300;
  heat.progress = 50;
  crew->heatSource = &heat;
  // Both readings fit level minus progress capped at 100. For 300 - 50 = 250 that gives 100, and
  // 300 - 230 = 70 gives 70.
  EXPECT_EQ(crew->mGetHeat(), 100);  // 250 reads 100
  heat.progress = 230;
  EXPECT_EQ(crew->mGetHeat(), 70);
  crew->heatSource = nullptr;

  // With no vest the reading is -1, and with no items every slot reads empty.
  EXPECT_EQ(crew->mGetBodyVestHealth(), -1);
  EXPECT_EQ(crew->mIsSlotUsed(0), 0);
  EXPECT_EQ(crew->mGetSlotItem(0), nullptr);
  EXPECT_EQ(crew->mGetSlotItemType(16), 0);
  EXPECT_EQ(crew->mIsSlotUsed(-1), 0);

  // Arresting sets only the Arrested bit, since nothing else was set on this fresh member.
  crew->mSetArrested(1);
  EXPECT_EQ(crew->mIsArrested(), 1);
  EXPECT_EQ(crew->muCrewFlags, CrewFlagBit_Arrested);
  crew->mSetArrested(0);
  EXPECT_EQ(crew->mIsArrested(), 0);
}

// A new selection draws the acknowledgement from the world's generator; an
// already selected crew member does not.
TEST_F(CrewTest, OnlyANewSelectionAcknowledges) {
  Crew* crew = mCrew(1);
  World& world = XWorld();
  const uint32_t seed = world.muRandomSeed;
  // The first selection changes the world seed. Selecting again, or deselecting, leaves it alone,
  // and a later fresh selection draws again.
  crew->mSetSelected(1);
  EXPECT_EQ(crew->mIsSelected(), 1);
  const uint32_t afterFirst = world.muRandomSeed;
  EXPECT_NE(afterFirst, seed);
  crew->mSetSelected(1);
  EXPECT_EQ(world.muRandomSeed, afterFirst);
  crew->mSetSelected(0);
  EXPECT_EQ(crew->mIsSelected(), 0);
  EXPECT_EQ(world.muRandomSeed, afterFirst);
  crew->mSetSelected(1);
  EXPECT_NE(world.muRandomSeed, afterFirst);
}

}  // namespace
}  // namespace zarbo
