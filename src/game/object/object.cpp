/*
 * Implements the behaviour every game object shares: resetting a pooled object for reuse, placing
 * and turning it, driving its script one tick at a time, and keeping its list links consistent
 * with the matching pointers. Children sit on the children list through their siblingLink and
 * point back through container, while attached objects use attachedLink and attachedTo. A spawning
 * object is remembered together with its creation serial, so a pool slot that is reused is not
 * mistaken for it. The rest are queries over children, crew and nearby cells, the command setter,
 * and small voice-line and timer helpers.
 */
#include "game/object/object.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/data/string_table.h"
#include "game/map/map.h"
#include "game/objects/crew.h"
#include "game/script/script_commands.h"
#include "game/sound/sound_effect.h"
#include "game/world/world_link.h"
#include "platform/dialogs.h"
#include "zadu/math.h"

namespace zarbo {

namespace {

// A node that is on no list is left alone.
void Unlink(ObjectListNode& node) {
  if (node.list) node.list->mRemoveFromList(&node);
}

}  // namespace

Object::Object() = default;

Object::~Object() = default;

void Object::mBindListNodes(Object* owner) {
  poolLink.owner = owner;
  cellLink.owner = owner;
  heatLink.owner = owner;
  siblingLink.owner = owner;
  activeLink.owner = owner;
  attachedLink.owner = owner;
}

// Returns the object to its just-taken-from-pool state. Every child has its container cleared and
// every attached object its attachedTo cleared before the lists are emptied, so no object keeps
// pointing back here. The pool and active links are not touched.
void Object::mInit() {
  // The cell, heat, sibling and attached links leave their lists for good, so
  // no node claims a list it is not on.
  Unlink(cellLink);
  Unlink(heatLink);
  Unlink(siblingLink);
  Unlink(attachedLink);
  for (Object* child = children.mGetFirst(); child; child = child->mGetNextSibling())
    child->container = nullptr;
  children.mClear();
  for (ObjectListNode* node = attached.head; node; node = node->next) node->owner->attachedTo = nullptr;
  attached.mClear();
  command = 0;
  previousCommand = 0;
  type = 0;
  subtype = 0;
  container = nullptr;
  route = nullptr;
  cell = nullptr;
  heatSource = nullptr;
  attachedTo = nullptr;
  linkedObject = nullptr;
  kindState = 0;
  scriptTimer = 0;
  spawnCount = 0;
  mu8KindByte = 0;
  mi16KindValue = 0;
  levelByte = 0;
  position = FixedVector3();
  size = FixedVector3();
  std::fill(std::begin(miKindExtents), std::end(miKindExtents), 0);
  facing = 0;
  facingBit = 0;
  zone = 0;
  std::fill(std::begin(mi16KindShorts), std::end(mi16KindShorts), int16_t{0});
  std::fill(std::begin(miKindLongs), std::end(miKindLongs), 0);
  walkSpeed = runSpeed = speed = 0;
  std::fill(std::begin(mi16SpeedValues), std::end(mi16SpeedValues), int16_t{0});
  std::fill(std::begin(mi16Motion), std::end(mi16Motion), int16_t{0});
  std::fill(std::begin(mi16MoveValues), std::end(mi16MoveValues), int16_t{0});
  distanceCounter = 0;
  hitPoints = maxHitPoints = 0;
  cash = 0;
  offerPrice = 0;
  money = 0;
  baseObject = nullptr;
  baseObjectSerial = 0;
  static uint32_t serials = 0;
  // One counter is shared by all objects, so each mInit hands out a new serial; mGetBaseObject
  // compares against it.
  creationSerial = ++serials;
  depthKey = depthKey2 = 0;
  miSoundKindValue = 0;
  soundSet = nullptr;
  voice = 0;
  miLevelSoundValue = 0;
  miSoundValue = 0;
  positional = 0;
  miSoundValue2 = 0;
  marker = 0;
  markValue = 0;
  timer = 0;
  miPowered = 0;
  // Only these flag bits are reset; all other flags survive reuse.
  flags &= ~(ObjectFlag_Bit4 | ObjectFlag_FreeAfterUpdate | ObjectFlag_Bit21 | ObjectFlag_Bit22);
  flags |= ObjectFlag_Drawn;
  script.mReset();
  script.mSetRunning(0);
  previousPosition = position;
}

// Prepares the object for play: clears the command pair, picks its sound set and counts it in the
// kill statistics. When a script is loaded, the current instruction is flagged as new, so the next
// mProcessScript starts it.
void Object::mActivate() {
  flags &= ~(ObjectFlag_Bit4 | ObjectFlag_Bit16);
  flags |= ObjectFlag_Drawn;
  command = 0;
  previousCommand = 0;
  soundSet = SoundEffectGetObjectSet(this);
  markValue = 0;
  flags &= ~(ObjectFlag_Bit21 | ObjectFlag_Bit22);
  if (script.mHasScript()) script.newInstructionFlag = 1;
  XWorld().moKillStatistics.mCountObject(this);
  voice = 0;
  timer = 0;
}

void Object::mPlace(int32_t newFacing, int32_t link) {
  facing = static_cast<uint8_t>(newFacing);
  // Facings above 7 have no direction bit.
  facingBit = facing < 8 ? static_cast<uint8_t>(1u << facing) : 0;
  MapCell* here = XWorld().moMap.mGetCellAt(position);
  // The zone changes only over a cell with a map piece; elsewhere the old zone stays.
  if (here && here->pieceIndex != 0)
    if (MapPiece* piece = here->mGetPiece()) zone = piece->zone;
  if (link) mLinkToMapCell();
}

void Object::mFinishScriptCommand() {
  if (script.mIsRunning()) mAdvanceScript(1);
}

// With advance 0 only the new-instruction flag is set and 0 is returned. Otherwise the script
// steps on, and a 0 result whose mReturn also fails sets the halted flag. Either way the next
// mProcessScript starts whatever command is now current.
int32_t Object::mAdvanceScript(int32_t advance) {
  if (!script.mHasScript()) return 0;
  if (!advance) {
    script.newInstructionFlag = 1;
    return advance;
  }
  int32_t result = script.mAdvance();
  if (result == 0 && !script.mReturn()) script.haltedFlag = 1;
  script.newInstructionFlag = 1;
  return result;
}

void Object::mProcessScript() {
  if (!script.mIsRunning() || !script.mHasScript()) return;
  const int32_t code = script.mGetCommand();
  // The start operation runs once for each new instruction or pending restart. The process
  // operation runs on every tick the instruction stays current, including the tick it started on.
  if (script.newInstructionFlag || script.restartPendingFlag) {
    script.newInstructionFlag = 0;
    script.restartPendingFlag = 0;
    mStartScriptCommand(code);
  }
  // A start that completed, jumped or called leaves the next command to the
  // next tick.
  if (script.newInstructionFlag) return;
  if (code >= 1 && code <= ScriptCommand_Last) mScriptProcess(code);
}

void Object::mStartScriptCommand(int32_t code) {
  if (code >= 1 && code <= ScriptCommand_Last) mScriptStart(code);
}

void Object::mScriptStart(int32_t code) {
  ScriptRootStart(*this, code);
}

void Object::mScriptProcess(int32_t code) {
  ScriptRootProcess(*this, code);
}

Object* Object::mGetBaseObject() const {
  // Besides the serial check, an object that is off its active list is refused.
  if (!baseObject || baseObject->creationSerial != baseObjectSerial || !baseObject->activeLink.list)
    return nullptr;
  return baseObject;
}

void Object::mSetBaseObject(Object* base) {
  baseObject = base;
  baseObjectSerial = base ? base->creationSerial : 0;
}

// The first argument is unused.
void Object::mPutInside(Object* /*ignored*/, Object* child) {
  if (!child) return;
  children.mAddToList(&child->siblingLink);
  child->container = this;
}

void Object::mTakeOut(Object* child) {
  // Only a child on this object's own list is taken out. It lands at this object's position, goes
  // back on its map cell and gets mOnPlaced.
  if (!child || child->siblingLink.list != &children) return;
  children.mRemoveFromList(&child->siblingLink);
  child->container = nullptr;
  child->position = position;
  child->mLinkToMapCell();
  child->mOnPlaced();
}

void Object::mTakeAllOut() {
  while (Object* child = children.mGetFirst()) mTakeOut(child);
}

void Object::mTriggerOwnEvents() {
  XWorld().moMap.mSetObjectEvents(24, this, 1);
}

int16_t Object::mHeatValue() {
  // Only the object that owns its heat source reports a value: the level less the progress made on
  // it.
  if (heatSource && heatSource->owner == this)
    return static_cast<int16_t>(heatSource->level - heatSource->progress);
  return 0;
}

Object* Object::mFindChildOfType(int32_t childType) {
  for (Object* child = children.mGetFirst(); child; child = child->mGetNextSibling())
    if (child->type == (childType & 0xff)) return child;
  return nullptr;
}

Object* Object::mFindChild(int32_t childType, int32_t childSubtype) {
  for (Object* child = children.mGetFirst(); child; child = child->mGetNextSibling())
    if (child->type == (childType & 0xff) && child->subtype == (childSubtype & 0xff)) return child;
  return nullptr;
}

int32_t Object::mCountChildrenOfType(int32_t childType) {
  int32_t n = 0;
  for (Object* child = children.mGetFirst(); child; child = child->mGetNextSibling())
    if (child->type == (childType & 0xff)) ++n;
  return n;
}

int32_t Object::mCountChildren(int32_t childType, int32_t childSubtype) {
  int32_t n = 0;
  for (Object* child = children.mGetFirst(); child; child = child->mGetNextSibling())
    if (child->type == (childType & 0xff) && child->subtype == (childSubtype & 0xff)) ++n;
  return n;
}

FixedVector3* Object::mGetPosition(FixedVector3* out) {
  // A null out is passed back and nothing is written.
  if (out) *out = position;
  return out;
}

void Object::mEnter(Object* target) {
  if (!target) return;
  // An ordinary target must accept the object. The object then leaves its map cell for the
  // target's children and, unless attracted, gets the null command.
  if (!target->mIsUndergroundEntrance()) {
    if (!target->mAccepts(this)) return;
    mUnlinkFromMapCell();
    target->children.mInsertOnList(&siblingLink);
    container = target;
    if (command != PersonCommand_Attracted) mSetCommand(ObjectCommand_Null);
    target->mUpdateFlagFromChildren();
    return;
  }
  // A man hole or subway entrance: the crew member comes out elsewhere.
  Object* destination = target->attachedTo ? target->attachedTo : target;
  // An in-play object needs some crew member to carry the entrance's required item. Without it, a
  // random building of the entrance's subtype becomes the destination.
  int32_t required = mIsInPlay() ? target->mGetRequiredItem() : 0;
  if (required && !XWorld().moPlayer.mAnyCrewCarriesEquipment(required)) {
    ObjectManager& manager = XWorld().moObjectManager;
    uint32_t n = 0;
    for (Object* b = manager.mGetFirstOfType(ObjectTypeBuilding); b; b = b->mGetNextOfType())
      if (b->subtype == target->subtype) ++n;
    // r counts down at each matching building, and the building where it reaches 0 is chosen.
    uint32_t r = XWorld().mRandom(n) + 1;
    Object* chosen = nullptr;
    for (Object* b = manager.mGetFirstOfType(ObjectTypeBuilding); b && !chosen; b = b->mGetNextOfType())
      if (b->subtype == target->subtype && --r == 0) chosen = b;
    // Without any such building the crew member leaves through the entrance.
    destination = chosen ? chosen : target;
  }
  // The object leaves its map cell even when it is not in play, but only an in-play object gets
  // the exit command and point.
  mUnlinkFromMapCell();
  if (mIsInPlay()) {
    mSetCommand(ObjectCommand_UndergroundExit);
    FixedVector3 exit;
    destination->mGetPosition(&exit);
    mSetExitPoint(&exit);
  }
}

void Object::mForgetObject(Object* freed) {
  if (linkedObject == freed) linkedObject = nullptr;
  if (baseObject == freed) baseObject = nullptr;
  if (route) {
    if (route->goalObject == freed) route->goalObject = nullptr;
    if (route->gateException == freed) route->gateException = nullptr;
  }
}

// The object comes out at the container's entry point, with x and y passed through mCellCentre,
// and rejoins its map cell.
void Object::mLeaveContainer() {
  if (!container) return;
  container->children.mRemoveFromList(&siblingLink);
  FixedVector3 point;
  container->mGetEntryPoint(&point);
  point.x = point.x.mCellCentre();
  point.y = point.y.mCellCentre();
  position = point;
  container = nullptr;
  mLinkToMapCell();
}

int32_t Object::mSetCommand(int32_t newCommand) {
  // A dead object (hit points 0 or less) keeps its command unless the new one is a dead-state
  // command; the call still returns 1.
  if (hitPoints <= 0 && !IsDeadStateCommand(newCommand)) return 1;
  previousCommand = command;
  command = newCommand;
  // An out-of-range command is stored anyway and only traced.
  if (newCommand < 0 || newCommand >= ObjectCommand_Count)
    XTrace("Out of range Command set %d\n", newCommand);
  return 1;
}

Object* Object::mGetNearestCrewMember() {
  Object* crew[5] = {};
  return mListCrewByDistance(crew) > 0 ? crew[0] : nullptr;
}

// The integer square root of the squared cell distance; -1 without another object.
int32_t Object::mCellDistanceTo(const Object* other) {
  if (!other) return -1;
  return XMathISqrt(mSquaredCellDistanceTo(other));
}

int32_t Object::mSquaredCellDistanceTo(const Object* other) {
  if (!other) return -1;
  // Cell coordinates are bits 16-22 of the raw value, the integer part modulo 128; e.g. raw
  // 0x00830000 is cell 3.
  int32_t dx = std::abs(((position.x.raw >> 16) & 0x7f) - ((other->position.x.raw >> 16) & 0x7f));
  int32_t dy = std::abs(((position.y.raw >> 16) & 0x7f) - ((other->position.y.raw >> 16) & 0x7f));
  return dx * dx + dy * dy;
}

// Takes at most the first 5 living, in-play crew found in the crew pool, then orders them nearest
// first. Equal distances keep pool order because the sort is stable. out must hold 5 entries.
int32_t Object::mListCrewByDistance(Object** out) {
  std::array<std::pair<int32_t, Object*>, 5> taken;
  std::size_t n = 0;
  for (Object* o = XWorld().moObjectManager.mGetFirstOfType(ObjectTypeCrew); o && n < taken.size();
       o = o->mGetNextOfType())
    if (o->mIsInPlay() && o->hitPoints > 0) taken[n++] = {mSquaredCellDistanceTo(o), o};
  std::stable_sort(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(n),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (out)
    for (std::size_t i = 0; i < n; ++i) out[i] = taken[i].second;
  return static_cast<int32_t>(n);
}

int32_t Object::mIsSelectedObject() {
  return XWorld().moObjectManager.selected == this ? 1 : 0;
}

int32_t Object::mCrewInsideCarries(int32_t equipmentSubtype) {
  Crew* crew[10] = {};
  int32_t n = XWorldLink().mGetCrewMembersInside(this, crew);
  // At most 10 crew inside are checked, whatever count the link returns.
  for (int32_t i = 0; i < n && i < 10; ++i)
    if (crew[i]->mHasEquipment(equipmentSubtype)) return 1;
  return 0;
}

int32_t Object::mCrewInsideSwapEquipment(int32_t equipmentSubtype, int32_t newSubtype) {
  Crew* crew[10] = {};
  int32_t n = XWorldLink().mGetCrewMembersInside(this, crew);
  for (int32_t i = 0; i < n && i < 10; ++i)
    if (crew[i]->mHasEquipment(equipmentSubtype)) return crew[i]->mSwapEquipment(equipmentSubtype, newSubtype);
  return 0;
}

int32_t Object::mFindObjectsInRadius(const XFixed* radius, Object** out, int32_t capacity,
                                     int32_t matchSubtype, int32_t movingOnly) {
  if (!radius) return 0;
  // With an array, a zero or negative capacity finds nothing; without one, capacity is ignored.
  if (out && capacity <= 0) return 0;
  Map& map = XWorld().moMap;
  const int32_t r = radius->raw;
  const int32_t rc = (r >> 16) & 0x7f;
  // rc is the radius in whole cells and rr the radius in 1/32 cell, masked to 12 bits. E.g. radius
  // 2.5 (raw 0x28000) gives rc 2 and rr 80: cells up to two away are tried and kept when their
  // corner lies within 80/32 cells.
  const int64_t rr = (r >> 11) & 0xfff;
  const int32_t cx = (position.x.raw >> 16) & 0x7f;
  const int32_t cy = (position.y.raw >> 16) & 0x7f;
  int32_t count = 0;
  // Only the map's own cells: a range past an edge does not wrap round to the
  // other side, nor visit a cell twice.
  for (int32_t ci = std::max(cx - rc, 0); ci <= std::min(cx + rc, MAP_SIZE - 1); ++ci) {
    for (int32_t cj = std::max(cy - rc, 0); cj <= std::min(cy + rc, MAP_SIZE - 1); ++cj) {
      // Measured to the cell's corner, in 1/32 cell.
      const int64_t dx = (static_cast<int64_t>(position.x.raw) - (int64_t{ci} << 16)) >> 11;
      const int64_t dy = (static_cast<int64_t>(position.y.raw) - (int64_t{cj} << 16)) >> 11;
      // dz is the object's own height, so a raised object reaches fewer cells.
      const int64_t dz = static_cast<int64_t>(position.z.raw) >> 11;
      if (dx * dx + dy * dy + dz * dz > rr * rr) continue;
      MapCell* c = map.mGetCell(ci, cj);
      // No object is excluded, so this object counts too when it lies on a kept cell.
      for (ObjectListNode* node = c->objects.head; node; node = node->next) {
        Object* o = node->owner;
        if (matchSubtype != 0 && o->subtype != matchSubtype) continue;
        if (movingOnly && !o->speed && !o->mi16Motion[0] && !o->mi16Motion[1]) continue;
        if (out) {
          if (count >= capacity) return count;  // the caller's array is full
          out[count] = o;
        }
        ++count;
      }
    }
  }
  return count;
}

Object* Object::mGetCarriedEquipment(int32_t n) {
  for (Object* child = children.mGetFirst(); child; child = child->mGetNextSibling())
    if (child->type == ObjectTypeEquipment && n-- == 0) return child;
  return nullptr;
}

void Object::mStartIdleAlarmTimer(int32_t /*value*/) {
  // The argument is unused. The alarm is raised when RandRange(100) comes out below 10.
  timer = 6000;
  if (RandRange(100) < 10) mRaiseAlarm();
}

void Object::mCountDownTimer() {
  // The timer never ends up below 0, even when it starts negative.
  if (timer) timer = std::max(timer - 1, 0);
}

void Object::mOnVoiceLine(const StringEntry* entry) {
  voiceLine = entry;
  // The line lasts for 60 calls of mGetVoiceLine; a null entry clears the timer.
  voiceLineTimer = entry ? 60 : 0;
}

const StringEntry* Object::mGetVoiceLine() {
  // Each call uses up one tick. The call that brings the timer to 0 still returns the line and
  // then forgets it.
  if (voiceLineTimer <= 0) return nullptr;
  --voiceLineTimer;
  const StringEntry* entry = voiceLine;
  if (voiceLineTimer == 0) voiceLine = nullptr;
  return entry;
}

const char* Object::mTakeLabelText() {
  const StringEntry* entry = mGetVoiceLine();
  return entry ? entry->mGetText() : nullptr;
}

void Object::mSkipRoute() {
  if (route) route->mMoveToEnd();
}

void Object::mReleaseRoute() {
  if (!route) return;
  // The path is moved to its end before the map frees it, and the object then drops its pointer.
  route->mMoveToEnd();
  XWorld().moMap.mFreePath(route);
  route = nullptr;
}

void Object::mSetContainer(Object* newContainer) {
  // With no container, the sibling node is unlinked from whatever list holds it.
  if (container)
    container->children.mRemoveFromList(&siblingLink);
  else
    Unlink(siblingLink);
  if (newContainer) newContainer->children.mAddToList(&siblingLink);
  container = newContainer;
}

void Object::mUnlinkFromContainer(Object* from) {
  // Only the list is touched; container keeps its value.
  if (from) from->children.mRemoveFromList(&siblingLink);
}

void Object::mUpdateFlagFromChildren() {
  bool marked = false;
  // The flag mirrors whether any direct child has it; grandchildren are not looked at.
  for (Object* child = children.mGetFirst(); child && !marked; child = child->mGetNextSibling())
    marked = (child->flags & ObjectFlag_MarkedChild) != 0;
  if (marked)
    flags |= ObjectFlag_MarkedChild;
  else
    flags &= ~ObjectFlag_MarkedChild;
}

void Object::mAttach(Object* child) {
  if (!child) return;
  // A child already on this list is traced and left as it is.
  if (attached.mContains(child)) {
    XTrace("ERROR : Child Object is already a child\n");
    return;
  }
  attached.mInsertOnList(&child->attachedLink);
  child->attachedTo = this;
}

void Object::mDetach(Object* child) {
  if (!child || child->attachedLink.list != &attached) return;
  attached.mRemoveFromList(&child->attachedLink);
  child->attachedTo = nullptr;
}

int32_t Object::mTurn(int32_t k) {
  // mTurnedFacing wraps to 0..7 (e.g. facing 6 turned by 3 gives 1), so unlike mPlace the bit is
  // always set.
  facing = static_cast<uint8_t>(mTurnedFacing(k));
  facingBit = static_cast<uint8_t>(1u << facing);
  return facing;
}

int32_t Object::mOppositeDirectionBit(int32_t mask) {
  const uint32_t m = static_cast<uint32_t>(mask) & 0xff;
  // Swaps the two nibbles of the low byte, so direction bits 0-3 become 4-7 and back; e.g. 0x03
  // gives 0x30.
  return static_cast<int32_t>(((m << 4) & 0xf0) | ((m >> 4) & 0x0f));
}

uint32_t Object::mSetDialogAnswer(int32_t yes) {
  // Marks the dialog answered, sets the yes flag from bit 0 of yes, and returns the whole flag
  // word.
  flags |= ObjectFlag_Answered;
  if (yes & 1)
    flags |= ObjectFlag_AnswerYes;
  else
    flags &= ~ObjectFlag_AnswerYes;
  return flags;
}

}  // namespace zarbo
