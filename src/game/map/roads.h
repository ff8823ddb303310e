// The road network built at level start from the road pieces: lanes,
// junctions with their crossing grids and traffic lights, and road items
// (bays beside a road). Traffic keeps its state in these records.
#pragma once

#include <cstdint>

#include "zadu/fixed.h"

namespace zarbo {

struct MapPiece;
struct RoadItem;
class Car;
class Gate;

constexpr int32_t JUNCTION_GRID = 8;
constexpr int32_t JUNCTION_LANES_PER_DIRECTION = 4;

// The direction opposite a direction byte: its two halves swapped.
inline int32_t OppositeDirection(int32_t direction) {
  return ((direction << 4) | (direction >> 4)) & 0xff;
}
inline bool IsVerticalDirection(int32_t direction) {
  return (direction & 0x11) != 0;
}

struct Lane {
  Lane* next = nullptr;
  Lane* previous = nullptr;
  RoadItem* roadItems[2] = {nullptr, nullptr};
  Car* queue = nullptr;  // the rearmost car
  Gate* gate = nullptr;
  uint8_t start = 0, end = 0;  // lowest and highest coordinate along the lane
  uint8_t across = 0;
  uint8_t direction = 0;
  uint8_t startJunction = 0, endJunction = 0;
  MapPiece* piece = nullptr;

  void mAddRoadItem(RoadItem* item);
  // ---- traffic ----
  void mPushCar(Car* car);
  void mInsertCarInOrder(Car* car);
  Car* mRemoveCar(Car* car);
  bool mHasRoomFor(const Car* car) const;
  bool mIsGateOpenFor(Car* car) const;
  Lane* mFindNeighbourLane() const;
};

struct Junction {
  Junction* next = nullptr;
  Junction* previous = nullptr;
  Lane* leaving[8][JUNCTION_LANES_PER_DIRECTION] = {};
  Lane* entering[8][JUNCTION_LANES_PER_DIRECTION] = {};
  // Car id + 1 per crossing cell (column - x0, row - y0); 0 = free.
  int16_t crossing[JUNCTION_GRID][JUNCTION_GRID] = {};
  MapPiece* piece = nullptr;
  XFixed stopDistances[8];
  int16_t routeBound = 0;
  uint8_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // first and last column and row
  uint8_t leavingMask = 0, enteringMask = 0;
  uint8_t countdown = 0;
  uint8_t stopMask = 0;
  uint8_t phaseCount = 0;  // 0 = no lights
  uint8_t phase = 0;
  uint8_t phaseStopMasks[8] = {};
  uint8_t phaseDurations[8] = {};

  uint8_t mIndex() const;         // its index in the map's table
  bool mHasCrossingGrid() const;  // a box of 1..8 x 1..8 cells
  void mAddLeavingLane(Lane* lane, int32_t directionIndex);
  void mAddEnteringLane(Lane* lane, int32_t directionIndex);
  void mLinkLane(Lane* lane, int32_t enteringDirection, int32_t leavingDirection);
  // The corner cells' crossing bits; stop distances, and the lights when asked.
  void mSetUpLights(bool withLights);
  // ---- traffic ----
  void mUpdateLights();
  Lane* mChooseExitLane(Car* car, Lane* entering, XFixed base);
  XFixed mReserveCrossing(int32_t carId, const Lane* in, const Lane* out, XFixed base);
  void mReleaseCrossing(const Car* car);
  int32_t mReserveCells(int32_t id, int32_t c1, int32_t r1, int32_t c2, int32_t r2);
};

struct RoadItem {
  RoadItem* next = nullptr;
  RoadItem* previous = nullptr;
  Lane* lanes[4] = {};
  uint16_t occupancy = 0;
  uint16_t fullMask = 0;
  uint8_t x = 0, y = 0, width = 0, height = 0;
  uint8_t direction = 0;
  MapPiece* piece = nullptr;

  void mAddLane(Lane* lane);
  int32_t mCountLanes() const;
  void mToggleCarCell(const Car* car);
};

}  // namespace zarbo
