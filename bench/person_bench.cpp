// Persons per tick: 1000 civilians walking the network of walkways and 100
// criminals on routes, against the same persons standing (told to stand: their
// processor with nothing to do, checked to move none of them): a floor, what
// the tick costs with nothing to do, not a rival.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/objects/object_kinds.h"
#include "support/game_world.h"
#include "support/ratios.h"

using namespace zarbo;

namespace {

constexpr int32_t kWalkers = 1000;
constexpr int32_t kRouted = 100;
constexpr int32_t kLoop = 40;  // the side of the square the routed persons walk round

benchmark::Counter FramePercent() {
  return benchmark::Counter(0.0005,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Even rows: walkways across the map, with choice points at both ends (they
// turn the walkers back) and in the middle.
void BuildNetwork(Map& map) {
  map.mInit();
  for (int32_t row = 0; row < MAP_SIZE; row += 2) {
    map.mAddPiece(1, 1, 0, row, 1, row + 1, 0, MapDirection_East);
    map.mAddPiece(1, 0, 1, row, 63, row + 1, 0, MapDirection_East | MapDirection_West);
    map.mAddPiece(1, 1, 63, row, 64, row + 1, 0, MapDirection_East | MapDirection_West);
    map.mAddPiece(1, 0, 64, row, 127, row + 1, 0, MapDirection_East | MapDirection_West);
    map.mAddPiece(1, 1, 127, row, 128, row + 1, 0, MapDirection_West);
    for (int32_t x = 0; x < MAP_SIZE; ++x) map.mGetCell(x, row)->flags = MapCellFlag_LegalPath;
  }
}

Person* NewPerson(GameWorldScope& scope, int32_t type, const FixedVector3& at, int32_t facing) {
  auto* p = static_cast<Person*>(scope.objects().mCreateObject(type, 1, at));
  if (!p) return nullptr;
  p->mActivate();
  p->mPlace(facing, 1);
  p->hitPoints = 10;
  p->walkSpeed = 0x2000;
  p->runSpeed = 0x4000;
  return p;
}

// A route round a square of cells, from (10, 10), searched already.
void GiveLoopRoute(Map& map, Person* p) {
  Path* route = map.mAllocPath();
  p->route = route;
  route->owner = p;
  route->status = PathStatus_Ready;
  route->reason = PathReason_Found;
  route->fractionX = route->fractionY = 0x8000;
  int32_t n = 0;
  auto add = [&](int32_t x, int32_t y) { route->waypoints[n++] = (uint32_t(x) << 16) | uint32_t(y); };
  for (int32_t i = 0; i < kLoop; ++i) add(10 + i, 11);
  for (int32_t i = 0; i < kLoop; ++i) add(10 + kLoop, 11 + i);
  for (int32_t i = 0; i < kLoop; ++i) add(10 + kLoop - i, 11 + kLoop);
  for (int32_t i = 0; i < kLoop; ++i) add(10, 11 + kLoop - i);
  route->count = n;
  route->index = 0;
}

// The persons of the case: walkers spread over the walkways going east or
// west, the routed ones on the square. Returns the persons, or none when a
// pool or the route pool ran short.
std::vector<Person*> Populate(GameWorldScope& scope, bool moving) {
  Map& map = scope.map();
  BuildNetwork(map);
  std::vector<Person*> persons;
  for (int32_t i = 0; i < kWalkers; ++i) {
    const int32_t row = (i % 64) * 2, column = 1 + (i * 7) % 126;
    Person* p = NewPerson(scope, ObjectTypeCivilian, CellPoint(column, row, 0x8000, 0x8000), (i & 1) ? 6 : 2);
    if (!p) return {};
    if (moving) {
      p->mSetCommandAnim(PersonCommand_ToNode, p->walkSpeed, 42);
    } else {
      // A civilian starts on the walkways by itself: this one is told to stand.
      p->mSetCommand(PersonCommand_Null);
      p->speed = 0;
    }
    persons.push_back(p);
  }
  for (int32_t i = 0; i < kRouted; ++i) {
    Person* p = NewPerson(scope, ObjectTypeCriminal, CellPoint(10, 11, 0x8000, 0x8000), 6);
    if (!p) return {};
    if (moving) {
      GiveLoopRoute(map, p);
      p->speed = p->walkSpeed;
      p->mSetCommand(PersonCommand_WaitTillFinishedPath);
      p->miOrderCode = PersonCommand_WaitTillFinishedPath;
    } else {
      p->mSetCommand(PersonCommand_Null);
      p->speed = 0;
    }
    persons.push_back(p);
  }
  return persons;
}

// Everyone is still in the world, and the moving case moves every person.
void CheckOutcome(benchmark::State& state, GameWorldScope& scope, const std::vector<Person*>& persons,
                  const std::vector<FixedVector3>& starts, bool moving) {
  for (std::size_t i = 0; i < persons.size(); ++i) {
    if (persons[i]->flags & ObjectFlag_FreeAfterUpdate)
      return bench::Refuse(state, "a person left the world");
    if ((persons[i]->position != starts[i]) != moving)
      return bench::Refuse(state, "a person moved or stood wrongly");
  }
  if (scope.world->moKillStatistics.mKilledInGroup(0) != 0) bench::Refuse(state, "kills were counted");
}

void RunPersons(benchmark::State& state, bool moving) {
  GameWorldScope scope;
  std::vector<Person*> persons = Populate(scope, moving);
  if (persons.size() != kWalkers + kRouted) return bench::Refuse(state, "the pools ran short");
  std::vector<Person*> routed(persons.end() - kRouted, persons.end());
  // A few ticks first: the routed persons reach their first waypoint,
  // underfoot, and turn (one step a tick) before they move.
  for (int32_t tick = 0; tick < 4; ++tick) scope.objects().mUpdateAll();
  // Then one tick moves every person of the moving case and none of the other.
  std::vector<FixedVector3> starts;
  for (Person* p : persons) starts.push_back(p->position);
  scope.objects().mUpdateAll();
  CheckOutcome(state, scope, persons, starts, moving);
  for (auto _ : state) {
    scope.objects().mUpdateAll();
    state.PauseTiming();
    // The routed persons go round again; the walkers go on by themselves.
    if (moving)
      for (Person* p : routed)
        if (p->route && p->route->index >= p->route->count - 1) p->route->index = 0;
    state.ResumeTiming();
  }
  if (scope.world->moKillStatistics.mKilledInGroup(0) != 0) bench::Refuse(state, "kills were counted");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(persons.size()));
  state.counters["frame_percent"] = FramePercent();
}

void BM_PersonsWalking(benchmark::State& state) {
  RunPersons(state, true);
}
BENCHMARK(BM_PersonsWalking);

// Floor: the same persons with nothing to do.
void BM_PersonsStanding(benchmark::State& state) {
  RunPersons(state, false);
}
BENCHMARK(BM_PersonsStanding);

}  // namespace

ZARBO_FLOOR("1000 walking and 100 routed persons, one tick", "BM_PersonsWalking", "BM_PersonsStanding",
            bench::kFrameSeconds);
