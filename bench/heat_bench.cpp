// Heat sources: one tick of 50 heats of range 10 on a map whose civilian,
// police and guard pools are full, as a share of the 50 ms frame of 20 frames
// a second ("frame_percent": 100 = the whole frame).
#include <benchmark/benchmark.h>

#include "game/map/map.h"
#include "game/objects/object_kinds.h"
#include "support/game_world.h"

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

void BM_HeatTick50Range10(benchmark::State& state) {
  GameWorldScope scope;
  FillPeople(scope);
  Map& map = scope.map();
  for (int32_t i = 0; i < 50; ++i) {
    Object* owner = scope.objects().mCreateObject(ObjectTypeCriminal, 1,
                                                  CellPoint(30 + (i % 10) * 7, 30 + (i / 10) * 12));
    owner->hitPoints = 100;
    HeatSource* heat = map.mCreateHeatSource(owner, owner->position, 1000, 1);
    if (!heat) {
      state.SkipWithError("no heat source");
      return;
    }
    heat->range = 10;
  }
  map.mUpdateHeatSources();
  int32_t fleeing = 0;
  for (HeatSource* heat = map.usedHeatSources.head; heat; heat = heat->next) fleeing += heat->fleeing.count;
  if (map.mUsedHeatSources() != 50 || fleeing == 0) {
    state.SkipWithError("the heats did not frighten anybody");
    return;
  }
  for (auto _ : state) map.mUpdateHeatSources();
  state.counters["frame_percent"] = FramePercent();
}
BENCHMARK(BM_HeatTick50Range10);

}  // namespace
