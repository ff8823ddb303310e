// Cars per tick: 500 cars driving a grid town of one-way roads, junctions and
// road-item bays (footprints rebuilt every tick), against the bare update
// walk of the same 500 cars (a floor: what the walk costs with nothing to do,
// not a rival). Times are also given as a share of the 50 ms
// frame ("frame_percent").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/map/roads.h"
#include "game/object/object_manager.h"
#include "game/objects/car.h"
#include "game/graphics/mesh_renderer.h"
#include "platform/service.h"
#include "support/game_world.h"
#include "support/ratios.h"

using namespace zarbo;

namespace {

constexpr int32_t kCars = 500;
constexpr int32_t kSpacing = 16;  // roads every 16 cells

benchmark::Counter FramePercent() {
  return benchmark::Counter(0.0005,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One-way roads on every 16th column and row (alternating directions), a
// one-cell junction at each crossing, and a two-bay road item beside each
// vertical lane.
void BuildTown(Map& map) {
  std::vector<int32_t> lines;
  for (int32_t at = 8; at < MAP_SIZE; at += kSpacing) lines.push_back(at);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int32_t c = lines[i];
    const uint8_t vertical = (i & 1) ? MapDirection_North : MapDirection_South;
    const uint8_t horizontal = (i & 1) ? MapDirection_West : MapDirection_East;
    int32_t from = 0;
    for (int32_t r : lines) {
      map.mAddPiece(MapPieceType_Road, 0, c, from, c + 1, r, vertical, 0);
      map.mAddPiece(MapPieceType_Road, 0, from, c, r, c + 1, horizontal, 0);
      map.mAddPiece(MapPieceType_Road, 1, c, r, c + 1, r + 1, 0, 0);
      if (r - from > 8) map.mAddPiece(MapPieceType_RoadItem, 0, c - 1, from + 3, c, from + 5, MapDirection_West, 0);
      from = r + 1;
    }
    map.mAddPiece(MapPieceType_Road, 0, c, from, c + 1, MAP_SIZE, vertical, 0);
    map.mAddPiece(MapPieceType_Road, 0, from, c, MAP_SIZE, c + 1, horizontal, 0);
  }
  map.mResetRoads();
  map.mBuildRoads();
}

struct Town {
  MeshRenderer renderer;
  XServiceScope<MeshRenderer> rendererScope{&renderer};
  GameWorldScope scope;
  std::vector<Car*> cars;

  Town() {
    MeshModel* model = renderer.moStore.mFindModel("bmw", 1);
    model->moExtents = {0.8f, 1.4f, 0.5f};
    model->moMin = {-0.4f, -0.7f, 0.0f};
    model->moMax = {0.4f, 0.7f, 0.5f};
    BuildTown(scope.map());
    // Cars spread along the vertical lanes, every third cell.
    for (int32_t n = 0; static_cast<int32_t>(cars.size()) < kCars && n < MAP_SIZE * 16; ++n) {
      const int32_t column = 8 + (n % 8) * kSpacing;
      const int32_t row = (n / 8) * 3 % MAP_SIZE;
      const MapCell* cell = scope.map().mGetCell(column, row);
      const MapPiece* piece = cell ? cell->mGetPiece() : nullptr;
      if (!piece || piece->type != MapPieceType_Road || piece->subtype != 0) continue;
      auto* car = static_cast<Car*>(
          scope.objects().mCreateObject(ObjectTypeCar, 1, CellPoint(column, row, 0x8000, 0x8000)));
      if (!car) break;
      car->mPlace(piece->laneDirection == MapDirection_North ? 0 : 4, 1);
      car->mActivate();
      cars.push_back(car);
    }
  }
};

void BM_CarsDriving(benchmark::State& state) {
  Town town;
  if (static_cast<int32_t>(town.cars.size()) < kCars) {
    zarbo::bench::Refuse(state, "the town holds fewer cars than asked");
    return;
  }
  // Into their stride before timing.
  for (int32_t i = 0; i < 200; ++i)
    for (Car* car : town.cars) car->mUpdate();
  int32_t driving = 0;
  for (Car* car : town.cars) driving += car->speed != 0;
  if (driving == 0) {
    zarbo::bench::Refuse(state, "no car is driving after the warm-up");
    return;
  }
  for (auto _ : state) {
    for (Car* car : town.cars) car->mUpdate();
    benchmark::ClobberMemory();
  }
  int32_t moving = 0;
  for (Car* car : town.cars) moving += car->speed != 0;
  state.counters["moving"] = moving;
  state.counters["frame_percent"] = FramePercent();
}
BENCHMARK(BM_CarsDriving);

// Floor: the same cars walked with the object model's base update only.
void BM_CarsBareWalk(benchmark::State& state) {
  Town town;
  if (static_cast<int32_t>(town.cars.size()) < kCars) {
    zarbo::bench::Refuse(state, "the town holds fewer cars than asked");
    return;
  }
  for (auto _ : state) {
    for (Car* car : town.cars) car->Object::mUpdate();
    benchmark::ClobberMemory();
  }
  state.counters["frame_percent"] = FramePercent();
}
BENCHMARK(BM_CarsBareWalk);

// Every pool full (cars in the town first, then every other kind spread over
// the map): the whole object tick of the real kinds.
void BM_ObjectTickEveryPoolFull(benchmark::State& state) {
  Town town;
  static constexpr int32_t kTypes[] = {ObjectTypeCar,      ObjectTypeBuilding, ObjectTypeCivilian, ObjectTypeCrew,
                                       ObjectTypeEquipment, ObjectTypeLaw,     ObjectTypeEffect,   ObjectTypeGuard,
                                       ObjectTypeGate,     ObjectTypeEmitter,  ObjectTypeDecor,    ObjectTypeDog,
                                       ObjectTypeWeapon,   ObjectTypeCriminal};
  int32_t n = 0;
  for (int32_t type : kTypes) {
    while (Object* o = town.scope.objects().mCreateObject(
               type, 1, CellPoint(n % MAP_SIZE, (n / MAP_SIZE) % MAP_SIZE, 0x8000, 0x8000))) {
      o->mPlace(n & 7, 1);
      o->mActivate();
      ++n;
    }
  }
  int32_t objects = 0;
  for (Object* o = town.scope.objects().mGetFirstActive(); o; o = o->mGetNextActive()) ++objects;
  for (auto _ : state) town.scope.objects().mUpdateAll();
  state.counters["objects"] = objects;
  state.counters["frame_percent"] = FramePercent();
}
BENCHMARK(BM_ObjectTickEveryPoolFull);

ZARBO_FLOOR("500 cars driving, one tick", "BM_CarsDriving", "BM_CarsBareWalk", bench::kFrameSeconds);
ZARBO_TICK("every pool full, one object tick", "BM_ObjectTickEveryPoolFull", "");

}  // namespace
