/*
 * Drives a criminal's own behaviour on top of Person. Each tick, mUpdate starts a flight when the
 * criminal is alive, not busy, and an active responder of its heat source is watching; then the
 * Person tick runs. The command handlers pass control among fleeing, hiding, attacking and
 * path-finding. Attacks come either from script codes 42 and 49, where mScriptProcess polls
 * miAttackFinished, or from being hit by a fighter in mTakeDamage. miAttackMode 0 robs the victim
 * once it is down and then flees, while any other value fights until a countdown or the victim's
 * hit points run out.
 */
#include "game/objects/criminal.h"

#include <algorithm>
#include <iterator>

#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/map/path.h"
#include "game/object/object_manager.h"
#include "game/objects/civilian.h"
#include "game/objects/equip_def.h"
#include "game/objects/person_shared.h"
#include "game/objects/weapon_def.h"
#include "game/graphics/graphics_manager.h"
#include "game/script/script_commands.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

constexpr int32_t kPageDefault = 7;
constexpr int32_t kCode_Attack = 42;
constexpr int32_t kCode_AttackCrew = 49;
constexpr int32_t kSharedShotgun = 1;
constexpr int32_t kSharedCosh = 4;
constexpr int32_t kHeatWearsDown = 0x10;
constexpr int32_t kHeatLawNear = 0x20;
// The comparison is strictly greater, so re-pathing starts at 9216 = 96², a move of 96 units
// (three cells at 32 per cell).
constexpr int64_t kTargetMoved = 9215;  // 3 cells, squared, in 1/32 cell

// Row 0 is all zeros. Subtypes 6 and above, including 7 and 8 used in mActivate, fall back to row
// 1 through CriminalStats.
const PersonStatRanges kCriminalRows[] = {
    {0, 0, 0, 0, 0, 0},
    {809, 404, 1618, 809, 50, 10},
    {809, 404, 1618, 809, 60, 10},
    {1011, 404, 2022, 809, 90, 10},
    {809, 404, 1618, 809, 70, 10},
    {809, 404, 1820, 809, 40, 10},
};

// Only these four kinds make mTakeDamage turn on the attacker.
bool IsFighter(const Object* o) {
  return o && (o->type == ObjectTypeCrew || o->type == ObjectTypeLaw || o->type == ObjectTypeGuard ||
               o->type == ObjectTypeCriminal);
}

}  // namespace

const PersonStatRanges& CriminalStats(int32_t subtype) {
  constexpr int32_t rows = static_cast<int32_t>(std::size(kCriminalRows));
  if (subtype >= 0 && subtype < rows) return kCriminalRows[subtype];
  XTrace("Criminal subtype %d has no stats row; row 1 used\n", subtype);
  return kCriminalRows[1];
}

// Every subtype gets the same skill.
int32_t Criminal::mWeaponSkill() {
  return 50;
}

void Criminal::mRandomiseStats() {
  const PersonStatRanges& row = CriminalStats(subtype);
  walkSpeed = static_cast<int16_t>(row.mRandomWalkSpeed());
  runSpeed = static_cast<int16_t>(row.mRandomRunSpeed());
  hitPoints = maxHitPoints = static_cast<int16_t>(row.mRandomHitPoints());
}

void Criminal::mInit() {
  Person::mInit();
  mu8BuddyGroup = Criminal_BuddyGroup;
  miFleeTimer = miSpareWord = miAttackMode = miAttackFinished = miAttackCountdown = 0;
  moTargetPosition = FixedVector3();
}

// The stats rolled here are rolled again in mActivate. A size of 0xC000 is three quarters of a
// cell, since cells are 1 << 16 as in mFlee.
void Criminal::mPlace(int32_t newFacing, int32_t link) {
  Person::mPlace(newFacing, link);
  mRandomiseStats();
  size = FixedVector3(XFixed(0xC000), XFixed(0xC000), XFixed(0));
  miAttackMode = 0;
  flags |= (1u << 1) | (1u << 3);
  speed = walkSpeed;
  script.mSetRunning(1);
}

// Subtypes 1, 7 and 8 pick group 2 or 3 at random, subtype 4 picks 0 or 1, and unlisted subtypes
// use page 6 group 0.
void Criminal::mActivate() {
  Person::mActivate();
  World& world = XWorld();
  int32_t pageId = 6, group = 0;
  switch (subtype) {
    case 1:
    case 7:
      pageId = 1;
      group = 2 + static_cast<int32_t>(world.mRandom(2));
      break;
    case 2:
      pageId = 31;
      break;
    case 3:
      pageId = 59;
      break;
    case 4:
      pageId = 103;
      group = static_cast<int32_t>(world.mRandom(2));
      break;
    case 5:
      pageId = 98;
      break;
    case 8:
      pageId = 98;
      group = 2 + static_cast<int32_t>(world.mRandom(2));
      break;
    default:
      break;
  }
  GraphicsManager& graphics = XGraphicsManager();
  SpritePage* page = graphics.mGetSpritePage(pageId, 1);
  // A missing page falls back to the default page 7 with group 0. A group beyond the chosen page's
  // group count is also reset to 0.
  if (!page) {
    page = graphics.mGetSpritePage(kPageDefault, 1);
    group = 0;
  }
  if (page && (group < 0 || group >= page->mu8Groups)) group = 0;
  if (page) mSetAnimSet(page, group, PersonAction_Walk);
  miFleeTimer = 0;
  miSpareWord = 0;
  // About one criminal in ten carries the shotgun as its default shared weapon, the rest the cosh.
  // Crew targets always get the shotgun regardless.
  miSharedWeapon = RuntimeRand() % 100 < 10 ? kSharedShotgun : kSharedCosh;
  miAttackMode = 0;
  // A criminal inside a container starts idle instead of picking a node.
  command = container ? PersonCommand_Null : PersonCommand_PickNode;
  flags |= 1u << 7;
  mRandomiseStats();
}

int32_t Criminal::mIsBusy() const {
  return command == PersonCommand_Attack || command == PersonCommand_FleeCrime || command == PersonCommand_Hide
             ? 1
             : 0;
}

// A heat whose watcher is no longer active counts as unseen.
Object* Criminal::mSeeingResponder() const {
  return heatSource && IsActiveObject(heatSource->watcher) ? heatSource->watcher : nullptr;
}

void Criminal::mUpdate() {
  if (!mIsBusy() && hitPoints > 0 && mSeeingResponder()) mFlee();
  Person::mUpdate();
}

// Flees from the watcher's position when there is one, else from the heat's, and first faces
// directly away. If no refuge cell is found, only the facing changes and the current command
// stays.
void Criminal::mFlee() {
  if (!heatSource) return;
  const Object* seer = mSeeingResponder();
  const FixedVector3 from = seer ? seer->position : heatSource->position;
  const int32_t away = mOppositeDirection(mDirectionTo(from));
  mSetFacing(away);
  int32_t column = 0, row = 0;
  if (!FindRefugeCell(this, from.x.mInteger(), from.y.mInteger(), away, &column, &row)) return;
  // The refuge cell is turned into fixed point with one cell = 1 << 16.
  const FixedVector3 corner(XFixed(column << 16), XFixed(row << 16), XFixed(0));
  mIssueOrder(Criminal_FleeOrder, nullptr, corner, FixedVector3(), 0);
  mSetCommand(PersonCommand_FleeCrime);
  miFleeTimer = Criminal_FleeTicks;
}

void Criminal::mCmd_FleeCrime() {
  // Without a route (a refuge could not be found last time) there is nothing
  // under way: the criminal looks for a refuge again below.
  const int32_t underway = route ? mFollowPath() : 0;
  // A route that has finished or failed is freed, so the flight is renewed below.
  if (!underway && route) {
    XWorld().moMap.mFreePath(route);
    route = nullptr;
  }
  // Read before the decrement. Starting from 150, it becomes true on the 150th tick, and the timer
  // keeps going negative afterwards.
  const int32_t ranOut = miFleeTimer <= 1;
  --miFleeTimer;
  if (!heatSource) {
    mSetCommandAnim(PersonCommand_FindPath, walkSpeed, PersonAction_Walk);
    return;
  }
  // Hiding needs all three: nobody watching, the timer run out, and no line of sight to the heat.
  if (!mSeeingResponder() && ranOut && !XWorld().moMap.mHasLineOfSight(position, heatSource->position)) {
    mSetCommand(PersonCommand_Hide);
    return;
  }
  // Renewing the flight also resets the timer to 150.
  if (!underway) mFlee();
}

// Waits for the current animation, then idles. It flees again if watched or if the law is near the
// heat, and otherwise goes back to walking and path-finding.
void Criminal::mCmd_Hide() {
  if (!mIsAnimFinished(0)) return;
  mSetPoseAction(mHasAction(PersonPose_Fidget) ? PersonPose_Fidget : PersonPose_Stand);
  speed = 0;
  if (!heatSource) {
    mSetCommand(PersonCommand_FindPath);
    return;
  }
  if (mSeeingResponder() || (heatSource->flags & kHeatLawNear)) {
    mFlee();
    return;
  }
  mSetCommandAnim(PersonCommand_FindPath, walkSpeed, PersonAction_Walk);
}

// Fight mode stops in place, while rob mode resumes path-finding. Both set miAttackFinished, which
// mScriptProcess waits on.
void Criminal::mEndAttack() {
  if (miAttackMode != 0) {
    mSetPoseAction(PersonPose_Stand);
    speed = 0;
  } else {
    mSetCommandAnim(PersonCommand_FindPath, walkSpeed, PersonAction_Walk);
  }
  miAttackFinished = 1;
}

void Criminal::mCmd_Attack() {
  if (mIsAnimFinished(0)) {
    // Picks the pose that matches the current speed. Any other speed keeps the current pose.
    if (speed == 0)
      mSetPoseAction(PersonPose_Stand);
    else if (speed == walkSpeed)
      mSetPoseAction(PersonPose_Walk);
    else if (speed == runSpeed)
      mSetPoseAction(PersonPose_Run);
  }
  if (!route) {
    mReadyWeapon(nullptr);
    mEndAttack();
    return;
  }
  Object* target = route->goalObject;
  // A route without a goal object leaves the attack waiting for a later tick.
  if (!target) return;
  if (!IsActiveObject(target)) {
    // A target gone from the game is down for good.
    mReleaseRoute();
    mReadyWeapon(nullptr);
    if (miAttackMode != 0) {
      mEndAttack();
    } else {
      miAttackFinished = 1;
      mFlee();
    }
    return;
  }
  if (mpoWeaponItem) {
    mGenerateHeatEx(40, 0, 0, 10);
    if (HeatSource* own = OwnedHeat(this)) own->flags |= kHeatWearsDown;
  }
  // Re-paths only after the target moves more than kTargetMoved from where it was last chased.
  if (FlatSquaredDistance32(target->position, moTargetPosition) > kTargetMoved) {
    mGoToWithRandomOffset(target->position);
    mSetCommand(PersonCommand_Attack);
    moTargetPosition = target->position;
  }
  if (!mpoWeaponItem) {
    const int32_t index = target->type == ObjectTypeCrew ? kSharedShotgun : miSharedWeapon;
    const int32_t action = mReadyWeapon(XWorld().moObjectManager.mGetSharedWeapon(index));
    if (action > 0) mSetAction(action);
  }
  if (mpoWeaponItem) {
    const WeaponDef* def = mGetWeaponDef();
    if (!def) {
      XTrace("Criminal::mCmd_Attack: mpoWeaponDef is NULL.  %d:%d -> %d:%d\n", mpoWeaponItem->type,
             mpoWeaponItem->subtype, target->type, target->subtype);
      return;
    }
    // half is bits 12–22 of the raw range and full is bits 11–22. A range of 16 cells (raw
    // 0x100000) gives full 512 and half 256, in 1/32 cell. Inside half it stands and shoots,
    // between half and full it walks and shoots, and beyond full it only walks.
    const int64_t d = FlatSquaredDistance32(position, target->position);
    const int64_t half = (def->mxRange.raw >> 12) & 0x7ff;
    const int64_t full = (def->mxRange.raw >> 11) & 0xfff;
    if (d < half * half) {
      route->mMoveToEnd();
      mSetPoseAction(PersonPose_Stand);
      speed = 0;
    } else {
      mFollowPath();
    }
    if (d <= full * full) {
      mFireWeapon(target, target->position);
      mGenerateHeat(60, 0, 0);
      if (HeatSource* own = OwnedHeat(this)) own->flags |= kHeatWearsDown;
    }
  }
  // In rob mode an incapacitated person counts as down, but fight mode below looks only at hit
  // points.
  const bool down = target->hitPoints <= 0 ||
                    (target->mIsPerson() && static_cast<Person*>(target)->mi16Incapacitated > 0);
  if (miAttackMode == 0) {
    if (!down) return;
    // Takes what fits in its purse; the rest stays with the victim.
    const int32_t room = 0xffff - cash;
    const int32_t taken = std::min<int32_t>(room, target->cash);
    cash = static_cast<uint16_t>(cash + taken);
    target->cash = static_cast<uint16_t>(target->cash - taken);
    mReadyWeapon(nullptr);
    mReleaseRoute();
    miAttackFinished = 1;
    mFlee();
    // When mFlee set no new command (no heat or no refuge), it falls back to path-finding.
    if (command == PersonCommand_Attack) mSetCommandAnim(PersonCommand_FindPath, walkSpeed, PersonAction_Walk);
    return;
  }
  // A countdown of -1 is never decremented, so that fight ends only when the target's hit points
  // reach 0. Routes of type 1 do not use up the countdown.
  if (route->type != 1 && miAttackCountdown > 0) --miAttackCountdown;
  if (target->hitPoints > 0 && miAttackCountdown != 0) return;
  mReleaseRoute();
  mReadyWeapon(nullptr);
  mEndAttack();
}

// The victim is dereferenced, so it must be non-null. The callers check IsActiveObject first.
void Criminal::mAttack(Object* victim, int32_t weaponIndex) {
  miAttackFinished = 0;
  // Shared weapon indices of 5 and above fall back to 0.
  if (weaponIndex >= 5) weaponIndex = 0;
  mReadyWeapon(XWorld().moObjectManager.mGetSharedWeapon(weaponIndex));
  moTargetPosition = victim->position;
  mIssueOrder(Criminal_AttackOrder, victim, victim->position, FixedVector3(), 0);
}

void Criminal::mScriptStart(int32_t code) {
  if (code != kCode_Attack && code != kCode_AttackCrew) {
    Person::mScriptStart(code);
    return;
  }
  Object* victim = nullptr;
  int32_t weapon = 0, timeOp = 0;
  // Code 42 reads target, weapon and time from operands 0, 2 and 3–4. Code 49 reads them from
  // operands 0, 1 and 2–3.
  if (code == kCode_Attack) {
    victim = ScriptOperandTarget(*this, 0);
    weapon = ScriptOperand(*this, 2);
    timeOp = 3;
  } else {
    victim = ScriptAttackVictim(*this, ScriptOperand(*this, 0));
    weapon = ScriptOperand(*this, 1);
    timeOp = 2;
  }
  if (!IsActiveObject(victim)) {
    mFinishScriptCommand();
    return;
  }
  // Two byte operands, high first. 0xffff means fight until down (-1); otherwise the time is
  // multiplied by 5, so operands 1 and 44 give 300 and a countdown of 1500.
  const int32_t time = ScriptOperand(*this, timeOp) * 256 + ScriptOperand(*this, timeOp + 1);
  miAttackMode = 1;
  miAttackCountdown = time == 0xffff ? -1 : time * 5;
  mAttack(victim, weapon);
}

void Criminal::mScriptProcess(int32_t code) {
  if (code != kCode_Attack && code != kCode_AttackCrew) {
    Person::mScriptProcess(code);
    return;
  }
  // Runs until the current round sets miAttackFinished.
  if (!miAttackFinished) return;
  miAttackFinished = 0;
  // Code 49 keeps attacking each new active victim the operand names. miAttackCountdown is not
  // reset, so a finite countdown already at zero ends each later round on its first attack tick.
  if (code == kCode_AttackCrew) {
    Object* victim = ScriptAttackVictim(*this, ScriptOperand(*this, 0));
    if (IsActiveObject(victim)) {
      mAttack(victim, ScriptOperand(*this, 1));
      return;
    }
  }
  mFinishScriptCommand();
}

void Criminal::mTakeDamage(int32_t amount, Object* source) {
  // Hit with no attacker (an explosion): nobody to turn on.
  Object* current = route ? route->goalObject : nullptr;
  // Retaliation needs all of these: no running script, still alive, hit by a different active
  // fighter, and not already attacking that fighter. It then fights with no time limit.
  if (!script.mIsRunning() && hitPoints > 0 && IsFighter(source) && IsActiveObject(source) && source != this &&
      !(command == PersonCommand_Attack && current == source)) {
    const int32_t index = source->type == ObjectTypeCrew ? kSharedShotgun : miSharedWeapon;
    mReadyWeapon(XWorld().moObjectManager.mGetSharedWeapon(index));
    moTargetPosition = source->position;
    mIssueOrder(Criminal_AttackOrder, source, source->position, FixedVector3(), 0);
    miAttackMode = 1;
    miAttackCountdown = -1;
  }
  // Damage is applied after the retaliation is set up, so even a lethal hit issues the attack
  // order first.
  Person::mTakeDamage(amount, source);
}

void Criminal::mHeatEnded() {
  PersonHeatOver(*this);
}

}  // namespace zarbo
