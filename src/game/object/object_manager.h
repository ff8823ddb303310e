// The owner of every game object: one fixed pool per object type, the list of
// all active objects and their per-tick update, the level's lock and key
// tables, the five shared equipment objects and the object that runs a script
// dialog. ObjectHandle is the 16-bit reference used by level files and scripts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/object/lock_key.h"
#include "game/object/object.h"
#include "game/object/object_pool.h"
#include "zadu/fixed.h"

namespace zarbo {

class XChunk;
class XFile;
struct ObjectLoadLinks;

using ObjectHandle = uint16_t;
constexpr ObjectHandle ObjectHandle_None = 0xffff;

// The capacity of a type's pool; 0 for types without a pool.
int32_t ObjectPoolCapacityOf(int32_t type);

class ObjectManager {
 public:
  ObjectManager();
  ~ObjectManager();
  ObjectManager(const ObjectManager&) = delete;
  ObjectManager& operator=(const ObjectManager&) = delete;

  void mInit();
  void mShutdown();
  void mCreatePool(int32_t type, int32_t count);
  void mFreeTypeArray(int32_t type);
  ObjectPool* mGetPool(int32_t type);
  int32_t mGetPoolCapacity(int32_t type);
  int32_t mGetCapacity(int32_t type) { return mGetPoolCapacity(type); }
  Object* mGetObject(int32_t type, int32_t index);
  Object* mGetFirstOfType(int32_t type);
  Object* mGetFirstActive() const { return active.mGetFirst(); }
  Object* mCreateObject(int32_t type, int32_t subtype, const FixedVector3& position);
  Object* mGetFreeObject(int32_t type, int32_t subtype, const FixedVector3& position, int32_t index);
  void mFreeObject(Object* object);
  void mFreeAllObjects();
  void mActivateAll();
  // One frame: every active object updates (only the selected one while the
  // game is paused) and submits what it draws to the main view's frame.
  void mUpdateAll();
  // The main view's frame around the objects' submissions: its collect pass
  // first, its sort, draw and post passes last. The view defines them
  // (view/object_scene.cpp), as it defines every object's mSubmitDraw.
  void mBeginDrawFrame();
  void mEndDrawFrame();
  void mCreateSharedWeapons();
  Object* mGetSharedWeapon(int32_t n);
  void mRewindDailyScripts();
  void mFreeRenderCaches();
  int32_t mGetCrewIndex(const Object* crew) const { return crew ? crew->poolIndex : -1; }
  Lock* mGetLock(int32_t index);
  int32_t mGetLockIndex(const Lock* lock) const;
  Key* mGetKey(int32_t index);

  // Loading a level's objects block (object_loading.cpp): the contents of
  // chunk 1025 from the file's position, every read kept inside block.
  int32_t mLoadLevelObjects(XFile& file, const XChunk* block);
  void mLoadKeys(XFile& file, const XChunk* block);
  void mLoadLocks(XFile& file, const XChunk* block);
  // One object chunk's contents; the object, or null when it was skipped.
  Object* ChunkLoadObject(XFile& file, const XChunk& objectChunk, ObjectLoadLinks& links);

  int32_t built = 0;
  ObjectList active;
  std::array<Object*, 5> shared{};
  std::array<Lock, OBJECT_MANAGER_LOCKS> locks{};
  std::array<Key, OBJECT_MANAGER_KEYS> keys{};
  Lock* freeLock = nullptr;
  Key* freeKey = nullptr;
  int32_t keysLoaded = 0;  // records read by the last level load
  int32_t locksLoaded = 0;
  Object* selected = nullptr;

 private:
  // Everything that may keep a pointer to the object lets go of it.
  void mForgetEverywhere(Object* object);
  bool mbFreeingAll = false;

  struct TypeSlot {
    std::shared_ptr<void> storage;  // the array of the type's class
    Object* first = nullptr;
    ObjectPool pool;
  };
  TypeSlot* mSlot(int32_t type);
  std::array<TypeSlot, ObjectType_Count> mSlots;
};

ObjectHandle ObjectHandleOf(const Object* object);
Object* ObjectFromHandle(int32_t handle);
int32_t ObjectHandleCapacity(int32_t handle);
int32_t IsObjectHandleFree(int32_t handle);

}  // namespace zarbo
