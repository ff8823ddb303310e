// The lockable base of buildings and cars: a chain of locks standing for the
// target's security, the crew members working on it, casing (surveying the
// locks) and the robbery itself, the suspicion casing raises, the money a
// robbery pays out, and the alarm with its icon, siren and call on the guards
// and police around it (polygonal_alarm.cpp). Never created itself.
#pragma once

#include <array>
#include <cstdint>

#include "game/object/lock_key.h"
#include "game/object/object.h"

namespace zarbo {

class Crew;
class Decor;

enum PolygonalWork : int32_t {
  PolygonalWork_Idle = 0,
  PolygonalWork_Casing = 1,
  PolygonalWork_Robbery = 2,
};

// Flag bits: cased by day, cased at night; bits 2 and 3 belong to the interface.
enum PolygonalFlag : uint32_t {
  PolygonalFlag_CasedDay = 1u << 0,
  PolygonalFlag_CasedNight = 1u << 1,
  PolygonalFlag_InitMask = 0xfu,
};

// Mode bits of the lock operations.
enum LockModeBit : int32_t {
  LockModeBit_Day = 1,
  LockModeBit_Night = 2,
};

constexpr int32_t Polygonal_MaxWorkers = 5;
constexpr int32_t Polygonal_Stages = 5;
constexpr int32_t Polygonal_SurveyTicks = 150;
constexpr int32_t Polygonal_DefaultRobberyLimit = 5000;
constexpr int32_t Polygonal_AlarmTicks = 1800;
constexpr int32_t Polygonal_ScanCellsPerTick = 30;
constexpr int32_t Polygonal_MaxCuringResponders = 10;
constexpr int32_t Polygonal_CaseIconSubtype = 4;
constexpr int32_t Polygonal_AlarmIconSubtype = 96;
// The voice-overs of the robbery stages (global strings).
constexpr uint32_t Polygonal_StageVoices[Polygonal_Stages] = {8289, 8301, 8303, 8305, 8307};

struct PolygonalWorker {
  uint8_t crewIndex = 0;  // pool index of the crew member
  int32_t active = 0;
  int32_t suspicion = 0;
};

class PolygonalObject : public Object {
 public:
  PolygonalObject();

  // ---- Root slots ------------------------------------------------------------
  void mForgetObject(Object* freed) override;
  int32_t mIsPolygonal() override { return 1; }
  int32_t mHasLocks() override { return 1; }
  int32_t mCanBeCased(int32_t /*isNight*/) override { return 1; }
  void mInit() override;
  void mUpdate() override;
  // Nothing while the alarm icon exists; see polygonal_alarm.cpp.
  void mRaiseAlarm() override;
  // "Sound Alarm" raises the alarm of the object it names.
  void mScriptStart(int32_t code) override;

  // ---- Lock operations of the scripts (mode bits: 1 day, 2 night) -------------
  // The enable/disable operations store the low bit of value into the chosen
  // modes' disabled bits; the remove operations set their removed bits.
  virtual void mSetLocksDisabled(int32_t value, int32_t modeBits);
  virtual void mSetClassLocksDisabled(int32_t value, int32_t cls, int32_t modeBits);
  virtual void mSetFeatureLocksDisabled(int32_t value, int32_t feature, int32_t modeBits);
  virtual void mRemoveLocks(int32_t modeBits);
  virtual void mRemoveClassLocks(int32_t cls, int32_t modeBits);
  virtual void mRemoveFeatureLocks(int32_t feature, int32_t modeBits);

  // ---- Work ----------------------------------------------------------------------
  // kind 1 casing, 2 robbery.
  void mAddWorker(int32_t crewIndex, int32_t kind);
  void mRemoveWorker(int32_t crewIndex);
  // The same for a crew object (other objects are no workers).
  void mRemoveWorker(Object* worker);
  PolygonalWorker* mFindWorker(int32_t crewIndex);
  // The crew member of an active worker record; null when it is gone.
  Crew* mGetWorkerCrew(const PolygonalWorker& worker) const;
  Crew* mGetFirstActiveWorker() const;
  // A loop in the chain: following it from the first lock takes 512 steps.
  int32_t mHasInvalidLocks() const;

  // ---- Panel queries -------------------------------------------------------------
  int32_t mGetLockMode() const { return miLockMode; }
  void mSetLockMode(int32_t mode) { miLockMode = mode; }
  int32_t mGetStage() const { return miShownStage; }
  void mSetStage(int32_t stage);
  int32_t mHasLocksInStage(int32_t stage) const;
  // The n-th stage (from 0) that has locks; 5 when fewer.
  int32_t mGetNthStageWithLocks(int32_t n) const;
  Lock* mGetListedLock(int32_t n) const;
  void mSelectLock(Lock* lock);
  Lock* mGetSelectedLock() const { return mpoSelectedLock; }
  Key* mGetSelectedKey(int32_t n) const;
  int32_t mCountDoneLocks(int32_t mode) const;
  int32_t mCountUnsolvedLocks() const;
  int32_t mGetLockProgressPercent(const Lock* lock) const;
  // Writes the work times of the robbery: kind 0 the estimate made when casing
  // ends, 1 for the crew selected in the interface, 2 for the active workers.
  void mComputeLockTimes(int32_t kind);
  int32_t mGetSuspicionPercent() const;
  int32_t mGetCasingPercent() const;
  int32_t mGetAlarmPercent() const;
  int32_t mGetZarboPercent() const;
  int32_t mIsMeterSegmentLit(int32_t n) const;
  int32_t mHasContents();
  int32_t mGetWorkerSuspicion(const Object* crew) const;

  // ---- Casing and robbery steps ------------------------------------------------------
  void mUpdateWorkerSuspicion(PolygonalWorker& worker);
  int32_t mNeedsSurvey() const;
  void mStartCasing();
  int32_t mComputeSuspicionLimit();
  void mComputeCasingTime();
  int32_t mComputeClassCasingTimes(int32_t cls, int32_t surveyTicks);
  int32_t mGetBestWorkerSkill(int32_t cls) const;
  int32_t mAnyWorkerCanOpen(Lock* lock) const;
  void mUpdateCasing();
  void mNextCasingLock();
  void mMarkSolved(Lock* lock);
  void mAdvanceStage();
  void mFinishCasing(int32_t aborted);
  void mResetRobbery(int32_t reset);
  int32_t mComputeRobberyLimit() const;
  int32_t mGetKeyBonus(const Lock* lock, Crew* const* crew, int32_t count) const;
  void mUpdateRobbery();
  void mWorkRobberyLock();
  void mFinishRobbery(int32_t late);

  // ---- Alarm (polygonal_alarm.cpp) -------------------------------------------------
  void mUpdateAlarm();
  void mAlertOfficers();
  void mCureAlarm(int32_t ticks);
  int32_t mCountCuringResponders() const;
  void mReleaseResponders();
  // The heat level given to the workers: a building's strength, else 50.
  int32_t mGetAlarmStrength();
  int32_t mComputeAlarmRadius();
  // The icons while they are still this object's: active and naming it as
  // their owner; otherwise the pointer is forgotten and null returned.
  Decor* mGetAlarmIcon();
  Decor* mGetCaseIcon();
  // Whether a crew member is working on the object.
  int32_t mIsWorked() const { return muActiveWorkers > 0 ? 1 : 0; }

  // ---- Fields ----------------------------------------------------------------
  std::array<PolygonalWorker, Polygonal_MaxWorkers> maoWorkers{};
  uint8_t muWorkers = 0;
  uint8_t muActiveWorkers = 0;
  int32_t miWorkState = PolygonalWork_Idle;
  int32_t miStage = 0;       // stage in progress
  int32_t miShownStage = 0;  // stage the panel lists
  int32_t miCasingFinished = 0;
  int32_t miSurveyedDay = 0;
  int32_t miSurveyedNight = 0;
  Lock* mpoWorkLock = nullptr;
  int32_t miLockMode = 0;
  int32_t miTimeMode = 0;
  Lock* mpoSelectedLock = nullptr;
  Key* mpoSelectedKey = nullptr;
  int32_t miSurveyCountdown = 0;
  Decor* mpoAlarmIcon = nullptr;
  uint32_t muLockFlags = 0;
  Lock* mpoFirstLock = nullptr;
  // The contents are the root's money field.
  int32_t miAlarmTimer = 0;
  int32_t miAlarmRadius = 0;
  int32_t miSuspicionLimit = 0;
  int32_t miCasingTotal = 0;
  int32_t miRobberyLimit = 0;
  int32_t miCasingEstimate = 0;
  int32_t miCasingProgress = 0;
  int32_t miRobberyWork = 0;
  int32_t miRobberyElapsed = 0;
  int32_t miRobberyTotal = 0;
  int32_t miScanFirstColumn = 0;
  int32_t miScanFirstRow = 0;
  int32_t miScanLastColumn = 0;
  int32_t miScanLastRow = 0;
  int32_t miScanColumn = -1;
  int32_t miScanRow = 0;
  ObjectList moResponders;
  Decor* mpoCaseIcon = nullptr;
};

}  // namespace zarbo
