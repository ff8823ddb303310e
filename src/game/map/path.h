// A moving object's route: a stack of waypoints (cells for people, lanes for
// cars) and what it takes to plan it again. Person routes are searched by
// the grid path finder in slices under the map's path scheduler; car routes
// are planned at once over the road network.
#pragma once

#include <cstdint>

#include "zadu/fixed.h"

namespace zarbo {

class Object;
struct Lane;
struct AStarRequest;

constexpr int32_t PATH_STACK_SIZE = 512;
constexpr int32_t ROAD_ROUTE_BOUND = 200;

enum PathType : uint8_t {
  PathType_None = 0,
  PathType_Junctions = 1,   // car: lanes from the start lane to the goal lane
  PathType_Ahead = 2,       // car: the goal lies ahead on the start lane
  PathType_Behind = 3,      // car: the goal lies behind (or level) on the start lane
  PathType_ToRoadItem = 4,  // car: lanes to the goal road item's first lane
  PathType_Cells = 5,       // person: cells
};

enum PathStatus : int32_t {
  PathStatus_Idle = 0,
  PathStatus_Searching = 1,
  PathStatus_Ready = 2,
  PathStatus_Failed = 3
};

enum PathReason : int32_t {
  PathReason_Found = 0,
  PathReason_StartIsGoal = 3,
  PathReason_NoPath = 4,
  PathReason_LostSearch = 5,
  PathReason_NoSearchSlot = 6,
  PathReason_StackFull = 7,  // the route had more waypoints than the stack holds
};

struct Path {
  Path* next = nullptr;
  Path* previous = nullptr;
  Object* owner = nullptr;
  uint8_t legal = 0;
  uint32_t waypoints[PATH_STACK_SIZE] = {};
  int32_t fractionX = 0, fractionY = 0;
  FixedVector3 goalPosition;
  Object* goalObject = nullptr;
  Object* gateException = nullptr;  // a gate the owner may pass (a crew member's use order)
  int32_t count = 0;  // waypoints stored
  int32_t index = 0;  // the waypoint the owner heads for
  uint8_t type = PathType_None;
  int32_t status = PathStatus_Idle;
  int32_t reason = PathReason_Found;
  AStarRequest* request = nullptr;
  int32_t priority = 0;
  bool inUse = false;

  void mMoveToEnd() { index = count; }
  void mPlanIllegalPath(const FixedVector3& from, const FixedVector3& to, Object* goal,
                        const FixedVector3& fraction, int32_t newPriority);
  void mPlanLegalPath(const FixedVector3& from, const FixedVector3& to, Object* goal,
                      const FixedVector3& fraction, int32_t newPriority);
  void mReplan(const FixedVector3& from, const FixedVector3& to);
  void mReplanWithPriority(const FixedVector3& from, const FixedVector3& to, int32_t newPriority);
  void mPlanRoadRoute(const FixedVector3& from, const FixedVector3& to);
  void mStepSearch(int32_t pass);
  bool mIsSearchFinished() const { return status != PathStatus_Searching; }
  FixedVector3 mGetWaypointPos() const;
  Lane* mGetLane(int32_t i) const;

  // Returns the request to its slot and forgets it.
  void mReleaseRequest();

 private:
  void mEmpty();
  bool mPush(uint32_t waypoint);
  void mPushCell(int32_t column, int32_t row) {
    mPush((static_cast<uint32_t>(column) << 16) | static_cast<uint32_t>(row & 0xffff));
  }
  void mStepIllegal();
  void mStepLegalRough();
  void mStepLegalFinal();
  bool mbOverflowed = false;  // a waypoint was dropped by the current plan
};

}  // namespace zarbo
