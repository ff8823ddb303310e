/*
 * Builds one typed array per entry of kPools and threads its elements onto that type's ObjectPool.
 * It hands out objects from a pool's free list, or by type and index, and puts each new one on the
 * active list, which mUpdateAll walks once per frame. Freeing unlinks an object from map cells,
 * containers, attachments and heat sources, has every holder forget it, and only then returns it
 * to its pool. mInit must run before mGetPool returns anything, and mShutdown, also run by the
 * destructor, drops every array. An ObjectHandle packs the type into bits 10 to 15 and the pool
 * index into bits 0 to 9.
 */
#include "game/object/object_manager.h"

#include "game/data/game_settings.h"
#include "game/world/world.h"
#include "game/map/map.h"
#include "game/objects/object_kinds.h"
#include "game/player/player.h"
#include "game/world/world_link.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

// One pooled type and how many elements its array holds; kPools is also the table
// ObjectPoolCapacityOf searches.
struct PoolSpec {
  int32_t type;
  int32_t capacity;
};

// The pools in the order they are built.
constexpr std::array<PoolSpec, 14> kPools = {{{ObjectTypeBuilding, 250},
                                              {ObjectTypeCivilian, 1000},
                                              {ObjectTypeCar, 500},
                                              {ObjectTypeCrew, 16},
                                              {ObjectTypeEquipment, 500},
                                              {ObjectTypeLaw, 100},
                                              {ObjectTypeEffect, 200},
                                              {ObjectTypeGuard, 50},
                                              {ObjectTypeGate, 50},
                                              {ObjectTypeEmitter, 1},
                                              {ObjectTypeDecor, 400},
                                              {ObjectTypeDog, 20},
                                              {ObjectTypeWeapon, 200},
                                              {ObjectTypeCriminal, 200}}};

// Subtypes of the equipment objects mCreateSharedWeapons makes; entry n becomes shared[n], which
// mGetSharedWeapon(n) returns.
constexpr std::array<int32_t, 5> kSharedSubtypes = {1, 67, 44, 46, 5};

// The array is owned through shared_ptr<T[]>, so the type-erased shared_ptr<void> still deletes it
// as T[]. elementSize is sizeof(T) because the class can be larger than Object, and callers step
// through the array by that many bytes. With count 0, first is null.
template <class T>
std::shared_ptr<void> MakeArray(int32_t count, Object*& first, int32_t& elementSize) {
  std::shared_ptr<T[]> array(std::make_unique<T[]>(static_cast<std::size_t>(count)));
  first = count > 0 ? static_cast<Object*>(&array[0]) : nullptr;
  elementSize = static_cast<int32_t>(sizeof(T));
  return array;
}

// Maps each pooled type to its class. Any other type returns null and leaves first and elementSize
// untouched, but mSlot has already rejected such types before mCreatePool gets here.
std::shared_ptr<void> MakeTypeArray(int32_t type, int32_t count, Object*& first, int32_t& elementSize) {
  switch (type) {
    case ObjectTypeBuilding:
      return MakeArray<Building>(count, first, elementSize);
    case ObjectTypeCivilian:
      return MakeArray<Civilian>(count, first, elementSize);
    case ObjectTypeCar:
      return MakeArray<Car>(count, first, elementSize);
    case ObjectTypeCrew:
      return MakeArray<Crew>(count, first, elementSize);
    case ObjectTypeEquipment:
      return MakeArray<Equipment>(count, first, elementSize);
    case ObjectTypeLaw:
      return MakeArray<Law>(count, first, elementSize);
    case ObjectTypeEffect:
      return MakeArray<Effect>(count, first, elementSize);
    case ObjectTypeGuard:
      return MakeArray<Guard>(count, first, elementSize);
    case ObjectTypeGate:
      return MakeArray<Gate>(count, first, elementSize);
    case ObjectTypeEmitter:
      return MakeArray<Emitter>(count, first, elementSize);
    case ObjectTypeDecor:
      return MakeArray<Decor>(count, first, elementSize);
    case ObjectTypeDog:
      return MakeArray<Dog>(count, first, elementSize);
    case ObjectTypeWeapon:
      return MakeArray<Weapon>(count, first, elementSize);
    case ObjectTypeCriminal:
      return MakeArray<Criminal>(count, first, elementSize);
    default:
      return nullptr;
  }
}

}  // namespace

// A linear search over the 14 entries; the 0 for unlisted types is what makes mSlot reject them.
int32_t ObjectPoolCapacityOf(int32_t type) {
  for (const PoolSpec& pool : kPools)
    if (pool.type == type) return pool.capacity;
  return 0;
}

ObjectManager::ObjectManager() = default;

// mShutdown returns at once if mInit never ran, so destroying an unbuilt manager does nothing.
ObjectManager::~ObjectManager() {
  mShutdown();
}

// Returns a slot only for types in range that appear in kPools. A slot can still have a null first
// before mInit or after mFreeTypeArray, so callers check first themselves.
ObjectManager::TypeSlot* ObjectManager::mSlot(int32_t type) {
  if (type < 0 || type >= ObjectType_Count || ObjectPoolCapacityOf(type) == 0) return nullptr;
  return &mSlots[static_cast<std::size_t>(type)];
}

// The built flag stops a second call from rebuilding the pools, since mBuild clears both lists
// even while their objects are in play. The three setup calls run only once every pool exists.
void ObjectManager::mInit() {
  if (built) return;
  for (const PoolSpec& pool : kPools) mCreatePool(pool.type, pool.capacity);
  RegisterWeaponDefs();
  LinkEquipWeaponDefs();
  InitBuildingSchedules();
  built = 1;
}

// Objects are only unlinked here, not put through mFreeObject, because their memory is about to go
// with the arrays.
void ObjectManager::mShutdown() {
  if (!built) return;
  // No list outside the pools (map cells, heat sources) may keep a node of an
  // object whose memory goes.
  while (Object* object = active.mGetFirst()) {
    // Each pass removes the head of the active list, so the loop ends once the list is empty.
    active.mRemoveFromList(&object->activeLink);
    if (object->cellLink.list) object->cellLink.list->mRemoveFromList(&object->cellLink);
    if (object->heatLink.list) object->heatLink.list->mRemoveFromList(&object->heatLink);
  }
  // shared and selected point into the arrays just dropped, so they are cleared with them.
  for (const PoolSpec& pool : kPools) mFreeTypeArray(pool.type);
  selected = nullptr;
  shared.fill(nullptr);
  built = 0;
}

// Unknown types and non-positive counts are ignored; this guard also keeps a negative count from
// reaching the size_t cast in MakeArray. Assigning storage releases any previous array of the
// type.
void ObjectManager::mCreatePool(int32_t type, int32_t count) {
  TypeSlot* slot = mSlot(type);
  if (!slot || count <= 0) return;
  int32_t elementSize = 0;
  slot->storage = MakeTypeArray(type, count, slot->first, elementSize);
  slot->pool.mBuild(slot->first, count, elementSize);
}

// The list headers are reset without walking their nodes, since those nodes live in the array that
// storage.reset() frees. A null first then makes mGetPool return null for the type.
void ObjectManager::mFreeTypeArray(int32_t type) {
  TypeSlot* slot = mSlot(type);
  if (!slot) {
    XTrace("Attempt to free unknown object type array.  Type number %d, type name \"%s\".\n", type,
           ObjectTypeName(type));
    return;
  }
  slot->pool.used.mResetHeader();
  slot->pool.free.mResetHeader();
  slot->pool.built = 0;
  slot->pool.capacity = 0;
  slot->first = nullptr;
  slot->storage.reset();
}

// Null both for types without a pool and for pooled types whose array is not built.
ObjectPool* ObjectManager::mGetPool(int32_t type) {
  TypeSlot* slot = mSlot(type);
  return slot && slot->first ? &slot->pool : nullptr;
}

int32_t ObjectManager::mGetPoolCapacity(int32_t type) {
  ObjectPool* pool = mGetPool(type);
  return pool ? pool->capacity : 0;
}

// Addresses by byte stride, so with elementSize 400, index 3 lies 1200 bytes past first. Free and
// used slots come back alike; only the index range is checked.
Object* ObjectManager::mGetObject(int32_t type, int32_t index) {
  TypeSlot* slot = mSlot(type);
  if (!slot || !slot->first || index < 0 || index >= slot->pool.capacity) return nullptr;
  auto* bytes = reinterpret_cast<unsigned char*>(slot->first);
  return reinterpret_cast<Object*>(bytes + static_cast<std::size_t>(index) *
                                               static_cast<std::size_t>(slot->pool.elementSize));
}

Object* ObjectManager::mGetFirstOfType(int32_t type) {
  ObjectPool* pool = mGetPool(type);
  return pool ? pool->mGetFirstUsed() : nullptr;
}

namespace {

// The object joins the active list first, then mInit runs; type, subtype and position are set
// after mInit, so whatever mInit puts there is replaced.
void PrepareNewObject(ObjectList& active, Object* object, int32_t type, int32_t subtype,
                      const FixedVector3& position) {
  active.mInsertOnList(&object->activeLink);
  object->mInit();
  object->type = type;
  object->subtype = subtype;
  object->position = position;
  object->script.mReset();
}

}  // namespace

// Takes the head of the type's free list; null when the type has no pool or every slot is in use.
Object* ObjectManager::mCreateObject(int32_t type, int32_t subtype, const FixedVector3& position) {
  ObjectPool* pool = mGetPool(type);
  if (!pool) return nullptr;
  Object* object = pool->mTakeFree();
  if (!object) return nullptr;
  PrepareNewObject(active, object, type, subtype, position);
  return object;
}

// Claims one given pool index rather than any free slot. It fails with a trace if the index is out
// of range or its slot is already in use.
Object* ObjectManager::mGetFreeObject(int32_t type, int32_t subtype, const FixedVector3& position,
                                      int32_t index) {
  ObjectPool* pool = mGetPool(type);
  Object* object = mGetObject(type, index);
  if (!pool || !object || !pool->mIsFree(object)) {
    XTrace("Error in mGetFreeObject - this object doesn't exist on the free list!\n");
    return nullptr;
  }
  pool->mMarkUsed(object);
  PrepareNewObject(active, object, type, subtype, position);
  return object;
}

// Freeing a slot that is already on its free list returns at once, so a double free does nothing.
// An object whose type has no pool is still unlinked and forgotten, but is neither given mOnFree
// nor released.
void ObjectManager::mFreeObject(Object* object) {
  if (!object) return;
  ObjectPool* pool = mGetPool(object->type);
  if (pool && pool->mIsFree(object)) return;  // already back in its pool
  active.mRemoveFromList(&object->activeLink);
  Map& map = XWorld().moMap;
  if (object->route) {
    map.mFreePath(object->route);
    object->route = nullptr;
  }
  if (object->cell || object->cellLink.list) object->mUnlinkFromMapCell();
  // The object's own links: out of its container, off the object it is
  // attached to and off any heat source's list.
  if (object->container || object->siblingLink.list) object->mSetContainer(nullptr);
  if (object->attachedTo) object->attachedTo->mDetach(object);
  if (object->attachedLink.list) object->attachedLink.list->mRemoveFromList(&object->attachedLink);
  // No heat may go on naming the pool slot as its owner or watcher.
  int32_t heats = 0;
  // Every used heat source drops the object; the count caps the walk at MAP_HEAT_SOURCES entries.
  for (HeatSource* heat = map.usedHeatSources.head; heat && heats < MAP_HEAT_SOURCES;
       heat = heat->next, ++heats)
    heat->mForget(object);
  object->heatSource = nullptr;
  if (object->heatLink.list) object->heatLink.list->mRemoveFromList(&object->heatLink);
  // Objects still inside it get out where its passengers would (a car's
  // passengers at its exit point); attached ones come off.
  if (object->children.count || object->attached.count) {
    XTrace("Freed object %s %d lets out %d children and %d attached objects\n", ObjectTypeName(object->type),
           object->poolIndex, object->children.count, object->attached.count);
    // If mLeaveContainer leaves the child still naming this object, mSetContainer(nullptr) takes
    // it out, so each pass removes the current head of children.
    while (Object* child = object->children.mGetFirst()) {
      child->mLeaveContainer();
      if (child->container == object) child->mSetContainer(nullptr);
    }
    while (Object* other = object->attached.mGetFirst()) object->mDetach(other);
  }
  // mForgetEverywhere runs before mRelease, so nothing still names the slot by the time it is back
  // on the free list and can be handed out again.
  if (pool) object->mOnFree();
  mForgetEverywhere(object);
  if (pool) pool->mRelease(object);
}

// Outside mFreeAllObjects, each free walks the whole active list once.
void ObjectManager::mForgetEverywhere(Object* object) {
  if (selected == object) selected = nullptr;
  // Every object in play, its container among them, lets go of it; when all
  // go at once nobody is left to hold it.
  if (!mbFreeingAll)
    for (Object* other = active.mGetFirst(); other; other = other->mGetNextActive()) other->mForgetObject(object);
  // And every holder outside the objects: the player's records, the
  // interface's panels and the view's picks.
  XWorld().moPlayer.mForgetObject(object);
  XWorldLink().mForgetObject(object);
}

// Freeing the head until the list is empty, with mbFreeingAll set, skips the walk over all other
// objects for each free. The shared equipment sits on the active list too, so it is freed here and
// its pointers are cleared.
void ObjectManager::mFreeAllObjects() {
  if (!built) return;
  mbFreeingAll = true;
  while (Object* object = active.mGetFirst()) mFreeObject(object);
  mbFreeingAll = false;
  shared.fill(nullptr);
  selected = nullptr;
}

// Law and Guard objects also get Guard::mSpawnDog(object, 0) right after their own mActivate.
void ObjectManager::mActivateAll() {
  for (Object* object = active.mGetFirst(); object; object = object->mGetNextActive()) {
    object->mActivate();
    if (object->type == ObjectTypeLaw || object->type == ObjectTypeGuard) Guard::mSpawnDog(object, 0);
  }
}

// While miPause is nonzero only the selected object updates, yet every active object still submits
// its drawing between mBeginDrawFrame and mEndDrawFrame.
void ObjectManager::mUpdateAll() {
  if (!built) return;
  mBeginDrawFrame();
  const int32_t pause = XGameSettings().miPause;
  Object* next = nullptr;
  for (Object* object = active.mGetFirst(); object; object = next) {
    // next is read before the update, because freeing this object takes it off the active list.
    next = object->mGetNextActive();
    if (!pause || object == selected) object->mUpdate();
    // The update may have freed nothing but itself (through the flag), so the
    // next object taken before it is still valid.
    object->flags &= ~ObjectFlag_Drawn;
    // Objects flagged to be freed after their update are freed here and do not draw this frame.
    if (object->flags & ObjectFlag_FreeAfterUpdate) {
      mFreeObject(object);
      continue;
    }
    // Both keys come from raw 16.16 coordinates. With x at 5.0 (0x50000) and y at 2.0 (0x20000),
    // depthKey is (0x30000 >> 11) + 4096 = 96 + 4096 = 4192, and depthKey2 is 0x70000 >> 12 = 112.
    object->depthKey = ((object->position.x.raw - object->position.y.raw) >> 11) + 4096;
    object->depthKey2 = (object->position.x.raw + object->position.y.raw) >> 12;
    object->mSubmitDraw();
    object->mUpdateSoundPosition(1);
  }
  mEndDrawFrame();
}

// Each of the five is created at the origin, placed with mPlace(0, 0) and flagged as shared. If
// the equipment pool is full, that entry stays null.
void ObjectManager::mCreateSharedWeapons() {
  for (std::size_t n = 0; n < kSharedSubtypes.size(); ++n) {
    shared[n] = mCreateObject(ObjectTypeEquipment, kSharedSubtypes[n], FixedVector3());
    if (shared[n]) {
      shared[n]->mPlace(0, 0);
      shared[n]->flags |= ObjectFlag_SharedEquipment;
    }
  }
}

// Out-of-range n gives null, as does an entry whose creation failed.
Object* ObjectManager::mGetSharedWeapon(int32_t n) {
  return n >= 0 && n < static_cast<int32_t>(shared.size()) ? shared[static_cast<std::size_t>(n)] : nullptr;
}

// Only objects whose script asks for a daily restart go back to their restart frame.
void ObjectManager::mRewindDailyScripts() {
  for (Object* object = active.mGetFirst(); object; object = object->mGetNextActive())
    if (object->script.mGetDailyRestart()) object->script.mRestartFrame();
}

void ObjectManager::mFreeRenderCaches() {
  for (Object* object = active.mGetFirst(); object; object = object->mGetNextActive())
    object->mFreeRenderCache();
}

Lock* ObjectManager::mGetLock(int32_t index) {
  return index >= 0 && index < OBJECT_MANAGER_LOCKS ? &locks[static_cast<std::size_t>(index)] : nullptr;
}

// Recovers the index from a pointer into locks; null or pointers outside the array give -1.
int32_t ObjectManager::mGetLockIndex(const Lock* lock) const {
  if (!lock || lock < locks.data() || lock >= locks.data() + locks.size()) return -1;
  return static_cast<int32_t>(lock - locks.data());
}

Key* ObjectManager::mGetKey(int32_t index) {
  return index >= 0 && index < OBJECT_MANAGER_KEYS ? &keys[static_cast<std::size_t>(index)] : nullptr;
}

// For type 2 and pool index 5 the handle is (2 << 10) + 5 = 2053. An index of 1024 or more only
// gets a trace, and the sum is still returned cut to 16 bits.
ObjectHandle ObjectHandleOf(const Object* object) {
  if (!object) return ObjectHandle_None;
  if (object->poolIndex >= 1024) XTrace("Maxed out total subtype indexes\n");
  return static_cast<ObjectHandle>((static_cast<uint32_t>(object->type) << 10) +
                                   static_cast<uint32_t>(object->poolIndex));
}

// Only the low 16 bits count: 2053 decodes to type 2, index 5. The object comes back whether its
// slot is free or used.
Object* ObjectFromHandle(int32_t handle) {
  uint32_t h = static_cast<uint32_t>(handle) & 0xffff;
  if (h == ObjectHandle_None) return nullptr;
  return XWorld().moObjectManager.mGetObject(static_cast<int32_t>((h >> 10) & 0x3f),
                                             static_cast<int32_t>(h & 0x3ff));
}

// The capacity of the handle's type pool, or 0 when that type has no built pool.
int32_t ObjectHandleCapacity(int32_t handle) {
  uint32_t h = static_cast<uint32_t>(handle) & 0xffff;
  return XWorld().moObjectManager.mGetPoolCapacity(static_cast<int32_t>((h >> 10) & 0x3f));
}

// Returns 1 only when the handle decodes to an existing slot that sits on its pool's free list.
// Handle 0 and types without a pool give 0.
int32_t IsObjectHandleFree(int32_t handle) {
  uint32_t h = static_cast<uint32_t>(handle) & 0xffff;
  if (h == 0) return 0;
  ObjectManager& manager = XWorld().moObjectManager;
  int32_t type = static_cast<int32_t>((h >> 10) & 0x3f);
  Object* object = manager.mGetObject(type, static_cast<int32_t>(h & 0x3ff));
  ObjectPool* pool = manager.mGetPool(type);
  if (!object || !pool) return 0;
  return pool->mIsFree(object);
}

}  // namespace zarbo
