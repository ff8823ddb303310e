// Buildings and cars: lockable things with a polygonal footprint.
#pragma once

#include <array>
#include <memory>

#include "game/object/object.h"
#include "game/render/mesh_store.h"

namespace zarbo {

struct Lane;
struct Junction;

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

class Building : public PolygonalObject {
 public:
  int32_t mCanBeHitBy(Object*) override { return 1; }
  int32_t mIsBuilding() override { return 1; }
  int32_t mHasInterior() override { return 1; }
  int32_t mIsHospital() override { return subtype == 22 ? 1 : 0; }
  int32_t mIsUndergroundEntrance() override { return subtype == 44 || subtype == 45 ? 1 : 0; }
  int32_t mGetRequiredItem() override { return miRequiredItem; }
  int32_t mIsShop() override;
  int32_t mIsWorkable() override { return flags & ObjectFlag_NotInCells ? 0 : 1; }

  // The persons the building offers for hire; the current one is 1-based, 0
  // for none.
  int32_t mHasRecruits() override { return miRecruitCount > 0 ? 1 : 0; }
  Object* mFirstRecruit() override;
  Object* mNextRecruit() override;
  Object* mPreviousRecruit() override;
  int32_t mHasNextRecruit() override {
    return miRecruitCount > 0 && miCurrentRecruit != miRecruitCount ? 1 : 0;
  }
  int32_t mHasPreviousRecruit() override { return miRecruitCount > 0 && miCurrentRecruit > 1 ? 1 : 0; }
  void mSelectRecruit(int32_t n) override;
  Object* mGetCurrentRecruit() override;

  int32_t miRequiredItem = 0;  // the equipment subtype that lets crew choose the exit
  std::array<Object*, 8> recruits{};
  int32_t miRecruitCount = 0;
  int32_t miCurrentRecruit = 0;
};

class Car : public PolygonalObject {
 public:
  int32_t mHasInterior() override { return 1; }
  int32_t mIsScanTarget(int32_t) override { return 1; }
  int32_t mAccepts(Object*) override { return miAcceptsPassengers; }
  void* mGetCachedModel() override { return mpoMeshInstance.get(); }
  // Releases the mesh instance and forgets it.
  void mFreeRenderCache() override { mpoMeshInstance.reset(); }

  // The gap to the car in front in its lane (difference of positions along
  // the lane less both lengths); 0 without a lane or a car in front. The car
  // behaviours at a lane's end come with the car code.
  void mUpdateGap();
  // The six lane fields back to none (every road reset).
  void mClearLaneFields();

  int32_t miAcceptsPassengers = 1;
  std::unique_ptr<MeshInstance> mpoMeshInstance;
  // Lane fields.
  Lane* mpLane = nullptr;
  Car* mpNextCar = nullptr;          // towards the front of the lane
  Car* mpPreviousCar = nullptr;      // towards the rear
  Lane* mpNextLane = nullptr;        // the leaving lane chosen at the junction ahead
  Junction* mpCrossing = nullptr;    // the junction whose cells it holds
  XFixed mxCrossingLength;           // the length of its reserved crossing
  XFixed mxGap;  // owned; none until the model is bound
};

}  // namespace zarbo
