/*
 * Drives cars over small road maps built by hand and checks their command state tick by tick:
 * stopping at a red junction, following and waiting behind another car, changing lanes, quarter
 * turns along the turn-arc table, parking in road-item bays and backing out, reversing to a goal
 * behind, leaving at the map edge, waiting at a gate, and routing through a turn. Each fixture
 * sizes the shared model with mModel, adds lane and junction pieces, then calls mBuildRoads; after
 * that, LaneOf reads the Lane record behind each piece. Cars are created, placed with a facing,
 * and activated, and mRun advances one car until a condition holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/path.h"
#include "game/map/roads.h"
#include "game/objects/car.h"
#include "game/objects/gate.h"
#include "game/graphics/mesh_renderer.h"
#include "platform/dialogs.h"
#include "platform/service.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

// The middle of a cell: 0x8000 is half a cell in 16.16 fixed point.
FixedVector3 Centre(int32_t column, int32_t row) {
  return CellPoint(column, row, 0x8000, 0x8000);
}

class CarDrivingTest : public ::testing::Test {
 protected:
  // Vehicle type 1 (top speed 10113, acceleration 84) with a model of the
  // given size.
  void mModel(float width, float length) {
    // Extents are width, length and height. The box is centred on the origin in x and y and rises
    // 0.5 from the ground.
    MeshModel* model = renderer.moStore.mFindModel("bmw", 1);
    model->moExtents = {width, length, 0.5f};
    model->moMin = {-width / 2, -length / 2, 0.0f};
    model->moMax = {width / 2, length / 2, 0.5f};
  }
  // Facing counts eighths of a turn, and in these tests the heading equals facing × 45: facing 4
  // is southbound at 180 and facing 0 is northbound at 0.
  Car* mCar(const FixedVector3& at, int32_t facing) {
    auto* car = static_cast<Car*>(world.objects().mCreateObject(ObjectTypeCar, 1, at));
    EXPECT_NE(car, nullptr);
    car->mPlace(facing, 1);
    car->mActivate();
    return car;
  }
  // Lanes are road pieces with subtype 0 and a direction; junctions use subtype 1 with direction
  // 0. The corners are x, y and x + w, y + h.
  MapPiece* mLane(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t direction) {
    return map().mAddPiece(MapPieceType_Road, 0, x, y, x + w, y + h, direction, 0);
  }
  MapPiece* mJunction(int32_t x, int32_t y, int32_t w, int32_t h) {
    return map().mAddPiece(MapPieceType_Road, 1, x, y, x + w, y + h, 0, 0);
  }
  void mBuildRoads() {
    map().mResetRoads();
    map().mBuildRoads();
  }
  static Lane* LaneOf(MapPiece* piece) { return static_cast<Lane*>(piece->record); }
  Map& map() { return world.map(); }
  // Ticks until the predicate holds, at most `limit` ticks; the ticks taken.
  template <class Until>
  int32_t mRun(Car* car, int32_t limit, Until until) {
    // The condition is checked before each update, so 0 means it held at the start. A match after
    // the last update returns `limit`, and -1 means it never held.
    for (int32_t i = 0; i < limit; ++i) {
      if (until()) return i;
      car->mUpdate();
    }
    return until() ? limit : -1;
  }

  // Members are built in declaration order, so the renderer and its service scope exist before the
  // world and are destroyed after it.
  MeshRenderer renderer;
  XServiceScope<MeshRenderer> rendererScope{&renderer};
  ObjectWorld world;
  XTraceCapture trace;
};

// A southbound road: lane A (column 20, rows 0..9), a one-cell junction at
// row 10, lane B (rows 11..29) ending at a second junction at row 30.
class StraightRoadTest : public CarDrivingTest {
 protected:
  // endJunction 0 marks a lane with no junction at its end, as in the map-edge test, so a non-zero
  // value shows that lane A ends in the box.
  void SetUp() override {
    mModel(0.8f, 1.4f);
    MapPiece* pa = mLane(20, 0, 1, 10, MapDirection_South);
    mJunction(20, 10, 1, 1);
    MapPiece* pb = mLane(20, 11, 1, 19, MapDirection_South);
    mJunction(20, 30, 1, 1);
    mBuildRoads();
    a = LaneOf(pa);
    b = LaneOf(pb);
    ASSERT_NE(a->endJunction, 0);
    box = &map().junctions[a->endJunction];
  }
  Lane* a = nullptr;
  Lane* b = nullptr;
  Junction* box = nullptr;
};

TEST_F(StraightRoadTest, RedStopsAtTheStopDistanceGreenLetsThrough) {
  // Putting South in the stop mask holds southbound traffic at this box.
  box->stopMask = MapDirection_South;
  Car* car = mCar(Centre(20, 1), 4);
  ASSERT_EQ(car->mpLane, a);
  ASSERT_EQ(car->command, CarCommand_EnterNode);
  // A stop counts only when speed is 0 and the braking flag is set.
  const int32_t stopped = mRun(car, 400, [&] { return car->speed == 0 && car->flags & CarFlag_Braking; });
  ASSERT_GE(stopped, 0);
  // Held before the stop distance, still in its lane.
  EXPECT_EQ(car->command, CarCommand_EnterNode);
  EXPECT_EQ(car->mpLane, a);
  // Widened to 64 bits so the subtraction cannot overflow. The gap left past the stop distance for
  // facing 4 must be at least 0 and less than the larger of one cell and the braking distance,
  // plus one cell; the braking distance is in whole cells, hence the << 16.
  const int64_t before = int64_t{car->mxGap.raw} - box->stopDistances[4].raw;
  EXPECT_GE(before, 0);
  EXPECT_LT(before, std::max<int64_t>(0x10000, int64_t{car->mGetBrakingDistance()} << 16) + 0x10000);
  const FixedVector3 held = car->position;
  for (int32_t i = 0; i < 20; ++i) car->mUpdate();
  EXPECT_EQ(car->position, held);
  // Green: through the box into lane B.
  box->stopMask = 0;
  // With the mask cleared, the car crosses the one-cell box and enters lane B still facing south.
  ASSERT_GE(mRun(car, 400, [&] { return car->mpLane == b; }), 0);
  EXPECT_EQ(car->facing, 4);
  EXPECT_EQ(car->mGetHeading(), 180);
  EXPECT_EQ(car->command, CarCommand_EnterNode);
  EXPECT_GT(car->position.y.raw, 11 << 16);
  // The crossing was let go.
  EXPECT_EQ(box->crossing[0][0], 0);
}

TEST_F(StraightRoadTest, FollowerNeverPassesItsGapAndWaitsBehind) {
  // The front car stands near the end of lane A, so the back car is handed it as the next car and
  // starts in Follow.
  Car* front = mCar(Centre(20, 8), 4);
  front->mSetCommand(CarCommand_DoNothing);  // stands still at the lane end
  Car* back = mCar(Centre(20, 1), 4);
  ASSERT_EQ(back->mpNextCar, front);
  ASSERT_EQ(back->command, CarCommand_Follow);
  int32_t minimum = back->mxGap.raw;
  // Records the smallest gap seen on any tick; it must stay positive all the way to FollowWait.
  const int32_t waited = mRun(back, 600, [&] {
    minimum = std::min(minimum, back->mxGap.raw);
    return back->command == CarCommand_FollowWait;
  });
  ASSERT_GE(waited, 0);
  EXPECT_GT(minimum, 0);
  EXPECT_EQ(back->speed, 0);
  const int64_t apart = int64_t{front->position.y.raw} - back->position.y.raw;
  // The cars end at least the sum of their two size.y values apart.
  EXPECT_GE(apart, int64_t{front->size.y.raw} + back->size.y.raw);
  // A step that would use the gap up is refused: nothing moves.
  back->mxGap = XFixed(100);
  back->speed = 3000;
  const FixedVector3 at = back->position;
  EXPECT_EQ(back->mDrive(3000, 1), 0);
  EXPECT_EQ(back->position, at);
  EXPECT_EQ(back->mxGap.raw, 100);
}

TEST_F(StraightRoadTest, FollowerHoldsAtTheStopLineTwoCellsBeforeTheBox) {
  box->stopMask = MapDirection_South;
  // The front car stands at row 9, so the back car is held at the red box's stop line and not
  // behind the front car.
  Car* front = mCar(Centre(20, 9), 4);
  front->mSetCommand(CarCommand_DoNothing);
  Car* back = mCar(Centre(20, 1), 4);
  ASSERT_EQ(back->command, CarCommand_Follow);
  ASSERT_GE(mRun(back, 600, [&] { return back->command == CarCommand_FollowWait; }), 0);
  // Its front stays before row 8, the line two cells before the box at row 10.
  EXPECT_LE(back->position.y.raw + back->size.y.raw, 8 << 16);
  EXPECT_GT(back->position.y.raw + back->size.y.raw, 6 << 16);
  // Green: it closes up behind the car ahead, past the line.
  box->stopMask = 0;
  // The command is set back to Follow by hand so the car picks up the front car again after the
  // light changes.
  back->mSetCommand(CarCommand_Follow);
  ASSERT_GE(mRun(back, 600, [&] { return back->command == CarCommand_FollowWait; }), 0);
  EXPECT_GT(back->position.y.raw + back->size.y.raw, 8 << 16);
  EXPECT_GT(back->mxGap.raw, 0);
}

TEST_F(StraightRoadTest, LaneEndWithoutCrossingWaitsAndRetries) {
  // No lane leaves the second junction: the car waits at lane B's end.
  Car* car = mCar(Centre(20, 20), 4);
  ASSERT_EQ(car->mpLane, b);
  ASSERT_GE(mRun(car, 300, [&] { return car->command == CarCommand_PickNodeExit; }), 0);
  const FixedVector3 at = car->position;
  for (int32_t i = 0; i < 10; ++i) car->mUpdate();
  EXPECT_EQ(car->command, CarCommand_PickNodeExit);
  EXPECT_EQ(car->position, at);
  EXPECT_EQ(car->mpNextLane, nullptr);
}

// Two southbound lanes, columns 20 and 21, meet a junction two cells wide at row 20, so the left
// lane's neighbour is the right lane.
TEST_F(CarDrivingTest, StuckWithoutRouteChangesIntoTheEmptyNeighbourLane) {
  mModel(0.8f, 1.4f);
  MapPiece* pl = mLane(20, 0, 1, 20, MapDirection_South);
  MapPiece* pr = mLane(21, 0, 1, 20, MapDirection_South);
  mJunction(20, 20, 2, 1);
  mBuildRoads();
  Lane* left = LaneOf(pl);
  Lane* right = LaneOf(pr);
  ASSERT_EQ(left->mFindNeighbourLane(), right);
  Car* front = mCar(Centre(20, 10), 4);
  front->mSetCommand(CarCommand_DoNothing);
  Car* back = mCar(Centre(20, 5), 4);
  ASSERT_GE(mRun(back, 400, [&] { return back->command == CarCommand_ChangeLane; }), 0);
  EXPECT_EQ(back->mpNextLane, right);
  // 32 ticks, 1/32 cell sideways each, the heading swinging 2 degrees a tick
  // out and back.
  const int32_t x0 = back->position.x.raw;
  for (int32_t tick = 0; tick < 32; ++tick) {
    back->mUpdate();
    // Each tick moves 2048 raw, 1/32 of 0x10000, to the east, so 32 ticks cross exactly one
    // column.
    EXPECT_EQ(back->position.x.raw, x0 + 2048 * (tick + 1)) << tick;
    // The swing rises 2 degrees a tick to 32 at tick 15 (heading 212), then falls: tick 16 gives
    // 30 and tick 31 gives 0, back to 180.
    const int32_t swing = tick < 16 ? 2 * (tick + 1) : 2 * (31 - tick);
    EXPECT_EQ(back->mGetHeading(), 180 + swing) << tick;
  }
  // After the 32 sideways ticks the car still belongs to the left lane; the next update moves it
  // into the right lane's queue.
  EXPECT_EQ(back->mpLane, left);
  back->mUpdate();
  EXPECT_EQ(back->mpLane, right);
  EXPECT_EQ(right->queue, back);
  EXPECT_EQ(back->mpNextLane, nullptr);
  EXPECT_EQ(back->command, CarCommand_EnterNode);
  EXPECT_EQ(back->mGetHeading(), 180);

  // With the neighbour lane taken, the car waits behind.
  Car* third = mCar(Centre(20, 4), 4);
  Car* blocker = mCar(Centre(21, 2), 4);
  blocker->mSetCommand(CarCommand_DoNothing);
  ASSERT_GE(mRun(third, 400, [&] { return third->command == CarCommand_FollowWait; }), 0);
  for (int32_t i = 0; i < 5; ++i) third->mUpdate();
  EXPECT_EQ(third->command, CarCommand_FollowWait);
  EXPECT_EQ(third->mpLane, left);
  EXPECT_EQ(third->miCounter, 1);
}

TEST_F(CarDrivingTest, TurnsFollowTheQuarterTurnTable) {
  mModel(0.8f, 1.4f);
  Car* car = mCar(Centre(40, 40), 4);
  struct Case {
    int32_t from, to;
  };
  // Each case is a quarter turn, two eighths either way.
  for (const Case& c : {Case{4, 6}, Case{4, 2}, Case{0, 2}, Case{6, 0}}) {
    // Gives the car half a cell of gap before each turn starts.
    car->mxGap = XFixed(0x8000);
    // Starting a turn sets the given command and a counter of 32 steps.
    car->mBeginTurn(c.from, CarCommand_EndTurn);
    EXPECT_EQ(car->command, CarCommand_EndTurn);
    EXPECT_EQ(car->miCounter, 32);
    const auto& arc = XWorldMathTables().turnArcTable[static_cast<std::size_t>(c.from)]
                                                     [static_cast<std::size_t>(c.to)];
    int32_t steps = 0;
    int32_t more = 1;
    while (more && steps < 40) {
      more = car->mStepTurn(c.from, c.to, 0);
      // The arc is walked backwards, from point 31 down to 0. Each step sets the position's
      // fraction within the cell and the heading, normalised to 0..359, from that point.
      const TurnArcPoint& point = arc[static_cast<std::size_t>(31 - steps)];
      EXPECT_EQ(car->position.x.raw & 0xffff, point.x);
      EXPECT_EQ(car->position.y.raw & 0xffff, point.y);
      EXPECT_EQ(car->mGetHeading(), ((point.heading % 360) + 360) % 360);
      ++steps;
    }
    EXPECT_EQ(steps, 32) << c.from << "->" << c.to;
    // From facing × 45 in steps of 2.8125 degrees to the new facing.
    const double first = c.from * 45 + ((c.to - c.from + 8) % 8 == 2 ? 2.8125 : -2.8125);
    EXPECT_NEAR(std::fmod(arc[31].heading + 360.0, 360.0), std::fmod(first + 360.0, 360.0), 1.0);
    EXPECT_EQ(((arc[0].heading % 360) + 360) % 360, c.to * 45);
  }
  // A turn that is no quarter turn ends at once on the target facing.
  for (const Case& c : {Case{4, 4}, Case{4, 0}}) {
    car->miCounter = 32;
    EXPECT_EQ(car->mStepTurn(c.from, c.to, 0), 0);
    EXPECT_EQ(car->mGetHeading(), c.to * 45);
  }
}

// A northbound lane (column 30, rows 10..29) between two junctions, a road
// item of two bays west of it (columns 28..29, rows 20..21).
class BayTest : public CarDrivingTest {
 protected:
  void SetUp() override {
    mModel(0.8f, 1.4f);
    // A northbound lane from row 10 to row 29 between junctions at rows 9 and 30. The road item
    // west of it becomes the lane's first item with two bays, so its full mask is 3.
    mJunction(30, 9, 1, 1);
    MapPiece* piece = mLane(30, 10, 1, 20, MapDirection_North);
    mJunction(30, 30, 1, 1);
    map().mAddPiece(MapPieceType_RoadItem, 0, 28, 20, 30, 22, MapDirection_West, 0);
    mBuildRoads();
    lane = LaneOf(piece);
    item = lane->roadItems[0];
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->lanes[0], lane);
    ASSERT_EQ(item->fullMask, 3u);
  }
  // The result of the world generator's next draw, leaving it untouched.
  static uint32_t PeekRandom(uint32_t n) {
    const uint32_t seed = XWorld().muRandomSeed;
    const uint32_t value = XWorld().mRandom(n);
    XWorld().muRandomSeed = seed;
    return value;
  }
  Lane* lane = nullptr;
  RoadItem* item = nullptr;
};

TEST_F(BayTest, TryParkBesideRules) {
  Car* car = mCar(Centre(30, 27), 0);
  ASSERT_EQ(car->mpLane, lane);
  // A cooldown of 1 refuses parking, and so does a length of 0xc001.
  car->miCooldown = 1;
  EXPECT_EQ(car->mTryParkBeside(item), -1);  // cooling down
  car->miCooldown = 0;
  const XFixed half = car->size.y;
  car->size.y = XFixed(0xc001);
  EXPECT_EQ(car->mTryParkBeside(item), -1);  // too long
  car->size.y = half;
  bool parked = false, refused = false;
  // Parking depends on a random draw, so the loop retries until it has seen both a park and a
  // refusal, with at most 50 tries. It frees the bay and sets Follow before each try.
  for (int32_t i = 0; i < 50 && !(parked && refused); ++i) {
    car->mReleaseBay();
    car->mSetCommand(CarCommand_Follow);
    // The car parks exactly when the peeked draw of 100 is above 50.
    const bool parks = PeekRandom(100) > 50;
    const int32_t slot = car->mTryParkBeside(item);
    EXPECT_EQ(slot >= 0, parks);
    if (slot >= 0) {
      parked = true;
      EXPECT_LT(slot, 2);
      EXPECT_EQ(item->occupancy, 1u << slot);
      EXPECT_EQ(car->command, CarCommand_WaitParking);
      // Target facing 2 points into the bays on the west side.
      EXPECT_EQ(car->mu8TargetFacing, 2);
    } else {
      refused = true;
    }
  }
  EXPECT_TRUE(parked && refused);
  // Both bay bits set means no bay is free, so every try is refused.
  item->occupancy = 3;  // no bay free
  car->miBaySlot = -1;
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(car->mTryParkBeside(item), -1);
}

TEST_F(BayTest, ParksBacksOutAndJoinsTheLane) {
  Car* car = mCar(Centre(30, 27), 0);
  car->miCooldown = 0;
  // Bay slot 0 is the bay on row 20.
  car->mTargetBay(item, 0);  // row 20
  ASSERT_EQ(car->command, CarCommand_WaitParking);
  ASSERT_GE(mRun(car, 600, [&] { return car->command == CarCommand_Parking; }), 0);
  EXPECT_EQ(car->facing, 2);
  EXPECT_EQ(car->mpLane, nullptr);
  EXPECT_EQ(lane->queue, nullptr);
  EXPECT_EQ(car->position.y.mInteger(), 20);
  EXPECT_LT(car->position.x.raw, 30 << 16);  // inside the item
  // While parked, the counter starts somewhere from 150 up to 749.
  EXPECT_GE(car->miCounter, 150);
  EXPECT_LT(car->miCounter, 750);
  EXPECT_EQ(item->occupancy, 1u);
  // The wait runs out: it backs out (44, 45) and joins the lane in order.
  car->miCounter = 1;
  car->mUpdate();
  ASSERT_EQ(car->command, CarCommand_PickParkingExit);
  car->mUpdate();
  EXPECT_EQ(car->command, CarCommand_StartReverseTurn);
  // Backing out sets a cooldown of 150 and the backing-out flag; speed is negative during the
  // reverse turn.
  EXPECT_EQ(car->miCooldown, 150);
  EXPECT_NE(car->flags & CarFlag_BackingOut, 0u);
  ASSERT_GE(mRun(car, 600, [&] { return car->command == CarCommand_EndReverseTurn; }), 0);
  EXPECT_LT(car->speed, 0);
  ASSERT_GE(mRun(car, 40, [&] { return car->mpLane != nullptr; }), 0);
  // Rejoined in the lane facing north, with the flag cleared and bay 0 freed.
  EXPECT_EQ(car->mpLane, lane);
  EXPECT_EQ(car->facing, 0);
  EXPECT_EQ(car->mGetHeading(), 0);
  EXPECT_EQ(car->flags & CarFlag_BackingOut, 0u);
  EXPECT_EQ(item->occupancy, 0u);
  EXPECT_EQ(car->command, CarCommand_EnterNode);
}

TEST_F(BayTest, PickParkingExitWithoutBayOrWithoutAnEmptyLane) {
  // Stopped in its lane at a route's end: no bay, it drives on.
  Car* inLane = mCar(Centre(30, 27), 0);
  // A car stopped in its lane with no bay moves from PickParkingExit straight to EnterNode.
  inLane->mStopAndPark(1, 0, 0);
  inLane->mUpdate();
  EXPECT_EQ(inLane->command, CarCommand_PickParkingExit);
  inLane->mUpdate();
  EXPECT_EQ(inLane->command, CarCommand_EnterNode);
  EXPECT_EQ(inLane->mpLane, lane);
  // Parked in a bay while the lane beside has a car: it stays and retries.
  Car* parked = mCar(Centre(29, 20), 2);
  ASSERT_EQ(parked->mpBayItem, item);
  parked->miCounter = 0;
  parked->mSetCommand(CarCommand_PickParkingExit);
  const FixedVector3 at = parked->position;
  // inLane still stands in the lane beside the bay, so each tick the parked car retries without
  // moving or taking a next lane.
  for (int32_t i = 0; i < 5; ++i) {
    parked->mUpdate();
    EXPECT_EQ(parked->command, CarCommand_PickParkingExit);
    EXPECT_EQ(parked->position, at);
    EXPECT_EQ(parked->mpNextLane, nullptr);
  }
  // Freeing the car in the lane clears it, so the next update starts the reverse turn into that
  // lane.
  world.objects().mFreeObject(inLane);
  parked->mUpdate();
  EXPECT_EQ(parked->command, CarCommand_StartReverseTurn);
  EXPECT_EQ(parked->mpNextLane, lane);
}

TEST_F(StraightRoadTest, GoalBehindIsReachedBackwards) {
  Car* car = mCar(Centre(20, 20), 4);
  car->mSetCommand(CarCommand_DoNothing);
  // The goal is 5 rows behind a car facing south.
  const FixedVector3 goal = Centre(20, 15);
  car->mDriveTo(goal);
  // A goal behind is driven in reverse, which sets kindState 2.
  ASSERT_EQ(car->command, CarCommand_Reverse);
  ASSERT_EQ(car->kindState, 2);
  const int32_t y0 = car->position.y.raw;
  car->mUpdate();
  // The first reverse tick moves back 1011 raw on y, about 1/65 of a cell.
  EXPECT_EQ(car->position.y.raw, y0 - 1011);
  ASSERT_GE(mRun(car, 600, [&] { return car->command == CarCommand_Parking; }), 0);
  // The car stops within one cell of the goal, drops its route, and leaves no path in use.
  EXPECT_LT(std::abs(car->position.y.raw - goal.y.raw), 0x10000);
  EXPECT_EQ(car->route, nullptr);
  EXPECT_EQ(map().mUsedPaths(), 0);
}

TEST_F(CarDrivingTest, MapEdgeLaneSendsTheCarToTheNearestEntryLane) {
  mModel(0.8f, 1.4f);
  MapPiece* pe = mLane(60, 0, 1, 10, MapDirection_South);
  mJunction(60, 10, 1, 1);
  // Rows 11 to 127 reach the map's end, so this lane has no end junction.
  MapPiece* pg = mLane(60, 11, 1, 117, MapDirection_South);  // runs to the map's end
  mBuildRoads();
  Lane* entry = LaneOf(pe);
  Lane* edge = LaneOf(pg);
  ASSERT_EQ(edge->endJunction, 0);
  // A car on a lane with no end junction is given ExitLane.
  Car* car = mCar(Centre(60, 120), 4);
  ASSERT_EQ(car->mpLane, edge);
  ASSERT_EQ(car->command, CarCommand_ExitLane);
  ASSERT_GE(mRun(car, 600, [&] { return car->mpLane == entry; }), 0);
  // It reappears at the start of the only entry lane, the centre of cell (60, 0), and is gone from
  // the edge lane's queue.
  EXPECT_EQ(car->position, Centre(60, 0));
  EXPECT_EQ(edge->queue, nullptr);
}

TEST_F(CarDrivingTest, GatedLaneEndKeepsTheCarWaiting) {
  mModel(0.8f, 1.4f);
  MapPiece* piece = mLane(70, 0, 1, 20, MapDirection_South);
  mJunction(70, 20, 1, 1);
  mBuildRoads();
  Lane* lane = LaneOf(piece);
  auto* gate = static_cast<Gate*>(world.objects().mCreateObject(ObjectTypeGate, 0, Centre(70, 18)));
  ASSERT_NE(gate, nullptr);
  // Attaching the gate to the lane makes the car approach it and not the junction.
  lane->gate = gate;
  Car* car = mCar(Centre(70, 5), 4);
  ASSERT_EQ(car->command, CarCommand_ApproachGate);
  ASSERT_GE(mRun(car, 600, [&] { return car->command == CarCommand_WaitGate; }), 0);
  // The car's front edge stops at or before the gate's y.
  EXPECT_LE(car->position.y.raw + car->size.y.raw, gate->position.y.raw);
  const FixedVector3 at = car->position;
  for (int32_t i = 0; i < 50; ++i) car->mUpdate();
  EXPECT_EQ(car->command, CarCommand_WaitGate);
  EXPECT_EQ(car->position, at);
}


// A southbound lane turning east at a one-cell junction; the eastbound lane
// has a road item of two bays south of it.
class TurnRouteTest : public CarDrivingTest {
 protected:
  // A southbound lane (column 20, rows 0..9) meets a junction at (20, 10). An eastbound lane runs
  // along row 10 over columns 21..39 to a junction at (40, 10). The road item covers columns
  // 30..31, rows 11..12.
  void SetUp() override {
    mModel(0.8f, 1.4f);
    MapPiece* pa = mLane(20, 0, 1, 10, MapDirection_South);
    mJunction(20, 10, 1, 1);
    MapPiece* pe = mLane(21, 10, 19, 1, MapDirection_East);
    mJunction(40, 10, 1, 1);
    map().mAddPiece(MapPieceType_RoadItem, 0, 30, 11, 32, 13, MapDirection_South, 0);
    mBuildRoads();
    south = LaneOf(pa);
    east = LaneOf(pe);
    ASSERT_NE(east->roadItems[0], nullptr);
  }
  Lane* south = nullptr;
  Lane* east = nullptr;
};

TEST_F(TurnRouteTest, RouteThroughATurnEndsWithinTheGoalRadius) {
  Car* car = mCar(Centre(20, 2), 4);
  car->mSetCommand(CarCommand_DoNothing);
  // The goal lies on the eastbound lane, so the route runs through junctions and kindState is 1.
  const FixedVector3 goal = Centre(26, 10);
  car->mDriveTo(goal);
  ASSERT_NE(car->route, nullptr);
  EXPECT_EQ(car->route->type, PathType_Junctions);
  EXPECT_EQ(car->kindState, 1);
  bool turned = false;
  ASSERT_GE(mRun(car, 800,
                 [&] {
                   turned = turned || car->command == CarCommand_EndTurn;
                   return car->command == CarCommand_Parking;
                 }),
            0);
  EXPECT_TRUE(turned);
  EXPECT_EQ(car->mpLane, east);
  EXPECT_EQ(car->facing, 6);
  EXPECT_EQ(car->mGetHeading(), 270);
  // Shifting by 11 measures in 1/32 cells, so a sum of squares below 1024 means the car stopped
  // within one cell of the goal.
  const int64_t dx = (int64_t{car->position.x.raw} - goal.x.raw) >> 11;
  const int64_t dy = (int64_t{car->position.y.raw} - goal.y.raw) >> 11;
  EXPECT_LT(dx * dx + dy * dy, 1024);
  EXPECT_EQ(car->route, nullptr);
  // The turn freed the crossing it held at the first junction.
  EXPECT_EQ(map().junctions[south->endJunction].crossing[0][0], 0);
}

TEST_F(TurnRouteTest, RouteToARoadItemParksInTheGoalBay) {
  Car* car = mCar(Centre(20, 2), 4);
  car->mSetCommand(CarCommand_DoNothing);
  // A goal inside the road item makes the route end at the item.
  car->mDriveTo(Centre(31, 12));
  ASSERT_NE(car->route, nullptr);
  EXPECT_EQ(car->route->type, PathType_ToRoadItem);
  ASSERT_GE(mRun(car, 1200, [&] { return car->command == CarCommand_Parking; }), 0);
  RoadItem* item = east->roadItems[0];
  EXPECT_EQ(car->mpBayItem, item);
  // The car parks facing south in the bay in column 31, which is bay 1, so occupancy shows bit 1.
  EXPECT_EQ(car->facing, 4);
  EXPECT_EQ(car->position.x.mInteger(), 31);
  EXPECT_GE(car->position.y.raw, 11 << 16);
  EXPECT_EQ(item->occupancy, 1u << 1);
  EXPECT_EQ(car->route, nullptr);
  EXPECT_EQ(car->miCounter, 0);
}

}  // namespace
}  // namespace zarbo
