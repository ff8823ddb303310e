// Lockable objects: the lock and key records, casing, the robbery, the panel
// queries, the lock operations and the alarm, on buildings with real crew.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "game/app/game_app.h"
#include "game/world/world.h"
#include "game/data/global_data.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/objects/object_kinds.h"
#include "game/objects/security_feature.h"
#include "game/player/player.h"
#include "game/ui/in_game_interface.h"
#include "game/ui/robbery_panel.h"
#include "platform/dialogs.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

constexpr uint16_t kBothModes = 0x1800;  // enabled by day and at night

// A lock to build: the GlobalLock row it refers to, the casing value stored in workAmount, and the
// enable bits combined with the row index in definition.
struct LockDef {
  int32_t global;
  uint8_t casingValue;
  uint16_t enable = kBothModes;
};

// Locks are written straight into the object manager's table from slot 0. The GlobalLock rows and
// their names are written into the shared GlobalData, so each test sets the rows it reads.
class LockableTest : public ::testing::Test {
 protected:
  GlobalData& data() { return XGameApp().mGlobalData(); }
  ObjectManager& objects() { return world.objects(); }

  // The name is copied into global string 100 + index, cut to the record size, and the row records
  // that string's index. Without a name the index stays -1.
  void mGlobal(int32_t index, int32_t cls, uint8_t required, int16_t base, const char* name = nullptr) {
    GlobalLock& global = data().maoLocks[index];
    global.miClass = cls;
    global.mu8RequiredLevel = required;
    global.mu16Value = static_cast<uint16_t>(base);
    global.mi16Name = -1;
    if (name) {
      global.mi16Name = static_cast<int16_t>(100 + index);
      std::snprintf(data().macGlobalStrings[100 + index], GlobalString_RecordSize, "%s", name);
    }
  }
  // Locks from the start of the object manager's table, chained in order.
  Lock* mChain(std::initializer_list<LockDef> defs) {
    // Each slot is reset to a default Lock before it is filled and then linked from the previous
    // lock through links[0]. The last lock keeps the link its reset gave it.
    Lock* previous = nullptr;
    int32_t i = 0;
    for (const LockDef& def : defs) {
      Lock& lock = objects().locks[static_cast<std::size_t>(i++)];
      lock = Lock();
      lock.definition = static_cast<int16_t>(def.enable | def.global);
      lock.workAmount = def.casingValue;
      if (previous) previous->links[0] = &lock;
      previous = &lock;
    }
    return &objects().locks[0];
  }
  Lock& mLock(int32_t i) { return objects().locks[static_cast<std::size_t>(i)]; }

  // The building is created but not linked to a map cell. The alarm test links it explicitly when
  // it needs to.
  PolygonalObject* mBuilding(int32_t subtype, int32_t x = 20, int32_t y = 20) {
    Object* b = objects().mCreateObject(ObjectTypeBuilding, subtype, CellPoint(x, y, 0x8000, 0x8000));
    return static_cast<PolygonalObject*>(b);
  }
  // A crew member of the player inside the object: Weapons, Locks, Electronics.
  Crew* mCrew(PolygonalObject* inside, int8_t weapons, int8_t locks, int8_t electronics = 0) {
    // The crew member is created at the object's position and then put inside it with
    // mSetContainer, so it never stands in a map cell.
    auto* crew = static_cast<Crew*>(objects().mCreateObject(ObjectTypeCrew, 1, inside->position));
    crew->moProfile.mau8Data[0] = static_cast<uint8_t>(weapons);
    crew->moProfile.mau8Data[2] = static_cast<uint8_t>(locks);
    crew->moProfile.mau8Data[4] = static_cast<uint8_t>(electronics);
    crew->muCrewFlags = CrewFlagBit_InPlay | CrewFlagBit_Joined;
    crew->hitPoints = 100;
    crew->mSetContainer(inside);
    return crew;
  }
  // Unlike the law tests' helper, this officer is only linked to its map cell, so the alarm scan
  // can find it there.
  Object* mOfficer(int32_t x, int32_t y) {
    Object* officer = objects().mCreateObject(ObjectTypeGuard, 1, CellPoint(x, y, 0x8000, 0x8000));
    officer->mLinkToMapCell();
    officer->hitPoints = 50;  // a dead officer answers nothing
    return officer;
  }
  // Ticks until the object is idle; the number of ticks taken.
  int32_t mRunToIdle(PolygonalObject* object, int32_t limit = 5000) {
    int32_t t = 0;
    while (object->miWorkState != PolygonalWork_Idle && t < limit) {
      object->mUpdate();
      ++t;
    }
    return t;
  }
  ZarboPanel& panel() { return *XInGameInterface().mpZarboPanel; }

  ObjectWorld world;
};

// ---- records and features -------------------------------------------------------

TEST_F(LockableTest, LockAccessorsAndFeatureLookup) {
  mGlobal(1, 7, 20, 300, "mortlock");
  mGlobal(2, 1, 0, -5, "NoSuchFeature");
  mGlobal(3, 3, 0, 0, "CCTV");
  data().maoLocks[4].mi16Name = 2000;  // past the global strings
  struct Case {
    uint16_t definition;
    int32_t cls, required, base, feature, icon;
    bool day, night;
    bool hasName;
  } cases[] = {
      {0x0800 | 1, 5, 20, 300, 14, 99, true, false, true},  // class 7 counts as 5; any case
      {0x1000 | 2, 1, 0, -5, 0, 70, false, true, true},     // a name without a row
      {0x0000 | 3, 3, 0, 0, 22, 90, false, false, true},    // neither enable bit
      {0x1800 | 4, 0, 0, 0, 0, 70, true, true, false},      // name 2000: none
      {0x1800 | 300, 5, 0, 0, 0, 70, true, true, false},    // GlobalLock 300: none
      {0x1800 | 0x7ff, 5, 0, 0, 0, 70, true, true, false},  // the largest index
  };
  // Each accessor reads the GlobalLock row through the low bits of definition. Rows past the table
  // give the fallback values of the last three cases.
  for (const Case& c : cases) {
    Lock lock;
    lock.definition = static_cast<int16_t>(c.definition);
    SCOPED_TRACE(c.definition);
    EXPECT_EQ(lock.mGetClass(), c.cls);
    EXPECT_EQ(lock.mGetRequiredSkill(), c.required);
    EXPECT_EQ(lock.mGetBaseTime(), c.base);
    EXPECT_EQ(lock.mGetFeatureIndex(), c.feature);
    EXPECT_EQ(lock.mGetFeatureIcon(), c.icon);
    EXPECT_EQ(lock.mIsActive(0), c.day);
    EXPECT_EQ(lock.mIsActive(1), c.night);
    // Modes other than 0 and 1 are never active.
    EXPECT_FALSE(lock.mIsActive(2));
    EXPECT_EQ(lock.mGetName() != nullptr, c.hasName);
  }
  // mIsOfClass compares the row's raw class. Class 7 matches 7 even though mGetClass reports 5,
  // while an index outside the table matches 5.
  Lock seven;
  seven.definition = 1;
  EXPECT_TRUE(seven.mIsOfClass(7));
  EXPECT_FALSE(seven.mIsOfClass(5));
  Lock outside;
  outside.definition = 300;
  EXPECT_TRUE(outside.mIsOfClass(5));

  // Any disabled or removed bit makes a lock inactive in both modes.
  for (uint32_t bit = 8; bit <= 11; ++bit) {
    Lock lock;
    lock.definition = static_cast<int16_t>(kBothModes | 3);
    lock.state = 1u << bit;
    EXPECT_FALSE(lock.mIsActive(0) || lock.mIsActive(1)) << bit;
  }
  // Revealing in mode 1 sets the revealed bit shifted one place for that mode and clears the
  // casing progress. Mode 2 marks nothing.
  Lock cased;
  cased.state = LockState_BeingCased;
  cased.progress = 9;
  cased.mMarkRevealed(1);
  EXPECT_EQ(cased.state, LockState_Revealed << 1);
  EXPECT_EQ(cased.progress, 0);
  cased.mMarkRevealed(2);
  EXPECT_FALSE(cased.mIsRevealed(2));

  // The table ends its name search at the first unnamed row.
  EXPECT_EQ(FindSecurityFeature("WALLSAFE", 256)->index, 36);
  // The search matches whole names without regard to case: a longer or shorter name finds nothing.
  EXPECT_EQ(FindSecurityFeature("WallSafeX", 256), nullptr);
  EXPECT_EQ(FindSecurityFeature("Wall", 256), nullptr);
  EXPECT_EQ(FindSecurityFeature(nullptr, 256), nullptr);
  EXPECT_EQ(SecurityFeatureRows()[SecurityFeature_Amount - 1].index, 38);

  // A key's icon from its item's row; subtypes without a row give 0.
  Key key;
  for (int32_t subtype : {0, 77, 200}) {
    key.firstByte = static_cast<uint8_t>(subtype);
    EXPECT_EQ(key.mGetItemIcon(), 0) << subtype;
  }
  key.firstByte = 16;
  EXPECT_EQ(key.mGetItemIcon(), GetEquipDef(16)->mGetInGameIcon());
}

// A key record holding only its end chunk is cleared, not left with the
// previous level's links.
TEST_F(LockableTest, KeyRecordsAreClearedBeforeReading) {
  LevelBuilder first;
  first.mKey(3) = LevelKey(5, 6, 9, 2, 77);
  ASSERT_EQ(world.mLoadLevel(first), 1);
  ASSERT_EQ(objects().keys[3].links[0], &objects().keys[5]);
  ASSERT_EQ(objects().keys[3].firstByte, 9);
  LevelBuilder second;
  ASSERT_EQ(world.mLoadLevel(second), 1);
  const Key& key = objects().keys[3];
  EXPECT_EQ(key.links[0], nullptr);
  EXPECT_EQ(key.links[1], nullptr);
  EXPECT_EQ(key.firstByte, 0);
  EXPECT_EQ(key.secondByte, 0);
  EXPECT_EQ(key.value, 0);
}

// ---- casing -------------------------------------------------------------------------

TEST_F(LockableTest, CasingSurveysThenRevealsAndSolvesOnlyTheBeatableLocks) {
  // Three locks: a personnel lock, a locks-class lock and a Locks-90 lock. The crew has Weapons 40
  // and Locks 60, so only the first two can be beaten in the first pass.
  mGlobal(1, 0, 30, 400);  // personnel, Weapons 30
  mGlobal(2, 2, 50, 600);  // locks, Locks 50
  mGlobal(3, 2, 90, 900);  // locks, Locks 90: out of reach
  PolygonalObject* bank = mBuilding(1);
  bank->mpoFirstLock = mChain({{1, 10}, {2, 20}, {3, 30}});
  for (int32_t i = 0; i < 2; ++i)
    objects().mCreateObject(ObjectTypeCivilian, 1, bank->position)->mSetContainer(bank);
  Crew* crew = mCrew(bank, 40, 60);

  // Adding a caser starts casing, opens the panel on the bank and sets a 150-tick survey before
  // any lock is worked.
  bank->mAddWorker(crew->poolIndex, PolygonalWork_Casing);
  EXPECT_EQ(bank->miWorkState, PolygonalWork_Casing);
  EXPECT_EQ(panel().mpTarget, bank);
  EXPECT_EQ(bank->miSurveyCountdown, 150);
  EXPECT_EQ(bank->miSuspicionLimit, 900);  // 2 persons + 1 personnel lock
  // 10 × 180 / (40 × 0.6666), 20 × 180 / (60 × 0.6666), 2 × 30 × 180 / (60 × 0.6666)
  EXPECT_EQ(mLock(0).workTime, 67);
  EXPECT_EQ(mLock(1).workTime, 90);
  EXPECT_EQ(mLock(2).workTime, 270);
  // The total is the survey's 150 plus every lock's time: 150 + 67 + 90 + 270 = 577.
  EXPECT_EQ(bank->miCasingTotal, 150 + 67 + 360);
  // The third lock needs Locks 90 and this crew has 60, so it is not beatable.
  EXPECT_NE(mLock(0).state & LockState_Beatable, 0u);
  EXPECT_NE(mLock(1).state & LockState_Beatable, 0u);
  EXPECT_EQ(mLock(2).state & LockState_Beatable, 0u);

  // The loop records the first tick at which each lock is revealed by day, and checks the meter
  // and the day survey around the survey's last tick.
  std::array<int32_t, 3> revealedAt{};
  int32_t t = 0;
  while (bank->miWorkState == PolygonalWork_Casing && t < 2000) {
    bank->mUpdate();
    ++t;
    // On tick 149 the survey is not done: meter segment 4 is still dark and miSurveyedDay is 0. It
    // turns 1 on tick 150.
    if (t == 149) {
      EXPECT_FALSE(bank->mIsMeterSegmentLit(4));
      EXPECT_TRUE(bank->mIsMeterSegmentLit(3));
      EXPECT_EQ(bank->miSurveyedDay, 0);
    }
    if (t == 150) {
      EXPECT_EQ(bank->miSurveyedDay, 1);
    }
    for (int32_t i = 0; i < 3; ++i)
      if (!revealedAt[static_cast<std::size_t>(i)] && mLock(i).mIsRevealed(0))
        revealedAt[static_cast<std::size_t>(i)] = t;
  }
  // Each lock is picked a tick after the previous one; the empty stages 1
  // and 3 and stage 4 take a tick each.
  EXPECT_EQ(revealedAt, (std::array<int32_t, 3>{151 + 67, 220 + 90, 310 + 270}));
  // The loop leaves the Casing state two ticks after the last reveal at tick 580.
  EXPECT_EQ(t, 582);
  EXPECT_TRUE(mLock(0).mIsSolved(0));
  EXPECT_TRUE(mLock(1).mIsSolved(0));
  EXPECT_FALSE(mLock(2).mIsSolved(0));
  EXPECT_FALSE(mLock(0).mIsRevealed(1));
  EXPECT_EQ(bank->muLockFlags & 3u, 0u);  // one lock is left unsolved
  // Two locks are done by day and none at night. Mode 2 also counts 2 here.
  EXPECT_EQ(bank->mCountDoneLocks(0), 2);
  EXPECT_EQ(bank->mCountDoneLocks(1), 0);
  EXPECT_EQ(bank->mCountDoneLocks(2), 2);
  ASSERT_NE(bank->mGetCaseIcon(), nullptr);
  EXPECT_EQ(bank->mGetCaseIcon()->subtype, Polygonal_CaseIconSubtype);
  // The estimate gives every lock its base time + 199.
  EXPECT_EQ(mLock(0).workTime, 599);
  EXPECT_EQ(mLock(1).workTime, 799);
  EXPECT_EQ(mLock(2).workTime, 1099);
  EXPECT_EQ(bank->miCasingEstimate, 599 + 799 + 1099);
  // The robbery limit is the sum of the three base times: 400 + 600 + 900 = 1900.
  EXPECT_EQ(bank->miRobberyLimit, 1900);
  EXPECT_EQ(bank->mGetStage(), 0);

  // Better Locks: casing again by day skips the survey and the solved locks.
  crew->moProfile.mau8Data[2] = 95;
  bank->mAddWorker(crew->poolIndex, PolygonalWork_Casing);
  EXPECT_EQ(bank->miSurveyCountdown, 0);
  EXPECT_EQ(bank->miCasingTotal, 85);  // 30 × 180 / (95 × 0.6666)
  mRunToIdle(bank);
  EXPECT_TRUE(mLock(2).mIsSolved(0));
  EXPECT_EQ(bank->muLockFlags & 3u, PolygonalFlag_CasedDay);
  ASSERT_EQ(bank->mGetCaseIcon(), bank->mpoCaseIcon);  // still the one icon

  // At night the object needs the night survey.
  world.world->miDayPhase = 4;
  // One update takes the new day phase into miTimeMode, and casing then starts in night mode with
  // a fresh survey.
  bank->mUpdate();
  EXPECT_EQ(bank->miTimeMode, 1);
  bank->mAddWorker(crew->poolIndex, PolygonalWork_Casing);
  EXPECT_EQ(bank->miSurveyCountdown, 150);
  EXPECT_EQ(bank->mGetLockMode(), 1);
}

// The second crew member joins a casing already under way. It counts as a worker but changes none
// of the figures set when casing started.
TEST_F(LockableTest, ASecondCaserChangesNoTimeAndSuspicionEjectsTheWorkers) {
  mGlobal(1, 1, 0, 100);
  PolygonalObject* shop = mBuilding(3);
  shop->mpoFirstLock = mChain({{1, 200}});
  Crew* first = mCrew(shop, 10, 10, 10);
  Crew* second = mCrew(shop, 10, 10, 90);
  shop->mAddWorker(first->poolIndex, PolygonalWork_Casing);
  // These figures are captured before the second worker is added.
  const int32_t total = shop->miCasingTotal, limit = shop->miSuspicionLimit, time = mLock(0).workTime;
  EXPECT_EQ(limit, 300);
  shop->mAddWorker(second->poolIndex, PolygonalWork_Robbery);  // works as a caser
  EXPECT_EQ(shop->muActiveWorkers, 2);
  EXPECT_EQ(shop->miWorkState, PolygonalWork_Casing);
  EXPECT_EQ(shop->miCasingTotal, total);
  EXPECT_EQ(shop->miSuspicionLimit, limit);
  EXPECT_EQ(mLock(0).workTime, time);

  // Each worker has 75 after 75 ticks, and the percent uses their sum: (75 + 75) / 300 = 50.
  for (int32_t t = 0; t < 75; ++t) shop->mUpdate();
  EXPECT_EQ(shop->mGetWorkerSuspicion(first), 75);
  EXPECT_EQ(shop->mGetSuspicionPercent(), 50);
  // Both gain 1 a tick: the second reaches the sum of 300 on tick 150.
  EXPECT_EQ(mRunToIdle(shop), 75);
  EXPECT_EQ(first->container, nullptr);
  EXPECT_EQ(second->container, nullptr);
  EXPECT_EQ(shop->muActiveWorkers, 0);
  EXPECT_EQ(panel().mIsOpen(), 0);
  EXPECT_EQ(shop->mGetCaseIcon(), nullptr);  // aborted: no icon
  // Out of work the suspicion falls by 2 a tick.
  shop->mUpdate();
  // The second worker had reached 150 when the workers were ejected, and one idle tick takes 2:
  // 150 - 2 = 148.
  EXPECT_EQ(shop->mGetWorkerSuspicion(second), 148);
}

// A sixth crew member gets no record; a passage takes no workers at all.
TEST_F(LockableTest, WorkerRecordsAreLimitedAndPassagesRefuseWork) {
  PolygonalObject* bank = mBuilding(1);
  std::vector<Crew*> crew;
  for (int32_t i = 0; i < 6; ++i) crew.push_back(mCrew(bank, 0, 0));
  for (Crew* c : crew) bank->mAddWorker(c->poolIndex, PolygonalWork_Robbery);
  // Only five worker records exist, so the sixth crew member gets none and mFindWorker returns
  // null for it.
  EXPECT_EQ(bank->muWorkers, 5);
  EXPECT_EQ(bank->muActiveWorkers, 5);
  EXPECT_EQ(bank->mFindWorker(crew[5]->poolIndex), nullptr);
  // Removal works both by crew pointer here and by pool index in other tests.
  bank->mRemoveWorker(crew[0]);
  bank->mRemoveWorker(crew[0]);  // twice: counted once
  EXPECT_EQ(bank->muActiveWorkers, 4);

  // This building subtype takes no workers at all, so casing never starts there.
  PolygonalObject* manHole = mBuilding(44, 30, 30);
  Crew* digger = mCrew(manHole, 0, 0);
  manHole->mAddWorker(digger->poolIndex, PolygonalWork_Casing);
  EXPECT_EQ(manHole->muWorkers, 0);
  EXPECT_EQ(manHole->miWorkState, PolygonalWork_Idle);
}

// ---- work-time guards and percents ----------------------------------------------------

TEST_F(LockableTest, ZeroSkillsAndEmptyCrewsKeepTimesFinite) {
  mGlobal(1, 2, 0, 250);
  mGlobal(2, 2, 99, 250);
  PolygonalObject* bank = mBuilding(1);
  bank->mpoFirstLock = mChain({{1, 10}, {2, 255}});
  Crew* crew = mCrew(bank, 0, 0);
  bank->mAddWorker(crew->poolIndex, PolygonalWork_Casing);
  EXPECT_EQ(mLock(0).workTime, 2700);   // skill 0 counts as 1: 1800 / 0.6666
  EXPECT_EQ(mLock(1).workTime, 32767);  // 91800 / 0.6666 saturates
  bank->mRemoveWorker(crew->poolIndex);

  // Robbery times: skill 0 (kind 2) and nobody selected (kind 1, k = 0)
  // leave each lock its base time.
  bank->mAddWorker(crew->poolIndex, PolygonalWork_Robbery);
  // Kind 2 uses the crew's skill. At skill 0 each lock gets its base time, so the total is 250 +
  // 250 = 500.
  bank->mComputeLockTimes(2);
  EXPECT_EQ(mLock(0).workTime, 250);
  EXPECT_EQ(bank->miRobberyTotal, 500);
  // The time is lowered to 1 first to show that kind 1 really rewrites it back to 250.
  mLock(0).workTime = 1;
  bank->mComputeLockTimes(1);
  EXPECT_EQ(mLock(0).workTime, 250);
  // One crew member of Locks 50 with a key worth 1000: 250 + 4 − 500 < 0.
  crew->moProfile.mau8Data[2] = 50;
  Key& key = objects().keys[0];
  key = Key();
  key.firstByte = 16;
  mLock(0).key = &key;
  // Key definition 16 is worth 1000. The carried cutters have subtype 16, which matches the key's
  // first byte, so the bonus applies.
  data().maoKeyDefs[16].mu16Value = 1000;
  Object* cutters = objects().mCreateObject(ObjectTypeEquipment, 16, bank->position);
  crew->mAddToInventory(cutters);
  bank->mComputeLockTimes(2);
  // The negative result is clamped to 0.
  EXPECT_EQ(mLock(0).workTime, 0);
  EXPECT_EQ(mLock(1).workTime, 253);  // no key: 250 + 200 / 50 − 0.5
}

TEST_F(LockableTest, PercentsWithZeroDivisorsAreZero) {
  PolygonalObject* fresh = mBuilding(1);
  EXPECT_EQ(fresh->mGetSuspicionPercent(), 0);
  EXPECT_EQ(fresh->mGetCasingPercent(), 0);
  EXPECT_EQ(fresh->mGetAlarmPercent(), 0);
  EXPECT_EQ(fresh->mGetZarboPercent(), 0);
  EXPECT_EQ(fresh->mGetLockProgressPercent(nullptr), 0);
  Lock lock;
  fresh->mpoWorkLock = &lock;
  EXPECT_EQ(fresh->mGetLockProgressPercent(&lock), 100);  // a time of 0 is done
  lock.workTime = 8;
  lock.progress = 2;
  // Progress 2 of a time of 8 is 25 percent.
  EXPECT_EQ(fresh->mGetLockProgressPercent(&lock), 25);
  fresh->mpoWorkLock = nullptr;
  // The alarm and robbery meters use the larger of limit and estimate.
  fresh->miRobberyLimit = 300;
  fresh->miCasingEstimate = 600;
  fresh->miRobberyTotal = 200;
  // Alarm 300 / 600 = 50 and robbery total 200 / 600 = 33, both taken over the larger value, 600.
  EXPECT_EQ(fresh->mGetAlarmPercent(), 50);
  EXPECT_EQ(fresh->mGetZarboPercent(), 33);
}

// ---- robbery -------------------------------------------------------------------------

TEST_F(LockableTest, ALocklessRobberyEndsInFiveTicksAndPaysOut) {
  Map& map = world.map();
  PolygonalObject* bank = mBuilding(1, 20, 20);
  // The bank's fractions are moved off 0x8000. The dropped item below still lands at 0x8000 in
  // both axes.
  bank->position = CellPoint(20, 20, 0x3000, 0xc000);
  const int32_t handle = ObjectHandleOf(bank);
  // Event 0 has type 3 and event 1 type 15. Each gets the bank's handle split into its low and
  // high byte.
  for (int32_t i = 0; i < 2; ++i) {
    Event& event = map.mGetEvent(i);
    event.typeByte = static_cast<uint8_t>(i == 0 ? 3 : 15);
    event.params[0] = static_cast<uint8_t>(handle & 0xff);
    event.params[1] = static_cast<uint8_t>(handle >> 8);
  }
  bank->money = 250;
  Object* taken = objects().mCreateObject(ObjectTypeEquipment, 9, bank->position);
  Object* item = objects().mCreateObject(ObjectTypeEquipment, 9, bank->position);
  taken->mSetContainer(bank);
  item->mSetContainer(bank);
  EXPECT_TRUE(bank->mHasContents());
  Crew* crew = mCrew(bank, 0, 0);
  crew->muCrewFlags = 0;  // out of play: it takes nothing
  // A crew member in play with room for one item takes the first.
  Crew* carrier = mCrew(bank, 0, 0);
  for (int32_t i = 0; i < 15; ++i)
    ASSERT_EQ(carrier->mAddToInventory(objects().mCreateObject(ObjectTypeEquipment, 10, bank->position)), 1);
  const int32_t cash = world.world->moPlayer.miCash;

  bank->mAddWorker(crew->poolIndex, PolygonalWork_Robbery);
  // With no locks the robbery limit is 5000.
  EXPECT_EQ(bank->miRobberyLimit, 5000);
  // Four updates leave the robbery running, and the fifth ends it.
  for (int32_t t = 0; t < 4; ++t) bank->mUpdate();
  EXPECT_EQ(bank->miWorkState, PolygonalWork_Robbery);
  bank->mUpdate();
  EXPECT_EQ(bank->miWorkState, PolygonalWork_Idle);
  EXPECT_FALSE(map.mGetEvent(0).mIsOn());
  EXPECT_TRUE(map.mGetEvent(1).mIsOn());
  // The bank's 250 goes to the player's cash and its money drops to 0.
  EXPECT_EQ(world.world->moPlayer.miCash, cash + 250);
  EXPECT_EQ(bank->money, 0);
  // The first item goes to the carrier. The second finds nobody to take it and is dropped on the
  // map, linked to a cell.
  EXPECT_EQ(taken->container, carrier);
  EXPECT_EQ(carrier->mHasEquipment(9), 1);
  EXPECT_EQ(item->container, nullptr);
  EXPECT_EQ(item->position.x.raw, (20 << 16) + 0x8000);
  EXPECT_EQ(item->position.y.raw, (20 << 16) + 0x8000);
  EXPECT_NE(item->cell, nullptr);
  EXPECT_EQ(panel().mIsOpen(), 0);
  EXPECT_EQ(crew->container, bank);  // workers stay inside
}

TEST_F(LockableTest, ALateRobberyRaisesTheAlarmAndSetsTheLateEvents) {
  Map& map = world.map();
  mGlobal(1, 2, 0, 3);
  PolygonalObject* bank = mBuilding(1);
  bank->mpoFirstLock = mChain({{1, 1}});
  Event& late = map.mGetEvent(0);
  late.typeByte = 3;
  Crew* crew = mCrew(bank, 0, 60);
  bank->mAddWorker(crew->poolIndex, PolygonalWork_Robbery);
  // With one lock of base 3, the limit is 3.
  EXPECT_EQ(bank->miRobberyLimit, 3);
  bank->mComputeLockTimes(2);
  EXPECT_EQ(mLock(0).workTime, 5);  // 3 + 200 / 60 − 0.6
  // The robbery takes 11 ticks, past its limit of 3. It is late, so it sets the type-3 event,
  // raises the alarm and shows the alarm icon.
  EXPECT_EQ(mRunToIdle(bank), 11);
  EXPECT_TRUE(mLock(0).mIsDefeated(0));
  // The lock is defeated only in the current mode, mode 0.
  EXPECT_FALSE(mLock(0).mIsDefeated(1));
  EXPECT_EQ(mLock(0).state & LockState_BeingRobbed, 0u);
  EXPECT_TRUE(late.mIsOn());
  EXPECT_GT(bank->miAlarmTimer, 0);
  EXPECT_NE(bank->mGetAlarmIcon(), nullptr);
}

TEST_F(LockableTest, AWorkTimeLoweredBelowTheCounterFinishesTheLock) {
  mGlobal(1, 2, 0, 100);
  PolygonalObject* bank = mBuilding(1);
  bank->mpoFirstLock = mChain({{1, 1}});
  Crew* crew = mCrew(bank, 0, 1);
  bank->mAddWorker(crew->poolIndex, PolygonalWork_Robbery);
  bank->mComputeLockTimes(2);
  EXPECT_EQ(mLock(0).workTime, 299);  // 100 + 200 − 0.01
  // After 3 ticks before the lock work starts and 20 ticks on the lock, its progress is 20.
  for (int32_t t = 0; t < 3 + 20; ++t) bank->mUpdate();
  ASSERT_EQ(bank->mpoWorkLock, &mLock(0));
  EXPECT_EQ(mLock(0).progress, 20);
  crew->moProfile.mau8Data[2] = 100;
  bank->mComputeLockTimes(2);
  EXPECT_EQ(mLock(0).workTime, 101);  // 100 + 2 − 1
  // Only the part still to do counts: 101 - 20 = 81.
  EXPECT_EQ(bank->miRobberyTotal, 101 - 20);
  mLock(0).workTime = 10;  // below the counter
  bank->mUpdate();
  EXPECT_TRUE(mLock(0).mIsDefeated(0));
  EXPECT_EQ(bank->mpoWorkLock, nullptr);
}

// ---- panel queries and lock operations ------------------------------------------------

TEST_F(LockableTest, ListedLocksAndKeysFollowTheLockMode) {
  mGlobal(1, 2, 0, 10);
  PolygonalObject* bank = mBuilding(1);
  bank->mpoFirstLock = mChain({{1, 1}, {1, 1}, {1, 1}});
  Key* keys = objects().keys.data();
  keys[0] = Key();
  keys[1] = Key();
  keys[0].links[0] = &keys[1];
  mLock(0).key = &keys[0];
  mLock(0).state = LockState_Revealed | LockState_Solved;  // by day
  mLock(1).state = LockState_BeingCased;
  mLock(2).state = (LockState_Revealed | LockState_Solved) << 1;  // at night
  // Locks are listed from the shown stage onward.
  bank->miShownStage = 2;
  // In mode 0 the day-revealed lock and the lock being cased are listed. The night-only lock is
  // skipped and the list ends.
  EXPECT_EQ(bank->mGetListedLock(0), &mLock(0));
  EXPECT_EQ(bank->mGetListedLock(1), &mLock(1));
  EXPECT_EQ(bank->mGetListedLock(2), nullptr);
  bank->mSelectLock(&mLock(0));
  EXPECT_EQ(bank->mGetSelectedLock(), &mLock(0));
  // Key index 1 follows key 0's links[0]; index 2 runs past the chain.
  EXPECT_EQ(bank->mGetSelectedKey(1), &keys[1]);
  EXPECT_EQ(bank->mGetSelectedKey(2), nullptr);
  bank->mSelectLock(&mLock(2));  // not revealed by day
  EXPECT_EQ(bank->mGetSelectedLock(), nullptr);
  // In mode 1 the lock being cased and the night-revealed lock are listed.
  bank->mSetLockMode(1);
  EXPECT_EQ(bank->mGetListedLock(0), &mLock(1));
  EXPECT_EQ(bank->mGetListedLock(1), &mLock(2));
  bank->mSetLockMode(2);  // no lock is enabled in mode 2
  EXPECT_EQ(bank->mGetListedLock(0), nullptr);
  bank->mpoSelectedLock = &mLock(0);
  EXPECT_EQ(bank->mGetSelectedKey(0), &keys[0]);  // solved in either mode
  bank->mSetLockMode(0);
  // Changing the stage keeps the lock that is already selected.
  bank->mSetStage(2);
  EXPECT_EQ(bank->mGetSelectedLock(), &mLock(0));
  // Only stages 2 and 4 hold locks. Past the last stage with locks, mGetNthStageWithLocks gives 5.
  EXPECT_TRUE(bank->mHasLocksInStage(2));
  EXPECT_FALSE(bank->mHasLocksInStage(1));
  EXPECT_TRUE(bank->mHasLocksInStage(4));
  EXPECT_EQ(bank->mGetNthStageWithLocks(0), 2);
  EXPECT_EQ(bank->mGetNthStageWithLocks(1), 4);
  EXPECT_EQ(bank->mGetNthStageWithLocks(2), 5);
}

TEST_F(LockableTest, LockOperationsByModeClassAndFeature) {
  mGlobal(1, 2, 0, 10, "MORTLOCK");
  mGlobal(2, 1, 0, 10, "cctv");
  PolygonalObject* bank = mBuilding(1);
  bank->mpoFirstLock = mChain({{1, 1}, {2, 1}, {1, 1}});
  struct Case {
    void (*op)(PolygonalObject*);
    // The states are the lock state words expected after each operation. Bits 8 and 9 are the
    // disabled bits and 10 and 11 the removed bits, set per mode.
    std::array<uint32_t, 3> states;
  } cases[] = {
      {[](PolygonalObject* o) { o->mSetLocksDisabled(1, 3); }, {0x300, 0x300, 0x300}},
      {[](PolygonalObject* o) { o->mSetLocksDisabled(2, 3); }, {0, 0, 0}},  // low bit only
      {[](PolygonalObject* o) { o->mSetClassLocksDisabled(1, 2, 2); }, {0x200, 0, 0x200}},
      {[](PolygonalObject* o) { o->mSetFeatureLocksDisabled(1, 22, 1); }, {0, 0x100, 0}},
      {[](PolygonalObject* o) { o->mRemoveLocks(0); }, {0, 0, 0}},
      {[](PolygonalObject* o) { o->mRemoveLocks(4); }, {0, 0, 0}},  // only bits 1 and 2 count
      {[](PolygonalObject* o) { o->mRemoveClassLocks(1, 3); }, {0, 0xc00, 0}},
      {[](PolygonalObject* o) { o->mRemoveFeatureLocks(14, 2); }, {0x800, 0, 0x800}},
      {[](PolygonalObject* o) { o->mRemoveFeatureLocks(0, 3); }, {0, 0, 0}},  // feature 0: named rows only
  };
  // n numbers the case so that a failure message names it.
  int32_t n = 0;
  for (const Case& c : cases) {
    // Every state is cleared before each case, so each row shows one operation on its own.
    for (int32_t i = 0; i < 3; ++i) mLock(i).state = 0;
    c.op(bank);
    for (int32_t i = 0; i < 3; ++i)
      EXPECT_EQ(mLock(i).state, c.states[static_cast<std::size_t>(i)]) << n << "/" << i;
    ++n;
  }
}

// A chain that loops back after three locks: every walk ends.
TEST_F(LockableTest, LoopingChainsAndOutOfRangeIndicesEnd) {
  mGlobal(1, 2, 0, 10);
  PolygonalObject* bank = mBuilding(1);
  // The third lock points at GlobalLock 300, outside the table. The next line turns the chain into
  // a loop.
  bank->mpoFirstLock = mChain({{1, 1}, {1, 1}, {300, 1}});
  mLock(2).links[0] = &mLock(0);
  Key* keys = objects().keys.data();
  keys[0] = Key();
  keys[0].firstByte = 200;
  // The key links to itself, so following its links never reaches an end.
  keys[0].links[0] = &keys[0];
  mLock(0).key = &keys[0];
  mLock(0).state = LockState_Revealed | LockState_Solved;
  Crew* crew = mCrew(bank, 50, 50);

  EXPECT_TRUE(bank->mHasInvalidLocks());
  // The capture collects the trace message that a refused casing start writes.
  XTraceCapture trace;
  bank->mAddWorker(crew->poolIndex, PolygonalWork_Casing);
  EXPECT_EQ(bank->miWorkState, PolygonalWork_Idle);
  EXPECT_TRUE(trace.mContains("The Locks in this object are invalid!"));
  bank->miShownStage = 2;
  EXPECT_NE(bank->mGetListedLock(0), nullptr);
  // Indices far past the loop give null instead of going round the chain again.
  EXPECT_EQ(bank->mGetListedLock(1000), nullptr);
  bank->mSelectLock(&mLock(0));
  EXPECT_EQ(bank->mGetSelectedKey(5000), nullptr);
  EXPECT_GT(bank->mCountDoneLocks(2), 0);
  // These calls only have to return; each walks the looping chain.
  bank->mCountDoneLocks(0);
  bank->mHasLocksInStage(3);
  bank->mComputeLockTimes(0);
  bank->mComputeLockTimes(1);
  bank->mSetLocksDisabled(0, 3);
  bank->mRemoveFeatureLocks(5, 3);
  // 512 links: 342 of the two base-10 locks, 170 of the GlobalLock-300 one (0).
  EXPECT_EQ(bank->mComputeRobberyLimit(), 3420);
  // Casing and robbery steps forced on the chain also end.
  for (int32_t kind : {PolygonalWork_Casing, PolygonalWork_Robbery}) {
    // The state is forced by hand because mAddWorker refuses an invalid chain. Each kind gets
    // three updates on the loop.
    bank->miWorkState = kind;
    if (kind == PolygonalWork_Casing) {
      bank->mStartCasing();
    } else {
      bank->mResetRobbery(1);
    }
    bank->mComputeLockTimes(2);
    for (int32_t t = 0; t < 3; ++t) bank->mUpdate();
    bank->miWorkState = PolygonalWork_Idle;
  }
  // A key subtype past the key definitions gives no bonus.
  Crew* list[1] = {crew};
  // A key subtype past the key definitions leaves the bonus at 1.
  EXPECT_EQ(bank->mGetKeyBonus(&mLock(0), list, 1), 1);
}

// ---- alarm --------------------------------------------------------------------------

TEST_F(LockableTest, TheAlarmStandsStillWhileWorkedAndRisesAgainAfterExpiry) {
  PolygonalObject* bank = mBuilding(1);
  bank->mLinkToMapCell();
  Crew* crew = mCrew(bank, 0, 0);
  bank->mAddWorker(crew->poolIndex, PolygonalWork_Robbery);
  bank->mRaiseAlarm();
  // A raise starts the timer at 1800, gives heat to the workers and creates one alarm icon owned
  // by the bank. A second raise keeps that same icon.
  EXPECT_EQ(bank->miAlarmTimer, 1800);
  EXPECT_EQ(bank->miAlarmRadius, 25);  // bank strength 100 / 4
  Decor* icon = bank->mGetAlarmIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->subtype, Polygonal_AlarmIconSubtype);
  EXPECT_EQ(icon->mGetIconOwner(), bank);
  EXPECT_NE(crew->heatSource, nullptr);  // the workers get heat
  bank->mRaiseAlarm();
  EXPECT_EQ(bank->mGetAlarmIcon(), icon);

  // While a worker is inside, neither updates nor curing lower the timer.
  for (int32_t t = 0; t < 10; ++t) bank->mUpdateAlarm();
  EXPECT_EQ(bank->miAlarmTimer, 1800);  // frozen while worked
  bank->mCureAlarm(2);
  EXPECT_EQ(bank->miAlarmTimer, 1800);  // curing as well
  bank->mRemoveWorker(crew->poolIndex);
  bank->mUpdateAlarm();
  // Without workers each update takes 1 and a cure of 2 takes 2: 1800 - 1 - 2 = 1797.
  EXPECT_EQ(bank->miAlarmTimer, 1799);
  bank->mCureAlarm(2);
  EXPECT_EQ(bank->miAlarmTimer, 1797);

  // At expiry the icon is detached and only flagged to be freed after the update. The test frees
  // it so the next raise builds a new one.
  bank->miAlarmTimer = 1;
  bank->mUpdateAlarm();
  EXPECT_EQ(bank->miAlarmTimer, 0);
  EXPECT_EQ(bank->mpoAlarmIcon, nullptr);
  EXPECT_NE(icon->flags & ObjectFlag_FreeAfterUpdate, 0u);
  objects().mFreeObject(icon);
  bank->mRaiseAlarm();
  EXPECT_EQ(bank->miAlarmTimer, 1800);
  EXPECT_NE(bank->mGetAlarmIcon(), nullptr);

  // An icon freed under the object (shot away) no longer counts.
  objects().mFreeObject(bank->mpoAlarmIcon);
  EXPECT_EQ(bank->mGetAlarmIcon(), nullptr);
}

TEST_F(LockableTest, AManHoleCallsOfficersWithinOneCellUntilTenCure) {
  // This building subtype's alarm radius is 1. The officer at (41, 39) is one cell away diagonally
  // and is called; the one at (42, 40) is two cells away and is not.
  PolygonalObject* manHole = mBuilding(44, 40, 40);
  Object* near = mOfficer(41, 39);
  Object* far = mOfficer(42, 40);
  manHole->mRaiseAlarm();
  EXPECT_EQ(manHole->miAlarmRadius, 1);
  manHole->mUpdateAlarm();
  EXPECT_EQ(static_cast<Law*>(near)->mpoAlarmTarget, manHole);
  EXPECT_EQ(near->command, PersonCommand_LawStartChasingAlarm);
  EXPECT_EQ(static_cast<Law*>(far)->mpoAlarmTarget, nullptr);
  EXPECT_TRUE(manHole->moResponders.mContains(near));

  // With 10 officers curing, nobody else is called.
  for (int32_t i = 0; i < 10; ++i) {
    Object* officer = mOfficer(40, 41);
    ASSERT_EQ(Guard::mRespond(officer, manHole), 1);
    officer->command = PersonCommand_LawStopAndCureAlarm;
  }
  EXPECT_EQ(manHole->mCountCuringResponders(), 10);
  Object* late = mOfficer(39, 40);
  // The scan column is reset so that the next updates scan the area again from the start.
  manHole->miScanColumn = -1;
  for (int32_t t = 0; t < 3; ++t) manHole->mUpdateAlarm();
  EXPECT_EQ(static_cast<Law*>(late)->mpoAlarmTarget, nullptr);

  // Cured below 0: the timer stays at 1 and every responder is released.
  manHole->mCureAlarm(5000);
  EXPECT_EQ(manHole->miAlarmTimer, 1);
  EXPECT_EQ(manHole->moResponders.count, 0);
  EXPECT_EQ(static_cast<Law*>(near)->mpoAlarmTarget, nullptr);
}

TEST_F(LockableTest, WithoutAFreeDecorEveryRaiseRunsInFull) {
  PolygonalObject* bank = mBuilding(1);
  // Creating decor until creation fails uses up every free decor, so no alarm icon can be made.
  while (objects().mCreateObject(ObjectTypeDecor, 1, CellPoint(1, 1))) {
  }
  Crew* crew = mCrew(bank, 0, 0);
  bank->mAddWorker(crew->poolIndex, PolygonalWork_Robbery);
  bank->mRaiseAlarm();
  EXPECT_EQ(bank->mGetAlarmIcon(), nullptr);
  EXPECT_EQ(bank->miAlarmTimer, 1800);
  // The scan column and the timer are changed so the test can see the second raise reset both.
  bank->miScanColumn = 7;
  bank->miAlarmTimer = 900;
  const uint32_t seed = world.world->muRandomSeed;
  bank->mRaiseAlarm();  // no icon exists: the raise runs again
  EXPECT_EQ(bank->miScanColumn, -1);
  EXPECT_EQ(bank->miAlarmTimer, 1800);
  EXPECT_NE(world.world->muRandomSeed, seed);  // a second scream
}

TEST_F(LockableTest, SoundAlarmRaisesTheNamedObjectsAlarm) {
  PolygonalObject* bank = mBuilding(1);
  PolygonalObject* shop = mBuilding(3, 30, 30);
  Map& map = world.map();
  Script& script = map.scripts[0];
  // A one-command script whose operands hold the shop's handle, low byte first. The bank runs it,
  // and only the shop's alarm is raised.
  script.count = 1;
  script.commands[0] = 23;
  const ObjectHandle handle = ObjectHandleOf(shop);
  script.operands[0] = static_cast<uint8_t>(handle & 0xff);
  script.operands[1] = static_cast<uint8_t>(handle >> 8);
  // The script is called, set running and flagged for a new instruction, so the bank's next update
  // runs its command.
  bank->script.mCallScript(map, 0);
  bank->script.mSetRunning(1);
  bank->script.newInstructionFlag = 1;
  bank->mUpdate();
  EXPECT_EQ(shop->miAlarmTimer, 1800);
  EXPECT_EQ(bank->miAlarmTimer, 0);
}

}  // namespace
}  // namespace zarbo
