// Car driving: the speed and step within the gap, the person scan, junction
// approach and crossing, quarter turns, lane changes, parking in the bays of
// road items and backing out, gates, and following a route of lanes.
#include <algorithm>
#include <cstdlib>

#include "game/world/kill_statistics.h"
#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/map/path.h"
#include "game/map/roads.h"
#include "game/objects/car.h"
#include "game/objects/gate.h"
#include "game/objects/person_shared.h"

namespace zarbo {

namespace {

// One whole cell in raw 16.16 fixed point, the same unit as the `<< 16` shifts below, so 0x8000 is
// half a cell.
constexpr int32_t kCell = 0x10000;
// The speed target while a person stands in the car's way; mDrive uses it in place of the caller's
// target.
constexpr int32_t kCrawl = 202;
constexpr int32_t kScanCells = 3;
// mStepTurn counts miCounter down from this value, reading one arc point per tick, so a quarter
// turn takes exactly this many ticks.
constexpr int32_t kTurnSteps = TURN_ARC_POINTS;
// A lane change runs 32 ticks at 2048 raw sideways per tick, so the car moves 32 × 2048 = 65536
// raw, one whole cell, across.
constexpr int32_t kLaneChangeTicks = 32;
constexpr int32_t kLaneChangeSideways = 2048;
// Just under half a cell; in Follow, a gap below this makes the car copy the speed of the car
// ahead.
constexpr int32_t kHalfCellGap = 0x7fff;
// Compared with size.y.raw, the car's half-length; a longer car never parks beside a road item.
constexpr int32_t kMaxParkingHalfLength = 0xc000;  // 0.75 cell
// A car parked without a route waits 150 ticks plus RandRange(600) before it leaves.
constexpr int32_t kParkedWait = 150;
constexpr int32_t kParkedWaitSpread = 600;
// A car waiting to enter a lane waits 1 + RandRange(60) ticks once the lane has room.
constexpr int32_t kLaneWaitSpread = 60;
constexpr int32_t kCrowdedLightPhase = 4;  // from this phase on no car enters a lane

// Clamps a 64-bit sum to int32 so that gap and distance arithmetic cannot wrap; INT32_MAX + 1
// stays INT32_MAX.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Only the low byte of a lane direction is used; DirectionOfBit maps that bit to a facing from 0
// to 7.
int32_t FacingOf(int32_t direction) {
  return DirectionOfBit(direction & 0xff);
}

// The facing half a turn round, e.g. 6 becomes 2, 1 becomes 5.
int32_t Opposite(int32_t facing) {
  return (facing + 4) & 7;
}

// Heading in degrees brought into 0..359 even when negative: -1 gives 359 and 361 gives 1.
int16_t WrapHeading(int32_t degrees) {
  return static_cast<int16_t>(((degrees % 360) + 360) % 360);
}

// Index 0 means no junction (PickNodeExit tests endJunction == 0 for a lane that ends nowhere);
// out-of-range indices also give null.
Junction* JunctionByIndex(int32_t index) {
  if (index <= 0 || index >= MAP_JUNCTIONS) return nullptr;
  return &XWorld().moMap.junctions[static_cast<std::size_t>(index)];
}

Junction* EndJunction(const Lane* lane) {
  return lane ? JunctionByIndex(lane->endJunction) : nullptr;
}

Junction* StartJunction(const Lane* lane) {
  return lane ? JunctionByIndex(lane->startJunction) : nullptr;
}

MapPiece* PieceAt(const FixedVector3& at) {
  if (Map::mIsOffMap(at)) return nullptr;
  MapCell* cell = XWorld().moMap.mGetCellAt(at);
  // Off-map points and cells without a piece (pieceIndex 0) give null.
  return cell && cell->pieceIndex != 0 ? cell->mGetPiece() : nullptr;
}

// The junction whose box holds the point, if any.
Junction* JunctionUnder(const FixedVector3& at) {
  MapPiece* piece = PieceAt(at);
  // Only a road piece of subtype 1 is taken as a junction, and its record is read as the Junction.
  if (!piece || piece->type != MapPieceType_Road || piece->subtype != 1) return nullptr;
  return static_cast<Junction*>(piece->record);
}

// Walks the cell's object list and answers true at the first owner of a person type; a null cell
// holds nobody.
bool HoldsPerson(const MapCell* cell) {
  if (!cell) return false;
  for (const ObjectListNode* node = cell->objects.head; node; node = node->next)
    if (node->owner && IsPersonType(node->owner->type)) return true;
  return false;
}

// Unit steps of the four car facings.
int32_t StepX(int32_t facing) {
  // Facing 2 steps -x and 6 steps +x; every other facing, odd ones included, gives 0.
  return facing == 2 ? -1 : facing == 6 ? 1 : 0;
}
int32_t StepY(int32_t facing) {
  // Facing 0 steps -y and 4 steps +y; so for an odd facing both steps are 0.
  return facing == 0 ? -1 : facing == 4 ? 1 : 0;
}

bool IsQuarterTurn(int32_t from, int32_t to) {
  // A quarter turn starts on an even facing and ends 90 degrees off either way: 0→2 (delta 2) and
  // 0→6 (delta 6) qualify, 0→4 (delta 4) and 1→3 do not.
  const int32_t delta = (to - from) & 7;
  return (from & 1) == 0 && from >= 0 && from < 8 && (delta == 2 || delta == 6);
}

}  // namespace

// ---- Speed and motion ------------------------------------------------------------------

namespace {

// The speed update shared by both drives: towards the target by at most the
// acceleration; the braking bit tells whether it slowed down.
void ApproachSpeed(Car& car, int32_t target) {
  // The braking bit is set whenever the target is below the current speed and cleared otherwise,
  // so it is cleared when the two are equal.
  if (target < car.speed)
    car.flags |= CarFlag_Braking;
  else
    car.flags &= ~static_cast<uint32_t>(CarFlag_Braking);
  // A negative acceleration counts as 0, which keeps the speed where it is; it also keeps the
  // clamp's lower bound at or below the upper.
  const int32_t step = std::max<int32_t>(car.mGetAcceleration(), 0);
  // Example: speed 1000, acceleration 300, target 0 gives clamp(0, 700, 1300) = 700; a target
  // inside the window is reached at once.
  const int32_t next = std::clamp(target, car.speed - step, car.speed + step);
  car.speed = static_cast<int16_t>(std::clamp(next, INT16_MIN + 0, INT16_MAX + 0));
}

// The person scan: a remembered blocking cell is watched until it is clear;
// otherwise the own cell and the next two ahead (inside the grid) are looked at.
void ScanForPeople(Car& car) {
  Map& map = XWorld().moMap;
  // While blocked only the remembered cell is watched; the early return keeps miBlocked set until
  // that cell holds no person.
  if (car.miBlocked) {
    if (HoldsPerson(car.mpBlockingCell)) return;
    car.miBlocked = 0;
    car.mpBlockingCell = nullptr;
  }
  const int32_t column = car.position.x.mInteger(), row = car.position.y.mInteger();
  // Cells at 0, 1 and 2 steps ahead are checked; the first outside the grid ends the scan, and an
  // odd facing checks the own cell three times.
  for (int32_t i = 0; i < kScanCells; ++i) {
    const int32_t c = column + StepX(car.facing) * i, r = row + StepY(car.facing) * i;
    if (c < 0 || c >= MAP_SIZE || r < 0 || r >= MAP_SIZE) break;
    MapCell* cell = map.mGetCell(c, r);
    if (HoldsPerson(cell)) {
      car.miBlocked = 1;
      car.mpBlockingCell = cell;
      return;
    }
  }
}

// One step along the facing; the footprint follows a change of cell.
void StepAlong(Car& car) {
  if (car.mStepForward(car.speed)) car.mUpdateCells();
}

}  // namespace

// A person found ahead makes the target kCrawl whatever the caller asked.
int32_t Car::mDrive(int32_t target, int32_t pushBehind) {
  ScanForPeople(*this);
  ApproachSpeed(*this, miBlocked ? kCrawl : target);
  // A stopped car answers 1 without moving, so callers that wait for 0 keep waiting.
  if (speed == 0) return 1;
  // The step uses the magnitude of the speed, so reversing also spends gap. Example: gap 3000,
  // speed 1011 leaves 1989 and the car moves; gap 1000 answers 0 and leaves gap and position as
  // they were.
  const int64_t gap = int64_t{mxGap.raw} - std::abs(int32_t{speed});
  if (gap <= 0) return 0;
  mxGap = XFixed(Saturate(gap));
  // The car behind gains this car's signed speed as gap, since the space between them opened by
  // this step.
  if (pushBehind && mpPreviousCar)
    mpPreviousCar->mxGap = XFixed(Saturate(int64_t{mpPreviousCar->mxGap.raw} + speed));
  StepAlong(*this);
  return 1;
}

int32_t Car::mDriveDistance(int32_t target, int32_t pushBehind) {
  ApproachSpeed(*this, target);
  // Unlike mDrive, a stopped car answers 0 here, the code that means it is still going.
  if (speed == 0) return 0;
  const int32_t step = std::abs(int32_t{speed});
  const int64_t gap = int64_t{mxGap.raw} - step;
  // The gap is tested before the manoeuvre: with gap 500, manoeuvre 300 and speed 1011 the answer
  // is 1, not 2.
  if (gap <= 0) return 1;
  const int64_t manoeuvre = int64_t{miManoeuvre} - step;
  if (manoeuvre <= 0) return 2;
  mxGap = XFixed(Saturate(gap));
  miManoeuvre = Saturate(manoeuvre);
  if (pushBehind && mpPreviousCar)
    mpPreviousCar->mxGap = XFixed(Saturate(int64_t{mpPreviousCar->mxGap.raw} + speed));
  StepAlong(*this);
  return 0;
}

// ---- Turns ----------------------------------------------------------------------------------

void Car::mBeginTurn(int32_t turnFacing, int32_t nextCommand) {
  // The command is set first and the counter filled; the car leaves its map cell link before its
  // position is moved and links again afterwards.
  mSetCommand(nextCommand);
  miCounter = kTurnSteps;
  mUnlinkFromMapCell();
  // The coordinate along the facing goes to the entry edge of its own cell
  // (gap below 0) or of the cell ahead.
  const int32_t ahead = mxGap.raw < 0 ? 0 : 1;
  // Example for facing 0 with a non-negative gap: y 5.3 cells becomes 4 + 0xffff raw, the edge of
  // cell 4 it enters moving north; facing 4 from 5.3 becomes exactly 6.0.
  auto snap = [ahead](XFixed& v, int32_t step) {
    const int32_t whole = v.mInteger() + step * ahead;
    v = XFixed(static_cast<int32_t>((static_cast<uint32_t>(whole) << 16) | (step < 0 ? 0xffffu : 0u)));
  };
  // Reverse turns pass the opposite facing, so the snap goes towards where the car is actually
  // moving.
  switch (turnFacing & 7) {
    case 0:
      snap(position.y, -1);
      break;
    case 2:
      snap(position.x, -1);
      break;
    case 4:
      snap(position.y, 1);
      break;
    case 6:
      snap(position.x, 1);
      break;
    default:
      break;
  }
  mUpdateCells();
  mLinkToMapCell();
}

int32_t Car::mStepTurn(int32_t from, int32_t to, int32_t baseHeading) {
  // The second model angle is reset on every step.
  mi16ModelAngle2 = 0;
  // A turn that is no quarter turn has no arc: it ends at once.
  if (!IsQuarterTurn(from & 7, to & 7)) {
    miCounter = 0;
    // Example: base 180 with `to` 2 gives a heading of 270.
    distanceCounter = WrapHeading(baseHeading + (to & 7) * 45);
    mUpdateCells();
    return 0;
  }
  // A counter left out of range by another command restarts the arc from the top.
  if (miCounter < 0 || miCounter > kTurnSteps) miCounter = kTurnSteps;
  // Decrementing before the lookup makes the index run from kTurnSteps − 1 down to 0; the call
  // that reads index 0 answers 0.
  if (miCounter > 0) --miCounter;
  const TurnArcPoint& point = XWorldMathTables()
                                  .turnArcTable[static_cast<std::size_t>(from & 7)][static_cast<std::size_t>(to & 7)]
                                               [static_cast<std::size_t>(miCounter)];
  // The whole cell parts are kept and only the 16 fraction bits come from the arc point, so the
  // turn stays inside the cell mBeginTurn snapped to.
  position.x = XFixed(static_cast<int32_t>((static_cast<uint32_t>(position.x.raw) & 0xffff0000u) | point.x));
  position.y = XFixed(static_cast<int32_t>((static_cast<uint32_t>(position.y.raw) & 0xffff0000u) | point.y));
  distanceCounter = WrapHeading(baseHeading + point.heading);
  mUpdateCells();
  return miCounter > 0 ? 1 : 0;
}

// ---- Lanes, junctions and bays ------------------------------------------------------------------

void Car::mAdvanceLane(Junction* junction) {
  // Two behaviours: a car in a lane only leaves its queue and keeps its crossing; a car in no lane
  // releases the crossing and joins the next lane, so crossing a junction takes one call at each
  // end.
  if (mpLane) {
    mpLane->mRemoveCar(this);
    mpLane = nullptr;
    return;
  }
  if (junction) junction->mReleaseCrossing(this);
  if (mpCrossing) mpCrossing->mReleaseCrossing(this);
  mpCrossing = nullptr;
  // Clearing the length and the crossing pointer before joining keeps a later release from
  // touching this junction again.
  mxCrossingLength = XFixed();
  if (mpNextLane) mpNextLane->mPushCar(this);
  mUpdateGap();
}

int32_t Car::mTryParkBeside(RoadItem* item) {
  if (!item || miCooldown != 0) return -1;
  // size.y is the half-length, so a car longer than 1.5 cells never parks here.
  if (size.y.raw > kMaxParkingHalfLength) return -1;
  World& world = XWorld();
  // A draw of mRandom(100) up to 50 declines, so about half the attempts drive on.
  if (world.mRandom(100) <= 50) return -1;
  // Example: fullMask 0b1011 and occupancy 0b0001 give free 0b1010, bays {1, 3}, and mRandom(2)
  // picks one of them.
  const uint32_t free = static_cast<uint32_t>(item->fullMask & ~item->occupancy) & 0xffffu;
  if (free == 0) return -1;
  int32_t bays[16] = {};
  int32_t count = 0;
  for (int32_t bit = 0; bit < 16; ++bit)
    if (free & (1u << bit)) bays[count++] = bit;
  const int32_t slot = bays[world.mRandom(static_cast<uint32_t>(count))];
  mTargetBay(item, slot);
  return slot;
}

void Car::mLeaveLaneEnd(Lane* lane, int32_t tryParking) {
  // The gap grows by twice the half-length, one whole car length.
  mxGap = XFixed(Saturate(int64_t{mxGap.raw} + 2 * int64_t{size.y.raw}));
  // Parking is tried only when the first road item slot is filled, and the first item that accepts
  // ends the search.
  if (tryParking && lane && lane->roadItems[0]) {
    for (RoadItem* item : lane->roadItems)
      if (item && mTryParkBeside(item) >= 0) return;
  }
  mSetCommand(CarCommand_ExitNode);
}

// ---- Routes -------------------------------------------------------------------------------------

bool Car::mIsNearGoal() const {
  // 1024 is 32²; mIsWithinBrakingOfGoal scales cells by 32 as well, so this is the one-cell goal
  // radius.
  return route && FlatSquaredDistance32(position, route->goalPosition) < 1024;
}

bool Car::mIsWithinBrakingOfGoal() const {
  if (!route) return false;
  // Example: braking distance 3 gives reach 96, compared with 9216 as a squared distance.
  const int64_t reach = int64_t{mGetBrakingDistance()} * 32;
  return FlatSquaredDistance32(position, route->goalPosition) < reach * reach;
}

// ---- Command handlers ---------------------------------------------------------------------------

namespace {

// The gap from the car to a lane's start edge (the car about to enter it).
int64_t DistanceToLaneStart(const Car& car, const Lane& lane) {
  // Front-bumper distance: centre to the lane's first edge less the half-length. Going north the
  // lane begins at the far edge of cell `end`, hence end + 1.
  const int64_t half = car.size.y.raw;
  switch (lane.direction) {
    case MapDirection_North:
      return car.position.y.raw - (int64_t{lane.end + 1} << 16) - half;
    case MapDirection_South:
      return (int64_t{lane.start} << 16) - car.position.y.raw - half;
    case MapDirection_West:
      return car.position.x.raw - (int64_t{lane.end + 1} << 16) - half;
    case MapDirection_East:
      return (int64_t{lane.start} << 16) - car.position.x.raw - half;
    default:
      return 0;
  }
}

// Backing out of a bay: the distance, against the car's facing, to the near
// edge of the lane's cells.
int64_t DistanceBackToLane(const Car& car, const Lane& lane) {
  // Measured from the car's centre, not its tail. Facing 0 backs towards +y, so the near edge of
  // the lane is at across << 16.
  const int64_t pos = lane.across;
  switch (car.facing) {
    case 0:
      return (pos << 16) - car.position.y.raw;
    case 2:
      return (pos << 16) - car.position.x.raw;
    case 4:
      return car.position.y.raw - ((pos + 1) << 16);
    case 6:
      return car.position.x.raw - ((pos + 1) << 16);
    default:
      return 0;
  }
}

// The distance to the far edge of the road item, less the half-length.
int64_t DistanceIntoItem(const Car& car, const RoadItem& item) {
  // Facing 0 drives towards the item's y edge; facing 4 towards y + height; width and height are
  // in cells.
  const int64_t half = car.size.y.raw;
  switch (car.facing) {
    case 0:
      return car.position.y.raw - (int64_t{item.y} << 16) - half;
    case 2:
      return car.position.x.raw - (int64_t{item.x} << 16) - half;
    case 4:
      return (int64_t{item.y + item.height} << 16) - car.position.y.raw - half;
    case 6:
      return (int64_t{item.x + item.width} << 16) - car.position.x.raw - half;
    default:
      return 0;
  }
}

// The distance to the stop line two cells before the junction box.
int64_t DistanceToStopLine(const Car& car, const Junction& box) {
  const int64_t half = car.size.y.raw;
  switch (car.facing) {
    case 0:
      return car.position.y.raw - (int64_t{box.y1 + 3} << 16) - half;
    case 2:
      return car.position.x.raw - (int64_t{box.x1 + 3} << 16) - half;
    case 4:
      return (int64_t{box.y0 - 2} << 16) - car.position.y.raw - half;
    case 6:
      return (int64_t{box.x0 - 2} << 16) - car.position.x.raw - half;
    default:
      return 0;
  }
}

// Centre-to-gate distance along the facing, less the half-length, so the front stops at the gate.
int64_t DistanceToGate(const Car& car, const Object& gate) {
  const int64_t half = car.size.y.raw;
  switch (car.facing) {
    case 0:
      return int64_t{car.position.y.raw} - gate.position.y.raw - half;
    case 2:
      return int64_t{car.position.x.raw} - gate.position.x.raw - half;
    case 4:
      return int64_t{gate.position.y.raw} - car.position.y.raw - half;
    case 6:
      return int64_t{gate.position.x.raw} - car.position.x.raw - half;
    default:
      return 0;
  }
}

// facingBit is the one-bit mask tested against a junction's stopMask.
void FaceLane(Car& car, int32_t facing) {
  car.facing = static_cast<uint8_t>(facing & 7);
  car.facingBit = static_cast<uint8_t>(1u << car.facing);
}

void WaitToEnterLane(Car& car) {
  car.mSetCommand(CarCommand_EnterLaneWait);
  // The counter is at least 1, so the lane needs room on at least one later tick.
  car.miCounter = 1 + RandRange(kLaneWaitSpread);
  car.speed = 0;
}

// Out of the road network: the crew gets out and the car looks for the
// nearest entry lane.
void LeaveNetwork(Car& car) {
  // The crew leaves before the car leaves traffic and drops its map cell link.
  car.mEjectCrew();
  car.mSetCommand(CarCommand_NearestLane);
  car.mLeaveTraffic();
  car.mUnlinkFromMapCell();
}

// Backing out of a bay into `lane`.
void StartBackingOut(Car& car, Lane* lane) {
  car.mpNextLane = lane;
  car.mu8TargetFacing = static_cast<uint8_t>(FacingOf(lane->direction));
  // The reverse turn's first step backs the car out until this gap is spent.
  car.mSetCommand(CarCommand_StartReverseTurn);
  car.speed = 0;
  car.mxGap = XFixed(Saturate(DistanceBackToLane(car, *lane)));
}

}  // namespace

void Car::mRunDrivingCommand() {
  // The braking distance is in cells, shifted to raw units to compare with the gap, which is read
  // once before the command runs.
  const int32_t brake = mGetBrakingDistance() << 16;
  const int32_t gap = mxGap.raw;
  switch (command) {
    case CarCommand_EnterNode: {
      // The heading snaps to the facing every tick, e.g. facing 2 gives 90 degrees.
      distanceCounter = static_cast<int16_t>(facing * 45);
      int32_t target = gap < brake ? Car_Slow : mGetTopSpeed();
      // A stop for this facing: example gap 5 cells and stop distance 4.5 cells leave 0.5 cell
      // before it, under kCell, so the target is 0.
      if (Junction* j = EndJunction(mpLane); j && (j->stopMask & facingBit)) {
        const int32_t stop = j->stopDistances[facing & 7].raw;
        if (gap >= stop) {
          const int64_t before = int64_t{gap} - stop;
          if (before < kCell || before < brake) target = 0;
        }
      }
      // kindState 2 marks the route's last leg (set in PickNodeExit and PickParkingExit).
      if (kindState == 2) {
        if (mIsNearGoal()) {
          mStopAndPark(1, 1, 0);
          return;
        }
        if (mIsWithinBrakingOfGoal()) target = 0;
      }
      if (mDrive(target, 1) == 0) {
        // The next lane is cleared so that PickNodeExit chooses it afresh.
        mpNextLane = nullptr;
        mSetCommand(CarCommand_PickNodeExit);
      }
      return;
    }
    case CarCommand_InNode: {
      const int32_t target = mu8TargetFacing == facing ? mGetTopSpeed() : Car_Manoeuvre;
      mDrive(target, 1);
      // The counter is spent by the new speed even on a tick mDrive did not move, and only below 0
      // does the car leave the box.
      miManoeuvre = Saturate(int64_t{miManoeuvre} - speed);
      if (miManoeuvre < 0) {
        mSetCommand(mu8TargetFacing == facing ? CarCommand_EnterLane : CarCommand_StartTurn);
        if (mpLane)
          mAdvanceLane(EndJunction(mpLane));
        else
          mMarkForFree();
      }
      return;
    }
    case CarCommand_StartTurn:
      // Only a car in a lane pushes the gap of the car behind.
      if (mDrive(Car_Manoeuvre, mpLane ? 1 : 0) == 0) {
        if (mpLane) mAdvanceLane(EndJunction(mpLane));
        mBeginTurn(facing, CarCommand_EndTurn);
      }
      return;
    case CarCommand_EndTurn:
      if (!mStepTurn(facing, mu8TargetFacing, 0)) {
        FaceLane(*this, mu8TargetFacing);
        mSetCommand(CarCommand_EnterLane);
        speed = Car_Manoeuvre;
        // Without a next lane the gap is 0, so EnterLane stops at once.
        mxGap = XFixed(mpNextLane ? Saturate(DistanceToLaneStart(*this, *mpNextLane)) : 0);
      }
      return;
    case CarCommand_EnterLane: {
      // A car in no lane uses the junction under it.
      Junction* j = mpLane ? EndJunction(mpLane) : JunctionUnder(position);
      const bool held = j && j->phase >= kCrowdedLightPhase;
      const int32_t target = j && !held ? Car_Manoeuvre : mGetTopSpeed();
      if (mDrive(target, mpLane ? 1 : 0) != 0) return;
      if (mpLane) mAdvanceLane(j);
      // The car first leaves its lane queue, then waits while the light phase is held or the next
      // lane is missing or full.
      if (held || !mpNextLane || !mpNextLane->mHasRoomFor(this)) {
        WaitToEnterLane(*this);
        return;
      }
      if (!route) {
        mLeaveLaneEnd(mpNextLane, 1);
        return;
      }
      mLeaveLaneEnd(mpNextLane, 0);
      if (route->type == PathType_ToRoadItem && route->count > 0 && route->index >= route->count - 1) {
        MapPiece* piece = PieceAt(route->goalPosition);
        if (piece && piece->type == MapPieceType_RoadItem && piece->record) {
          auto* item = static_cast<RoadItem*>(piece->record);
          const bool vertical = (facing & 6) == 0 || (facing & 6) == 4;
          // The bay slot is the goal's offset into the item along the travel axis: facing 4, goal
          // y 12, item y 10 gives slot 2.
          const int32_t slot =
              vertical ? route->goalPosition.y.mInteger() - item->y : route->goalPosition.x.mInteger() - item->x;
          mTargetBay(item, slot);
        }
      }
      return;
    }
    case CarCommand_EnterLaneWait: {
      // A held junction freezes the counter; it counts down only while the next lane has room.
      if (Junction* j = JunctionUnder(position); j && j->phase >= kCrowdedLightPhase) return;
      if (mpNextLane && mpNextLane->mHasRoomFor(this) && --miCounter <= 0) mSetCommand(CarCommand_EnterLane);
      return;
    }
    case CarCommand_ExitNode:
      // Here the car is in no lane, so mAdvanceLane releases its crossings and joins the next
      // lane.
      if (mDrive(mGetTopSpeed(), 0) == 0) mAdvanceLane(StartJunction(mpNextLane));
      return;
    case CarCommand_ExitLane: {
      int32_t target = mGetTopSpeed();
      // The car ahead's top speed caps this one's.
      if (mpNextCar) target = std::min<int32_t>(target, mpNextCar->mGetTopSpeed());
      if (mDrive(target, 1) == 0) LeaveNetwork(*this);
      return;
    }
    case CarCommand_Follow: {
      int32_t target = mGetTopSpeed();
      // Example: within braking distance, gap over half a cell, ahead at 2000 and top speed 4000
      // give 3011.
      if (gap < brake && mpNextCar) {
        if (gap < kHalfCellGap)
          target = mpNextCar->speed;
        else if (mGetTopSpeed() > mpNextCar->speed)
          target = mpNextCar->speed + Car_Slow;
      }
      if (kindState == 2) {
        if (mIsNearGoal()) {
          mStopAndPark(1, 1, 0);
          return;
        }
        if (mIsWithinBrakingOfGoal()) target = 0;
      }
      // miCounter ends up holding the raw distance to the stop line, 0 when there is none.
      miCounter = 0;
      if (Junction* j = EndJunction(mpLane); j && (j->stopMask & facingBit)) {
        const int64_t toLine = DistanceToStopLine(*this, *j);
        miCounter = Saturate(toLine);
        if (toLine >= 0 && (toLine <= kCell || toLine < brake)) target = 0;
      }
      // When the gap runs out the car takes the speed of the car ahead.
      if (mDrive(target, 1) == 0 && mpNextCar) speed = mpNextCar->speed;
      if (speed == 0) {
        mSetCommand(CarCommand_FollowWait);
        miCounter = 1;
      }
      return;
    }
    case CarCommand_FollowWait:
      // While the car ahead moves, the counter runs down before following again; a car on a route
      // otherwise just waits.
      if (mpNextCar && mpNextCar->speed != 0) {
        if (--miCounter <= 0) mSetCommand(CarCommand_Follow);
        return;
      }
      if (!route) {
        mpNextLane = mpLane ? mpLane->mFindNeighbourLane() : nullptr;
        // Only a neighbour lane with an empty queue is changed to; otherwise the search repeats
        // next tick.
        if (mpNextLane && !mpNextLane->queue) {
          miCounter = 0;
          mSetCommand(CarCommand_ChangeLane);
        } else {
          miCounter = 1;
        }
      }
      return;
    case CarCommand_WaitParking: {
      const int32_t result = mDriveDistance(Car_Manoeuvre, mpLane ? 1 : 0);
      // A run-out gap matters only to a car in no lane, which joins the next lane; a spent
      // manoeuvre starts the turn into the bay.
      if (result == 1 && !mpLane)
        mAdvanceLane(StartJunction(mpNextLane));
      else if (result == 2)
        mSetCommand(CarCommand_StartParkingTurn);
      return;
    }
    case CarCommand_StartParkingTurn:
      if (!mpLane) mAdvanceLane(StartJunction(mpNextLane));
      mBeginTurn(facing, CarCommand_EndParkingTurn);
      return;
    case CarCommand_EndParkingTurn:
      if (!mStepTurn(facing, mu8TargetFacing, 0)) {
        mSetCommand(CarCommand_Park);
        FaceLane(*this, mu8TargetFacing);
        if (mpLane) mpLane->mRemoveCar(this);
        mpLane = nullptr;
        // Without a bay item the gap is 0, so Park stops at once.
        mxGap = XFixed(mpBayItem ? Saturate(DistanceIntoItem(*this, *mpBayItem)) : 0);
      }
      return;
    case CarCommand_Park:
      if (mDrive(Car_Manoeuvre, 0) == 0) {
        // A routed car leaves at once; others wait 150 + RandRange(600) ticks.
        const int32_t wait = route ? 0 : kParkedWait + RandRange(kParkedWaitSpread);
        mStopAndPark(1, 1, wait);
      }
      return;
    case CarCommand_StartReverseTurn:
      if (mDrive(-Car_Manoeuvre, 0) == 0) mBeginTurn(Opposite(facing), CarCommand_EndReverseTurn);
      return;
    case CarCommand_EndReverseTurn:
      // Backing out, the arc runs between the opposite facings with base 180: from facing 0
      // towards 2 it reads the 4→6 arc.
      if (!mStepTurn(Opposite(facing), Opposite(mu8TargetFacing), 180)) {
        mReleaseBay();
        FaceLane(*this, mu8TargetFacing);
        speed = 0;
        flags &= ~static_cast<uint32_t>(CarFlag_BackingOut);
        // The heading snaps to facing × 45 before the car joins the lane in queue order; with no
        // lane it looks for the nearest one.
        distanceCounter = static_cast<int16_t>(facing * 45);
        if (mpNextLane)
          mpNextLane->mInsertCarInOrder(this);
        else
          mSetCommand(CarCommand_NearestLane);
      }
      return;
    case CarCommand_PickParkingExit:
      // Every pass sets the cooldown again, so mTryParkBeside refuses for the next 150 ticks of
      // countdown.
      miCooldown = Car_Cooldown;
      if (!route) {
        // A car parked in its lane (no bay) drives on.
        if (!mpBayItem) {
          if (mpLane) {
            mSetCommand(CarCommand_DoNothing);
            mUpdateGap();
          } else {
            mSetCommand(CarCommand_NearestLane);
          }
          return;
        }
        Lane* exit = nullptr;
        for (Lane* lane : mpBayItem->lanes)
          if (lane && !lane->queue) {
            exit = lane;
            break;
          }
        // Every lane beside the bay is busy: still parked, tried again next tick.
        if (!exit) return;
        StartBackingOut(*this, exit);
        // Only the unrouted exit also sets the Driving bit.
        flags |= CarFlag_BackingOut | CarFlag_Driving;
        return;
      }
      if (mpLane) {
        mSetCommand(CarCommand_DoNothing);
        mUpdateGap();
        return;
      }
      // A route still being searched keeps the car parked; it retries each tick.
      if (!route->mIsSearchFinished()) return;
      if (Lane* waypoint = route->mGetLane(route->index)) {
        StartBackingOut(*this, waypoint);
        // The last waypoint makes this the route's final leg.
        kindState = route->index >= route->count - 1 ? 2 : 1;
        flags |= CarFlag_BackingOut;
      } else {
        mSetCommand(CarCommand_DoNothing);
        mUpdateGap();
      }
      return;
    case CarCommand_PickNodeExit: {
      Junction* j = EndJunction(mpLane);
      const XFixed base = size.y;
      Lane* next = nullptr;
      XFixed length;
      if (route) {
        next = route->mGetLane(route->index);
        // The route's current lane is the one the car is in, so it steps to the following one.
        if (next && next == mpLane) {
          ++route->index;
          next = route->mGetLane(route->index);
        }
        if (next) {
          length = j ? j->mReserveCrossing(poolIndex, mpLane, next, base) : XFixed();
          // A length of 0 is a refused reservation: the crossing is let go and the car waits at
          // the lane end.
          if (length.raw == 0) {
            if (j) j->mReleaseCrossing(this);
            next = nullptr;
          }
        }
        kindState = next && route->index >= route->count - 1 ? 2 : 1;
      } else {
        next = j ? j->mChooseExitLane(this, mpLane, base) : nullptr;
        // No exit lane and no end junction (or no lane at all) takes the car out of the network.
        if (!next && (!mpLane || mpLane->endJunction == 0)) {
          LeaveNetwork(*this);
          return;
        }
        // The crossing is already held: reserving it again gives its length.
        if (next) length = j->mReserveCrossing(poolIndex, mpLane, next, base);
      }
      mpNextLane = next;
      if (!next) return;  // waits at the lane end and tries again
      mpCrossing = j;
      mxCrossingLength = length;
      mu8TargetFacing = static_cast<uint8_t>(FacingOf(next->direction));
      // A turn's reserved length counts the turning cell itself; the car
      // drives up to that cell's entry edge and turns inside it.
      int64_t crossing = length.raw;
      if (mu8TargetFacing != facing) crossing -= kCell;
      // The manoeuvre covers the gap plus one car length. Example straight: gap 0.5, half-length
      // 0.5, crossing 3 cells give manoeuvre 1.5 < gap 3.5, so InNode; a turn whose crossing is 1
      // cell gets gap 0.5 and starts turning at once.
      miManoeuvre = Saturate(int64_t{gap} + 2 * int64_t{size.y.raw});
      mxGap = XFixed(Saturate(int64_t{gap} + crossing));
      if (miManoeuvre < mxGap.raw)
        mSetCommand(CarCommand_InNode);
      else
        mSetCommand(mu8TargetFacing == facing ? CarCommand_EnterLane : CarCommand_StartTurn);
      return;
    }
    case CarCommand_Reverse:
      if (!route || mIsNearGoal()) {
        mStopAndPark(1, 1, 0);
        return;
      }
      // The car backs only when no car is behind or the one behind has more than 1024 raw of gap.
      if (!mpPreviousCar || mpPreviousCar->mxGap.raw > 1024) {
        // This gap grows and the gap behind shrinks by the same Car_Slow, and the position moves
        // back without changing the speed.
        mxGap = XFixed(Saturate(int64_t{gap} + Car_Slow));
        if (mpPreviousCar) mpPreviousCar->mxGap = XFixed(Saturate(int64_t{mpPreviousCar->mxGap.raw} - Car_Slow));
        if (mStepForward(static_cast<int16_t>(-Car_Slow))) mUpdateCells();
      }
      return;
    case CarCommand_ChangeLane: {
      if (!mpNextLane) {
        mSetCommand(CarCommand_DoNothing);
        mUpdateGap();
        return;
      }
      if (miCounter < kLaneChangeTicks) {
        ApproachSpeed(*this, Car_Manoeuvre);
        // A lower `across` sends the car the negative way across its axis.
        const bool lower = mpNextLane->across < (mpLane ? mpLane->across : mpNextLane->across);
        const int32_t sideways = lower ? -kLaneChangeSideways : kLaneChangeSideways;
        // The heading tilts 2 degrees a tick for the first 16 ticks and back for the last 16,
        // ending where it began; the sign follows the side and the facing.
        int32_t swing = miCounter < kLaneChangeTicks / 2 ? -2 : 2;
        if (lower) swing = -swing;
        if (facing == 2 || facing == 4) swing = -swing;
        const bool vertical = facing == 0 || facing == 4;
        const int32_t forward = speed;
        const FixedVector3 delta(XFixed(vertical ? sideways : StepX(facing) * forward),
                                 XFixed(vertical ? StepY(facing) * forward : sideways), XFixed(0));
        // Forward motion follows the facing axis at the current speed while the sideways part is
        // added on the other axis.
        if (mMoveBy(delta)) mUpdateCells();
        distanceCounter = WrapHeading(distanceCounter + swing);
        ++miCounter;
        return;
      }
      // After tick 32 the car leaves the old queue and is inserted in order into the new lane's
      // queue.
      Lane* next = mpNextLane;
      if (mpLane) mpLane->mRemoveCar(this);
      mpNextLane = nullptr;
      next->mInsertCarInOrder(this);
      return;
    }
    case CarCommand_PanicBrake: {
      // The heading turns one degree every tick of panic braking.
      distanceCounter = WrapHeading(distanceCounter + 1);
      int32_t moved = 1;
      if (speed != 0) moved = mDrive(0, mpLane ? 1 : 0);
      // The car parks once stopped or out of gap.
      if (speed == 0 || moved == 0) {
        speed = 0;
        miCounter = 0;
        mSetCommand(CarCommand_Parking);
      }
      return;
    }
    case CarCommand_ApproachGate: {
      Gate* gate = mpLane ? mpLane->gate : nullptr;
      if (!gate) {
        mSetCommand(CarCommand_EnterNode);
        return;
      }
      // The manoeuvre is recomputed each tick as the distance to the gate, so answer 2 means the
      // next step would pass it.
      miManoeuvre = Saturate(DistanceToGate(*this, *gate));
      if (mDriveDistance(Car_Manoeuvre, 1) == 2) mSetCommand(CarCommand_WaitGate);
      return;
    }
    case CarCommand_WaitGate: {
      Gate* gate = mpLane ? mpLane->gate : nullptr;
      if (!gate) {
        mSetCommand(CarCommand_EnterNode);
        return;
      }
      // Opening is requested every tick; once open the car drives on and the gate is told it
      // passed.
      gate->mRequestOpen(this);
      if (gate->mIsOpen()) {
        mSetCommand(CarCommand_EnterNode);
        gate->mCarPassed();
      }
      return;
    }
    default:
      // CarCommand_DoNothing and CarCommand_EnterNodeWait wait to be told.
      return;
  }
}

}  // namespace zarbo
