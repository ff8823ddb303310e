// The car's footprint and model geometry: the cells under its body, the
// model's width, length and offset, and where a passenger gets out.
#include "game/objects/car_cells.h"

#include <algorithm>
#include <cmath>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/objects/car.h"

namespace zarbo {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kSampleStep = 0.125f;  // the long edges of a turned car are sampled every 1/8 cell

// A model extent read from a mesh file: anything but a finite size from 0 to
// the grid's width counts as that bound.
float CleanExtent(float v) {
  if (!std::isfinite(v) || v <= 0.0f) return 0.0f;
  return std::min(v, static_cast<float>(CarCells_MaxExtent));
}

int32_t ClampCell(float v) {
  return static_cast<int32_t>(std::clamp(std::floor(v), 0.0f, static_cast<float>(MAP_SIZE - 1)));
}

int32_t CellOf(float v) {
  // Far outside the grid either way: no cell.
  return static_cast<int32_t>(std::clamp(std::floor(v), -1.0f, static_cast<float>(MAP_SIZE)));
}

}  // namespace

// ---- CarCellList ----------------------------------------------------------------

void CarCellList::mReserve(int32_t n) {
  mRelease();
  n = std::max(n, 0);
  mapoCells.assign(static_cast<std::size_t>(n), nullptr);
  maiCoords.assign(static_cast<std::size_t>(n), {0, 0});
  muLength = n;
  muUsed = 0;
}

void CarCellList::mRelease() {
  mapoCells.clear();
  maiCoords.clear();
  muLength = 0;
  muUsed = 0;
}

void CarCellList::mClear(Car* car) {
  for (int32_t i = 0; i < muUsed; ++i) {
    MapCell*& cell = mapoCells[static_cast<std::size_t>(i)];
    if (cell) cell->mRemoveCar(car);
    cell = nullptr;
  }
  muUsed = 0;
}

int32_t CarCellList::mAdd(Car* car, int32_t x, int32_t y) {
  // The capacity covers a car standing square to the grid; a turned car may
  // need more, and those cells go unrecorded.
  if (muUsed >= muLength) return 0;
  MapCell* cell = XWorld().moMap.mGetCell(x, y);
  if (!cell || !cell->mAddCar(car)) return 0;
  mapoCells[static_cast<std::size_t>(muUsed)] = cell;
  maiCoords[static_cast<std::size_t>(muUsed)] = {x, y};
  ++muUsed;
  return 1;
}

// ---- Model geometry -----------------------------------------------------------

float Car::mGetModelWidth() const {
  const MeshModel* model = mpoMeshInstance ? mpoMeshInstance->mpoModel : nullptr;
  return model ? std::min(CleanExtent(model->moExtents.x), 0.9f) : 0.0f;
}

float Car::mGetModelLength() const {
  const MeshModel* model = mpoMeshInstance ? mpoMeshInstance->mpoModel : nullptr;
  return model ? CleanExtent(model->moExtents.y) : 0.0f;
}

int32_t Car::mFootprintCapacity() const {
  return 4 * static_cast<int32_t>(std::ceil(mGetModelWidth())) *
         static_cast<int32_t>(std::ceil(mGetModelLength()));
}

CarVector Car::mGetPositionInCells() const {
  return {static_cast<float>(position.x.raw) / 65536.0f, static_cast<float>(position.y.raw) / 65536.0f};
}

CarVector Car::mRotateByHeading(CarVector v) const {
  const float h = static_cast<float>(distanceCounter) * kDegreesToRadians;
  const float c = std::cos(h), s = std::sin(h);
  return {c * v.x + s * v.y, c * v.y - s * v.x};
}

CarVector Car::mModelToWorld(CarVector v) const {
  const CarVector at = mGetPositionInCells();
  const CarVector r = mRotateByHeading(v);
  return {at.x + r.x, at.y + r.y};
}

CarVector Car::mGetFootprintCentre() const {
  return mModelToWorld({mafModelOffset[0], mafModelOffset[1]});
}

// ---- Footprint -------------------------------------------------------------------

void Car::mUpdateCells() {
  // A burning car keeps the cells it had when it was destroyed: they are
  // where the explosions go.
  if (mIsDestroyed()) return;
  moCells.mClear(this);
  if (hitPoints <= 0) return;
  const float halfWidth = mGetModelWidth() * 0.5f;
  const float halfLength = mGetModelLength() * 0.5f;
  const CarVector centre = mGetFootprintCentre();
  const int32_t heading = ((distanceCounter % 360) + 360) % 360;
  if (heading % 90 == 0) {
    const bool across = heading == 90 || heading == 270;
    const float hx = across ? halfLength : halfWidth;
    const float hy = across ? halfWidth : halfLength;
    const int32_t x0 = ClampCell(centre.x - hx), x1 = ClampCell(centre.x + hx);
    const int32_t y0 = ClampCell(centre.y - hy), y1 = ClampCell(centre.y + hy);
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) moCells.mAdd(this, x, y);
    return;
  }
  const CarVector along = mRotateByHeading({0.0f, -1.0f});
  const CarVector side = mRotateByHeading({1.0f, 0.0f});
  const int32_t steps = static_cast<int32_t>(std::floor(2.0f * halfLength / kSampleStep));
  for (int32_t i = 0; i <= steps + 1; ++i) {
    // The last sample is the front end itself.
    const float t = i <= steps ? -halfLength + static_cast<float>(i) * kSampleStep : halfLength;
    for (const float edge : {-halfWidth, halfWidth}) {
      const float x = centre.x + along.x * t + side.x * edge;
      const float y = centre.y + along.y * t + side.y * edge;
      moCells.mAdd(this, CellOf(x), CellOf(y));
    }
  }
}

// ---- Exit point --------------------------------------------------------------------

FixedVector3 Car::mGetExitPoint() {
  // One cell to the side: facings 0 and 4 step along x, 2 and 6 along y; the
  // higher neighbour is tried first for facings 0 and 2, the lower for 4 and 6.
  const int32_t f = facing & 6;
  const bool alongX = f == 0 || f == 4;
  const int32_t first = f <= 2 ? 1 : -1;
  Map& map = XWorld().moMap;
  for (const int32_t d : {first, -first}) {
    FixedVector3 at = position;
    XFixed& axis = alongX ? at.x : at.y;
    const int32_t moved = axis.mInteger() + d;
    if (moved >= 0 && moved < MAP_SIZE)
      axis = XFixed(static_cast<int32_t>(static_cast<uint32_t>(axis.raw) + (static_cast<uint32_t>(d) << 16)));
    MapCell* cell = map.mGetCell(at.x.mInteger(), at.y.mInteger());
    if (cell && !cell->mIsBlocked(nullptr, nullptr)) return at;
  }
  return position;
}

FixedVector3* Car::mGetPosition(FixedVector3* out) {
  if (!out) return out;
  *out = mGetExitPoint();
  return out;
}

}  // namespace zarbo
