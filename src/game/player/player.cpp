// The player's order queue and the crew roster: the interface queues orders,
// the world tick applies them newest first.
#include "game/player/player.h"

#include <algorithm>

#include "game/data/game_settings.h"
#include "game/world/level_record.h"
#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/object/lock_key.h"
#include "game/object/object_command.h"
#include "game/map/path.h"
#include "game/object/object_pool.h"
#include "game/objects/object_kinds.h"

namespace zarbo {

namespace {

// The live object of a type and pool index, or null when the index names a
// free record or lies outside the pool.
Object* LiveObject(int32_t type, int32_t index) {
  ObjectManager& objects = XWorld().moObjectManager;
  Object* object = objects.mGetObject(type, index);
  ObjectPool* pool = objects.mGetPool(type);
  // A pointer into the pool can still be a free record, and the pool check drops it.
  if (!object || !pool || pool->mIsFree(object)) return nullptr;
  return object;
}

Crew* LiveCrew(int32_t index) {
  return static_cast<Crew*>(LiveObject(ObjectTypeCrew, index));
}

// A Crew object in play, or null.
Crew* CrewInPlay(Object* object) {
  // The type is checked before the cast, so any other kind of object gives null.
  if (!object || object->type != ObjectTypeCrew) return nullptr;
  auto* crew = static_cast<Crew*>(object);
  return crew->mIsInPlay() ? crew : nullptr;
}

Object* FirstCrew() {
  return XWorld().moObjectManager.mGetFirstOfType(ObjectTypeCrew);
}

// The formation entry of a row and member, or the point itself outside the
// table.
FixedVector3 FormationEntry(const FixedVector3& point, int32_t row, int32_t member) {
  // Rows are indexed by the number of selected crew and members by their position 0..3. Anything
  // outside the table falls back to the point itself.
  if (row < 0 || row >= static_cast<int32_t>(FormationTable.size()) || member < 0 || member >= 4)
    return point;
  return FormationTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(member)];
}

}  // namespace

const LevelRecord* GetCurrentLevelRecord() {
  return GetLevelRecord(XWorld().moPlayer.miLevelIndex);
}

Player& XPlayer() {
  return XWorld().moPlayer;
}

// ---- orders ---------------------------------------------------------------------

PlayerOrder* Player::mNewOrder() {
  // Returns null when the queue is full, so mu8PendingOrders never exceeds PlayerOrder_Queue.
  // Callers must check for null.
  if (mu8PendingOrders >= PlayerOrder_Queue) return nullptr;
  PlayerOrder* order = &maoOrders[mu8PendingOrders++];
  *order = PlayerOrder();
  return order;
}

void Player::mApplyOrders() {
  // The count is dropped before each apply, so the queue is empty when the loop ends. The slots
  // keep their data until mNewOrder reuses them.
  while (mu8PendingOrders > 0) {
    --mu8PendingOrders;
    mApplyOrder(maoOrders[mu8PendingOrders]);
  }
}

void Player::mForgetObject(Object* freed) {
  // Clears every reference the player keeps to the freed object: recruit slots, both pointers in
  // each order, and every message in both lists.
  for (RecruitSlot& slot : maoRecruits)
    if (static_cast<Object*>(slot.crew) == freed) slot.crew = nullptr;
  for (PlayerOrder& order : maoOrders) {
    if (order.object == freed) order.object = nullptr;
    if (static_cast<Object*>(order.crewMember) == freed) order.crewMember = nullptr;
  }
  for (PlayerMessageList* list : {&moMessagesKind0, &moMessagesKind2})
    for (PlayerMessageBase* message = list->head; message; message = message->mpoNext) message->mForgetObject(freed);
}

void Player::mGroupOrder(const PlayerOrder& order) {
  World& world = XWorld();
  // An order on an object that its target fields cannot name (an index past
  // its type's pool) is dropped: the crew would be sent after nothing. Moves
  // and attacks on a point need no target.
  const bool needsTarget = order.code != ObjectCommand_Goto && order.code != ObjectCommand_Attack &&
                           order.code != ObjectCommand_AttackPoint && order.code != ObjectCommand_Drop;
  const int32_t capacity = world.moObjectManager.mGetPoolCapacity(order.targetType);
  // An unknown target type has capacity 0 and is never dropped here.
  if (needsTarget && capacity > 0 && order.targetIndex >= capacity) return;
  const int32_t n = mCountSelectedCrew();
  int32_t m = 0;
  for (Object* o = FirstCrew(); o; o = o->mGetNextOfType())
    if (static_cast<Crew*>(o)->mIsInPlay()) ++m;
  // r is drawn over all crew in play while k counts only the selected ones. At most one member
  // acknowledges, and none does when r ≥ n; for example, 4 in play, 2 selected and r = 3 gives
  // silence.
  const int32_t r = static_cast<int32_t>(world.mRandom(static_cast<uint32_t>(m)));
  Object* target = LiveObject(order.targetType, order.targetIndex);
  const int32_t legal = order.clickFlag == 0 ? 1 : 0;
  int32_t k = 0;
  for (Object* o = FirstCrew(); o; o = o->mGetNextOfType()) {
    auto* crew = static_cast<Crew*>(o);
    if (!crew->mIsInPlay() || !crew->mIsSelected()) continue;
    // A lone member goes to the point itself. Member k of a group takes entry k of row n.
    const FixedVector3 offset = n == 1 ? order.point : FormationEntry(order.point, n, k);
    crew->mIssueOrder(order.code, target, order.point, offset, legal);
    if (k == r && order.code == ObjectCommand_Goto && XGameSettings().miKillAcknowledgeSamples == 0)
      crew->mPlaySound(1 + static_cast<int32_t>(world.mRandom(5)));
    ++k;
  }
}

void Player::mApplyOrder(PlayerOrder& order) {
  // The acting crew comes from bytes[0] and is null for a free or out-of-range index. Every case
  // that uses it checks for null.
  Crew* acting = LiveCrew(order.bytes[0]);
  const FixedVector3 none;
  switch (order.type) {
    case 1:
      mGroupOrder(order);
      break;
    case 4:
      mKickCrewOut(LiveObject(order.targetType, order.targetIndex));
      break;
    case 6:
      mArmCrewMember(LiveCrew(order.values[0]));
      break;
    case 7:
      mDisarmCrewMember(LiveCrew(order.values[0]));
      break;
    case 8:
      mToggleCrewMember(acting, order.values[2]);
      break;
    case 9:
      mSetCrewMemberSelected(acting, order.values[1], order.values[2]);
      break;
    case 10: {
      // Clamping stops a bad count from reading past crewList. add = 1 keeps the members already
      // selected.
      const int32_t count = std::clamp(order.code, 0, PlayerOrder_CrewList);
      for (int32_t i = 0; i < count; ++i)
        mSelectCrewMember(LiveCrew(order.crewList[static_cast<std::size_t>(i)]), 1);
      break;
    }
    case 11:
      mSelectCrewMember(acting, order.values[2]);
      break;
    case 12:
      mDeselectCrewMember(acting);
      break;
    case 13:
      mDeselectAllCrew();
      break;
    case 14:
      mSelectAllCrew();
      break;
    case 16:
      if (acting) acting->mTakeInventoryItem(LiveCrew(order.bytes[2]), order.bytes[3], order.bytes[1]);
      break;
    case 17:
      if (acting) acting->mMoveInventoryItem(order.bytes[1], order.bytes[2]);
      break;
    case 18:
      if (acting) {
        // The slot is set before the Drop is issued, so the order knows which item to drop.
        acting->miOrderSlot = order.bytes[1];
        acting->mIssueOrder(ObjectCommand_Drop, nullptr, order.point, none, 0);
      }
      break;
    case 19:
      if (acting) {
        Object* item = LiveObject(ObjectTypeEquipment, order.values[1]);
        if (item) acting->mIssueOrder(ObjectCommand_Pickup, item, none, none, 0);
      }
      break;
    case 20:
      if (acting) acting->mSwapInventoryItems(LiveCrew(order.bytes[2]), order.bytes[3], order.bytes[1]);
      break;
    case 21:
      if (Crew* crew = CrewInPlay(order.crewMember))
        crew->mIssueOrder(order.code, LiveObject(order.targetType, order.targetIndex), order.point, none,
                          order.clickFlag == 0 ? 1 : 0);
      break;
    case 22:
      mRemoveFromContainer(order.object);
      break;
    case 23:
      if (acting) {
        Object* target = LiveObject(order.values[1], order.values[2]);
        if (!target) break;
        acting->miOrderSlot = order.bytes[1];
        acting->mpoUsedObject = target;
        acting->mIssueOrder(9, target, target->position, none, 0);
      }
      break;
    case 24: {
      Crew* crew = LiveCrew(order.values[0]);
      Object* target = LiveObject(order.values[2], order.values[3]);
      if (!crew || !target) break;
      crew->miOrderSlot = order.values[1];
      crew->mpoUsedObject = target;
      crew->mIssueOrder(ObjectCommand_UseObjectOn, target, target->position, none, 0);
      // The gate exception is set only when the crew has a route after the order is issued.
      if (crew->route) crew->route->gateException = target;
      break;
    }
    case 25:
      // Unlike case 4, which looks up a type and index, this case uses the stored pointer.
      // mForgetObject nulls that pointer if the object is freed.
      if (order.object) mKickCrewOut(order.object);
      break;
    default:
      break;
  }
}

// ---- crew roster ----------------------------------------------------------------

int32_t Player::mCountSelectedCrew() {
  int32_t n = 0;
  for (Object* o = FirstCrew(); o; o = o->mGetNextOfType()) {
    auto* crew = static_cast<Crew*>(o);
    if (crew->mIsInPlay() && crew->mIsSelected()) ++n;
  }
  return n;
}

int32_t Player::mCountCrewInRange(const FixedVector3& position, int32_t radius) {
  // The square is taken in 64 bits so that a large radius cannot overflow. A crew member exactly
  // at the radius does not count.
  const int64_t r2 = static_cast<int64_t>(radius) * radius;
  int32_t n = 0;
  for (Object* o = FirstCrew(); o; o = o->mGetNextOfType())
    if (o->mIsInPlay() && SquaredDistance32(o->position, position) < r2) ++n;
  return n;
}

int32_t Player::mCountCrewOutsideInRange(const FixedVector3& position, int32_t radius) {
  const int64_t r2 = static_cast<int64_t>(radius) * radius;
  int32_t n = 0;
  for (Object* o = FirstCrew(); o; o = o->mGetNextOfType())
    if (o->mIsInPlay() && !o->container && SquaredDistance32(o->position, position) < r2) ++n;
  return n;
}

void Player::mSelectCrewMember(Object* object, int32_t add) {
  Crew* crew = CrewInPlay(object);
  if (!crew) return;
  // Without add this becomes a single selection: everyone else is deselected first.
  if (!add) mDeselectAllCrew();
  crew->mSetSelected(1);
}

void Player::mDeselectCrewMember(Object* object) {
  if (Crew* crew = CrewInPlay(object)) crew->mSetSelected(0);
}

void Player::mToggleCrewMember(Object* object, int32_t add) {
  Crew* crew = CrewInPlay(object);
  if (!crew) return;
  // add is passed through, so toggling on follows the same single-or-added rule.
  if (crew->mIsSelected())
    mDeselectCrewMember(crew);
  else
    mSelectCrewMember(crew, add);
}

void Player::mSetCrewMemberSelected(Object* object, int32_t on, int32_t add) {
  if (on)
    mSelectCrewMember(object, add);
  else
    mDeselectCrewMember(object);
}

void Player::mDeselectAllCrew() {
  for (Object* o = FirstCrew(); o; o = o->mGetNextOfType())
    if (Crew* crew = CrewInPlay(o)) crew->mSetSelected(0);
}

void Player::mSelectAllCrew() {
  for (Object* o = FirstCrew(); o; o = o->mGetNextOfType())
    if (Crew* crew = CrewInPlay(o)) crew->mSetSelected(1);
}

void Player::mArmCrewMember(Object* object) {
  Crew* crew = CrewInPlay(object);
  if (!crew) return;
  crew->mSetWeaponReady(1);
  // Arming inside a building raises that building's alarm.
  if (crew->container && crew->container->mIsBuilding()) crew->container->mRaiseAlarm();
}

void Player::mDisarmCrewMember(Object* object) {
  if (Crew* crew = CrewInPlay(object)) crew->mSetWeaponReady(0);
}

void Player::mKickCrewOut(Object* container) {
  if (!container) return;
  FixedVector3 centre;
  container->mGetPosition(&centre);
  int32_t n = 0;
  for (Object* o = FirstCrew(); o; o = o->mGetNextOfType()) {
    if (!o->mIsInPlay() || o->container != container) continue;
    o->mLeaveContainer();
    FixedVector3 place;
    // Each member leaving takes the next slot of formation row 1 around the container's centre and
    // keeps its own height. Unlinking and relinking around the move keeps the map cell lists in
    // step.
    FormationOffset(centre, &place, 1, n);
    o->mUnlinkFromMapCell();
    o->position = FixedVector3(place.x, place.y, o->position.z);
    o->mLinkToMapCell();
    ++n;
  }
}

void Player::mRemoveFromContainer(Object* object) {
  if (!object || !object->container) return;
  // The worker is taken off a polygonal container's list before it leaves.
  if (object->container->mIsPolygonal())
    static_cast<PolygonalObject*>(object->container)->mRemoveWorker(object);
  object->mLeaveContainer();
}

int32_t Player::mGiveItemToCrewIn(Object* item, Object* container) {
  if (!item) return 0;
  for (Object* o = FirstCrew(); o; o = o->mGetNextOfType()) {
    auto* crew = static_cast<Crew*>(o);
    // A null container picks crew that are not inside anything. The first member able to carry the
    // item gets it, and the result of mAddToInventory is returned; it returns 0 when no member
    // qualifies.
    if (!crew->mIsInPlay() || crew->container != container || !crew->mCanCarry(item)) continue;
    return crew->mAddToInventory(item);
  }
  return 0;
}

int32_t Player::mAnyCrewCarriesEquipment(int32_t subtype) const {
  // Subtype 0 never counts as carried.
  if (subtype == 0) return 0;
  for (Object* o = FirstCrew(); o; o = o->mGetNextOfType()) {
    auto* crew = static_cast<Crew*>(o);
    if (crew->mIsInPlay() && crew->mHasEquipment(subtype)) return 1;
  }
  return 0;
}

int32_t Player::mCrewHasEquipmentFor(const Key* key) const {
  // The key's firstByte is used as the equipment subtype. A null key gives 0.
  return key ? mAnyCrewCarriesEquipment(key->firstByte) : 0;
}

// A killed crew member is marked killed and leaves the selection; it stays in
// play, so the events that count the crew members down see it, and the
// world's crew test counts it as one that cannot go on.
void Player::mOnCrewMemberKilled(Crew* crew) {
  if (!crew) return;
  crew->miCrewState = CrewState_Killed;
  // The selected bit is cleared directly on the flags.
  crew->muCrewFlags = static_cast<uint8_t>(crew->muCrewFlags & ~CrewFlagBit_Selected);
}

void Player::mUsePoliceScanner() {
  for (Object* o = FirstCrew(); o; o = o->mGetNextOfType()) {
    auto* crew = static_cast<Crew*>(o);
    if (!crew->mIsInPlay()) continue;
    // Only the first in-play member carrying a scanner uses it, once per call.
    if (Equipment* scanner = crew->mFindEquipment(Equipment_PoliceScanner)) {
      scanner->mUseItem(crew);
      return;
    }
  }
}

// The hot key heals the living only: a killed member stays dead.
void Player::mRestoreCrewHealth() {
  for (Object* o = FirstCrew(); o; o = o->mGetNextOfType())
    if (o->mIsInPlay() && !static_cast<Crew*>(o)->mIsKilled()) o->hitPoints = o->maxHitPoints;
}

}  // namespace zarbo
