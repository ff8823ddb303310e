// The root object's script command handlers: what every object does with a
// command unless its kind gives the command a meaning of its own.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/data/game_settings.h"
#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/map/path.h"
#include "game/object/object.h"
#include "game/object/object_manager.h"
#include "game/objects/crew.h"
#include "game/objects/equipment.h"
#include "game/objects/guard.h"
#include "game/objects/polygonal_object.h"
#include "game/script/script_commands.h"
#include "game/world/world_link.h"
#include "zadu/math.h"

namespace zarbo {

namespace {

// Bits of Object::flags that the root handlers set; Flag_TargetMark is the two-bit field at bits
// 21 and 22, which holds a mark of 0 to 2.
constexpr uint32_t Flag_Immortal = 1u << 2;
constexpr uint32_t Flag_Locked = 1u << 4;
constexpr uint32_t Flag_HeatActive = 1u << 7;
constexpr uint32_t Flag_TargetMark = 3u << 21;

using Handler = void (*)(Object&);

int32_t Op(const Object& o, int32_t n) {
  return ScriptOperand(o, n);
}

bool EventOn(int32_t n) {
  return XWorld().moMap.mGetEvent(n).mIsOn();
}

// True only while both the hour and the minute match exactly, so a wait completes during that one
// clock minute.
bool ClockShows(int32_t hour, int32_t minute) {
  const World& world = XWorld();
  return world.miHours == hour && world.miMinutes == minute;
}

// Cell operands beyond the grid are kept on its last row or column.
int32_t OnGrid(int32_t cell) {
  // Operands are bytes, so a cell of 200 on a smaller map becomes MAP_SIZE - 1.
  return std::clamp(cell, 0, MAP_SIZE - 1);
}

FixedVector3 CellCorner(int32_t x, int32_t y) {
  // The cell index is shifted into the integer part of 16.16: cell 3 gives raw 0x30000, the cell's
  // corner.
  return FixedVector3(XFixed(OnGrid(x) << 16), XFixed(OnGrid(y) << 16), XFixed(0));
}

FixedVector3 CellCentre(int32_t x, int32_t y) {
  return FixedVector3(XFixed(OnGrid(x) << 16).mCellCentre(), XFixed(OnGrid(y) << 16).mCellCentre(), XFixed(0));
}

// Half a cell on x and y (0x8000 in 16.16), passed as the offset with cell-centre and object
// goals.
const FixedVector3 kHalfCell(XFixed(0x8000), XFixed(0x8000), XFixed(0));

void SetFlag(Object& o, uint32_t bit, bool on) {
  if (on)
    o.flags |= bit;
  else
    o.flags &= ~bit;
}

// Nop and Complete are the table's defaults for process and start.
void Nop(Object&) {}

void Complete(Object& o) {
  ScriptComplete(o);
}

// ---- flow control, waits and dialogs --------------------------------------

void StartTimedWait(Object& o, int32_t units) {
  // Each operand unit is 30 process calls, so 4 units give a timer of 120; 0 units complete the
  // command at once, on start.
  o.scriptTimer = units * 30;
  if (o.scriptTimer == 0) ScriptComplete(o);
}

void PauseStart(Object& o) {
  StartTimedWait(o, Op(o, 0));
}

void RandomPauseStart(Object& o) {
  // Adds a random part drawn from op1 to the op0 units.
  StartTimedWait(o, Op(o, 0) + RandRange(Op(o, 1)));
}

void TimedWaitProcess(Object& o) {
  // The command completes on the call that brings the timer to 0, or that finds it already at 0 or
  // below.
  if (o.scriptTimer > 0) --o.scriptTimer;
  if (o.scriptTimer <= 0) ScriptComplete(o);
}

void JumpProcess(Object& o) {
  ScriptJump(o, Op(o, 0));
}

void JumpIfEventProcess(Object& o) {
  if (EventOn(Op(o, 0)))
    ScriptJump(o, Op(o, 1));
  else
    ScriptComplete(o);
}

void JumpIfNotEventProcess(Object& o) {
  if (EventOn(Op(o, 0)))
    ScriptComplete(o);
  else
    ScriptJump(o, Op(o, 1));
}

void JumpIfRandomProcess(Object& o) {
  // A draw below op0 jumps to op1, so a larger op0 jumps more often; otherwise the command moves
  // on.
  if (static_cast<int32_t>(XMathRandUpTo(100)) >= Op(o, 0))
    ScriptComplete(o);
  else
    ScriptJump(o, Op(o, 1));
}

void JumpIfCrewInPossessStart(Object& o) {
  if (o.mCrewInsideCarries(Op(o, 0)))
    ScriptJump(o, Op(o, 1));
  else
    ScriptComplete(o);
}

void WaitUntilProcess(Object& o) {
  if (ClockShows(Op(o, 0), Op(o, 1))) ScriptComplete(o);
}

void WaitEventProcess(Object& o) {
  if (EventOn(Op(o, 0))) ScriptComplete(o);
}

void WaitNotEventProcess(Object& o) {
  if (!EventOn(Op(o, 0))) ScriptComplete(o);
}

void WaitCrewInRangeProcess(Object& o) {
  // op0 times 32 is the range passed to mCountCrewInRange.
  if (XWorld().moPlayer.mCountCrewInRange(o.position, Op(o, 0) * 32) > 0) ScriptComplete(o);
}

void CallScriptStart(Object& o) {
  // Both operands are read before the call: after mCallScript the current frame is the new script,
  // and Op would then read that script's bytes.
  const int32_t script = Op(o, 0);
  const int32_t instruction = Op(o, 1);
  o.script.mCallScript(XWorld().moMap, script);
  // The jump lands in the called script at op1; if script op0 does not exist, nothing was pushed
  // and the jump moves within the calling frame.
  ScriptJump(o, instruction);
}

void ReturnStart(Object& o) {
  // After a pop, completing moves the caller past its own call command; at the bottom frame the
  // pop does nothing and this command simply completes.
  o.script.mReturn();
  ScriptComplete(o);
}

void RestartDailyStart(Object& o) {
  o.script.mSetDailyRestart(Op(o, 0));
  ScriptComplete(o);
}

// The object goes on with the given instruction of the given script, in the
// current frame; a script that does not exist is passed over.
void SetScriptStart(Object& o) {
  Map& map = XWorld().moMap;
  // Without this check a missing script would leave the command in place, since its process
  // handler does nothing.
  if (!map.mGetScript(Op(o, 0))) {
    ScriptComplete(o);
    return;
  }
  o.script.mGotoScript(map, Op(o, 0), Op(o, 1));
  // Like ScriptJump after a move, it passes 0 to mAdvanceScript rather than ScriptComplete's 1.
  o.mAdvanceScript(0);
}

void StopStart(Object& o) {
  if (o.mIsPerson()) o.mSetCommand(PersonCommand_Null);
}

// The answer to a question or offer: the yes or no text in the dialog panel,
// then on with the next command or to the no answer's instruction.
void AnswerProcess(Object& o, int32_t yesAt, int32_t noAt, int32_t jumpAt) {
  // Nothing happens until the answer flag is set; the flag is cleared when the question or offer
  // is posted.
  if (!(o.flags & ObjectFlag_Answered)) return;
  WorldLink& ui = XWorldLink();
  const bool yes = (o.flags & ObjectFlag_AnswerYes) != 0;
  // The yes text sits at operands yesAt and yesAt + 1, and the no text at noAt and noAt + 1, low
  // byte first.
  ui.mPostMessage(static_cast<uint16_t>(ScriptOperandLow16(o, yes ? yesAt : noAt)), 1);
  ui.mDialogPanelNext();
  if (yes)
    ScriptComplete(o);
  else
    ScriptJump(o, Op(o, jumpAt));
}

void JumpYesNoStart(Object& o) {
  o.flags &= ~ObjectFlag_Answered;
  // A plain question carries no price.
  o.offerPrice = 0;
  XWorldLink().mPostQuestion(static_cast<uint16_t>(ScriptOperandLow16(o, 0)), &o);
}

void JumpYesNoProcess(Object& o) {
  AnswerProcess(o, 2, 4, 6);
}

void PayNowStart(Object& o) {
  o.flags &= ~ObjectFlag_Answered;
  // Up to 65535 x 5: kept whole.
  o.offerPrice = static_cast<uint32_t>(ScriptOperandHigh16(o, 0)) * 5u;
  // The offer's text id follows the price, in operands 2 and 3.
  XWorldLink().mPostOffer(static_cast<uint16_t>(ScriptOperandLow16(o, 2)), &o, o.offerPrice);
}

void PayNowProcess(Object& o) {
  AnswerProcess(o, 4, 6, 8);
}

void JumpIfBribableStart(Object& o) {
  // The command completes unconditionally; it never jumps.
  ScriptComplete(o);
}

// ---- movement, animation and persons --------------------------------------

void GotoPointStart(Object& o) {
  World& world = XWorld();
  // Two random values below 65535 become a 16.16 offset of less than one cell on each axis; y is
  // drawn before x.
  const int32_t ry = static_cast<int32_t>(world.mRandom(65535));
  const int32_t rx = static_cast<int32_t>(world.mRandom(65535));
  const FixedVector3 point = CellCorner(Op(o, 0), Op(o, 1));
  const FixedVector3 offset(XFixed(rx), XFixed(ry), XFixed(0));
  o.mGoToTarget(nullptr, &point, &offset, 1);
}

void GotoObjectStart(Object& o) {
  const int32_t handle = ScriptOperandLow16(o, 0);
  // A free handle names no object, so the command completes at once.
  if (IsObjectHandleFree(handle)) {
    ScriptComplete(o);
    return;
  }
  Object* target = ObjectFromHandle(handle);
  // A handle that gives no object leaves the start without a goal, and GotoObjectProcess runs
  // next.
  if (!target) return;
  FixedVector3 point;
  target->mGetPosition(&point);
  o.mGoToTarget(target, &point, &kHalfCell, 0);
}

void GotoObjectProcess(Object& o) {
  const int32_t handle = ScriptOperandLow16(o, 0);
  if (IsObjectHandleFree(handle)) {
    ScriptComplete(o);
    return;
  }
  Path* route = o.route;
  if (route) {
    if (Object* target = ObjectFromHandle(handle)) {
      FixedVector3 point;
      target->mGetPosition(&point);
      // The route is replanned only once the target has moved from the route's goal by a squared
      // distance above 25600, which is 160 in SquaredDistance32's units.
      if (SquaredDistance32(point, route->goalPosition) > 25600) route->mReplan(o.position, point);
    }
  }
  // Arrival means the same whole cell (the integer parts of 16.16) as the route's goal; with no
  // route the command completes.
  if (!route || (((o.position.x.raw >> 16) == (route->goalPosition.x.raw >> 16)) &&
                 ((o.position.y.raw >> 16) == (route->goalPosition.y.raw >> 16))))
    ScriptComplete(o);
}

void GoToCellCentre(Object& o, int32_t legal) {
  const FixedVector3 point = CellCentre(Op(o, 0), Op(o, 1));
  o.mGoToTarget(nullptr, &point, &kHalfCell, legal);
}

void LegalPathStart(Object& o) {
  GoToCellCentre(o, 1);
}

void IllegalPathStart(Object& o) {
  GoToCellCentre(o, 0);
}

void SwivelProcess(Object& o) {
  // Each call adds 10 to the int16 counter, which wraps.
  o.distanceCounter = static_cast<int16_t>(o.distanceCounter + 10);
}

void ExitProcess(Object& o) {
  o.mLeaveContainer();
  ScriptComplete(o);
}

void WanderUntilProcess(Object& o) {
  if (ClockShows(Op(o, 0), Op(o, 1))) ScriptComplete(o);
}

void WanderCrewInRangeProcess(Object& o) {
  if (XWorld().moPlayer.mCountCrewOutsideInRange(o.position, Op(o, 0) * 32) > 0) ScriptComplete(o);
}

void WanderForStart(Object& o) {
  const World& world = XWorld();
  // Minutes of any size carry whole hours; the end is a time the clock shows.
  const int32_t total = world.miMinutes + Op(o, 1);
  // With miMinutes 50 and op1 25, the total is 75, so minute is 15 and carry is 1; hour 23 with
  // op0 0 then wraps to 0, giving 00:15.
  const int32_t minute = ((total % 60) + 60) % 60;
  const int32_t carry = (total - minute) / 60;
  const int32_t hour = (((world.miHours + Op(o, 0) + carry) % 24) + 24) % 24;
  // Packed as hour * 256 + minute, so WanderForProcess splits it with >> 8 and & 0xff.
  o.scriptTimer = hour * 256 + minute;
}

void WanderForProcess(Object& o) {
  if (ClockShows(o.scriptTimer >> 8, o.scriptTimer & 0xff)) ScriptComplete(o);
}

void LeaveCrewStart(Object& o) {
  // A crew member who is let go and has a script is set running again.
  if (Crew* crew = XWorld().moPlayer.mLeaveCrew(Op(o, 0)))
    if (crew->script.mHasScript()) crew->script.mSetRunning(1);
  ScriptComplete(o);
}

// ---- events, money, items, heat, locks and the interface -------------------

void TriggerEventProcess(Object& o) {
  XWorld().moMap.mScriptSetEvent(Op(o, 0), 1);
  ScriptComplete(o);
}

void ResetEventStart(Object& o) {
  XWorld().moMap.mScriptSetEvent(Op(o, 0), 0);
  ScriptComplete(o);
}

void MessageStart(Object& o) {
  // The text id is op0 and op1, low byte first; op2 is passed as the message's second argument.
  XWorldLink().mPostMessage(static_cast<uint16_t>(ScriptOperandLow16(o, 0)), Op(o, 2));
  ScriptComplete(o);
}

void SetCashStart(Object& o) {
  // The low-first 16-bit value replaces the cash outright.
  o.cash = static_cast<uint16_t>(ScriptOperandLow16(o, 0));
  ScriptComplete(o);
}

void GetCashStart(Object& o) {
  // Only what fits into the object's cash leaves the container.
  if (Object* from = o.container; from && from->money > 0) {
    // With cash 65000 and container money 1000, 535 moves, leaving cash at 65535 and the container
    // at 465.
    const int32_t moved = std::min(from->money, 0xffff - static_cast<int32_t>(o.cash));
    o.cash = static_cast<uint16_t>(o.cash + moved);
    from->money -= moved;
  }
  ScriptComplete(o);
}

void GiveCashStart(Object& o) {
  if (Object* to = o.container) {
    // The move is capped so that the container's money cannot exceed the int32 maximum.
    const int32_t room = std::numeric_limits<int32_t>::max() - std::max(to->money, 0);
    const int32_t moved = std::min(static_cast<int32_t>(o.cash), room);
    to->money += moved;
    o.cash = static_cast<uint16_t>(o.cash - moved);
  }
  ScriptComplete(o);
}

void GivePlayerMoneyStart(Object& o) {
  // The amount is high byte first, times 5: bytes 0x01 and 0x00 give 256 * 5 = 1280.
  XWorld().moPlayer.miCash += ScriptOperandHigh16(o, 0) * 5;
  ScriptComplete(o);
}

void DropProcess(Object& o) {
  FixedVector3 at;
  o.mGetPosition(&at);
  if (Object* item = XWorld().moObjectManager.mCreateObject(Op(o, 0), Op(o, 1), at)) {
    item->mPlace(0, 1);
    item->mActivate();
  }
  ScriptComplete(o);
}

// Moves every Equipment child of from (other than the object itself) into to.
void MoveEquipment(Object* from, Object& to) {
  // The items are collected first and moved afterwards, so the walk of from's children is finished
  // before any item changes container.
  std::vector<Object*> items;
  for (Object* child = from->children.mGetFirst(); child; child = child->mGetNextSibling())
    if (child->type == ObjectTypeEquipment && child != &to) items.push_back(child);
  for (Object* item : items) item->mSetContainer(&to);
}

void GetEquipmentStart(Object& o) {
  // Inside a container, the object takes that container's equipment; otherwise it takes the
  // equipment of each of its own children.
  if (o.container) {
    MoveEquipment(o.container, o);
  } else {
    std::vector<Object*> children;
    for (Object* child = o.children.mGetFirst(); child; child = child->mGetNextSibling())
      children.push_back(child);
    for (Object* child : children) MoveEquipment(child, o);
  }
  ScriptComplete(o);
}

void GiveEquipmentStart(Object& o) {
  if (Object* to = o.container) MoveEquipment(&o, *to);
  ScriptComplete(o);
}

void GiveEquipmentToCrewStart(Object& o) {
  const int32_t subtype = Op(o, 1);
  // The subtype must lie in 1..76 and have an equipment definition; otherwise nothing is made.
  if (subtype >= 1 && subtype <= 76 && GetEquipDef(subtype)) {
    FixedVector3 at;
    o.mGetPosition(&at);
    if (Object* item = XWorld().moMap.mSpawnObject(ObjectTypeEquipment, subtype, at, 0, 0)) {
      // A building takes the item in; any other object puts it on the ground at its container's
      // position if it has one, else at its own.
      if (o.mIsBuilding()) {
        o.mAdmit(item);
      } else {
        FixedVector3 ground = at;
        if (o.container) o.container->mGetPosition(&ground);
        item->position = ground;
        item->mLinkToMapCell();
      }
    }
  }
  ScriptComplete(o);
}

void SwapEquipmentStart(Object& o) {
  o.mCrewInsideSwapEquipment(Op(o, 0), Op(o, 1));
  ScriptComplete(o);
}

void HeatActiveStart(Object& o) {
  SetFlag(o, Flag_HeatActive, Op(o, 0) != 0);
  ScriptComplete(o);
}

void CreateHeatStart(Object& o) {
  o.mGenerateHeat(static_cast<uint16_t>(ScriptOperandLow16(o, 0)), 0, 0);
  ScriptComplete(o);
}

void GenerateHeatStart(Object& o) {
  XWorld().moMap.mCreateHeatSource(nullptr, CellCorner(Op(o, 0), Op(o, 1)),
                                   static_cast<uint16_t>(ScriptOperandLow16(o, 2)), 1);
  ScriptComplete(o);
}

void GiveHeatToCrewInRangeStart(Object& o) {
  std::array<Object*, 6> crew{};
  // The radius is op0 whole cells (op0 << 16); the buffer holds six results.
  const int32_t n = XWorld().moMap.mGetObjectsOfTypeInRadius(o.position, XFixed(Op(o, 0) << 16), crew.data(),
                                                             nullptr, static_cast<int32_t>(crew.size()),
                                                             ObjectTypeCrew);
  // At most five crew get heat op1, stopping at the first empty entry.
  for (int32_t i = 0; i < n && i < 5 && crew[static_cast<std::size_t>(i)]; ++i)
    crew[static_cast<std::size_t>(i)]->mGenerateHeatEx(static_cast<uint16_t>(Op(o, 1)), 0, 0, 5);
  ScriptComplete(o);
}

// The lock commands: a handle in op0/op1, then the operation's own operands
// (value, class or security feature index, mode bits); only lockable objects
// have locks.
PolygonalObject* LockTarget(Object& o) {
  Object* target = ScriptOperandTarget(o, 0);
  // Only a polygonal object is returned; any other target, or a free handle, gives null.
  return target && target->mIsPolygonal() ? static_cast<PolygonalObject*>(target) : nullptr;
}

void LocksEnableAllStart(Object& o) {
  if (PolygonalObject* target = LockTarget(o)) target->mSetLocksDisabled(Op(o, 2), Op(o, 3));
  ScriptComplete(o);
}
void LocksEnableStageStart(Object& o) {
  if (PolygonalObject* target = LockTarget(o)) target->mSetClassLocksDisabled(Op(o, 2), Op(o, 3), Op(o, 4));
  ScriptComplete(o);
}
void LocksEnableStart(Object& o) {
  if (PolygonalObject* target = LockTarget(o)) target->mSetFeatureLocksDisabled(Op(o, 2), Op(o, 3), Op(o, 4));
  ScriptComplete(o);
}
void LocksRemoveAllStart(Object& o) {
  if (PolygonalObject* target = LockTarget(o)) target->mRemoveLocks(Op(o, 2));
  ScriptComplete(o);
}
void LocksRemoveStageStart(Object& o) {
  if (PolygonalObject* target = LockTarget(o)) target->mRemoveClassLocks(Op(o, 2), Op(o, 3));
  ScriptComplete(o);
}
void LocksRemoveStart(Object& o) {
  if (PolygonalObject* target = LockTarget(o)) target->mRemoveFeatureLocks(Op(o, 2), Op(o, 3));
  ScriptComplete(o);
}

void LockMeStart(Object& o) {
  SetFlag(o, Flag_Locked, Op(o, 0) != 0);
  ScriptComplete(o);
}

void LockTargetProcess(Object& o) {
  // Runs from the process handler: the target's handle is in op0 and op1, and op2 sets or clears
  // its lock bit.
  if (Object* target = ScriptOperandTarget(o, 0)) SetFlag(*target, Flag_Locked, Op(o, 2) != 0);
  ScriptComplete(o);
}

void SetImmortalStart(Object& o) {
  if (Object* target = ScriptOperandTarget(o, 0)) SetFlag(*target, Flag_Immortal, Op(o, 2) != 0);
  ScriptComplete(o);
}

void IdentifyAsTargetStart(Object& o) {
  // A mark above 2 is stored as 0; only bits 21 and 22 are replaced.
  const uint32_t mark = Op(o, 0) <= 2 ? static_cast<uint32_t>(Op(o, 0)) : 0u;
  o.flags = (o.flags & ~Flag_TargetMark) | (mark << 21);
  ScriptComplete(o);
}

void SetActivationStart(Object& o) {
  if (Object* target = ScriptOperandTarget(o, 0)) {
    // A nonzero op2 sets the target's marker; zero clears it.
    if (Op(o, 2))
      target->mSetMarker();
    else
      target->mClearMarker();
  }
  ScriptComplete(o);
}

void MiniMapMarker(Object& object, int32_t on, int32_t kind) {
  if (on)
    XWorldLink().mAddMiniMapMarker(&object, kind);
  else
    XWorldLink().mRemoveMiniMapMarker(&object);
}

void MeOnMiniMapStart(Object& o) {
  MiniMapMarker(o, Op(o, 0), Op(o, 1));
  ScriptComplete(o);
}

void ThingOnMiniMapStart(Object& o) {
  if (Object* target = ScriptOperandTarget(o, 0)) MiniMapMarker(*target, Op(o, 2), Op(o, 3));
  ScriptComplete(o);
}

void DialogStartStart(Object& o) {
  // Selects the object and pauses the game; command 78 undoes both once the dialog panel is
  // closed.
  XWorld().moObjectManager.selected = &o;
  XGameSettings().miPause = 1;
  ScriptComplete(o);
}

void DialogEndProcess(Object& o) {
  // The command waits while the dialog panel is open.
  if (XWorldLink().mIsDialogPanelOpen()) return;
  XWorld().moObjectManager.selected = nullptr;
  XGameSettings().miPause = 0;
  ScriptComplete(o);
}

void InputDisableStart(Object& o) {
  XGameSettings().mLockInput();
  ScriptComplete(o);
}

void InputEnableStart(Object& o) {
  XGameSettings().mUnlockInput();
  ScriptComplete(o);
}

void KickCrewOutStart(Object& o) {
  if (Object* target = ScriptOperandTarget(o, 0)) XWorld().moPlayer.mKickCrewOut(target);
  ScriptComplete(o);
}

void SetScrollLimitsStart(Object& o) {
  // Each limit is masked to 0..127, so 200 becomes 72.
  XWorldLink().mSetScrollLimits(Op(o, 0) & 127, Op(o, 1) & 127, Op(o, 2) & 127, Op(o, 3) & 127);
  ScriptComplete(o);
}

// ---- spawning ---------------------------------------------------------------

void SpawnOne(Object& spawner, int32_t type, int32_t subtype, int32_t script, int32_t instruction) {
  FixedVector3 at;
  spawner.mGetPosition(&at);
  Object* spawned = XWorld().moObjectManager.mCreateObject(type, subtype, at);
  if (!spawned) return;
  // The new object is placed and activated before its script is set, so the script starts on a
  // live object.
  spawned->mPlace(4, 1);
  spawned->mActivate();
  // Script op2 is pushed in the spawned object's own context, positioned at op3 and set running.
  spawned->script.mCallScript(XWorld().moMap, script);
  spawned->script.mJumpTo(instruction);
  spawned->script.mSetRunning(1);
  // Law and guard spawns also get a dog and take the spawner as their base object.
  if (type == ObjectTypeLaw || type == ObjectTypeGuard) {
    Guard::mSpawnDog(spawned, 1);
    spawned->mSetBaseObject(&spawner);
  }
}

void SpawnStart(Object& o) {
  // Makes op4 objects at once from op0 to op3; an op4 of 0 makes none.
  for (int32_t i = 0; i < Op(o, 4); ++i) SpawnOne(o, Op(o, 0), Op(o, 1), Op(o, 2), Op(o, 3));
  ScriptComplete(o);
}

int32_t SpawnInterval(const Object& o) {
  // op5 minutes are spread over op4 spawns: op5 10 at 30 ticks a minute with op4 5 gives 60. Both
  // callers rule out an op4 of 0 before this division.
  return Op(o, 5) * XWorld().miTicksPerMinute / Op(o, 4);
}

void SpawnOverTimeStart(Object& o) {
  o.spawnCount = static_cast<uint8_t>(Op(o, 4));
  // The count is the byte op4, so 0 means there is nothing to spawn.
  if (o.spawnCount == 0) {
    ScriptComplete(o);
    return;
  }
  o.scriptTimer = SpawnInterval(o);
}

void SpawnOverTimeProcess(Object& o) {
  if (o.spawnCount == 0 || Op(o, 4) == 0) {
    ScriptComplete(o);
    return;
  }
  // The timer counts down first, and a spawn comes on the call that finds it at 0, so spawns are
  // interval + 1 calls apart.
  if (o.scriptTimer > 0) {
    --o.scriptTimer;
    return;
  }
  SpawnOne(o, Op(o, 0), Op(o, 1), Op(o, 2), Op(o, 3));
  o.scriptTimer = SpawnInterval(o);
  // The command completes after the op4-th spawn.
  if (--o.spawnCount == 0) ScriptComplete(o);
}

// ---- the table ----------------------------------------------------------------

struct Handlers {
  // A null entry means the code has no handler of that kind; ScriptRootHasStart and
  // ScriptRootHasProcess report that.
  Handler start = nullptr;
  Handler process = nullptr;
};

constexpr std::array<Handlers, ScriptCommand_Last + 1> MakeTable() {
  // Value-initialised, so code 0 keeps two null handlers.
  std::array<Handlers, ScriptCommand_Last + 1> t{};
  // By default a command's start completes it at once and its process does
  // nothing; the rows below give the rest.
  for (int32_t code = 1; code <= ScriptCommand_Last; ++code) t[static_cast<std::size_t>(code)] = {Complete, Nop};
  // Code 22 is cleared back to no start and no process handler.
  t[22] = {};
  // Each set replaces the whole row, start and process together.
  auto set = [&t](int32_t code, Handler start, Handler process) {
    t[static_cast<std::size_t>(code)] = {start, process};
  };
  // Flow control, waits and dialogs.
  set(2, PauseStart, TimedWaitProcess);
  set(3, RandomPauseStart, TimedWaitProcess);
  set(4, Nop, JumpProcess);
  set(5, StopStart, Nop);
  set(11, Nop, WaitUntilProcess);
  set(12, Nop, WaitEventProcess);
  set(13, Nop, WaitCrewInRangeProcess);
  set(35, SetScriptStart, Nop);
  set(36, CallScriptStart, Nop);
  set(38, ReturnStart, Nop);
  set(43, PayNowStart, PayNowProcess);
  set(56, Nop, WaitNotEventProcess);
  set(71, RestartDailyStart, nullptr);
  set(73, Nop, JumpIfEventProcess);
  set(82, Nop, JumpIfNotEventProcess);
  set(83, Nop, JumpIfRandomProcess);
  set(85, JumpYesNoStart, JumpYesNoProcess);
  set(91, JumpIfCrewInPossessStart, Nop);
  set(97, JumpIfBribableStart, Nop);
  // Movement, animation and persons.
  set(1, GotoPointStart, Nop);
  set(9, Nop, WanderUntilProcess);
  set(10, Nop, WaitEventProcess);
  set(15, Nop, ExitProcess);
  set(28, LegalPathStart, Complete);
  set(29, IllegalPathStart, Complete);
  set(30, LegalPathStart, Complete);
  set(31, Nop, Nop);
  set(59, Nop, WanderCrewInRangeProcess);
  set(60, Nop, WaitNotEventProcess);
  set(69, GotoObjectStart, GotoObjectProcess);
  set(72, WanderForStart, WanderForProcess);
  set(81, Nop, SwivelProcess);
  set(87, LeaveCrewStart, Nop);
  // Events, money, items, heat, locks and the interface.
  set(16, Nop, TriggerEventProcess);
  set(17, Nop, DropProcess);
  set(19, MessageStart, Nop);
  set(27, ResetEventStart, Nop);
  set(45, HeatActiveStart, Nop);
  set(47, MeOnMiniMapStart, Nop);
  set(48, ThingOnMiniMapStart, Nop);
  set(50, CreateHeatStart, Nop);
  set(51, SetCashStart, Nop);
  set(52, GetCashStart, Nop);
  set(53, GiveCashStart, Nop);
  set(54, GetEquipmentStart, Nop);
  set(55, GiveEquipmentStart, Nop);
  set(74, GivePlayerMoneyStart, Nop);
  set(75, GiveEquipmentToCrewStart, Nop);
  set(76, Nop, Complete);
  set(77, DialogStartStart, Nop);
  set(78, Nop, DialogEndProcess);
  set(79, InputDisableStart, Nop);
  set(80, InputEnableStart, Nop);
  set(84, KickCrewOutStart, Nop);
  set(86, GenerateHeatStart, Nop);
  set(88, LocksEnableAllStart, Nop);
  set(89, LocksEnableStageStart, Nop);
  set(90, LocksEnableStart, Nop);
  set(93, LocksRemoveAllStart, Nop);
  set(94, LocksRemoveStageStart, Nop);
  set(95, LocksRemoveStart, Nop);
  set(101, LockMeStart, Nop);
  set(102, Nop, LockTargetProcess);
  set(103, SwapEquipmentStart, Nop);
  set(104, IdentifyAsTargetStart, Nop);
  set(105, SetScrollLimitsStart, Nop);
  set(106, SetActivationStart, Nop);
  set(107, GiveHeatToCrewInRangeStart, Nop);
  set(108, SetImmortalStart, Nop);
  // Spawning.
  set(39, SpawnStart, Nop);
  set(40, SpawnOverTimeStart, SpawnOverTimeProcess);
  return t;
}

// The table is built at compile time from MakeTable.
constexpr std::array<Handlers, ScriptCommand_Last + 1> kHandlers = MakeTable();

const Handlers* Find(int32_t code) {
  // Codes outside 0..108 find no row, so the callers do nothing.
  return code >= 0 && code <= ScriptCommand_Last ? &kHandlers[static_cast<std::size_t>(code)] : nullptr;
}

}  // namespace

void ScriptRootStart(Object& object, int32_t code) {
  if (const Handlers* h = Find(code); h && h->start) h->start(object);
}

void ScriptRootProcess(Object& object, int32_t code) {
  if (const Handlers* h = Find(code); h && h->process) h->process(object);
}

bool ScriptRootHasStart(int32_t code) {
  const Handlers* h = Find(code);
  return h && h->start;
}

bool ScriptRootHasProcess(int32_t code) {
  const Handlers* h = Find(code);
  return h && h->process;
}

int32_t ScriptOperand(const Object& object, int32_t n) {
  return object.script.mGetOperand(n);
}

int32_t ScriptOperandLow16(const Object& object, int32_t n) {
  // Low byte first: operand bytes 0x34 and 0x12 give 0x1234.
  return ScriptOperand(object, n) | (ScriptOperand(object, n + 1) << 8);
}

int32_t ScriptOperandHigh16(const Object& object, int32_t n) {
  // High byte first: the same bytes 0x34 and 0x12 give 0x3412.
  return (ScriptOperand(object, n) << 8) | ScriptOperand(object, n + 1);
}

Object* ScriptOperandTarget(const Object& object, int32_t n) {
  const int32_t handle = ScriptOperandLow16(object, n);
  // A free handle gives null before any lookup.
  return IsObjectHandleFree(handle) ? nullptr : ObjectFromHandle(handle);
}

void ScriptComplete(Object& object) {
  // Moves the script on by one instruction through mAdvanceScript(1).
  object.mAdvanceScript(1);
}

void ScriptJump(Object& object, int32_t i) {
  // The index and offset are set first, then mAdvanceScript(0) runs at the new position.
  object.script.mJumpTo(i);
  object.mAdvanceScript(0);
}

bool ScriptFaceDirection(Object& object, int32_t direction) {
  if (direction < 0 || direction > 7) return false;
  object.facing = static_cast<uint8_t>(direction);
  // One bit per direction: direction 3 gives a facingBit of 0x08.
  object.facingBit = static_cast<uint8_t>(1u << direction);
  return true;
}

}  // namespace zarbo
