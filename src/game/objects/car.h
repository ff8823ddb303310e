// Cars: vehicles on the road network.
#pragma once

#include <memory>

#include "game/objects/polygonal_object.h"
#include "game/render/mesh_store.h"

namespace zarbo {

struct Lane;
struct Junction;

class Car : public PolygonalObject {
 public:
  int32_t mHasInterior() override { return 1; }
  int32_t mIsScanTarget(int32_t) override { return 1; }
  int32_t mAccepts(Object*) override { return miAcceptsPassengers; }
  void* mGetCachedModel() override { return mpoMeshInstance.get(); }
  // Releases the mesh instance and forgets it (also when the car is freed).
  void mFreeRenderCache() override { mpoMeshInstance.reset(); }
  void mOnFree() override { mpoMeshInstance.reset(); }
  // Inside the view grown by 20 pixels: marks the car drawn this frame and
  // adds its model scene item.
  void mSubmitDraw() override;
  // Someone sits in it: its lights are on at night.
  int32_t mIsOccupied();
  // The lockable base's tick, then the script (driving comes with the cars'
  // own update).
  void mUpdate() override {
    PolygonalObject::mUpdate();
    mProcessScript();
  }

  // The gap to the car in front in its lane (difference of positions along
  // the lane less both lengths); 0 without a lane or a car in front. The car
  // behaviours at a lane's end come with the car code.
  void mUpdateGap();
  // The six lane fields back to none (every road reset).
  void mClearLaneFields();

  int32_t miAcceptsPassengers = 1;
  std::unique_ptr<MeshInstance> mpoMeshInstance;  // owned; none until the model is bound
  // Lane fields.
  Lane* mpLane = nullptr;
  Car* mpNextCar = nullptr;        // towards the front of the lane
  Car* mpPreviousCar = nullptr;    // towards the rear
  Lane* mpNextLane = nullptr;      // the leaving lane chosen at the junction ahead
  Junction* mpCrossing = nullptr;  // the junction whose cells it holds
  XFixed mxCrossingLength;         // the length of its reserved crossing
  XFixed mxGap;
};

}  // namespace zarbo
