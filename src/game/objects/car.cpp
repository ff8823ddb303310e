/*
 * Runs the cars on the map. Activation loads a car's model, sizes it and puts it on the road: a
 * lane piece links it into that lane's ordered list of cars, a parking item gives it a bay. Each
 * tick its passengers follow its position, its script runs, and the current command is dispatched:
 * entering a lane, parking, burning out, or the driving commands. Leaving traffic releases its
 * lane, any junction crossing and its bay. Damage starts a countdown, then one explosion per
 * covered cell before the car is freed. The car's lock and money are saved in a level block.
 */
#include "game/objects/car.h"

#include <algorithm>
#include <cmath>

#include "game/world/level_record.h"
#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/map/roads.h"
#include "game/object/object_manager.h"
#include "game/objects/kind_chunk.h"
#include "game/objects/vehicle_type.h"
#include "game/player/player.h"
#include "game/graphics/draw_list.h"
#include "game/graphics/mesh_renderer.h"
#include "game/script/script_commands.h"
#include "game/world/world_link.h"
#include "platform/dialogs.h"
#include "zadu/chunk.h"

namespace zarbo {

namespace {

// The same block numbers as the building's first-lock and contents blocks.
enum : uint16_t {
  CarChunk_FirstLock = 2102,
  CarChunk_Contents = 2103,
};

// Script command codes that the car handles itself before or instead of PolygonalObject.
enum : int32_t {
  Code_WaitEvent = 12,
  Code_WaitCrewInRange = 13,
  Code_LegalPath = 28,
  Code_IllegalPath = 29,
  Code_LegalRoad = 30,
  Code_IllegalRoad = 31,
  Code_FaceDirection = 32,
};

// Half a cell on each map axis in 16.16 fixed point (0x8000 is 0.5).
const FixedVector3 kHalfCell(XFixed(0x8000), XFixed(0x8000), XFixed(0));

// The four direction bits a car can face.
constexpr int32_t kCarDirections =
    MapDirection_North | MapDirection_West | MapDirection_South | MapDirection_East;

// Null when the object is off the map or its cell holds no piece (pieceIndex 0).
MapPiece* PieceUnder(const Object& o) {
  Map& map = XWorld().moMap;
  if (Map::mIsOffMap(o.position)) return nullptr;
  MapCell* cell = map.mGetCellAt(o.position);
  return cell->pieceIndex != 0 ? cell->mGetPiece() : nullptr;
}

// Only the low byte of the direction bits is passed on.
int32_t FacingOfDirection(int32_t bit) {
  return DirectionOfBit(bit & 0xff);
}

// An out-of-range script operand lands on the nearest map edge instead of outside the map.
int32_t CellOperand(const Object& o, int32_t n) {
  return std::clamp(ScriptOperand(o, n), 0, MAP_SIZE - 1);
}

// Saturates a 64-bit raw value to the int32 range, e.g. 3,000,000,000 becomes INT32_MAX.
int32_t SaturateRaw(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The next passenger, read before the current one may leave the car.
template <class Visit>
void EachChild(Object& o, Visit&& visit) {
  for (Object* child = o.children.mGetFirst(); child;) {
    Object* next = child->mGetNextSibling();
    visit(child);
    child = next;
  }
}

}  // namespace

// A bus counts on every level; other types only on levels 1, 2 and 6. For example, type 40 counts
// on levels 1 and 6 but not on level 2.
int32_t IsMissionVehicleType(int32_t vehicleType, int32_t levelNumber) {
  if (vehicleType == Car_Bus) return 1;
  switch (levelNumber) {
    case 1:
      return vehicleType == 7 || vehicleType == 26 || vehicleType == 31 || vehicleType == 40 ? 1 : 0;
    case 2:
      return vehicleType == 7 ? 1 : 0;
    case 6:
      return vehicleType == 40 ? 1 : 0;
    default:
      return 0;
  }
}

// The row is the speed's second byte, e.g. speed 0x0350 gives row 3, capped at BRAKING_ROWS - 1;
// the acceleration is clamped into the table's columns.
int32_t CarBrakingDistance(int32_t speed, int32_t acceleration) {
  // A reversing car's speed would index far past the table.
  const int32_t row = speed < 0 ? 0 : std::min((speed >> 8) & 0xff, BRAKING_ROWS - 1);
  const int32_t column = std::clamp(acceleration, 0, BRAKING_COLUMNS - 1);
  return XWorldMathTables().brakingTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// ---- Life cycle -------------------------------------------------------------------

void Car::mInit() {
  PolygonalObject::mInit();
  // The footprint cells are unlinked from the car and their storage released.
  moCells.mClear(this);
  moCells.mRelease();
  mpoMeshInstance.reset();
  miCounter = 0;
  miManoeuvre = 0;
  mu8TargetFacing = 0;
  mpBayItem = nullptr;
  miBaySlot = -1;
  mClearLaneFields();
  mxGap = XFixed();
  miDriver = miBlocked = 0;
  mpBlockingCell = nullptr;
  miCooldown = 0;
  mafModelOffset[0] = mafModelOffset[1] = 0.0f;
  mi16ModelAngle2 = 0;
  mbSeating = false;
}

const VehicleType* Car::mGetType() const {
  return GetVehicleType(subtype);
}

// On a road piece, a facing outside the piece's lane and exit directions is replaced by a random
// allowed one.
void Car::mPlace(int32_t newFacing, int32_t link) {
  Object::mPlace(newFacing, link);
  if (const MapPiece* piece = PieceUnder(*this); piece && piece->mIsRoad()) {
    const int32_t directions = (piece->laneDirection | piece->exitDirections) & kCarDirections;
    if (directions != 0 && !(facingBit & directions)) {
      const int32_t bit = RandomDirectionBit(directions);
      facing = static_cast<uint8_t>(FacingOfDirection(bit));
      facingBit = static_cast<uint8_t>(bit);
    }
  }
  // Facing times 45, e.g. facing 2 gives 90.
  distanceCounter = static_cast<int16_t>(facing * 45);
  mi16ModelAngle2 = 0;
  if (const VehicleType* row = mGetType()) {
    mi16SpeedValues[0] = static_cast<int16_t>(row->mTopSpeed());
    mi16SpeedValues[1] = static_cast<int16_t>(row->mSpeedStep());
    // The type's width and length in cells become 16.16 raw values, e.g. 1.5 becomes 98304.
    size = FixedVector3(XFixed(SaturateRaw(std::llround(row->mfWidth * 65536.0))),
                        XFixed(SaturateRaw(std::llround(row->mfLength * 65536.0))), XFixed(0));
  }
  kindState = 0;
  flags |= 0x02 | 0x08;
}

void Car::mActivate() {
  Object::mActivate();
  flags &= ~static_cast<uint32_t>(CarFlag_ClearedAtActivation);
  // A car whose subtype names no vehicle type leaves traffic and its cell and is marked for
  // freeing.
  if (!mGetType()) {
    XTrace("Car %d has subtype %d, which names no vehicle type: removed\n", poolIndex, subtype);
    mLeaveTraffic();
    mUnlinkFromMapCell();
    mMarkForFree();
    return;
  }
  if (const MapPiece* piece = PieceUnder(*this); piece && piece->type == MapPieceType_Road) {
    const int32_t bit = piece->laneDirection & kCarDirections;
    // Only a lane with exactly one direction bit sets the facing: 0b0100 & 0b0011 is 0, while
    // 0b0110 & 0b0101 is not.
    if (bit != 0 && (bit & (bit - 1)) == 0) {
      facing = static_cast<uint8_t>(FacingOfDirection(bit));
      facingBit = static_cast<uint8_t>(bit);
    }
  }
  // An obsolete type is swapped before the type row is read, so everything below uses the
  // replacement.
  if (mGetType()->mIsObsolete()) subtype = PickReplacementVehicleType();
  const VehicleType& row = *mGetType();
  speed = 0;
  mi16SpeedValues[0] = static_cast<int16_t>(row.mTopSpeed());
  mi16SpeedValues[1] = static_cast<int16_t>(row.mSpeedStep());
  distanceCounter = static_cast<int16_t>(facing * 45);
  mi16ModelAngle2 = 0;
  hitPoints = maxHitPoints = Car_HitPoints;
  command = previousCommand = CarCommand_DoNothing;
  mpoMeshInstance = std::make_unique<MeshInstance>();
  XMeshRenderer().mLoadModelCentred(*mpoMeshInstance, row.mpcModel, row.mpcColour, 1);
  moCells.mClear(this);
  moCells.mReserve(mFootprintCapacity());
  // The footprint centre lies at the middle of the model's length.
  float centre = 0.0f;
  if (const MeshModel* model = mpoMeshInstance->mpoModel) {
    centre = (model->moMin.y + model->moMax.y) * 0.5f;
    if (!std::isfinite(centre)) centre = 0.0f;
    centre =
        std::clamp(centre, -static_cast<float>(CarCells_MaxExtent), static_cast<float>(CarCells_MaxExtent));
  }
  mafModelOffset[0] = 0.0f;
  // Rounds the negated centre down to hundredths, e.g. a centre of 0.123 gives -0.13.
  mafModelOffset[1] = std::floor(-centre * 100.0f) / 100.0f;
  // Unlike mPlace, the size here is half the model's width and length; mUpdateGap reads size.y as
  // the half length.
  size = FixedVector3(XFixed(static_cast<int32_t>(mGetModelWidth() * 0.5f * 65536.0f)),
                      XFixed(static_cast<int32_t>(mGetModelLength() * 0.5f * 65536.0f)), XFixed(0));
  mPlaceOnRoad();
  if (subtype == Car_PoliceSaloon) {
    flags |= CarFlag_Police;
    walkSpeed = Car_PolicePace;
  }
  if (subtype == Car_PoliceSaloon || subtype == 24) flags &= ~static_cast<uint32_t>(CarFlag_Bit11);
  miDriver = 0;
  miBlocked = 0;
  mpBlockingCell = nullptr;
  miCooldown = Car_Cooldown;
}

// Clearing the lane neighbours keeps the car chain from pointing at a freed car.
void Car::mForgetObject(Object* freed) {
  PolygonalObject::mForgetObject(freed);
  if (static_cast<Object*>(mpNextCar) == freed) mpNextCar = nullptr;
  if (static_cast<Object*>(mpPreviousCar) == freed) mpPreviousCar = nullptr;
}

void Car::mOnFree() {
  mLeaveTraffic();
  moCells.mClear(this);
  moCells.mRelease();
  // The mesh instance is handed to the renderer, leaving mpoMeshInstance empty.
  XMeshRenderer().mRetireInstance(std::move(mpoMeshInstance));
}

// ---- One tick -----------------------------------------------------------------------

void Car::mUpdate() {
  // A car removed at activation waits only to be freed.
  if (flags & ObjectFlag_FreeAfterUpdate) return;
  if (miCooldown > 0) --miCooldown;
  mCountDownHurtTimer();
  PolygonalObject::mUpdate();
  // The passengers ride along; they stay out of the map cells.
  EachChild(*this, [this](Object* child) { child->position = position; });
  // A car that has lost its map cell puts its crew out and heads back to the nearest entry lane;
  // the command check keeps this from repeating every tick.
  if (!cell && command != CarCommand_NearestLane) {
    mEjectCrew();
    mSetCommand(CarCommand_NearestLane);
    mLeaveTraffic();
    mUnlinkFromMapCell();
  }
  mProcessScript();
  switch (command) {
    case CarCommand_RandomLane:
      mCmdEnterLane(0);
      break;
    case CarCommand_NearestLane:
      mCmdEnterLane(1);
      break;
    case CarCommand_Parking:
      mCmdParking();
      break;
    case CarCommand_Destroyed:
      mCmdDestroyed();
      break;
    default:
      mRunDrivingCommand();
      break;
  }
  mUpdateCells();
}

// Mode 0 tries one random entry lane and gives up for this tick if it is unusable; mode 1 scans
// all lanes for the closest usable start. With no lane chosen, the command stays and is retried
// next tick.
void Car::mCmdEnterLane(int32_t nearest) {
  Map& map = XWorld().moMap;
  const int32_t count = std::clamp(map.miEntryLaneCount, 0, MAP_ENTRY_LANES);
  if (count == 0) return;
  auto usable = [this](const Lane* lane) {
    return lane && (lane->direction & kCarDirections) != 0 && lane->mHasRoomFor(this) &&
           lane->mIsGateOpenFor(this);
  };
  // A lane starts at its end cell for North and West and at its start cell for South and the
  // default case.
  auto startCell = [](const Lane* lane, int32_t& column, int32_t& row) {
    switch (lane->direction) {
      case MapDirection_North:
        column = lane->across, row = lane->end;
        break;
      case MapDirection_South:
        column = lane->across, row = lane->start;
        break;
      case MapDirection_West:
        column = lane->end, row = lane->across;
        break;
      default:
        column = lane->start, row = lane->across;
        break;
    }
  };
  Lane* chosen = nullptr;
  if (!nearest) {
    Lane* lane = map.entryLanes[static_cast<std::size_t>(XWorld().mRandom(static_cast<uint32_t>(count)))];
    if (usable(lane)) chosen = lane;
  } else {
    int64_t best = INT64_MAX;
    for (int32_t i = 0; i < count; ++i) {
      Lane* lane = map.entryLanes[static_cast<std::size_t>(i)];
      if (!usable(lane)) continue;
      int32_t column = 0, row = 0;
      startCell(lane, column, row);
      // Squared distance in 1/32 cells.
      const int64_t dx = ((int64_t{column} << 16 | 0x8000) - position.x.raw) >> 11;
      const int64_t dy = ((int64_t{row} << 16 | 0x8000) - position.y.raw) >> 11;
      if (dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        chosen = lane;
      }
    }
  }
  if (!chosen) return;
  int32_t column = 0, row = 0;
  startCell(chosen, column, row);
  mLeaveTraffic();
  mUnlinkFromMapCell();
  // The car is put at the centre of the lane's first cell, facing along the lane.
  position = FixedVector3(XFixed((column << 16) | 0x8000), XFixed((row << 16) | 0x8000), XFixed(0));
  facing = static_cast<uint8_t>(FacingOfDirection(chosen->direction));
  facingBit = static_cast<uint8_t>(1u << facing);
  distanceCounter = static_cast<int16_t>(facing * 45);
  mPlaceOnRoad();
  mLinkToMapCell();
}

// A positive wait counts down, e.g. 3 ends on the third tick, then a parking exit is chosen.
void Car::mCmdParking() {
  flags &= ~static_cast<uint32_t>(CarFlag_Driving);
  speed = 0;
  // A negative wait lasts until the car is told otherwise.
  if (miCounter < 0) return;
  if (miCounter > 0) --miCounter;
  if (miCounter == 0) mSetCommand(CarCommand_PickParkingExit);
}

// The hit points set at destruction are spent first as a random delay of a few ticks.
void Car::mCmdDestroyed() {
  if (hitPoints > 0) --hitPoints;
  if (hitPoints > 0) return;
  // One explosion a tick, one in each cell the car covered when destroyed.
  if (miCounter >= 0 && miCounter < moCells.muUsed) {
    const auto& at = moCells.maiCoords[static_cast<std::size_t>(miCounter)];
    const int32_t fx = RandRange(0x10000);
    const int32_t fy = RandRange(0x10000);
    // A random point within the covered cell: the cell coordinate is the integer part and the
    // random value the fraction.
    const FixedVector3 point(XFixed((at[0] << 16) | fx), XFixed((at[1] << 16) | fy), XFixed(0));
    XWorld().moMap.mSpawnObject(ObjectTypeEffect, Car_ExplosionSubtype, point, 0, 1);
    ++miCounter;
  }
  // A car that covered no cells is freed as soon as the delay ends.
  if (miCounter >= moCells.muUsed) {
    hitPoints = 0;
    moCells.mClear(this);
    mMarkForFree();
  }
}

// ---- Traffic ---------------------------------------------------------------------------

void Car::mClearLaneFields() {
  mpLane = nullptr;
  mpNextCar = mpPreviousCar = nullptr;
  mpNextLane = nullptr;
  mpCrossing = nullptr;
  mxCrossingLength = XFixed();
}

// Leaving traffic also gives back any junction crossing and the parking bay; the junction walk is
// bounded by MAP_JUNCTIONS steps.
void Car::mLeaveTraffic() {
  if (mpLane) mpLane->mRemoveCar(this);
  mpLane = nullptr;
  mpNextCar = mpPreviousCar = nullptr;
  Map& map = XWorld().moMap;
  int32_t walked = 0;
  for (Junction* j = map.usedJunctions.head; j && walked < MAP_JUNCTIONS; j = j->next, ++walked)
    j->mReleaseCrossing(this);
  mpCrossing = nullptr;
  mxCrossingLength = XFixed();
  mReleaseBay();
}

// The free distance ahead. Behind another car it is their distance along the lane minus both half
// lengths; at the head of the lane it is the distance to the lane's end.
void Car::mUpdateGap() {
  if (!mpLane) {
    mxGap = XFixed();
    return;
  }
  const int64_t halfLength = size.y.raw;
  int64_t gap = 0;
  if (mpNextCar) {
    int64_t along = 0;
    switch (mpLane->direction) {
      case MapDirection_North:
        along = int64_t{position.y.raw} - mpNextCar->position.y.raw;
        break;
      case MapDirection_South:
        along = int64_t{mpNextCar->position.y.raw} - position.y.raw;
        break;
      case MapDirection_West:
        along = int64_t{position.x.raw} - mpNextCar->position.x.raw;
        break;
      case MapDirection_East:
        along = int64_t{mpNextCar->position.x.raw} - position.x.raw;
        break;
      default:
        break;
    }
    gap = along - halfLength - mpNextCar->size.y.raw;
    // Only commands numbered up to CarCommand_FollowWait are replaced; others, such as parking,
    // keep their command.
    if (command <= CarCommand_FollowWait) mSetCommand(CarCommand_Follow);
  } else {
    if (command <= CarCommand_FollowWait) {
      // At the head, a lane without an end junction is left, a gated lane's gate is approached,
      // and otherwise the junction is entered.
      if (mpLane->endJunction == 0)
        mSetCommand(CarCommand_ExitLane);
      else if (mpLane->gate)
        mSetCommand(CarCommand_ApproachGate);
      else
        mSetCommand(CarCommand_EnterNode);
    }
    // The lane covers cells start..end; high is the far edge of the end cell.
    const int64_t low = int64_t{mpLane->start} << 16;
    const int64_t high = int64_t{mpLane->end + 1} << 16;
    switch (mpLane->direction) {
      case MapDirection_North:
        // For example, North with start 10, y 12.5 and half length 1 gives a gap of 1.5 cells.
        gap = position.y.raw - halfLength - low;
        break;
      case MapDirection_West:
        gap = position.x.raw - halfLength - low;
        break;
      case MapDirection_South:
        gap = high - position.y.raw - halfLength;
        break;
      case MapDirection_East:
        gap = high - position.x.raw - halfLength;
        break;
      default:
        break;
    }
  }
  mxGap = XFixed(SaturateRaw(gap));
}

void Car::mPlaceOnRoad() {
  // Traffic is left first, so re-placing never leaves the car in two lanes.
  mLeaveTraffic();
  MapPiece* piece = PieceUnder(*this);
  if (piece && piece->type == MapPieceType_Road && piece->subtype == 0 && piece->laneDirection != 0 &&
      piece->record) {
    static_cast<Lane*>(piece->record)->mInsertCarInOrder(this);
    flags |= CarFlag_Driving;
  } else if (piece && piece->type == MapPieceType_RoadItem && piece->record) {
    auto* item = static_cast<RoadItem*>(piece->record);
    int32_t slot = 0;
    // Facings whose bits 1-2 are 0 or 4 snap y to the item's middle row and take the slot from the
    // column, e.g. item x 20 and column 23 give slot 3; other facings swap the axes.
    if ((facing & 6) == 0 || (facing & 6) == 4) {
      position.y = XFixed((item->y + item->height / 2) << 16);
      slot = position.x.mInteger() - item->x;
    } else {
      position.x = XFixed((item->x + item->width / 2) << 16);
      slot = position.y.mInteger() - item->y;
    }
    // Moved within the item: into the cell it now stands on.
    if (cell && cell != XWorld().moMap.mGetCellAt(position)) {
      mUnlinkFromMapCell();
      mLinkToMapCell();
    }
    mTargetBay(item, slot);
    mSetCommand(CarCommand_Parking);
    miCounter = static_cast<int32_t>(XWorld().mRandom(Car_BayWait));
  }
  // While the car's own script or its container's script runs, the car waits parked until told
  // otherwise.
  if (script.mIsRunning() || (container && container->script.mIsRunning())) {
    mSetCommand(CarCommand_Parking);
    miCounter = -1;
  }
}

// Releases any earlier bay, claims the new one in the item's occupancy mask and stores the
// distance left to drive in miManoeuvre.
void Car::mTargetBay(RoadItem* item, int32_t slot) {
  // The occupancy mask has 16 bays.
  if (!item || slot < 0 || slot > 15) return;
  mReleaseBay();
  item->occupancy = static_cast<uint16_t>(item->occupancy | (1u << slot));
  miBaySlot = slot;
  mpBayItem = item;
  int64_t distance = 0;
  switch (facing & 6) {
    case 0:
      // For example, item y 5, slot 2 and y 10.0 give 10 - 7 - 1 = 2 cells, raw 0x20000.
      distance = position.y.raw - (int64_t{slot + item->y} << 16) - 0x10000;
      break;
    case 2:
      distance = position.x.raw - (int64_t{slot + item->x} << 16) - 0x10000;
      break;
    case 4:
      distance = (int64_t{slot + item->y} << 16) - position.y.raw;
      break;
    default:
      distance = (int64_t{slot + item->x} << 16) - position.x.raw;
      break;
  }
  miManoeuvre = SaturateRaw(distance);
  mSetCommand(CarCommand_WaitParking);
  mu8TargetFacing = static_cast<uint8_t>(FacingOfDirection(item->direction));
}

// Only the occupancy bit and the slot are cleared; mpBayItem is kept.
void Car::mReleaseBay() {
  if (mpBayItem && miBaySlot >= 0 && miBaySlot < 16)
    mpBayItem->occupancy = static_cast<uint16_t>(mpBayItem->occupancy & ~(1u << miBaySlot));
  miBaySlot = -1;
}

void Car::mStopAndPark(int32_t freeRoute, int32_t notifyPassengers, int32_t wait) {
  speed = 0;
  mSetCommand(CarCommand_Parking);
  miCounter = wait;
  if (freeRoute) mReleaseRoute();
  if (!notifyPassengers) return;
  // A running car script is advanced instead of notifying the passengers.
  if (script.mIsRunning()) {
    mAdvanceScript(1);
    return;
  }
  bool hold = false;
  EachChild(*this, [&hold](Object* child) {
    child->mFinishScriptCommand();
    if (child->mIsInPlay() || child->script.mIsRunning()) hold = true;
  });
  // Passengers still in play or scripted keep the car parked until told otherwise.
  if (hold) miCounter = -1;
}

// The route is allocated on first use and kept while a usable plan exists. Junction and road-item
// routes need at least one step; any other outcome frees the route.
void Car::mDriveTo(const FixedVector3& goal) {
  if (mIsDestroyed()) return;
  Map& map = XWorld().moMap;
  if (!route) {
    route = map.mAllocPath();
    if (!route) return;
  }
  route->owner = this;
  route->type = PathType_None;
  route->mPlanRoadRoute(position, goal);
  const MapPiece* piece = PieceUnder(*this);
  switch (route->type) {
    case PathType_Junctions:
    case PathType_ToRoadItem:
      if (route->count < 1) break;
      kindState = 1;
      if (piece && piece->type == MapPieceType_Road) {
        mSetCommand(CarCommand_DoNothing);
        mUpdateGap();
      } else if (piece && piece->type == MapPieceType_RoadItem && command == CarCommand_Parking) {
        mSetCommand(CarCommand_PickParkingExit);
      }
      return;
    case PathType_Ahead:
      kindState = 2;
      mSetCommand(CarCommand_DoNothing);
      mUpdateGap();
      return;
    case PathType_Behind:
      kindState = 2;
      mSetCommand(CarCommand_Reverse);
      mUpdateGap();
      return;
    default:
      break;
  }
  map.mFreePath(route);
  route = nullptr;
}

void Car::mGoToTarget(Object* target, const FixedVector3* point, const FixedVector3* /*offset*/,
                     int32_t /*legal*/) {
  FixedVector3 goal;
  // An explicit point wins over the target's position; the offset and legal arguments are ignored.
  if (point)
    goal = *point;
  else if (target)
    target->mGetPosition(&goal);
  else
    return;
  mDriveTo(goal);
}

void Car::mEjectCrew() {
  EachChild(*this, [](Object* child) {
    // Only passengers in play get out.
    if (child->mIsInPlay()) child->mLeaveContainer();
  });
}

// ---- Passengers ------------------------------------------------------------------------

int32_t Car::mAccepts(Object* object) {
  // A null object is accepted, and so is every object.
  if (!object) return 1;
  const bool scripted = object->script.mIsRunning() != 0;
  if (!scripted) {
    // Seating the newcomer: those who got out do not wake the car's script.
    mbSeating = true;
    EachChild(*this, [](Object* child) {
      if (child->mIsPersonKind() && !child->mIsInPlay()) child->mLeaveContainer();
    });
    mbSeating = false;
  }
  // The car's script stops, except on a bus boarding an unscripted passenger.
  if (script.mIsRunning() && !(subtype == Car_Bus && !scripted)) script.mSetRunning(0);
  speed = 0;
  mSetCommand(CarCommand_Parking);
  miCounter = -1;
  miDriver = 1;
  return 1;
}

void Car::mOnEntered(Object* /*object*/) {
  // A passenger put out during seating does not restart the script.
  if (mbSeating) return;
  miDriver = 0;
  // A car with a script resumes it; otherwise, or if it does not start, the car parks until told
  // otherwise.
  if (script.mHasScript()) {
    script.mSetRunning(1);
    if (script.mIsRunning()) return;
  }
  speed = 0;
  mSetCommand(CarCommand_Parking);
  miCounter = -1;
  kindState = 0;
}

// ---- Damage and commands ----------------------------------------------------------------

void Car::mTakeDamage(int32_t amount, Object* source) {
  if (flags & 0x04) return;
  // A burning car is past harm: a second blow would restart the fire and
  // count the kill twice.
  if (mIsDestroyed()) return;
  // A blow weaker than the hit points only wounds, e.g. 30 - 10 leaves 20.
  if (hitPoints > 0) {
    if (amount < hitPoints) {
      hitPoints = static_cast<int16_t>(hitPoints - amount);
      mStartHurtTimer();
      return;
    }
    // The command first: the command setter refuses a car without hit
    // points, and the countdown may draw 0.
    mSetCommand(CarCommand_Destroyed);
    // The hit points become the random delay counted down by mCmdDestroyed; miCounter starts the
    // explosions at the first covered cell.
    hitPoints = static_cast<int16_t>(RandRange(8));
    miCounter = 0;
    XWorld().moKillStatistics.mRecordKill(this, source);
    XWorldLink().mRemoveMiniMapMarker(this);
    return;
  }
  // A car already without hit points, and not burning, is freed.
  mMarkForFree();
}

int32_t Car::mSetCommand(int32_t newCommand) {
  // A burning car keeps its command but reports success.
  if (mIsDestroyed()) return 1;
  return Object::mSetCommand(newCommand);
}

// ---- Queries ----------------------------------------------------------------------------

int32_t Car::mIsOccupied() {
  // A driving car counts as occupied even without persons inside.
  if (flags & CarFlag_Driving) return 1;
  for (ObjectListNode* node = children.head; node; node = node->next)
    if (node->owner && node->owner->mIsPersonKind()) return 1;
  return 0;
}

int32_t Car::mIsMissionVehicle() {
  // Levels count from 1 here: the first level is the player's level index 0.
  return IsMissionVehicleType(subtype, XWorld().moPlayer.miLevelIndex + 1);
}

int32_t Car::mCanBeCased(int32_t /*isNight*/) {
  for (ObjectListNode* node = children.head; node; node = node->next)
    if (node->owner && node->owner->type == ObjectTypeLaw) return 0;
  return speed == 0 && mIsMissionVehicle() ? 1 : 0;
}

int32_t Car::mCanBeRobbed(int32_t /*isNight*/) {
  if (!mIsMissionVehicle() || (flags & ObjectFlag_Bit4) || miWorkState != PolygonalWork_Idle) return 0;
  // The lock mode, not isNight, picks which casing flag is needed; any other mode never allows
  // robbing.
  switch (miLockMode) {
    case 0:
      return muLockFlags & PolygonalFlag_CasedDay ? 1 : 0;
    case 1:
      return muLockFlags & PolygonalFlag_CasedNight ? 1 : 0;
    default:
      return 0;
  }
}

// ---- Scripts ----------------------------------------------------------------------------

void Car::mMoveToRoadCell(int32_t column, int32_t row) {
  mLeaveTraffic();
  moCells.mClear(this);
  mUnlinkFromMapCell();
  // The cell's corner, not its centre, is passed to mPlaceOnRoad.
  position = FixedVector3(XFixed(column << 16), XFixed(row << 16), XFixed(0));
  mPlaceOnRoad();
  mLinkToMapCell();
  speed = 0;
  mSetCommand(CarCommand_Parking);
  miCounter = -1;
}

void Car::mScriptStart(int32_t code) {
  switch (code) {
    case Code_WaitEvent:
    case Code_WaitCrewInRange:
      // The wait codes stop the car, then go on to the base handler.
      mSetCommand(CarCommand_DoNothing);
      break;
    case Code_IllegalPath:
    case Code_IllegalRoad:
      // The illegal moves put the car on the cell at once and complete in the same call.
      mMoveToRoadCell(CellOperand(*this, 0), CellOperand(*this, 1));
      ScriptComplete(*this);
      return;
    case Code_LegalRoad: {
      const int32_t column = CellOperand(*this, 0), row = CellOperand(*this, 1);
      // A car already in the cell completes at once; otherwise it drives to the cell centre.
      if (position.x.mInteger() == column && position.y.mInteger() == row) {
        ScriptComplete(*this);
        return;
      }
      const FixedVector3 centre(XFixed((column << 16) | 0x8000), XFixed((row << 16) | 0x8000), XFixed(0));
      mGoToTarget(nullptr, &centre, &kHalfCell, 1);
      return;
    }
    case Code_FaceDirection: {
      const int32_t direction = ScriptOperand(*this, 0);
      // The heading counter is only matched when the turn succeeds.
      if (ScriptFaceDirection(*this, direction)) distanceCounter = static_cast<int16_t>(direction * 45);
      ScriptComplete(*this);
      return;
    }
    default:
      break;
  }
  PolygonalObject::mScriptStart(code);
}

void Car::mScriptProcess(int32_t code) {
  switch (code) {
    case Code_LegalPath:
    case Code_IllegalPath:
    case Code_LegalRoad:
    case Code_IllegalRoad:
      // Completed when the drive ends (or, for the illegal ones, at the start).
      return;
    default:
      break;
  }
  PolygonalObject::mScriptProcess(code);
}

// ---- Level file block ----------------------------------------------------------------------

void Car::mWriteKindChunk(XChunk* file) {
  WriteKindBlock(file, [this](FILE* stream) {
    auto s32 = [stream](uint16_t id, int32_t value) { WriteKindChunkS32(stream, id, value); };
    // The lock is saved as its index in the object manager.
    s32(CarChunk_FirstLock, XWorld().moObjectManager.mGetLockIndex(mpoFirstLock));
    s32(CarChunk_Contents, money);
  });
}

void Car::mReadKindChunk(XChunk* file) {
  ReadKindChunks(file, [this](uint16_t id, XChunk& chunk) {
    int32_t value = 0;
    switch (id) {
      case CarChunk_FirstLock:
        // A value is applied only if the read succeeds; unknown ids return false for
        // ReadKindChunks to handle.
        if (chunk.mReadS32(&value)) mpoFirstLock = XWorld().moObjectManager.mGetLock(value);
        return true;
      case CarChunk_Contents:
        if (chunk.mReadS32(&value)) money = value;
        return true;
      default:
        return false;
    }
  });
}

}  // namespace zarbo
