#include "game/map/astar.h"

#include <algorithm>
#include <bit>
#include <climits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first k in 0..count-1 with values[k] >= f; count when there is none.
int32_t FirstAtLeast(const int32_t* values, int32_t count, int32_t f) {
  int32_t k = 0;
#if defined(__SSE2__)
  const __m128i bound = _mm_set1_epi32(f);
  for (; k + 4 <= count; k += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + k));
    const unsigned below = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(v, bound))));
    if (below != 0xF) return k + std::countr_one(below);
  }
#endif
  for (; k < count; ++k)
    if (values[k] >= f) return k;
  return count;
}

// The first k in 0..count-1 with values[k] == n; count when there is none.
int32_t IndexOf(const int32_t* values, int32_t count, int32_t n) {
  int32_t k = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi32(n);
  for (; k + 4 <= count; k += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + k));
    const unsigned equal = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, wanted))));
    if (equal != 0) return k + std::countr_zero(equal);
  }
#endif
  for (; k < count; ++k)
    if (values[k] == n) return k;
  return count;
}

// values[k..count-1] one place up, to values[k+1..count]: a block's few
// entries moved in place without a library call.
void ShiftUp(int32_t* values, int32_t k, int32_t count) {
  int32_t i = count;
#if defined(__SSE2__)
  for (; i - k >= 4; i -= 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + i - 3),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i - 4)));
#endif
  const int32_t rest = i - k;  // below 4 with SSE2
  for (int32_t j = rest; j > 0; --j) values[k + j] = values[k + j - 1];
}

// values[from..from+count-1] down to values[0..count-1] (from > 0).
void MoveDown(int32_t* values, int32_t from, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + from + i)));
#endif
  for (; i < count; ++i) values[i] = values[from + i];
}

}  // namespace

int32_t AStarOpenList::mNewBlock() {
  if (!mSpare.empty()) {
    const int32_t b = mSpare.back();
    mSpare.pop_back();
    mBlocks[static_cast<size_t>(b)].start = mBlocks[static_cast<size_t>(b)].count = 0;
    return b;
  }
  mBlocks.emplace_back();
  mMax.push_back(0);
  return static_cast<int32_t>(mBlocks.size() - 1);
}

void AStarOpenList::mFreeBlock(int32_t b) {
  mSpare.push_back(b);
}

void AStarOpenList::mClear() {
  for (size_t i = mFirst; i < mOrder.size(); ++i) mFreeBlock(mOrder[i]);
  mOrder.clear();
  mFirst = 0;
}

void AStarOpenList::mRefreshMax(int32_t b) {
  const Block& block = mBlocks[static_cast<size_t>(b)];
  int32_t most = INT32_MIN;
  for (int32_t k = 0; k < block.count; ++k) most = std::max(most, block.f[block.start + k]);
  mMax[static_cast<size_t>(b)] = most;
}

int32_t AStarOpenList::mPop(std::vector<AStarNode>& nodes) {
  if (mEmpty()) return -1;
  const int32_t b = mOrder[mFirst];
  Block& block = mBlocks[static_cast<size_t>(b)];
  const int32_t n = block.nodes[block.start];
  const int32_t f = block.f[block.start];
  ++block.start;
  --block.count;
  AStarNode& node = nodes[static_cast<size_t>(n)];
  node.openBlock = -1;
  if (block.count == 0) {
    mFreeBlock(b);
    ++mFirst;
    if (mFirst == mOrder.size()) {
      mOrder.clear();
      mFirst = 0;
    } else if (mFirst >= 256 && 2 * mFirst >= mOrder.size()) {
      mOrder.erase(mOrder.begin(), mOrder.begin() + static_cast<std::ptrdiff_t>(mFirst));
      mFirst = 0;
    }
  } else if (f == mMax[static_cast<size_t>(b)]) {
    mRefreshMax(b);
  }
  return n;
}

void AStarOpenList::mInsert(std::vector<AStarNode>& nodes, int32_t n) {
  const int32_t f = nodes[static_cast<size_t>(n)].f;
  // The first block holding a node of f at least the new one's.
  size_t at = mFirst;
  {
    const int32_t* order = mOrder.data();
    const int32_t* most = mMax.data();
    const size_t end = mOrder.size();
    while (at < end && most[order[at]] < f) ++at;
  }
  int32_t b;
  int32_t k;  // the place in block b
  if (at == mOrder.size()) {
    // After every node: at the end of the last block.
    if (mEmpty()) mOrder.push_back(mNewBlock());
    at = mOrder.size() - 1;
    b = mOrder[at];
    k = mBlocks[static_cast<size_t>(b)].count;
  } else {
    b = mOrder[at];
    const Block& block = mBlocks[static_cast<size_t>(b)];
    k = FirstAtLeast(block.f + block.start, block.count, f);
  }
  Block* block = &mBlocks[static_cast<size_t>(b)];
  if (block->count == kBlock) {
    // Full: its upper half moves to a new block just after it.
    const int32_t half = kBlock / 2;
    const int32_t fresh = mNewBlock();
    block = &mBlocks[static_cast<size_t>(b)];
    Block& upper = mBlocks[static_cast<size_t>(fresh)];
    std::copy_n(block->nodes + block->start + half, kBlock - half, upper.nodes);
    std::copy_n(block->f + block->start + half, kBlock - half, upper.f);
    upper.count = kBlock - half;
    block->count = half;
    for (int32_t i = 0; i < upper.count; ++i) nodes[static_cast<size_t>(upper.nodes[i])].openBlock = fresh;
    mOrder.insert(mOrder.begin() + static_cast<std::ptrdiff_t>(at) + 1, fresh);
    mRefreshMax(b);
    mRefreshMax(fresh);
    if (k > half) {
      b = fresh;
      block = &upper;
      k -= half;
    }
  }
  if (block->start + block->count == kBlock) {
    MoveDown(block->nodes, block->start, block->count);
    MoveDown(block->f, block->start, block->count);
    block->start = 0;
  }
  int32_t* items = block->nodes + block->start;
  int32_t* fs = block->f + block->start;
  ShiftUp(items, k, block->count);
  ShiftUp(fs, k, block->count);
  items[k] = n;
  fs[k] = f;
  ++block->count;
  nodes[static_cast<size_t>(n)].openBlock = b;
  if (block->count == 1 || f > mMax[static_cast<size_t>(b)]) mMax[static_cast<size_t>(b)] = f;
}

void AStarOpenList::mLowered(std::vector<AStarNode>& nodes, int32_t n, int32_t oldF) {
  const int32_t b = nodes[static_cast<size_t>(n)].openBlock;
  if (b < 0) return;
  Block& block = mBlocks[static_cast<size_t>(b)];
  const int32_t k = block.start + IndexOf(block.nodes + block.start, block.count, n);
  block.f[k] = nodes[static_cast<size_t>(n)].f;
  if (oldF == mMax[static_cast<size_t>(b)]) mRefreshMax(b);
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
  miNodeBits = std::max(1, static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(moCapacity.searchNodes))));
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

int32_t AStar::mTakePathNode() {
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
int32_t AStar::mTakeNode() {
  int32_t n = miFreeNode;
  if (n >= 0) {
    miFreeNode = nodes[static_cast<std::size_t>(n)].link;
  } else {
    if (static_cast<int32_t>(nodes.size()) >= moCapacity.searchNodes) return -1;
    nodes.emplace_back();
    n = static_cast<int32_t>(nodes.size() - 1);
  }
  nodes[static_cast<std::size_t>(n)].link = -1;
  ++miUsedNodes;
  return n;
}

void AStar::mReturnNode(int32_t n) {
  AStarNode& node = nodes[static_cast<std::size_t>(n)];
  node.openBlock = -1;
  node.link = miFreeNode;
  miFreeNode = n;
  if (miUsedNodes <= 0)
    XTrace("Free'ed to many AStarNodes");
  else
    --miUsedNodes;
}

// Every node of the open and closed lists goes back to the pool: the open
// ones one by one, the closed list (linked through the same field as the free
// list) joined to the front of the free list whole. The cell table needs no
// clearing: the next search's stamp outdates its entries.
void AStar::mReturnSearchNodes(AStarRequest& request) {
  request.open.mDrain([&](int32_t n) { mReturnNode(n); });
  if (request.closedHead >= 0) {
    nodes[static_cast<std::size_t>(request.closedTail)].link = miFreeNode;
    miFreeNode = request.closedHead;
    if (request.closedCount > miUsedNodes) {
      XTrace("Free'ed to many AStarNodes");
      miUsedNodes = 0;
    } else {
      miUsedNodes -= request.closedCount;
    }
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

void AStar::mConsider(AStarRequest& request, int32_t parent, int32_t column, int32_t row, int32_t g) {
  const int32_t cellIndex = column + row * MAP_SIZE;
  uint32_t& entry = request.cellTable[static_cast<std::size_t>(cellIndex)];
  const uint32_t nodeMask = (1u << miNodeBits) - 1;
  if ((entry & ~nodeMask) == request.stamp) {
    const int32_t k = static_cast<int32_t>(entry & nodeMask);
    AStarNode& known = nodes[static_cast<std::size_t>(k)];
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
  AStarNode& node = nodes[static_cast<std::size_t>(n)];
  node.cellIndex = static_cast<uint16_t>(cellIndex);
  node.g = g;
  node.f = g + Heuristic(column, row, request.goalColumn, request.goalRow);
  node.parent = parent;
  entry = request.stamp | static_cast<uint32_t>(n);
  request.open.mInsert(nodes, n);
}

// The eight neighbours of a node: the four straight ones that a mover may
// enter, then each diagonal whose two straight neighbours are both open. The
// start cell is always open (a mover may leave a blocked cell); cells off the
// grid never are.
void AStar::mExpand(AStarRequest& request, int32_t n) {
  const AStarNode& node = nodes[static_cast<std::size_t>(n)];
  const int32_t x = node.cellIndex % MAP_SIZE, y = node.cellIndex / MAP_SIZE, g = node.g;
  const MapCell* cells = mpMap ? mpMap->cells.data() : nullptr;
  const int32_t start = request.startColumn + request.startRow * MAP_SIZE;
  const int32_t mode = request.mode;
  Object* const second = request.second;
  Object* const mover = request.mover;
  const auto open = [&](int32_t column, int32_t row) {
    if (!OnGrid(column, row)) return false;
    const int32_t c = column + row * MAP_SIZE;
    if (c == start) return true;
    if (!cells) return false;
    const MapCell& cell = cells[c];
    if (mode == AStarMode_Unblocked) return !cell.mIsBlocked(second, mover);
    if (mode == AStarMode_Legal) return cell.mIsOnLegalPath(second, mover);
    return false;
  };
  const bool north = open(x, y - 1);
  const bool east = open(x + 1, y);
  const bool south = open(x, y + 1);
  const bool west = open(x - 1, y);
  if (north) mConsider(request, n, x, y - 1, g + 2);
  if (east) mConsider(request, n, x + 1, y, g + 2);
  if (south) mConsider(request, n, x, y + 1, g + 2);
  if (west) mConsider(request, n, x - 1, y, g + 2);
  if (north && west && open(x - 1, y - 1)) mConsider(request, n, x - 1, y - 1, g + 3);
  if (north && east && open(x + 1, y - 1)) mConsider(request, n, x + 1, y - 1, g + 3);
  if (south && east && open(x + 1, y + 1)) mConsider(request, n, x + 1, y + 1, g + 3);
  if (south && west && open(x - 1, y + 1)) mConsider(request, n, x - 1, y + 1, g + 3);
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
  bool finished = false;
  while (request->expansions < budget) {
    const int32_t n = request->open.mPop(nodes);
    if (n < 0) {
      request->result = AStarResult_NoPath;
      finished = true;
      break;
    }
    AStarNode& node = nodes[static_cast<std::size_t>(n)];
    node.link = request->closedHead;
    request->closedHead = n;
    if (request->closedTail < 0) request->closedTail = n;
    ++request->closedCount;
    if (node.cellIndex == request->goalCell) {
      request->goalNode = n;
      finished = true;
      break;
    }
    mExpand(*request, n);
    ++request->expansions;
  }
  miExpansionsThisFrame += request->expansions;
  if (finished) mFinish(*request);
}

}  // namespace zarbo
