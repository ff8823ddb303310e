/*
 * Threads each element of an array the pool does not own onto a free list or a used list through
 * its poolLink. The list a link is on is the only record of whether a slot is in use, and
 * inserting a link into one list moves it off the other.
 */
#include "game/object/object_pool.h"

#include "game/object/object.h"

namespace zarbo {

// Clears both lists, then walks the array by size bytes, binding each element's list nodes and
// giving it its index i. Every element starts on the free list.
int32_t ObjectPool::mBuild(Object* first, int32_t count, int32_t size) {
  free.mClear();
  used.mClear();
  auto* bytes = reinterpret_cast<unsigned char*>(first);
  for (int32_t i = 0; i < count; ++i) {
    auto* object =
        reinterpret_cast<Object*>(bytes + static_cast<std::size_t>(i) * static_cast<std::size_t>(size));
    object->mBindListNodes(object);
    object->mSetPoolIndex(i);
    free.mInsertOnList(&object->poolLink);
  }
  built = 1;
  capacity = count;
  elementSize = size;
  return size;
}

Object* ObjectPool::mTakeFree() {
  Object* object = free.mGetFirst();
  if (!object) return nullptr;
  used.mInsertOnList(&object->poolLink);  // takes it off the free list first
  return object;
}

void ObjectPool::mMarkUsed(Object* object) {
  if (!object) return;
  used.mInsertOnList(&object->poolLink);
}

void ObjectPool::mRelease(Object* object) {
  if (!object) return;
  free.mInsertOnList(&object->poolLink);
}

int32_t ObjectPool::mIsFree(const Object* object) const {
  return object && object->poolLink.list == &free ? 1 : 0;
}

}  // namespace zarbo
