// The person's per-tick processor and the behaviour commands 62..93: walking
// the network of walkways, choice points, exits and road crossings, the
// script-driven walks, knock-out, dying and death.
#include <algorithm>

#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/objects/person.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

// Equipment subtype spawned where a person dies; mCmd_Dying puts the dropped cash into it.
constexpr int32_t kEquipmentCash = 73;
// Equipment subtype that mCmd_Dying adds for a dying law officer, on 128 of the 256 values
// RandRange(256) can return.
constexpr int32_t kEquipmentDonut = 76;
// Walkers cross a lane only while the junction's phase is at least this value; mCmd_ToNode sends
// them back at junctions with this many phases or fewer.
constexpr int32_t kPedestrianPhase = 4;      // lights with more phases than this let walkers cross from it on
constexpr int32_t kScriptGotoNear = 0x4000;  // 4 cells, squared, in 1/32 cell
// Squared nearness at which mCmd_Attracted enters its goal: three times kScriptGotoNear, so about
// 6.9 cells on the same scale.
constexpr int32_t kAttractedNear = 0xC000;

enum class PieceKind { None, Walkway, Choice, Exit, Lane, Other };

// Sorts a piece for the walkers: area pieces by subtypes 0, 1 and 2, a road of subtype 0 as a
// lane, anything else as Other and a missing piece as None.
PieceKind KindOf(const MapPiece* piece) {
  if (!piece) return PieceKind::None;
  if (piece->mIsArea()) {
    switch (piece->subtype) {
      case 0:
        return PieceKind::Walkway;
      case 1:
        return PieceKind::Choice;
      case 2:
        return PieceKind::Exit;
      default:
        return PieceKind::Other;
    }
  }
  if (piece->type == MapPieceType_Road && piece->subtype == 0) return PieceKind::Lane;
  return PieceKind::Other;
}

// A cell whose pieceIndex is 0 belongs to no piece, so null is returned without asking the cell.
MapPiece* PieceOf(const MapCell* cell) {
  return cell && cell->pieceIndex != 0 ? cell->mGetPiece() : nullptr;
}

// Indices of 0 or below name no piece, so a saved index of 0 gives null.
MapPiece* PieceAt(int32_t index) {
  return index > 0 ? XWorld().moMap.mGetPiece(index) : nullptr;
}

// A script operand as a cell of the grid.
int32_t OperandCell(const ScriptContext& script, int32_t n) {
  // Clamped into the grid: an operand of -3 gives 0, and one past MAP_SIZE - 1 gives MAP_SIZE - 1.
  return std::clamp(script.mGetOperand(n), 0, MAP_SIZE - 1);
}

bool IsActive(const Object* object) {
  return object && object->activeLink.list;
}

}  // namespace

// Runs once per tick: counts down hurt time, drops persons that are neither carried nor on the
// map, advances weapon, script and animation as the command allows, settles a finished hurt
// animation and then hands the tick to the behaviour of the current command.
void Person::mUpdate() {
  mCountDownHurtTimer();
  // Out of the world: neither inside something nor on the map. RandomPath
  // sets down those that left on purpose.
  if (!container && !mIsOnMap() && command != PersonCommand_RandomPath) {
    if (!(flags & ObjectFlag_FreeAfterUpdate)) mRemoveFromWorld();
    return;
  }
  // A dead person skips weapon, script and animation advance, so the lying frame that mCmd_Death
  // sets is held.
  if (command == PersonCommand_Death) {
    mCmd_Death();
    return;
  }
  // A knocked-out person advances its own animation in mCmd_KnockedOut; a dying one still animates
  // but neither fires nor runs its script.
  if (command != PersonCommand_KnockedOut) {
    if (command != PersonCommand_Dying) {
      mTickWeapon();
      mProcessScript();
    }
    mAdvanceAnim();
  }
  const int32_t action = mGetAction();
  // Once a hurt animation ends, the pose follows the pace: stopped, walking or running. A speed
  // matching none of these leaves the hurt action in place.
  if ((action == PersonAction_HurtSmall || action == PersonAction_HurtBig) && mIsAnimFinished(0)) {
    if (speed == 0)
      mSetPoseAction(PersonPose_Stand);
    else if (speed == walkSpeed)
      mSetPoseAction(PersonPose_Walk);
    else if (speed == runSpeed)
      mSetPoseAction(PersonPose_Run);
  }
  switch (command) {
    case PersonCommand_Null:
    case PersonCommand_AnimLoop:
    // These commands get no per-tick work beyond the script and animation updates above.
    case 0:
      return;
    case PersonCommand_Fearful:
      mCmd_Fearful();
      return;
    case PersonCommand_Dying:
      mCmd_Dying();
      return;
    case PersonCommand_ScriptGoto:
      mCmd_ScriptGoto();
      return;
    case PersonCommand_ToNode:
      mCmd_ToNode();
      return;
    case PersonCommand_PickNode:
      mCmd_PickNode();
      return;
    case PersonCommand_PickNodeNotSameDirection:
      mCmd_PickNodeNotSameDirection();
      return;
    case PersonCommand_WaitNode:
      mCmd_WaitNode();
      return;
    case PersonCommand_RandomPath:
      mCmd_RandomPath();
      return;
    case PersonCommand_FindPath:
      mCmd_FindPath();
      return;
    case PersonCommand_ScriptJoinCrew:
      mCmd_ScriptJoinCrew();
      return;
    case PersonCommand_Path:
      mCmd_Path();
      return;
    case PersonCommand_LegalPath:
      mCmd_LegalPath();
      return;
    case PersonCommand_LegalWaitNode:
      mCmd_LegalWaitNode();
      return;
    case PersonCommand_Enter:
      mCmd_Enter();
      return;
    case PersonCommand_ScriptRelative:
      mCmd_ScriptRelative();
      return;
    case PersonCommand_ScriptInsidePath:
      mCmd_ScriptInsidePath();
      return;
    case PersonCommand_ScriptPerimeter:
      mCmd_ScriptPerimeter();
      return;
    case PersonCommand_ToHeat:
      mCmd_ToHeat();
      return;
    case PersonCommand_AtHeat:
      mCmd_AtHeat();
      return;
    case PersonCommand_Attack:
      mCmd_Attack();
      return;
    case PersonCommand_KnockedOut:
      mCmd_KnockedOut();
      return;
    case PersonCommand_FallingDown:
      mCmd_FallingDown();
      return;
    case PersonCommand_GettingUp:
      mCmd_GettingUp();
      return;
    case PersonCommand_Attracted:
      mCmd_Attracted();
      return;
    case PersonCommand_FleeCrime:
      mCmd_FleeCrime();
      return;
    case PersonCommand_Hide:
      mCmd_Hide();
      return;
    case PersonCommand_WaitTillFinishedPath:
      mCmd_WaitTillFinishedPath();
      return;
    case PersonCommand_HandleObstruction:
      mCmd_HandleObstruction();
      return;
    default:
      // Every law pursuit command in this range shares one handler, which is given the command to
      // tell them apart.
      if (command >= PersonCommand_LawStartChasingCrew && command <= PersonCommand_LawStopChasingAlarm) {
        mCmd_LawPursuit(command);
        return;
      }
      // An unknown command is only traced; it stays set, so the trace repeats each tick.
      XTrace("Person Attempting to execute command %s\n", mGetCommandName());
  }
}

// ---- falling, knock-out, dying ---------------------------------------------------------

void Person::mCmd_Fearful() {
  // Walks straight on at the current speed; once off the map the person is unlinked and RandomPath
  // sets it down again at a spawn area.
  mStepForward(speed);
  if (Map::mIsOffMap(position)) {
    mUnlinkFromMapCell();
    mSetCommand(PersonCommand_RandomPath);
  }
}

// Works in two stages: the first tick stops the person and starts a dying animation, later ticks
// wait for it to end. Then the command turns to Death, a cash item and, for law officers,
// sometimes a donut are spawned, the kill is reported and everything carried is taken out. A
// person with no dying animation is marked for freeing and goes through the drops in that same
// tick, reported to mOnKilled with 0 instead of 1.
void Person::mCmd_Dying() {
  const int32_t action = mGetAction();
  bool removed = false;
  if (action != PersonAction_Dying && action != PersonAction_DyingOther) {
    const int32_t lying = mPickAction(PersonAction_Dying, PersonAction_DyingOther);
    if (lying) {
      speed = 0;
      mSetAction(lying);
      return;
    }
    mMarkForFree();
    removed = true;
  }
  if (!removed && !mIsAnimFinished(0)) return;
  mSetCommand(PersonCommand_Death);
  Map& map = XWorld().moMap;
  if (Object* cashItem = map.mSpawnObject(ObjectTypeEquipment, kEquipmentCash, position, 0, 1))
    cashItem->cash = static_cast<uint16_t>(mGetDropCash());
  if (mIsLawOfficer() && RandRange(256) < 128)
    map.mSpawnObject(ObjectTypeEquipment, kEquipmentDonut, position, 0, 1);
  mOnKilled(removed ? 0 : 1);
  mTakeAllOut();
}

// Keeps a corpse lying: once a dying action is set nothing changes; if another action replaced it,
// a dying action is set again at speed 0, and a person with none is marked for freeing.
void Person::mCmd_Death() {
  const int32_t action = mGetAction();
  if (action == PersonAction_Dying || action == PersonAction_DyingOther) return;
  const int32_t lying = mPickAction(PersonAction_Dying, PersonAction_DyingOther);
  if (!lying) {
    mMarkForFree();
    return;
  }
  speed = 0;
  mSetAction(lying);
}

void Person::mCmd_FallingDown() {
  if (mIsAnimFinished(0)) mSetCommand(PersonCommand_KnockedOut);
}

// mUpdate does not animate a knocked-out person, so the fall finishes here and then holds.
// mi16Incapacitated drops by one per tick: a value of 30 gets the person up on the 30th tick.
void Person::mCmd_KnockedOut() {
  if (!mIsAnimFinished(0)) mAdvanceAnim();
  --mi16Incapacitated;
  if (mi16Incapacitated <= 0) {
    mSetCommandAnim(PersonCommand_GettingUp, 0, PersonAction_Stand);
    // A count that started at 0 or below ends at 0 too; mCanAttack treats 0 or less as attackable
    // again.
    mi16Incapacitated = 0;
  }
}

// Once up, the person goes back to miResumeCommand.
void Person::mCmd_GettingUp() {
  if (mIsAnimFinished(0)) mSetCommand(miResumeCommand);
}

// ---- walking the network ------------------------------------------------------------------

void Person::mCmd_ToNode() {
  // The walk action is set only when missing, so the walking animation is not restarted every
  // tick.
  if (mGetAction() != PersonAction_Walk) {
    speed = walkSpeed;
    mSetAction(PersonAction_Walk);
  }
  // The piece index before the step; a different index after it means the person entered a new
  // piece.
  const int32_t leftIndex = cell ? cell->pieceIndex : 0;
  if (!mStepForward(speed)) return;
  if (mCheckObstruction(0)) return;
  // A walker that stepped off the map is dropped by mUpdate on the next tick, as ToNode is not
  // RandomPath.
  if (!mIsOnMap() || cell->pieceIndex == leftIndex) return;
  // Steps back out of the new piece and then chooses any direction but the current facing.
  auto bounce = [this] {
    mMoveTo(previousPosition);
    mSetCommand(PersonCommand_PickNodeNotSameDirection);
  };
  if (cell->flags & MapCellFlag_Gate) {
    bounce();
    return;
  }
  Map& map = XWorld().moMap;
  MapPiece* entered = PieceOf(cell);
  const MapPiece* left = PieceAt(leftIndex);
  switch (KindOf(entered)) {
    // Entering good ground refills the bounce budget. A walkway lets the person carry on only when
    // it has an exit in the facing direction.
    case PieceKind::Walkway:
      mi16BounceBudget = PersonBounceBudget;
      if (!(entered->exitDirections & facingBit)) mSetCommand(PersonCommand_PickNode);
      return;
    case PieceKind::Choice:
      mi16BounceBudget = PersonBounceBudget;
      mSetCommand(PersonCommand_PickNode);
      return;
    case PieceKind::Exit:
      mi16BounceBudget = PersonBounceBudget;
      // An exit piece takes the person off the map; RandomPath sets it down at a spawn area.
      mUnlinkFromMapCell();
      mSetCommand(PersonCommand_RandomPath);
      return;
    case PieceKind::Lane:
      mi16BounceBudget = PersonBounceBudget;
      // Only a walkway leads onto the crossing under the lights.
      if (left && left->type == MapPieceType_Area && left->subtype == 0) {
        // From a walkway onto a lane: no junction means choosing again, lights with too few phases
        // send the walker back, an earlier phase makes it stand and wait, and otherwise it walks
        // on. Entering a lane from anything else keeps the walk going.
        const Junction* junction =
            map.mGetLaneJunctionNear(entered, position.x.mInteger(), position.y.mInteger());
        if (!junction)
          mSetCommand(PersonCommand_PickNode);
        else if (junction->phaseCount <= kPedestrianPhase)
          bounce();
        else if (junction->phase < kPedestrianPhase)
          mSetCommandAnim(PersonCommand_WaitNode, 0, PersonAction_Stand);
      }
      return;
    default:
      break;
  }
  // Any other piece, or none: moving on within pieces of the same type and subtype that exit the
  // facing way is fine. Otherwise the walker bounces, one budget unit per bounce; with the budget
  // spent it is refilled and the person looks for a path instead.
  if (left && entered && left->type == entered->type && left->subtype == entered->subtype &&
      (entered->exitDirections & facingBit))
    return;
  if (mi16BounceBudget > 0) {
    --mi16BounceBudget;
    bounce();
  } else {
    mi16BounceBudget = PersonBounceBudget;
    mSetCommand(PersonCommand_FindPath);
  }
}

// Faces a random direction among the choices and walks on; with no choice left the piece's exit
// mask is passed instead.
void Person::mPickNodeFrom(int32_t choices, int32_t mask) {
  int32_t bit = RandomDirectionBit(choices);
  if (!bit) bit = mask;
  mSetFacing(DirectionOfBit(bit));
  mSetCommand(PersonCommand_ToNode);
  speed = walkSpeed;
  mRestartAnim();
}

void Person::mCmd_PickNode() {
  const MapPiece* piece = PieceOf(cell);
  const int32_t m = piece ? piece->exitDirections : 0;
  const int32_t e = piece ? piece->sideMask : 0;
  const int32_t o = mOppositeDirectionBit(facingBit);
  // Candidates are the piece's exits, or 0x55 (bits 0, 2, 4 and 6) when it lists none, minus the
  // way back and the side mask. Exits 0x15 with the way back 0x01 and no side mask leave 0x14, two
  // choices.
  mPickNodeFrom((m ? m : 0x55) & ~o & ~e, m);
}

void Person::mCmd_PickNodeNotSameDirection() {
  const MapPiece* piece = PieceOf(cell);
  const int32_t m = piece ? piece->exitDirections : 0;
  const int32_t e = piece ? piece->sideMask : 0;
  // Like mCmd_PickNode but drops the current facing rather than the way back, so after a bounce
  // the walker may turn round but not try the same way again.
  mPickNodeFrom((m ? m : 0x55) & ~e & ~facingBit, m);
}

// Stands at the lane until the junction reaches the crossing phase, then walks on; no cell, or no
// junction nearby, lets the person go at once.
void Person::mCmd_WaitNode() {
  const Junction* junction =
      cell ? XWorld().moMap.mGetLaneJunctionNear(PieceOf(cell), position.x.mInteger(), position.y.mInteger())
           : nullptr;
  // Without lights to wait for, the walker goes on.
  if (!junction || junction->phase >= kPedestrianPhase)
    mSetCommandAnim(PersonCommand_ToNode, walkSpeed, PersonAction_Walk);
}

// Sets the person down on the network: up to PersonSpawnAttempts times it picks a random spawn
// area and a random point in that area's cell, taking the first point whose cell holds no objects.
void Person::mCmd_RandomPath() {
  Map& map = XWorld().moMap;
  for (int32_t attempt = 0; attempt < PersonSpawnAttempts && map.miSpawnAreaCount > 0; ++attempt) {
    const int32_t count = std::min(map.miSpawnAreaCount, MAP_SPAWN_AREAS);
    const MapPiece* piece = map.spawnAreas[static_cast<std::size_t>(RandRange(count))];
    if (!piece) break;
    // The fractions in two statements: x takes the first draw whichever
    // compiler built the game.
    const int32_t fractionX = RandRange(0x10000);
    const int32_t fractionY = RandRange(0x10000);
    // The area's cell plus a random 16-bit fraction on each axis: x 12 with fraction 0x8000 gives
    // 12.5 cells.
    const FixedVector3 point(XFixed((piece->x << 16) | fractionX), XFixed((piece->y << 16) | fractionY), XFixed(0));
    if (map.mGetCellAt(point)->objects.count != 0) continue;
    mSetFacing(DirectionOfBit(RandomDirectionBit(piece->exitDirections)));
    mSetCommand(PersonCommand_ToNode);
    speed = walkSpeed;
    mUnlinkFromMapCell();
    position = point;
    // previousPosition is set too, so a bounce on the first step does not jump back to the old
    // spot.
    previousPosition = point;
    mLinkToMapCell();
    mRestartAnim();
    return;
  }
  // No spawn areas, an empty slot, or every try landing on an occupied cell: the person leaves the
  // world.
  mRemoveFromWorld();
}

// Steps on and, once on a walkway or choice piece, goes back to walking the network. Elsewhere it
// drops any route, orders a path to the nearest path position and waits; WaitTillFinishedPath
// switches to miOrderCode when the route is done. Off the map it respawns through RandomPath.
void Person::mCmd_FindPath() {
  mStepForward(speed);
  if (!mIsOnMap()) {
    mUnlinkFromMapCell();
    mReleaseRoute();
    mSetCommand(PersonCommand_RandomPath);
    return;
  }
  const MapPiece* piece = PieceOf(cell);
  const PieceKind kind = KindOf(piece);
  if (kind == PieceKind::Walkway || kind == PieceKind::Choice) {
    mSetFacing(DirectionOfBit(RandomDirectionBit(piece->exitDirections)));
    mSetCommandAnim(PersonCommand_ToNode, walkSpeed, PersonAction_Walk);
    return;
  }
  mReleaseRoute();
  const FixedVector3 goal = XWorld().moMap.mFindNearestPathPos(position);
  const FixedVector3 here = position;
  mIssueOrder(PersonCommand_FindPath, nullptr, goal, here, 0);
  mSetCommand(PersonCommand_WaitTillFinishedPath);
}

// ---- script-driven walks ---------------------------------------------------------------------

void Person::mCmd_ScriptGoto() {
  const int32_t column = OperandCell(script, 0), row = OperandCell(script, 1);
  if (mFollowPath()) return;
  const FixedVector3 centre(XFixed((column << 16) | 0x8000), XFixed((row << 16) | 0x8000), position.z);
  const int32_t r = mStepTowards(centre);
  if (r >= 0 && r <= kScriptGotoNear) {
    mReleaseRoute();
    mAdvanceScript(1);
  }
}

// Moves at whatever speed is set; Code_JoinCrew starts it at 0, so the person stands.
void Person::mCmd_ScriptJoinCrew() {
  mStepForward(speed);
}

// The script command ends once mFollowPath reports no more route to walk.
void Person::mCmd_Path() {
  if (mFollowPath()) return;
  mReleaseRoute();
  mAdvanceScript(1);
}

// Follows a script route but keeps to the lights: entering a lane from a non-lane piece looks for
// a junction. No junction switches to PickNode; lights with more than kPedestrianPhase phases in
// an earlier phase make the person wait; lights with fewer phases let it cross.
void Person::mCmd_LegalPath() {
  if (cell && cell->pieceIndex != mi16LastPiece) {
    const MapPiece* entered = PieceOf(cell);
    const MapPiece* left = PieceAt(mi16LastPiece);
    bool settled = true;
    if (KindOf(entered) == PieceKind::Lane && KindOf(left) != PieceKind::Lane) {
      const Junction* junction =
          XWorld().moMap.mGetLaneJunctionNear(entered, position.x.mInteger(), position.y.mInteger());
      if (!junction) {
        mSetCommand(PersonCommand_PickNode);
      } else if (junction->phaseCount > kPedestrianPhase && junction->phase < kPedestrianPhase) {
        // Checked again once walking resumes.
        mSetCommandAnim(PersonCommand_LegalWaitNode, 0, PersonAction_Stand);
        // mi16LastPiece is left as it was, so the lane entry is seen again when LegalPath resumes.
        settled = false;
      }
    }
    if (settled) mi16LastPiece = cell->pieceIndex;
  }
  if (mFollowPath()) return;
  mReleaseRoute();
  mAdvanceScript(1);
}

// Resumes LegalPath once the junction reaches the crossing phase or there is no junction.
void Person::mCmd_LegalWaitNode() {
  const Junction* junction =
      cell ? XWorld().moMap.mGetLaneJunctionNear(PieceOf(cell), position.x.mInteger(), position.y.mInteger())
           : nullptr;
  if (!junction || junction->phase >= kPedestrianPhase)
    mSetCommandAnim(PersonCommand_LegalPath, walkSpeed, PersonAction_Walk);
}

// At the end of the route the goal and outcome are read before the route is released.
void Person::mCmd_Enter() {
  if (mFollowPath()) return;
  Object* goal = route ? route->goalObject : nullptr;
  const bool failed = route && route->reason != PathReason_Found;
  mReleaseRoute();
  if (failed) {
    // No way there: the person goes in at once. A goal that is gone leaves
    // nothing to enter, and the script simply goes on.
    if (IsActive(goal)) mEnter(goal);
    mAdvanceScript(1);
    return;
  }
  if (IsActive(goal)) mEnter(goal);
  // With the script running the command finishes through mFinishScriptCommand; otherwise the
  // person stops with no command.
  if (script.mIsRunning())
    mFinishScriptCommand();
  else
    mSetCommand(PersonCommand_Null);
}

// Aims at the corner of the operand cell, not its centre, and ends the command only when
// mStepTowards returns exactly 0.
void Person::mCmd_ScriptRelative() {
  const FixedVector3 goal(XFixed(OperandCell(script, 0) << 16), XFixed(OperandCell(script, 1) << 16),
                          position.z);
  if (mStepTowards(goal) == 0) mAdvanceScript(1);
}

// Waits while the container has a route; with no container or no route the script command ends.
void Person::mCmd_ScriptInsidePath() {
  if (!container || !container->route) mAdvanceScript(1);
}

void Person::mCmd_ScriptPerimeter() {
  mWalkPerimeter();
}

// While carried or still following a route nothing else happens. After the route the person walks
// straight at its goal and enters it within kAttractedNear; with no route or no active goal it
// stays on this command doing nothing.
void Person::mCmd_Attracted() {
  if (container || mFollowPath()) return;
  if (route && route->reason != PathReason_Found) {
    // No way there: the person goes in at once; with no goal left to enter
    // it goes back to finding its own way.
    Object* goal = route->goalObject;
    mReleaseRoute();
    if (IsActive(goal)) {
      mEnter(goal);
      return;
    }
    mSetCommandAnim(PersonCommand_FindPath, walkSpeed, PersonAction_Walk);
    return;
  }
  Object* goal = route ? route->goalObject : nullptr;
  if (!IsActive(goal)) return;
  FixedVector3 there;
  goal->mGetPosition(&there);
  const int32_t r = mStepTowards(there);
  if (r < 0 || r > kAttractedNear) return;
  mReleaseRoute();
  mEnter(goal);
}

// Follows the route to its end, then takes up the command saved in miOrderCode.
void Person::mCmd_WaitTillFinishedPath() {
  if (mFollowPath()) return;
  mReleaseRoute();
  mSetCommand(miOrderCode);
}

// Behaves as WaitTillFinishedPath; mHandleObstruction sets miOrderCode to PickNode before choosing
// this command.
void Person::mCmd_HandleObstruction() {
  mCmd_WaitTillFinishedPath();
}

// ---- obstruction -------------------------------------------------------------------------------

void Person::mHandleObstruction() {
  const MapPiece* piece = PieceOf(cell);
  mMoveTo(previousPosition);
  if ((piece && piece->mIsRoad()) || mIsCrewMember()) {
    const FixedVector3 here = position;
    // Crew commands share the command field, so CrewCommand_Idle is tested here.
    if (mIsCrewMember() && command == CrewCommand_Idle) {
      const FixedVector3 free = mFindFreeNeighbourCell();
      mIssueOrder(CrewCommand_Path, nullptr, free, here, 0);
      if (route) route->mReplanWithPriority(free, moGoal, 0);
      mSetCommand(CrewCommand_Path);
      return;
    }
    mGoToWithRandomOffset(mFindFreeSpot());
    miOrderCode = PersonCommand_PickNode;
    mSetCommand(PersonCommand_HandleObstruction);
    return;
  }
  // Clears bit 0 and adds 2 modulo 8: facing 5 becomes 6, facing 7 becomes 0.
  mSetFacing(((facing & 6) + 2) & 7);
  mRestartAnim();
  mSetCommand(PersonCommand_PickNodeNotSameDirection);
}

}  // namespace zarbo
