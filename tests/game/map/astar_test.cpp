#include "game/map/astar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "support/game_world.h"

namespace zarbo {
namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

class AStarTest : public ::testing::Test {
 protected:
  Map& map() { return scope.map(); }
  void mBlock(int32_t column, int32_t row) {
    map().cells[column + row * MAP_SIZE].flags |= MapCellFlag_Blocked;
  }
  void mOpen(int32_t column, int32_t row) { map().cells[column + row * MAP_SIZE].flags = 0; }
  void mBlockAll() {
    for (MapCell& cell : map().cells) cell.flags |= MapCellFlag_Blocked;
  }
  // Runs a request until it is done; the number of calls it took.
  static int32_t mRunToEnd(AStar& finder, AStarRequest* request, int32_t priority) {
    int32_t calls = 0;
    while (request->state != AStarState_Done && calls < 1000) {
      finder.mRunRequest(request, priority, 0);
      ++calls;
    }
    return calls;
  }
  static Cells mPath(const AStar& finder, const AStarRequest& request) {
    Cells cells;
    for (int32_t p = request.pathHead; p >= 0; p = finder.mGetPathNode(p).next)
      cells.emplace_back(finder.mGetPathNode(p).column, finder.mGetPathNode(p).row);
    return cells;
  }

  GameWorldScope scope;
  XTraceCapture trace;
};

TEST_F(AStarTest, SearchOutcomes) {
  struct Case {
    const char* name;
    int32_t sx, sy, gx, gy, mode;
    int32_t state, result;
    int32_t pathLength;
  };
  // A blocked goal at (20, 20); a legal strip along row 30 from column 0 to 9.
  mBlock(20, 20);
  for (int32_t x = 0; x < 10; ++x) map().cells[x + 30 * MAP_SIZE].flags |= MapCellFlag_LegalPath;
  const Case cases[] = {
      {"start is goal", 5, 5, 5, 5, AStarMode_Unblocked, AStarState_Done, AStarResult_StartIsGoal, 0},
      {"blocked goal", 18, 20, 20, 20, AStarMode_Unblocked, AStarState_Done, AStarResult_NoPath, 0},
      {"legal strip", 0, 30, 9, 30, AStarMode_Legal, AStarState_Done, AStarResult_Found, 10},
      {"legal goal off the network", 0, 30, 9, 31, AStarMode_Legal, AStarState_Done, AStarResult_NoPath, 0},
      {"start off the grid", -1, 5, 5, 5, AStarMode_Unblocked, AStarState_Done, AStarResult_NoPath, 0},
      {"goal off the grid", 5, 5, 128, 5, AStarMode_Unblocked, AStarState_Done, AStarResult_NoPath, 0},
      {"unknown mode", 5, 5, 6, 5, 7, AStarState_Done, AStarResult_NoPath, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AStar finder;
    finder.mSetMap(&map());
    AStarRequest* request = finder.mStartRequest(nullptr, c.sx, c.sy, c.gx, c.gy, c.mode);
    ASSERT_NE(request, nullptr);
    mRunToEnd(finder, request, 0);
    EXPECT_EQ(request->state, c.state);
    EXPECT_EQ(request->result, c.result);
    EXPECT_EQ(finder.mPathLength(*request), c.pathLength);
    request->mRelease();
    EXPECT_EQ(request->state, AStarState_Free);
    EXPECT_EQ(finder.mUsedSearchNodes(), 0);
    EXPECT_EQ(finder.mFreePathNodeCount(), MAX_ASTAR_PATHCOORDS);
  }
}

TEST_F(AStarTest, CornerBetweenBlockedCellsIsNotCut) {
  AStar finder;
  finder.mSetMap(&map());
  // One blocked side cell is enough to refuse the diagonal step.
  mBlock(6, 5);
  AStarRequest* request = finder.mStartRequest(nullptr, 5, 5, 6, 6, AStarMode_Unblocked);
  mRunToEnd(finder, request, 0);
  EXPECT_EQ(mPath(finder, *request), (Cells{{5, 5}, {5, 6}, {6, 6}}));
  request->mRelease();
  mOpen(6, 5);
  request = finder.mStartRequest(nullptr, 5, 5, 6, 6, AStarMode_Unblocked);
  mRunToEnd(finder, request, 0);
  EXPECT_EQ(mPath(finder, *request), (Cells{{5, 5}, {6, 6}}));
}

TEST_F(AStarTest, StartInsideABlockedAreaCanLeaveIt) {
  AStar finder;
  finder.mSetMap(&map());
  mBlock(10, 10);
  AStarRequest* request = finder.mStartRequest(nullptr, 10, 10, 12, 10, AStarMode_Unblocked);
  mRunToEnd(finder, request, 0);
  EXPECT_EQ(request->result, AStarResult_Found);
  EXPECT_EQ(mPath(finder, *request), (Cells{{10, 10}, {11, 10}, {12, 10}}));
}

// A corridor of 161 cells: row 10 from column 0 to 127, then column 127
// down to row 43. Every cell but the goal is expanded once.
TEST_F(AStarTest, SlicesAtPriorityZeroFinish160ExpansionsOnTheSecondCall) {
  mBlockAll();
  for (int32_t x = 0; x < MAP_SIZE; ++x) mOpen(x, 10);
  for (int32_t y = 10; y <= 43; ++y) mOpen(127, y);
  AStar finder;
  finder.mSetMap(&map());
  AStarRequest* request = finder.mStartRequest(nullptr, 0, 10, 127, 43, AStarMode_Unblocked);
  finder.mRunRequest(request, 0, 0);
  EXPECT_EQ(request->state, AStarState_Searching);
  EXPECT_EQ(request->expansions, 100);
  finder.mRunRequest(request, 0, 0);
  EXPECT_EQ(request->state, AStarState_Done);
  EXPECT_EQ(request->expansions, 60);
  EXPECT_EQ(finder.miExpansionsThisFrame, 160);
  EXPECT_EQ(finder.mPathLength(*request), 161);

  struct Budget {
    int32_t priority, expansions;
  };
  for (const Budget b : {Budget{1, 50}, Budget{2, 25}, Budget{9, 100}}) {
    request->mRelease();
    request = finder.mStartRequest(nullptr, 0, 10, 127, 43, AStarMode_Unblocked);
    finder.mRunRequest(request, b.priority, 0);
    EXPECT_EQ(request->expansions, b.expansions) << "priority " << b.priority;
  }
  request->mRelease();
  request = finder.mStartRequest(nullptr, 0, 10, 127, 43, AStarMode_Unblocked);
  finder.mRunRequest(request, 2, 1);
  EXPECT_EQ(request->state, AStarState_Done);
}

// Locks the neighbour order and the tie rule (the newest of equal f first).
TEST_F(AStarTest, GoldenPathThroughASmallMaze) {
  mBlockAll();
  const char* rows[] = {
      "S..#....", ".#.#.##.", ".#...#..", ".####.#.", "......#G",
  };
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 8; ++x)
      if (rows[y][x] != '#') mOpen(x, y);
  AStar finder;
  finder.mSetMap(&map());
  AStarRequest* request = finder.mStartRequest(nullptr, 0, 0, 7, 4, AStarMode_Unblocked);
  mRunToEnd(finder, request, 0);
  ASSERT_EQ(request->result, AStarResult_Found);
  EXPECT_EQ(mPath(finder, *request), (Cells{{0, 0},
                                            {1, 0},
                                            {2, 0},
                                            {2, 1},
                                            {2, 2},
                                            {3, 2},
                                            {4, 2},
                                            {4, 1},
                                            {4, 0},
                                            {5, 0},
                                            {6, 0},
                                            {7, 0},
                                            {7, 1},
                                            {7, 2},
                                            {7, 3},
                                            {7, 4}}));
  request->mRelease();
  // In the open, (11, 11) and (10, 11) both reach f = 4 from (10, 10); the
  // diagonal, created last, is expanded first and becomes the goal's parent.
  mOpen(10, 10);
  for (int32_t y = 9; y <= 13; ++y)
    for (int32_t x = 9; x <= 13; ++x) mOpen(x, y);
  request = finder.mStartRequest(nullptr, 10, 10, 11, 12, AStarMode_Unblocked);
  mRunToEnd(finder, request, 0);
  EXPECT_EQ(mPath(finder, *request), (Cells{{10, 10}, {11, 11}, {11, 12}}));
}

TEST_F(AStarTest, ExhaustedCapacities) {
  {
    SCOPED_TRACE("slots");
    AStar finder(AStarCapacity{2, 64, 64});
    finder.mSetMap(&map());
    EXPECT_EQ(finder.mStartRequest(nullptr, 0, 0, 3, 0, 0), &finder.mGetRequest(0));
    AStarRequest* second = finder.mStartRequest(nullptr, 0, 0, 3, 0, 0);
    EXPECT_EQ(second, &finder.mGetRequest(1));
    EXPECT_EQ(finder.mStartRequest(nullptr, 0, 0, 3, 0, 0), nullptr);
    second->mRelease();
    EXPECT_EQ(finder.mStartRequest(nullptr, 0, 0, 3, 0, 0), &finder.mGetRequest(1));
    EXPECT_EQ(finder.mCountQueued(), 2);
  }
  for (int32_t nodes : {0, 1}) {
    SCOPED_TRACE("search nodes " + std::to_string(nodes));
    AStar finder(AStarCapacity{4, 64, nodes});
    finder.mSetMap(&map());
    AStarRequest* request = finder.mStartRequest(nullptr, 0, 0, 3, 0, 0);
    mRunToEnd(finder, request, 0);
    EXPECT_EQ(request->result, AStarResult_NoPath);
    EXPECT_EQ(finder.mUsedSearchNodes(), 0);
  }
  {
    SCOPED_TRACE("path nodes");
    AStar finder(AStarCapacity{4, 3, 64});
    finder.mSetMap(&map());
    AStarRequest* request = finder.mStartRequest(nullptr, 0, 0, 4, 0, 0);
    mRunToEnd(finder, request, 0);
    EXPECT_EQ(request->result, AStarResult_NoPath);
    EXPECT_EQ(request->pathHead, -1);
    EXPECT_EQ(finder.mFreePathNodeCount(), 3);
    EXPECT_TRUE(trace.mContains("Ran out of PathNodes.. Increate MAX_ASTAR_PATHCOORDS"));
    // A path that fits still comes out whole.
    request->mRelease();
    request = finder.mStartRequest(nullptr, 0, 0, 2, 0, 0);
    mRunToEnd(finder, request, 0);
    EXPECT_EQ(mPath(finder, *request), (Cells{{0, 0}, {1, 0}, {2, 0}}));
  }
}

TEST_F(AStarTest, LongDetourKeepsItsCosts) {
  // A serpentine that makes g far larger than the heuristic's 16 bits could
  // hold together with h: the search still finds the goal.
  mBlockAll();
  for (int32_t y = 0; y < MAP_SIZE; y += 2) {
    for (int32_t x = 0; x < MAP_SIZE; ++x) mOpen(x, y);
    if (y + 1 < MAP_SIZE) mOpen((y / 2) % 2 == 0 ? 127 : 0, y + 1);
  }
  AStar finder;
  finder.mSetMap(&map());
  AStarRequest* request = finder.mStartRequest(nullptr, 0, 0, 0, 126, AStarMode_Unblocked);
  mRunToEnd(finder, request, 0);
  EXPECT_EQ(request->result, AStarResult_Found);
  EXPECT_EQ(finder.mPathLength(*request), 64 * 128 + 63);
}

// The search as a plain list would run it: cells in the order they leave
// the open list, a new cell going ahead of the first whose f is at least its
// own, a cell reached again at a lower cost taking that cost and the new
// parent in its place (open or closed). The path start to goal, empty
// without one.
Cells PlainListSearch(const Map& map, int32_t sx, int32_t sy, int32_t gx, int32_t gy) {
  const auto passable = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= MAP_SIZE || y >= MAP_SIZE) return false;
    if (x == sx && y == sy) return true;
    const MapCell& cell = map.cells[size_t(x + y * MAP_SIZE)];
    return !cell.mIsBlocked(nullptr, nullptr);
  };
  std::vector<int32_t> g(MAP_SIZE * MAP_SIZE), f(MAP_SIZE * MAP_SIZE), parent(MAP_SIZE * MAP_SIZE);
  std::vector<bool> known(MAP_SIZE * MAP_SIZE);
  std::vector<int32_t> open;
  const auto reach = [&](int32_t from, int32_t x, int32_t y, int32_t cost) {
    const int32_t c = x + y * MAP_SIZE;
    if (known[size_t(c)]) {
      if (cost < g[size_t(c)]) {
        f[size_t(c)] -= g[size_t(c)] - cost;
        g[size_t(c)] = cost;
        parent[size_t(c)] = from;
      }
      return;
    }
    known[size_t(c)] = true;
    g[size_t(c)] = cost;
    f[size_t(c)] = cost + (gx - x) * (gx - x) + (gy - y) * (gy - y);
    parent[size_t(c)] = from;
    size_t at = 0;
    while (at < open.size() && f[size_t(open[at])] < f[size_t(c)]) ++at;
    open.insert(open.begin() + std::ptrdiff_t(at), c);
  };
  reach(-1, sx, sy, 0);
  while (!open.empty()) {
    const int32_t c = open.front();
    open.erase(open.begin());
    const int32_t x = c % MAP_SIZE, y = c / MAP_SIZE, cost = g[size_t(c)];
    if (x == gx && y == gy) {
      Cells path;
      for (int32_t p = c; p >= 0; p = parent[size_t(p)]) path.insert(path.begin(), {p % MAP_SIZE, p / MAP_SIZE});
      return path;
    }
    const bool n = passable(x, y - 1), e = passable(x + 1, y), s = passable(x, y + 1), w = passable(x - 1, y);
    if (n) reach(c, x, y - 1, cost + 2);
    if (e) reach(c, x + 1, y, cost + 2);
    if (s) reach(c, x, y + 1, cost + 2);
    if (w) reach(c, x - 1, y, cost + 2);
    if (n && w && passable(x - 1, y - 1)) reach(c, x - 1, y - 1, cost + 3);
    if (n && e && passable(x + 1, y - 1)) reach(c, x + 1, y - 1, cost + 3);
    if (s && e && passable(x + 1, y + 1)) reach(c, x + 1, y + 1, cost + 3);
    if (s && w && passable(x - 1, y + 1)) reach(c, x - 1, y + 1, cost + 3);
  }
  return {};
}

// Random maps of blocked cells and cars (a few dense enough to wall the goal
// off), searches between random cells, one slot reused and several slots at
// once in slices: every path is the plain list's.
TEST_F(AStarTest, SamePathsAsThePlainList) {
  constexpr int32_t kLayouts = 4, kBatches = 8;
  std::mt19937 random(64);
  AStar finder;
  finder.mSetMap(&map());
  int32_t found = 0, none = 0;
  for (int32_t layout = 0; layout < kLayouts; ++layout) {
    const uint32_t density = 5 + uint32_t(layout) * 36 / kLayouts;  // percent
    for (MapCell& cell : map().cells) {
      const uint32_t roll = random() % 100;
      cell.flags = roll < density ? MapCellFlag_Blocked : 0;
      cell.carCount = roll == 99 ? 1 : 0;
    }
    for (int32_t batch = 0; batch < kBatches; ++batch) {
      struct Search {
        int32_t sx, sy, gx, gy;
        AStarRequest* request;
      };
      std::vector<Search> searches;
      for (int32_t i = 0; i < 4; ++i) {
        Search s{};
        s.sx = int32_t(random() % MAP_SIZE), s.sy = int32_t(random() % MAP_SIZE);
        const int32_t reach = i == 0 ? MAP_SIZE : 24;
        s.gx = std::clamp(s.sx + int32_t(random() % uint32_t(2 * reach)) - reach, 0, MAP_SIZE - 1);
        s.gy = std::clamp(s.sy + int32_t(random() % uint32_t(2 * reach)) - reach, 0, MAP_SIZE - 1);
        if (s.sx == s.gx && s.sy == s.gy) continue;
        s.request = finder.mStartRequest(nullptr, s.sx, s.sy, s.gx, s.gy, AStarMode_Unblocked);
        searches.push_back(s);
      }
      for (bool busy = true; busy;) {
        busy = false;
        for (const Search& s : searches) {
          finder.mRunRequest(s.request, batch % 3, 0);
          busy |= s.request->state != AStarState_Done;
        }
      }
      for (const Search& s : searches) {
        const Cells expected = PlainListSearch(map(), s.sx, s.sy, s.gx, s.gy);
        ASSERT_EQ(mPath(finder, *s.request), expected)
            << "layout " << layout << ": (" << s.sx << ", " << s.sy << ") to (" << s.gx << ", " << s.gy << ")";
        (expected.empty() ? none : found) += 1;
        s.request->mRelease();
      }
    }
  }
  EXPECT_EQ(finder.mUsedSearchNodes(), 0);
  EXPECT_GT(found, kLayouts * kBatches * 2);
  EXPECT_GT(none, kLayouts);
}

// The open list against the plain list it stands for: a node goes ahead of
// the first node whose f (as it stands now) is at least its own, and a node
// whose f goes down keeps its place. Random inserts, lowerings and takes,
// over few and many distinct f values, give the same nodes in the same order.
TEST(AStarOpenListTest, SameOrderAsTheSortedList) {
  std::mt19937 random(5);
  for (int32_t trial = 0; trial < 200; ++trial) {
    std::vector<AStarNode> nodes(3000);
    AStarOpenList open;
    std::vector<int32_t> plain;
    int32_t made = 0;
    const int32_t spread = trial % 2 ? 20 : 500;
    for (int32_t step = 0; step < 2000; ++step) {
      const uint32_t what = random() % 10;
      if (what < 5 && made < int32_t(nodes.size())) {
        const int32_t n = made++;
        nodes[size_t(n)].f = int32_t(random() % uint32_t(spread));
        open.mInsert(nodes, n);
        size_t at = 0;
        while (at < plain.size() && nodes[size_t(plain[at])].f < nodes[size_t(n)].f) ++at;
        plain.insert(plain.begin() + std::ptrdiff_t(at), n);
      } else if (what < 7 && !plain.empty()) {
        const int32_t n = plain[random() % plain.size()];
        const int32_t old = nodes[size_t(n)].f;
        if (old == 0) continue;
        nodes[size_t(n)].f = old - 1 - int32_t(random() % uint32_t(old));
        open.mLowered(nodes, n, old);
      } else if (!plain.empty()) {
        ASSERT_EQ(open.mPop(nodes), plain.front()) << "trial " << trial << ", step " << step;
        plain.erase(plain.begin());
      }
    }
    std::vector<int32_t> rest;
    open.mDrain([&](int32_t n) { rest.push_back(n); });
    EXPECT_EQ(rest, plain) << "trial " << trial;
    EXPECT_TRUE(open.mEmpty());
    EXPECT_EQ(open.mPop(nodes), -1);
  }
}

}  // namespace
}  // namespace zarbo
