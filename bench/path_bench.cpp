// Path finding: one grid search on a 128 x 128 map with walls (short, long
// and without a path), each against a plain textbook A* with a binary heap
// on the same grid (same step costs, corner rule and heuristic; the same
// path checked once); the path scheduler's tick with 100 person searches pending, as
// a share of the 50 ms frame ("frame_percent": 100 = the whole frame), and
// the number of ticks those searches take; a tick spending its 480
// expansions on one long search; a car route over a grid of 7 x 7 junctions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <queue>
#include <vector>

#include "game/map/astar.h"
#include "game/map/map.h"
#include "game/map/path.h"
#include "support/game_world.h"
#include "support/ratios.h"

using namespace zarbo;

namespace {

benchmark::Counter FramePercent() {
  return benchmark::Counter(0.0005,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Walls every 12 columns from column 8, each with one gap that moves down
// the map, and a walled-in box around (100, 100).
void BuildWalls(Map& map) {
  for (MapCell& cell : map.cells) cell.flags = 0;
  for (int32_t x = 8, k = 0; x < MAP_SIZE; x += 12, ++k) {
    const int32_t gap = (k * 37 + 11) % (MAP_SIZE - 4) + 2;
    for (int32_t y = 0; y < MAP_SIZE; ++y)
      if (y < gap || y > gap + 1) map.cells[x + y * MAP_SIZE].flags |= MapCellFlag_Blocked;
  }
  for (int32_t i = 96; i <= 104; ++i) {
    map.cells[i + 96 * MAP_SIZE].flags |= MapCellFlag_Blocked;
    map.cells[i + 104 * MAP_SIZE].flags |= MapCellFlag_Blocked;
    map.cells[96 + i * MAP_SIZE].flags |= MapCellFlag_Blocked;
    map.cells[104 + i * MAP_SIZE].flags |= MapCellFlag_Blocked;
  }
  for (int32_t y = 97; y <= 103; ++y)
    for (int32_t x = 97; x <= 103; ++x) map.cells[x + y * MAP_SIZE].flags = 0;
}

struct Search {
  int32_t sx, sy, gx, gy;
};
constexpr Search kShort{2, 2, 7, 12};
constexpr Search kLong{1, 1, 126, 126};
constexpr Search kNoPath{1, 1, 100, 100};

// The peer: textbook A* with a binary heap of (f, order of entry) on the
// same grid, with the same heuristic (the squared straight-line distance),
// step costs and corner rule, a newer entry going ahead of an older one of
// equal f. A cell found again at a lower cost takes that cost and the new
// parent and keeps its entry (expanded or not), as ours does, so that both
// find the same path. Its tables are stamped with the search's number, so
// nothing is refilled between searches.
struct TextbookAStar {
  struct Entry {
    int32_t f;
    uint32_t order;
    int32_t cell;
  };
  std::vector<int32_t> g = std::vector<int32_t>(MAP_SIZE * MAP_SIZE);
  std::vector<int32_t> parent = std::vector<int32_t>(MAP_SIZE * MAP_SIZE);
  std::vector<uint32_t> seen = std::vector<uint32_t>(MAP_SIZE * MAP_SIZE);  // stamp: g and parent hold
  std::vector<Entry> heap;
  uint32_t stamp = 0;
  int32_t expansions = 0;

  static int32_t H(int32_t x, int32_t y, int32_t gx, int32_t gy) {
    const int32_t dx = gx - x, dy = gy - y;
    return dx * dx + dy * dy;
  }
  // a comes out after b
  static bool Later(const Entry& a, const Entry& b) { return a.f != b.f ? a.f > b.f : a.order < b.order; }
  // The goal cell, or -1 without a path; the path runs back through parent.
  int32_t mRun(const Map& map, const Search& s) {
    ++stamp;
    heap.clear();
    expansions = 0;
    uint32_t order = 0;
    auto free = [&map, &s](int32_t x, int32_t y) {
      if (x < 0 || y < 0 || x >= MAP_SIZE || y >= MAP_SIZE) return false;
      if (x == s.sx && y == s.sy) return true;
      return (map.cells[x + y * MAP_SIZE].flags & MapCellFlag_Blocked) == 0;
    };
    auto push = [&](int32_t f, int32_t cell) {
      heap.push_back(Entry{f, order++, cell});
      std::push_heap(heap.begin(), heap.end(), Later);
    };
    const int32_t start = s.sx + s.sy * MAP_SIZE, goal = s.gx + s.gy * MAP_SIZE;
    g[start] = 0;
    parent[start] = -1;
    seen[start] = stamp;
    push(H(s.sx, s.sy, s.gx, s.gy), start);
    static constexpr int32_t dx[8] = {0, 1, 0, -1, -1, 1, 1, -1};
    static constexpr int32_t dy[8] = {-1, 0, 1, 0, -1, -1, 1, 1};
    while (!heap.empty()) {
      std::pop_heap(heap.begin(), heap.end(), Later);
      const Entry top = heap.back();
      heap.pop_back();
      const int32_t cell = top.cell;
      if (cell == goal) return cell;
      ++expansions;
      const int32_t x = cell % MAP_SIZE, y = cell / MAP_SIZE;
      bool straight[4];
      for (int32_t i = 0; i < 4; ++i) straight[i] = free(x + dx[i], y + dy[i]);
      for (int32_t i = 0; i < 8; ++i) {
        if (i >= 4) {
          const int32_t a = i == 4 || i == 5 ? 0 : 2;  // north or south
          const int32_t b = i == 4 || i == 7 ? 3 : 1;  // west or east
          if (!straight[a] || !straight[b]) continue;
        }
        const int32_t nx = x + dx[i], ny = y + dy[i];
        if (!(i < 4 ? straight[i] : free(nx, ny))) continue;
        const int32_t n = nx + ny * MAP_SIZE;
        const int32_t cost = g[cell] + (i < 4 ? 2 : 3);
        if (seen[n] == stamp) {
          if (cost < g[n]) {
            g[n] = cost;
            parent[n] = cell;
          }
          continue;
        }
        g[n] = cost;
        parent[n] = cell;
        seen[n] = stamp;
        push(cost + H(nx, ny, s.gx, s.gy), n);
      }
    }
    return -1;
  }
  // The path found last, start to goal, as cells.
  std::vector<int32_t> mPath(int32_t goal) const {
    std::vector<int32_t> cells;
    for (int32_t c = goal; c >= 0; c = parent[static_cast<std::size_t>(c)]) cells.insert(cells.begin(), c);
    return cells;
  }
};

// Ours: one request run to its end without a budget, then released; the
// path's cells, start to goal, to `cells` when asked.
int32_t RunOurs(AStar& finder, const Search& s, int32_t* expansions, std::vector<int32_t>* cells = nullptr) {
  AStarRequest* request = finder.mStartRequest(nullptr, s.sx, s.sy, s.gx, s.gy, AStarMode_Unblocked);
  finder.mResetFrameCounters();
  finder.mRunRequest(request, 0, 1);
  *expansions = finder.miExpansionsThisFrame;
  const int32_t found = request->result == AStarResult_Found ? finder.mPathLength(*request) : -1;
  if (cells && found >= 0)
    for (int32_t p = request->pathHead; p >= 0; p = finder.mGetPathNode(p).next)
      cells->push_back(finder.mGetPathNode(p).column + finder.mGetPathNode(p).row * MAP_SIZE);
  request->mRelease();
  return found;
}

void OursCase(benchmark::State& state, const Search& s) {
  GameWorldScope scope;
  BuildWalls(scope.map());
  AStar& finder = scope.world->moAStar;
  finder.mSetMap(&scope.map());
  TextbookAStar peer;
  int32_t expansions = 0;
  std::vector<int32_t> ours;
  RunOurs(finder, s, &expansions, &ours);
  const int32_t goal = peer.mRun(scope.map(), s);
  if (ours != (goal >= 0 ? peer.mPath(goal) : std::vector<int32_t>{})) {
    bench::Refuse(state, "ours and the peer found different paths");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(RunOurs(finder, s, &expansions));
  state.counters["expansions"] = expansions;
}

void PeerCase(benchmark::State& state, const Search& s) {
  GameWorldScope scope;
  BuildWalls(scope.map());
  TextbookAStar peer;
  int32_t cost = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cost = peer.mRun(scope.map(), s));
  state.counters["expansions"] = peer.expansions;
}

void BM_SearchShort(benchmark::State& state) {
  OursCase(state, kShort);
}
void BM_PeerSearchShort(benchmark::State& state) {
  PeerCase(state, kShort);
}
void BM_SearchLong(benchmark::State& state) {
  OursCase(state, kLong);
}
void BM_PeerSearchLong(benchmark::State& state) {
  PeerCase(state, kLong);
}
void BM_SearchNoPath(benchmark::State& state) {
  OursCase(state, kNoPath);
}
void BM_PeerSearchNoPath(benchmark::State& state) {
  PeerCase(state, kNoPath);
}
BENCHMARK(BM_SearchShort);
BENCHMARK(BM_PeerSearchShort);
BENCHMARK(BM_SearchLong);
BENCHMARK(BM_PeerSearchLong);
BENCHMARK(BM_SearchNoPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerSearchNoPath)->Unit(benchmark::kMillisecond);
ZARBO_COMPARE("grid search, short", "BM_SearchShort", "BM_PeerSearchShort", "");
ZARBO_COMPARE("grid search, long", "BM_SearchLong", "BM_PeerSearchLong", "");
ZARBO_COMPARE("grid search, no path", "BM_SearchNoPath", "BM_PeerSearchNoPath", "");

// 100 person routes, each 28 columns east across two or three walls.
void PlanPeople(Map& map, std::array<Path*, 100>& paths) {
  for (int32_t i = 0; i < 100; ++i) {
    const int32_t column = 2 + (i % 4) * 30;
    FixedVector3 from = CellPoint(column, i + 14, 0x8000, 0x8000);
    FixedVector3 to = CellPoint(column + 28, 14 + (i * 7) % 100, 0x8000, 0x8000);
    if (!paths[static_cast<std::size_t>(i)]) paths[static_cast<std::size_t>(i)] = map.mAllocPath();
    paths[static_cast<std::size_t>(i)]->mPlanIllegalPath(from, to, nullptr, from, i % 3);
  }
}

void BM_SchedulerTick100People(benchmark::State& state) {
  GameWorldScope scope;
  Map& map = scope.map();
  BuildWalls(map);
  AStar& finder = scope.world->moAStar;
  finder.mSetMap(&map);
  std::array<Path*, 100> paths{};
  PlanPeople(map, paths);
  int32_t ticks = 0;
  while (finder.mCountQueued() + finder.mCountSearching() > 0 && ticks < 100000) {
    map.mUpdatePathSearches();
    ++ticks;
  }
  int32_t ready = 0;
  for (Path* p : paths) ready += p->status == PathStatus_Ready && p->count > 0;
  if (ready != 100) {
    bench::Refuse(state, "not every route was found");
    return;
  }
  int64_t expansions = 0, calls = 0;
  PlanPeople(map, paths);
  for (auto _ : state) {
    if (finder.mCountQueued() + finder.mCountSearching() == 0) {
      state.PauseTiming();
      PlanPeople(map, paths);
      state.ResumeTiming();
    }
    map.mUpdatePathSearches();
    expansions += finder.miExpansionsThisFrame;
    ++calls;
  }
  state.counters["frame_percent"] = FramePercent();
  state.counters["ticks_until_done"] = ticks;
  state.counters["expansions_per_tick"] =
      calls ? static_cast<double>(expansions) / static_cast<double>(calls) : 0;
}
BENCHMARK(BM_SchedulerTick100People);

// One long search at priority 0: a tick runs slices of 100 until the frame's
// 480 expansions are spent (500).
void BM_SchedulerTickOneSearch(benchmark::State& state) {
  GameWorldScope scope;
  Map& map = scope.map();
  BuildWalls(map);
  AStar& finder = scope.world->moAStar;
  finder.mSetMap(&map);
  Path* path = map.mAllocPath();
  const FixedVector3 from = CellPoint(kLong.sx, kLong.sy, 0x8000, 0x8000);
  const FixedVector3 to = CellPoint(kLong.gx, kLong.gy, 0x8000, 0x8000);
  path->mPlanIllegalPath(from, to, nullptr, from, 0);
  map.mUpdatePathSearches();
  if (finder.miExpansionsThisFrame != 500) {
    bench::Refuse(state, "the tick did not spend its budget");
    return;
  }
  for (auto _ : state) {
    if (path->mIsSearchFinished()) {
      state.PauseTiming();
      path->mPlanIllegalPath(from, to, nullptr, from, 0);
      state.ResumeTiming();
    }
    map.mUpdatePathSearches();
  }
  state.counters["frame_percent"] = FramePercent();
}
BENCHMARK(BM_SchedulerTickOneSearch);

// A 7 x 7 grid of 2 x 2 junctions 8 cells apart, joined by a lane each way
// on every side: a car route from one corner to the other.
void BuildJunctionGrid(Map& map) {
  for (int32_t j = 0; j < 7; ++j) {
    for (int32_t i = 0; i < 7; ++i) {
      const int32_t x = 4 + i * 10, y = 4 + j * 10;
      map.mAddPiece(MapPieceType_Road, 1, x, y, x + 2, y + 2, 0, 0);
      if (i < 6) {
        map.mAddPiece(MapPieceType_Road, 0, x + 2, y, x + 10, y + 1, MapDirection_West, 0);
        map.mAddPiece(MapPieceType_Road, 0, x + 2, y + 1, x + 10, y + 2, MapDirection_East, 0);
      }
      if (j < 6) {
        map.mAddPiece(MapPieceType_Road, 0, x, y + 2, x + 1, y + 10, MapDirection_South, 0);
        map.mAddPiece(MapPieceType_Road, 0, x + 1, y + 2, x + 2, y + 10, MapDirection_North, 0);
      }
    }
  }
  map.mResetRoads();
  map.mBuildRoads();
}

void BM_RoadRouteJunctionGrid(benchmark::State& state) {
  GameWorldScope scope;
  Map& map = scope.map();
  BuildJunctionGrid(map);
  Path* path = map.mAllocPath();
  const FixedVector3 from = CellPoint(8, 5, 0x8000, 0x8000);  // eastbound, leaving the first junction
  const FixedVector3 to = CellPoint(65, 60, 0x8000, 0x8000);  // northbound, by the far corner
  path->mPlanRoadRoute(from, to);
  if (path->type != PathType_Junctions || path->count < 2) {
    bench::Refuse(state, "no car route over the junction grid");
    return;
  }
  for (auto _ : state) {
    path->mPlanRoadRoute(from, to);
    benchmark::DoNotOptimize(path->count);
  }
  state.counters["lanes"] = path->count;
}
BENCHMARK(BM_RoadRouteJunctionGrid);

}  // namespace
