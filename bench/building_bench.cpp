// Opening hours: one tick of 250 buildings whose schedules all fall due at
// once, with 1000 civilians on the map to call in, against the same update
// walk of the same buildings on a tick when no schedule is due (a floor: the
// walk with nothing to do, not a rival). The
// "frame_percent" counter gives the tick as a share of the 50 ms frame
// (100 = the whole frame); the goal is below 2.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/objects/object_kinds.h"
#include "support/game_world.h"
#include "support/ratios.h"

using namespace zarbo;

namespace {

benchmark::Counter FramePercent() {
  return benchmark::Counter(0.0005,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Subtypes whose rows are open at noon.
constexpr int32_t kSubtypes[] = {1, 2, 3, 16, 22, 27, 38, 45};

struct Town {
  GameWorldScope scope;
  std::vector<Building*> buildings;
  std::vector<Object*> civilians;

  Town() {
    World& world = *scope.world;
    world.miHours = 12;
    world.miMinutes = 0;
    RuntimeRandReset();
    for (int32_t i = 0; i < 250; ++i) {
      const int32_t subtype = kSubtypes[i % 8];
      auto* b = static_cast<Building*>(scope.objects().mCreateObject(
          ObjectTypeBuilding, subtype, CellPoint(4 + (i % 25) * 5, 4 + (i / 25) * 12)));
      if (!b) break;
      b->size = FixedVector3(XFixed(0x10000), XFixed(0x10000), XFixed(0));
      b->mPlace(0, 0);
      b->mActivate();
      buildings.push_back(b);
    }
    for (int32_t i = 0; i < 1000; ++i) {
      Object* c = scope.objects().mCreateObject(ObjectTypeCivilian, 1,
                                                CellPoint(2 + (i * 7) % 124, 2 + (i * 13) % 124));
      if (!c) break;
      c->mPlace(0, 1);
      civilians.push_back(c);
    }
    mReset();
  }

  // Everybody back outside, calm and walking towards the middle of the map.
  void mReset() {
    Map& map = scope.map();
    for (Object* c : civilians) {
      if (c->container) c->mLeaveContainer();
      if (c->route) {
        map.mFreePath(c->route);
        c->route = nullptr;
      }
      c->command = 0;
      c->cash = 200;
      c->previousPosition = c->position;
      c->previousPosition.x = XFixed(c->position.x.raw + (c->position.x.mInteger() < 64 ? -0x8000 : 0x8000));
    }
  }

  void mSetTimers(int32_t ticks) {
    for (Building* b : buildings) b->miScheduleTimer = ticks;
  }

  int32_t mAttracted() const {
    int32_t n = 0;
    for (Object* c : civilians) n += c->command == PersonCommand_Attracted ? 1 : 0;
    return n;
  }

  void mTick() {
    for (Building* b : buildings) b->mUpdate();
  }
};

void BM_BuildingSchedulesDue(benchmark::State& state) {
  Town town;
  if (town.buildings.size() != 250 || town.civilians.size() != 1000) {
    bench::Refuse(state, "the pools did not give 250 buildings and 1000 civilians");
    return;
  }
  town.mSetTimers(1);
  town.mTick();
  if (town.mAttracted() == 0) {
    bench::Refuse(state, "the schedules called nobody in");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    town.mReset();
    town.mSetTimers(1);
    state.ResumeTiming();
    town.mTick();
  }
  state.counters["frame_percent"] = FramePercent();
}
BENCHMARK(BM_BuildingSchedulesDue);

// Floor: the same walk on a tick when no schedule is due.
void BM_BuildingUpdateWalk(benchmark::State& state) {
  Town town;
  town.mSetTimers(1000000);
  town.mTick();
  if (town.mAttracted() != 0) {
    bench::Refuse(state, "a schedule ran");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    town.mReset();
    town.mSetTimers(1000000);
    state.ResumeTiming();
    town.mTick();
  }
  state.counters["frame_percent"] = FramePercent();
}
BENCHMARK(BM_BuildingUpdateWalk);

}  // namespace

ZARBO_FLOOR("250 buildings' schedules due, 1000 civilians, one tick", "BM_BuildingSchedulesDue",
            "BM_BuildingUpdateWalk", bench::kFrameSeconds);
