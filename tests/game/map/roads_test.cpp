/*
 * Exercises the road network the map builds from its pieces: junctions, lanes and road items
 * become records hung on each MapPiece, and the tests probe their links, light programmes,
 * crossing reservations, lane queues and route planning. The RoadsTest helpers add pieces to the
 * fixture's empty map. mBuild must run after every piece is placed and before any record is read.
 * mTee builds one shared T layout that several tests reuse, and mCar makes cars by hand so their
 * place along a lane can be set exactly.
 */
#include "game/map/roads.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/map/path.h"
#include "game/objects/car.h"
#include "world_map_fixture.h"

namespace zarbo {
namespace {

// Each test starts from the empty map the world fixture provides.
class RoadsTest : public WorldMapFixture {
 protected:
  // A piece is given by corner and size, and the map receives the far corner as x + w, y + h. The
  // lane argument carries a lane's direction (see mLane), and exits is passed through unchanged.
  MapPiece* mPiece(uint8_t type, uint8_t subtype, int32_t x, int32_t y, int32_t w, int32_t h,
                   uint8_t lane = 0, uint8_t exits = 0) {
    return map().mAddPiece(type, subtype, x, y, x + w, y + h, lane, exits);
  }
  // A road piece of subtype 0 is a lane; these tests use subtype 1 road pieces as junctions.
  MapPiece* mLane(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t direction) {
    return mPiece(MapPieceType_Road, 0, x, y, w, h, direction);
  }
  // Resets before building, so a later call builds the network again from the pieces now on the
  // map.
  void mBuild() {
    map().mResetRoads();
    map().mBuildRoads();
  }
  // Meaningful only after mBuild. A piece that built nothing keeps a null record, as the lane
  // without a direction shows.
  static Lane* LaneOf(const MapPiece* piece) { return static_cast<Lane*>(piece->record); }
  static Junction* JunctionOf(const MapPiece* piece) { return static_cast<Junction*>(piece->record); }

  // A T junction of 2 x 2 cells at (20, 20) with arms to the north, west and
  // east; the east arm's outgoing lane ends in a second junction.
  struct Tee {
    // Fields follow the creation order in mTee; the optional Area corners are not kept.
    MapPiece *junction, *southbound, *northbound, *eastIn, *westOut, *westIn, *eastOut, *endJunction;
  };
  // The junction covers columns and rows 20..21. Southbound runs down column 20 over rows 10..19
  // and northbound up column 21. eastIn and westOut lie on rows 21 and 20 west of the box (columns
  // 10..19), and westIn and eastOut on rows 20 and 21 east of it (columns 22..31). eastOut ends at
  // the 1 x 1 junction at (32, 21). With corners set, four Area pieces beside the box carry exit
  // values, and the light test shows they raise the phase count from 4 to 6.
  Tee mTee(bool corners) {
    Tee t{};
    t.junction = mPiece(MapPieceType_Road, 1, 20, 20, 2, 2);
    t.southbound = mLane(20, 10, 1, 10, MapDirection_South);
    t.northbound = mLane(21, 10, 1, 10, MapDirection_North);
    t.eastIn = mLane(10, 21, 10, 1, MapDirection_East);
    t.westOut = mLane(10, 20, 10, 1, MapDirection_West);
    t.westIn = mLane(22, 20, 10, 1, MapDirection_West);
    t.eastOut = mLane(22, 21, 10, 1, MapDirection_East);
    t.endJunction = mPiece(MapPieceType_Road, 1, 32, 21, 1, 1);
    if (corners) {
      mPiece(MapPieceType_Area, 0, 18, 22, 1, 1, 0, 1);
      mPiece(MapPieceType_Area, 0, 19, 18, 1, 1, 0, 64);
      mPiece(MapPieceType_Area, 1, 23, 19, 1, 1, 0, 16);
      mPiece(MapPieceType_Area, 0, 22, 23, 1, 1, 0, 4);
    }
    mBuild();
    return t;
  }
  // The column is stored as its cell centre in 16.16 fixed point, as At does. The row stays raw so
  // a test can put a car part way along a lane, and a size.y of 0x10000 is one cell.
  std::unique_ptr<Car> mCar(int32_t id, int32_t column, int32_t rowRaw) {
    auto car = std::make_unique<Car>();
    car->poolIndex = id;
    car->position.x.raw = (column << 16) | 0x8000;
    car->position.y.raw = rowRaw;
    car->size.y.raw = 0x10000;
    car->hitPoints = 100;
    return car;
  }
};

// The joint at (10, 10) sits between two southbound lanes in column 10, one on rows 0..9 and one
// on rows 11..20.
TEST_F(RoadsTest, StraightPieceBetweenTwoLanes) {
  MapPiece* in = mLane(10, 0, 1, 10, MapDirection_South);
  MapPiece* joint = mPiece(MapPieceType_Road, 1, 10, 10, 1, 1);
  MapPiece* out = mLane(10, 11, 1, 10, MapDirection_South);
  mBuild();
  Junction* j = JunctionOf(joint);
  ASSERT_NE(j, nullptr);
  // Lanes name junctions by their uint8 index into map().junctions, so the index is recovered by
  // pointer difference.
  const uint8_t index = static_cast<uint8_t>(j - map().junctions.data());
  EXPECT_EQ(LaneOf(in)->endJunction, index);
  EXPECT_EQ(LaneOf(out)->startJunction, index);
  // Lane ends are inclusive rows: a piece at row 0 with height 10 gives start 0 and end 9. across
  // is its column, 10.
  EXPECT_EQ(LaneOf(in)->start, 0);
  EXPECT_EQ(LaneOf(in)->end, 9);
  EXPECT_EQ(LaneOf(in)->across, 10);
  EXPECT_EQ(j->entering[4][0], LaneOf(in));
  EXPECT_EQ(j->leaving[4][0], LaneOf(out));
  // A junction with one way in and one way out gets no light phases and a zero stop distance.
  EXPECT_EQ(j->phaseCount, 0);
  EXPECT_EQ(j->stopDistances[0].raw, 0);
  // Only the upper lane counts as an entry lane; the lower one starts at the joint.
  EXPECT_EQ(map().miEntryLaneCount, 1);
  EXPECT_EQ(map().entryLanes[0], LaneOf(in));
  EXPECT_TRUE(trace.mContains("road network of 2 lanes, 1 junctions"));
}

TEST_F(RoadsTest, TeeJunctionLightsAndStopDistances) {
  struct Case {
    bool corners;
    int32_t phases;
    int32_t stop;
  };
  // Each case gives the expected phase count and the raw stop distance, which is checked at the
  // four even facings.
  for (const Case c : {Case{true, 6, 0x20000}, Case{false, 4, 0x8000}}) {
    SCOPED_TRACE(c.corners ? "with corner exits" : "without");
    // Clears the previous case's pieces so the second Tee is built on an empty map.
    map().mResetPools();
    Tee t = mTee(c.corners);
    Junction* j = JunctionOf(t.junction);
    EXPECT_EQ(j->leavingMask, 1 | 4 | 64);
    EXPECT_EQ(j->enteringMask, 16 | 4 | 64);
    EXPECT_EQ(j->phaseCount, c.phases);
    for (int32_t facing : {0, 2, 4, 6}) EXPECT_EQ(j->stopDistances[facing].raw, c.stop) << facing;
    // The opening stop mask, the countdown and the phase entries checked here are the same in both
    // cases. Only the phase count and the stop distances differ.
    EXPECT_EQ(j->stopMask, 17);
    EXPECT_EQ(j->countdown, 180);
    EXPECT_EQ(j->phaseStopMasks[2], 68);
    EXPECT_EQ(j->phaseDurations[3], 150);
    if (c.phases == 6) {
      EXPECT_EQ(j->phaseDurations[5], 240);
    }
  }
}

// Lane seven is added before lane six, yet six takes the first slot, so slot order follows across
// and not creation.
TEST_F(RoadsTest, LanesAreListedByPositionAcross) {
  MapPiece* joint = mPiece(MapPieceType_Road, 1, 6, 10, 2, 2);
  MapPiece* seven = mLane(7, 0, 1, 10, MapDirection_South);
  MapPiece* six = mLane(6, 0, 1, 10, MapDirection_South);
  mBuild();
  Junction* j = JunctionOf(joint);
  EXPECT_EQ(j->entering[4][0], LaneOf(six));
  EXPECT_EQ(j->entering[4][1], LaneOf(seven));
  EXPECT_EQ(j->entering[4][2], nullptr);
  // Those two lanes run side by side: each is the other's neighbour.
  EXPECT_EQ(LaneOf(six)->mFindNeighbourLane(), LaneOf(seven));
}

// Edge cases for building: a junction at the origin, one that no lane reaches, a 10 x 10 box, a
// lane with direction 0 and a junction no lane touches.
TEST_F(RoadsTest, HostileJunctionsAndLanes) {
  MapPiece* corner = mPiece(MapPieceType_Road, 1, 0, 0, 2, 2);
  MapPiece* east = mLane(2, 0, 8, 1, MapDirection_East);
  MapPiece* far = mPiece(MapPieceType_Road, 1, 126, 126, 2, 2);
  MapPiece* big = mPiece(MapPieceType_Road, 1, 50, 50, 10, 10);
  MapPiece* into = mLane(55, 40, 1, 10, MapDirection_South);
  MapPiece* past = mLane(55, 60, 1, 10, MapDirection_South);
  MapPiece* noDirection = mLane(40, 10, 1, 10, 0);
  MapPiece* dead = mPiece(MapPieceType_Road, 1, 40, 20, 1, 1);
  mBuild();
  EXPECT_EQ(LaneOf(east)->startJunction, map().mJunctionIndex(JunctionOf(corner)));
  // Setting up lights on a junction with no lanes still gives the four-phase programme and the
  // 0x8000 stop distance of the cornerless Tee.
  JunctionOf(far)->mSetUpLights(true);
  EXPECT_EQ(JunctionOf(far)->phaseCount, 4);
  EXPECT_EQ(JunctionOf(far)->stopDistances[0].raw, 0x8000);

  Junction* wide = JunctionOf(big);
  EXPECT_EQ(LaneOf(into)->endJunction, map().mJunctionIndex(wide));
  EXPECT_EQ(LaneOf(past)->startJunction, map().mJunctionIndex(wide));
  // The 10 x 10 box links its lanes but has no crossing grid, so both kinds of reservation return
  // 0 and reserve nothing.
  EXPECT_FALSE(wide->mHasCrossingGrid());
  EXPECT_EQ(wide->mReserveCrossing(1, LaneOf(into), LaneOf(past), XFixed()).raw, 0);
  EXPECT_EQ(wide->mReserveCells(1, 0, 0, 0, 0), 0);

  // A lane piece with direction 0 builds no Lane.
  EXPECT_EQ(noDirection->record, nullptr);
  EXPECT_EQ(JunctionOf(dead)->enteringMask, 0);
  EXPECT_EQ(JunctionOf(dead)->leavingMask, 0);
}

// The bay is 3 x 1 at (40, 40) and faces north. Lanes lie on rows 41, 42 and 43, then an Area
// piece on row 44 and a fifth lane on row 45, which the item does not take in.
TEST_F(RoadsTest, RoadItemBesideThreeLanes) {
  MapPiece* bay = mPiece(MapPieceType_RoadItem, 0, 40, 40, 3, 1, MapDirection_North);
  MapPiece* a = mLane(38, 41, 8, 1, MapDirection_West);
  MapPiece* b = mLane(38, 42, 8, 1, MapDirection_East);
  MapPiece* c = mLane(38, 43, 8, 1, MapDirection_West);
  mPiece(MapPieceType_Area, 0, 38, 44, 8, 1);
  mLane(38, 45, 8, 1, MapDirection_West);
  mBuild();
  auto* item = static_cast<RoadItem*>(bay->record);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->mCountLanes(), 3);
  EXPECT_EQ(item->lanes[0], LaneOf(a));
  EXPECT_EQ(item->lanes[2], LaneOf(c));
  // The link runs both ways: a lane the item lists also records the item.
  EXPECT_EQ(LaneOf(b)->roadItems[0], item);
  EXPECT_EQ(item->fullMask, 7);
}

// Positions are cell centres from At; (20, 12) is on the southbound lane, which ends at the Tee
// junction.
TEST_F(RoadsTest, CarRoutes) {
  Tee t = mTee(false);
  Path* path = map().mAllocPath();
  path->mPlanRoadRoute(At(20, 12), At(20, 15));
  // The goal is further along the same lane, so no waypoints are needed.
  EXPECT_EQ(path->type, PathType_Ahead);
  EXPECT_EQ(path->count, 0);
  path->mPlanRoadRoute(At(20, 12), At(20, 11));
  EXPECT_EQ(path->type, PathType_Behind);

  // To (25, 21) on eastOut: down southbound, through the junction and out east, so the waypoints
  // are those two lanes.
  path->mPlanRoadRoute(At(20, 12), At(25, 21));
  EXPECT_EQ(path->type, PathType_Junctions);
  ASSERT_EQ(path->count, 2);
  EXPECT_EQ(path->mGetLane(0), LaneOf(t.southbound));
  EXPECT_EQ(path->mGetLane(1), LaneOf(t.eastOut));

  // No route found: nothing but the goal lane.
  path->mPlanRoadRoute(At(25, 21), At(20, 12));
  EXPECT_EQ(path->type, PathType_Junctions);
  ASSERT_EQ(path->count, 1);
  EXPECT_EQ(path->mGetLane(0), LaneOf(t.southbound));
  // A start lane that enters no junction: no waypoints.
  path->mPlanRoadRoute(At(15, 20), At(20, 12));
  EXPECT_EQ(path->type, PathType_Junctions);
  EXPECT_EQ(path->count, 0);
  // Off the network.
  path->mPlanRoadRoute(At(90, 90), At(20, 12));
  EXPECT_EQ(path->count, 0);
  // The goal position is stored even when no route exists.
  EXPECT_EQ(path->goalPosition.x.raw, At(20, 12).x.raw);
}

// ---- traffic ----------------------------------------------------------------------

TEST_F(RoadsTest, LightPhasesLastTheirDuration) {
  // Steps the lights of the cornerless Tee, whose four phases each hold a stop mask for a set
  // number of ticks.
  Tee t = mTee(false);
  Junction* j = JunctionOf(t.junction);
  struct Phase {
    int32_t ticks, mask;
  };
  // The last entry repeats the first, so the loop checks all four changes, including the wrap back
  // to phase 0.
  const Phase programme[] = {{180, 17}, {120, 85}, {180, 68}, {150, 85}, {180, 17}};
  for (std::size_t p = 0; p + 1 < std::size(programme); ++p) {
    // A phase of N ticks keeps its mask for N - 1 updates. The Nth update switches the mask and
    // reloads countdown. Example: 179 updates at mask 17, then the 180th gives mask 85 and
    // countdown 120.
    for (int32_t tick = 1; tick < programme[p].ticks; ++tick) j->mUpdateLights();
    EXPECT_EQ(j->stopMask, programme[p].mask) << p;
    j->mUpdateLights();
    EXPECT_EQ(j->stopMask, programme[p + 1].mask) << p;
    EXPECT_EQ(j->countdown, programme[p + 1].ticks) << p;
  }
  EXPECT_EQ(j->phase, 0);
}

TEST_F(RoadsTest, LaneQueues) {
  Tee t = mTee(false);
  Lane* lane = LaneOf(t.southbound);  // rows 10..19, cars travel to higher rows
  // The cars sit at rows 15, 12 and 13.5 in raw 16.16 and are inserted out of order.
  auto front = mCar(1, 20, 15 << 16);
  auto rear = mCar(2, 20, 12 << 16);
  auto middle = mCar(3, 20, (13 << 16) + 0x8000);
  lane->mInsertCarInOrder(front.get());
  lane->mInsertCarInOrder(rear.get());
  lane->mInsertCarInOrder(middle.get());
  // Inserting a car that is already on the lane leaves one entry, as the link checks below show.
  lane->mInsertCarInOrder(middle.get());
  // The queue head is the rearmost car (lowest row), and mpNextCar points toward the front.
  EXPECT_EQ(lane->queue, rear.get());
  EXPECT_EQ(rear->mpNextCar, middle.get());
  EXPECT_EQ(middle->mpNextCar, front.get());
  EXPECT_EQ(front->mpNextCar, nullptr);
  EXPECT_EQ(middle->mpLane, lane);
  // The gap is the distance to the car ahead less 0x20000. Middle at 13.5 is 1.5 rows (0x18000)
  // behind front at 15, and rear at 12 is 1.5 rows behind middle.
  EXPECT_EQ(middle->mxGap.raw, 0x18000 - 0x20000);
  EXPECT_EQ(rear->mxGap.raw, 0x18000 - 0x20000);

  // Removal returns the car that was ahead of the removed one and relinks the car behind it.
  EXPECT_EQ(lane->mRemoveCar(middle.get()), front.get());
  EXPECT_EQ(rear->mpNextCar, front.get());
  EXPECT_EQ(middle->mpLane, nullptr);
  // With middle gone, rear's gap is measured to front: 3 rows (0x30000) less 0x20000.
  EXPECT_EQ(rear->mxGap.raw, 0x30000 - 0x20000);
  EXPECT_EQ(lane->mRemoveCar(middle.get()), nullptr);

  // Room: the rearmost car 1.5 lengths past the entry leaves too little.
  auto newcomer = mCar(4, 20, 0);
  rear->position.y.raw = (10 << 16) + 0x18000;
  EXPECT_FALSE(lane->mHasRoomFor(newcomer.get()));
  // Three rows past the lane's first row leaves room.
  rear->position.y.raw = (10 << 16) + 0x30000;
  EXPECT_TRUE(lane->mHasRoomFor(newcomer.get()));
  // A default Lane has no queue, so it has room and its gate is open.
  Lane empty;
  EXPECT_TRUE(empty.mHasRoomFor(newcomer.get()));
  EXPECT_TRUE(empty.mIsGateOpenFor(newcomer.get()));
}

TEST_F(RoadsTest, CrossingReservations) {
  // A bare junction box of cells 0..1 in both axes, built outside the map. Its lanes carry only a
  // direction and an across.
  Junction j;
  j.x0 = j.y0 = 0;
  j.x1 = j.y1 = 1;
  auto lane = [](uint8_t direction, uint8_t across) {
    Lane l;
    l.direction = direction;
    l.across = across;
    return l;
  };
  const Lane northIn = lane(MapDirection_North, 0), westOut = lane(MapDirection_West, 0);
  const Lane westIn = lane(MapDirection_West, 0), northOut = lane(MapDirection_North, 0);
  auto first = mCar(0, 0, 0);
  auto second = mCar(5, 0, 0);
  // Car 0: up its column into the turning cell (0, 0), then west.
  EXPECT_EQ(j.mReserveCrossing(0, &northIn, &westOut, XFixed(0x8000)).raw, 0x8000 + (2 << 16));
  EXPECT_EQ(j.crossing[0][1], 1);
  EXPECT_EQ(j.crossing[0][0], 1);
  // A right turn through the same turning cell is refused.
  EXPECT_EQ(j.mReserveCrossing(5, &westIn, &northOut, XFixed()).raw, 0);
  EXPECT_EQ(j.crossing[1][0], 0);
  // A turn whose first leg is free but whose second leg meets car 0: the
  // cells taken stay held until the car releases them.
  const Lane northInRight = lane(MapDirection_North, 1);
  // Number 5 is later released through second, whose poolIndex is 5. The number passed in must
  // match the car's poolIndex for release to find the cells.
  EXPECT_EQ(j.mReserveCrossing(5, &northInRight, &westOut, XFixed()).raw, 0);
  EXPECT_EQ(j.crossing[1][0], 6);
  EXPECT_EQ(j.crossing[1][1], 6);
  j.mReleaseCrossing(second.get());
  EXPECT_EQ(j.crossing[1][0], 0);
  EXPECT_EQ(j.crossing[1][1], 0);
  EXPECT_EQ(j.crossing[0][0], 1);
  // Straight on: the whole column.
  const Lane straight = lane(MapDirection_North, 1), outside = lane(MapDirection_North, 5);
  // The straight run up column 1 succeeds now that car 5's earlier cells are free, and returns two
  // cells' length.
  EXPECT_EQ(j.mReserveCrossing(5, &straight, &straight, XFixed()).raw, 2 << 16);
  // A lane across outside the box reserves nothing.
  EXPECT_EQ(j.mReserveCrossing(7, &outside, &outside, XFixed()).raw, 0);
  // Releasing car 0 clears only its 1s; car 5's 6 in the straight column stays.
  j.mReleaseCrossing(first.get());
  EXPECT_EQ(j.crossing[0][0], 0);
  EXPECT_EQ(j.crossing[1][1], 6);
}

TEST_F(RoadsTest, RestrictedLanesAndExitChoice) {
  // Both side exits get bit 8 in pieceFlags, and the southbound lane is the way in.
  Tee t = mTee(false);
  Junction* j = JunctionOf(t.junction);
  Lane* in = LaneOf(t.southbound);
  t.westOut->pieceFlags |= 8;
  t.eastOut->pieceFlags |= 8;
  auto limo = mCar(3, 20, 19 << 16);
  limo->subtype = 7;
  // Subtype 7 is still given one of the two flagged exits. Its crossing is released so the later
  // queries start with free cells.
  Lane* chosen = j->mChooseExitLane(limo.get(), in, XFixed());
  EXPECT_TRUE(chosen == LaneOf(t.westOut) || chosen == LaneOf(t.eastOut));
  j->mReleaseCrossing(limo.get());
  // With level index 1, the same car gets no exit.
  scope.world->moPlayer.miLevelIndex = 1;
  EXPECT_EQ(j->mChooseExitLane(limo.get(), in, XFixed()), nullptr);
  scope.world->moPlayer.miLevelIndex = 0;
  auto van = mCar(4, 20, 19 << 16);
  van->subtype = 1;
  // A subtype 1 car gets no exit while both side exits are flagged, and it gets the east one once
  // that flag is cleared.
  EXPECT_EQ(j->mChooseExitLane(van.get(), in, XFixed()), nullptr);
  t.eastOut->pieceFlags &= ~8;
  EXPECT_EQ(j->mChooseExitLane(van.get(), in, XFixed()), LaneOf(t.eastOut));
  // Only the way back: no exit.
  EXPECT_EQ(JunctionOf(t.endJunction)->mChooseExitLane(van.get(), LaneOf(t.eastOut), XFixed()), nullptr);
}

TEST_F(RoadsTest, CarsOnCellsAndRoadItems) {
  // Map cell 5 is used on its own.
  MapCell& cell = map().cells[5];
  auto a = mCar(1, 5, 0), b = mCar(2, 5, 0), c = mCar(3, 5, 0);
  // mAddCar returns 1 when the car goes in. It returns 0 for null, for a car already there, and
  // for a third car once two are held; the full cell then reports blocked.
  EXPECT_EQ(cell.mAddCar(nullptr), 0);
  EXPECT_EQ(cell.mAddCar(a.get()), 1);
  EXPECT_EQ(cell.mAddCar(a.get()), 0);
  EXPECT_EQ(cell.mAddCar(b.get()), 1);
  EXPECT_EQ(cell.mAddCar(c.get()), 0);
  EXPECT_TRUE(cell.mIsBlocked(nullptr, nullptr));
  // Removing a frees slot 0, which c then takes while b stays in slot 1.
  cell.mRemoveCar(a.get());
  EXPECT_EQ(cell.mFindCar(a.get()), -1);
  EXPECT_EQ(cell.mFindCar(b.get()), 1);
  EXPECT_EQ(cell.mAddCar(c.get()), 1);
  EXPECT_EQ(cell.mFindCar(c.get()), 0);
  EXPECT_EQ(cell.carCount, 2);

  RoadItem item;
  // A road item at x 4 facing north. A car in column 5 sets occupancy to 2 and a second toggle
  // clears it; a car in column 40 leaves it at 0.
  item.x = 4;
  item.direction = MapDirection_North;
  item.mToggleCarCell(a.get());
  EXPECT_EQ(item.occupancy, 2);
  item.mToggleCarCell(a.get());
  EXPECT_EQ(item.occupancy, 0);
  a->position.x.raw = 40 << 16;
  item.mToggleCarCell(a.get());
  EXPECT_EQ(item.occupancy, 0);
}

}  // namespace
}  // namespace zarbo
