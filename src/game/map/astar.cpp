#include "game/map/astar.h"

#include <algorithm>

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
  moCapacity.searchNodes = std::max(0, moCapacity.searchNodes);
  requests.resize(static_cast<std::size_t>(moCapacity.requests));
  for (AStarRequest& request : requests) request.mpAStar = this;
}

// The pools are laid out on first use, so that a world that never searches
// stays small.
void AStar::mEnsurePools() {
  if (mbPoolsReady) return;
  mbPoolsReady = true;
  pathNodes.resize(static_cast<std::size_t>(moCapacity.pathNodes));
  for (int32_t i = 0; i < moCapacity.pathNodes; ++i)
    pathNodes[static_cast<std::size_t>(i)].next = i + 1 < moCapacity.pathNodes ? i + 1 : -1;
  miFreePathNode = moCapacity.pathNodes > 0 ? 0 : -1;
  nodes.resize(static_cast<std::size_t>(moCapacity.searchNodes));
  for (int32_t i = 0; i < moCapacity.searchNodes; ++i) {
    AStarNode& node = nodes[static_cast<std::size_t>(i)];
    node.poolNext = i + 1 < moCapacity.searchNodes ? i + 1 : -1;
    node.poolPrevious = i > 0 ? i - 1 : -1;
  }
  miFreeNode = moCapacity.searchNodes > 0 ? 0 : -1;
  miUsedNode = -1;
  miUsedNodes = 0;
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
  if (pathNodes.empty()) return moCapacity.pathNodes;
  int32_t n = 0;
  for (int32_t p = miFreePathNode; p >= 0 && n < moCapacity.pathNodes;
       p = pathNodes[static_cast<std::size_t>(p)].next)
    ++n;
  return n;
}

int32_t AStar::mTakeNode() {
  if (miFreeNode < 0) return -1;
  const int32_t n = miFreeNode;
  AStarNode& node = nodes[static_cast<std::size_t>(n)];
  miFreeNode = node.poolNext;
  if (miFreeNode >= 0) nodes[static_cast<std::size_t>(miFreeNode)].poolPrevious = -1;
  node.poolPrevious = -1;
  node.poolNext = miUsedNode;
  if (miUsedNode >= 0) nodes[static_cast<std::size_t>(miUsedNode)].poolPrevious = n;
  miUsedNode = n;
  ++miUsedNodes;
  return n;
}

void AStar::mReturnNode(int32_t n) {
  AStarNode& node = nodes[static_cast<std::size_t>(n)];
  if (node.poolPrevious >= 0)
    nodes[static_cast<std::size_t>(node.poolPrevious)].poolNext = node.poolNext;
  else
    miUsedNode = node.poolNext;
  if (node.poolNext >= 0) nodes[static_cast<std::size_t>(node.poolNext)].poolPrevious = node.poolPrevious;
  node = AStarNode{};
  node.poolNext = miFreeNode;
  if (miFreeNode >= 0) nodes[static_cast<std::size_t>(miFreeNode)].poolPrevious = n;
  miFreeNode = n;
  if (miUsedNodes <= 0)
    XTrace("Free'ed to many AStarNodes");
  else
    --miUsedNodes;
}

// Every node of the open and closed lists goes back to the pool; its cell
// table entry is cleared with it, so the table is clean for the next search.
void AStar::mReturnSearchNodes(AStarRequest& request) {
  for (int32_t* head : {&request.openHead, &request.closedHead}) {
    while (*head >= 0) {
      const int32_t n = *head;
      const AStarNode& node = nodes[static_cast<std::size_t>(n)];
      *head = node.listNext;
      if (!request.cellTable.empty()) request.cellTable[node.cellIndex] = 0;
      mReturnNode(n);
    }
  }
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

bool AStar::mIsPassable(const AStarRequest& request, int32_t column, int32_t row) const {
  if (!OnGrid(column, row)) return false;
  if (column == request.startColumn && row == request.startRow) return true;
  if (!mpMap) return false;
  const MapCell& cell = mpMap->cells[static_cast<std::size_t>(column + row * MAP_SIZE)];
  switch (request.mode) {
    case AStarMode_Unblocked:
      return !cell.mIsBlocked(request.second, request.mover);
    case AStarMode_Legal:
      return cell.mIsOnLegalPath(request.second, request.mover);
    default:
      return false;
  }
}

void AStar::mConsider(AStarRequest& request, int32_t parent, int32_t column, int32_t row, int32_t g) {
  const int32_t cellIndex = column + row * MAP_SIZE;
  int32_t& entry = request.cellTable[static_cast<std::size_t>(cellIndex)];
  if (entry != 0) {
    AStarNode& known = nodes[static_cast<std::size_t>(entry - 1)];
    if (g < known.g) {
      known.g = g;
      known.f = known.h + g;
      known.parent = parent;
    }
    return;
  }
  const int32_t n = mTakeNode();
  if (n < 0) return;
  AStarNode& node = nodes[static_cast<std::size_t>(n)];
  node.column = static_cast<uint16_t>(column);
  node.row = static_cast<uint16_t>(row);
  node.cellIndex = static_cast<uint16_t>(cellIndex);
  node.g = g;
  node.h = Heuristic(column, row, request.goalColumn, request.goalRow);
  node.f = g + node.h;
  node.parent = parent;
  node.state = 2;
  entry = n + 1;
  // Sorted by f; a new node goes ahead of the nodes of equal f.
  int32_t* link = &request.openHead;
  while (*link >= 0 && nodes[static_cast<std::size_t>(*link)].f < node.f)
    link = &nodes[static_cast<std::size_t>(*link)].listNext;
  node.listNext = *link;
  *link = n;
}

void AStar::mExpand(AStarRequest& request, int32_t n) {
  const AStarNode& node = nodes[static_cast<std::size_t>(n)];
  const int32_t x = node.column, y = node.row, g = node.g;
  const bool north = mIsPassable(request, x, y - 1);
  const bool east = mIsPassable(request, x + 1, y);
  const bool south = mIsPassable(request, x, y + 1);
  const bool west = mIsPassable(request, x - 1, y);
  if (north) mConsider(request, n, x, y - 1, g + 2);
  if (east) mConsider(request, n, x + 1, y, g + 2);
  if (south) mConsider(request, n, x, y + 1, g + 2);
  if (west) mConsider(request, n, x - 1, y, g + 2);
  if (north && west && mIsPassable(request, x - 1, y - 1)) mConsider(request, n, x - 1, y - 1, g + 3);
  if (north && east && mIsPassable(request, x + 1, y - 1)) mConsider(request, n, x + 1, y - 1, g + 3);
  if (south && east && mIsPassable(request, x + 1, y + 1)) mConsider(request, n, x + 1, y + 1, g + 3);
  if (south && west && mIsPassable(request, x - 1, y + 1)) mConsider(request, n, x - 1, y + 1, g + 3);
}

// The path from the goal node back to the start, then every node returned.
// A path pool that runs dry leaves no usable route: the search reports none.
void AStar::mFinish(AStarRequest& request) {
  request.state = AStarState_Done;
  if (request.goalNode >= 0) {
    for (int32_t n = request.goalNode; n >= 0; n = nodes[static_cast<std::size_t>(n)].parent) {
      if (miFreePathNode < 0) {
        XTrace("Ran out of PathNodes.. Increate MAX_ASTAR_PATHCOORDS");
        mReleasePath(request);
        request.result = AStarResult_NoPath;
        break;
      }
      const int32_t p = miFreePathNode;
      PathNode& path = pathNodes[static_cast<std::size_t>(p)];
      miFreePathNode = path.next;
      path.column = static_cast<int16_t>(nodes[static_cast<std::size_t>(n)].column);
      path.row = static_cast<int16_t>(nodes[static_cast<std::size_t>(n)].row);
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
    if (request->cellTable.empty()) request->cellTable.assign(MAP_SIZE * MAP_SIZE, 0);
    const int32_t n = mTakeNode();
    if (n >= 0) {
      AStarNode& node = nodes[static_cast<std::size_t>(n)];
      node.column = static_cast<uint16_t>(request->startColumn);
      node.row = static_cast<uint16_t>(request->startRow);
      node.cellIndex = static_cast<uint16_t>(request->startColumn + request->startRow * MAP_SIZE);
      node.g = 0;
      node.h = node.f =
          Heuristic(request->startColumn, request->startRow, request->goalColumn, request->goalRow);
      node.parent = -1;
      node.state = 2;
      node.listNext = -1;
      request->cellTable[node.cellIndex] = n + 1;
      request->openHead = n;
    }
  }

  request->expansions = 0;
  bool finished = false;
  while (request->expansions < budget) {
    const int32_t n = request->openHead;
    if (n < 0) {
      request->result = AStarResult_NoPath;
      finished = true;
      break;
    }
    AStarNode& node = nodes[static_cast<std::size_t>(n)];
    request->openHead = node.listNext;
    node.listNext = request->closedHead;
    request->closedHead = n;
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
