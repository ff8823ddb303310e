// Cars: the vehicles of a level. A car is a lockable object drawn from a
// mesh; it drives the road network one behaviour command at a time, parks in
// the bays of road items, carries passengers, marks the cells under its body
// (car_cells.cpp) and burns out when destroyed.
#pragma once

#include <cstdint>
#include <memory>

#include "game/objects/car_cells.h"
#include "game/objects/polygonal_object.h"
#include "game/graphics/mesh_store.h"

namespace zarbo {

struct Lane;
struct Junction;
struct RoadItem;
struct MapCell;
struct VehicleType;

// The car commands without a name in the command table.
constexpr int32_t CarCommand_NearestLane = CarCommand_OffRoad;  // 36
constexpr int32_t CarCommand_Destroyed = 53;

// Car bits of the object flag word.
enum CarFlag : uint32_t {
  CarFlag_Police = 0x40,        // set for the police saloon
  CarFlag_Driving = 0x400,      // in a lane, or leaving a bay without a route
  CarFlag_Bit11 = 0x800,        // cleared for the police saloon
  CarFlag_Braking = 0x1000,     // the last speed update slowed down
  CarFlag_BackingOut = 0x8000,  // reversing out of a bay
  CarFlag_ClearedAtActivation = 0xfc00,
};

constexpr int16_t Car_HitPoints = 20;
constexpr int32_t Car_Cooldown = 150;
constexpr int32_t Car_BayWait = 300;  // a car placed in a bay waits 0..299 ticks
constexpr int32_t Car_ExplosionSubtype = 11;
constexpr int32_t Car_PoliceSaloon = 21;
constexpr int32_t Car_Bus = 39;
constexpr int16_t Car_PolicePace = 40;
constexpr int32_t Car_Manoeuvre = 3034;  // turns, lane changes, parking, gates
constexpr int32_t Car_Slow = 1011;

// A car type that is a mission vehicle on the level with that number.
int32_t IsMissionVehicleType(int32_t vehicleType, int32_t levelNumber);
// The braking-distance table's cells for a speed and acceleration: row from
// the speed's high byte (0 for a negative speed), column from the
// acceleration (clamped to 0..255).
int32_t CarBrakingDistance(int32_t speed, int32_t acceleration);

class Car : public PolygonalObject {
 public:
  void mForgetObject(Object* freed) override;
  // ---- Root slots ------------------------------------------------------------
  void mActivate() override;
  void mInit() override;
  void mUpdate() override;
  void mPlace(int32_t newFacing, int32_t link) override;
  // Inside the view grown by 20 pixels: marks the car drawn this frame and
  // adds its model scene item and, while crew members case or rob the car,
  // their portraits over it.
  void mSubmitDraw() override;
  // Leaves the lane queue, the crossings, its bay and its cells, and releases
  // the mesh instance, whatever freed the car.
  void mOnFree() override;
  // The case and rob queries of the panels (the night flag is not needed).
  int32_t mCanBeCased(int32_t isNight) override;
  int32_t mCanBeRobbed(int32_t isNight) override;
  int32_t mIsWorkable() override { return mIsMissionVehicle(); }
  void mTakeDamage(int32_t amount, Object* source) override;
  // Where a passenger gets out.
  FixedVector3* mGetPosition(FixedVector3* out) override;
  // Drives to the point (or the target's position) over the road network.
  void mGoToTarget(Object* target, const FixedVector3* point, const FixedVector3* offset,
                  int32_t legal) override;
  void mWriteKindChunk(XChunk* file) override;
  void mReadKindChunk(XChunk* file) override;
  // A person gets in (always accepted).
  int32_t mAccepts(Object* object) override;
  // A person got out.
  void mOnEntered(Object* object) override;
  int32_t mIsScanTarget(int32_t) override { return 1; }
  // Ignored while the car is destroyed.
  int32_t mSetCommand(int32_t newCommand) override;
  void mScriptStart(int32_t code) override;
  void mScriptProcess(int32_t code) override;
  int32_t mHasInterior() override { return 1; }
  void* mGetCachedModel() override { return mpoMeshInstance.get(); }
  // Releases the mesh instance and forgets it.
  void mFreeRenderCache() override { mpoMeshInstance.reset(); }

  // ---- Queries -----------------------------------------------------------------
  // Someone sits in it, or it drives: its lights are on at night.
  int32_t mIsOccupied();
  int32_t mIsMissionVehicle();
  int32_t mIsDestroyed() const { return command == CarCommand_Destroyed ? 1 : 0; }
  const VehicleType* mGetType() const;
  int16_t mGetTopSpeed() const { return mi16SpeedValues[0]; }
  int16_t mGetAcceleration() const { return mi16SpeedValues[1]; }
  int16_t mGetHeading() const { return distanceCounter; }
  int32_t mGetBrakingDistance() const { return CarBrakingDistance(speed, mGetAcceleration()); }

  // ---- Traffic -------------------------------------------------------------------
  // Joins the lane under the car, or targets a bay of the road item under it.
  void mPlaceOnRoad();
  // The gap ahead; a car that is not yet driving starts on it.
  void mUpdateGap();
  // Claims a bay of the road item and heads for it; a slot outside 0..15
  // targets nothing.
  void mTargetBay(RoadItem* item, int32_t slot);
  // Lets go of the claimed bay's occupancy bit.
  void mReleaseBay();
  void mStopAndPark(int32_t freeRoute, int32_t notifyPassengers, int32_t wait);
  void mDriveTo(const FixedVector3& goal);
  // Out of the lane queue (the car behind updates its gap), its crossing
  // cells at every junction released and its bay let go.
  void mLeaveTraffic();
  // The six lane fields back to none (every road reset).
  void mClearLaneFields();
  // Every passenger in play gets out.
  void mEjectCrew();

  // ---- Driving (car_driving.cpp) ---------------------------------------------------
  // The driving command's step of the tick (commands 26 to 34 and 37 to 52).
  void mRunDrivingCommand();
  // Speed towards the target (crawling while a person is in the way), then a
  // step along the facing within the gap: 0 when the step would use the gap
  // up (nothing moves), else 1.
  int32_t mDrive(int32_t target, int32_t pushBehind);
  // As mDrive without the person scan, also spending the manoeuvre distance:
  // 1 when the gap would run out, 2 when the manoeuvre would end (neither
  // moves), else 0 after moving.
  int32_t mDriveDistance(int32_t target, int32_t pushBehind);
  // Sets the command and the 32 turn steps, snapped to a cell edge along the
  // given facing.
  void mBeginTurn(int32_t turnFacing, int32_t nextCommand);
  // One step of the quarter turn; answers whether steps remain.
  int32_t mStepTurn(int32_t from, int32_t to, int32_t baseHeading);
  // Out of the lane queue, or (crossing) into the next lane's.
  void mAdvanceLane(Junction* junction);
  // Heads for a free bay of the item; the bay, or -1 when it does not park.
  int32_t mTryParkBeside(RoadItem* item);
  // Past the lane end into `lane`: parks beside it or drives on.
  void mLeaveLaneEnd(Lane* lane, int32_t tryParking);
  // Within the goal radius (1 cell) / the braking distance of the route's goal.
  bool mIsNearGoal() const;
  bool mIsWithinBrakingOfGoal() const;

  // ---- Footprint and geometry (car_cells.cpp) ------------------------------------
  void mUpdateCells();
  FixedVector3 mGetExitPoint();
  float mGetModelWidth() const;  // at most 0.9
  float mGetModelLength() const;
  CarVector mGetPositionInCells() const;
  CarVector mRotateByHeading(CarVector v) const;
  CarVector mGetFootprintCentre() const;
  CarVector mModelToWorld(CarVector v) const;
  // The capacity the model's extents need (4 × ⌈width⌉ × ⌈length⌉).
  int32_t mFootprintCapacity() const;

  std::unique_ptr<MeshInstance> mpoMeshInstance;  // owned
  int32_t miCounter = 0;                          // the current command's counter
  int32_t miManoeuvre = 0;                        // distance left in a manoeuvre
  uint8_t mu8TargetFacing = 0;
  RoadItem* mpBayItem = nullptr;   // the road item of the bay it heads for, is in or leaves
  int32_t miBaySlot = -1;          // the bay whose occupancy bit the car holds
  Lane* mpLane = nullptr;          // the lane whose queue the car is in
  Car* mpNextCar = nullptr;        // the car ahead
  Car* mpPreviousCar = nullptr;    // the car behind
  Lane* mpNextLane = nullptr;      // the lane it joins next
  Junction* mpCrossing = nullptr;  // the junction whose cells it holds
  XFixed mxCrossingLength;         // the length of its reserved crossing
  XFixed mxGap;                    // free distance ahead
  int32_t miDriver = 0;            // a person controls the car
  int32_t miBlocked = 0;           // a person stands in its way
  MapCell* mpBlockingCell = nullptr;
  int32_t miCooldown = 0;  // lane-change and parking cooldown
  CarCellList moCells;
  float mafModelOffset[2] = {0.0f, 0.0f};
  int16_t mi16ModelAngle2 = 0;  // the second model angle (always 0)

 private:
  void mCmdEnterLane(int32_t nearest);
  void mCmdParking();
  void mCmdDestroyed();
  void mMoveToRoadCell(int32_t column, int32_t row);
  bool mbSeating = false;  // putting out passengers for someone getting in
};

}  // namespace zarbo
