// The base of buildings and cars: lockable things with a polygonal footprint.
#pragma once

#include "game/object/object.h"

namespace zarbo {

class PolygonalObject : public Object {
 public:
  int32_t mIsPolygonal() override { return 1; }
  int32_t mHasLocks() override { return 1; }
  // Stand-in until the working crews are built: the worker taken off is kept.
  void mRemoveWorker(Object* worker) {
    mpoRemovedWorker = worker;
    ++miWorkersRemoved;
  }
  Object* mpoRemovedWorker = nullptr;
  int32_t miWorkersRemoved = 0;
};

}  // namespace zarbo
