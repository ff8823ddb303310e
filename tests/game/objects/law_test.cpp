// Guards, police and their dogs: responding to crew and alarms, the chase
// states, heat, attack, death, and the dog's follow, chase and bite.
#include <gtest/gtest.h>

#include "game/app/game_app.h"
#include "game/world/world.h"
#include "game/data/global_data.h"
#include "game/map/map.h"
#include "game/map/path.h"
#include "game/object/object_manager.h"
#include "game/objects/object_kinds.h"
#include "game/player/player.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

// Each test gets a fresh ObjectWorld through the world field. The helpers below build officers,
// crew and buildings directly, so every test sets up only the objects its chase or alarm needs.
class LawTest : public ::testing::Test {
 protected:
  ObjectManager& objects() { return world.objects(); }
  Map& map() { return world.map(); }

  // Creates a law object of the given type with subtype 1 and places it with mPlace(0, 1). Both
  // hit-point fields are set to 80 so the officer counts as alive; mRespond refuses an officer at
  // 0 hit points.
  Law* mOfficer(int32_t type, int32_t x, int32_t y) {
    auto* law = static_cast<Law*>(objects().mCreateObject(type, 1, CellPoint(x, y, 0x8000, 0x8000)));
    law->mPlace(0, 1);
    law->hitPoints = law->maxHitPoints = 80;
    return law;
  }
  // The crew member is placed and given InPlay and Joined. Its 100 hit points are the baseline the
  // bite test subtracts Dog_BiteDamage from.
  Crew* mMember(int32_t x, int32_t y) {
    auto* crew = static_cast<Crew*>(objects().mCreateObject(ObjectTypeCrew, 1, CellPoint(x, y, 0x8000, 0x8000)));
    crew->mPlace(0, 1);
    crew->muCrewFlags = CrewFlagBit_InPlay | CrewFlagBit_Joined;
    crew->hitPoints = 100;
    return crew;
  }
  // The building is only created, not placed or linked to a map cell. The alarm and respond tests
  // work on it through its pointer alone.
  PolygonalObject* mBuilding(int32_t x, int32_t y) {
    return static_cast<PolygonalObject*>(
        objects().mCreateObject(ObjectTypeBuilding, 1, CellPoint(x, y, 0x8000, 0x8000)));
  }
  // Only objects whose activeLink.list is set are counted, so freed entries still in the type list
  // are skipped. The vest test compares this count before and after a kill.
  int32_t mCountOfType(int32_t type) {
    int32_t n = 0;
    for (Object* o = objects().mGetFirstOfType(type); o; o = o->mGetNextOfType())
      if (o->activeLink.list) ++n;
    return n;
  }

  ObjectWorld world;
};

// The reference World starts from the live seed and repeats the activation's draws in the same
// order: a draw of 2, walk, run, hit points, then a draw of 2. Equal stats and an equal final seed
// show that mActivate consumed exactly those draws.
TEST_F(LawTest, AGuardRunsThePoliceActivationThenChoosesItsOwnPage) {
  // Subtype 3: the police draw its palette group (page 9), the guard's stats
  // follow, then the guard's own page 94 draws its group: five draws.
  auto* guard = static_cast<Law*>(objects().mCreateObject(ObjectTypeGuard, 3, CellPoint(20, 20)));
  guard->mPlace(0, 1);
  World reference;
  reference.muRandomSeed = XWorld().muRandomSeed;
  reference.mRandom(2);
  const int32_t walk = 1011 + static_cast<int32_t>(reference.mRandom(404));
  const int32_t run = 3640 + static_cast<int32_t>(reference.mRandom(1618));
  const int32_t hitPoints = 75 + static_cast<int32_t>(reference.mRandom(10));
  // This trailing draw belongs to the guard's own page; without it the seeds would differ.
  reference.mRandom(2);
  guard->mActivate();
  EXPECT_EQ(guard->walkSpeed, walk);
  EXPECT_EQ(guard->runSpeed, run);
  EXPECT_EQ(guard->hitPoints, hitPoints);
  EXPECT_EQ(XWorld().muRandomSeed, reference.muRandomSeed);
}

// Bit 1 of muFlags makes the type's mai16Values entry the heat strength. The police keep their
// placement value until activation, while the guard takes its table value already at placement.
TEST_F(LawTest, HeatStrengthComesFromTheGlobalsTableByType) {
  GlobalData& data = XGameApp().mGlobalData();
  data.mai16Values[ObjectTypeLaw] = 33;
  data.mai16Values[ObjectTypeGuard] = 44;
  data.muFlags |= 1;
  auto* guard = static_cast<Law*>(objects().mCreateObject(ObjectTypeGuard, 1, CellPoint(20, 20)));
  guard->mPlace(0, 1);
  EXPECT_EQ(guard->mi16KindValue, 44);
  auto* police = static_cast<Law*>(objects().mCreateObject(ObjectTypeLaw, 3, CellPoint(22, 20)));
  police->mPlace(0, 1);
  EXPECT_EQ(police->mi16KindValue, 20);  // the police's placement keeps its own 20
  police->mActivate();
  EXPECT_EQ(police->mi16KindValue, 33);
  guard->mActivate();
  EXPECT_EQ(guard->mi16KindValue, 44);
  // GlobalData belongs to the shared game app, so the flag is cleared again to keep it from
  // leaking into later tests.
  data.muFlags &= ~1u;
}

// An idle officer accepts an alarm. While it holds an alarm, another building is refused, but a
// crew member replaces the alarm and leaves the building's responder list.
TEST_F(LawTest, RespondTakesCrewOverAnAlarmAndRefusesWhenDeadOrBusy) {
  Crew* crew = mMember(10, 10);
  PolygonalObject* bank = mBuilding(20, 20);
  PolygonalObject* shop = mBuilding(30, 20);

  Law* officer = mOfficer(ObjectTypeLaw, 12, 10);
  // A successful respond returns 1, sets the alarm target and adds the officer to the bank's
  // moResponders.
  ASSERT_EQ(Guard::mRespond(officer, bank), 1);
  EXPECT_EQ(officer->command, PersonCommand_LawStartChasingAlarm);
  // Another object is refused; a crew member is taken over the alarm.
  EXPECT_EQ(Guard::mRespond(officer, shop), 0);
  EXPECT_EQ(officer->mpoAlarmTarget, bank);
  ASSERT_EQ(Guard::mRespond(officer, crew), 1);
  EXPECT_EQ(officer->mpoAlarmTarget, nullptr);
  EXPECT_FALSE(bank->moResponders.mContains(officer));
  EXPECT_EQ(officer->mpoChaseTarget, crew);
  EXPECT_TRUE(crew->moChasers.mContains(officer));
  EXPECT_EQ(officer->command, PersonCommand_LawStartChasingCrew);
  // Chasing already: the next scan pass does not restart the chase.
  officer->command = PersonCommand_LawChaseCrew;
  EXPECT_EQ(Guard::mRespond(officer, crew), 0);
  EXPECT_EQ(officer->command, PersonCommand_LawChaseCrew);

  // A dead officer is refused, so the crew keeps exactly one chaser, the first officer.
  Law* dead = mOfficer(ObjectTypeGuard, 13, 10);
  dead->hitPoints = 0;
  EXPECT_EQ(Guard::mRespond(dead, crew), 0);
  EXPECT_EQ(crew->moChasers.count, 1);

  // Any command outside the pursuit releases the chase.
  officer->mSetCommand(PersonCommand_FindPath);
  EXPECT_EQ(officer->mpoChaseTarget, nullptr);
  EXPECT_EQ(crew->moChasers.count, 0);
}

// mInit on an officer still listed as a responder must remove it from the bank's list. Otherwise
// the bank would keep a pointer to an object that is starting afresh.
TEST_F(LawTest, AReusedOfficerLeavesTheListsOfItsPreviousLife) {
  PolygonalObject* bank = mBuilding(20, 20);
  Law* officer = mOfficer(ObjectTypeGuard, 12, 10);
  ASSERT_EQ(Guard::mRespond(officer, bank), 1);
  officer->mInit();
  EXPECT_EQ(bank->moResponders.count, 0);
  EXPECT_EQ(officer->mpoAlarmTarget, nullptr);
}

// The chase goes Start to Chase while the crew is in sight. Out of sight it becomes LostTarget
// with miLostTarget 1, and a second failed look gives up through StopChasing back to FindPath.
TEST_F(LawTest, ChaseLooksThenLosesThenGivesUp) {
  Crew* crew = mMember(10, 10);
  Law* officer = mOfficer(ObjectTypeLaw, 12, 10);
  ASSERT_EQ(Guard::mRespond(officer, crew), 1);
  officer->mUpdate();  // 94, the crew member in sight
  EXPECT_EQ(officer->command, PersonCommand_LawChaseCrew);
  // Entering the chase resets miReplanCounter to Law_ChaseReplanTicks.
  EXPECT_EQ(officer->miReplanCounter, Law_ChaseReplanTicks);

  // Out of sight: to the last known position, the lost flag set.
  crew->mUnlinkFromMapCell();
  crew->position = CellPoint(60, 60, 0x8000, 0x8000);
  crew->mLinkToMapCell();
  // Putting the command back to StartChasing makes the next update look for the target again
  // instead of following the old route.
  officer->command = PersonCommand_LawStartChasingCrew;
  officer->mUpdate();
  EXPECT_EQ(officer->command, PersonCommand_LawLostTargetContinueToLastKnowPosition);
  EXPECT_EQ(officer->miLostTarget, 1);
  // Still lost at the next look: gives up, and then resumes walking.
  officer->command = PersonCommand_LawStartChasingCrew;
  officer->mUpdate();
  EXPECT_EQ(officer->command, PersonCommand_LawStopChasingCrew);
  officer->mUpdate();
  EXPECT_EQ(officer->command, PersonCommand_FindPath);
  EXPECT_EQ(crew->moChasers.count, 0);
}

// With the counter forced to 1, the next update runs it out and sends the officer back to
// StartChasingCrew to plan a new route.
TEST_F(LawTest, ChaseReplansEveryFortyTicks) {
  Crew* crew = mMember(10, 10);
  Law* officer = mOfficer(ObjectTypeLaw, 16, 10);
  ASSERT_EQ(Guard::mRespond(officer, crew), 1);
  officer->mUpdate();
  ASSERT_EQ(officer->command, PersonCommand_LawChaseCrew);
  officer->miReplanCounter = 1;
  officer->mUpdate();
  EXPECT_EQ(officer->command, PersonCommand_LawStartChasingCrew);
}

// When the chased crew member enters a building, the chase target is dropped. The officer responds
// to that building's alarm instead, and the building's alarm timer is started.
TEST_F(LawTest, ACrewMemberInABuildingTurnsTheChaseIntoAnAlarm) {
  Crew* crew = mMember(10, 10);
  PolygonalObject* bank = mBuilding(11, 10);
  Law* officer = mOfficer(ObjectTypeLaw, 12, 10);
  ASSERT_EQ(Guard::mRespond(officer, crew), 1);
  officer->command = PersonCommand_LawChaseCrew;
  // The crew leaves its map cell before taking the bank as its container, as an object inside
  // another does.
  crew->mUnlinkFromMapCell();
  crew->mSetContainer(bank);
  officer->mUpdate();
  EXPECT_EQ(officer->mpoChaseTarget, nullptr);
  EXPECT_EQ(officer->mpoAlarmTarget, bank);
  EXPECT_EQ(officer->command, PersonCommand_LawStartChasingAlarm);
  EXPECT_GT(bank->miAlarmTimer, 0);
}

// Officers hold plain pointers to their targets. After the crew and the bank are freed, each
// update must notice this, clear the pointer and move to the matching Stop command.
TEST_F(LawTest, AFreedTargetEndsTheChaseAndTheAlarm) {
  Crew* crew = mMember(10, 10);
  PolygonalObject* bank = mBuilding(20, 20);
  Law* chaser = mOfficer(ObjectTypeLaw, 12, 10);
  Law* responder = mOfficer(ObjectTypeGuard, 18, 20);
  ASSERT_EQ(Guard::mRespond(chaser, crew), 1);
  ASSERT_EQ(Guard::mRespond(responder, bank), 1);
  chaser->command = PersonCommand_LawStopAndShootCrew;
  objects().mFreeObject(crew);
  objects().mFreeObject(bank);
  chaser->mUpdate();
  responder->mUpdate();
  EXPECT_EQ(chaser->command, PersonCommand_LawStopChasingCrew);
  EXPECT_EQ(responder->command, PersonCommand_LawStopChasingAlarm);
  EXPECT_EQ(chaser->mpoChaseTarget, nullptr);
  EXPECT_EQ(responder->mpoAlarmTarget, nullptr);
}

// With ten responders curing one alarm, the tenth officer to update leaves. After its
// StopChasingAlarm step only nine cure, and the first officer keeps curing.
TEST_F(LawTest, TheTenthCuringOfficerLeaves) {
  PolygonalObject* bank = mBuilding(20, 20);
  // The alarm is raised first so the responders have an active alarm to cure.
  bank->mRaiseAlarm();
  Law* officers[10];
  for (int32_t i = 0; i < 10; ++i) {
    officers[i] = mOfficer(ObjectTypeGuard, 18, 20);
    ASSERT_EQ(Guard::mRespond(officers[i], bank), 1);
    officers[i]->command = PersonCommand_LawStopAndCureAlarm;
  }
  officers[9]->mUpdate();
  EXPECT_EQ(officers[9]->command, PersonCommand_LawStopChasingAlarm);
  officers[9]->mUpdate();
  EXPECT_EQ(bank->mCountCuringResponders(), 9);
  officers[0]->mUpdate();
  EXPECT_EQ(officers[0]->command, PersonCommand_LawStopAndCureAlarm);
}

// The dog is spawned next to its handler. A heat without an owner sends only the officer, while a
// heat owned by a crew member within range also sets the dog's chase target.
TEST_F(LawTest, HeatCallsTheOfficerAndSendsItsDogOnlyAfterAnOwner) {
  Law* officer = mOfficer(ObjectTypeGuard, 30, 30);
  // The handler flag is set before spawning, as in the last-row test.
  officer->flags |= ObjectFlag_DogHandler;
  Dog* dog = static_cast<Dog*>(Guard::mSpawnDog(officer, 0));
  ASSERT_NE(dog, nullptr);
  EXPECT_EQ(officer->mpoDog, dog);
  // The upper 16 bits of a raw coordinate are the cell, so 31 is one row below the handler's 30.
  EXPECT_EQ(dog->position.y.raw >> 16, 31);  // one cell south

  // An ownerless heat (an explosion) has nobody for the dog.
  HeatSource* blast = map().mCreateHeatSource(nullptr, CellPoint(33, 30), 20, 0);
  ASSERT_NE(blast, nullptr);
  officer->mAssignHeat(blast);
  EXPECT_EQ(officer->command, PersonCommand_ToHeat);
  EXPECT_EQ(officer->heatSource, blast);
  officer->mUpdate();
  EXPECT_FALSE(dog->mIsChasing());

  // A heat with an owner within 15 cells: the dog goes after it.
  Crew* crew = mMember(36, 30);
  HeatSource* heat = map().mCreateHeatSource(crew, crew->position, 20, 0);
  ASSERT_NE(heat, nullptr);
  officer->mAssignHeat(heat);
  officer->mUpdate();
  EXPECT_EQ(dog->mpoChaseTarget, crew);
}

// The spot near the heat takes x from the first draw and y from the second in
// every build.
TEST_F(LawTest, HeatSpotDrawsXFirstThenY) {
  Law* officer = mOfficer(ObjectTypeLaw, 40, 40);
  HeatSource* heat = map().mCreateHeatSource(nullptr, CellPoint(48, 40), 20, 0);
  ASSERT_NE(heat, nullptr);
  // The seed is set, two draws are read, then the seed is restored. mAssignHeat therefore meets
  // the same two values, and the route's fractions show which axis took which draw.
  XWorld().muRandomSeed = 12345;
  const uint32_t firstDraw = XWorld().mRandom(0xffff);
  const uint32_t secondDraw = XWorld().mRandom(0xffff);
  ASSERT_NE(firstDraw, secondDraw);
  XWorld().muRandomSeed = 12345;
  officer->mAssignHeat(heat);
  ASSERT_NE(officer->route, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(officer->route->fractionX), firstDraw);
  EXPECT_EQ(static_cast<uint32_t>(officer->route->fractionY), secondDraw);
}

// Each case puts the heat a number of cells east of the officer. At 8 cells it runs, at 4 it
// walks, and at 1 it arrives (AtHeat). A speed of -1 means the speed is not checked.
TEST_F(LawTest, ToHeatRunsFarWalksNearAndStopsAtTheHeat) {
  struct Case {
    int32_t cellsAway;
    int32_t command, speed;
  };
  for (const Case& c : {Case{8, PersonCommand_ToHeat, 1}, Case{4, PersonCommand_ToHeat, 0},
                        Case{1, PersonCommand_AtHeat, -1}}) {
    SCOPED_TRACE(c.cellsAway);
    Law* officer = mOfficer(ObjectTypeLaw, 40, 40);
    HeatSource* heat = map().mCreateHeatSource(nullptr, CellPoint(40 + c.cellsAway, 40, 0x8000, 0x8000), 20, 0);
    ASSERT_NE(heat, nullptr);
    officer->mAssignHeat(heat);
    // Marking the route ready lets mCmd_ToHeat act at once, without waiting for the path search.
    if (officer->route) officer->route->status = PathStatus_Ready;
    officer->mCmd_ToHeat();
    EXPECT_EQ(officer->command, c.command);
    if (c.speed == 1) {
      EXPECT_EQ(officer->speed, officer->runSpeed);
    } else if (c.speed == 0) {
      EXPECT_EQ(officer->speed, officer->walkSpeed);
    }
    // The heat is released and marked unused so the next case starts with no officers still tied
    // to it.
    heat->mReleaseAll();
    heat->inUse = false;
  }
}

// While bit 0 of the heat's flags is set, the officer holds at the heat. Once it is cleared, the
// next update drops the heat and returns the officer to FindPath.
TEST_F(LawTest, AtHeatHoldsWithFlagOneAndLeavesUnseenOtherwise) {
  Law* officer = mOfficer(ObjectTypeLaw, 50, 50);
  HeatSource* heat = map().mCreateHeatSource(nullptr, CellPoint(50, 51), 20, 0);
  ASSERT_NE(heat, nullptr);
  officer->mAssignHeat(heat);
  officer->command = PersonCommand_AtHeat;
  heat->flags |= 0x01;
  officer->mUpdate();
  EXPECT_EQ(officer->command, PersonCommand_AtHeat);
  heat->flags &= ~0x01;
  officer->mUpdate();
  EXPECT_EQ(officer->command, PersonCommand_FindPath);
  EXPECT_EQ(officer->heatSource, nullptr);
}

// A police officer ordered to attack without any heat gets no heat of its own and marks the attack
// finished.
TEST_F(LawTest, PoliceAttackWithoutAHeatIsSafe) {
  Law* officer = mOfficer(ObjectTypeLaw, 50, 50);
  officer->command = PersonCommand_Attack;
  officer->mUpdate();
  EXPECT_EQ(officer->heatSource, nullptr);  // police make no heat of their own
  EXPECT_EQ(officer->miAttackFinished, 1);  // no route: nothing to attack
}

// On level index 0 a killed guard drops nothing. On level 1 it drops one body vest with 10 to 39
// hit points.
TEST_F(LawTest, BodyVestOnlyAfterTheFirstLevel) {
  for (int32_t level : {0, 1}) {
    SCOPED_TRACE(level);
    // The level index is set before each officer is killed, because the drop depends on the level
    // at the time of death.
    XWorld().moPlayer.miLevelIndex = level;
    const int32_t before = mCountOfType(ObjectTypeEquipment);
    Law* officer = mOfficer(ObjectTypeGuard, 60, 60);
    officer->mOnKilled(0);
    EXPECT_EQ(mCountOfType(ObjectTypeEquipment) - before, level == 0 ? 0 : 1);
    if (level == 1) {
      Object* vest = nullptr;
      for (Object* o = objects().mGetFirstOfType(ObjectTypeEquipment); o; o = o->mGetNextOfType())
        if (o->activeLink.list && o->subtype == Equipment_BodyVest) vest = o;
      ASSERT_NE(vest, nullptr);
      EXPECT_GE(vest->hitPoints, 10);
      EXPECT_LT(vest->hitPoints, 40);
    }
  }
}

// Rows 11 and -1 lie outside the police table and both give 70, the same as row one. Row 4 lies
// inside and gives its own 90. GuardStats behaves the same way: row 7 falls back to 40, while row
// 3 gives 75.
TEST_F(LawTest, StatRowsOutsideTheTablesTakeRowOne) {
  EXPECT_EQ(LawStats(11).hitPointsBase, 70);
  EXPECT_EQ(LawStats(-1).hitPointsBase, 70);
  EXPECT_EQ(LawStats(4).hitPointsBase, 90);
  EXPECT_EQ(GuardStats(7).hitPointsBase, 40);
  EXPECT_EQ(GuardStats(3).hitPointsBase, 75);
}

// A handler on the last row would put its dog one cell south, off the grid. The dog is kept on row
// MAP_SIZE - 1 instead.
TEST_F(LawTest, ADogOnTheLastRowStaysOnTheGrid) {
  Law* officer = mOfficer(ObjectTypeGuard, 20, MAP_SIZE - 1);
  officer->flags |= ObjectFlag_DogHandler;
  Object* dog = Guard::mSpawnDog(officer, 0);
  ASSERT_NE(dog, nullptr);
  EXPECT_EQ(dog->position.y.raw >> 16, MAP_SIZE - 1);
}

// A chasing dog whose route was never created stays where it is for 200 updates and never bites
// the crew member beside it.
TEST_F(LawTest, DogWithoutARouteNeitherMovesNorBites) {
  Law* handler = mOfficer(ObjectTypeGuard, 20, 20);
  Crew* crew = mMember(21, 20);
  auto* dog = static_cast<Dog*>(CreatePlacedObject(ObjectTypeDog, 1, CellPoint(20, 21), 0, 1));
  ASSERT_NE(dog, nullptr);
  dog->mActivate();
  dog->mpoHandler = handler;
  dog->miDogCommand = DogCommand_Chase;
  dog->mpoChaseTarget = crew;
  const FixedVector3 at = dog->position;
  for (int32_t t = 0; t < 200; ++t) dog->mUpdate();
  EXPECT_EQ(dog->position.x.raw, at.x.raw);
  EXPECT_EQ(dog->position.y.raw, at.y.raw);
  EXPECT_EQ(crew->hitPoints, 100);
}

// Both speeds are zeroed so the distance to the victim never changes. The first update bites at
// once, the next bite comes Dog_BiteTicks updates later, and a knocked-out dog returns to Follow.
TEST_F(LawTest, DogBitesEveryHundredFiftyTicksAndFollowsAfterAKnockOut) {
  Law* handler = mOfficer(ObjectTypeGuard, 20, 20);
  Person* victim = static_cast<Person*>(objects().mCreateObject(ObjectTypeCivilian, 1, CellPoint(22, 20)));
  victim->mPlace(0, 1);
  victim->hitPoints = victim->maxHitPoints = 100;
  auto* dog = static_cast<Dog*>(CreatePlacedObject(ObjectTypeDog, 1, CellPoint(20, 21), 0, 1));
  ASSERT_NE(dog, nullptr);
  dog->mActivate();
  dog->mpoHandler = handler;
  dog->mChase(victim);
  ASSERT_NE(dog->route, nullptr);
  dog->route->status = PathStatus_Ready;
  dog->route->goalPosition = victim->position;
  dog->runSpeed = dog->walkSpeed = 0;  // hold the distance
  dog->mUpdate();
  EXPECT_EQ(victim->hitPoints, 100 - Dog_BiteDamage);
  // Updates 1 to Dog_BiteTicks - 1 deal no damage. The next update, the Dog_BiteTicks-th after the
  // first bite, deals the second bite.
  for (int32_t t = 1; t < Dog_BiteTicks; ++t) dog->mUpdate();
  EXPECT_EQ(victim->hitPoints, 100 - Dog_BiteDamage);
  dog->mUpdate();
  EXPECT_EQ(victim->hitPoints, 100 - 2 * Dog_BiteDamage);

  // A knock-out first sets Falling. The test jumps straight to KnockedOut and then counts the
  // updates the dog needs to recover.
  dog->mKnockOut(1);
  EXPECT_EQ(dog->miDogCommand, DogCommand_Falling);
  dog->miDogCommand = DogCommand_KnockedOut;
  for (int32_t t = 0; t < 30; ++t) dog->mUpdate();
  EXPECT_EQ(dog->miDogCommand, DogCommand_Follow);
}

}  // namespace
}  // namespace zarbo
