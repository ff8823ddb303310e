/*
 * Runs the casing and robbery work on a lockable object, whose locks form a chain from
 * mpoFirstLock, each with a class that serves as its stage. mAddWorker records crew in worker
 * slots and, from idle, starts casing (suspicion limit and casing time) or a robbery (time limit).
 * Each tick mUpdate steps suspicion, then casing or robbery, then the alarm. Casing reveals and
 * solves locks stage by stage. Robbery defeats them one at a time while the elapsed count runs
 * toward the limit. mFinishCasing and mFinishRobbery return the object to idle. miTimeMode is
 * frozen into miLockMode while a job runs.
 */
#include "game/objects/polygonal_object.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/data/game_settings.h"
#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/data/global_data.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/objects/crew.h"
#include "game/objects/decor.h"
#include "game/player/player.h"
#include "game/script/script_commands.h"
#include "game/world/world_link.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

// The one script code this class handles itself; mScriptStart passes every other code to Object.
constexpr int32_t kSoundAlarm = 23;
// Largest 16-bit value: the cap for work times from WorkTimeOf and the point where lock progress
// counters stop counting.
constexpr int32_t kWorkTimeMax = std::numeric_limits<int16_t>::max();
// Scales skill or crew count in the time divisors, e.g. three crew give 3 × 0.6666 = 1.9998.
constexpr float kCrewFactor = 0.6666f;
// The level event types that name the object (or its first worker).
constexpr int32_t kEventCased = 2;
// mFinishRobbery sends this when the elapsed count reached the robbery limit, and
// kEventRobbedInTime otherwise.
constexpr int32_t kEventRobbedLate = 3;
constexpr int32_t kEventRobbedInTime = 15;

// Calls f on every lock of a chain, stopping at its end, after the most links
// the table can hold (a loop), or when f answers false.
template <class F>
void WalkLocks(Lock* first, F f) {
  // n bounds the walk to LockChain_MaxLinks locks, so a looped chain still ends.
  int32_t n = 0;
  for (Lock* lock = first; lock && n < LockChain_MaxLinks; lock = lock->mGetNext(), ++n)
    if (!f(lock)) return;
}

// Same walk for key chains, bounded by KeyChain_MaxLinks.
template <class F>
void WalkKeys(Key* first, F f) {
  int32_t n = 0;
  for (Key* key = first; key && n < KeyChain_MaxLinks; key = key->mGetNext(), ++n)
    if (!f(key)) return;
}

// Work times are 16-bit: larger values stay at the largest, negative ones at 0.
int16_t WorkTimeOf(float t) {
  // The negated test also sends NaN to 0.
  if (!(t > 0.0f)) return 0;
  if (t >= static_cast<float>(kWorkTimeMax)) return kWorkTimeMax;
  return static_cast<int16_t>(t);
}

// part × 100 / whole in floating point, truncated; 0 for a whole of 0.
int32_t Percent(int32_t part, int32_t whole) {
  if (whole == 0) return 0;
  const float p = static_cast<float>(part) * 100.0f / static_cast<float>(whole);
  // Quotients at or beyond this bound saturate instead of overflowing the cast; otherwise, e.g.,
  // Percent(1, 3) gives 33.
  if (p >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (p <= -2147483520.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(p);
}

// 1 in a dark day phase: the value serves as time mode, 0 for day and 1 for night.
int32_t IsNightTime() {
  return WorldPhaseIsDark(XWorld().miDayPhase) ? 1 : 0;
}

void OpenPanel(PolygonalObject* object) {
  XWorldLink().mOpenZarboPanel(object);
}

void ClosePanel() {
  XWorldLink().mCloseZarboPanel();
}

// Sets or clears the state bits dayBit << m for the modes m chosen by modeBits.
void SetModeBits(Lock* lock, uint32_t dayBit, int32_t modeBits, int32_t on) {
  // Mode 0 uses dayBit and mode 1 uses dayBit << 1; e.g. modeBits 3 touches both bits and modeBits
  // 2 only the shifted one.
  for (int32_t mode = 0; mode < 2; ++mode) {
    if (!(modeBits & (1 << mode))) continue;
    if (on)
      lock->state |= dayBit << mode;
    else
      lock->state &= ~(dayBit << mode);
  }
}

}  // namespace

// All state is set by mInit.
PolygonalObject::PolygonalObject() = default;

// Clears the icon pointers that name the freed object so they never point at a reused slot.
void PolygonalObject::mForgetObject(Object* freed) {
  Object::mForgetObject(freed);
  if (static_cast<Object*>(mpoAlarmIcon) == freed) mpoAlarmIcon = nullptr;
  if (static_cast<Object*>(mpoCaseIcon) == freed) mpoCaseIcon = nullptr;
  // A freed crew member works here no longer.
  if (freed->type == ObjectTypeCrew && mFindWorker(freed->poolIndex)) mRemoveWorker(freed);
}

// ---- Life cycle -------------------------------------------------------------

void PolygonalObject::mInit() {
  // Empties worker slots, work state, lock selections and alarm state before the base init.
  maoWorkers = {};
  muWorkers = muActiveWorkers = 0;
  miWorkState = PolygonalWork_Idle;
  mpoWorkLock = nullptr;
  mpoSelectedLock = nullptr;
  mpoSelectedKey = nullptr;
  miCasingFinished = 0;
  miSurveyedDay = miSurveyedNight = 0;
  mpoFirstLock = nullptr;
  money = 0;
  miAlarmTimer = miAlarmRadius = 0;
  // Only the bits in PolygonalFlag_InitMask are cleared; other lock flags survive.
  muLockFlags &= ~static_cast<uint32_t>(PolygonalFlag_InitMask);
  moResponders.mClear();
  mpoAlarmIcon = nullptr;
  mpoCaseIcon = nullptr;
  // -1 makes the next alarm scan compute its window afresh.
  miScanColumn = -1;
  Object::mInit();
}

// Suspicion runs first and may abort a casing; the time mode is refreshed only while idle, so a
// running job keeps its day or night mode; the alarm step comes last.
void PolygonalObject::mUpdate() {
  mCountDownTimer();
  for (int32_t i = 0; i < muWorkers; ++i) mUpdateWorkerSuspicion(maoWorkers[static_cast<std::size_t>(i)]);
  if (miWorkState == PolygonalWork_Idle) miTimeMode = IsNightTime();
  if (miWorkState == PolygonalWork_Casing)
    mUpdateCasing();
  else if (miWorkState == PolygonalWork_Robbery)
    mUpdateRobbery();
  mUpdateAlarm();
}

void PolygonalObject::mScriptStart(int32_t code) {
  if (code != kSoundAlarm) {
    Object::mScriptStart(code);
    return;
  }
  // With no target nothing is raised, but the command still completes at once.
  if (Object* target = ScriptOperandTarget(*this, 0)) target->mRaiseAlarm();
  ScriptComplete(*this);
}

// ---- Lock operations ----------------------------------------------------------

void PolygonalObject::mSetLocksDisabled(int32_t value, int32_t modeBits) {
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    // Only the lowest bit of value counts: odd sets, even clears.
    SetModeBits(lock, LockState_Disabled, modeBits, value & 1);
    return true;
  });
}

void PolygonalObject::mSetClassLocksDisabled(int32_t value, int32_t cls, int32_t modeBits) {
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    if (lock->mGetClass() == cls) SetModeBits(lock, LockState_Disabled, modeBits, value & 1);
    return true;
  });
}

void PolygonalObject::mSetFeatureLocksDisabled(int32_t value, int32_t feature, int32_t modeBits) {
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    if (lock->mGetFeatureIndex() == feature) SetModeBits(lock, LockState_Disabled, modeBits, value & 1);
    return true;
  });
}

// Removal only ever sets these bits; nothing in this class clears them.
void PolygonalObject::mRemoveLocks(int32_t modeBits) {
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    SetModeBits(lock, LockState_Removed, modeBits, 1);
    return true;
  });
}

void PolygonalObject::mRemoveClassLocks(int32_t cls, int32_t modeBits) {
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    if (lock->mGetClass() == cls) SetModeBits(lock, LockState_Removed, modeBits, 1);
    return true;
  });
}

void PolygonalObject::mRemoveFeatureLocks(int32_t feature, int32_t modeBits) {
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    if (lock->mGetFeatureIndex() == feature) SetModeBits(lock, LockState_Removed, modeBits, 1);
    return true;
  });
}

// ---- Workers --------------------------------------------------------------------

int32_t PolygonalObject::mHasInvalidLocks() const {
  // A chain of LockChain_MaxLinks locks or more, a loop included, counts as invalid.
  int32_t steps = 0;
  for (const Lock* lock = mpoFirstLock; lock; lock = lock->mGetNext())
    if (++steps >= LockChain_MaxLinks) return 1;
  return 0;
}

// Searches every slot up to muWorkers, inactive ones too, so a returning crew member gets its old
// slot.
PolygonalWorker* PolygonalObject::mFindWorker(int32_t crewIndex) {
  for (int32_t i = 0; i < muWorkers; ++i)
    if (maoWorkers[static_cast<std::size_t>(i)].crewIndex == crewIndex)
      return &maoWorkers[static_cast<std::size_t>(i)];
  return nullptr;
}

Crew* PolygonalObject::mGetWorkerCrew(const PolygonalWorker& worker) const {
  // The pool index may now hold no crew; the type check turns that into null.
  Object* object = XWorld().moObjectManager.mGetObject(ObjectTypeCrew, worker.crewIndex);
  return object && object->type == ObjectTypeCrew ? static_cast<Crew*>(object) : nullptr;
}

Crew* PolygonalObject::mGetFirstActiveWorker() const {
  for (int32_t i = 0; i < muWorkers; ++i) {
    const PolygonalWorker& worker = maoWorkers[static_cast<std::size_t>(i)];
    if (worker.active)
      if (Crew* crew = mGetWorkerCrew(worker)) return crew;
  }
  return nullptr;
}

// Refused when the chain is invalid or for an underground entrance.
void PolygonalObject::mAddWorker(int32_t crewIndex, int32_t kind) {
  if (mHasInvalidLocks()) {
    XTrace("The Locks in this object are invalid!");
    return;
  }
  if (mIsUndergroundEntrance()) return;
  PolygonalWorker* worker = mFindWorker(crewIndex);
  if (!worker && muWorkers < Polygonal_MaxWorkers) {
    worker = &maoWorkers[muWorkers++];
    *worker = PolygonalWorker{static_cast<uint8_t>(crewIndex), 0, 0};
  }
  // Re-adding an active worker is not counted twice.
  if (worker && !worker->active) {
    ++muActiveWorkers;
    worker->active = 1;
  }
  // A job starts only from idle; a second crew joining a casing only adds to the count, while one
  // joining a robbery recomputes the limit without resetting progress.
  if (miWorkState == PolygonalWork_Idle) {
    if (kind == PolygonalWork_Casing) {
      XTrace("Lockable %d/%d: casing started", type, poolIndex);
      miWorkState = kind;
      // The panel lists locks in the mode the job started in.
      miLockMode = miTimeMode;
      mStartCasing();
      OpenPanel(this);
    } else if (kind == PolygonalWork_Robbery) {
      XTrace("Lockable %d/%d: robbery started", type, poolIndex);
      miWorkState = kind;
      miLockMode = miTimeMode;
      mResetRobbery(1);
      OpenPanel(this);
    }
  } else if (miWorkState == PolygonalWork_Robbery && kind == PolygonalWork_Robbery) {
    mResetRobbery(0);
  }
}

// The slot stays, marked inactive; the last active worker leaving idles the object and closes the
// panel.
void PolygonalObject::mRemoveWorker(int32_t crewIndex) {
  PolygonalWorker* worker = mFindWorker(crewIndex);
  if (!worker || !worker->active) return;
  worker->active = 0;
  if (muActiveWorkers > 0) --muActiveWorkers;
  if (muActiveWorkers == 0) {
    miWorkState = PolygonalWork_Idle;
    ClosePanel();
  }
}

void PolygonalObject::mRemoveWorker(Object* worker) {
  if (worker && worker->type == ObjectTypeCrew) mRemoveWorker(worker->poolIndex);
}

// 0 for null, for non-crew and for crew that never worked here.
int32_t PolygonalObject::mGetWorkerSuspicion(const Object* crew) const {
  if (!crew || crew->type != ObjectTypeCrew) return 0;
  for (int32_t i = 0; i < muWorkers; ++i)
    if (maoWorkers[static_cast<std::size_t>(i)].crewIndex == crew->poolIndex)
      return maoWorkers[static_cast<std::size_t>(i)].suspicion;
  return 0;
}

// During casing each active worker adds 1 per tick and the sum of active suspicions is checked:
// two workers against a limit of 300 abort the casing after 150 ticks. Otherwise suspicion falls
// by 2 per tick to 0.
void PolygonalObject::mUpdateWorkerSuspicion(PolygonalWorker& worker) {
  if (worker.active && miWorkState == PolygonalWork_Casing) {
    ++worker.suspicion;
    int32_t sum = 0;
    for (int32_t i = 0; i < muWorkers; ++i)
      if (maoWorkers[static_cast<std::size_t>(i)].active)
        sum += maoWorkers[static_cast<std::size_t>(i)].suspicion;
    if (sum >= miSuspicionLimit) mFinishCasing(1);
    return;
  }
  worker.suspicion = std::max(worker.suspicion - 2, 0);
}

// ---- Panel queries -----------------------------------------------------------------

void PolygonalObject::mSetStage(int32_t stage) {
  miShownStage = stage;
  // Selecting the first listed lock also refreshes the selected key.
  mSelectLock(mGetListedLock(0));
}

int32_t PolygonalObject::mHasLocksInStage(int32_t stage) const {
  // The loading stage always counts as having locks.
  if (stage == LockClass_Loading) return 1;
  int32_t found = 0;
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    // Stops at the first active lock of the class.
    found = lock->mIsActive(miTimeMode) && lock->mGetClass() == stage;
    return !found;
  });
  return found;
}

int32_t PolygonalObject::mGetNthStageWithLocks(int32_t n) const {
  // n counts down over qualifying stages, so n = 0 gives the first; LockClass_None when fewer than
  // n + 1 qualify.
  for (int32_t stage = 0; stage < Polygonal_Stages; ++stage)
    if (mHasLocksInStage(stage) && n-- == 0) return stage;
  return LockClass_None;
}

// The n-th lock of the shown stage, active in the lock mode, that is being cased, revealed or
// solved; mode 2 accepts a solve in either mode.
Lock* PolygonalObject::mGetListedLock(int32_t n) const {
  Lock* listed = nullptr;
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    if (!lock->mIsActive(miLockMode) || lock->mGetClass() != miShownStage) return true;
    const bool solved =
        miLockMode == 2 ? lock->mIsSolved(0) || lock->mIsSolved(1) : lock->mIsSolved(miLockMode);
    if ((lock->state & LockState_BeingCased) || lock->mIsRevealed(miLockMode) || solved) {
      if (n-- == 0) {
        listed = lock;
        return false;
      }
    }
    return true;
  });
  return listed;
}

void PolygonalObject::mSelectLock(Lock* lock) {
  // A null lock clears only the key; the selected lock stays.
  if (!lock) {
    mpoSelectedKey = nullptr;
    return;
  }
  // Only a revealed lock or one being cased can be selected; any other clears both selections.
  if (lock->mIsRevealed(miLockMode) || (lock->state & LockState_BeingCased)) {
    mpoSelectedLock = lock;
    mpoSelectedKey = mGetSelectedKey(0);
  } else {
    mpoSelectedLock = nullptr;
    mpoSelectedKey = nullptr;
  }
}

// The n-th key of the selected lock, given only once the lock is solved; null past the last key.
Key* PolygonalObject::mGetSelectedKey(int32_t n) const {
  const Lock* lock = mpoSelectedLock;
  if (!lock) return nullptr;
  const bool solved =
      miLockMode == 2 ? lock->mIsSolved(0) || lock->mIsSolved(1) : lock->mIsSolved(miLockMode);
  if (!solved) return nullptr;
  Key* listed = nullptr;
  WalkKeys(lock->key, [&](Key* key) {
    if (n-- > 0) return true;
    listed = key;
    return false;
  });
  return listed;
}

int32_t PolygonalObject::mCountDoneLocks(int32_t mode) const {
  int32_t n = 0;
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    // Mode 2 counts a solve in either mode without checking whether the lock is active.
    if (mode == 2)
      n += lock->mIsSolved(0) || lock->mIsSolved(1) ? 1 : 0;
    else
      n += lock->mIsActive(mode) && lock->mIsSolved(mode) ? 1 : 0;
    return true;
  });
  return n;
}

int32_t PolygonalObject::mCountUnsolvedLocks() const {
  int32_t n = 0;
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    n += lock->mIsActive(miTimeMode) && !lock->mIsSolved(miTimeMode) ? 1 : 0;
    return true;
  });
  return n;
}

int32_t PolygonalObject::mGetLockProgressPercent(const Lock* lock) const {
  // Only the lock now worked shows progress: 45 of a work time of 90 gives 50.
  if (!lock || lock != mpoWorkLock) return 0;
  if (lock->workTime <= 0) return 100;  // a lock of no time is done
  return lock->progress * 100 / lock->workTime;
}

int32_t PolygonalObject::mGetSuspicionPercent() const {
  int32_t sum = 0;
  for (int32_t i = 0; i < muWorkers; ++i)
    if (maoWorkers[static_cast<std::size_t>(i)].active)
      sum += maoWorkers[static_cast<std::size_t>(i)].suspicion;
  // Sum of active suspicions against the limit from mComputeSuspicionLimit.
  return Percent(sum, miSuspicionLimit);
}

int32_t PolygonalObject::mGetCasingPercent() const {
  return Percent(miCasingProgress, miCasingTotal);
}

int32_t PolygonalObject::mGetAlarmPercent() const {
  // Ticks left before the alarm; outside a robbery none have elapsed. With limit 400, estimate 500
  // and 100 elapsed: 300 × 100 / 500 = 60.
  const int32_t left = miRobberyLimit - (miWorkState == PolygonalWork_Robbery ? miRobberyElapsed : 0);
  return Percent(left, std::max(miRobberyLimit, miCasingEstimate));
}

int32_t PolygonalObject::mGetZarboPercent() const {
  return Percent(miRobberyTotal, std::max(miRobberyLimit, miCasingEstimate));
}

int32_t PolygonalObject::mIsMeterSegmentLit(int32_t n) const {
  // Segment n lights once 30 × (n + 1) survey ticks have passed: after 45, segment 0 is lit and
  // segment 1 not.
  return Polygonal_SurveyTicks - miSurveyCountdown >= 30 * n + 30 ? 1 : 0;
}

int32_t PolygonalObject::mHasContents() {
  return mFindChildOfType(ObjectTypeEquipment) || money != 0 ? 1 : 0;
}

// ---- Casing -----------------------------------------------------------------------------

int32_t PolygonalObject::mNeedsSurvey() const {
  // Each time mode needs one survey; mUpdateCasing sets the flag when the countdown ends.
  return (miTimeMode == 0 ? miSurveyedDay : miSurveyedNight) ? 0 : 1;
}

void PolygonalObject::mStartCasing() {
  miSurveyCountdown = mNeedsSurvey() ? Polygonal_SurveyTicks : 0;
  miCasingFinished = 0;
  mpoWorkLock = nullptr;
  miStage = miShownStage = 0;
  miCasingProgress = 0;
  // Both the limit and the casing time depend on the workers active at this moment.
  miSuspicionLimit = mComputeSuspicionLimit();
  mComputeCasingTime();
}

// Counts non-crew persons inside plus active personnel and security locks, at least 1, times 300,
// divided by workers × 0.6666 from two workers on. Example: n = 2 and three workers give 600 /
// 1.9998 = 300.
int32_t PolygonalObject::mComputeSuspicionLimit() {
  int32_t n = 0;
  int32_t seen = 0;
  for (Object* child = children.mGetFirst(); child && seen < children.count;
       child = child->mGetNextSibling(), ++seen)
    if (child->mIsPerson() && child->type != ObjectTypeCrew) ++n;
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    if (lock->mIsActive(miTimeMode) &&
        (lock->mGetClass() == LockClass_Personnel || lock->mGetClass() == LockClass_Security))
      ++n;
    return true;
  });
  n = std::max(n, 1);
  const float d = muActiveWorkers < 2 ? 1.0f : static_cast<float>(muActiveWorkers) * kCrewFactor;
  return static_cast<int32_t>(300.0f * static_cast<float>(n) / d);
}

int32_t PolygonalObject::mGetBestWorkerSkill(int32_t cls) const {
  int32_t best = 0;
  for (int32_t i = 0; i < muWorkers; ++i) {
    const PolygonalWorker& worker = maoWorkers[static_cast<std::size_t>(i)];
    if (!worker.active) continue;
    // 0 when no active worker has a crew.
    if (Crew* crew = mGetWorkerCrew(worker)) best = std::max(best, crew->mGetLockSkill(cls));
  }
  return best;
}

int32_t PolygonalObject::mAnyWorkerCanOpen(Lock* lock) const {
  for (int32_t i = 0; i < muWorkers; ++i) {
    const PolygonalWorker& worker = maoWorkers[static_cast<std::size_t>(i)];
    if (!worker.active) continue;
    if (Crew* crew = mGetWorkerCrew(worker); crew && crew->mCanOpenLock(lock)) return 1;
  }
  return 0;
}

// For each active lock of the class not yet both revealed and solved: work amount × 180 / (skill ×
// 0.6666), doubled if no worker can open it. Amount 2 and skill 3 give 360 / 1.9998 = 180, or 360
// when unbeatable. Progress restarts at 0.
int32_t PolygonalObject::mComputeClassCasingTimes(int32_t cls, int32_t /*surveyTicks*/) {
  // A class skill of 0 or below counts as 1, so that the times stay finite.
  const int32_t skill = std::max(mGetBestWorkerSkill(cls), 1);
  const float divisor = static_cast<float>(skill) * kCrewFactor;
  int32_t beatable = 0, unbeatable = 0;
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    if (!lock->mIsActive(miTimeMode) || lock->mGetClass() != cls) return true;
    if (lock->mIsRevealed(miTimeMode) && lock->mIsSolved(miTimeMode)) return true;
    const int32_t v = lock->workAmount;
    if (mAnyWorkerCanOpen(lock)) {
      lock->workTime = WorkTimeOf(static_cast<float>(v * 180) / divisor);
      beatable += v;
      lock->state |= LockState_Beatable;
    } else {
      lock->workTime = WorkTimeOf(static_cast<float>(2 * v * 180) / divisor);
      unbeatable += v;
      lock->state &= ~static_cast<uint32_t>(LockState_Beatable);
    }
    lock->progress = 0;
    return true;
  });
  // Built from the summed amounts, so it can differ slightly from the sum of the truncated
  // per-lock times.
  const float t = static_cast<float>((beatable + 2 * unbeatable) * 180) / divisor;
  return t >= 2147483520.0f ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(t);
}

void PolygonalObject::mComputeCasingTime() {
  // int64 keeps the survey ticks plus all stage sums from overflowing before the clamp.
  int64_t total = mNeedsSurvey() ? Polygonal_SurveyTicks : 0;
  for (int32_t cls = 0; cls < Polygonal_Stages; ++cls) total += mComputeClassCasingTimes(cls, 0);
  miCasingTotal = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
}

void PolygonalObject::mUpdateCasing() {
  // Without active workers the casing ends without the finish step.
  if (muActiveWorkers == 0) {
    miWorkState = PolygonalWork_Idle;
    ClosePanel();
    return;
  }
  // Survey ticks come first and count toward casing progress.
  if (miSurveyCountdown > 0) {
    --miSurveyCountdown;
    ++miCasingProgress;
    if (miSurveyCountdown == 0) (miTimeMode == 0 ? miSurveyedDay : miSurveyedNight) = 1;
    return;
  }
  if (!mpoWorkLock) {
    // Picking a lock takes a tick of its own, with no progress.
    mNextCasingLock();
    return;
  }
  Lock* lock = mpoWorkLock;
  ++miCasingProgress;
  if (lock->progress < kWorkTimeMax) ++lock->progress;
  // Reaching or passing the time: a time of 0 is met at once.
  if (lock->progress >= lock->workTime) {
    lock->mMarkRevealed(miTimeMode);
    mMarkSolved(lock);
    mNextCasingLock();
    // When no lock follows, only the key selection is cleared.
    mSelectLock(mpoWorkLock);
  }
}

void PolygonalObject::mNextCasingLock() {
  // Searches after the current lock, or from the chain's start when there is none.
  Lock* from = mpoWorkLock ? mpoWorkLock->mGetNext() : mpoFirstLock;
  Lock* next = nullptr;
  WalkLocks(from, [&](Lock* lock) {
    if (lock->mIsActive(miTimeMode) && lock->mGetClass() == miStage &&
        !(lock->mIsRevealed(miTimeMode) && lock->mIsSolved(miTimeMode))) {
      next = lock;
      return false;
    }
    return true;
  });
  mpoWorkLock = next;
  if (next) {
    next->state |= LockState_BeingCased;
    return;
  }
  // Stage exhausted: mAdvanceStage moves on or finishes the job.
  mAdvanceStage();
  mpoWorkLock = nullptr;
}

void PolygonalObject::mMarkSolved(Lock* lock) {
  // The lock is revealed in any case; solved only if some active worker can open it.
  if (mAnyWorkerCanOpen(lock)) lock->mSetModeBit(LockState_Solved, miTimeMode);
}

void PolygonalObject::mAdvanceStage() {
  // A robbery announces each stage by voice, stopping the previous stage's voice.
  if (miWorkState == PolygonalWork_Robbery && miStage >= 0 && miStage < Polygonal_Stages) {
    if (GlobalData* data = XGameSettings().mFindGlobalData()) {
      if (miStage > 0) data->mStopStringVoice(Polygonal_StageVoices[miStage - 1]);
      data->mPlayStringVoice(Polygonal_StageVoices[miStage]);
    }
  }
  // Below the loading stage the next stage starts; the loading stage is the last one worked.
  if (miStage < LockClass_Loading) {
    ++miStage;
    mSetStage(miStage);
    return;
  }
  // After the last stage the job finishes; a robbery counts as late once the elapsed count reached
  // its limit.
  if (miWorkState == PolygonalWork_Casing)
    mFinishCasing(0);
  else if (miWorkState == PolygonalWork_Robbery)
    mFinishRobbery(miRobberyElapsed >= miRobberyLimit ? 1 : 0);
}

void PolygonalObject::mFinishCasing(int32_t aborted) {
  // The body runs once per casing; mStartCasing resets the guard.
  if (!miCasingFinished) {
    mpoWorkLock = nullptr;
    // The robbery limit from the locks still undefeated.
    miRobberyLimit = mComputeRobberyLimit();
    if (aborted) {
      // Leaving takes each one off the workers; gather them first.
      std::array<Crew*, Polygonal_MaxWorkers> leaving{};
      int32_t n = 0;
      for (int32_t i = 0; i < muWorkers; ++i)
        if (maoWorkers[static_cast<std::size_t>(i)].active)
          if (Crew* crew = mGetWorkerCrew(maoWorkers[static_cast<std::size_t>(i)]))
            leaving[static_cast<std::size_t>(n++)] = crew;
      for (int32_t i = 0; i < n; ++i) leaving[static_cast<std::size_t>(i)]->mLeaveContainer();
      ClosePanel();
    } else {
      miShownStage = mGetNthStageWithLocks(0);
      // One case icon at a time: a live one from an earlier casing stays.
      if (!mGetCaseIcon()) {
        FixedVector3 at;
        mGetPosition(&at);
        if (Object* icon = CreatePlacedObject(ObjectTypeDecor, Polygonal_CaseIconSubtype, at, 0, 1)) {
          icon->mActivate();
          mpoCaseIcon = static_cast<Decor*>(icon);
          mpoCaseIcon->mSetIconOwner(this, 1);
        }
      }
      // With kind 0 each lock takes base time + 200 - 0.01, truncated: a base of 100 gives an
      // estimate of 299.
      mComputeLockTimes(0);
    }
    miCasingFinished = 1;
  }
  XTrace("Lockable %d/%d: casing %s, %d locks unsolved", type, poolIndex, aborted ? "aborted" : "finished",
         mCountUnsolvedLocks());
  // A fully solved object is marked cased for this time mode; the event fires only in level index
  // 0 and needs an active worker with a crew.
  if (mCountUnsolvedLocks() == 0) {
    muLockFlags |= miTimeMode == 0 ? PolygonalFlag_CasedDay : PolygonalFlag_CasedNight;
    if (XWorld().moPlayer.miLevelIndex == 0)
      if (Crew* first = mGetFirstActiveWorker()) XWorld().moMap.mTriggerObjectEvents(kEventCased, first);
  }
  // Idle is set even when the body was skipped.
  miWorkState = PolygonalWork_Idle;
}

// ---- Robbery -------------------------------------------------------------------------------

void PolygonalObject::mResetRobbery(int32_t reset) {
  // 1 starts a fresh robbery; 0, for a joining worker, recomputes the limit alone.
  if (reset) {
    mpoWorkLock = nullptr;
    miStage = miShownStage = 0;
    miRobberyWork = miRobberyElapsed = 0;
  }
  miRobberyLimit = mComputeRobberyLimit();
}

int32_t PolygonalObject::mComputeRobberyLimit() const {
  int32_t sum = 0;
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    if (lock->mIsActive(miTimeMode) && !lock->mIsDefeated(miTimeMode)) sum += lock->mGetBaseTime();
    return true;
  });
  // Base times of active, undefeated locks; the default when that sum is 0.
  return sum == 0 ? Polygonal_DefaultRobberyLimit : sum;
}

// Each key checks the crew in order; the first holder answering 1 or 2 stops the search for that
// key, and its definition value counts. The best value over all keys wins, at least 1.
int32_t PolygonalObject::mGetKeyBonus(const Lock* lock, Crew* const* crew, int32_t count) const {
  const GlobalData* data = XGameSettings().mFindGlobalData();
  int32_t best = 1;
  WalkKeys(lock->key, [&](Key* key) {
    for (int32_t i = 0; i < count; ++i) {
      if (!crew[i]) continue;
      const int32_t has = crew[i]->mHasEquipment(key->firstByte);
      if (has != 1 && has != 2) continue;
      // A subtype outside the key definitions gives no bonus.
      if (const GlobalKeyDef* def = data ? data->mGetKeyDef(key->firstByte) : nullptr)
        best = std::max(best, static_cast<int32_t>(def->mu16Value));
      break;
    }
    return true;
  });
  return best;
}

// Kind 0 uses no crew, kind 1 the crew selected on the panel up to the first null, kind 2 the
// active workers; at most 8 in each case.
void PolygonalObject::mComputeLockTimes(int32_t kind) {
  std::array<Crew*, 8> crew{};
  int32_t k = 1;
  if (kind == 1) {
    XWorldLink().mGetSelectedCrewMembers(crew.data());
    k = 0;
    while (k < static_cast<int32_t>(crew.size()) && crew[static_cast<std::size_t>(k)]) ++k;
  } else if (kind == 2) {
    k = 0;
    for (int32_t i = 0; i < muWorkers && k < static_cast<int32_t>(crew.size()); ++i)
      if (maoWorkers[static_cast<std::size_t>(i)].active)
        if (Crew* c = mGetWorkerCrew(maoWorkers[static_cast<std::size_t>(i)]))
          crew[static_cast<std::size_t>(k++)] = c;
  }
  if (kind == 0)
    miCasingEstimate = 0;
  else
    miRobberyTotal = 0;
  int64_t sum = 0;
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    if (!lock->mIsActive(miTimeMode) || lock->mIsDefeated(miTimeMode)) return true;
    int32_t s = 1;
    int32_t b = 1;
    if (kind != 0) {
      int32_t first = std::numeric_limits<int32_t>::min(), second = std::numeric_limits<int32_t>::min();
      for (int32_t i = 0; i < k; ++i) {
        const int32_t skill = crew[static_cast<std::size_t>(i)]->mGetLockSkill(lock->mGetClass());
        if (skill > first) {
          second = first;
          first = skill;
        } else if (skill > second) {
          second = skill;
        }
      }
      // The mean of the two best skills: 5, 3 and 1 give (5 + 3) >> 1 = 4.
      s = k > 1 ? (first + second) >> 1 : (k == 1 ? first : 0);
      b = mGetKeyBonus(lock, crew.data(), k);
    }
    const float d = static_cast<float>(lock->mGetBaseTime());
    float t;
    // With one crew: base 100, s 4, b 1 give 100 + 50 - 0.04 = 149. With three crew: (100 - 0.04)
    // / 1.9998 = 49.
    if (s <= 0 || k == 0)
      t = d;  // nobody able to work it: its base time
    else if (k == 1)
      t = d + 200.0f / static_cast<float>(s) - static_cast<float>(s) * static_cast<float>(b) * 0.01f;
    else
      t = (d - static_cast<float>(s) * static_cast<float>(b) * 0.01f) / (static_cast<float>(k) * kCrewFactor);
    lock->workTime = WorkTimeOf(t);
    int32_t add = lock->workTime;
    // Counts only the work still left on the lock being robbed.
    if (kind == 2 && (lock->state & LockState_BeingRobbed)) add -= lock->progress;
    sum += add;
    return true;
  });
  const int32_t total = static_cast<int32_t>(
      std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  if (kind == 0)
    miCasingEstimate = total;
  else
    miRobberyTotal = total;
}

void PolygonalObject::mUpdateRobbery() {
  // Once the limit is reached the alarm is raised every tick; mRaiseAlarm ignores raises while its
  // icon lives. Work goes on either way.
  if (miRobberyElapsed < miRobberyLimit)
    ++miRobberyElapsed;
  else
    mRaiseAlarm();
  mWorkRobberyLock();
}

void PolygonalObject::mWorkRobberyLock() {
  // A lock in work gains a tick of progress; once done it is defeated and dropped, and the next
  // tick picks another.
  if (Lock* lock = mpoWorkLock) {
    ++miRobberyWork;
    if (lock->progress < kWorkTimeMax) ++lock->progress;
    // The panel recomputes times during a robbery, so a time may fall below
    // the counter: reaching or passing it finishes the lock.
    if (lock->progress >= lock->workTime) {
      XTrace("Lockable %d/%d: lock broken after %d ticks, its work time %d", type, poolIndex, lock->progress,
             lock->workTime);
      lock->mSetModeBit(LockState_Defeated, miTimeMode);
      lock->state &= ~static_cast<uint32_t>(LockState_BeingRobbed);
      mpoWorkLock = nullptr;
    }
    return;
  }
  Lock* next = nullptr;
  // Searches from the chain's start for the first active, undefeated lock of the stage.
  WalkLocks(mpoFirstLock, [&](Lock* lock) {
    if (lock->mIsActive(miTimeMode) && lock->mGetClass() == miStage && !lock->mIsDefeated(miTimeMode)) {
      next = lock;
      return false;
    }
    return true;
  });
  if (next) {
    mpoWorkLock = next;
    next->progress = 0;
    next->state |= LockState_BeingRobbed;
    return;
  }
  // No lock left in the stage: mAdvanceStage moves on or finishes the robbery.
  mAdvanceStage();
}

void PolygonalObject::mFinishRobbery(int32_t late) {
  World& world = XWorld();
  XTrace("Lockable %d/%d: robbed %s, %d paid", type, poolIndex, late ? "late" : "in time", money);
  // Late or in time, matching the test in mAdvanceStage.
  world.moMap.mTriggerObjectEvents(late ? kEventRobbedLate : kEventRobbedInTime, this);
  FixedVector3 entry;
  mGetPosition(&entry);
  // The first Equipment child each time: handing one out changes the list.
  for (int32_t guard = children.count; guard >= 0; --guard) {
    Object* item = mFindChildOfType(ObjectTypeEquipment);
    if (!item) break;
    item->mSetContainer(nullptr);
    // Handed to crew inside if possible; otherwise dropped at the centre of the object's cell.
    if (world.moPlayer.mGiveItemToCrewIn(item, this)) continue;
    item->position = FixedVector3(entry.x.mCellCentre(), entry.y.mCellCentre(), entry.z);
    item->mLinkToMapCell();
  }
  // int64 keeps the sum from overflowing before the clamp.
  const int64_t cash = static_cast<int64_t>(world.moPlayer.miCash) + money;
  world.moPlayer.miCash = static_cast<int32_t>(
      std::clamp<int64_t>(cash, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  money = 0;
  // Money and equipment are paid out before mAfterRobbery runs.
  mAfterRobbery();
  miWorkState = PolygonalWork_Idle;
  ClosePanel();
}

}  // namespace zarbo
