// Heat sources: one tick of 50 heats of range 10 on a map whose civilian,
// police and guard pools are full, against its floor (the same heats with
// nobody on the map to frighten), also as a share of the 50 ms frame of 20
// frames a second ("frame_percent": 100 = the whole frame; the table's budget
// column).
#include <benchmark/benchmark.h>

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

// Every civilian, policeman and guard, spread over the middle of the map.
void FillPeople(GameWorldScope& scope) {
  int32_t n = 0;
  for (int32_t type : {ObjectTypeCivilian, ObjectTypeLaw, ObjectTypeGuard})
    while (Object* o = scope.objects().mCreateObject(type, 1, CellPoint(24 + n % 80, 24 + (n / 80) % 80))) {
      o->hitPoints = 100;
      static_cast<Person*>(o)->mu8BuddyGroup = 1;
      if (type != ObjectTypeCivilian) static_cast<Law*>(o)->mi16ResponderStrength = 1;
      o->mLinkToMapCell();
      n += 3;
    }
}

// One tick of 50 heats of range 10 among the people (or on an empty map); the
// heats must frighten somebody exactly when there are people.
void RunHeatTick(benchmark::State& state, bool people) {
  GameWorldScope scope;
  if (people) FillPeople(scope);
  Map& map = scope.map();
  for (int32_t i = 0; i < 50; ++i) {
    Object* owner = scope.objects().mCreateObject(ObjectTypeCriminal, 1,
                                                  CellPoint(30 + (i % 10) * 7, 30 + (i / 10) * 12));
    owner->hitPoints = 100;
    HeatSource* heat = map.mCreateHeatSource(owner, owner->position, 1000, 1);
    if (!heat) return bench::Refuse(state, "no heat source");
    heat->range = 10;
  }
  map.mUpdateHeatSources();
  int32_t fleeing = 0;
  for (HeatSource* heat = map.usedHeatSources.head; heat; heat = heat->next) fleeing += heat->fleeing.count;
  if (map.mUsedHeatSources() != 50 || (fleeing != 0) != people)
    return bench::Refuse(state,
                         people ? "the heats did not frighten anybody" : "the heats frightened somebody");
  for (auto _ : state) map.mUpdateHeatSources();
  state.counters["frame_percent"] = FramePercent();
}

void BM_HeatTick50Range10(benchmark::State& state) {
  RunHeatTick(state, true);
}
BENCHMARK(BM_HeatTick50Range10);

// Floor: the same heats with nobody to frighten.
void BM_HeatTick50Range10NobodyNear(benchmark::State& state) {
  RunHeatTick(state, false);
}
BENCHMARK(BM_HeatTick50Range10NobodyNear);

ZARBO_FLOOR("50 heats of range 10, every person pool full, one tick", "BM_HeatTick50Range10",
            "BM_HeatTick50Range10NobodyNear", bench::kFrameSeconds);

}  // namespace
