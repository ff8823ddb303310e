// Map queries and the map's level start: line of sight over 40 cells (against
// a plain integer walk over the same cells as the peer, checked once to look
// at the very cells ours does), the radius scan with every object pool full,
// the worst nearest-spawn-area search, and loading a full map block with its
// set-up, also as a share of the 50 ms frame of 20 frames a second
// ("frame_percent": 100 = the whole frame; the table's budget column).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/level_builder.h"
#include "game/map/map.h"
#include "game/world/level_file.h"
#include "game/world/world_level_readers.h"
#include "support/game_world.h"
#include "support/ratios.h"
#include "support/temp_dir.h"

using namespace zarbo;

namespace {

benchmark::Counter FramePercent() {
  return benchmark::Counter(0.0005,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Sight from (10, 10) to (50, 30) over open ground, with blockers beside the line.
const FixedVector3 kFrom = CellPoint(10, 10, 0x8000, 0x8000);
const FixedVector3 kTo = CellPoint(50, 30, 0x8000, 0x8000);

void AddBlockers(Map& map) {
  for (int32_t x = 10; x < 60; x += 3) AddTestPiece(map, 7, 0, x, 40, 1, 1, 0);
}

// The peer: the same cells stepped with integers (x advances one cell a step,
// y by the rounded-down share of the slope).
int32_t IntegerSight(Map& map, int32_t fx, int32_t fy, int32_t tx, int32_t ty) {
  MapCell* target = map.mGetCell(tx, ty);
  if (!target || target->mIsBlocked(nullptr, nullptr)) return 0;
  const int32_t dx = tx - fx, dy = ty - fy;
  for (int32_t k = 1; k < dx; ++k) {
    MapCell* cell = map.mGetCell(fx + k, fy + k * dy / dx);
    if (!cell || cell->mIsBlocked(nullptr, nullptr)) return 0;
  }
  return 1;
}

// Whether ours and the peer look at the same cells: with any one cell of the
// line's box (and a cell around it) blocked by a car standing there, both
// must give the same verdict, and on the open line both must see.
bool SameCellsWalked(Map& map) {
  if (map.mHasLineOfSight(kFrom, kTo) != 1 || IntegerSight(map, 10, 10, 50, 30) != 1) return false;
  for (int32_t y = 9; y <= 31; ++y)
    for (int32_t x = 9; x <= 51; ++x) {
      MapCell* cell = map.mGetCell(x, y);
      if (!cell) return false;
      const uint8_t cars = cell->carCount;
      cell->carCount = 1;
      const bool same = map.mHasLineOfSight(kFrom, kTo) == IntegerSight(map, 10, 10, 50, 30);
      cell->carCount = cars;
      if (!same) return false;
    }
  return true;
}

void BM_LineOfSight40Cells(benchmark::State& state) {
  GameWorldScope scope;
  AddBlockers(scope.map());
  if (!SameCellsWalked(scope.map())) {
    bench::Refuse(state, "the peer looks at other cells");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(scope.map().mHasLineOfSight(kFrom, kTo));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineOfSight40Cells);

void BM_PeerIntegerSight40Cells(benchmark::State& state) {
  GameWorldScope scope;
  AddBlockers(scope.map());
  for (auto _ : state) benchmark::DoNotOptimize(IntegerSight(scope.map(), 10, 10, 50, 30));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PeerIntegerSight40Cells);

constexpr int32_t kTypes[] = {ObjectTypeBuilding,  ObjectTypeCivilian, ObjectTypeCar,    ObjectTypeCrew,
                              ObjectTypeEquipment, ObjectTypeLaw,      ObjectTypeEffect, ObjectTypeGuard,
                              ObjectTypeGate,      ObjectTypeEmitter,  ObjectTypeDecor,  ObjectTypeDog,
                              ObjectTypeWeapon,    ObjectTypeCriminal};

// Every pool full, the objects packed around the middle of the map.
int32_t FillEveryPool(GameWorldScope& scope) {
  int32_t n = 0;
  for (int32_t type : kTypes)
    while (Object* o = scope.objects().mCreateObject(type, 1, CellPoint(44 + n % 40, 44 + (n / 40) % 40))) {
      o->mPlace(0, 1);
      ++n;
    }
  return n;
}

void BM_ObjectsInRadius10PoolsFull(benchmark::State& state) {
  GameWorldScope scope;
  const int32_t objects = FillEveryPool(scope);
  static Object* found[4096];
  static int32_t distances[4096];
  int32_t count = 0;
  for (auto _ : state) {
    count = scope.map().mGetObjectsInRadius(CellPoint(64, 64), XFixed(10 << 16), found, distances, 4096);
    benchmark::DoNotOptimize(count);
  }
  state.counters["objects"] = objects;
  state.counters["found"] = count;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ObjectsInRadius10PoolsFull);

// No spawn area anywhere: every ring out to 127 cells is searched.
void BM_NearestSpawnAreaWorstCase(benchmark::State& state) {
  GameWorldScope scope;
  const FixedVector3 p = CellPoint(64, 64);
  for (auto _ : state) benchmark::DoNotOptimize(scope.map().mFindNearestSpawnAreaPos(p));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NearestSpawnAreaWorstCase);

// A full map block: 4095 pieces, 128 scripts and 256 events; the level file
// holds only its version and the map.
LevelBuilder FullLevel() {
  LevelBuilder level(106);
  LevelMapSpec map;
  for (int32_t i = 1; i < MAP_PIECES; ++i) {
    const int32_t x = (i % 32) * 4, y = (i / 32) % 128;
    map.mAddPiece(static_cast<uint8_t>(i % 9 == 0 ? 7 : 1), 2, static_cast<uint8_t>(x),
                  static_cast<uint8_t>(y), 4, 1, 0x55);
  }
  map.mLinkUsed();
  for (int32_t i = 0; i < MAP_SCRIPTS; ++i) {
    LevelMapScriptSpec script;
    script.name = "Script " + std::to_string(i);
    script.commands.assign(64, 1);
    map.scripts.push_back(script);
  }
  map.events.resize(MAP_EVENTS);
  level.map = map;
  level.mAddVersion(1029, 106).mAddMap();
  return level;
}

// 64 buildings whose footprints split the areas under them.
void AddBuildings(GameWorldScope& scope) {
  for (int32_t i = 0; i < 64; ++i) {
    Object* o =
        scope.objects().mCreateObject(ObjectTypeBuilding, 0, CellPoint((i % 8) * 16 + 8, (i / 8) * 16 + 8));
    o->size = FixedVector3(XFixed(3 << 16), XFixed(3 << 16), XFixed(0));
  }
}

void BM_LoadAndBuildFullMap(benchmark::State& state) {
  TempDir dir;
  ContentRootScope root(dir.mPath().string());
  XWriteBytesToFile(dir.mFile("full.lvl"), FullLevel().mBuild());
  GameWorldScope scope;
  AddBuildings(scope);
  int32_t pieces = 0;
  for (auto _ : state) {
    scope.map().mResetPools();
    WorldLevelReaders readers(scope.objects(), scope.map(), nullptr);
    LevelFileLoad("full.lvl", nullptr, nullptr, readers);
    scope.map().mBuild();
    pieces = 0;
    for (MapPiece* p = scope.map().usedPieces.head; p; p = p->next) ++pieces;
  }
  if (pieces < MAP_PIECES - 1) state.SkipWithError("the map did not load whole");
  state.counters["pieces"] = pieces;
  state.counters["frame_percent"] = FramePercent();
}
BENCHMARK(BM_LoadAndBuildFullMap)->Unit(benchmark::kMillisecond);

// The set-up alone, on the full map loaded once (its pieces restored each time).
void BM_BuildFullMap(benchmark::State& state) {
  TempDir dir;
  ContentRootScope root(dir.mPath().string());
  XWriteBytesToFile(dir.mFile("full.lvl"), FullLevel().mBuild());
  GameWorldScope scope;
  AddBuildings(scope);
  WorldLevelReaders readers(scope.objects(), scope.map(), nullptr);
  LevelFileLoad("full.lvl", nullptr, nullptr, readers);
  static std::array<MapPiece, MAP_PIECES> loaded;
  loaded = scope.map().pieces;
  MapPiece* freeHead = scope.map().freePieces.head;
  MapPiece* usedHead = scope.map().usedPieces.head;
  for (auto _ : state) {
    scope.map().pieces = loaded;
    scope.map().freePieces.head = freeHead;
    scope.map().usedPieces.head = usedHead;
    scope.map().mBuild();
  }
  state.counters["frame_percent"] = FramePercent();
}
BENCHMARK(BM_BuildFullMap)->Unit(benchmark::kMillisecond);

ZARBO_COMPARE("line of sight over 40 cells / integer walk", "BM_LineOfSight40Cells",
              "BM_PeerIntegerSight40Cells", "");
ZARBO_TICK("objects within 10 cells, every pool full", "BM_ObjectsInRadius10PoolsFull", "");
ZARBO_TICK("nearest spawn area, none on the map", "BM_NearestSpawnAreaWorstCase", "");
ZARBO_TICK("load and set up a full map block", "BM_LoadAndBuildFullMap", "");
ZARBO_TICK("set up a full map block", "BM_BuildFullMap", "");

}  // namespace
