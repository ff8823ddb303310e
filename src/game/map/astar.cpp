#include "game/map/astar.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>

#include "game/map/map.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

bool OnGrid(int32_t column, int32_t row) {
  return column >= 0 && column < MAP_SIZE && row >= 0 && row < MAP_SIZE;
}

int32_t Heuristic(int32_t column, int32_t row, int32_t goalColumn, int32_t goalRow) {
  const int32_t dx = goalColumn - column, dy = goalRow - row;
  return dx * dx + dy * dy;
}

}  // namespace

void AStarOpenList::mGrow(int32_t f) {
  // Whole words of the summary: 4096 f values at a time.
  size_t size = std::max<size_t>(static_cast<size_t>(f) + 1, mHead.size() * 2);
  size = (size + 4095) & ~size_t{4095};
  mHead.resize(size, -1);
  mBits.resize(size / 64, 0);
  mSummary.resize(size / 4096, 0);
}

inline void AStarOpenList::mSetPlateau(int32_t f, int32_t head) {
  const size_t v = static_cast<size_t>(f);
  miLowest = std::min(miLowest, f);
  miHighest = std::max(miHighest, f);
  mHead[v] = head;
  mBits[v >> 6] |= uint64_t{1} << (v & 63);
  mSummary[v >> 12] |= uint64_t{1} << ((v >> 6) & 63);
}

void AStarOpenList::mDropPlateau(int32_t f) {
  const size_t v = static_cast<size_t>(f);
  mHead[v] = -1;
  uint64_t& word = mBits[v >> 6];
  word &= ~(uint64_t{1} << (v & 63));
  if (word == 0) mSummary[v >> 12] &= ~(uint64_t{1} << ((v >> 6) & 63));
}

[[gnu::always_inline]] inline int32_t AStarOpenList::mHeadAtLeast(int32_t f) const {
  size_t w = static_cast<size_t>(f) >> 6;
  if (w >= mBits.size()) return -1;
  uint64_t bits = mBits[w] & (~uint64_t{0} << (static_cast<size_t>(f) & 63));
  if (bits == 0) {
    ++w;
    size_t s = w >> 6;
    if (s >= mSummary.size()) return -1;
    uint64_t words = (w & 63) ? mSummary[s] & (~uint64_t{0} << (w & 63)) : mSummary[s];
    while (words == 0) {
      if (++s >= mSummary.size()) return -1;
      words = mSummary[s];
    }
    w = (s << 6) + static_cast<size_t>(std::countr_zero(words));
    bits = mBits[w];
  }
  return mHead[(w << 6) + static_cast<size_t>(std::countr_zero(bits))];
}

void AStarOpenList::mResort(AStarNode* nodes, int32_t n, int32_t most, int32_t v) {
  while (n >= 0 && nodes[n].f < v) {
    AStarNode& node = nodes[n];
    if (node.f > most) {
      // Above every f before it: the head of a plateau of its own (none of
      // the plateaus left holds an f between most and v).
      most = node.f;
      mSetPlateau(most, n);
    }
    node.plateau = most;
    n = node.next;
  }
  if (n >= 0 && nodes[n].f == v)
    mHead[static_cast<size_t>(v)] = n;  // the plateau goes on from there
  else
    mDropPlateau(v);
}

int32_t AStarOpenList::mPop(std::vector<AStarNode>& nodes) {
  mpNodes = &nodes;
  const int32_t n = mFirst;
  if (n < 0) return -1;
  AStarNode* all = nodes.data();
  AStarNode& node = all[n];
  const int32_t v = node.plateau;  // its own f: the first node heads a plateau
  mFirst = node.next;
  if (mFirst >= 0)
    all[mFirst].prev = -1;
  else
    mLast = -1;
  node.plateau = -1;
  node.prev = node.next = -1;
  --miCount;
  mResort(all, mFirst, INT32_MIN, v);
  return n;
}

[[gnu::always_inline]] inline void AStarOpenList::mPush(AStarNode* all, int32_t n) {
  AStarNode& node = all[n];
  const int32_t f = node.f;
  if (static_cast<size_t>(f) >= mHead.size()) mGrow(f);
  const int32_t same = mHead[static_cast<size_t>(f)];
  const int32_t at = same >= 0 ? same : mHeadAtLeast(f + 1);
  if (at < 0) {
    node.prev = mLast;
    node.next = -1;
    if (mLast >= 0)
      all[mLast].next = n;
    else
      mFirst = n;
    mLast = n;
  } else {
    AStarNode& after = all[at];
    node.prev = after.prev;
    node.next = at;
    if (after.prev >= 0)
      all[after.prev].next = n;
    else
      mFirst = n;
    after.prev = n;
  }
  node.plateau = f;
  ++miCount;
  if (same >= 0)
    mHead[static_cast<size_t>(f)] = n;
  else
    mSetPlateau(f, n);
}

void AStarOpenList::mInsert(std::vector<AStarNode>& nodes, int32_t n) {
  mpNodes = &nodes;
  mPush(nodes.data(), n);
}

bool AStarOpenList::mTakeAll(int32_t& first, int32_t& last) {
  if (mFirst < 0) return false;
  first = mFirst;
  last = mLast;
  // The plateaus' heads and bits cleared word by word, as the summary finds
  // them, between the lowest and highest plateau since the list was last empty.
  const size_t top = static_cast<size_t>(miHighest) >> 12;
  for (size_t s = static_cast<size_t>(miLowest) >> 12; s <= top; ++s) {
    for (uint64_t words = mSummary[s]; words != 0; words &= words - 1) {
      const size_t w = (s << 6) + static_cast<size_t>(std::countr_zero(words));
      for (uint64_t bits = mBits[w]; bits != 0; bits &= bits - 1)
        mHead[(w << 6) + static_cast<size_t>(std::countr_zero(bits))] = -1;
      mBits[w] = 0;
    }
    mSummary[s] = 0;
  }
  mFirst = mLast = -1;
  miCount = 0;
  miLowest = INT32_MAX;
  miHighest = 0;
  return true;
}

void AStarOpenList::mLowered(std::vector<AStarNode>& nodes, int32_t n, int32_t oldF) {
  (void)oldF;
  mpNodes = &nodes;
  AStarNode* all = nodes.data();
  const int32_t v = all[n].plateau;
  // A node behind its plateau's head stays below it; only a head moves plateaus.
  if (v < 0 || mHead[static_cast<size_t>(v)] != n) return;
  const int32_t before = all[n].prev;
  mResort(all, n, before >= 0 ? all[before].plateau : INT32_MIN, v);
}

void AStarRequest::mRelease() {
  if (mpAStar) {
    mpAStar->mReleasePath(*this);
    mpAStar->mReturnSearchNodes(*this);
  }
  state = AStarState_Free;
}

AStar::AStar(const AStarCapacity& capacity) : moCapacity(capacity) {
  moCapacity.requests = std::max(0, moCapacity.requests);
  moCapacity.pathNodes = std::max(0, moCapacity.pathNodes);
  // At most 2^24 search nodes, so that the cell table keeps 8 bits for its stamp.
  moCapacity.searchNodes = std::clamp(moCapacity.searchNodes, 0, 1 << 24);
  miNodeBits =
      std::max(1, static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(moCapacity.searchNodes))));
  requests.resize(static_cast<std::size_t>(moCapacity.requests));
  for (AStarRequest& request : requests) request.mpAStar = this;
}

// The pools' storage is reserved on first use and their nodes are made as
// they are first needed: a node comes from the free list (the nodes given
// back) and, when that is empty, is the next never used, so the whole pool
// is never touched up front.
void AStar::mEnsurePools() {
  if (mbPoolsReady) return;
  mbPoolsReady = true;
  pathNodes.reserve(static_cast<std::size_t>(moCapacity.pathNodes));
  miFreePathNode = -1;
  nodes.reserve(static_cast<std::size_t>(moCapacity.searchNodes));
  miFreeNode = -1;
  miUsedNodes = 0;
}

inline int32_t AStar::mTakePathNode() {
  if (miFreePathNode >= 0) {
    const int32_t p = miFreePathNode;
    miFreePathNode = pathNodes[static_cast<std::size_t>(p)].next;
    return p;
  }
  if (static_cast<int32_t>(pathNodes.size()) >= moCapacity.pathNodes) return -1;
  pathNodes.emplace_back();
  return static_cast<int32_t>(pathNodes.size() - 1);
}

AStarRequest* AStar::mStartRequest(Object* mover, int32_t startColumn, int32_t startRow, int32_t goalColumn,
                                   int32_t goalRow, int32_t mode) {
  mEnsurePools();
  for (AStarRequest& request : requests) {
    if (request.state != AStarState_Free) continue;
    request.startColumn = startColumn;
    request.startRow = startRow;
    request.goalColumn = goalColumn;
    request.goalRow = goalRow;
    request.mover = mover;
    request.second = nullptr;
    request.mode = mode;
    request.state = AStarState_Queued;
    request.result = AStarResult_Found;
    request.pathHead = request.pathTail = -1;
    request.goalNode = -1;
    ++miRequestsThisFrame;
    if (!OnGrid(startColumn, startRow) || !OnGrid(goalColumn, goalRow)) {
      // Cells off the grid have no entry in the cell table.
      request.state = AStarState_Done;
      request.result = AStarResult_NoPath;
    } else if (startColumn == goalColumn && startRow == goalRow) {
      request.state = AStarState_Done;
      request.result = AStarResult_StartIsGoal;
    }
    return &request;
  }
  return nullptr;
}

int32_t AStar::mCountQueued() const {
  return static_cast<int32_t>(std::count_if(
      requests.begin(), requests.end(), [](const AStarRequest& r) { return r.state == AStarState_Queued; }));
}

int32_t AStar::mCountSearching() const {
  return static_cast<int32_t>(std::count_if(requests.begin(), requests.end(), [](const AStarRequest& r) {
    return r.state == AStarState_Searching;
  }));
}

int32_t AStar::mPathLength(const AStarRequest& request) const {
  int32_t n = 0;
  for (int32_t p = request.pathHead; p >= 0 && n < moCapacity.pathNodes;
       p = pathNodes[static_cast<std::size_t>(p)].next)
    ++n;
  return n;
}

int32_t AStar::mFreePathNodeCount() const {
  int32_t n = moCapacity.pathNodes - static_cast<int32_t>(pathNodes.size());
  for (int32_t p = miFreePathNode; p >= 0 && n < moCapacity.pathNodes;
       p = pathNodes[static_cast<std::size_t>(p)].next)
    ++n;
  return n;
}

// A node in use is counted and on no list; a free one is on the free list.
[[gnu::always_inline]] inline int32_t AStar::mTakeNode() {
  int32_t n = miFreeNode;
  if (n >= 0) {
    miFreeNode = nodes[static_cast<std::size_t>(n)].next;
  } else {
    if (static_cast<int32_t>(nodes.size()) >= moCapacity.searchNodes) return -1;
    nodes.emplace_back();
    n = static_cast<int32_t>(nodes.size() - 1);
  }
  ++miUsedNodes;
  return n;
}

// Every node of the open and closed lists goes back to the pool: both lists
// (linked through the same field as the free list) joined to the front of the
// free list whole. The cell table needs no clearing: the next search's stamp
// outdates its entries.
void AStar::mReturnSearchNodes(AStarRequest& request) {
  const int32_t count = request.open.mCount() + request.closedCount;
  int32_t first = -1, last = -1;
  if (request.open.mTakeAll(first, last)) {
    nodes[static_cast<std::size_t>(last)].next = miFreeNode;
    miFreeNode = first;
  }
  if (request.closedHead >= 0) {
    nodes[static_cast<std::size_t>(request.closedTail)].next = miFreeNode;
    miFreeNode = request.closedHead;
  }
  if (count > miUsedNodes) {
    XTrace("Free'ed to many AStarNodes");
    miUsedNodes = 0;
  } else {
    miUsedNodes -= count;
  }
  request.closedHead = request.closedTail = -1;
  request.closedCount = 0;
  request.goalNode = -1;
}

void AStar::mReleasePath(AStarRequest& request) {
  int32_t p = request.pathHead;
  while (p >= 0) {
    PathNode& node = pathNodes[static_cast<std::size_t>(p)];
    const int32_t next = node.next;
    node = PathNode{};
    node.next = miFreePathNode;
    miFreePathNode = p;
    p = next;
  }
  request.pathHead = request.pathTail = -1;
}

// What a node's neighbours are weighed against, held in registers for its
// expansion (the node stores could otherwise alias the request's fields).
struct AStarScan {
  uint32_t* table;
  uint32_t stamp, nodeMask;
  int32_t goalColumn, goalRow;
};

[[gnu::always_inline]] inline void AStar::mConsider(AStarRequest& request, const AStarScan& scan,
                                                    int32_t parent, int32_t cell, int32_t g) {
  uint32_t& entry = scan.table[cell];
  if ((entry & ~scan.nodeMask) == scan.stamp) {
    const int32_t k = static_cast<int32_t>(entry & scan.nodeMask);
    AStarNode& known = nodes.data()[k];
    if (g < known.g) {
      const int32_t oldF = known.f;
      known.f -= known.g - g;
      known.g = g;
      known.parent = parent;
      request.open.mLowered(nodes, k, oldF);
    }
    return;
  }
  const int32_t n = mTakeNode();
  if (n < 0) return;
  AStarNode* const all = nodes.data();
  AStarNode& node = all[n];
  const int32_t column = cell & (MAP_SIZE - 1),
                row = static_cast<int32_t>(static_cast<uint32_t>(cell) / MAP_SIZE);
  node.cellIndex = static_cast<uint16_t>(cell);
  node.g = g;
  node.f = g + Heuristic(column, row, scan.goalColumn, scan.goalRow);
  node.parent = parent;
  entry = scan.stamp | static_cast<uint32_t>(n);
  request.open.mpNodes = &nodes;
  request.open.mPush(all, n);
}

// The eight neighbours of a node: the four straight ones that a mover may
// enter, then each diagonal whose two straight neighbours are both open (so
// that its own place on the grid follows from theirs). The start cell is
// always open (a mover may leave a blocked cell); cells off the grid never
// are.
template <int32_t Mode>
void AStar::mExpand(AStarRequest& request, int32_t n) {
  const AStarNode& node = nodes[static_cast<std::size_t>(n)];
  const int32_t c = node.cellIndex, g = node.g;
  const int32_t x = c & (MAP_SIZE - 1), y = static_cast<int32_t>(static_cast<uint32_t>(c) / MAP_SIZE);
  const MapCell* cells = mpMap ? mpMap->cells.data() : nullptr;
  const int32_t start = request.startColumn + request.startRow * MAP_SIZE;
  Object* const second = request.second;
  Object* const mover = request.mover;
  const AStarScan scan{request.cellTable.data(), request.stamp, (1u << miNodeBits) - 1, request.goalColumn,
                       request.goalRow};
  const auto open = [&](int32_t cell) {
    if (cell == start) return true;
    if (!cells) return false;
    if constexpr (Mode == AStarMode_Unblocked)
      return !cells[cell].mIsBlocked(second, mover);
    else if constexpr (Mode == AStarMode_Legal)
      return cells[cell].mIsOnLegalPath(second, mover);
    else
      return false;
  };
  const bool north = y > 0 && open(c - MAP_SIZE);
  const bool east = x < MAP_SIZE - 1 && open(c + 1);
  const bool south = y < MAP_SIZE - 1 && open(c + MAP_SIZE);
  const bool west = x > 0 && open(c - 1);
  if (north) mConsider(request, scan, n, c - MAP_SIZE, g + 2);
  if (east) mConsider(request, scan, n, c + 1, g + 2);
  if (south) mConsider(request, scan, n, c + MAP_SIZE, g + 2);
  if (west) mConsider(request, scan, n, c - 1, g + 2);
  if (north && west && open(c - MAP_SIZE - 1)) mConsider(request, scan, n, c - MAP_SIZE - 1, g + 3);
  if (north && east && open(c - MAP_SIZE + 1)) mConsider(request, scan, n, c - MAP_SIZE + 1, g + 3);
  if (south && east && open(c + MAP_SIZE + 1)) mConsider(request, scan, n, c + MAP_SIZE + 1, g + 3);
  if (south && west && open(c + MAP_SIZE - 1)) mConsider(request, scan, n, c + MAP_SIZE - 1, g + 3);
}

// The path from the goal node back to the start, then every node returned.
// A path pool that runs dry leaves no usable route: the search reports none.
void AStar::mFinish(AStarRequest& request) {
  request.state = AStarState_Done;
  if (request.goalNode >= 0) {
    for (int32_t n = request.goalNode; n >= 0; n = nodes[static_cast<std::size_t>(n)].parent) {
      const int32_t p = mTakePathNode();
      if (p < 0) {
        XTrace("Ran out of PathNodes.. Increate MAX_ASTAR_PATHCOORDS");
        mReleasePath(request);
        request.result = AStarResult_NoPath;
        break;
      }
      PathNode& path = pathNodes[static_cast<std::size_t>(p)];
      const int32_t cell = nodes[static_cast<std::size_t>(n)].cellIndex;
      path.column = static_cast<int16_t>(cell % MAP_SIZE);
      path.row = static_cast<int16_t>(cell / MAP_SIZE);
      path.previous = -1;
      path.next = request.pathHead;
      if (request.pathHead >= 0)
        pathNodes[static_cast<std::size_t>(request.pathHead)].previous = p;
      else
        request.pathTail = p;
      request.pathHead = p;
    }
  }
  mReturnSearchNodes(request);
}

void AStar::mRunRequest(AStarRequest* request, int32_t priority, int32_t unlimited) {
  if (!request || request->state == AStarState_Free || request->state == AStarState_Done) return;
  mEnsurePools();
  int32_t budget = 100;
  if (unlimited)
    budget = ASTAR_UNLIMITED_BUDGET;
  else if (priority == 1)
    budget = 50;
  else if (priority == 2)
    budget = 25;

  if (request->state == AStarState_Queued) {
    request->state = AStarState_Searching;
    mReturnSearchNodes(*request);
    request->result = AStarResult_Found;
    request->goalCell = request->goalColumn + request->goalRow * MAP_SIZE;
    // A new stamp for the cell table; when the stamps run out, a cleared table.
    const uint32_t stamps = uint32_t{1} << (32 - miNodeBits);
    uint32_t next = (request->stamp >> miNodeBits) + 1;
    if (request->cellTable.empty() || next == stamps) {
      request->cellTable.assign(MAP_SIZE * MAP_SIZE, 0);
      next = 1;
    }
    request->stamp = next << miNodeBits;
    const int32_t n = mTakeNode();
    if (n >= 0) {
      AStarNode& node = nodes[static_cast<std::size_t>(n)];
      node.cellIndex = static_cast<uint16_t>(request->startColumn + request->startRow * MAP_SIZE);
      node.g = 0;
      node.f = Heuristic(request->startColumn, request->startRow, request->goalColumn, request->goalRow);
      node.parent = -1;
      request->cellTable[node.cellIndex] = request->stamp | static_cast<uint32_t>(n);
      request->open.mInsert(nodes, n);
    }
  }

  request->expansions = 0;
  const int32_t mode = request->mode;
  bool finished = false;
  while (request->expansions < budget) {
    const int32_t n = request->open.mPop(nodes);
    if (n < 0) {
      request->result = AStarResult_NoPath;
      finished = true;
      break;
    }
    AStarNode& node = nodes[static_cast<std::size_t>(n)];
    node.next = request->closedHead;
    request->closedHead = n;
    if (request->closedTail < 0) request->closedTail = n;
    ++request->closedCount;
    if (node.cellIndex == request->goalCell) {
      request->goalNode = n;
      finished = true;
      break;
    }
    if (mode == AStarMode_Unblocked)
      mExpand<AStarMode_Unblocked>(*request, n);
    else if (mode == AStarMode_Legal)
      mExpand<AStarMode_Legal>(*request, n);
    else
      mExpand<-1>(*request, n);
    ++request->expansions;
  }
  miExpansionsThisFrame += request->expansions;
  if (finished) mFinish(*request);
}

}  // namespace zarbo
