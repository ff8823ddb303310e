// Buildings: banks, shops, homes, police stations and man holes. A building is
// a lockable object that keeps opening hours (passers-by are called in and
// sent out again), an entry point where persons go in and out, recruits for
// hire, items left for the crew, and a few subtype behaviours: passages,
// hospitals, shops and the power station's blackout.
#pragma once

#include <array>
#include <cstdint>

#include "game/objects/polygonal_object.h"

namespace zarbo {

class Crew;

// One row of the opening hours: while the window is open, every 60 ticks a
// building of the subtype calls in (action 1) or sends out (action 2) a
// visitor with the given chance. Times are minutes of the day.
struct BuildingSchedule {
  int32_t subtype = 0;
  int32_t from = 0;
  int32_t to = 0;
  int32_t chance = 0;    // percent per check
  int32_t kindMask = 0;  // bit n: object type n may be called in
  int32_t action = 0;
  int32_t moneyMode = 0;  // 0 none, 2 visitors pay, 3 visitors gain
  int32_t radius = 0;     // cells

  // Both bounds excluded; a window with from >= to runs across midnight.
  bool mIsOpenNow(int32_t minuteOfDay) const;
  // What a leaving visitor pays (mode 2) or gains (mode 3) on its 16-bit cash.
  void mChargeVisitor(Object* visitor) const;
};

constexpr int32_t BuildingSchedule_Max = 128;
constexpr int32_t BuildingSchedule_CallIn = 1;
constexpr int32_t BuildingSchedule_SendOut = 2;
constexpr int32_t Building_ScheduleTicks = 60;
constexpr int32_t Building_BlackoutTicks = 1800;
constexpr int32_t Building_HitPoints = 40;
constexpr int32_t Building_ManHole = 44;
constexpr int32_t Building_SubwayEntrance = 45;
constexpr int32_t Building_PowerStation = 43;
constexpr int32_t Building_ArchitecturalPlans = 43;  // what lets crew choose a man hole's exit
// Object flag: an officer (object type 7) waits inside.
constexpr uint32_t BuildingFlag_HasOfficer = 1u << 6;

// Level block ids.
constexpr uint16_t BuildingChunk_EntrySeed = 2101;
constexpr uint16_t BuildingChunk_FirstLock = 2102;
constexpr uint16_t BuildingChunk_Contents = 2103;
constexpr uint16_t BuildingChunk_Spare = 2104;

// The opening hours filled by InitBuildingSchedules.
const BuildingSchedule* BuildingSchedules();
int32_t BuildingScheduleCount();
// Appends a row (dropped past 128 rows); the new count.
int32_t AddBuildingSchedule(const BuildingSchedule& row);
void ClearBuildingSchedules();

// The alarm strength of a subtype; 0 outside 0..51 (with a trace).
int32_t BuildingAlarmStrength(int32_t subtype);

class Building : public PolygonalObject {
 public:
  void mActivate() override;
  void mInit() override;
  void mUpdate() override;
  void mPlace(int32_t newFacing, int32_t link) override;
  // A power station's blackout bar while its countdown runs; while crew
  // members case or rob the building, their portraits over its door.
  void mSubmitDraw() override;
  // The waiting items and recruits are forgotten.
  void mOnFree() override;
  // A freed recruit leaves the building's list.
  void mForgetObject(Object* freed) override;
  int32_t mCanBeHitBy(Object*) override { return 1; }
  int32_t mCanBeCased(int32_t /*isNight*/) override { return mCanCaseNow(); }
  int32_t mCanBeRobbed(int32_t /*isNight*/) override { return mCanRobNow(); }
  int32_t mIsWorkable() override { return mIsOpen(); }
  // The first officer inside leaves and answers the heat itself.
  void mAssignHeat(HeatSource* heat) override;
  Object* mGetResponder() override;
  // The building's contents plus the content value of every child, held to
  // the 16-bit range.
  int16_t mContentValue() override;
  // Persons go to and come out of a building at its entry point.
  FixedVector3* mGetEntryPoint(FixedVector3* out) override;
  // Where the building is met: its entry point, so that a person sent to the
  // building arrives at its door, and its map cell is the door's.
  FixedVector3* mGetPosition(FixedVector3* out) override { return mGetEntryPoint(out); }
  void mWriteKindChunk(XChunk* file) override;
  void mReadKindChunk(XChunk* file) override;
  int32_t mHasActiveItemInside() override;
  int32_t mIsHospital() override { return subtype == 22 ? 1 : 0; }
  int32_t mIsBuilding() override { return 1; }
  int32_t mHasInterior() override { return 1; }
  int32_t mIsUndergroundEntrance() override {
    return subtype == Building_ManHole || subtype == Building_SubwayEntrance ? 1 : 0;
  }
  int32_t mGetRequiredItem() override { return miRequiredItem; }
  int32_t mIsShop() override;
  // The alarm strength of the subtype: the heat a sounding alarm gives the
  // workers and, divided by 4, the radius it calls officers from.
  int32_t mAlarmValue() override;
  // Takes an item off the map into the items waiting for the crew.
  void mAdmit(Object* item) override;
  // A robbed power station blacks out what is attached to it.
  void mAfterRobbery() override;
  // "Wait For Give Equipment To Crew Complete" waits while items wait.
  void mScriptProcess(int32_t code) override;

  // The persons the building offers for hire; the current one is 1-based, 0
  // for none.
  int32_t mHasRecruits() override { return miRecruitCount > 0 ? 1 : 0; }
  Object* mFirstRecruit() override;
  Object* mNextRecruit() override;
  Object* mPreviousRecruit() override;
  int32_t mHasNextRecruit() override {
    return miRecruitCount > 0 && miCurrentRecruit != miRecruitCount ? 1 : 0;
  }
  int32_t mHasPreviousRecruit() override { return miRecruitCount > 0 && miCurrentRecruit > 1 ? 1 : 0; }
  void mSelectRecruit(int32_t n) override;
  // The current recruit joins the player's crew for its hire price.
  void mHireCurrentRecruit() override;
  Object* mGetCurrentRecruit() override;

  // ---- the building's own operations ------------------------------------------
  // Scene icons: casing is possible when not locked or while the break-in
  // timer runs; robbing needs contents (or a power station), no lock, no work
  // in progress and casing for the current time mode.
  int32_t mCanCaseNow();
  // Open to visitors: not kept out of the map cells.
  int32_t mIsOpen() const { return flags & ObjectFlag_NotInCells ? 0 : 1; }
  int32_t mCanRobNow();
  // The cached entry point, computed from the seed on first use.
  FixedVector3 mEntryPoint();
  void mRunSchedules();
  void mCallIn(const BuildingSchedule& row);
  void mSendOut(const BuildingSchedule& row);
  void mSpawnRecruits();
  void mSpawnRecruit();
  // A crew type not yet offered in this game for the building, -1 for none.
  int32_t mPickRecruitType(uint32_t earlierRandom);
  // Powers every attached object on or off.
  void mSetAttachedPower(int32_t on);
  // Members of the player's crew inside being healed after paying, whose hit
  // points have not reached their heal target yet.
  int32_t mCountWaitingCrew();
  // 50 for every member of the player's crew inside below its maximum.
  int32_t mGetHealingCost();

  // The blackout's length and countdown live in the root's parameter word
  // (the level's chunk 2065) and the word after it.
  int32_t mGetBlackoutLength() const { return miLevelSoundValue; }
  void mSetBlackoutLength(int32_t ticks) { miLevelSoundValue = ticks; }
  int32_t mGetBlackoutRemaining() const { return miSoundValue; }
  void mSetBlackoutRemaining(int32_t ticks) { miSoundValue = ticks; }

  // Equipment (through its item link) for the next crew member who leaves
  // the building (Crew::mLeaveContainer collects what it can carry).
  ObjectList moWaitingItems;
  int32_t miScheduleTimer = 0;
  FixedVector3 moEntryPoint;
  FixedVector3 moEntrySeed;
  int32_t miEntryKnown = 0;
  int32_t miSeedKnown = 0;
  int32_t miRequiredItem = 0;  // the equipment subtype that lets crew choose the exit
  std::array<Object*, 8> recruits{};
  int32_t miRecruitCount = 0;
  int32_t miCurrentRecruit = 0;
};

}  // namespace zarbo
