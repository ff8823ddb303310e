// Persons: the base of every walking kind. A person turns one facing step a
// tick, steps towards waypoints in 16.16 units, plans routes through the map's
// route pool, holds an item, takes damage, falls, dies, and runs one behaviour
// command a tick (person_commands.cpp).
#pragma once

#include "game/objects/sprite_object.h"

namespace zarbo {

struct WeaponDef;

// The per-subtype ranges of a person kind: walk speed, run speed and hit
// points, each base plus World::mRandom (spread), so 0..spread-1 more.
struct PersonStatRanges {
  int32_t walkBase = 0, walkSpread = 0;
  int32_t runBase = 0, runSpread = 0;
  int32_t hitPointsBase = 0, hitPointsSpread = 0;

  int32_t mRandomWalkSpeed() const;
  int32_t mRandomRunSpeed() const;
  int32_t mRandomHitPoints() const;
};

constexpr uint16_t PersonChunk_BuddyGroup = 2451;

// Poses: what the body is doing; each maps to a sprite action.
enum PersonPose : int32_t {
  PersonPose_Stand = 0,
  PersonPose_Walk = 3,
  PersonPose_Run = 4,
  PersonPose_Fidget = 5,
  PersonPose_Fire = 7,
  PersonPose_Reload = 8,
  PersonPose_Count = 10,
};

// Sprite actions of the person pages.
enum PersonAction : int32_t {
  PersonAction_Stand = 0,
  PersonAction_HurtSmall = 1,
  PersonAction_HurtBig = 2,
  PersonAction_Walk = 42,
  PersonAction_Dying = 75,
  PersonAction_DyingOther = 80,
};

constexpr uint32_t ObjectFlag_Immortal = 1u << 2;
constexpr uint32_t ObjectFlag_PerimeterLeft = 1u << 10;  // perimeter walkers turn the other way
constexpr int32_t PersonBounceBudget = 10;
constexpr int32_t PersonSpawnAttempts = 20;
// mStepTowards: any value above 1 means "not there yet".
constexpr int32_t PersonStep_Blocked = 0x7fffffff;
constexpr int32_t PersonStep_Refused = -1;

class Person : public SpriteObject {
 public:
  // ---- root and sprite slots --------------------------------------------------
  int32_t mIsPerson() override { return 1; }
  void mForgetObject(Object* freed) override;
  int32_t mIsPersonKind() override { return 1; }
  void mInit() override;
  void mUpdate() override;
  // The item in hand.
  int32_t mHeatFlag() override { return mpoWeaponItem ? 1 : 0; }
  int32_t mHasPersonValue() override { return mi16PersonValue != 0 ? 1 : 0; }
  int32_t mIsScanTarget(int32_t) override { return 1; }
  void mTakeDamage(int32_t amount, Object* source) override;
  // 0 without a heat source or without its flag 0x20; else 3 with a
  // responder, 2 without.
  int32_t mThreatLevel() override;
  // Answers a buddy's call for help: runs to a spot near it.
  void mGoToBuddy(Object* other) override;
  void mBeAttracted(Object* target) override;
  // Goes to a target (sets the command): see mGoTo.
  void mGoToTarget(Object* target, const FixedVector3* point, const FixedVector3* offset,
                  int32_t legal) override;
  void mWriteKindChunk(XChunk* file) override;
  void mReadKindChunk(XChunk* file) override;
  void mLeaveContainer() override;
  // ---- script commands (person_script.cpp) ------------------------------------
  // The commands persons handle themselves; every other code goes to the base.
  void mScriptStart(int32_t code) override;
  void mScriptProcess(int32_t code) override;
  // Stands still in place: the command loops the standing pose.
  void mWaitInPlace();
  // Walking pose at walk speed, else running pose.
  void mSetPoseByPace();
  int16_t mi16Bribable = 0;  // non-zero: the person takes bribes
  // Drops the item from the hand and the selection.
  void mForgetItem(Object* item) override;

  // ---- person slots -------------------------------------------------------------
  virtual void mKnockOut(int32_t seconds);
  // The item in hand, and how well the kind uses a weapon (0 for most).
  virtual Object* mGetWeaponItem() { return mpoWeaponItem; }
  virtual int32_t mWeaponSkill() { return 0; }
  virtual void mOnKilled(int32_t leaveCorpse);
  virtual void mCmd_Fearful();
  virtual void mCmd_Dying();
  virtual void mCmd_Death();
  virtual void mCmd_ScriptGoto();
  virtual void mCmd_ToNode();
  virtual void mCmd_PickNode();
  virtual void mCmd_PickNodeNotSameDirection();
  virtual void mCmd_WaitNode();
  virtual void mCmd_RandomPath();
  virtual void mCmd_FindPath();
  virtual void mCmd_ScriptJoinCrew();
  virtual void mCmd_Path();
  virtual void mCmd_LegalPath();
  virtual void mCmd_LegalWaitNode();
  virtual void mCmd_Enter();
  virtual void mCmd_ScriptRelative();
  virtual void mCmd_ScriptInsidePath();
  virtual void mCmd_ScriptPerimeter();
  virtual void mCmd_ToHeat() {}
  virtual void mCmd_AtHeat() {}
  virtual void mCmd_Attack() {}
  virtual void mCmd_Attracted();
  virtual void mCmd_FallingDown();
  virtual void mCmd_KnockedOut();
  virtual void mCmd_GettingUp();
  virtual void mStartDying();
  virtual void mCmd_FleeCrime() {}
  virtual void mCmd_Hide() {}
  virtual void mCmd_WaitTillFinishedPath();
  virtual void mCmd_HandleObstruction();
  // The law's pursuit states (commands 94..102); the law kinds run them.
  virtual void mCmd_LawPursuit(int32_t /*pursuitCommand*/) {}
  virtual void mSelectItem(Object* item);
  virtual Object* mGetSelectedItem() { return mpoSelectedItem; }
  // A whole-cell corner to step out to (see the .cpp).
  virtual FixedVector3 mFindFreeSpot();
  // The reaction to a blocked cell while walking the network.
  virtual void mHandleObstruction();
  // Whether the person pursues someone or an alarm (the law kinds).
  virtual int32_t mHasTarget() const { return 0; }
  // Whether the person belongs to the player's crew.
  virtual int32_t mIsCrewMember() { return 0; }

  // ---- movement and routes ------------------------------------------------------
  // 1 planned, 0 no route record free.
  int32_t mPathRoute(Object* goal, const FixedVector3& point, const FixedVector3& offset, int32_t legal,
                     int32_t newSpeed, int32_t pose, int32_t priority);
  // Plans a walk (legal) or a run to the point; inside a container, leaves a
  // building or hands the go-to to the car. 1 when the person plans its own
  // route (the command to follow it is the caller's).
  int32_t mGoTo(Object* target, const FixedVector3& point, const FixedVector3& offset, int32_t legal);
  void mIssueOrder(int32_t orderCode, Object* target, const FixedVector3& point, const FixedVector3& offset,
                   int32_t legal);
  // 1 while under way, 0 when the route is finished (or failed).
  int32_t mFollowPath();
  // One tick towards the point: the squared distance (1/32 cell units) before
  // the step, PersonStep_Refused when a gate sent the person back, and
  // PersonStep_Blocked after an obstruction.
  int32_t mStepTowards(const FixedVector3& point);
  int32_t mFaceTowards(const FixedVector3& point);
  int32_t mDirectionTo(const FixedVector3& point) const;
  int32_t mTurnToFace(const FixedVector3& point);
  void mSetPoseAction(int32_t pose);
  int32_t mIsStandingStill() const;
  int32_t mCheckObstruction(int32_t replan);
  FixedVector3 mFindFreeNeighbourCell();
  void mWalkPerimeter();
  void mGoToWithRandomOffset(const FixedVector3& point);
  // Sets facing and facing bit together.
  void mSetFacing(int32_t direction);
  // Stops at once: marked to be freed and counted as killed without a killer.
  void mRemoveFromWorld();
  // On the map: linked into a cell and inside the grid.
  int32_t mIsOnMap() const;
  // ---- weapon use (person_weapon.cpp) ---------------------------------------------
  // Puts the item in hand (null empties it); the action to show.
  int32_t mReadyWeapon(Object* item);
  // Readies the shared weapon of the person's number when the hand is empty.
  int32_t mReadySharedWeapon();
  // Keeps the item in hand with the person and counts the cooldown down.
  void mTickWeapon();
  void mFireWeapon(Object* target, const FixedVector3& point);
  int32_t mCanAttack(Object* target);
  // 0 (best) to 100: how much of the damage a shot loses.
  int32_t mGetAimScore(const WeaponDef* def, Object* target, const FixedVector3& point, int32_t skill);
  int32_t mHasLineOfFire(const WeaponDef* def, const FixedVector3& point);
  static int32_t mGetHitDamage(const WeaponDef* def, int32_t score);
  // The weapon definition of the item in hand; null for a non-weapon.
  const WeaponDef* mGetWeaponDef() const;

  // The wanted facing for the signs of a difference.
  static int32_t FacingForSigns(int32_t dx, int32_t dy);
  static int32_t TurnStep(int32_t current, int32_t wanted);
  static int32_t DefaultPoseAction(int32_t pose);

  // ---- fields ---------------------------------------------------------------------
  int32_t miOrderCode = 0;
  Object* mpoWeaponItem = nullptr;  // the item in hand
  Object* mpoSelectedItem = nullptr;
  int32_t miWeaponLayer = -1;
  int32_t miRounds = 0;
  int32_t miFireCooldown = 0;
  int32_t miSharedWeapon = 0;
  int16_t mi16Incapacitated = 0;  // the knock-out timer: ticks left out of action
  int32_t miResumeCommand = 0;
  uint8_t mu8WantedFacing = 0;
  uint8_t mu8BuddyGroup = 0;
  int16_t mi16LastPiece = -1;
  int16_t mi16BounceBudget = 0;
  int16_t mi16PendingSpeed = 0;
  int32_t miPendingPose = 0;
  FixedVector3 moGoal;
  int32_t miKindWords[4] = {0, 0, 0, 0};
  int16_t mi16PersonValue = 0;

 private:
  void mPickNodeFrom(int32_t choices, int32_t mask);
};

}  // namespace zarbo
