/*
 * Implements the walking base of every person kind: facing, stepping, route following, containers,
 * items, damage, knock-out and the buddy-group save block. mGoTo saves the goal and calls
 * mPathRoute, which plans through a route from the map's pool and parks the person at speed 0 in
 * the standing pose with the wanted speed and pose kept pending. Each tick mFollowPath waits for
 * the search, applies the pending pair once, and calls mStepTowards on the current waypoint, which
 * either turns one facing step or moves and then checks gates and obstructions.
 */
#include "game/objects/person.h"

#include <algorithm>
#include <cmath>

#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/objects/equipment.h"
#include "game/objects/kind_chunk.h"
#include "game/objects/polygonal_object.h"
#include "game/graphics/graphics_manager.h"
#include "game/world/world_link.h"
#include "platform/dialogs.h"
#include "zadu/chunk.h"
#include "zadu/math.h"

namespace zarbo {

namespace {

// One cell's step in each direction 0..7, in (x, y).
constexpr int8_t kStepX[8] = {0, -1, -1, -1, 0, 1, 1, 1};
// With kStepX, direction 0 is y-1, 2 is x-1, 4 is y+1 and 6 is x+1, with the odd directions as the
// diagonals between. FacingForSigns uses the same numbering.
constexpr int8_t kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The turn table: the next facing on the way from a facing (row) to a wanted
// facing (column), one step a tick.
constexpr uint8_t kTurn[8][8] = {
    {0, 1, 1, 1, 1, 7, 7, 7}, {0, 1, 2, 2, 2, 2, 0, 0}, {1, 1, 2, 3, 3, 3, 3, 1}, {2, 2, 2, 3, 4, 4, 4, 4},
    {3, 3, 3, 3, 4, 5, 5, 5}, {6, 6, 4, 4, 4, 5, 6, 6}, {7, 7, 7, 5, 5, 5, 6, 7}, {0, 0, 0, 0, 6, 6, 6, 7},
};

// The fallback sprite action for each pose when the item in hand gives none: Walk (3) gives 42,
// Run (4) gives 52, Fidget (5) gives 37, and Stand, Fire and Reload give action 0.
constexpr int32_t kDefaultPoseActions[PersonPose_Count] = {0, 0, 0, 42, 52, 37, 61, 0, 0, 61};

constexpr int32_t kDeathEvent = 17;
constexpr uint8_t kCorpsePage = 19;
// Bits of the heat source's flags: mOnKilled sets the victim-died bit, and mThreatLevel returns 0
// unless the threat bit is set.
constexpr uint32_t kHeatFlagVictimDied = 0x10;
constexpr uint32_t kHeatFlagThreat = 0x20;

// The next even direction: 0 or 1 gives 2, ..., 6 or 7 gives 0.
int32_t NextEvenDirection(int32_t d) {
  // Clearing the low bit and adding 2 wraps with & 7: 5 gives 4+2 = 6, and 7 gives 8 & 7 = 0.
  return ((d & 6) + 2) & 7;
}

FixedVector3 CellCorner(int32_t column, int32_t row) {
  // A cell is one whole unit in 16.16, so shifting left by 16 gives the cell's low corner, with
  // zero fraction and zero height.
  return FixedVector3(XFixed(column << 16), XFixed(row << 16), XFixed(0));
}

bool InGrid(int32_t column, int32_t row) {
  return column >= 0 && column < MAP_SIZE && row >= 0 && row < MAP_SIZE;
}

}  // namespace

int32_t PersonStatRanges::mRandomWalkSpeed() const {
  return walkBase + static_cast<int32_t>(XWorld().mRandom(static_cast<uint32_t>(walkSpread)));
}

int32_t PersonStatRanges::mRandomRunSpeed() const {
  return runBase + static_cast<int32_t>(XWorld().mRandom(static_cast<uint32_t>(runSpread)));
}

int32_t PersonStatRanges::mRandomHitPoints() const {
  return hitPointsBase + static_cast<int32_t>(XWorld().mRandom(static_cast<uint32_t>(hitPointsSpread)));
}

// ---- state --------------------------------------------------------------------

void Person::mInit() {
  miOrderCode = 0;
  mpoWeaponItem = nullptr;
  mpoSelectedItem = nullptr;
  miWeaponLayer = -1;
  miRounds = 0;
  miFireCooldown = 0;
  miSharedWeapon = 0;
  mi16Incapacitated = 0;
  miResumeCommand = 0;
  mu8WantedFacing = 0;
  mu8BuddyGroup = 0;
  mi16LastPiece = -1;
  // Each init takes one draw from the world's random stream for the bounce budget.
  mi16BounceBudget = static_cast<int16_t>(XWorld().mRandom(PersonBounceBudget));
  mi16PendingSpeed = 0;
  miPendingPose = 0;
  moGoal = FixedVector3();
  std::fill(std::begin(miKindWords), std::end(miKindWords), 0);
  SpriteObject::mInit();
}

int32_t Person::mThreatLevel() {
  if (!heatSource || !(static_cast<uint32_t>(heatSource->flags) & kHeatFlagThreat)) return 0;
  return heatSource->responders.count > 0 ? 3 : 2;
}

void Person::mSetFacing(int32_t direction) {
  // Every facing change should come through here so that facingBit stays one-hot and matches:
  // facing 5 gives 0x20.
  facing = static_cast<uint8_t>(direction & 7);
  facingBit = static_cast<uint8_t>(1u << facing);
}

int32_t Person::mIsOnMap() const {
  return cell && !Map::mIsOffMap(position) ? 1 : 0;
}

void Person::mRemoveFromWorld() {
  mMarkForFree();
  XWorld().moKillStatistics.mRecordKill(this, nullptr);
}

// ---- facing -------------------------------------------------------------------

int32_t Person::FacingForSigns(int32_t dx, int32_t dy) {
  // Only the signs count, so (10, 1) and (1, 10) both give the diagonal 5. A point exactly level
  // on one axis gives a straight facing.
  if (dx == 0) return dy > 0 ? 4 : 0;
  if (dx > 0) return dy == 0 ? 6 : dy > 0 ? 5 : 7;
  return dy == 0 ? 2 : dy > 0 ? 3 : 1;
}

int32_t Person::TurnStep(int32_t current, int32_t wanted) {
  // Traced from facing 0 to facing 4: row 0 gives 1, then 2, then 3, then 4, which is four ticks.
  // From 0 to 5 the path goes the other way: 7, 6, 5.
  return kTurn[current & 7][wanted & 7];
}

int32_t Person::mFaceTowards(const FixedVector3& point) {
  // Returns 1 on any tick it turned, even if that turn reached the wanted facing. It returns 0
  // only when it was already facing the point.
  const int32_t wanted =
      FacingForSigns(XFixedSubRaw(point.x.raw, position.x.raw), XFixedSubRaw(point.y.raw, position.y.raw));
  mu8WantedFacing = static_cast<uint8_t>(wanted);
  if (facing == wanted) return 0;
  mSetFacing(TurnStep(facing, wanted));
  mRestartAnim();
  return 1;
}

int32_t Person::mDirectionTo(const FixedVector3& point) const {
  const int32_t dx = XFixedSubRaw(point.x.raw, position.x.raw);
  const int32_t dy = XFixedSubRaw(point.y.raw, position.y.raw);
  // Uses the angle from XMathAtan2 instead of the signs, so it can give a different facing from
  // FacingForSigns for the same offset. The & 7 keeps the result in 0..7.
  return (-((XMathAtan2(dx, dy) + 0x5000) >> 13)) & 7;
}

int32_t Person::mTurnToFace(const FixedVector3& point) {
  const int32_t wanted = mDirectionTo(point);
  mu8WantedFacing = static_cast<uint8_t>(wanted);
  if (facing != wanted) {
    mSetFacing(TurnStep(facing, wanted));
    mRestartAnim();
  }
  // Unlike mFaceTowards, this returns 1 on the tick the last turn lands, so the caller can act on
  // the same tick.
  return facing == wanted ? 1 : 0;
}

int32_t Person::DefaultPoseAction(int32_t pose) {
  return pose >= 0 && pose < PersonPose_Count ? kDefaultPoseActions[pose] : 0;
}

void Person::mSetPoseAction(int32_t pose) {
  // An out-of-range pose leaves the action unchanged. An item in hand that is a sprite object with
  // its own pose table supplies the action, with the default passed as the alternative.
  if (pose < 0 || pose >= PersonPose_Count) return;
  const int32_t fallback = kDefaultPoseActions[pose];
  const auto* item =
      mpoWeaponItem && mpoWeaponItem->mIsSpriteObject() ? static_cast<SpriteObject*>(mpoWeaponItem) : nullptr;
  if (item && item->mpiPoseActions)
    mSetActionOr(item->mpiPoseActions[pose], fallback);
  else
    mSetAction(fallback);
}

int32_t Person::mIsStandingStill() const {
  return (!route || route->mIsSearchFinished()) && speed == 0 ? 1 : 0;
}

// ---- stepping and routes -----------------------------------------------------------

int32_t Person::mStepTowards(const FixedVector3& point) {
  const int32_t dx = XFixedSubRaw(point.x.raw, position.x.raw);
  const int32_t dy = XFixedSubRaw(point.y.raw, position.y.raw);
  // The distance before the step, in 1/32 cell; the squares need 64 bits.
  const double squared = static_cast<double>(int64_t{dx} * dx) + static_cast<double>(int64_t{dy} * dy);
  // The square root is the raw 16.16 distance, and shifting by 11 turns it into 1/32 cell. One
  // cell (0x10000) gives 32, so the result is 1024. Half a cell gives 256. Under 2/32 cell, d is 0
  // or 1, which mFollowPath treats as arrived.
  const int64_t d = static_cast<int64_t>(std::floor(std::sqrt(squared))) >> 11;
  // Caps the squared distance so the result stays within int32.
  const int32_t result = static_cast<int32_t>(std::min<int64_t>(d * d, PersonStep_Blocked));
  const int32_t wanted = FacingForSigns(dx, dy);
  mu8WantedFacing = static_cast<uint8_t>(wanted);
  // A tick spent turning moves nothing. It still reports the distance, so a caller keeps stepping
  // on the same waypoint.
  if (facing != wanted) {
    mSetFacing(TurnStep(facing, wanted));
    mRestartAnim();
    return result;
  }
  const int32_t s = speed;
  // Each axis is clamped to the speed on its own. With speed 0x2000 and an offset of (0x10000,
  // 0x800), the move is (0x2000, 0x800).
  const FixedVector3 delta(XFixed(std::clamp(dx, -s, s)), XFixed(std::clamp(dy, -s, s)), XFixed(0));
  if (s < 0 || !mMoveBy(delta) || !cell) return result;
  // A gate cell skips the obstruction check. When the gates refuse, the person goes back to
  // previousPosition and the caller sees PersonStep_Refused.
  if (cell->flags & MapCellFlag_Gate) {
    // Only a crew member's use order names a gate to let it through.
    if (!cell->mGatesLetThrough(route ? route->gateException : nullptr, this)) {
      mMoveTo(previousPosition);
      return PersonStep_Refused;
    }
  } else if (mCheckObstruction(1)) {
    return PersonStep_Blocked;
  }
  return result;
}

int32_t Person::mFollowPath() {
  // While the search runs, the person waits (1). A finished search that did not find a path ends
  // the route (0).
  if (!route || !route->mIsSearchFinished()) return 1;
  if (route->reason != PathReason_Found) return 0;
  // Applied once, on the first tick after the search finishes. mPathRoute stored the speed and
  // pose and left the person standing at speed 0.
  if (miPendingPose != 0 || mi16PendingSpeed != 0) {
    speed = mi16PendingSpeed;
    mSetPoseAction(miPendingPose);
    mi16PendingSpeed = 0;
    miPendingPose = 0;
  }
  // Without a map cell, for example inside a container, the route stays under way without
  // stepping.
  if (!cell) return 1;
  if (route->index < 0 || route->index >= route->count) return 0;
  const int32_t r = mStepTowards(route->mGetWaypointPos());
  // A gate refusal ends the route at once by moving it to its end.
  if (r == PersonStep_Refused) {
    route->mMoveToEnd();
    return 0;
  }
  if (r > 1) return 1;
  ++route->index;
  // A zero waypoint entry ends the route just as the count does.
  if (route->index >= route->count || route->waypoints[route->index] == 0) return 0;
  return 1;
}

int32_t Person::mPathRoute(Object* goal, const FixedVector3& point, const FixedVector3& offset, int32_t legal,
                           int32_t newSpeed, int32_t pose, int32_t priority) {
  // The route record is taken from the map's pool on first need and kept on the person for later
  // plans. When the pool is empty, nothing is planned and the result is 0.
  if (!route) {
    route = XWorld().moMap.mAllocPath();
    if (!route) {
      XTrace("Person:mPathRoute - Ran out of Paths\n");
      return 0;
    }
  }
  route->owner = this;
  if (legal)
    route->mPlanLegalPath(position, point, goal, offset, priority);
  else
    route->mPlanIllegalPath(position, point, goal, offset, priority);
  mi16PendingSpeed = static_cast<int16_t>(newSpeed);
  miPendingPose = pose;
  speed = 0;
  mSetPoseAction(PersonPose_Stand);
  return 1;
}

int32_t Person::mGoTo(Object* target, const FixedVector3& point, const FixedVector3& offset, int32_t legal) {
  // The goal is kept so that mCheckObstruction can replan towards it after a blocked step.
  moGoal = point;
  if (route && route->request) {
    route->mReleaseRequest();
    // A search without its request never finishes: the route ends here, and a
    // go-to handed to the container below leaves nothing under way.
    if (route->status == PathStatus_Searching) {
      route->status = PathStatus_Failed;
      route->reason = PathReason_LostSearch;
    }
  }
  if (container) {
    // Leaving a building clears container, so planning goes on below. A container that is still
    // set gets the go-to itself, unless its script is running, and the person plans nothing (0).
    if (container->mIsBuilding()) mLeaveContainer();
    if (container) {
      if (!container->script.mIsRunning()) container->mGoToTarget(target, &point, &offset, legal);
      return 0;
    }
  }
  // Legal plans walk at walk speed. Other plans run at run speed. Both use priority 1.
  if (legal)
    mPathRoute(target, point, offset, 1, walkSpeed, PersonPose_Walk, 1);
  else
    mPathRoute(target, point, offset, 0, runSpeed, PersonPose_Run, 1);
  return 1;
}

void Person::mGoToTarget(Object* target, const FixedVector3* point, const FixedVector3* offset,
                        int32_t legal) {
  // A null point means the current position, and a null offset means a zero offset. The command is
  // set only when the person plans its own route.
  const FixedVector3 goal = point ? *point : position;
  const FixedVector3 fraction = offset ? *offset : FixedVector3();
  if (mGoTo(target, goal, fraction, legal)) mSetCommand(legal ? PersonCommand_LegalPath : PersonCommand_Path);
}

void Person::mIssueOrder(int32_t orderCode, Object* target, const FixedVector3& point,
                         const FixedVector3& offset, int32_t legal) {
  miOrderCode = orderCode;
  mGoToTarget(target, &point, &offset, legal);
  // Order code 6 switches to the attack command. Any other code passes the current command back to
  // mSetCommand.
  mSetCommand(orderCode == 6 ? PersonCommand_Attack : command);
}

void Person::mGoToWithRandomOffset(const FixedVector3& point) {
  // One draw per statement: the order of a call's arguments is up to the
  // compiler, and x must take the first draw in every build.
  const int32_t x = RandRange(0x10000);
  const int32_t y = RandRange(0x10000);
  const FixedVector3 offset(XFixed(x), XFixed(y), XFixed(0));
  // No target object and legal 0, so this go-to is always a run.
  mGoToTarget(nullptr, &point, &offset, 0);
}

void Person::mForgetObject(Object* freed) {
  // Clears the item pointers so that no freed item stays in hand or selected.
  SpriteObject::mForgetObject(freed);
  if (mpoWeaponItem == freed) mpoWeaponItem = nullptr;
  if (mpoSelectedItem == freed) mpoSelectedItem = nullptr;
}

void Person::mLeaveContainer() {
  Object* box = container;
  if (!box) return;
  box->children.mRemoveFromList(&siblingLink);
  box->mUpdateFlagFromChildren();
  // Crew members leaving a polygonal object are also taken off its worker list.
  if (mIsCrewMember() && box->mIsPolygonal()) static_cast<PolygonalObject*>(box)->mRemoveWorker(this);
  FixedVector3 point;
  box->mGetEntryPoint(&point);
  // The exit spot is snapped to the centre of the entry point's cell. The person is then relinked
  // into the map with container already cleared.
  point.x = point.x.mCellCentre();
  point.y = point.y.mCellCentre();
  position = point;
  container = nullptr;
  mLinkToMapCell();
  // Crew members go idle. Others, unless a script drives them, start finding a path at walk speed.
  if (mIsCrewMember())
    mSetCommand(CrewCommand_Idle);
  else if (!script.mIsRunning())
    mSetCommandAnim(PersonCommand_FindPath, walkSpeed, PersonAction_Walk);
  // The vehicle hears that its passenger got out.
  box->mOnEntered(this);
}

// ---- buddies, attraction, items ----------------------------------------------------

void Person::mGoToBuddy(Object* other) {
  if (!other || other == this || !other->mIsPerson()) return;
  // Only persons in the same buddy group answer. Any other object, or the person itself, is
  // ignored.
  if (static_cast<Person*>(other)->mu8BuddyGroup != mu8BuddyGroup) return;
  // A spot within two cells of the buddy, kept on the grid.
  const int32_t x = XFixedAddRaw(other->position.x.raw, XMathRandRange(-0x20000, 0x20000));
  const int32_t y = XFixedAddRaw(other->position.y.raw, XMathRandRange(-0x20000, 0x20000));
  // 0x20000 is two cells, and the clamp keeps the spot at 0..0x7fffff. A buddy at x 0x18000 with a
  // draw of -0x20000 gives a negative x, clamped to 0.
  const FixedVector3 point(XFixed(std::clamp(x, 0, 0x7fffff)), XFixed(std::clamp(y, 0, 0x7fffff)), XFixed(0));
  mGoToTarget(other, &point, &point, 0);
}

void Person::mBeAttracted(Object* target) {
  // A running script blocks attraction. The person runs to the target's entry point, and the
  // Attracted command then replaces the path command; mCheckObstruction ignores blocked cells
  // under that command.
  if (!target || script.mIsRunning()) return;
  FixedVector3 point;
  target->mGetEntryPoint(&point);
  const FixedVector3 offset;
  mGoToTarget(target, &point, &offset, 0);
  mSetCommand(PersonCommand_Attracted);
}

void Person::mSelectItem(Object* item) {
  if (!item) return;
  const EquipDef* def = item->type == ObjectTypeEquipment ? GetEquipDef(item->subtype) : nullptr;
  // An item that needs a target is selected only when the hand is empty, and picking it again
  // deselects it. With a weapon in hand nothing changes.
  if (def && def->mNeedsTarget()) {
    if (!mpoWeaponItem) mpoSelectedItem = mpoSelectedItem == item ? nullptr : item;
  } else if (def && def->mIsUsedAtOnce()) {
    static_cast<Equipment*>(item)->mUseItem(this);
  } else {
    // Any other item, including non-equipment, clears the selection.
    mpoSelectedItem = nullptr;
  }
}

// ---- free cells and obstruction -----------------------------------------------------

FixedVector3 Person::mFindFreeSpot() {
  Map& map = XWorld().moMap;
  const int32_t column = position.x.mInteger(), row = position.y.mInteger();
  // Outwards from the person's cell: the first cell not blocked, the seventh
  // whatever it holds; -1 when the grid ends first.
  auto scan = [&](int32_t direction, int32_t& outColumn, int32_t& outRow) {
    // Steps 1..6 take the first unblocked cell. Step 7 is taken whatever it holds. Leaving the
    // grid first fails the scan.
    for (int32_t k = 1; k <= 7; ++k) {
      const int32_t c = column + kStepX[direction] * k, r = row + kStepY[direction] * k;
      if (!InGrid(c, r)) return false;
      if (k == 7 || !map.mGetCell(c, r)->mIsBlocked(nullptr, this)) {
        outColumn = c;
        outRow = r;
        return true;
      }
    }
    return false;
  };
  int32_t c = 0, r = 0;
  if (scan(facing & 7, c, r)) return CellCorner(c, r);
  // If the facing direction fails, the next even direction is tried, and the person turns to face
  // it only when that scan succeeds. A diagonal facing 3 tries 4.
  const int32_t rotated = NextEvenDirection(facing);
  if (scan(rotated, c, r)) {
    mSetFacing(rotated);
    mRestartAnim();
    return CellCorner(c, r);
  }
  // When both scans fail, the fallback is the person's own cell corner, with column and row masked
  // to 7 bits.
  return CellCorner(column & 0x7f, row & 0x7f);
}

FixedVector3 Person::mFindFreeNeighbourCell() {
  Map& map = XWorld().moMap;
  const int32_t column = position.x.mInteger(), row = position.y.mInteger();
  // Only a blocked own cell looks further. The neighbours are tried in the order x-1, x+1, y-1,
  // y+1, and the first in the grid with no cars is taken; it is not checked for other blocking.
  if (cell && cell->mIsBlocked(nullptr, this)) {
    static constexpr int8_t kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& n : kNeighbours) {
      const int32_t c = column + n[0], r = row + n[1];
      if (InGrid(c, r) && map.mGetCell(c, r)->carCount == 0) return CellCorner(c, r);
    }
  }
  return CellCorner(column & 0x7f, row & 0x7f);
}

int32_t Person::mCheckObstruction(int32_t replan) {
  if (command == PersonCommand_Attracted || !cell || !cell->mIsBlocked(nullptr, this)) return 0;
  // Without replan, the reaction is left to mHandleObstruction.
  if (!replan) {
    mHandleObstruction();
    return 1;
  }
  mMoveTo(previousPosition);
  // The replan starts from a free neighbour cell and aims at the saved goal with priority 0.
  if (route) route->mReplanWithPriority(mFindFreeNeighbourCell(), moGoal, 0);
  return 1;
}

void Person::mWalkPerimeter() {
  // Nothing is checked unless the forward step succeeded.
  if (!mStepForward(speed)) return;
  Map& map = XWorld().moMap;
  const int32_t column = position.x.mInteger(), row = position.y.mInteger();
  // A neighbour outside the grid counts as blocking.
  auto blocking = [&](int32_t direction) {
    const int32_t c = column + kStepX[direction & 7], r = row + kStepY[direction & 7];
    if (!InGrid(c, r)) return true;
    const MapCell* next = map.mGetCell(c, r);
    const MapPiece* piece = next->pieceIndex != 0 ? next->mGetPiece() : nullptr;
    return piece && piece->mIsBlocking();
  };
  // Turns are quarter turns (two facings); the perimeter flag flips the side. When the cell ahead
  // is blocked, the person turns away. Otherwise, if the cell on the other side is open, it turns
  // into it and keeps to the edge.
  const int32_t turn = (flags & ObjectFlag_PerimeterLeft) ? -2 : 2;
  if (blocking(facing)) {
    mSetFacing(facing + turn);
    mRestartAnim();
  } else if (!blocking(facing - turn)) {
    mSetFacing(facing - turn);
    mRestartAnim();
  }
}

// ---- damage, dying, death, knock-out --------------------------------------------------

void Person::mTakeDamage(int32_t amount, Object* source) {
  // An immortal or already dead person takes nothing.
  if ((flags & ObjectFlag_Immortal) || hitPoints <= 0) return;
  const int32_t left = hitPoints - amount;
  if (left > 0) {
    // The clamp keeps the result within int16 range for hitPoints.
    hitPoints = static_cast<int16_t>(std::min<int32_t>(left, INT16_MAX));
    // A hit of 20 or more prefers the big hurt action, and smaller hits prefer the small one; each
    // falls back to the other.
    if (amount >= 20)
      mSetActionOr(PersonAction_HurtBig, PersonAction_HurtSmall);
    else
      mSetActionOr(PersonAction_HurtSmall, PersonAction_HurtBig);
    mStartHurtTimer();
    return;
  }
  // The killing blow zeroes hit points, starts dying, and records the kill with its source.
  hitPoints = 0;
  mStartDying();
  XWorld().moKillStatistics.mRecordKill(this, source);
}

void Person::mStartDying() {
  // Males cry with sound 1..3 and others with 4..6, since mRandom(3) gives 0..2.
  const int32_t cry = (mIsMale() ? 1 : 4) + static_cast<int32_t>(XWorld().mRandom(3));
  mPlayCommonSound(cry);
  mSetCommandAnim(PersonCommand_Dying, 0, mPickAction(PersonAction_Dying, PersonAction_DyingOther));
}

void Person::mOnKilled(int32_t leaveCorpse) {
  hitPoints = 0;
  // The weapon layer is hidden and the hand emptied before the corpse page is set.
  if (miWeaponLayer >= 0) mHideLayer(miWeaponLayer);
  mpoWeaponItem = nullptr;
  if (heatSource)
    heatSource->flags = static_cast<int32_t>(static_cast<uint32_t>(heatSource->flags) | kHeatFlagVictimDied);
  if (leaveCorpse)
    if (SpritePage* corpse = XGraphicsManager().mFindSpritePage(kCorpsePage))
      mSetAnimSet(corpse, 0x80, mGetAction());
  XWorld().moMap.mTriggerObjectEvents(kDeathEvent, this);
  XWorldLink().mRemoveMiniMapMarker(this);
}

void Person::mForgetItem(Object* item) {
  if (!item) return;
  if (mpoWeaponItem == item) {
    if (miWeaponLayer >= 0) mHideLayer(miWeaponLayer);
    mpoWeaponItem = nullptr;
  }
  if (mpoSelectedItem == item) mpoSelectedItem = nullptr;
}

void Person::mKnockOut(int32_t seconds) {
  // Dead or already falling persons ignore this. The current command is kept for resuming.
  if (hitPoints <= 0 || command == PersonCommand_KnockedOut || command == PersonCommand_FallingDown) return;
  miResumeCommand = command;
  if (!mIsCrewMember()) {
    mSetCommandAnim(PersonCommand_FallingDown, 0, mPickAction(PersonAction_Dying, PersonAction_DyingOther));
    // Crew members do not fall. For others, seconds become ticks at 30 a second, clamped to int16:
    // 5 gives 150, and 2000 gives 32767.
    mi16Incapacitated = static_cast<int16_t>(std::clamp(seconds * 30, 0, int32_t{INT16_MAX}));
  }
  // Every knocked-out person stops its script, crew members included.
  script.mSetRunning(0);
}

// ---- the per-type block ------------------------------------------------------------------

void Person::mWriteKindChunk(XChunk* file) {
  WriteKindBlock(file, [this](FILE* stream) {
    XChunk group;
    // The buddy group is written as its own sub-chunk inside the kind block.
    group.mBeginWrite(PersonChunk_BuddyGroup, stream);
    group.mWriteU8(mu8BuddyGroup);
    group.mEndWrite();
  });
}

void Person::mReadKindChunk(XChunk* file) {
  ReadKindChunks(file, [this](uint16_t id, XChunk& chunk) {
    // Any other chunk id returns false. The buddy-group chunk returns true even when the byte
    // cannot be read, and then the group is left unchanged.
    if (id != PersonChunk_BuddyGroup) return false;
    uint8_t group = 0;
    if (chunk.mReadU8(&group) == 1) mu8BuddyGroup = group;
    return true;
  });
}

}  // namespace zarbo
