/*
 * Checks the Car object end to end through a fixture that owns a mesh renderer registered as a
 * service, an ObjectWorld with its map, and a trace capture. Tests make cars through the world's
 * object pools, place them, then activate them. They drive the cars by writing fields, calling
 * single updates, running one-command map scripts and building road networks from lane pieces.
 * Afterwards they check the car's fields, the map cells, lanes, bays and pools. Models must be set
 * up before a car is made, and roads must be built after their pieces are added and before cars
 * are activated on them.
 */
#include "game/objects/car.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <utility>

#include "game/world/world_math_tables.h"
#include "game/map/roads.h"
#include "game/objects/decor.h"
#include "game/objects/object_kinds.h"
#include "game/objects/vehicle_type.h"
#include "game/graphics/mesh_renderer.h"
#include "platform/dialogs.h"
#include "platform/service.h"
#include "support/object_world.h"
#include "zadu/chunk.h"

namespace zarbo {
namespace {

using CellSet = std::set<std::pair<int32_t, int32_t>>;

// 0x8000 is half of the 16.16 fixed-point cell unit, as the size checks below show, so this is the
// middle of the cell.
FixedVector3 Centre(int32_t column, int32_t row) {
  return CellPoint(column, row, 0x8000, 0x8000);
}

// The same half-cell offset as a vector, passed to mGoToTarget as the point within the goal cell.
const FixedVector3 kHalfCellOffset(XFixed(0x8000), XFixed(0x8000), XFixed(0));

// By C++ member order the renderer service is in place before the world is built, and it stays
// until after the world is destroyed.
class CarTest : public ::testing::Test {
 protected:
  // The mesh model a vehicle model name loads, with the extents a file would
  // give it (the model is centred, so its bounds are ± half the extents).
  MeshModel* mModel(const char* name, float width, float length) {
    MeshModel* model = renderer.moStore.mFindModel(name, 1);
    // These values overwrite what the store holds, so cars made after this call read these sizes;
    // min and max are symmetric about zero, which gives a zero model offset unless a test moves
    // them.
    model->moExtents = {width, length, 0.5f};
    model->moMin = {-width / 2, -length / 2, 0.0f};
    model->moMax = {width / 2, length / 2, 0.5f};
    return model;
  }
  // The car is placed but not activated; facing counts steps of 45 degrees, as the heading checks
  // show (2 gives 90, 4 gives 180, 6 gives 270).
  Car* mCar(int32_t subtype, const FixedVector3& at, int32_t facing = 0) {
    auto* car = static_cast<Car*>(world.objects().mCreateObject(ObjectTypeCar, subtype, at));
    EXPECT_NE(car, nullptr);
    car->mPlace(facing, 1);
    return car;
  }
  Car* mActiveCar(int32_t subtype, const FixedVector3& at, int32_t facing = 0) {
    Car* car = mCar(subtype, at, facing);
    car->mActivate();
    return car;
  }
  // Only the first muUsed entries are live; a set makes the comparisons ignore order.
  static CellSet Cells(const Car& car) {
    CellSet cells;
    for (int32_t i = 0; i < car.moCells.muUsed; ++i) {
      const auto& at = car.moCells.maiCoords[static_cast<std::size_t>(i)];
      cells.emplace(at[0], at[1]);
    }
    return cells;
  }
  // A script of the given command and two operands, then "Do Nothing (NOP)",
  // running on the object.
  void mRunScript(Object& o, int32_t code, int32_t op0 = 0, int32_t op1 = 0) {
    Script& script = map().scripts[0];
    script.mClear();
    script.count = 2;
    script.commands[0] = static_cast<uint8_t>(code);
    script.commands[1] = 100;
    script.operands[0] = static_cast<uint8_t>(op0);
    script.operands[1] = static_cast<uint8_t>(op1);
    o.script.mReset();
    o.script.mCallScript(map(), 0);
    o.script.mSetRunning(1);
    o.script.newInstructionFlag = 1;
    o.mProcessScript();
  }
  // A lane piece and the road network built over the map's pieces.
  MapPiece* mLane(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t direction) {
    // End corners are exclusive: mLane(20, 10, 1, 10, ...) covers column 20, rows 10 to 19, and a
    // piece from (20, 20) to (21, 21) is the single cell (20, 20).
    return map().mAddPiece(MapPieceType_Road, 0, x, y, x + w, y + h, direction, 0);
  }
  // Any earlier network is reset and a new one is built from every piece added so far, so call
  // this after the last piece.
  void mBuildRoads() {
    map().mResetRoads();
    map().mBuildRoads();
  }
  // Tests compare this count before and after an update, because effects from earlier cars may
  // still be alive.
  int32_t mCountActive(int32_t type) {
    int32_t n = 0;
    for (Object* o = world.objects().mGetFirstActive(); o; o = o->mGetNextActive()) n += o->type == type;
    return n;
  }
  Map& map() { return world.map(); }

  MeshRenderer renderer;
  XServiceScope<MeshRenderer> rendererScope{&renderer};
  ObjectWorld world;
  XTraceCapture trace;
};

// ---- Activation --------------------------------------------------------------------

TEST_F(CarTest, ActivationTakesTheTypesSpeedsAndStartsIdle) {
  struct Case {
    int32_t subtype, top, step;
  };
  // Each case gives a subtype with its expected top speed and acceleration step; facing 2 gives
  // heading 90.
  for (const Case& c : {Case{1, 10113, 84}, Case{2, 8090, 29}, Case{11, 12136, 134}, Case{23, 8090, 67},
                        Case{13, 9102, 75}}) {
    Car* car = mActiveCar(c.subtype, Centre(10, 10), 2);
    EXPECT_EQ(car->mGetTopSpeed(), c.top) << c.subtype;
    EXPECT_EQ(car->mGetAcceleration(), c.step) << c.subtype;
    EXPECT_EQ(car->speed, 0);
    EXPECT_EQ(car->mGetHeading(), 90);
    EXPECT_EQ(car->hitPoints, 20);
    EXPECT_EQ(car->maxHitPoints, 20);
    EXPECT_EQ(car->command, CarCommand_DoNothing);
    EXPECT_EQ(car->previousCommand, CarCommand_DoNothing);
    EXPECT_EQ(car->miCooldown, 150);
    EXPECT_NE(car->mGetCachedModel(), nullptr);
    EXPECT_EQ(car->flags & CarFlag_Police, 0u);
    // Freed so the next case can use the same cell.
    world.objects().mFreeObject(car);
  }
}

TEST_F(CarTest, PoliceSaloonFlags) {
  Car* car = mCar(Car_PoliceSaloon, Centre(10, 10));
  // Bit11 is set before activation to show that activation clears it.
  car->flags |= CarFlag_Bit11 | CarFlag_Driving;
  car->mActivate();
  EXPECT_NE(car->flags & CarFlag_Police, 0u);
  EXPECT_EQ(car->flags & CarFlag_Bit11, 0u);
  EXPECT_EQ(car->walkSpeed, 40);
}

TEST_F(CarTest, RetiredTypesAreReplacedBeforeAnythingIsRead) {
  // The set of subtypes that activation may draw as a replacement for retired subtype 27.
  const std::set<int32_t> replacements = {8, 9, 10, 13, 14, 15, 16, 22, 23, 41, 60, 61, 63, 49};
  std::set<int32_t> seen;
  for (int32_t i = 0; i < 60; ++i) {
    Car* car = mCar(27, Centre(10, 10));
    // Placed with its own row: 2.75 cells long.
    EXPECT_EQ(car->size.y.raw, std::lround(2.75 * 65536));
    car->mActivate();
    EXPECT_TRUE(replacements.count(car->subtype)) << car->subtype;
    EXPECT_EQ(car->mGetTopSpeed(), GetVehicleType(car->subtype)->mTopSpeed());
    seen.insert(car->subtype);
    world.objects().mFreeObject(car);
  }
  // Sixty draws that yield six or more distinct subtypes show that the replacement is random, not
  // a fixed mapping.
  EXPECT_GT(seen.size(), 5u);  // drawn, not fixed
}

TEST_F(CarTest, SubtypeWithoutVehicleTypeIsRemovedAtActivation) {
  // Neither 64 nor 255 names a vehicle type, so activation traces the fault and unlinks the car
  // from its cell.
  for (int32_t subtype : {64, 255}) {
    Car* car = mCar(subtype, Centre(10, 10));
    car->mActivate();
    EXPECT_TRUE(trace.mContains("names no vehicle type"));
    EXPECT_EQ(car->cell, nullptr);
    EXPECT_EQ(map().mGetCell(10, 10)->objects.count, 0);
    // The car is only freed on the next full update, not during activation.
    world.objects().mUpdateAll();
    EXPECT_TRUE(world.objects().mGetPool(ObjectTypeCar)->mIsFree(car));
  }
}

// ---- Footprint and exit point ----------------------------------------------------------

TEST_F(CarTest, FootprintFollowsTheHeading) {
  // A 0.9 by 1.8 model gives a footprint of three cells along its length and a capacity of 8.
  mModel("bmw", 0.9f, 1.8f);
  struct Case {
    int16_t heading;
    CellSet cells;
  };
  const Case cases[] = {
      {0, {{20, 19}, {20, 20}, {20, 21}}},
      {180, {{20, 19}, {20, 20}, {20, 21}}},
      {90, {{19, 20}, {20, 20}, {21, 20}}},
      {270, {{19, 20}, {20, 20}, {21, 20}}},
      // Turned half way: only the cells under the two long edges.
      {45, {{21, 20}, {20, 20}, {20, 19}, {20, 21}, {19, 20}}},
  };
  Car* car = mActiveCar(1, Centre(20, 20));
  EXPECT_EQ(car->moCells.muLength, 8);
  for (const Case& c : cases) {
    // mUpdateCells takes the heading from distanceCounter, so the test sets it there.
    car->distanceCounter = c.heading;
    car->mUpdateCells();
    EXPECT_EQ(Cells(*car), c.cells) << c.heading;
    // Each footprint cell must also list the car on the map side, not only in the car's own
    // record.
    for (const auto& [x, y] : c.cells) EXPECT_EQ(map().mGetCell(x, y)->mFindCar(car), 0) << c.heading;
  }
  car->distanceCounter = 0;
  car->mUpdateCells();
  // Cell (21, 20) was only in the 45 and 90 degree footprints; turning back to 0 must release it.
  EXPECT_EQ(map().mGetCell(21, 20)->carCount, 0);  // left behind when the car turned back
  // A car at zero hit points gives up its whole footprint on the next cell update.
  car->hitPoints = 0;
  car->mUpdateCells();
  EXPECT_EQ(car->moCells.muUsed, 0);
  EXPECT_EQ(map().mGetCell(20, 20)->carCount, 0);
}

TEST_F(CarTest, FootprintBeyondTheCapacityIsNotStored) {
  mModel("bmw", 0.9f, 1.8f);
  Car* car = mActiveCar(1, Centre(20, 20));
  // With room for only two cells, the third cell, (20, 21), is neither stored nor marked on the
  // map.
  car->moCells.mReserve(2);
  car->mUpdateCells();
  EXPECT_EQ(car->moCells.muUsed, 2);
  EXPECT_EQ(map().mGetCell(20, 21)->carCount, 0);
  // Cells taken by two other cars are not recorded either.
  car->moCells.mClear(car);
  car->moCells.mReserve(8);
  // Cell (20, 19) already holds two cars, so the car's footprint leaves it out. The stack dummies
  // are removed afterwards so that no map cell keeps pointers to locals.
  Car dummy1, dummy2;
  map().mGetCell(20, 19)->mAddCar(&dummy1);
  map().mGetCell(20, 19)->mAddCar(&dummy2);
  car->mUpdateCells();
  EXPECT_EQ(Cells(*car), (CellSet{{20, 20}, {20, 21}}));
  map().mGetCell(20, 19)->mRemoveCar(&dummy1);
  map().mGetCell(20, 19)->mRemoveCar(&dummy2);
}

TEST_F(CarTest, CapacityComesFromCleanedModelExtents) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float width, length;
    int32_t capacity;
  };
  // Extents of 0.9 by 1.8 give 8 cells and 2.5 by 3.2 give 16; NaN, negative or infinite extents
  // give 0; a 1e9 length is capped at 512.
  for (const Case& c : {Case{0.9f, 1.8f, 8}, Case{2.5f, 3.2f, 16}, Case{nan, 1.8f, 0}, Case{-1.0f, 2.0f, 0},
                        Case{0.5f, 1e9f, 512}, Case{inf, inf, 0}, Case{0.5f, -inf, 0}}) {
    mModel("bmw", c.width, c.length);
    Car* car = mActiveCar(1, Centre(20, 20));
    EXPECT_EQ(car->moCells.muLength, c.capacity) << c.width << " x " << c.length;
    // In every case the reported model width stays at 0.9 or below, even for the 2.5-wide model.
    EXPECT_LE(car->mGetModelWidth(), 0.9f);
    car->mUpdateCells();  // stays within the grid and the capacity
    EXPECT_LE(car->moCells.muUsed, c.capacity);
    world.objects().mFreeObject(car);
  }
}

TEST_F(CarTest, ModelOffsetMovesTheFootprintCentre) {
  MeshModel* model = mModel("bmw", 0.9f, 1.8f);
  // The model's y bounds run from -0.4 to 1.4, so the centre sits 0.5 ahead of the origin and is
  // stored as an offset of -0.5.
  model->moMin.y = -0.4f;  // the model's length runs from -0.4 to 1.4: centre 0.5
  model->moMax.y = 1.4f;
  Car* car = mActiveCar(1, Centre(20, 20));
  EXPECT_FLOAT_EQ(car->mafModelOffset[1], -0.5f);
  car->mUpdateCells();
  // Shifted half a cell, the 1.8-long footprint covers only rows 19 and 20.
  EXPECT_EQ(Cells(*car), (CellSet{{20, 19}, {20, 20}}));  // centred on the corner of (20, 20)
  EXPECT_EQ(car->size.x.raw, 0x7333);                     // half of 0.9
  EXPECT_EQ(car->size.y.raw, 0xE666);                     // half of 1.8
}

TEST_F(CarTest, ExitPointIsTheFirstFreeSideCell) {
  struct Case {
    int32_t facing;
    std::vector<std::pair<int32_t, int32_t>> blocked;
    FixedVector3 exit;
  };
  // Facing 0 tries (21, 20) first, then (19, 20); facing 2 gives (20, 21) and facing 4 gives (19,
  // 20); facing 6 with (20, 19) blocked gives (20, 21); with both sides blocked the car's own cell
  // is returned.
  const Case cases[] = {
      {0, {}, Centre(21, 20)}, {0, {{21, 20}}, Centre(19, 20)}, {2, {}, Centre(20, 21)},
      {4, {}, Centre(19, 20)}, {6, {{20, 19}}, Centre(20, 21)}, {0, {{21, 20}, {19, 20}}, Centre(20, 20)},
  };
  for (const Case& c : cases) {
    // A fresh world for each case keeps blockers from piling up across cases.
    ObjectWorld fresh;
    for (const auto& [x, y] : c.blocked) AddTestPiece(fresh.map(), MapPieceType_Blocker, 0, x, y, 1, 1, 0);
    auto* car = static_cast<Car*>(fresh.objects().mCreateObject(ObjectTypeCar, 1, Centre(20, 20)));
    car->mPlace(c.facing, 1);
    FixedVector3 at;
    // mGetPosition writes the exit point into `at` and returns a pointer to it.
    EXPECT_EQ(*car->mGetPosition(&at), c.exit) << c.facing << " " << c.blocked.size();
  }
  // On the edge of the map the missing side is the car's own (blocked) cell.
  auto* edge = mCar(1, Centre(127, 5));
  // A car on cell (126, 5) blocks the only side cell, so the result falls back to the car's own
  // cell.
  Car other;
  map().mGetCell(126, 5)->mAddCar(&other);
  FixedVector3 at;
  EXPECT_EQ(*edge->mGetPosition(&at), Centre(127, 5));
  map().mGetCell(126, 5)->mRemoveCar(&other);
}

// ---- Destruction ----------------------------------------------------------------------------

TEST_F(CarTest, DestroyedCarExplodesOverItsFootprintThenLeavesNoTrace) {
  mModel("bmw", 0.9f, 1.8f);
  // The junction is the single cell (20, 20); the lane runs south down column 20, rows 10 to 19,
  // into it.
  map().mAddPiece(MapPieceType_Road, 1, 20, 20, 21, 21, 0, 0);
  MapPiece* piece = mLane(20, 10, 1, 10, MapDirection_South);
  mBuildRoads();
  auto* lane = static_cast<Lane*>(piece->record);
  auto* junction = static_cast<Junction*>(map().mGetCell(20, 20)->mGetPiece()->record);
  ASSERT_NE(lane, nullptr);
  ASSERT_NE(junction, nullptr);
  Car* front = mActiveCar(1, Centre(20, 16), 4);
  Car* rear = mActiveCar(1, Centre(20, 12), 4);
  // The lane's queue starts with the rear car and links forward to the front car.
  ASSERT_EQ(lane->queue, rear);
  ASSERT_EQ(rear->mpNextCar, front);
  front->mUpdateCells();
  ASSERT_EQ(front->moCells.muUsed, 3);
  // A crossing slot holds the pool index plus one, so 0 means empty; clearing it on free is
  // checked below.
  junction->crossing[0][0] = static_cast<int16_t>(front->poolIndex + 1);
  RoadItem item;
  item.x = 21;
  item.y = 10;
  // Bay slot 5 sets bit 5 of the item's occupancy.
  front->mTargetBay(&item, 5);
  EXPECT_EQ(item.occupancy, 1u << 5);
  front->mRaiseAlarm();
  Decor* siren = front->mGetAlarmIcon();
  ASSERT_NE(siren, nullptr);

  // 25 points against 20 hit points destroys the car; from then on hitPoints acts as the countdown
  // to the first explosion.
  front->mTakeDamage(25, nullptr);
  EXPECT_EQ(front->command, CarCommand_Destroyed);
  front->hitPoints = 2;  // the countdown to the first explosion
  const CellSet footprint = Cells(*front);
  const int32_t effects = mCountActive(ObjectTypeEffect);
  // With a countdown of 2: tick 1 adds nothing, ticks 2 to 4 add one explosion for each of the
  // three footprint cells, and tick 4 releases the footprint and sets the free flag.
  for (int32_t tick = 1; tick <= 4; ++tick) {
    front->mUpdate();
    EXPECT_EQ(mCountActive(ObjectTypeEffect) - effects, std::max(0, tick - 1)) << tick;
    EXPECT_EQ(Cells(*front), tick < 4 ? footprint : CellSet{}) << tick;
    EXPECT_EQ((front->flags & ObjectFlag_FreeAfterUpdate) != 0, tick == 4) << tick;
  }
  for (Object* o = world.objects().mGetFirstActive(); o; o = o->mGetNextActive())
    if (o->type == ObjectTypeEffect) {
      EXPECT_EQ(o->subtype, Car_ExplosionSubtype);
      EXPECT_TRUE(footprint.count({o->position.x.mInteger(), o->position.y.mInteger()}));
    }

  // Freeing the car unlinks it everywhere: the rear car's next link, the crossing slot, the bay
  // bit and every footprint cell are cleared, while the lane queue keeps the rear car.
  world.objects().mUpdateAll();  // freed at the end of its update
  ASSERT_TRUE(world.objects().mGetPool(ObjectTypeCar)->mIsFree(front));
  EXPECT_EQ(rear->mpNextCar, nullptr);
  EXPECT_EQ(lane->queue, rear);
  EXPECT_EQ(junction->crossing[0][0], 0);
  EXPECT_EQ(item.occupancy, 0u);
  for (const auto& [x, y] : footprint) EXPECT_EQ(map().mGetCell(x, y)->carCount, 0);
  // The siren takes two more full updates to see that its car is gone and free itself.
  world.objects().mUpdateAll();  // the siren notices its car is gone
  world.objects().mUpdateAll();
  EXPECT_TRUE(world.objects().mGetPool(ObjectTypeDecor)->mIsFree(siren));
}

TEST_F(CarTest, DamageHurtsThenDestroysOnce) {
  Car* car = mActiveCar(1, Centre(10, 10));
  // Shows that the hurt timer is separate: the break-in timer must stay at 1234.
  car->timer = 1234;  // a break-in under way
  car->mTakeDamage(5, nullptr);
  EXPECT_EQ(car->hitPoints, 15);
  // The blow starts the hurt timer, not the break-in's: the bar shows for the
  // next 59 updates and goes away on the 60th.
  EXPECT_EQ(car->timer, 1234);
  EXPECT_EQ(car->markValue, 60);
  EXPECT_EQ(car->mShowsHealthNow(), 1);
  for (int32_t tick = 1; tick <= 60; ++tick) {
    car->mUpdate();
    EXPECT_EQ(car->mShowsHealthNow(), tick < 60 ? 1 : 0) << tick;
  }
  // While bit 0x04 of flags is set, the 50-point blow leaves hit points unchanged.
  car->flags |= 0x04;
  car->mTakeDamage(50, nullptr);
  EXPECT_EQ(car->hitPoints, 15);
  car->flags &= ~0x04u;
  car->mTakeDamage(15, nullptr);
  ASSERT_EQ(car->command, CarCommand_Destroyed);
  // The countdown is drawn from 0 to 7, as the next test pins down.
  EXPECT_GE(car->hitPoints, 0);
  EXPECT_LE(car->hitPoints, 7);
  EXPECT_EQ(car->miCounter, 0);
  // Nothing changes a burning car's command, and further blows do nothing.
  car->hitPoints = 5;
  car->miCounter = 2;
  // mSetCommand reports 1, but the Destroyed command stays.
  EXPECT_EQ(car->mSetCommand(CarCommand_Parking), 1);
  EXPECT_EQ(car->command, CarCommand_Destroyed);
  car->mTakeDamage(100, nullptr);
  EXPECT_EQ(car->hitPoints, 5);
  EXPECT_EQ(car->miCounter, 2);
  EXPECT_EQ(car->flags & ObjectFlag_FreeAfterUpdate, 0u);
}

TEST_F(CarTest, DestroyedCarBurnsOutWhateverCountdownItDraws) {
  mModel("bmw", 0.9f, 1.8f);
  for (int32_t draw = 0; draw < 8; ++draw) {
    Car* car = mActiveCar(1, Centre(10 + 4 * draw, 10), 4);
    car->mUpdateCells();
    const int32_t cells = car->moCells.muUsed;
    ASSERT_GT(cells, 0);
    // Bring the generator to the value that makes the countdown draw `draw`.
    RuntimeRandReset();
    int32_t skip = 0;
    while (RuntimeRand() % 8 != draw) ++skip;
    RuntimeRandReset();
    for (int32_t i = 0; i < skip; ++i) RuntimeRand();

    car->mTakeDamage(car->hitPoints, nullptr);
    ASSERT_EQ(car->command, CarCommand_Destroyed) << draw;
    EXPECT_EQ(car->hitPoints, draw);
    const int32_t effects = mCountActive(ObjectTypeEffect);
    int32_t ticks = 0;
    // The bound of 8 plus cells stops the loop if the car never sets its free flag.
    while (!(car->flags & ObjectFlag_FreeAfterUpdate) && ticks < 8 + cells) {
      car->mUpdate();
      ++ticks;
    }
    // Countdowns 0 and 1 both explode on tick 1, then one cell per tick; for example, draw 5 with
    // three cells takes 5 + 3 - 1 = 7 ticks.
    EXPECT_EQ(ticks, std::max(draw, 1) + cells - 1) << draw;
    EXPECT_EQ(mCountActive(ObjectTypeEffect) - effects, cells) << draw;
    world.objects().mUpdateAll();
    EXPECT_TRUE(world.objects().mGetPool(ObjectTypeCar)->mIsFree(car)) << draw;
  }
}

// ---- Passengers --------------------------------------------------------------------------

TEST_F(CarTest, EnteringStopsTheScriptAndParksLeavingResumesIt) {
  for (int32_t subtype : {1, Car_Bus}) {
    Car* car = mActiveCar(subtype, Centre(30, 30));
    // The script's first command waits until 23:59, so the script keeps running until something
    // stops it.
    mRunScript(*car, 11, 23, 59);  // "Wait Until" 23:59: the script keeps waiting
    Object* stowaway = world.objects().mCreateObject(ObjectTypeCivilian, 1, Centre(30, 30));
    // The stowaway is put inside without ever being placed; entering a driver puts it back out.
    car->mPutInside(nullptr, stowaway);
    Object* driver = world.objects().mCreateObject(ObjectTypeCivilian, 1, Centre(31, 30));
    driver->hitPoints = 10;
    driver->mPlace(0, 1);
    driver->mEnter(car);
    EXPECT_EQ(driver->container, car);
    EXPECT_EQ(stowaway->container, nullptr) << subtype;  // not in play: put out
    // Entering stops an ordinary car's script but not a bus's, and parks the car with a counter of
    // -1, an open-ended wait.
    EXPECT_EQ(car->script.mIsRunning(), subtype == Car_Bus ? 1 : 0);
    EXPECT_EQ(car->command, CarCommand_Parking);
    EXPECT_EQ(car->miCounter, -1);
    EXPECT_EQ(car->miDriver, 1);
    driver->mLeaveContainer();
    EXPECT_EQ(car->miDriver, 0);
    EXPECT_EQ(car->script.mIsRunning(), 1) << subtype;
  }
  // Without a script the car stays parked and forgets its route mode.
  Car* plain = mActiveCar(1, Centre(40, 40));
  Object* driver = world.objects().mCreateObject(ObjectTypeCivilian, 1, Centre(41, 40));
  driver->mPlace(0, 1);
  driver->mEnter(plain);
  plain->kindState = 1;
  plain->miCounter = 7;
  driver->mLeaveContainer();
  EXPECT_EQ(plain->command, CarCommand_Parking);
  EXPECT_EQ(plain->miCounter, -1);
  EXPECT_EQ(plain->kindState, 0);
}

TEST_F(CarTest, StopAndParkCompletesTheScriptOrHoldsForPassengers) {
  Car* car = mActiveCar(1, Centre(30, 30));
  // Command 28 targets (50, 50) with no road, so the drive cannot start and the command stays at
  // index 0.
  mRunScript(*car, 28, 50, 50);  // "Legal Path": no road here, the car cannot drive
  EXPECT_EQ(car->script.mGetInstructionIndex(), 0);
  car->mProcessScript();
  EXPECT_EQ(car->script.mGetInstructionIndex(), 0);  // completed by the drive's end only
  // Stopping with the first argument set completes the script's waiting command.
  car->mStopAndPark(1, 1, 0);
  EXPECT_EQ(car->script.mGetInstructionIndex(), 1);
  EXPECT_EQ(car->command, CarCommand_Parking);

  // Without a script of its own the passengers hear of it; one running a
  // script keeps the car waiting.
  Car* taxi = mActiveCar(22, Centre(40, 40));
  Object* fare = world.objects().mCreateObject(ObjectTypeCivilian, 1, Centre(40, 40));
  taxi->mPutInside(nullptr, fare);
  mRunScript(*fare, 11, 23, 59);
  // The taxi runs no script, so the stop advances its fare's script, and the fare's own script
  // holds the taxi with a -1 wait despite the 200 passed.
  taxi->mStopAndPark(0, 1, 200);
  EXPECT_EQ(fare->script.mGetInstructionIndex(), 1);
  EXPECT_EQ(taxi->miCounter, -1);
  // A parked car's positive wait runs out, then it leaves its bay.
  taxi->mTakeOut(fare);
  // With no passenger, a positive wait of 2 runs for two updates before the car picks an exit.
  taxi->mStopAndPark(0, 1, 2);
  EXPECT_EQ(taxi->miCounter, 2);
  taxi->mUpdate();
  EXPECT_EQ(taxi->command, CarCommand_Parking);
  taxi->mUpdate();
  EXPECT_EQ(taxi->command, CarCommand_PickParkingExit);
}

// ---- Queries ------------------------------------------------------------------------------

TEST_F(CarTest, MissionVehiclesByLevelNumber) {
  struct Case {
    int32_t type, level, mission;
  };
  // Each case gives a type, a level number and whether that type is a mission vehicle on that
  // level.
  for (const Case& c :
       {Case{39, 0, 1}, Case{39, 306, 1}, Case{7, 1, 1}, Case{26, 1, 1}, Case{31, 1, 1}, Case{40, 1, 1},
        Case{1, 1, 0}, Case{7, 2, 1}, Case{26, 2, 0}, Case{40, 6, 1}, Case{7, 6, 0}, Case{7, 0, 0}})
    EXPECT_EQ(IsMissionVehicleType(c.type, c.level), c.mission) << c.type << " on " << c.level;
  // The level counts from the player's level index, whatever number the level
  // record carries: the first level (index 0) is level 1.
  world.world->moPlayer.miLevelIndex = 0;
  EXPECT_EQ(mActiveCar(Car_Bus, Centre(10, 10))->mIsWorkable(), 1);
  EXPECT_EQ(mActiveCar(7, Centre(12, 10))->mIsWorkable(), 1);
  EXPECT_EQ(mActiveCar(26, Centre(14, 10))->mIsWorkable(), 1);
  world.world->moPlayer.miLevelIndex = 1;
  EXPECT_EQ(mActiveCar(26, Centre(16, 10))->mIsWorkable(), 0);
  EXPECT_EQ(mActiveCar(7, Centre(18, 10))->mIsWorkable(), 1);
}

// A stopped, empty bus can be cased; moving with argument 1, carrying a Law officer, or being
// subtype 1 each refuse it.
TEST_F(CarTest, CaseAndRobQueries) {
  Car* bus = mActiveCar(Car_Bus, Centre(10, 10));
  EXPECT_EQ(bus->mCanBeCased(0), 1);
  bus->speed = 100;
  EXPECT_EQ(bus->mCanBeCased(1), 0);
  bus->speed = 0;
  Object* officer = world.objects().mCreateObject(ObjectTypeLaw, 1, Centre(10, 10));
  bus->mPutInside(nullptr, officer);
  EXPECT_EQ(bus->mCanBeCased(0), 0);
  EXPECT_EQ(mActiveCar(1, Centre(12, 10))->mCanBeCased(0), 0);

  struct Case {
    int32_t lockMode;
    uint32_t lockFlags;
    int32_t work;
    uint32_t objectFlags;
    int32_t robbable;
  };
  // Per the table, lock mode 0 accepts lock flags 1 and mode 1 accepts flags 2, while mode 2 with
  // both bits is refused; any casing or robbery work under way, or ObjectFlag_Bit4, also refuses.
  // The officer is still inside throughout.
  for (const Case& c : {Case{0, 1, 0, 0, 1}, Case{0, 2, 0, 0, 0}, Case{1, 2, 0, 0, 1}, Case{1, 1, 0, 0, 0},
                        Case{2, 3, 0, 0, 0}, Case{0, 1, PolygonalWork_Casing, 0, 0},
                        Case{0, 1, PolygonalWork_Robbery, 0, 0}, Case{0, 1, 0, ObjectFlag_Bit4, 0}}) {
    bus->miLockMode = c.lockMode;
    bus->muLockFlags = c.lockFlags;
    bus->miWorkState = c.work;
    bus->flags = (bus->flags & ~ObjectFlag_Bit4) | c.objectFlags;
    EXPECT_EQ(bus->mCanBeRobbed(0), c.robbable) << c.lockMode << " " << c.lockFlags << " " << c.work;
  }
}

TEST_F(CarTest, BayOutsideTheMaskAndReversingBrakeDistance) {
  Car* car = mActiveCar(1, Centre(10, 10));
  RoadItem item;
  // Slots outside 0 to 15 leave occupancy and the command unchanged.
  for (int32_t slot : {-1, 16, 200}) {
    car->mTargetBay(&item, slot);
    EXPECT_EQ(item.occupancy, 0u) << slot;
    EXPECT_EQ(car->command, CarCommand_DoNothing) << slot;
  }
  car->mTargetBay(&item, 15);
  EXPECT_EQ(item.occupancy, 0x8000u);
  EXPECT_EQ(car->command, CarCommand_WaitParking);
  // A negative speed brakes like zero; the table row is speed >> 8 (10113 gives row 39), and an
  // acceleration above 255 uses column 255.
  EXPECT_EQ(CarBrakingDistance(-3034, 84), CarBrakingDistance(0, 84));
  EXPECT_EQ(CarBrakingDistance(10113, 84), XWorldMathTables().brakingTable[10113 >> 8][84]);
  EXPECT_EQ(CarBrakingDistance(10113, 900), XWorldMathTables().brakingTable[10113 >> 8][255]);
}

// ---- Roads and scripts ------------------------------------------------------------------------

TEST_F(CarTest, OffTheRoadTheCarTakesTheNearestEntryLane) {
  // Two south-running lanes, each ending in a one-cell junction, make two entry lanes.
  MapPiece* west = mLane(10, 0, 1, 10, MapDirection_South);
  MapPiece* east = mLane(100, 0, 1, 10, MapDirection_South);
  map().mAddPiece(MapPieceType_Road, 1, 10, 10, 11, 11, 0, 0);
  map().mAddPiece(MapPieceType_Road, 1, 100, 10, 101, 11, 0, 0);
  mBuildRoads();
  ASSERT_EQ(map().miEntryLaneCount, 2);
  Car* car = mActiveCar(1, Centre(90, 50));
  EXPECT_EQ(car->mpLane, nullptr);
  car->mUnlinkFromMapCell();
  // The east lane starts 10 columns from the car and the west one 80, so the car is moved to (100,
  // 0), faces south and joins the east lane.
  car->mUpdate();  // out of every cell: the car takes the nearest lane with room
  EXPECT_EQ(car->position, Centre(100, 0));
  EXPECT_EQ(car->facing, 4);
  EXPECT_EQ(car->mGetHeading(), 180);
  EXPECT_EQ(car->mpLane, static_cast<Lane*>(east->record));
  EXPECT_EQ(car->cell, map().mGetCell(100, 0));
  EXPECT_NE(car->flags & CarFlag_Driving, 0u);
  EXPECT_EQ(car->command, CarCommand_EnterNode);  // the lane is empty: on to its junction
  EXPECT_EQ(static_cast<Lane*>(west->record)->queue, nullptr);
}

TEST_F(CarTest, DrivingToAGoalSetsTheRouteModeAndCommand) {
  MapPiece* piece = mLane(20, 10, 1, 10, MapDirection_South);
  map().mAddPiece(MapPieceType_Road, 1, 20, 20, 21, 21, 0, 0);
  mBuildRoads();
  struct Case {
    FixedVector3 goal;
    int32_t routeMode, command;
    bool routeKept;
  };
  // A goal ahead on the lane gives route mode 2 and EnterNode, one behind gives Reverse, and one
  // off the network gives mode 0 and drops the route.
  for (const Case& c : {Case{Centre(20, 17), 2, CarCommand_EnterNode, true},
                        Case{Centre(20, 11), 2, CarCommand_Reverse, true},
                        Case{Centre(70, 70), 0, CarCommand_DoNothing, false}}) {
    Car* car = mActiveCar(1, Centre(20, 14), 4);
    ASSERT_EQ(car->mpLane, static_cast<Lane*>(piece->record));
    car->command = CarCommand_DoNothing;
    car->mGoToTarget(nullptr, &c.goal, &kHalfCellOffset, 1);
    EXPECT_EQ(car->kindState, c.routeMode) << c.goal.y.mInteger();
    EXPECT_EQ(car->command, c.command) << c.goal.y.mInteger();
    EXPECT_EQ(car->route != nullptr, c.routeKept) << c.goal.y.mInteger();
    world.objects().mFreeObject(car);
  }
  // All cars are freed by now, so no path may stay allocated.
  EXPECT_EQ(map().mUsedPaths(), 0);
}

TEST_F(CarTest, IllegalRoadMovesTheCarAndParksIt) {
  MapPiece* piece = mLane(40, 30, 1, 10, MapDirection_South);
  mBuildRoads();
  // Commands 31 and 29 both move the car straight onto the road cell and park it with an
  // open-ended wait and a completed script.
  for (int32_t code : {31, 29}) {  // "Illegal Path" is the car's "Illegal Road"
    Car* car = mActiveCar(1, Centre(10, 10));
    mRunScript(*car, code, 40, 35);
    EXPECT_EQ(car->position, CellPoint(40, 35)) << code;
    EXPECT_EQ(car->cell, map().mGetCell(40, 35));
    EXPECT_EQ(map().mGetCell(10, 10)->objects.count, 0);
    EXPECT_EQ(car->mpLane, static_cast<Lane*>(piece->record));
    EXPECT_EQ(car->command, CarCommand_Parking);
    EXPECT_EQ(car->miCounter, -1);
    EXPECT_EQ(car->script.mGetInstructionIndex(), 1);
    world.objects().mFreeObject(car);
    // Freeing the car also takes it off the lane queue.
    EXPECT_EQ(static_cast<Lane*>(piece->record)->queue, nullptr);
  }
}

TEST_F(CarTest, ScriptCommandsOfTheCar) {
  Car* car = mActiveCar(1, Centre(10, 10));
  // "Legal Road" to its own cell completes at once; elsewhere it waits for the drive.
  mRunScript(*car, 30, 10, 10);
  EXPECT_EQ(car->script.mGetInstructionIndex(), 1);
  mRunScript(*car, 30, 60, 60);
  car->mProcessScript();
  EXPECT_EQ(car->script.mGetInstructionIndex(), 0);
  // "Face Direction" turns the car and its heading.
  mRunScript(*car, 32, 6);
  EXPECT_EQ(car->facing, 6);
  EXPECT_EQ(car->facingBit, 64);
  EXPECT_EQ(car->mGetHeading(), 270);
  EXPECT_EQ(car->script.mGetInstructionIndex(), 1);
  // "Wait Event" and "Wait Crew In Range" stop the car; "Wait Until" does not.
  struct Case {
    int32_t code, op0, command;
  };
  // All three commands wait at index 0; the first two also reset the car to DoNothing, and the
  // third leaves it moving.
  for (const Case& c : {Case{12, 200, CarCommand_DoNothing}, Case{13, 1, CarCommand_DoNothing},
                        Case{11, 23, CarCommand_EnterNode}}) {
    car->command = CarCommand_EnterNode;
    mRunScript(*car, c.code, c.op0, 59);
    EXPECT_EQ(car->command, c.command) << c.code;
    EXPECT_EQ(car->script.mGetInstructionIndex(), 0) << c.code;
  }
}

TEST_F(CarTest, ScriptedCarPlacedInABayWaitsToBeMoved) {
  // The item piece spans columns 50 to 53 and rows 50 to 51; its record is attached by hand.
  map().mAddPiece(MapPieceType_RoadItem, 0, 50, 50, 54, 52, 0, 0);
  MapPiece* piece = map().mGetCell(50, 50)->mGetPiece();
  RoadItem* item = map().mAllocRoadItem();
  ASSERT_NE(item, nullptr);
  item->x = 50;
  item->y = 50;
  item->width = 4;
  item->height = 2;
  item->direction = MapDirection_North;
  piece->record = item;
  // Unscripted: a random wait of 0..299.
  Car* parked = mActiveCar(1, Centre(52, 50));
  EXPECT_EQ(parked->command, CarCommand_Parking);
  EXPECT_GE(parked->miCounter, 0);
  EXPECT_LT(parked->miCounter, 300);
  // The car is moved to y = 51 << 16, the line between the item's two rows.
  EXPECT_EQ(parked->position.y, XFixed(51 << 16));  // the middle row of the item
  // The bay bit is the column offset from the item's x: 52 - 50 gives bit 2, and 51 - 50 gives bit
  // 1 below.
  EXPECT_EQ(item->occupancy, 1u << 2);
  // Scripted: parked until its script moves it.
  Car* scripted = mCar(1, Centre(51, 50));
  // The script is started before activation, so activation sees a scripted car and waits
  // open-endedly.
  mRunScript(*scripted, 11, 23, 59);
  scripted->mActivate();
  EXPECT_EQ(scripted->command, CarCommand_Parking);
  EXPECT_EQ(scripted->miCounter, -1);
  EXPECT_EQ(item->occupancy, (1u << 2) | (1u << 1));
  world.objects().mFreeObject(parked);
  world.objects().mFreeObject(scripted);
  // Freeing both cars clears both bay bits.
  EXPECT_EQ(item->occupancy, 0u);
}

// ---- Level block ----------------------------------------------------------------------------

TEST_F(CarTest, LevelBlockRoundTripsAndSkipsWhatItDoesNotKnow) {
  Car* car = mCar(7, Centre(3, 3));
  car->mpoFirstLock = world.objects().mGetLock(12);
  car->money = 4500;
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  XChunk parent;
  parent.mpFile = file;
  // Writing puts the car's block into the temporary file through the parent chunk; reading it back
  // must start with id 2100.
  car->mWriteKindChunk(&parent);
  std::rewind(file);
  XChunk block;
  ASSERT_EQ(block.mBeginRead(file), 2100);
  Car* copy = mCar(7, Centre(5, 3));
  copy->mReadKindChunk(&block);
  EXPECT_EQ(copy->mpoFirstLock, world.objects().mGetLock(12));
  EXPECT_EQ(copy->money, 4500);
  std::fclose(file);

  struct Case {
    const char* name;
    std::function<void(ChunkBuilder&)> kind;
    int32_t lock;  // -1: none
    int32_t money;
    const char* traced;
  };
  // Per these cases, chunk 2102 carries a lock index, 2103 carries money, and 2999 ends the block.
  // Unknown ids are traced and skipped, lock indices outside 0 to 511 and short chunks leave the
  // fields unset, and a missing end chunk still keeps what was read.
  const Case cases[] = {
      {"unknown id skipped",
       [](ChunkBuilder& b) { b.mBegin(2200).mS32(9).mEnd().mBegin(2103).mS32(77).mEnd().mEmpty(2999); }, -1,
       77, "Invalid chunk id : 2200"},
      {"lock index out of range", [](ChunkBuilder& b) { b.mBegin(2102).mS32(512).mEnd().mEmpty(2999); }, -1,
       0, nullptr},
      {"negative lock index", [](ChunkBuilder& b) { b.mBegin(2102).mS32(-7).mEnd().mEmpty(2999); }, -1, 0,
       nullptr},
      {"short chunks", [](ChunkBuilder& b) { b.mEmpty(2102).mBegin(2103).mU8(1).mEnd().mEmpty(2999); }, -1, 0,
       nullptr},
      {"no end chunk", [](ChunkBuilder& b) { b.mBegin(2102).mS32(511).mEnd(); }, 511, 0, nullptr},
  };
  // A fresh world and trace capture for each case keep loaded objects and traced text separate
  // between cases.
  for (const Case& c : cases) {
    XTraceCapture caseTrace;
    ObjectWorld fresh;
    LevelBuilder level(106);
    level.mObject(ObjectTypeCar, 255)
        .mPoolIndex(0)
        .mPosition(Centre(2, 2).x.raw, Centre(2, 2).y.raw, 0)
        .mKind(c.kind);
    EXPECT_EQ(fresh.mLoadLevel(level), 1) << c.name;
    auto* loaded = static_cast<Car*>(fresh.objects().mGetObject(ObjectTypeCar, 0));
    EXPECT_EQ(loaded->mpoFirstLock, c.lock < 0 ? nullptr : fresh.objects().mGetLock(c.lock)) << c.name;
    EXPECT_EQ(loaded->money, c.money) << c.name;
    if (c.traced) {
      EXPECT_TRUE(caseTrace.mContains(c.traced)) << c.name;
    }
  }
}

}  // namespace
}  // namespace zarbo
