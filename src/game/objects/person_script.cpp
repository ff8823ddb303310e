// The script commands persons (and crew members) handle themselves: waiting
// in place, walks and routes that their behaviour commands complete, pace,
// facing, buddies, bribes and joining the crew.
#include <algorithm>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/objects/crew.h"
#include "game/objects/person.h"
#include "game/script/script_commands.h"

namespace zarbo {

namespace {

// Script command codes persons handle here; any other code goes to SpriteObject.
enum : int32_t {
  Code_GotoPoint = 1,
  Code_Pause = 2,
  Code_RandomPause = 3,
  Code_Stop = 5,
  Code_Wander = 8,
  Code_WanderUntil = 9,
  Code_WanderEvent = 10,
  Code_WaitUntil = 11,
  Code_WaitEvent = 12,
  Code_WaitCrewInRange = 13,
  Code_EnterTeleport = 14,
  Code_JoinCrew = 18,
  Code_Walk = 20,
  Code_Run = 21,
  Code_CallBuddies = 24,
  Code_LegalPath = 28,
  Code_IllegalPath = 29,
  Code_LegalRoad = 30,
  Code_IllegalRoad = 31,
  Code_FaceDirection = 32,
  Code_GotoRelative = 33,
  Code_ReturnToBase = 34,
  Code_WanderCrewInRange = 59,
  Code_WanderNotEvent = 60,
  Code_GotoObject = 69,
  Code_WanderFor = 72,
  Code_SetBuddyGroup = 92,
  Code_SetBribable = 96,
  Code_JumpIfBribable = 97,
};

// Half a cell on x and y and nothing in height, passed to mGoToTarget with each goal.
const FixedVector3 kHalfCell(XFixed(0x8000), XFixed(0x8000), XFixed(0));

int32_t CellOperand(const Object& o, int32_t n) {
  return std::clamp(ScriptOperand(o, n), 0, MAP_SIZE - 1);
}

FixedVector3 CellCentreOperands(const Object& o) {
  return FixedVector3(XFixed((CellOperand(o, 0) << 16) | 0x8000), XFixed((CellOperand(o, 1) << 16) | 0x8000),
                      XFixed(0));
}

bool IsActive(const Object* object) {
  return object && object->activeLink.list;
}

// The target of a handle in operands 0 and 1 while it is active; null when
// the handle is free, names nothing or its object left the game.
Object* ActiveTarget(const Object& o) {
  Object* target = ScriptOperandTarget(o, 0);
  return IsActive(target) ? target : nullptr;
}

}  // namespace

// AnimLoop gets no per-tick work in mUpdate, so the person stands and animates while the script
// waits.
void Person::mWaitInPlace() {
  mSetCommand(PersonCommand_AnimLoop);
  mSetPoseAction(PersonPose_Stand);
}

// Any speed other than walkSpeed, 0 included, gives the run pose.
void Person::mSetPoseByPace() {
  mSetPoseAction(speed == walkSpeed ? PersonPose_Walk : PersonPose_Run);
}

// Cases that break also go on to SpriteObject::mScriptStart; cases that return keep it out.
// Commands that a behaviour completes only set that behaviour here.
void Person::mScriptStart(int32_t code) {
  switch (code) {
    case Code_Pause:
    case Code_RandomPause:
    case Code_WaitUntil:
      mWaitInPlace();
      break;
    case Code_CallBuddies:
    case Code_SetBuddyGroup:
      // Their work is done in the process, in the same tick.
      return;
    case Code_Stop:
      mSetCommandAnim(PersonCommand_Null, speed, PersonAction_Stand);
      return;
    case Code_GotoPoint:
      mSetPoseByPace();
      // The base start runs before ScriptGoto is set, so ScriptGoto is the command in force.
      SpriteObject::mScriptStart(code);
      mSetCommand(PersonCommand_ScriptGoto);
      return;
    case Code_GotoObject:
      // A free handle, or a target gone, ends the command at once.
      if (!ActiveTarget(*this)) {
        ScriptComplete(*this);
        return;
      }
      mSetCommand(PersonCommand_ScriptGoto);
      mSetPoseByPace();
      break;
    case Code_LegalRoad: {
      // Only a person riding a car can drive it: the car's own script is stopped and the car is
      // routed to the operand cell's centre, unless it already stands in that cell, which
      // completes the command at once.
      if (!container || container->type != ObjectTypeCar) {
        ScriptComplete(*this);
        return;
      }
      Object* car = container;
      car->script.mSetRunning(0);
      const FixedVector3 centre = CellCentreOperands(*this);
      if (car->position.x.mInteger() == centre.x.mInteger() &&
          car->position.y.mInteger() == centre.y.mInteger())
        ScriptComplete(*this);
      else
        mGoToTarget(nullptr, &centre, &kHalfCell, 1);
      mSetCommand(PersonCommand_Null);
      return;
    }
    case Code_IllegalRoad:
      // Nothing would ever end the command without a child to ride along.
      if (children.mGetFirst()) {
        mSetCommand(PersonCommand_ScriptInsidePath);
      } else {
        mSetCommand(PersonCommand_Null);
        ScriptComplete(*this);
      }
      return;
    case Code_GotoRelative:
      mSetCommand(PersonCommand_ScriptRelative);
      mSetPoseByPace();
      return;
    case Code_ReturnToBase: {
      Object* base = mGetBaseObject();
      if (!base) {
        ScriptComplete(*this);
        return;
      }
      FixedVector3 at;
      base->mGetPosition(&at);
      // The Enter behaviour follows this route and enters the base at its end.
      mGoToTarget(base, &at, &kHalfCell, 1);
      mSetCommand(PersonCommand_Enter);
      return;
    }
    case Code_FaceDirection:
      mSetCommand(PersonCommand_Null);
      // The animation restarts only when ScriptFaceDirection returns nonzero.
      if (ScriptFaceDirection(*this, ScriptOperand(*this, 0))) mRestartAnim();
      ScriptComplete(*this);
      return;
    case Code_Wander:
    case Code_WanderUntil:
    case Code_WanderEvent:
    case Code_WanderNotEvent:
    case Code_WanderCrewInRange:
    case Code_WanderFor:
      mSetCommand(PersonCommand_FindPath);
      mSetPoseByPace();
      break;
    case Code_Walk:
    case Code_Run:
      mSetCommand(PersonCommand_Null);
      // Only the pace changes; the pose follows it when a walk command next calls mSetPoseByPace.
      speed = code == Code_Walk ? walkSpeed : runSpeed;
      ScriptComplete(*this);
      return;
    case Code_EnterTeleport:
      if (Object* target = ActiveTarget(*this)) {
        // Moves straight from any container into the target without walking; the command completes
        // even when the target is gone.
        mLeaveContainer();
        mEnter(target);
      }
      ScriptComplete(*this);
      return;
    case Code_JoinCrew:
      mSetCommand(PersonCommand_ScriptJoinCrew);
      speed = 0;
      mSetPoseAction(PersonPose_Stand);
      ScriptComplete(*this);
      return;
    case Code_SetBribable:
      // Kept as 16 bits; Code_JumpIfBribable only tests it against 0.
      mi16Bribable = static_cast<int16_t>(ScriptOperand(*this, 0));
      ScriptComplete(*this);
      return;
    case Code_JumpIfBribable:
      if (mi16Bribable != 0)
        ScriptJump(*this, ScriptOperand(*this, 0));
      else
        ScriptComplete(*this);
      return;
    default:
      break;
  }
  SpriteObject::mScriptStart(code);
}

// Runs each tick while a script command is in progress; cases that break also run
// SpriteObject::mScriptProcess.
void Person::mScriptProcess(int32_t code) {
  switch (code) {
    case Code_WaitEvent:
    case Code_WaitCrewInRange:
      mWaitInPlace();
      break;
    case Code_GotoObject:
      if (!ActiveTarget(*this)) {
        ScriptComplete(*this);
        return;
      }
      break;
    case Code_ReturnToBase:
      // The Enter behaviour completes the command; a base that left the
      // game ends it here.
      if (!mGetBaseObject()) ScriptComplete(*this);
      return;
    case Code_LegalPath:
    case Code_IllegalPath:
    case Code_LegalRoad:
    case Code_IllegalRoad:
    case Code_GotoRelative:
      // The route behaviour (or the vehicle) completes these once.
      return;
    // Every active object, this person included, is asked to come to it, and the command ends in
    // the same tick.
    case Code_CallBuddies:
      for (Object* other = XWorld().moObjectManager.mGetFirstActive(); other; other = other->mGetNextActive())
        other->mGoToBuddy(this);
      ScriptComplete(*this);
      return;
    case Code_SetBuddyGroup:
      // The group is cut to 8 bits: an operand of 300 gives group 44.
      XWorld().moKillStatistics.mChangeBuddyGroup(this, static_cast<uint8_t>(ScriptOperand(*this, 0)));
      ScriptComplete(*this);
      return;
    default:
      break;
  }
  SpriteObject::mScriptProcess(code);
}

// For crew, joining puts the member into the player's crew, completes the command and stops its
// script; other codes go through Person.
void Crew::mScriptStart(int32_t code) {
  if (code != Code_JoinCrew) {
    Person::mScriptStart(code);
    return;
  }
  XWorld().moPlayer.mJoinCrew(this);
  ScriptComplete(*this);
  script.mSetRunning(0);
}

}  // namespace zarbo
