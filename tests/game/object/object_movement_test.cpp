/*
 * Checks how an object moves through the map grid in a live test world. A fixed-point move relinks
 * the object to a new map cell only when the whole-unit part of x or y changes, and coordinates
 * wrap on overflow. Forward steps follow the eight facings, and cars refuse steps off road pieces.
 * Sight checks honour cells, range and blocking pieces, and footprints turn with the facing. Each
 * object comes from the fixture's Make, whose placement links it to the cell under its position,
 * so every cell assertion starts from a linked object.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/objects/object_kinds.h"
#include "support/game_world.h"

using namespace zarbo;

namespace {

struct MovementFixture : ::testing::Test {
  // Creates the object through the world's object manager, gives it one hit point and places it
  // with facing 0, which links it into the cell its position falls in.
  Object* Make(int32_t type, const FixedVector3& at) {
    Object* o = scope.objects().mCreateObject(type, 1, at);
    o->hitPoints = 1;
    o->mPlace(0, 1);
    return o;
  }
  GameWorldScope scope;
};

}  // namespace

TEST_F(MovementFixture, RelinksOnlyWhenTheWholeUnitsChange) {
  // 327679 is 0x4FFFF, whole unit 4 with the largest fraction, and y 0x30000 is unit 3, so the
  // object starts in cell (4, 3) one raw step short of the next column.
  Object* o = Make(ObjectTypeCivilian, FixedVector3(XFixed(327679), XFixed(0x30000), XFixed(0)));
  EXPECT_EQ(o->cell, scope.map().mGetCell(4, 3));
  // One raw unit carries x to 0x50000, so the whole part becomes 5; mMoveBy returns 1 for the cell
  // change, keeps the old position in previousPosition, relinks the object and sets
  // ObjectFlag_ChangedCell.
  EXPECT_EQ(o->mMoveBy(FixedVector3(XFixed(1), XFixed(0), XFixed(0))), 1);
  EXPECT_EQ(o->position.x.raw, 327680);
  EXPECT_EQ(o->previousPosition.x.raw, 327679);
  EXPECT_EQ(o->cell, scope.map().mGetCell(5, 3));
  EXPECT_EQ(scope.map().mGetCell(4, 3)->objects.count, 0);
  EXPECT_EQ(scope.map().mGetCell(5, 3)->objects.mGetFirst(), o);
  EXPECT_TRUE(o->flags & ObjectFlag_ChangedCell);
  // The flag is cleared by hand so the next two moves can show that they do not set it.
  o->flags &= ~ObjectFlag_ChangedCell;
  // Half a unit in x plus a fraction in y stays inside column 5, and a z-only move leaves x and y
  // alone, so neither move relinks and both return 0.
  EXPECT_EQ(o->mMoveBy(FixedVector3(XFixed(0x8000), XFixed(0x100), XFixed(0))), 0);
  EXPECT_EQ(o->mMoveBy(FixedVector3(XFixed(0), XFixed(0), XFixed(0x50000))), 0);
  EXPECT_EQ(o->flags & ObjectFlag_ChangedCell, 0u);
  EXPECT_EQ(o->cell, scope.map().mGetCell(5, 3));
  // mMoveTo into another cell also reports the change with 1.
  EXPECT_EQ(o->mMoveTo(CellPoint(9, 9, 5, 6)), 1);
  EXPECT_EQ(o->position, CellPoint(9, 9, 5, 6));
  // Two whole units back from column 9 land in column 7; the second argument of mMoveByCounted
  // ends up in distanceCounter.
  EXPECT_EQ(o->mMoveByCounted(FixedVector3(XFixed(-0x20000), XFixed(0), XFixed(0)), 7), 1);
  EXPECT_EQ(o->distanceCounter, 7);
  EXPECT_EQ(o->cell, scope.map().mGetCell(7, 9));
}

TEST_F(MovementFixture, CoordinatesWrapWithoutOverflow) {
  // One raw unit past the largest int32 wraps x to the smallest value instead of overflowing, and
  // the cell index derived from it wraps back into the grid.
  Object* o = Make(ObjectTypeCivilian,
                   FixedVector3(XFixed(std::numeric_limits<int32_t>::max()), XFixed(0), XFixed(0)));
  EXPECT_EQ(o->mMoveBy(FixedVector3(XFixed(1), XFixed(0), XFixed(0))), 1);
  EXPECT_EQ(o->position.x.raw, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(o->cell, scope.map().mGetCell(0, 0));  // cells wrap into the grid
}

TEST_F(MovementFixture, StepForwardMovesTheFullStepOnEachAxis) {
  struct Case {
    uint8_t facing;
    int32_t dx, dy;
  };
  // Facing 0 moves toward negative y, and the facings turn through negative x, positive y and
  // positive x in order; each axis moves the full 0x4000, so diagonal steps are not shortened.
  const Case cases[] = {{0, 0, -1}, {1, -1, -1}, {2, -1, 0}, {3, -1, 1},
                        {4, 0, 1},  {5, 1, 1},   {6, 1, 0},  {7, 1, -1}};
  for (const Case& c : cases) {
    Object* o = Make(ObjectTypeCivilian, CellPoint(20, 20, 0x8000, 0x8000));
    o->facing = c.facing;
    // From the cell's middle a 0x4000 step stays in (20, 20), so no cell change is reported; the
    // object is freed before the next case creates another at the same spot.
    EXPECT_EQ(o->mStepForward(0x4000), 0) << int(c.facing);
    EXPECT_EQ(o->position, CellPoint(20, 20, 0x8000 + c.dx * 0x4000, 0x8000 + c.dy * 0x4000))
        << int(c.facing);
    scope.objects().mFreeObject(o);
  }
  Object* o = Make(ObjectTypeCivilian, CellPoint(20, 20));
  // A facing outside 0 to 7 produces no movement at all.
  o->facing = 8;
  EXPECT_EQ(o->mStepForward(0x4000), 0);
  EXPECT_EQ(o->position, CellPoint(20, 20));
}

TEST_F(MovementFixture, CarsStepOnlyOnRoadPieces) {
  // The piece added here lets the car move from (30, 30) into (30, 31), while (31, 31) is not road
  // for it.
  AddTestPiece(scope.map(), 3, 0, 30, 30, 1, 5, 0);
  Object* car = Make(ObjectTypeCar, CellPoint(30, 30, 0x8000, 0xC000));
  car->facing = 4;
  // Facing 4 is positive y, and 0xC000 plus 0x4000 crosses into row 31, so the step returns 1.
  EXPECT_EQ(car->mStepForward(0x4000), 1);
  EXPECT_EQ(car->cell, scope.map().mGetCell(30, 31));
  car->mMoveTo(CellPoint(31, 31));
  car->command = CarCommand_Follow;
  // A zero step is not checked against the road, so the command stays; a real step is refused,
  // leaves the position as it was and switches the command to CarCommand_OffRoad.
  EXPECT_EQ(car->mStepForward(0), 0);
  EXPECT_EQ(car->command, CarCommand_Follow);  // no step, no verdict
  EXPECT_EQ(car->mStepForward(0x100), 0);
  EXPECT_EQ(car->command, CarCommand_OffRoad);
  EXPECT_EQ(car->position, CellPoint(31, 31));
}

TEST_F(MovementFixture, SightWithinCellsAndRange) {
  Object* o = Make(ObjectTypeGuard, CellPoint(50, 50, 0x4000, 0x4000));
  // With a last argument of 0, a target in the guard's own column (50 plus 0xF000 is still 50) is
  // seen but one in column 51 is not; with 5, a target three and four cells off is seen.
  EXPECT_EQ(o->mCanSeeWithinCells(XFixed((50 << 16) + 0xF000), XFixed(50 << 16), XFixed(0), 0), 1);
  EXPECT_EQ(o->mCanSeeWithinCells(XFixed(51 << 16), XFixed(50 << 16), XFixed(0), 0), 0);
  EXPECT_EQ(o->mCanSeeWithinCells(XFixed(53 << 16), XFixed(54 << 16), XFixed(0), 5), 1);
  // A target exactly three cells away in x passes against the 0x30000 range even with a z of
  // 0x90000, while one 0x801 raw units further fails, so the large z does not push the first out
  // of range.
  EXPECT_EQ(o->mCanSeeWithinRange(XFixed((53 << 16) + 0x4000), XFixed((50 << 16) + 0x4000), XFixed(0x90000),
                                  XFixed(0x30000)),
            1);
  EXPECT_EQ(o->mCanSeeWithinRange(XFixed((53 << 16) + 0x4001 + 0x800), XFixed((50 << 16) + 0x4000), XFixed(0),
                                  XFixed(0x30000)),
            0);
  AddTestPiece(scope.map(), 7, 0, 52, 50, 1, 1, 0);  // a blocker between
  EXPECT_EQ(o->mCanSeeWithinCells(XFixed(53 << 16), XFixed(50 << 16), XFixed(0), 5), 0);
}

TEST_F(MovementFixture, FootprintTurnsWithTheFacing) {
  Object* o = Make(ObjectTypeCar, CellPoint(10, 10));
  const FixedVector3 size(XFixed(0x20000), XFixed(0x10000), XFixed(0));
  // With facing 2 the two-unit length lies along y and the one-unit width along x, both centred on
  // (10, 10); facing 4 lays the length along x instead.
  o->mPlace(2, 0);
  o->size = size;  // a car's placement takes its type's size
  FixedVector3 lo, hi;
  o->mGetFootprintMin(&lo);
  o->mGetFootprintMax(&hi);
  EXPECT_EQ(lo, CellPoint(9, 9, 0x8000, 0));
  EXPECT_EQ(hi, CellPoint(10, 11, 0x8000, 0));
  o->mPlace(4, 0);
  o->size = size;
  o->mGetFootprintMin(&lo);
  EXPECT_EQ(lo, CellPoint(9, 9, 0, 0x8000));
}

TEST_F(MovementFixture, UnlinkFindsTheCellTheLinkIsOn) {
  Object* o = Make(ObjectTypeEquipment, CellPoint(3, 3));
  // The position now names cell (70, 70), yet unlinking still empties (3, 3) and clears both cell
  // and the link's list, so the unlink follows the link and not the position.
  o->position = CellPoint(70, 70);  // moved behind the cell links' back
  o->mUnlinkFromMapCell();
  EXPECT_EQ(scope.map().mGetCell(3, 3)->objects.count, 0);
  EXPECT_EQ(o->cell, nullptr);
  EXPECT_EQ(o->cellLink.list, nullptr);
}
