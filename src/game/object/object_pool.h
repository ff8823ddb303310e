// One fixed pool per object type: the type's objects lie in one array, each on
// exactly one of the used and free lists through its pool link. The free list
// hands out the highest index first and takes released objects back at its
// head (last in, first out); handles and level files depend on that order.
#pragma once

#include <cstdint>

#include "game/object/object_list.h"

namespace zarbo {

class Object;

class ObjectPool {
 public:
  ObjectPool() = default;
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // Links count objects that lie elementSize bytes apart from first into the
  // free list, binding their nodes and numbering them; returns elementSize.
  int32_t mBuild(Object* first, int32_t count, int32_t elementSize);
  Object* mGetFirstUsed() const { return used.mGetFirst(); }
  Object* mTakeFree();
  void mMarkUsed(Object* object);
  void mRelease(Object* object);
  int32_t mIsFree(const Object* object) const;

  int32_t capacity = 0;
  int32_t elementSize = 0;
  ObjectList used;
  ObjectList free;
  int32_t built = 0;
};

}  // namespace zarbo
