// The law enforcers' shared behaviour: the stat tables, activation, the crew
// chase and the alarm answer (commands 94..102), heat, attack, damage and
// death. Guards differ only in their tables, looks and weapon skill.
#include "game/objects/law.h"

#include <algorithm>

#include "game/data/game_settings.h"
#include "game/world/world.h"
#include "game/data/global_data.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/objects/crew.h"
#include "game/objects/dog.h"
#include "game/objects/equipment.h"
#include "game/objects/guard.h"
#include "game/objects/person_shared.h"
#include "game/objects/polygonal_object.h"
#include "game/objects/weapon_def.h"
#include "game/world/level_record.h"
#include "game/player/player.h"
#include "game/graphics/graphics_manager.h"
#include "game/script/script_commands.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

constexpr int32_t kPageDefault = 7;
// Sight range, in cells, for the chase and shoot checks.
constexpr int32_t kSeeCells = 6;
constexpr int64_t kLostArrivalNear = 575;    // about 0.75 cell, squared, in 1/32 cell
constexpr int64_t kAlarmEntryNear = 4095;    // 2 cells
constexpr int64_t kHeatNear = 0x3fff;        // 4 cells
constexpr int64_t kHeatRunFrom = 25599;      // 5 cells
// Bits tested on HeatSource::flags by the heat commands and mCmd_Attack.
constexpr int32_t kHeatArmed = 0x02;
constexpr int32_t kHeatHold = 0x01;
constexpr int32_t kHeatWalkAbout = 0x04;
constexpr int32_t kHeatShootOwner = 0x08;
constexpr int32_t kHeatWearsDown = 0x10;
constexpr int32_t kHeatLawNear = 0x20;
constexpr int32_t kHeatStrength = 20;
// Compared with the player's level index, so no vest drops on level 0.
constexpr int32_t kBodyVestLevelFrom = 1;
// The one script command code handled here; every other code goes to Person.
constexpr int32_t kCode_AttackCrew = 49;
constexpr int32_t kAttackHeat = 60;
constexpr int32_t kEventTargetAttacked = 4;

// Indexed by law subtype 0..10. Row 0 is all zero and is reached only by subtype 0; LawStats falls
// back to row 1 for any subtype outside the table.
constexpr LawStatRow kLawRows[] = {
    {0, 0, 0, 0},         {809, 2022, 70, 15},  {809, 2022, 70, 15},  {1213, 2022, 82, 15},
    {809, 2022, 90, 15},  {809, 2022, 100, 15}, {1213, 2022, 70, 15}, {1213, 2022, 70, 15},
    {1213, 2022, 70, 15}, {1213, 2022, 70, 15}, {1213, 2022, 80, 15},
};

// Indexed by guard subtype 0..3; GuardStats falls back to row 1 outside that range.
const PersonStatRanges kGuardRows[] = {
    {0, 0, 0, 0, 0, 0},
    {606, 606, 3640, 1618, 40, 10},
    {809, 404, 3640, 1618, 50, 10},
    {1011, 404, 3640, 1618, 75, 10},
};

// Null unless the item is equipment whose definition is a weapon.
const WeaponDef* WeaponDefOf(const Object* item) {
  if (!item || item->type != ObjectTypeEquipment) return nullptr;
  const EquipDef* def = GetEquipDef(item->subtype);
  return def && def->mIsWeapon() ? def->mpoWeaponDef : nullptr;
}

}  // namespace

const LawStatRow& LawStats(int32_t subtype) {
  constexpr int32_t rows = static_cast<int32_t>(std::size(kLawRows));
  if (subtype >= 0 && subtype < rows) return kLawRows[subtype];
  XTrace("Law subtype %d has no stats row; row 1 used\n", subtype);
  return kLawRows[1];
}

const PersonStatRanges& GuardStats(int32_t subtype) {
  constexpr int32_t rows = static_cast<int32_t>(std::size(kGuardRows));
  if (subtype >= 0 && subtype < rows) return kGuardRows[subtype];
  XTrace("Guard subtype %d has no stats row; row 1 used\n", subtype);
  return kGuardRows[1];
}

// ---- life cycle -------------------------------------------------------------------------------

void Law::mBindListNodes(Object* owner) {
  // Both links point at their owner, so list code can get back to the officer from a node.
  Person::mBindListNodes(owner);
  chaserLink.owner = owner;
  responderLink.owner = owner;
}

void Law::mInit() {
  // A reused officer must not stay on the lists of its previous life.
  if (chaserLink.list) chaserLink.list->mRemoveFromList(&chaserLink);
  if (responderLink.list) responderLink.list->mRemoveFromList(&responderLink);
  Person::mInit();
  mpoDog = nullptr;
  // Chosen by type here. Law::mPlace later sets the law group, but Guard::mPlace skips Law::mPlace
  // and sets the guard group itself.
  mu8BuddyGroup = type == ObjectTypeGuard ? Guard_BuddyGroup : Law_BuddyGroup;
  mpoChaseTarget = nullptr;
  mpoAlarmTarget = nullptr;
  miReplanCounter = 0;
  moLastKnownPosition = FixedVector3();
  miLostTarget = 0;
  miAttackState = miAttackFinished = miAttackTime = 0;
  mi16FireCadence = mi16ShoutTimer = 0;
}

void Law::mRandomiseStats() {
  const LawStatRow& row = LawStats(subtype);
  // Walk uses a quarter of the speed setting and run uses all of it, both scaled by 202.2716 and
  // truncated. For example, a setting of 8 gives a walk base of 2*202.2716 = 404 and a run base of
  // 1618.
  const int32_t walkBase = static_cast<int32_t>((Law_SpeedSetting >> 2) * 202.2716);
  const int32_t runBase = static_cast<int32_t>(Law_SpeedSetting * 202.2716);
  walkSpeed = static_cast<int16_t>(walkBase + static_cast<int32_t>(XWorld().mRandom(static_cast<uint32_t>(row.walkSpread))));
  runSpeed = static_cast<int16_t>(runBase + static_cast<int32_t>(XWorld().mRandom(static_cast<uint32_t>(row.runSpread))));
  hitPoints = maxHitPoints = static_cast<int16_t>(
      row.hitPointsBase + static_cast<int32_t>(XWorld().mRandom(static_cast<uint32_t>(row.hitPointsSpread))));
}

// The stats drawn here are drawn again in mActivate. Speed starts at walking speed, and a placed
// officer inside a container waits on Null.
void Law::mPlace(int32_t newFacing, int32_t link) {
  Person::mPlace(newFacing, link);
  mRandomiseStats();
  size = FixedVector3(XFixed(0xC000), XFixed(0xC000), XFixed(0));
  flags |= (1u << 1) | (1u << 3);
  mi16KindValue = kHeatStrength;
  command = container ? PersonCommand_Null : PersonCommand_ToNode;
  speed = walkSpeed;
  mu8BuddyGroup = Law_BuddyGroup;
}

// Subtypes 1 and 2 take the current level record's security page and base group, plus a draw below
// its range when the range is positive. Without a record they get page 7, group 0. Subtypes 0, 8,
// 10 and any other fall to the default, with no draw.
void Law::mChooseLooks(int32_t* page, int32_t* group) {
  World& world = XWorld();
  switch (subtype) {
    case 1:
    case 2:
      if (const LevelRecord* record = GetCurrentLevelRecord()) {
        *page = record->securitySpritePage;
        *group = record->securityVariantBase;
        if (record->securityVariantRange > 0)
          *group += static_cast<int32_t>(world.mRandom(static_cast<uint32_t>(record->securityVariantRange)));
      } else {
        *page = kPageDefault;
        *group = 0;
      }
      break;
    case 3:
    case 5:
      *page = 9;
      *group = static_cast<int32_t>(world.mRandom(2));
      break;
    case 4:
      *page = 8;
      *group = static_cast<int32_t>(world.mRandom(2));
      break;
    case 6:
    case 7:
      *page = kPageDefault;
      *group = 2 + static_cast<int32_t>(world.mRandom(2));
      break;
    case 9:
      *page = kPageDefault;
      *group = static_cast<int32_t>(world.mRandom(2));
      break;
    default:
      *page = kPageDefault;
      *group = 0;
  }
}

int16_t Law::mHeatStrengthOf(int32_t type) {
  // The per-type table of "Globals"; without the file the police's own 20.
  const GlobalData* data = XGameSettings().mFindGlobalData();
  return data && data->mIsLoaded() ? data->mGetGlobalShort(type) : static_cast<int16_t>(kHeatStrength);
}

// A missing page falls back to the default page with group 0, and an out-of-range group becomes 0.
// While a script runs, the animation set gets action 0 instead of walking.
void Law::mApplyLooks(int32_t pageId, int32_t group) {
  GraphicsManager& graphics = XGraphicsManager();
  SpritePage* page = graphics.mGetSpritePage(pageId, 1);
  if (!page) {
    page = graphics.mGetSpritePage(kPageDefault, 1);
    group = 0;
  }
  if (page && (group < 0 || group >= page->mu8Groups)) group = 0;
  if (page) mSetAnimSet(page, group, script.mIsRunning() ? 0 : PersonAction_Walk);
}

void Law::mActivate() {
  miAttackState = 0;
  miAttackFinished = 0;
  Person::mActivate();
  // The police's own looks, for guards too: a guard chooses its page after.
  int32_t pageId = kPageDefault, group = 0;
  // The qualified call always picks the police looks, even when the object is a Guard that
  // overrides mChooseLooks.
  Law::mChooseLooks(&pageId, &group);
  mApplyLooks(pageId, group);
  mi16Incapacitated = 0;
  mi16KindValue = mHeatStrengthOf(type);
  // The shared weapon slot is readied when the officer has no weapon, and mWeaponRangeRaw reads
  // its range when nothing is held.
  miSharedWeapon = Law_SharedShotgun;
  // Redrawn here, so the stats drawn in mPlace are overwritten.
  mRandomiseStats();
  // A scripted officer, or one inside a container, waits; any other heads for a node.
  command = script.mIsRunning() || container ? PersonCommand_Null : PersonCommand_ToNode;
}

// ---- responding ---------------------------------------------------------------------------------

void Law::mForgetObject(Object* freed) {
  // Called when an object is freed. Any chase or alarm job aimed at it is dropped so no target
  // pointer is left pointing at it.
  Person::mForgetObject(freed);
  if (mpoChaseTarget == freed || mpoAlarmTarget == freed) Guard::mRelease(this);
  if (static_cast<Object*>(mpoDog) == freed) mpoDog = nullptr;
}

void Law::mOnFree() {
  Guard::mRelease(this);
  Person::mOnFree();
}

Object* Law::mLiveChaseTarget() {
  // An inactive chase target releases both jobs, so the caller gets null and stops.
  if (mpoChaseTarget && !IsActiveObject(mpoChaseTarget)) Guard::mRelease(this);
  return mpoChaseTarget;
}

PolygonalObject* Law::mLiveAlarmTarget() {
  // The alarm target must also still report itself polygonal before the cast below is used.
  if (mpoAlarmTarget && (!IsActiveObject(mpoAlarmTarget) || !mpoAlarmTarget->mIsPolygonal())) Guard::mRelease(this);
  return static_cast<PolygonalObject*>(mpoAlarmTarget);
}

int32_t Law::mSetCommand(int32_t newCommand) {
  // Any command outside LawStartChasingCrew..LawStopChasingAlarm drops both jobs; pursuit commands
  // keep their targets.
  if (newCommand < PersonCommand_LawStartChasingCrew || newCommand > PersonCommand_LawStopChasingAlarm)
    Guard::mRelease(this);
  return Person::mSetCommand(newCommand);
}

void Law::mResume() {
  // With a script, the officer stands and restarts its current instruction. Without one, it walks
  // off to find a path.
  if (script.mHasScript()) {
    mSetCommand(PersonCommand_Null);
    mSetPoseAction(PersonPose_Stand);
    script.mResume(0);  // the current instruction again, flagged to restart
  } else {
    mSetCommandAnim(PersonCommand_FindPath, walkSpeed, PersonAction_Walk);
  }
}

// ---- the crew chase -----------------------------------------------------------------------------

int32_t Law::mWeaponRangeRaw() {
  // The held weapon's definition comes first, then the shared slot's. With neither, the range is
  // 0.
  const WeaponDef* def = mGetWeaponDef();
  if (!def) def = WeaponDefOf(XWorld().moObjectManager.mGetSharedWeapon(miSharedWeapon));
  return def ? def->mxRange.raw : 0;
}

// The target went into a container. The officer drops its route, sets off the container's alarm
// and switches jobs. mRespond takes it as an alarm when the container is polygonal; otherwise it
// starts a chase of the container itself.
void Law::mFollowIntoObject(Object* target) {
  mReleaseRoute();
  Object* box = target->container;
  box->mRaiseAlarm();
  Guard::mRelease(this);
  Guard::mRespond(this, box);
}

void Law::mCmd_LawPursuit(int32_t pursuitCommand) {
  switch (pursuitCommand) {
    case PersonCommand_LawStartChasingCrew:
      mStartChasingCrew();
      return;
    case PersonCommand_LawChaseCrew:
      mChaseCrew();
      return;
    case PersonCommand_LawStopAndShootCrew:
      mStopAndShootCrew();
      return;
    // Both stop commands end the same way: route and jobs dropped, then resume.
    case PersonCommand_LawStopChasingCrew:
    case PersonCommand_LawStopChasingAlarm:
      mReleaseRoute();
      Guard::mRelease(this);
      mResume();
      return;
    case PersonCommand_LawLostTargetContinueToLastKnowPosition:
      mLostTarget();
      return;
    case PersonCommand_LawStartChasingAlarm:
      mStartChasingAlarm();
      return;
    case PersonCommand_LawChaseAlarm:
      mChaseAlarm();
      return;
    case PersonCommand_LawStopAndCureAlarm:
      mCureAlarm();
      return;
    default:
      return;
  }
}

// Three outcomes. A target seen within 6 cells gives a path to it, a replan count, a readied
// weapon and the chase. A target not seen after it was already lost once ends the chase. The first
// loss sends the officer to the last known position and marks the target lost.
void Law::mStartChasingCrew() {
  Object* target = mLiveChaseTarget();
  if (!target) {
    mReleaseRoute();
    command = PersonCommand_LawStopChasingCrew;
    return;
  }
  // A target inside something raises that object's alarm even before the chase begins.
  if (target->container) target->container->mRaiseAlarm();
  if (mCanSeeWithinCells(target->position.x, target->position.y, target->position.z, kSeeCells)) {
    moLastKnownPosition = target->position;
    mGoTo(nullptr, target->position, FixedVector3(), 0);
    // mChaseCrew comes back here for a fresh route when mCountDownReplan reports true.
    miReplanCounter = Law_ChaseReplanTicks;
    if (!mpoWeaponItem) {
      const int32_t action = mReadyWeapon(XWorld().moObjectManager.mGetSharedWeapon(miSharedWeapon));
      if (action > 0) mSetAction(action);
    }
    mPlaySound(4 + static_cast<int32_t>(XWorld().mRandom(4)));
    command = PersonCommand_LawChaseCrew;
  } else if (miLostTarget) {
    miLostTarget = 0;
    mPlaySound(8);
    command = PersonCommand_LawStopChasingCrew;
  } else {
    mGoTo(nullptr, moLastKnownPosition, FixedVector3(), 0);
    miLostTarget = 1;
    mPlaySound(12);
    command = PersonCommand_LawLostTargetContinueToLastKnowPosition;
  }
}

void Law::mChaseCrew() {
  Object* target = mLiveChaseTarget();
  if (!target) {
    command = PersonCommand_LawStopChasingCrew;
    return;
  }
  // Checked before the position update, so an officer never chases toward a crew member that is
  // inside a container.
  if (target->container) {
    mFollowIntoObject(target);
    return;
  }
  moLastKnownPosition = target->position;
  if (mCountDownReplan()) {
    command = PersonCommand_LawStartChasingCrew;
    return;
  }
  if (mFollowPath()) {
    // The range shifted down by 12 is half the range in the 1/32-cell units that
    // FlatSquaredDistance32 uses, going by kHeatNear being 4 cells. For example, a range of 8
    // cells (raw 0x80000) gives 128, which is 4 cells. The officer keeps following until it is
    // that close.
    const int64_t half = (mWeaponRangeRaw() >> 12) & 0x7ff;
    if (FlatSquaredDistance32(position, target->position) >= half * half) return;
    mReleaseRoute();
  } else if (route && route->reason != PathReason_Found) {
    mHaltFor(PersonCommand_LawStartChasingCrew);
    return;
  }
  mHaltFor(PersonCommand_LawStopAndShootCrew);
}

void Law::mHaltFor(int32_t next) {
  command = next;
  speed = 0;
  mSetPoseAction(PersonPose_Stand);
}

void Law::mStopAndShootCrew() {
  mReleaseRoute();
  // The counter wraps to 0 at Law_FireCadence and a shot is allowed only at 0. With a cadence of
  // 4, the values run 1, 2, 3, 0, so every fourth tick may fire.
  if (++mi16FireCadence >= Law_FireCadence) mi16FireCadence = 0;
  Object* target = mLiveChaseTarget();
  if (!target) {
    command = PersonCommand_LawStopChasingCrew;
    return;
  }
  if (target->container) {
    mFollowIntoObject(target);
    return;
  }
  if (mCanSeeWithinCells(target->position.x, target->position.y, target->position.z, kSeeCells)) {
    moLastKnownPosition = target->position;
    // This is the full range, twice the chase step's half range. The same 8-cell weapon gives 256,
    // which is 8 cells.
    const int64_t full = (mWeaponRangeRaw() >> 11) & 0xfff;
    if (FlatSquaredDistance32(position, target->position) <= full * full) {
      if (mi16FireCadence == 0) mFireWeapon(target, target->position);
      return;
    }
  }
  // Out of sight or out of range, the officer paths to the target's current position and goes into
  // the lost state.
  mGoTo(nullptr, target->position, FixedVector3(), 0);
  miLostTarget = 1;
  command = PersonCommand_LawLostTargetContinueToLastKnowPosition;
}

void Law::mLostTarget() {
  // While the route is still being followed, nothing changes.
  if (mFollowPath()) return;
  speed = 0;
  mSetPoseAction(PersonPose_Stand);
  const bool failed = !route || route->reason != PathReason_Found;
  // Arriving within about 0.75 cell of the goal restarts the chase, which checks sight again with
  // miLostTarget set. A failed or missing route, or stopping farther away, ends the chase.
  if (failed || FlatSquaredDistance32(position, route->goalPosition) > kLostArrivalNear)
    command = PersonCommand_LawStopChasingCrew;
  else
    command = PersonCommand_LawStartChasingCrew;
}

// ---- the alarm answer ---------------------------------------------------------------------------

void Law::mStartChasingAlarm() {
  // The officer paths to the object's entry position and readies the shared weapon unless one is
  // held.
  PolygonalObject* object = mLiveAlarmTarget();
  if (!object) {
    command = PersonCommand_LawStopChasingAlarm;
    return;
  }
  FixedVector3 entry;
  object->mGetPosition(&entry);
  mGoTo(object, entry, FixedVector3(), 0);
  if (!mpoWeaponItem) {
    const int32_t action = mReadyWeapon(XWorld().moObjectManager.mGetSharedWeapon(miSharedWeapon));
    if (action > 0) mSetAction(action);
  }
  command = PersonCommand_LawChaseAlarm;
}

void Law::mChaseAlarm() {
  PolygonalObject* object = mLiveAlarmTarget();
  if (!object) {
    command = PersonCommand_LawStopChasingAlarm;
    return;
  }
  if (mFollowPath()) {
    // While travelling, the officer gives up once Law_MaxCuring or more responders are already
    // curing the object.
    if (object->mCountCuringResponders() >= Law_MaxCuring) {
      mReleaseRoute();
      command = PersonCommand_LawStopChasingAlarm;
      return;
    }
    FixedVector3 entry;
    object->mGetPosition(&entry);
    // Arrival is within 2 cells of the entry, or a route that ended found. A route that ended not
    // found, or no route at all, restarts the alarm answer.
    if (FlatSquaredDistance32(position, entry) > kAlarmEntryNear) return;
  } else if (!route || route->reason != PathReason_Found) {
    mHaltFor(PersonCommand_LawStartChasingAlarm);
    return;
  }
  XTrace("Officer %d/%d: at the alarm of %d/%d", type, poolIndex, object->type, object->poolIndex);
  mHaltFor(PersonCommand_LawStopAndCureAlarm);
}

void Law::mCureAlarm() {
  // Runs each tick at the object. Each call that does not hand over cures the alarm by 2.
  mReleaseRoute();
  PolygonalObject* object = mLiveAlarmTarget();
  const int32_t curing = object ? object->mCountCuringResponders() : 0;
  if (!object || curing >= Law_MaxCuring) {
    command = PersonCommand_LawStopChasingAlarm;
    return;
  }
  // Because of the &&, the shout timer only counts down while the object is worked. When it drops
  // below 0, it resets to Law_ShoutTicks and a shout sound plays.
  if (object->mIsWorked() && --mi16ShoutTimer < 0) {
    mi16ShoutTimer = Law_ShoutTicks;
    mPlaySound(13 + static_cast<int32_t>(XWorld().mRandom(4)));
    if (curing > 4) {
      // One of the crew inside answers; the drawn one may be gone by now.
      int32_t n = static_cast<int32_t>(XWorld().mRandom(object->muActiveWorkers));
      int32_t seen = 0;
      for (ObjectListNode* node = object->children.head; node && seen <= object->children.count;
           node = node->next, ++seen) {
        Object* child = node->owner;
        if (!child || child->type != ObjectTypeCrew) continue;
        if (n-- == 0) {
          child->mPlaySound(65 + static_cast<int32_t>(XWorld().mRandom(3)));
          break;
        }
      }
    }
  }
  object->mCureAlarm(2);
}

// ---- heat -------------------------------------------------------------------------------------

int32_t Law::mThreatLevel() {
  // Pursuit commands give fixed levels: 4 while starting or searching, 5 during the active chase,
  // 7 for any alarm step. Otherwise a heat flagged as law-near gives 5 when it has a watcher and 4
  // without.
  switch (command) {
    case PersonCommand_LawStartChasingCrew:
    case PersonCommand_LawLostTargetContinueToLastKnowPosition:
      return 4;
    case PersonCommand_LawChaseCrew:
    case PersonCommand_LawStopAndShootCrew:
    case PersonCommand_LawStopChasingCrew:
      return 5;
    case PersonCommand_LawStartChasingAlarm:
    case PersonCommand_LawChaseAlarm:
    case PersonCommand_LawStopAndCureAlarm:
    case PersonCommand_LawStopChasingAlarm:
      return 7;
    default:
      break;
  }
  if (heatSource && (heatSource->flags & kHeatLawNear)) return heatSource->watcher ? 5 : 4;
  return 0;
}

void Law::mAssignHeat(HeatSource* heat) {
  // The script is stopped and the command set to Null before the heat is taken. A null heat leaves
  // the officer on Null with no heat and no route.
  script.mSetRunning(0);
  mSetCommand(PersonCommand_Null);
  heatSource = heat;
  mi16ResponderShare = 0;
  if (!heat) return;
  if (heat->owner)
    XTrace("Officer %d/%d: heads for the heat of %d/%d", type, poolIndex, heat->owner->type, heat->owner->poolIndex);
  else
    XTrace("Officer %d/%d: heads for a heat at cell (%d, %d)", type, poolIndex, heat->position.x.raw >> 16,
           heat->position.y.raw >> 16);
  // One draw per statement, x first, so every compiler's build goes to the
  // same spot.
  const auto x = static_cast<int32_t>(XWorld().mRandom(0xffff));
  const auto y = static_cast<int32_t>(XWorld().mRandom(0xffff));
  const FixedVector3 offset(XFixed(x), XFixed(y), XFixed(0));
  mGoToTarget(nullptr, &heat->position, &offset, 0);
  mSetCommand(PersonCommand_ToHeat);
}

void Law::mRespondToHeat(HeatSource* heat) {
  // Dead or incapacitated officers ignore this. Without a heat the officer resumes, and a call
  // about another heat is ignored. A standing officer breaks into a run before re-pathing.
  if (hitPoints <= 0 || mi16Incapacitated > 0) return;
  if (!heatSource) {
    mResume();
    return;
  }
  if (heat && heat != heatSource) return;
  if (speed == 0) {
    mSetPoseAction(PersonPose_Run);
    speed = runSpeed;
  }
  mGoToWithRandomOffset(heatSource->position);
  mSetCommand(PersonCommand_ToHeat);
}

void Law::mHeatEnded() {
  // The weapon is put away even for a dead officer. After that the order is: resume a script, walk
  // into an active base object at its cell centre, or find a path.
  heatSource = nullptr;
  mReadyWeapon(nullptr);
  if (hitPoints <= 0) return;
  if (script.mHasScript()) {
    mResume();
    return;
  }
  if (Object* base = mGetBaseObject(); base && IsActiveObject(base)) {
    FixedVector3 entry;
    base->mGetPosition(&entry);
    entry.x = entry.x.mCellCentre();
    entry.y = entry.y.mCellCentre();
    mGoTo(base, entry, FixedVector3(), 1);
    mSetCommand(PersonCommand_Enter);
    return;
  }
  mSetCommandAnim(PersonCommand_FindPath, walkSpeed, PersonAction_Walk);
}

void Law::mLeaveHeat() {
  if (heatSource) heatSource->mRemoveResponder(this);
  heatSource = nullptr;
}

void Law::mCmd_ToHeat() {
  HeatSource* heat = heatSource;
  if (!heat) {
    mResume();
    return;
  }
  if ((heat->flags & kHeatArmed) && !mpoWeaponItem) mReadySharedWeapon();
  // d is compared with kHeatNear (4 cells) and kHeatRunFrom (5 cells). For example, 4.5 cells is
  // 144 squared = 20736, between the two, so the officer walks.
  const int64_t d = FlatSquaredDistance32(position, heat->position);
  const bool finished = mIsAnimFinished(0) != 0;
  // A route that stopped without being found abandons the heat: the officer leaves the responder
  // list and goes to find a path.
  if (!mFollowPath() && (!route || route->reason != PathReason_Found)) {
    mLeaveHeat();
    mSetCommandAnim(PersonCommand_FindPath, walkSpeed, PersonAction_Walk);
    return;
  }
  if (d > kHeatNear) {
    // The gait only changes once the current animation has finished.
    if (finished) {
      if (d > kHeatRunFrom) {
        mSetPoseAction(PersonPose_Run);
        speed = runSpeed;
      } else {
        mSetPoseAction(PersonPose_Walk);
        speed = walkSpeed;
      }
    }
  } else {
    // Within 4 cells the officer switches to AtHeat. An armed heat's countdown is set to 20, and
    // the officer either walks about or stops and moves its route to the end.
    mSetCommand(PersonCommand_AtHeat);
    if (heat->flags & kHeatArmed) heat->mSetCountdown(20);
    if (finished) {
      if (heat->flags & kHeatWalkAbout) {
        mSetPoseAction(PersonPose_Walk);
        speed = walkSpeed;
      } else {
        mSetPoseAction(PersonPose_Stand);
        speed = 0;
        if (route) route->mMoveToEnd();
      }
    }
  }
  // A dog goes after whoever made the heat; an ownerless heat has nobody to chase.
  if (mpoDog && IsActiveObject(mpoDog) && !mpoDog->mIsChasing() && d < Law_DogReach && heat->owner &&
      IsActiveObject(heat->owner))
    mpoDog->mChase(heat->owner);
}

void Law::mCmd_AtHeat() {
  HeatSource* heat = heatSource;
  if (!heat) {
    mResume();
    return;
  }
  // Each tick the heat is updated with this responder. Fire at the owner only when the heat asks
  // for it, the owner is watched and a weapon is held.
  heat->mUpdateWithResponder(this);
  Object* owner = heat->owner && IsActiveObject(heat->owner) ? heat->owner : nullptr;
  const bool ownerSeen = owner && heat->watcher;
  if ((heat->flags & kHeatShootOwner) && ownerSeen && mpoWeaponItem && mGetAction() != 4)
    mFireWeapon(owner, owner->position);
  if (mIsAnimFinished(0)) {
    if ((heat->flags & kHeatArmed) && !mpoWeaponItem)
      mReadySharedWeapon();
    else
      mSetPoseAction((heat->flags & kHeatWalkAbout) ? PersonPose_Walk : PersonPose_Stand);
  }
  // A held heat keeps the officer here whatever the owner does. Otherwise it faces a watched
  // owner, or leaves the heat once the owner is no longer watched.
  if (heat->flags & kHeatHold) return;
  if (ownerSeen) {
    mTurnToFace(owner->position);
  } else {
    mLeaveHeat();
    mSetCommandAnim(PersonCommand_FindPath, walkSpeed, PersonAction_Walk);
  }
}

// ---- attack -----------------------------------------------------------------------------------

void Law::mCmd_Attack() {
  // Attack heat is made every tick. The officer's own heat is set to wear down unless the officer
  // is armed, alive and not incapacitated.
  mGenerateHeatEx(kAttackHeat, 0, 0, 10);
  if (HeatSource* own = OwnedHeat(this)) {
    if (mpoWeaponItem && hitPoints > 0 && mi16Incapacitated <= 0)
      own->flags &= ~kHeatWearsDown;
    else
      own->flags |= kHeatWearsDown;
  }
  Object* target = route ? route->goalObject : nullptr;
  if (route && target && IsActiveObject(target) && mCanAttack(target)) {
    // Full range as in mStopAndShootCrew, but with a strict comparison here.
    const int64_t full = (mWeaponRangeRaw() >> 11) & 0xfff;
    if (mpoWeaponItem && FlatSquaredDistance32(position, target->position) < full * full) {
      if (mTurnToFace(route->goalPosition)) return;  // still turning
      mFireWeapon(target, target->position);
      if (HeatSource* own = OwnedHeat(this))
        own->mRaiseLevel(static_cast<uint16_t>(160 + XWorld().mRandom(40)));
      XWorld().moMap.mTriggerObjectEvents(kEventTargetAttacked, target);
      return;
    }
    mFollowPath();
    return;
  }
  // With a route that has no goal object, the officer keeps moving. With no route, or a goal that
  // is gone or cannot be attacked, the attack is marked finished, which mScriptProcess turns into
  // the end of the script command.
  if (route && !route->goalObject && !target) {
    mFollowPath();
    return;
  }
  miAttackFinished = 1;
}

void Law::mScriptStart(int32_t code) {
  if (code != kCode_AttackCrew) {
    Person::mScriptStart(code);
    return;
  }
  // A missing victim finishes the script command at once, with no attack set up.
  Object* victim = ScriptAttackVictim(*this, ScriptOperand(*this, 0));
  if (!victim) {
    mFinishScriptCommand();
    return;
  }
  victim->mGenerateHeat(25, 0, 0);
  miAttackState = 1;
  miAttackFinished = 0;
  // Operands 2 and 3 are the high and low byte of the time, and 0xffff is stored as -1. For
  // example, 1 and 44 give 300, so miAttackTime is 1500. Operand 1 picks the shared weapon slot,
  // and 5 or more becomes slot 0.
  const int32_t time = ScriptOperand(*this, 2) * 256 + ScriptOperand(*this, 3);
  miAttackTime = time == 0xffff ? -1 : time * 5;
  int32_t index = ScriptOperand(*this, 1);
  if (index >= 5) index = 0;
  mReadyWeapon(XWorld().moObjectManager.mGetSharedWeapon(index));
  mIssueOrder(6, victim, victim->position, FixedVector3(), 0);
}

void Law::mScriptProcess(int32_t code) {
  if (code != kCode_AttackCrew) {
    Person::mScriptProcess(code);
    return;
  }
  // The flag is cleared before the command finishes, so the next attack starts unfinished.
  if (miAttackFinished) {
    miAttackFinished = 0;
    mFinishScriptCommand();
  }
}

// ---- damage and death ---------------------------------------------------------------------------

void Law::mTakeDamage(int32_t amount, Object* source) {
  const int32_t entry = 1 + static_cast<int32_t>(XWorld().mRandom(1));
  // A pain sound starts only when none is playing. Entry 2 is used when this officer has no sound
  // for the drawn entry.
  if (!mIsSoundPlaying()) mPlaySound(mHasSound(entry) ? entry : 2);
  Person::mTakeDamage(amount, source);
}

void Law::mStartDying() {
  mSetCommandAnim(PersonCommand_Dying, 0, mPickAction(PersonAction_Dying, PersonAction_DyingOther));
  mPlaySound(3);
}

void Law::mOnKilled(int32_t leaveCorpse) {
  // A vest with 10 plus a draw below 30 hit points drops where the officer died. Both jobs are
  // then dropped before Person's kill handling runs.
  if (XWorld().moPlayer.miLevelIndex >= kBodyVestLevelFrom) {
    if (Object* vest = CreatePlacedObject(ObjectTypeEquipment, Equipment_BodyVest, position, 0, 1)) {
      vest->mActivate();
      vest->hitPoints = vest->maxHitPoints = static_cast<int16_t>(10 + RandRange(30));
    }
  }
  Guard::mRelease(this);
  Person::mOnKilled(leaveCorpse);
}

}  // namespace zarbo
