/*
 * Plans routes and runs their searches: cell routes come from the world's A* finder, car routes
 * from a depth-first search over lanes and junctions. The map pools Path objects in free and used
 * lists. Each frame, mUpdatePathSearches steps every used path in three priority passes until the
 * budget runs out or nothing changes. A legal route takes two searches: an unblocked rough one,
 * whose first and last legal cells bound a second, legal-mode one. Waypoints are packed cells for
 * cell routes and lane indices for car routes.
 */
#include "game/map/path.h"

#include <array>

#include "game/world/world.h"
#include "game/map/astar.h"
#include "game/map/map.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

// The scheduler loop checks this count only between rounds, so a round may run past it; passes
// inside a round stop starting at kSchedulerCycleCap.
constexpr int32_t kSchedulerFrameBudget = 480;
constexpr int32_t kSchedulerCycleCap = 5120;

AStar& PathFinder() {
  return XWorld().moAStar;
}
Map& PathMap() {
  return XWorld().moMap;
}

int32_t CellOf(XFixed v) {
  return v.raw >> 16;
}

// The car route search: one plan at a time.
struct RoadSearch {
  Map* map = nullptr;
  const Lane* goal = nullptr;
  int32_t bound = ROAD_ROUTE_BOUND;
  std::array<const Lane*, PATH_STACK_SIZE> current{};
  int32_t depth = 0;
  std::array<const Lane*, PATH_STACK_SIZE> best{};
  int32_t bestCount = 0;

  void mSearch(const Lane* lane, int32_t cost);
};

void RoadSearch::mSearch(const Lane* lane, int32_t cost) {
  if (!lane || cost > bound) return;
  // A route costing exactly the bound still reaches here and replaces best, so among equal costs
  // the last one found wins.
  if (lane == goal) {
    best = current;
    bestCount = depth;
    bound = cost;
    return;
  }
  if (lane->endJunction == 0 || lane->endJunction >= MAP_JUNCTIONS) return;
  Junction& junction = map->junctions[lane->endJunction];
  // A junction keeps the lowest cost it was reached at during this search and prunes dearer
  // arrivals. That cost is not lowered when the goal starts here in the reverse direction.
  if (cost > junction.routeBound) return;
  // current holds at most PATH_STACK_SIZE - 1 lanes, leaving one waypoint for the goal lane that
  // mPlanRoadRoute adds.
  if (depth >= PATH_STACK_SIZE - 1) return;
  current[static_cast<std::size_t>(depth++)] = lane;
  const int32_t opposite = OppositeDirection(lane->direction);
  if (!(goal && goal->startJunction == lane->endJunction && goal->direction == opposite))
    junction.routeBound = static_cast<int16_t>(cost);
  // Tries the eight direction bits, 1 to 128, with d as each bit's index, and skips the reverse of
  // the lane. Each leaving list ends at its first null, and going straight on needs the same
  // across value. A lane costs its length plus 1, so one from 4 to 14 adds 11.
  for (int32_t bit = 1, d = 0; bit <= 128; bit <<= 1, ++d) {
    if (bit == opposite) continue;
    for (const Lane* next : junction.leaving[d]) {
      if (!next) break;
      if (next->endJunction == 0) continue;
      if (bit == lane->direction && next->across != lane->across) continue;
      mSearch(next, cost + (next->end - next->start) + 1);
    }
  }
  --depth;
}

// The goal lane of a search: the piece's lane, or a road item's first lane.
const Lane* PieceLane(const MapPiece* piece) {
  if (!piece || piece->type != MapPieceType_Road || piece->subtype != 0 || piece->laneDirection == 0)
    return nullptr;
  return static_cast<const Lane*>(piece->record);
}

const RoadItem* PieceRoadItem(const MapPiece* piece) {
  if (!piece || piece->type != MapPieceType_RoadItem || !piece->record) return nullptr;
  const auto* item = static_cast<const RoadItem*>(piece->record);
  return item->mCountLanes() > 0 ? item : nullptr;
}

}  // namespace

// ---- the map's route pool -----------------------------------------------------

Path* Map::mAllocPath() {
  // Returns null when the pool is empty; otherwise the path joins the used list as idle and in
  // use.
  Path* path = freePaths.mPop();
  if (!path) return nullptr;
  usedPaths.mPush(path);
  path->status = PathStatus_Idle;
  path->inUse = true;
  return path;
}

void Map::mFreePath(Path* path) {
  // Null or unused paths are ignored, so a second free of the same path returns early. The request
  // is released before the reset drops its pointer.
  if (!path || !path->inUse) return;
  usedPaths.mRemove(path);
  if (path->request) path->request->mRelease();
  *path = Path{};
  freePaths.mPush(path);
}

int32_t Map::mUsedPaths() const {
  int32_t n = 0;
  for (const Path* path = usedPaths.head; path && n < MAP_PATHS; path = path->next) ++n;
  return n;
}

int32_t Map::mLaneIndex(const Lane* lane) const {
  // Null and pointers outside the array give 0, the same index mGetLane rejects.
  if (!lane || lane < lanes.data() || lane >= lanes.data() + MAP_LANES) return 0;
  return static_cast<int32_t>(lane - lanes.data());
}

int32_t Map::mJunctionIndex(const Junction* junction) const {
  if (!junction || junction < junctions.data() || junction >= junctions.data() + MAP_JUNCTIONS) return 0;
  return static_cast<int32_t>(junction - junctions.data());
}

void Map::mUpdatePathSearches() {
  ++moTickCalls.pathSearches;
  AStar& finder = PathFinder();
  // Rounds repeat while any request is queued or searching and budget is left. Passes 0, 1 and 2
  // each step only the paths whose priority equals the pass.
  finder.mResetFrameCounters();
  while (finder.mCountQueued() + finder.mCountSearching() > 0 &&
         finder.miExpansionsThisFrame < kSchedulerFrameBudget) {
    const int32_t expansionsBefore = finder.miExpansionsThisFrame;
    bool changed = false;
    for (int32_t pass = 0; pass < 3; ++pass) {
      if (finder.miExpansionsThisFrame >= kSchedulerCycleCap) break;
      int32_t walked = 0;
      for (Path* path = usedPaths.head; path && walked < MAP_PATHS; path = path->next, ++walked) {
        const int32_t status = path->status;
        const AStarRequest* request = path->request;
        const int32_t stage = request ? request->stage : -1;
        path->mStepSearch(pass);
        if (path->status != status || path->request != request || (request && request->stage != stage))
          changed = true;
      }
    }
    // A request that no route steps would keep the loop going for ever.
    if (!changed && finder.miExpansionsThisFrame == expansionsBefore) break;
  }
}

// ---- planning -----------------------------------------------------------------

void Path::mEmpty() {
  count = 0;
  index = 0;
  mbOverflowed = false;
}

// A full stack sets mbOverflowed instead of growing; planners push the whole route and test
// mbOverflowed once at the end.
bool Path::mPush(uint32_t waypoint) {
  if (count >= PATH_STACK_SIZE) {
    XTrace("Out of PathStack");
    mbOverflowed = true;
    return false;
  }
  waypoints[count++] = waypoint;
  return true;
}

void Path::mReleaseRequest() {
  if (request) request->mRelease();
  request = nullptr;
}

// Plans over unblocked cells. If start and goal share a cell, the route is ready at once with that
// one cell; otherwise an A* request starts and the path waits in the searching state. The low 16
// bits of fraction let mGetWaypointPos put the mover at the same spot inside every cell.
void Path::mPlanIllegalPath(const FixedVector3& from, const FixedVector3& to, Object* goal,
                            const FixedVector3& fraction, int32_t newPriority) {
  mEmpty();
  legal = 0;
  priority = newPriority;
  reason = PathReason_Found;
  mReleaseRequest();
  type = PathType_Cells;
  goalPosition = to;
  goalObject = goal;
  fractionX = fraction.x.raw & 0xffff;
  fractionY = fraction.y.raw & 0xffff;
  if (CellOf(from.x) == CellOf(to.x) && CellOf(from.y) == CellOf(to.y)) {
    status = PathStatus_Ready;
    mPushCell(CellOf(to.x), CellOf(to.y));
    return;
  }
  request = PathFinder().mStartRequest(owner, CellOf(from.x), CellOf(from.y), CellOf(to.x), CellOf(to.y),
                                       AStarMode_Unblocked);
  if (!request) {
    status = PathStatus_Failed;
    reason = PathReason_NoSearchSlot;
    return;
  }
  request->legal = 0;
  // Any result other than AStarResult_Found straight after the start fails the path, with that
  // result as reason.
  if (request->result != AStarResult_Found) {
    status = PathStatus_Failed;
    reason = request->result;
    mReleaseRequest();
    return;
  }
  status = PathStatus_Searching;
}

// Pushes the start cell, then starts stage 0, the rough unblocked search that mStepLegalRough
// narrows later. Goal and fraction are stored whether or not a request slot was free.
void Path::mPlanLegalPath(const FixedVector3& from, const FixedVector3& to, Object* goal,
                          const FixedVector3& fraction, int32_t newPriority) {
  mEmpty();
  legal = 1;
  priority = newPriority;
  reason = PathReason_Found;
  mPushCell(CellOf(from.x), CellOf(from.y));
  mReleaseRequest();
  request = PathFinder().mStartRequest(owner, CellOf(from.x), CellOf(from.y), CellOf(to.x), CellOf(to.y),
                                       AStarMode_Unblocked);
  if (request) {
    request->legal = 1;
    request->stage = 0;
    status = PathStatus_Searching;
  } else {
    status = PathStatus_Failed;
    reason = PathReason_NoSearchSlot;
  }
  type = PathType_Cells;
  goalPosition = to;
  goalObject = goal;
  fractionX = fraction.x.raw & 0xffff;
  fractionY = fraction.y.raw & 0xffff;
}

void Path::mReplan(const FixedVector3& from, const FixedVector3& to) {
  mReplanWithPriority(from, to, priority);
}

// Rebuilds the fraction from the stored low bits and keeps the legal mode and goal object of the
// last plan.
void Path::mReplanWithPriority(const FixedVector3& from, const FixedVector3& to, int32_t newPriority) {
  FixedVector3 fraction;
  fraction.x.raw = fractionX;
  fraction.y.raw = fractionY;
  if (legal)
    mPlanLegalPath(from, to, goalObject, fraction, newPriority);
  else
    mPlanIllegalPath(from, to, goalObject, fraction, newPriority);
}

FixedVector3 Path::mGetWaypointPos() const {
  // The waypoint's high 16 bits are the column and its low 16 bits the row: 0x00050003 with
  // fractionX 0x8000 gives x raw 0x58000, or 5.5 cells. An index outside the stack reads as cell
  // 0,0.
  const uint32_t cell = index < count && index >= 0 ? waypoints[index] : 0;
  FixedVector3 out;
  out.x.raw = static_cast<int32_t>(((cell >> 16) << 16) | static_cast<uint32_t>(fractionX & 0xffff));
  out.y.raw = static_cast<int32_t>(((cell & 0xffff) << 16) | static_cast<uint32_t>(fractionY & 0xffff));
  out.z.raw = 0;
  return out;
}

Lane* Path::mGetLane(int32_t i) const {
  if (i < 0 || i >= count || waypoints[i] == 0 || waypoints[i] >= static_cast<uint32_t>(MAP_LANES))
    return nullptr;
  return &PathMap().lanes[waypoints[i]];
}

// ---- stepping a search -------------------------------------------------------

void Path::mStepSearch(int32_t pass) {
  if (status != PathStatus_Searching) return;
  if (!request) {
    status = PathStatus_Failed;
    reason = PathReason_LostSearch;
    return;
  }
  // Only the pass matching this path's priority runs its request, and only a request in the done
  // state is turned into waypoints.
  if (priority != pass) return;
  PathFinder().mRunRequest(request, priority, 0);
  if (request->state != AStarState_Done) return;
  if (!request->legal)
    mStepIllegal();
  else if (request->stage == 0)
    mStepLegalRough();
  else
    mStepLegalFinal();
}

// Rebuilds the route from A*'s node list, skipping the head node and ending with the goal cell.
// With no nodes, only AStarResult_StartIsGoal leaves a one-cell route; a lone head node gives just
// the goal cell.
void Path::mStepIllegal() {
  const AStar& finder = PathFinder();
  status = PathStatus_Ready;
  reason = request->result;
  mEmpty();
  const int32_t goalColumn = request->goalColumn, goalRow = request->goalRow;
  const int32_t head = request->pathHead;
  if (head < 0) {
    if (request->result == AStarResult_StartIsGoal) mPushCell(goalColumn, goalRow);
  } else if (finder.mGetPathNode(head).next < 0) {
    mPushCell(goalColumn, goalRow);
  } else {
    for (int32_t p = finder.mGetPathNode(head).next; p >= 0; p = finder.mGetPathNode(p).next)
      mPushCell(finder.mGetPathNode(p).column, finder.mGetPathNode(p).row);
    mPushCell(goalColumn, goalRow);
  }
  mReleaseRequest();
  if (mbOverflowed) {
    status = PathStatus_Failed;
    reason = PathReason_StackFull;
  }
}

// Pushes the rough route's leading cells up to the first legal cell, and a backward walk from the
// tail finds the last legal cell. Both coordinates are written to the request and copied to locals
// before it is released. A legal-mode stage 1 search then starts between them, and the status
// stays searching.
void Path::mStepLegalRough() {
  const AStar& finder = PathFinder();
  Map& map = PathMap();
  reason = request->result;
  auto legalCell = [&map](int32_t p, const AStar& f) {
    const PathNode& node = f.mGetPathNode(p);
    const MapCell* cell = map.mGetCell(node.column, node.row);
    return cell && cell->mIsOnLegalPath(nullptr, nullptr);
  };
  int32_t first = -1, last = -1;
  for (int32_t p = request->pathHead; p >= 0; p = finder.mGetPathNode(p).next) {
    if (legalCell(p, finder)) {
      first = p;
      break;
    }
    mPushCell(finder.mGetPathNode(p).column, finder.mGetPathNode(p).row);
  }
  for (int32_t p = request->pathTail; p >= 0; p = finder.mGetPathNode(p).previous) {
    if (legalCell(p, finder)) {
      last = p;
      break;
    }
  }
  AStarRequest* rough = request;
  if (first >= 0) {
    rough->firstLegalColumn = finder.mGetPathNode(first).column;
    rough->firstLegalRow = finder.mGetPathNode(first).row;
  }
  if (last >= 0) {
    rough->lastLegalColumn = finder.mGetPathNode(last).column;
    rough->lastLegalRow = finder.mGetPathNode(last).row;
  }
  const int32_t fc = rough->firstLegalColumn, fr = rough->firstLegalRow;
  const int32_t lc = rough->lastLegalColumn, lr = rough->lastLegalRow;
  mReleaseRequest();
  if (mbOverflowed) {
    status = PathStatus_Failed;
    reason = PathReason_StackFull;
    return;
  }
  // Without two distinct legal cells the route stays searching with no
  // request and fails at its next step.
  if (first < 0 || last < 0 || (fc == lc && fr == lr)) return;
  request = PathFinder().mStartRequest(owner, fc, fr, lc, lr, AStarMode_Legal);
  if (!request) return;
  request->legal = 1;
  request->stage = 1;
}

// Appends the whole legal-mode route after the cells kept from the rough stage.
void Path::mStepLegalFinal() {
  const AStar& finder = PathFinder();
  status = PathStatus_Ready;
  for (int32_t p = request->pathHead; p >= 0; p = finder.mGetPathNode(p).next)
    mPushCell(finder.mGetPathNode(p).column, finder.mGetPathNode(p).row);
  mReleaseRequest();
  if (mbOverflowed) {
    status = PathStatus_Failed;
    reason = PathReason_StackFull;
  }
}

// ---- car routes ---------------------------------------------------------------

void Path::mPlanRoadRoute(const FixedVector3& from, const FixedVector3& to) {
  Map& map = PathMap();
  const MapPiece* startPiece = map.mGetCellAt(from)->mGetPiece();
  const MapPiece* goalPiece = map.mGetCellAt(to)->mGetPiece();
  goalPosition = to;
  mEmpty();
  RoadSearch search;
  search.map = &map;
  int32_t walked = 0;
  for (Junction* j = map.usedJunctions.head; j && walked < MAP_JUNCTIONS; j = j->next, ++walked)
    j->routeBound = ROAD_ROUTE_BOUND;

  const Lane* startLane = PieceLane(startPiece);
  const Lane* goalLane = PieceLane(goalPiece);
  const RoadItem* startItem = PieceRoadItem(startPiece);
  const RoadItem* goalItem = PieceRoadItem(goalPiece);
  // On a single lane no search runs: the route stays empty, and type says whether to lies ahead
  // along the lane's axis, north meaning smaller y.
  if (startLane && goalLane && startLane == goalLane) {
    bool ahead = false;
    switch (startLane->direction) {
      case MapDirection_North:
        ahead = to.y.raw < from.y.raw;
        break;
      case MapDirection_South:
        ahead = to.y.raw > from.y.raw;
        break;
      case MapDirection_West:
        ahead = to.x.raw < from.x.raw;
        break;
      case MapDirection_East:
        ahead = to.x.raw > from.x.raw;
        break;
      default:
        break;
    }
    type = ahead ? PathType_Ahead : PathType_Behind;
    return;
  }
  if (startLane && goalLane) {
    search.goal = goalLane;
    type = PathType_Junctions;
    if (startLane->endJunction == 0) return;
    search.mSearch(startLane, 0);
  } else if (startItem && goalLane) {
    search.goal = goalLane;
    type = PathType_Junctions;
    for (const Lane* lane : startItem->lanes)
      if (lane) search.mSearch(lane, 0);
  } else if (startLane && goalItem) {
    search.goal = goalItem->lanes[0];
    type = PathType_ToRoadItem;
    search.mSearch(startLane, 0);
  } else if (startItem && goalItem) {
    search.goal = goalItem->lanes[0];
    type = PathType_ToRoadItem;
    for (const Lane* lane : startItem->lanes)
      if (lane) search.mSearch(lane, 0);
  } else {
    // Any other mix of pieces leaves the route empty and type unchanged.
    return;
  }
  for (int32_t i = 0; i < search.bestCount; ++i)
    mPush(static_cast<uint32_t>(map.mLaneIndex(search.best[static_cast<std::size_t>(i)])));
  if (search.goal) mPush(static_cast<uint32_t>(map.mLaneIndex(search.goal)));
}

}  // namespace zarbo
