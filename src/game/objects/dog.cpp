/*
 * Drives a guard dog by its own command word. Follow and Chase both step along a route through
 * mMoveTowards, which picks stand, walk or run by distance, and Chase also bites when close, then
 * waits out a cooldown. Damage moves the dog to Dying and then Dead. A knock-out goes through
 * Falling and KnockedOut and then back to following its handler. The handler and chase target are
 * raw pointers that mForgetObject clears when those objects are freed.
 */
#include "game/objects/dog.h"

#include <algorithm>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/map/path.h"
#include "game/objects/law.h"
#include "game/objects/person_shared.h"
#include "game/graphics/graphics_manager.h"

namespace zarbo {

namespace {

// 32 squared: one cell measured in 1/32 cell.
constexpr int64_t kReplanMoved = 1024;  // a cell, squared, in 1/32 cell

}  // namespace

void Dog::mForgetObject(Object* freed) {
  Person::mForgetObject(freed);
  // Both pointers are cleared so the dog never steps towards or bites a freed object.
  if (mpoHandler == freed) mpoHandler = nullptr;
  if (mpoChaseTarget == freed) mpoChaseTarget = nullptr;
}

void Dog::mInit() {
  Person::mInit();
  mu8BuddyGroup = Guard_BuddyGroup;
  mpoHandler = nullptr;
  mpoChaseTarget = nullptr;
  miBiteCooldown = 0;
  miDogCommand = DogCommand_Follow;
}

void Dog::mPlace(int32_t newFacing, int32_t link) {
  Person::mPlace(newFacing, link);
  runSpeed = Dog_RunSpeed;
  // Walk speed starts at 0, so the dog stands until mFollow copies its handler's pace.
  walkSpeed = 0;
  speed = walkSpeed;
  size = FixedVector3(XFixed(0xC000), XFixed(0xC000), XFixed(0));
  flags |= (1u << 1) | (1u << 3);
}

void Dog::mActivate() {
  Person::mActivate();
  if (SpritePage* page = XGraphicsManager().mGetSpritePage(Dog_Page, 1)) mSetAnimSet(page, 0, 0);
  hitPoints = maxHitPoints = Dog_HitPoints;
  miDogCommand = DogCommand_Follow;
}

void Dog::mFollow(Object* handler) {
  miDogCommand = DogCommand_Follow;
  mpoHandler = handler;
  if (!handler) return;
  walkSpeed = handler->walkSpeed;
  // The goal is the handler's position offset one cell towards -y.
  mGoTo(handler, handler->position, FixedVector3(XFixed(0), XFixed(-0x10000), XFixed(0)), 0);
}

void Dog::mChase(Object* target) {
  miDogCommand = DogCommand_Chase;
  mpoChaseTarget = target;
  if (target) mGoTo(target, target->position, FixedVector3(), 0);
}

int64_t Dog::mMoveTowards(Object* target, int32_t near32, int32_t far32) {
  // Returns -1, without stepping, when there is no route, while the route search is unfinished, or
  // when the target is null or inactive.
  if (!route || !route->mIsSearchFinished() || !target || !IsActiveObject(target)) return -1;
  const FixedVector3 before = position;
  mStepForward(speed);
  // Facing and replanning happen only after a real step. The route is replanned when the target
  // has drifted more than a cell from the route's goal (squared distance above 1024).
  if (position.x.raw != before.x.raw || position.y.raw != before.y.raw) {
    mFaceTowards(target->position);
    if (FlatSquaredDistance32(target->position, route->goalPosition) > kReplanMoved)
      route->mReplan(position, target->position);
  }
  const int64_t d = FlatSquaredDistance32(position, target->position);
  // The gait changes only when the current animation ends, so a pose is never cut short; speed
  // follows the gait.
  if (mIsAnimFinished(0)) {
    // Example when following: near 64 and far 128 square to 4096 and 16384. A handler 3 cells (96)
    // away gives 9216, so the dog walks.
    const int64_t near = int64_t{near32} * near32, far = int64_t{far32} * far32;
    if (d < near) {
      mSetPoseAction(PersonPose_Stand);
      speed = 0;
    } else if (d < far) {
      mSetPoseAction(PersonPose_Walk);
      speed = walkSpeed;
    } else {
      mSetPoseAction(PersonPose_Run);
      speed = runSpeed;
    }
  }
  return d;
}

void Dog::mUpdate() {
  mCountDownHurtTimer();
  if (miBiteCooldown > 0) --miBiteCooldown;
  switch (miDogCommand) {
    case DogCommand_Follow:
      mAdvanceAnim();
      mMoveTowards(mpoHandler, 2 * 32, 4 * 32);
      return;
    case DogCommand_Chase: {
      mAdvanceAnim();
      const int64_t d = mMoveTowards(mpoChaseTarget, 16, 32);
      // Only a measured distance bites: no route or target measures nothing.
      if (d >= 0 && d < Dog_BiteReach && miBiteCooldown <= 0) {
        miBiteCooldown = Dog_BiteTicks;
        // The bite is credited to the handler only while the handler is still active.
        Object* handler = IsActiveObject(mpoHandler) ? mpoHandler : nullptr;
        mpoChaseTarget->mTakeDamage(Dog_BiteDamage, handler);
      }
      return;
    }
    case DogCommand_Dying:
      mAdvanceAnim();
      if (mIsAnimFinished(0)) miDogCommand = DogCommand_Dead;
      return;
    case DogCommand_Falling:
      mAdvanceAnim();
      if (mIsAnimFinished(0)) miDogCommand = DogCommand_KnockedOut;
      return;
    case DogCommand_KnockedOut:
      // The counter runs in ticks (seconds times 30), so a 2-second knock-out keeps the dog down
      // for 60 updates before it follows again.
      if (--mi16Incapacitated <= 0) {
        mi16Incapacitated = 0;
        mFollow(IsActiveObject(mpoHandler) ? mpoHandler : nullptr);
      }
      return;
    default:
      return;
  }
}

void Dog::mTakeDamage(int32_t amount, Object* source) {
  if (flags & ObjectFlag_Immortal) return;
  // Damage to a dog already at 0 hit points removes it from the world.
  if (hitPoints <= 0) {
    mRemoveFromWorld();
    return;
  }
  const int32_t left = hitPoints - amount;
  // A hit that leaves 1 or more only starts the hurt timer; otherwise the dog drops to 0, starts
  // dying and is recorded as a kill.
  if (left > 0) {
    hitPoints = static_cast<int16_t>(left);
    mStartHurtTimer();
    return;
  }
  hitPoints = 0;
  miDogCommand = DogCommand_Dying;
  mSetAction(PersonAction_Dying);
  XWorld().moKillStatistics.mRecordKill(this, source);
  mPlaySound(24);
}

void Dog::mKnockOut(int32_t seconds) {
  // Ignored for a dead dog or one already falling or knocked out, so a second knock-out does not
  // restart the count.
  if (hitPoints <= 0 || miDogCommand == DogCommand_Falling || miDogCommand == DogCommand_KnockedOut) return;
  miDogCommand = DogCommand_Falling;
  mSetAction(PersonAction_Dying);
  mi16Incapacitated = static_cast<int16_t>(std::clamp(seconds * 30, 0, int32_t{INT16_MAX}));
}

void Dog::mStartDying() {
  // Only the command changes; the action and hit points stay as they are.
  miDogCommand = DogCommand_Dying;
}

}  // namespace zarbo
