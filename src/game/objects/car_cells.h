// A car's footprint: the map cells under its body, in which it takes one of
// the two car slots so that path finding and other cars keep clear.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zarbo {

class Car;
struct MapCell;

// A point or vector in cells, as floats.
struct CarVector {
  float x = 0.0f;
  float y = 0.0f;
};

// The most cells along one axis a model may claim.
constexpr int32_t CarCells_MaxExtent = 128;

class CarCellList {
 public:
  CarCellList() = default;
  CarCellList(const CarCellList&) = delete;
  CarCellList& operator=(const CarCellList&) = delete;

  // Room for n cells (n below 0 counts as 0), none recorded.
  void mReserve(int32_t n);
  void mRelease();
  // Takes the car out of every recorded cell and forgets them.
  void mClear(Car* car);
  // Records cell (x, y) when it exists, the list has room and the cell takes
  // the car; 1 when recorded.
  int32_t mAdd(Car* car, int32_t x, int32_t y);

  std::vector<MapCell*> mapoCells;
  std::vector<std::array<int32_t, 2>> maiCoords;
  int32_t muLength = 0;
  int32_t muUsed = 0;
};

}  // namespace zarbo
