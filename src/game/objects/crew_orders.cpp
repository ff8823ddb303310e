// Crew members: the player's orders, entering and leaving, damage, the law
// scan and the per-tick update.
#include <algorithm>
#include <cstdint>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/map/path.h"
#include "game/object/object_command.h"
#include "game/objects/building.h"
#include "game/objects/crew.h"
#include "game/objects/equipment.h"
#include "game/objects/guard.h"
#include "game/objects/person_shared.h"
#include "game/objects/polygonal_object.h"
#include "game/objects/weapon_def.h"
#include "game/player/player.h"
#include "game/world/world_link.h"
#include "platform/dialogs.h"

namespace zarbo {

// Read by mEnter when it adds the member as a worker. mCarryOutOrder changes it only around its
// own mEnter call and puts it back to 0 afterwards.
int32_t Crew::siEnteringMode = 0;

namespace {

// Ticks a member waits inside a healing place before the service opens.
constexpr int32_t kHealWaitTicks = 60;
// The Path command carries out an order on a goal object only when the flat squared distance is
// below this value.
constexpr int32_t kArrivedSquared = 576;  // 24/32 cell, squared in 1/32 cell
constexpr int32_t kScanCellsPerTick = 10;
// The scan radius used for heat of 23 or less; above that the radius is heat >> 3.
constexpr int32_t kMinScanRadius = 3;
// Heat source flag: set while the heat should fade, cleared while a weapon is in hand.
constexpr int32_t kHeatWearsDown = 0x10;

// Level event types the crew member switches.
constexpr int32_t kEventCased = 2;
constexpr int32_t kEventShotAt = 4;
constexpr int32_t kEventInside = 18;

// Sound set entries.
constexpr int32_t kSoundRefusal = 39;  // + World::mRandom(3)
// With a maximum of 100, hit points of 26 or more play entry 64 and 25 or less play entry 24.
constexpr int32_t kSoundHurt = 64;
constexpr int32_t kSoundBadlyHurt = 24;

// The commands a crew member without hit points still takes.
bool TakenWhenDead(int32_t command) {
  // Any command not listed here, given to a member without hit points, makes mSetCommand drop
  // everything and free the member.
  switch (command) {
    case 19:
    case 20:
    case 21:
    case 58:
    case 59:
    case 64:
    case 65:
    case 66:
      return true;
    default:
      return false;
  }
}

bool IsActive(const Object* object) {
  // True only while the object is linked on the object manager's active list.
  return object && object->activeLink.list == &XWorld().moObjectManager.active;
}

// The item leaves the crew member and is set down at its position.
void PutDown(Crew* crew, Object* item) {
  // The slots, hand and selection are cleared first, then mTakeOut takes the item off this member.
  crew->mForgetItem(item);
  crew->mTakeOut(item);
}

}  // namespace

// Type 5 shares entry 1 with types 1, 7, 12, 17 and 22; types 4, 10, 15, 20 and 25 use entry 6.
int32_t CrewDeathCry(int32_t crewType) {
  switch (crewType) {
    case 1:
    case 5:
    case 7:
    case 12:
    case 17:
    case 22:
      return 1;
    case 2:
    case 8:
    case 13:
    case 18:
    case 23:
      return 2;
    case 4:
    case 10:
    case 15:
    case 20:
    case 25:
      return 6;
    default:
      // Negative types get -1, as types above 25 do.
      return crewType >= 0 && crewType <= 25 ? 3 : -1;  // -1: no entry, no cry
  }
}

// ---- orders -----------------------------------------------------------------------------

void Crew::mIssueOrder(int32_t code, Object* target, const FixedVector3& point, const FixedVector3& offset,
                       int32_t legal) {
  // Stored so that the Path command can carry the order out when the route ends.
  miOrderCode = code;
  // An order on the container the member is already in runs at once with arrived 0. Orders that
  // need arrival (enter, purchase, recruit, healing) then do nothing, and case or rob adds the
  // member as a worker from outside.
  if (container && target == container) {
    mCarryOutOrder(code, 0, target);
    return;
  }
  // An attack cannot start from inside; the member goes idle instead of leaving.
  if (code == ObjectCommand_Attack && container) {
    mSetCommand(CrewCommand_Idle);
    return;
  }
  mGoToTarget(target, &point, &offset, legal);
  // mGoToTarget leaves the command at Path; an attack replaces it so that the Attack case can fire
  // once in range.
  if (code == ObjectCommand_Attack) mSetCommand(CrewCommand_Attack);
}

void Crew::mGoToTarget(Object* target, const FixedVector3* point, const FixedVector3* offset, int32_t legal) {
  FixedVector3 goal = point ? *point : position;
  FixedVector3 fraction = offset ? *offset : FixedVector3();
  // A target overrides the point: its position becomes both the goal and the route fraction, and
  // the offset goes unused.
  if (target) {
    target->mGetPosition(&goal);
    fraction = goal;
  }
  // A new order clears any refusal still counting down.
  mi16RefusalTimer = 0;
  moGoal = goal;
  if (container) {
    mLeaveContainer();
    // If leaving fails, the member stays inside with no route and an unchanged command.
    if (container) return;
  }
  // Legal orders walk at walkSpeed; all others run at runSpeed.
  if (legal)
    mPathRoute(target, goal, fraction, 1, walkSpeed, PersonPose_Walk, 0);
  else
    mPathRoute(target, goal, fraction, 0, runSpeed, PersonPose_Run, 0);
  mSetCommand(CrewCommand_Path);
}

void Crew::mCarryOutOrder(int32_t code, int32_t arrived) {
  // Without a route there is no goal object, and most orders then return at once.
  mCarryOutOrder(code, arrived, route ? route->goalObject : nullptr);
}

void Crew::mCarryOutOrder(int32_t code, int32_t arrived, Object* target) {
  World& world = XWorld();
  switch (code) {
    case ObjectCommand_Enter:
    case ObjectCommand_EnterWithLockpicks:
      if (!arrived || !target) return;
      // Entering with lockpicks starts the target's idle alarm timer for this member before it
      // enters.
      if (code == ObjectCommand_EnterWithLockpicks) target->mStartIdleAlarmTimer(poolIndex);
      mEnter(target);
      world.moMap.mTriggerObjectEvents(kEventInside, target);
      return;
    case ObjectCommand_Case:
    case ObjectCommand_Zarbo: {
      // Case is mode 1 and the Zarbo order is mode 2, matching the siEnteringMode values.
      const int32_t mode = code == ObjectCommand_Case ? 1 : 2;
      if (!target) return;
      if (arrived) {
        // The mode is set only around this mEnter, so later plain enters add the member in mode 0.
        siEnteringMode = mode;
        mEnter(target);
        siEnteringMode = 0;
      } else if (target->mIsPolygonal()) {
        static_cast<PolygonalObject*>(target)->mAddWorker(poolIndex, mode);
      }
      if (code == ObjectCommand_Case) {
        // Level index 0 raises no cased event. A case then ends in the Null command, which goes
        // idle once the anim finishes.
        if (world.moPlayer.miLevelIndex != 0) world.moMap.mTriggerObjectEvents(kEventCased, target);
        mSetCommand(ObjectCommand_Null);
      }
      return;
    }
    case ObjectCommand_Drop: {
      // A slot outside 0..15 drops nothing.
      if (miOrderSlot < 0 || miOrderSlot >= CrewInventory_Slots) return;
      if (Equipment* item = mGetSlotItem(miOrderSlot)) PutDown(this, item);
      return;
    }
    // Hands the ordered slot's item to mpoUsedObject, which must be active and must not be this
    // member.
    case 9: {
      if (miOrderSlot < 0 || miOrderSlot >= CrewInventory_Slots) return;
      Equipment* item = mGetSlotItem(miOrderSlot);
      Object* taker = mpoUsedObject;
      if (!item || !IsActive(taker) || taker == this) return;
      TakeItemOutOfHolder(item);
      // A building buys the item for half its definition price, capped into the player's cash; a
      // price of 301 gives 150. Without a definition it pays 0, but the item is still freed.
      if (taker->mIsBuilding()) {
        const EquipDef* def = GetEquipDef(item->subtype);
        Player& player = world.moPlayer;
        player.miCash = static_cast<int32_t>(
            std::min<int64_t>(int64_t{player.miCash} + (def ? def->miPrice / 2 : 0), INT32_MAX));
        item->mMarkForFree();
        return;
      }
      // Any other taker gets the item as a child at its own position, linked directly on its
      // children list.
      item->position = taker->position;
      taker->children.mInsertOnList(&item->siblingLink);
      item->container = taker;
      item->mOnPlaced();
      return;
    }
    case ObjectCommand_Pickup: {
      // Only an item still lying loose on the map: another member may have
      // taken it since the order.
      if (!target || target->type != ObjectTypeEquipment || !IsActive(target) || !target->cell ||
          target->container)
        return;
      const int32_t slot = mFindFreeSlot();
      if (slot == CrewSlot_None) return;
      // The item leaves its map cell before it takes a slot, so it is never both lying and
      // carried.
      target->mUnlinkFromMapCell();
      mPutInSlot(slot, target);
      return;
    }
    case ObjectCommand_Purchase:
      if (!arrived || !target) return;
      mEnter(target);
      // The purchase screen opens only when entering really put the member inside.
      if (container == target)
        XWorldLink().mOpenPurchase(target, this);
      return;
    case ObjectCommand_Recruit:
      if (!arrived || !target) return;
      mEnter(target);
      XWorldLink().mOpenRecruit(target);
      return;
    case ObjectCommand_UseObjectOn:
      // No kind reacts to an item used on it; the route's gate exception,
      // set with the order, is what lets the member through a gate.
      return;
    // Enters the target, raises the inside event and starts the healing wait that mUpdate counts
    // down.
    case 14:
      if (!arrived || !target) return;
      mEnter(target);
      world.moMap.mTriggerObjectEvents(kEventInside, target);
      mSetCommand(CrewCommand_WaitingForHealing);
      mi16HealWait = kHealWaitTicks;
      return;
    default:
      return;
  }
}

// ---- entering and leaving -------------------------------------------------------------------

void Crew::mEnter(Object* target) {
  Object::mEnter(target);
  // The worker and alarm steps follow only when the base enter made the target this member's
  // container and the target is polygonal.
  if (!target || container != target || !target->mIsPolygonal()) return;
  static_cast<PolygonalObject*>(target)->mAddWorker(poolIndex, siEnteringMode);
  if (mHasWeaponDrawn()) target->mRaiseAlarm();
}

int32_t Crew::mCrewEnter(Object* target) {
  mEnter(target);
  // The member is marked arrested after entering and the type 13 events are triggered; the result
  // is always 1.
  mSetArrested(1);
  XWorld().moMap.mTriggerType13Events();
  return 1;
}

void Crew::mLeaveContainer() {
  if (container && container->mIsBuilding()) {
    auto* building = static_cast<Building*>(container);
    ObjectList& waiting = building->moWaitingItems;
    // From the head again after each item taken, until nothing left fits.
    bool taken = true;
    // Repeats until a pass takes nothing. The scan restarts at the head after each removal, so it
    // never walks on from an unlinked node.
    while (taken && waiting.count > 0) {
      taken = false;
      for (ObjectListNode* node = waiting.head; node; node = node->next) {
        Object* item = node->owner;
        // mCanCarry refuses non-equipment and, once the slots are full, everything except a Heat
        // Cure.
        if (!item || !mCanCarry(item)) continue;
        waiting.mRemoveFromList(node);
        // A Heat Cure is used up at once, and goes.
        if (!mAddToInventory(item) && item->subtype == Equipment_HeatCure) item->mMarkForFree();
        taken = true;
        break;
      }
    }
    // The building's inside event is cleared as the member leaves.
    XWorld().moMap.mSetObjectEvents(kEventInside, building, 0);
  }
  // Person's leave runs for any container, building or not.
  Person::mLeaveContainer();
}

int32_t Crew::mSetCommand(int32_t newCommand) {
  // A member without hit points given a command outside TakenWhenDead drops everything, is marked
  // for freeing, and gets 0.
  if (hitPoints <= 0 && !TakenWhenDead(newCommand)) {
    mDropAllCarried();
    mMarkForFree();
    return 0;
  }
  // Every command is refused while the member is hidden in a transfer with time left.
  if (command == CrewCommand_Transfer && miExitTimer > 0) return 0;
  return Person::mSetCommand(newCommand);
}

void Crew::mDropAllCarried() {
  while (Object* item = children.mGetFirst()) PutDown(this, item);
}

// ---- damage -----------------------------------------------------------------------------------

void Crew::mTakeDamage(int32_t amount, Object* source) {
  // No damage is taken when immortal, inside a container or already dead.
  if ((flags & ObjectFlag_Immortal) || container || hitPoints <= 0) return;
  if (Equipment* vest = mFindEquipment(Equipment_BodyVest)) {
    // With a vest the member takes a tenth of the damage (at least 1) and the vest half of the
    // rest. 40 damage gives the member 4 and the vest 18; 5 damage gives 1 and 2.
    const int32_t share = std::max(amount / 10, 1);
    vest->mTakeDamage((amount - share) >> 1, source);
    // A vest worn down to 0 hit points is taken out of the holder.
    if (vest->hitPoints <= 0 && mHoldsInSlot(vest)) TakeItemOutOfHolder(vest);
    amount = share;
  }
  // Only damage strictly below the hit points is survived, so equal damage kills.
  if (amount < hitPoints) {
    hitPoints = static_cast<int16_t>(hitPoints - amount);
    // A sound that is already playing is not interrupted.
    if (!mIsSoundPlaying()) mPlaySound(hitPoints * 4 > maxHitPoints ? kSoundHurt : kSoundBadlyHurt);
    return;
  }
  World& world = XWorld();
  // On death the player and the world link are told before the dying anim starts; then the kill is
  // recorded, the chasers are released and the type's cry is played.
  hitPoints = 0;
  world.moPlayer.mOnCrewMemberKilled(this);
  XWorldLink().mRemoveCrewMember(this);
  mSetCommandAnim(CrewCommand_Dying, 0, mPickAction(PersonAction_Dying, PersonAction_DyingOther));
  world.moKillStatistics.mRecordKill(this, source);
  mReleaseChasers();
  mPlayCommonSound(CrewDeathCry(subtype));
}

void Crew::mOnDeadTick() {
  // The heat is marked to wear down and let go, then the command becomes Death, which mUpdate
  // leaves alone.
  if (heatSource) {
    heatSource->flags |= kHeatWearsDown;
    heatSource = nullptr;
  }
  mSetCommand(CrewCommand_Death);
}

// ---- the law ------------------------------------------------------------------------------------

int32_t Crew::mThreatLevel() {
  // Any pursuing chaser gives 3; chasers that are present but not pursuing give 2.
  if (moChasers.count == 0) return 0;
  for (ObjectListNode* node = moChasers.head; node; node = node->next)
    if (Guard::mIsPursuingCrew(node->owner)) return 3;
  return 2;
}

void Crew::mScanForLaw() {
  // No scan while dead, while inside a container or while without heat.
  if (hitPoints <= 0 || container) return;
  const int32_t heat = mHeatValue();
  if (heat <= 0) return;
  Map& map = XWorld().moMap;
  // A miScanX of -1 starts a new sweep from the current position. Heat 80 gives radius 10, a 21 by
  // 21 square of 441 cells, and 45 ticks at 10 cells a tick; heat 23 still gives radius 3.
  if (miScanX < 0) {
    const int32_t r = heat > 23 ? heat >> 3 : kMinScanRadius;
    // The raw position shifted right by 16 gives the cell coordinates.
    const int32_t cx = position.x.raw >> 16, cy = position.y.raw >> 16;
    // Only the grid is scanned, however far the heat reaches.
    maiScanSquare[0] = std::clamp(cx - r, 0, MAP_SIZE - 1);
    maiScanSquare[1] = std::clamp(cy - r, 0, MAP_SIZE - 1);
    maiScanSquare[2] = std::clamp(cx + r, 0, MAP_SIZE - 1);
    maiScanSquare[3] = std::clamp(cy + r, 0, MAP_SIZE - 1);
    miScanX = maiScanSquare[0];
    miScanY = maiScanSquare[1];
  }
  for (int32_t n = 0; n < kScanCellsPerTick; ++n) {
    if (MapCell* cell = map.mGetCell(miScanX, miScanY)) {
      // The next node is read before Guard::mRespond, so the walk can go on if the officer leaves
      // this cell's list.
      ObjectListNode* next = nullptr;
      for (ObjectListNode* node = cell->objects.head; node; node = next) {
        next = node->next;
        if (node->owner && node->owner->mIsLawOfficer()) Guard::mRespond(node->owner, this);
      }
    }
    // Cells run along a row, then on to the next row. Past the last row the sweep ends and the
    // next call starts afresh.
    if (++miScanX > maiScanSquare[2]) {
      miScanX = maiScanSquare[0];
      if (++miScanY > maiScanSquare[3]) {
        miScanX = -1;
        return;
      }
    }
  }
}

void Crew::mReleaseChasers() {
  // Chasers are released from the head until the list is empty.
  while (ObjectListNode* node = moChasers.head) {
    Object* officer = node->owner;
    Guard::mRelease(officer);
    // An officer the stand-in doesn't know still leaves the list.
    if (moChasers.head == node) moChasers.mRemoveFromList(node);
  }
}

int32_t Crew::mSumSuspicionNearby() {
  Building* buildings[14] = {};
  int32_t distances[14] = {};
  // Finds up to 14 buildings within 2 cells; the count is also clamped to 14 when summing.
  const int32_t n =
      XWorld().moMap.mFindBuildingsInRadius(position, XFixed(2 << 16), buildings, distances, 14);
  int32_t sum = 0;
  for (int32_t i = 0; i < n && i < 14; ++i)
    if (buildings[i]) sum += buildings[i]->mGetWorkerSuspicion(this);
  return sum;
}

// ---- the per-tick update --------------------------------------------------------------------------

void Crew::mUpdate() {
  World& world = XWorld();
  // The changed-cell flag is cleared at the start of every tick.
  flags &= ~ObjectFlag_ChangedCell;
  // Members in play scan for the law; the others run their script instead.
  if (mIsInPlay())
    mScanForLaw();
  else
    mProcessScript();
  mTickWeapon();
  Object* inHand = mpoWeaponItem;
  // A living member outside with a weapon in hand adds the weapon's carry heat each tick.
  if (hitPoints > 0 && !container && inHand)
    if (const WeaponDef* def = mGetWeaponDef(); def && def->mu8CarryHeat)
      mGenerateHeatEx(def->mu8CarryHeat, 0, 0, 5);
  if (heatSource) {
    // The heat wears down while the member is dead or empty-handed, and stops wearing down
    // otherwise.
    if (hitPoints <= 0 || !inHand)
      heatSource->flags |= kHeatWearsDown;
    else
      heatSource->flags &= ~kHeatWearsDown;
  }
  // The anim stays frozen in Death and Dead.
  if (command != CrewCommand_Death && command != CrewCommand_Dead) mAdvanceAnim();

  // Stops, standing, and becomes idle.
  auto stand = [this] {
    mSetCommand(CrewCommand_Idle);
    speed = 0;
    mSetPoseAction(PersonPose_Stand);
  };
  auto refuse = [this, &stand] {
    // A refusal also starts the refusal timer.
    mi16RefusalTimer = CrewRefusalTicks;
    stand();
  };

  switch (command) {
    case ObjectCommand_Null:
      if (mIsAnimFinished(0)) {
        mSetPoseAction(PersonPose_Stand);
        mSetCommand(CrewCommand_Idle);
      }
      return;
    case CrewCommand_Idle: {
      if (container) {
        // Riding along: the position only, no map cell.
        position = container->position;
        return;
      }
      if (mIsAnimFinished(0)) {
        // After a finished anim, a member with nothing in hand has a 1 in 2000 chance to fidget.
        const bool fidget = world.mRandom(2000) == 0 && !inHand;
        mSetPoseAction(fidget ? PersonPose_Fidget : PersonPose_Stand);
      }
      mCheckObstruction(0);
      return;
    }
    case CrewCommand_Path: {
      if (route && mFollowPath()) return;
      // A missing or unfound route refuses with one of the sound entries 39..41.
      if (!route || route->reason != PathReason_Found) {
        refuse();
        mPlaySound(kSoundRefusal + static_cast<int32_t>(world.mRandom(3)));
      } else {
        stand();
        Object* goal = route->goalObject;
        FixedVector3 at;
        // The order runs when there is no goal object or the goal lies within kArrivedSquared;
        // otherwise the member only stands.
        if (!goal || FlatSquaredDistance32(*goal->mGetPosition(&at), position) < kArrivedSquared)
          mCarryOutOrder(miOrderCode, 1, goal);
      }
      // A scripted member's script advances once the path ends, whatever the outcome.
      if (!mIsInPlay()) mAdvanceScript(1);
      return;
    }
    case CrewCommand_Attack: {
      if (!route) {
        refuse();
        return;
      }
      Object* goal = route->goalObject;
      if (goal && !mCanAttack(goal)) {
        stand();
        return;
      }
      if (inHand)
        if (const WeaponDef* def = mGetWeaponDef()) {
          // Converts the 16.16 range into 1/32-cell units: 5 cells is raw 0x50000, and >> 11 gives
          // 160, so the goal must be less than 160 units away (25600 squared).
          const int64_t r = (def->mxRange.raw >> 11) & 0xfff;
          if (FlatSquaredDistance32(route->goalPosition, position) < r * r) {
            mFireWeapon(goal, route->goalPosition);
            mSetCommand(CrewCommand_Attacking);
            // Firing calls mRaiseLevel on the heat source with 160 plus World::mRandom(40).
            if (heatSource) heatSource->mRaiseLevel(static_cast<uint16_t>(160 + world.mRandom(40)));
            world.moMap.mTriggerObjectEvents(kEventShotAt, goal);
            return;
          }
        }
      // Out of range or unarmed, the member closes in along the route. At the route's end it
      // refuses if the route was not found, and stands otherwise.
      if (mFollowPath()) return;
      if (route->reason != PathReason_Found)
        refuse();
      else
        stand();
      return;
    }
    case CrewCommand_Attacking:
      // A crew member never runs dry.
      miFireCooldown = 0;
      miRounds = 1;
      if (mIsAnimFinished(0)) stand();
      return;
    case CrewCommand_Dying:
      if (!mIsAnimFinished(0)) return;
      // After the dying anim a member with heat goes to Dead, which lets the heat go on the next
      // tick, and one without heat goes straight to Death. Carried items are dropped in both
      // cases.
      mSetCommand(heatSource ? CrewCommand_Dead : CrewCommand_Death);
      mOnKilled(1);
      mDropAllCarried();
      return;
    case CrewCommand_Death:
      return;
    case CrewCommand_Dead:
      mOnDeadTick();
      return;
    case CrewCommand_Transfer:
      // Counts down from the CrewTransferTicks set by mSetExitPoint. At 0 the member reappears at
      // the exit point, joins its map cell and goes idle.
      if (miExitTimer > 0) --miExitTimer;
      if (miExitTimer > 0) return;
      position = moExitPoint;
      mLinkToMapCell();
      mSetCommand(CrewCommand_Idle);
      // The camera follows only a selected member.
      if (mIsSelected()) XWorldLink().mSetCameraTarget(position);
      return;
    case CrewCommand_WaitingForHealing:
      if (mi16HealWait > 0) --mi16HealWait;
      if (mi16HealWait > 0) return;
      // Below full health the service opens with full health as the target. At full health the
      // target is the current value, so nothing heals.
      if (hitPoints < maxHitPoints) {
        XWorldLink().mOpenService(container, this);
        mi16HealTarget = maxHitPoints;
      } else {
        mi16HealTarget = hitPoints;
      }
      miHealAccepted = 0;
      mSetCommand(CrewCommand_BeingHealed);
      return;
    case CrewCommand_BeingHealed:
      // Waits until miHealAccepted is 1, then heals one point a tick. At the target it sets the
      // container's crew flag on every tick it stays.
      if (miHealAccepted != 1) return;
      if (hitPoints < mi16HealTarget)
        ++hitPoints;
      else if (container)
        container->mSetCrewFlag(1);
      return;
    case PersonCommand_AnimLoop:
      mSetCommand(CrewCommand_Idle);
      return;
    case PersonCommand_Enter: {
      if (route && mFollowPath()) return;
      // On a found route the member enters the goal; otherwise the refusal timer starts, without a
      // sound. Either way the route is released and the member goes idle.
      const bool failed = !route || route->reason != PathReason_Found;
      Object* goal = route ? route->goalObject : nullptr;
      if (failed) {
        mi16RefusalTimer = CrewRefusalTicks;
      } else {
        mEnter(goal);
      }
      mReleaseRoute();
      mSetCommand(CrewCommand_Idle);
      return;
    }
    default:
      // Unhandled commands are traced and otherwise ignored.
      XTrace("Crew Attempting to execute command %s\n", ObjectCommandName(command));
      return;
  }
}

}  // namespace zarbo
