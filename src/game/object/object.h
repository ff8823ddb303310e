// The root of every game object. It holds what all kinds share (identity, list
// links, container and children, position and facing, behaviour command, hit
// points, script and sound state) and declares the wide virtual interface that
// the kinds fill in. Objects live only in the object manager's pools.
#pragma once

#include <cstdint>

#include "game/object/object_command.h"
#include "game/object/object_list.h"
#include "game/object/object_types.h"
#include "game/script/script_context.h"
#include "zadu/fixed.h"

namespace zarbo {

class XChunk;
class XFile;
struct ObjectLoadLinks;
struct MapCell;
struct Path;
struct HeatSource;
struct SoundEffectSet;
struct StringEntry;

// How long the health bar shows after a hit the object survives.
constexpr int32_t Object_HurtTicks = 60;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // ---- Life cycle and common operations -------------------------------------
  virtual void mBindListNodes(Object* owner);
  virtual int32_t mIsPolygonal() { return 0; }
  virtual int32_t mIsPerson() { return 0; }
  virtual int32_t mIsMale() { return 1; }
  virtual void mActivate();
  virtual void mInit();
  // Until a kind has a per-tick update of its own, the object runs its script.
  virtual void mUpdate() { mProcessScript(); }
  virtual void mPlace(int32_t newFacing, int32_t link);
  // Hands the object's scene items to the main view's frame. The kinds that
  // draw have it defined by the view (view/object_scene.cpp).
  virtual void mSubmitDraw() {}
  virtual int32_t mCanBeHitBy(Object* other) { return hitPoints != 0 && other != this ? 1 : 0; }
  virtual void mOnFree() {}
  // Called on every object in play when `freed` goes back to its pool: the
  // object lets go of every pointer it keeps to it.
  virtual void mForgetObject(Object* freed);
  virtual int32_t mCanBeCased(int32_t /*isNight*/) { return 0; }
  virtual int32_t mCanBeRobbed(int32_t /*isNight*/) { return 0; }
  virtual int32_t mIsWorkable() { return 0; }
  virtual int32_t mHeatFlag() { return 0; }
  virtual void mFinishScriptCommand();
  virtual void mPutInside(Object* ignored, Object* child);
  virtual void mTakeOut(Object* child);
  virtual void mTakeAllOut();
  virtual void mTakeDamage(int32_t /*amount*/, Object* /*source*/) {}
  virtual void mTriggerOwnEvents();
  virtual void mSpareOperation() {}
  virtual void mHeatEnded() {}
  virtual void mRespondToHeat(HeatSource* /*heat*/) {}
  virtual void mAssignHeat(HeatSource* /*heat*/) {}
  virtual int16_t mHeatValue();
  virtual Object* mGetResponder() { return nullptr; }
  virtual int16_t mContentValue() { return 0; }
  virtual int32_t mThreatLevel() { return 0; }
  virtual void mGoToBuddy(Object* /*other*/) {}
  virtual void mBeAttracted(Object* /*target*/) {}
  virtual int32_t mIsInWorld() { return cell ? 1 : 0; }
  virtual Object* mFindChildOfType(int32_t childType);
  virtual Object* mFindChild(int32_t childType, int32_t childSubtype);
  virtual int32_t mCountChildrenOfType(int32_t childType);
  virtual int32_t mCountChildren(int32_t childType, int32_t childSubtype);
  virtual FixedVector3* mGetPosition(FixedVector3* out);
  // Where persons go in and come out (a building's door); the position for
  // most kinds.
  virtual FixedVector3* mGetEntryPoint(FixedVector3* out) { return mGetPosition(out); }
  virtual void mGoToTarget(Object* /*target*/, const FixedVector3* /*point*/, const FixedVector3* /*offset*/,
                          int32_t /*legal*/) {}
  virtual int32_t mCrewEnter(Object* /*target*/) { return 0; }
  virtual void mWriteKindChunk(XChunk* /*file*/) {}
  virtual void mReadKindChunk(XChunk* /*file*/) {}
  virtual void mEnter(Object* target);
  virtual void mLeaveContainer();
  virtual int32_t mAccepts(Object* /*object*/) { return 1; }
  virtual void mOnEntered(Object* /*object*/) {}
  virtual int32_t mIsScanTarget(int32_t /*value*/) { return 0; }
  virtual int32_t mSetCommand(int32_t newCommand);

  // ---- Script commands -------------------------------------------------------
  // One start and one process operation per script command code 1..108,
  // dispatched by code; a kind overrides the codes it gives a meaning of its own
  // (switching on the code) and calls these for the rest. The root bodies are
  // the root command handlers (script_root_commands.cpp); codes without one do
  // nothing.
  virtual void mScriptStart(int32_t code);
  virtual void mScriptProcess(int32_t code);

  // ---- Per-kind queries and hooks --------------------------------------------
  virtual int32_t mHasActiveItemInside() { return 0; }
  virtual int32_t mIsHospital() { return 0; }
  virtual int32_t mHasRecruits() { return 0; }
  virtual Object* mFirstRecruit() { return nullptr; }
  virtual Object* mNextRecruit() { return nullptr; }
  virtual Object* mPreviousRecruit() { return nullptr; }
  virtual int32_t mHasNextRecruit() { return 0; }
  virtual int32_t mHasPreviousRecruit() { return 0; }
  virtual void mSelectRecruit(int32_t /*n*/) {}
  virtual void mHireCurrentRecruit() {}
  virtual Object* mGetCurrentRecruit() { return nullptr; }
  virtual int32_t mHasInterior() { return 0; }
  virtual int32_t mSpareQuery() { return 0; }
  virtual Object* mGetNearestCrewMember();
  virtual int32_t mCellDistanceTo(const Object* other);
  virtual int32_t mSquaredCellDistanceTo(const Object* other);
  virtual int32_t mListCrewByDistance(Object** out);
  virtual void mAdmit(Object* /*person*/) {}
  virtual int32_t mIsSelectedObject();
  virtual void mFreeRenderCache() {}
  virtual int32_t mCrewInsideCarries(int32_t equipmentSubtype);
  virtual int32_t mCrewInsideSwapEquipment(int32_t equipmentSubtype, int32_t newSubtype);
  virtual void mRaiseAlarm() {}
  virtual void mSpareHook2(int32_t /*a*/, int32_t /*b*/) {}
  virtual void* mGetCachedModel() { return nullptr; }
  virtual int32_t mHasLocks() { return 0; }
  virtual int32_t mIsSpriteObject() { return 0; }
  virtual void mAfterRobbery() {}
  virtual void mSetMarker() { marker = 1; }
  virtual void mClearMarker() { marker = 0; }
  virtual int32_t mGetMarker() { return marker; }
  virtual void mForgetItem(Object* /*item*/) {}
  virtual int32_t mIsUndergroundEntrance() { return 0; }
  virtual int32_t mIsInPlay() { return 0; }
  virtual int32_t mGetRequiredItem() { return 0; }
  virtual void mSetExitPoint(const FixedVector3* /*point*/) {}
  virtual int32_t mIsShop() { return 0; }
  virtual void mOnPlaced() {}
  virtual void mSpareHook1(int32_t /*a*/) {}
  // The objects on the cells whose corner lies within *radius of this object
  // (subtype 0 matches any; movingOnly keeps those with a speed or motion).
  // With out, at most capacity objects are written and their number returned;
  // without, all are counted.
  virtual int32_t mFindObjectsInRadius(const XFixed* radius, Object** out, int32_t capacity,
                                       int32_t matchSubtype, int32_t movingOnly);
  virtual int32_t mIsPersonKind() { return 0; }
  virtual void mSetCrewFlag(int32_t /*on*/) {}
  virtual int32_t mGetCrewFlag() { return 0; }
  virtual int32_t mGetDropCash() { return 0; }
  virtual Object* mGetCarriedEquipment(int32_t n);
  virtual int32_t mCameraAlertLevel() { return 0; }
  virtual int32_t mHasPersonValue() { return 0; }
  virtual int32_t mIsLawOfficer() { return 0; }
  virtual Object* mGetChaseTarget() { return nullptr; }
  virtual Object* mGetAlarmTarget() { return nullptr; }
  virtual int32_t mCountDownReplan() { return 0; }
  virtual void mSetReplanCounter(int32_t /*n*/) {}
  virtual FixedVector3* mGetLastKnownPosition() { return &position; }
  virtual void mSetLastKnownPosition(const FixedVector3* /*point*/) {}
  virtual void mSetLostTarget() {}
  virtual int32_t mHasLostTarget() { return 0; }
  virtual void mClearLostTarget() {}
  virtual void mMarkForFree() { flags |= ObjectFlag_FreeAfterUpdate; }
  virtual void mStartIdleAlarmTimer(int32_t value);
  virtual void mCountDownTimer();
  virtual int32_t mAlarmValue() { return 50; }
  virtual int32_t mIsBuilding() { return 0; }
  virtual void mOnVoiceLine(const StringEntry* entry);
  virtual const StringEntry* mGetVoiceLine();
  virtual int32_t mCountDownCrewTimer() { return 0; }
  virtual void mSkipRoute();
  virtual void mReleaseRoute();

  // ---- What the object's scene item shows ----------------------------------
  // Whether the object has a health bar at all (shown while hovered).
  virtual int32_t mHasHealthBar() { return 1; }
  // Whether the health bar shows without hovering: while the hurt timer runs.
  virtual int32_t mShowsHealthNow() { return mHasHealthBar() && markValue > 0 ? 1 : 0; }
  virtual int32_t mGetHeatState() { return 0; }  // 0-7
  virtual int32_t mGetLampState() { return 0; }  // 0 off, 1 on, 2 blinking
  // Counts a refusal timer down; true while it runs.
  virtual int32_t mTickRefusal() { return 0; }
  // Persons carry the overlay frame; persons with a person value show a
  // second row of state icons.
  int32_t mHasOverlayFrame() { return mIsPersonKind(); }
  int32_t mHasSecondStatusIcon() { return mHasPersonValue(); }
  // The current voice line's text (counting its timer down), else null.
  const char* mTakeLabelText();

  // ---- Non-virtual operations ----------------------------------------------
  Object* mGetNextOfType() const { return poolLink.next ? poolLink.next->owner : nullptr; }
  Object* mGetNextInCell() const { return cellLink.next ? cellLink.next->owner : nullptr; }
  Object* mGetNextActive() const { return activeLink.next ? activeLink.next->owner : nullptr; }
  Object* mGetNextSibling() const { return siblingLink.next ? siblingLink.next->owner : nullptr; }
  Object* mGetNextInHeat() const { return heatLink.next ? heatLink.next->owner : nullptr; }
  void mSetPoolIndex(int32_t n) { poolIndex = n; }
  int32_t mIsInContainer(const Object* object) const { return container == object ? 1 : 0; }
  void mSetContainer(Object* newContainer);
  void mUnlinkFromContainer(Object* from);
  void mUpdateFlagFromChildren();
  void mAttach(Object* child);
  // Takes child off this object's attached list.
  void mDetach(Object* child);
  int32_t mTurnedFacing(int32_t k) const { return (facing + k) & 7; }
  int32_t mTurn(int32_t k);
  static int32_t mOppositeDirection(int32_t d) { return ((d & 0xff) - 4) & 7; }
  static int32_t mOppositeDirectionBit(int32_t mask);
  uint32_t mSetDialogAnswer(int32_t yes);
  const char* mGetCommandName() const { return ObjectCommandName(command); }
  static const char* mGetCommandNameOf(int32_t id) { return ObjectCommandName(id); }
  // Completes the current script command (advance 1) or only flags the new
  // position (advance 0); see the script runner.
  int32_t mAdvanceScript(int32_t advance);
  // One tick of the object's script: starts the command at a new position,
  // else works on the current one.
  void mProcessScript();
  // The start operation of a command code 1..108; other codes do nothing.
  void mStartScriptCommand(int32_t code);
  // The object that spawned this one, while it is still that object (a pool
  // slot freed and taken again is not); null otherwise.
  Object* mGetBaseObject() const;
  void mSetBaseObject(Object* base);

  // The powered word (a power station's blackout turns it off); 0 after mInit.
  void mPowerOn() { miPowered = 1; }
  void mPowerOff() { miPowered = 0; }
  int32_t mIsPowered() const { return miPowered; }

  // A hit the object survives starts the hurt timer; the kinds that take one
  // count it down once in each of their updates.
  void mStartHurtTimer() { markValue = Object_HurtTicks; }
  void mCountDownHurtTimer() {
    if (markValue > 0) --markValue;
  }

  // Reads the common sub-chunks of an object chunk up to its end chunk
  // (object_loading.cpp); references go to links, to be resolved later.
  void mChunkLoadCommon(XFile& file, const XChunk& parent, ObjectLoadLinks& links);

  // Movement and cell links.
  void mLinkToMapCell();
  void mUnlinkFromMapCell();
  int32_t mMoveBy(const FixedVector3& delta);
  int32_t mMoveTo(const FixedVector3& target);
  int32_t mMoveByCounted(const FixedVector3& delta, int16_t n);
  int32_t mStepForward(int16_t n);
  int32_t mCanSeeWithinCells(XFixed x, XFixed y, XFixed z, int32_t cells);
  int32_t mCanSeeWithinRange(XFixed x, XFixed y, XFixed z, XFixed range);
  FixedVector3* mGetFootprintMin(FixedVector3* out) const;
  FixedVector3* mGetFootprintMax(FixedVector3* out) const;

  // Sounds and noise.
  int32_t mHasSound(int32_t n);
  uint32_t mPlaySound(int32_t n) { return mPlaySoundEx(n, 0); }
  uint32_t mPlaySoundEx(int32_t n, int32_t loop);
  uint32_t mPlayCommonSound(int32_t n) { return mPlayCommonSoundEx(n, 0); }
  uint32_t mPlayCommonSoundEx(int32_t n, int32_t loop);
  void mPlayFlatSound(int32_t n) { mPlayFlatSoundEx(n, 0); }
  void mPlayFlatSoundEx(int32_t n, int32_t loop);
  int32_t mIsSoundPlaying();
  void mStopSound();
  void mUpdateSoundPosition(int32_t current);
  int32_t mGenerateHeat(uint16_t level, int32_t flag, int32_t mark) {
    return mGenerateHeatEx(level, flag, mark, 1);
  }
  int32_t mGenerateHeatEx(uint16_t level, int32_t flag, int32_t mark, int32_t value);

  // ---- Fields ----------------------------------------------------------------
  int32_t type = 0;
  int32_t subtype = 0;
  int32_t poolIndex = 0;
  ObjectListNode poolLink;
  ObjectListNode cellLink;
  ObjectListNode heatLink;
  ObjectListNode siblingLink;
  ObjectListNode activeLink;
  ObjectList attached;
  ObjectListNode attachedLink;
  Object* attachedTo = nullptr;
  Object* linkedObject = nullptr;
  int32_t command = 0;
  int32_t previousCommand = 0;
  uint8_t kindState = 0;
  int32_t scriptTimer = 0;  // the timed script commands' count or end time
  uint8_t spawnCount = 0;   // objects still to come of "Spawn Over Time"
  uint8_t mu8KindByte = 0;
  int16_t mi16KindValue = 0;
  uint8_t levelByte = 0;
  uint32_t flags = 0;
  Object* container = nullptr;
  ObjectList children;
  Path* route = nullptr;
  FixedVector3 position;
  FixedVector3 previousPosition;
  FixedVector3 size;
  int32_t miKindExtents[3] = {0, 0, 0};
  MapCell* cell = nullptr;
  int32_t depthKey = 0;
  int32_t depthKey2 = 0;
  uint8_t facing = 0;
  uint8_t facingBit = 0;
  uint8_t zone = 0;
  HeatSource* heatSource = nullptr;
  int16_t mi16KindShorts[3] = {0, 0, 0};
  int32_t miKindLongs[2] = {0, 0};
  int16_t walkSpeed = 0;
  int16_t runSpeed = 0;
  int16_t speed = 0;
  int16_t mi16SpeedValues[2] = {0, 0};
  int16_t mi16Motion[3] = {0, 0, 0};
  int16_t mi16MoveValues[2] = {0, 0};
  int16_t distanceCounter = 0;
  int16_t hitPoints = 0;
  int16_t maxHitPoints = 0;
  uint16_t cash = 0;  // the money the object carries
  ScriptContext script;
  uint32_t offerPrice = 0;  // the price of the script's offer to the player
  int32_t money = 0;        // a building's or vehicle's own money
  Object* baseObject = nullptr;  // see mGetBaseObject
  uint32_t baseObjectSerial = 0;
  uint32_t creationSerial = 0;  // new for each object taken from its pool
  int32_t miSoundKindValue = 0;
  int16_t lastPan = 0;
  int16_t lastVolume = 0;
  SoundEffectSet* soundSet = nullptr;
  uint32_t voice = 0;
  int32_t miLevelSoundValue = 0;  // level chunk 2065
  int32_t miSoundValue = 0;
  int32_t positional = 0;
  int32_t miSoundValue2 = 0;
  int32_t marker = 0;
  int32_t markValue = 0;  // the hurt timer (ticks)
  int32_t timer = 0;
  const StringEntry* voiceLine = nullptr;
  int32_t voiceLineTimer = 0;
  int32_t miPowered = 0;

 protected:
  uint32_t mPlayPositional(SoundEffectSet* set, int32_t n, int32_t loop, int32_t isPositional);
};

}  // namespace zarbo
