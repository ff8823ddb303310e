// How many of one kind of object stand on the manager's active list.
#pragma once

#include <cstdint>

#include "game/object/object.h"
#include "game/object/object_manager.h"

namespace zarbo {

inline int32_t XTestActiveOf(const ObjectManager& objects, int32_t type, int32_t subtype) {
  int32_t n = 0;
  for (Object* o = objects.mGetFirstActive(); o; o = o->mGetNextActive())
    n += o->type == type && o->subtype == subtype ? 1 : 0;
  return n;
}

}  // namespace zarbo
