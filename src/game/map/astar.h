// The grid path finder: an A* search over the map's cells, run in slices so
// that many searches share a frame. A fixed set of search slots and fixed
// pools of nodes; nothing is allocated while a search runs (the pools and a
// slot's cell table and open list are allocated on their first use and then
// kept).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarbo {

class Map;
class Object;
class AStar;
struct AStarScan;

constexpr int32_t ASTAR_REQUESTS = 150;
constexpr int32_t MAX_ASTAR_PATHCOORDS = 0x40000;
constexpr int32_t MAX_ASTAR_NODES = 0x40000;
constexpr int32_t ASTAR_UNLIMITED_BUDGET = 9999999;

enum AStarState : int32_t {
  AStarState_Free = 0,
  AStarState_Queued = 1,
  AStarState_Searching = 2,
  AStarState_Done = 3
};
enum AStarResult : int32_t { AStarResult_Found = 0, AStarResult_StartIsGoal = 3, AStarResult_NoPath = 4 };
enum AStarMode : int32_t { AStarMode_Unblocked = 0, AStarMode_Legal = 1 };

struct AStarCapacity {
  int32_t requests = ASTAR_REQUESTS;
  int32_t pathNodes = MAX_ASTAR_PATHCOORDS;
  int32_t searchNodes = MAX_ASTAR_NODES;
};

// One cell of a found path; next runs towards the goal. Links are pool
// indexes, -1 for none.
struct PathNode {
  int32_t next = -1;
  int32_t previous = -1;
  int16_t column = 0;
  int16_t row = 0;
};

// A node of a running search, 28 bytes: its cell's column and row come from
// the cell index, its heuristic is f - g. g and f are kept in 32 bits so
// that long detours cannot wrap them.
// The fields that are written together sit apart, so that the compiler
// stores them one by one rather than pairing them in a vector register.
struct AStarNode {
  int32_t f = 0;
  int32_t prev = -1;  // open: the node before it in the open list
  int32_t g = 0;
  int32_t next = -1;  // the next node of the list it is on (open, closed or free)
  int32_t parent = -1;
  int32_t plateau = -1;  // open: the largest f up to and with it in the open list; -1 when not open
  uint16_t cellIndex = 0;
};

// A search's open list: nodes in the order they leave it, a new node going
// ahead of the first node whose f is at least its own (f as it stands now:
// a node whose g improves keeps its place).
//
// The list is kept as a linked list cut into plateaus: a plateau starts at a
// node whose f is above every f before it (its head) and holds the nodes up
// to the next such node, so plateaus run in rising f and a node's plateau is
// the largest f up to it. A new node of f goes just ahead of the head of the
// first plateau of f or more (the first node of f or more): a table gives
// each plateau's head by its f and a bitmap the next plateau above an f.
// Only taking or lowering a head changes plateaus: the nodes behind it, up
// to the next of the plateau's f, are sorted again into the plateau before
// it or into new heads. Its storage is kept between searches and grows with
// the largest f seen; f is never negative.
class AStarOpenList {
 public:
  bool mEmpty() const { return mFirst < 0; }
  // Takes the first node out of the list.
  int32_t mPop(std::vector<AStarNode>& nodes);
  void mInsert(std::vector<AStarNode>& nodes, int32_t n);
  // Node n's f went down from oldF.
  void mLowered(std::vector<AStarNode>& nodes, int32_t n, int32_t oldF);
  int32_t mCount() const { return miCount; }
  // The whole list handed over (first and last node, linked through next)
  // and emptied; false when it was empty.
  bool mTakeAll(int32_t& first, int32_t& last);
  // Every node in order, then the list emptied.
  template <class Visit>
  void mDrain(Visit visit) {
    for (int32_t n = mFirst; n >= 0;) {
      AStarNode& node = (*mpNodes)[static_cast<size_t>(n)];
      const int32_t next = node.next;
      if (mHead[static_cast<size_t>(node.plateau)] == n) mDropPlateau(node.plateau);
      node.plateau = -1;
      visit(n);
      n = next;
    }
    mFirst = mLast = -1;
    miCount = 0;
  }

 private:
  friend class AStar;
  // mInsert on the nodes' storage.
  void mPush(AStarNode* nodes, int32_t n);
  void mGrow(int32_t f);
  void mSetPlateau(int32_t f, int32_t head);
  void mDropPlateau(int32_t f);
  // The head of the first plateau of f or more; -1 when there is none.
  int32_t mHeadAtLeast(int32_t f) const;
  // Plateau v lost its head: the nodes from n on are sorted again, the
  // largest f before n being most.
  void mResort(AStarNode* nodes, int32_t n, int32_t most, int32_t v);

  std::vector<AStarNode>* mpNodes = nullptr;
  int32_t mFirst = -1, mLast = -1;
  int32_t miCount = 0;
  int32_t miLowest = INT32_MAX, miHighest = 0;  // the plateaus set since the list was last handed over
  std::vector<int32_t> mHead;                   // per f, the head of its plateau or -1
  std::vector<uint64_t> mBits;                  // per f, whether it has a plateau
  std::vector<uint64_t> mSummary;               // per word of mBits, whether it is not zero
};

struct AStarRequest {
  int32_t startColumn = 0, startRow = 0, goalColumn = 0, goalRow = 0;
  Object* mover = nullptr;
  Object* second = nullptr;
  int32_t pathHead = -1, pathTail = -1;  // PathNode indexes, start to goal
  int32_t state = AStarState_Free;
  int32_t mode = AStarMode_Unblocked;
  int32_t result = AStarResult_Found;
  // the search
  int32_t goalNode = -1, closedHead = -1;
  int32_t closedTail = -1, closedCount = 0;  // the first node closed; how many are
  AStarOpenList open;
  int32_t expansions = 0;  // in the current call
  int32_t goalCell = 0;
  // the route's scratch
  int32_t legal = 0, stage = 0;
  int32_t firstLegalColumn = 0, firstLegalRow = 0, lastLegalColumn = 0, lastLegalRow = 0;

  AStar* mpAStar = nullptr;
  // Per cell, the search's stamp above the index of the cell's node: an
  // entry with another stamp is from an earlier search and means none.
  std::vector<uint32_t> cellTable;
  uint32_t stamp = 0;  // the current search's, shifted into place

  // The path back to the pool, every node still held returned, state 0.
  void mRelease();
};

class AStar {
 public:
  explicit AStar(const AStarCapacity& capacity = AStarCapacity());
  AStar(const AStar&) = delete;
  AStar& operator=(const AStar&) = delete;

  void mSetMap(Map* map) { mpMap = map; }
  Map* mGetMap() const { return mpMap; }
  // The free slot with the lowest index, or null when all are busy.
  AStarRequest* mStartRequest(Object* mover, int32_t startColumn, int32_t startRow, int32_t goalColumn,
                              int32_t goalRow, int32_t mode);
  // One slice: 100 expansions at priority 0 (and unknown priorities), 50 at
  // 1, 25 at 2; unlimited when asked.
  void mRunRequest(AStarRequest* request, int32_t priority, int32_t unlimited);
  void mResetFrameCounters() { miExpansionsThisFrame = miRequestsThisFrame = 0; }
  int32_t mCountQueued() const;
  int32_t mCountSearching() const;

  AStarRequest& mGetRequest(int32_t i) { return requests[static_cast<std::size_t>(i)]; }
  int32_t mRequestCount() const { return static_cast<int32_t>(requests.size()); }
  const PathNode& mGetPathNode(int32_t i) const { return pathNodes[static_cast<std::size_t>(i)]; }
  int32_t mPathLength(const AStarRequest& request) const;
  int32_t mFreePathNodeCount() const;
  int32_t mUsedSearchNodes() const { return miUsedNodes; }

  int32_t miExpansionsThisFrame = 0;
  int32_t miRequestsThisFrame = 0;

 private:
  friend struct AStarRequest;
  void mEnsurePools();
  int32_t mTakeNode();
  int32_t mTakePathNode();
  void mReturnSearchNodes(AStarRequest& request);
  void mReleasePath(AStarRequest& request);
  template <int32_t Mode>
  void mExpand(AStarRequest& request, int32_t node);
  void mConsider(AStarRequest& request, const AStarScan& scan, int32_t parent, int32_t cell, int32_t g);
  void mFinish(AStarRequest& request);

  AStarCapacity moCapacity;
  std::vector<AStarRequest> requests;
  std::vector<PathNode> pathNodes;
  int32_t miFreePathNode = -1;
  std::vector<AStarNode> nodes;
  int32_t miFreeNode = -1, miUsedNodes = 0;
  int32_t miNodeBits = 1;  // the cell table's bits for a node index
  Map* mpMap = nullptr;
  bool mbPoolsReady = false;
};

}  // namespace zarbo
