/*
 * Tests single moves over map places, each kept as a fixed-point point plus a state from 0 to 7.
 * The moves cover stepping right or down, wrapping x and y, descending to the ground and climbing
 * to the half state. Expected places are written in whole units.
 */
#include "game/graphics/cell_steps.h"

#include <gtest/gtest.h>

namespace zarbo {
namespace {

constexpr int32_t C = 0x10000;

CellStepPosition At(int32_t x, int32_t y, int32_t z, int32_t state) {
  CellStepPosition p;
  p.point = FixedVector3(XFixed(x * C), XFixed(y * C), XFixed(z * C));
  p.state = state;
  return p;
}

void ExpectAt(const CellStepPosition& p, int32_t x, int32_t y, int32_t z, int32_t state) {
  EXPECT_EQ(p.point.x.raw, x * C);
  EXPECT_EQ(p.point.y.raw, y * C);
  EXPECT_EQ(p.point.z.raw, z * C);
  EXPECT_EQ(p.state, state);
}

// Even states step right in place to the next state, and odd ones move (+1, -1) to the previous
// state. Down moves (0, +1) from states 0 and 6 and (+1, 0) from 1 and 7, while states 2 to 5 only
// flip. Height never changes.
TEST(CellSteps, RightAndDownFromEveryState) {
  struct Case {
    int32_t state;
    int32_t rightState, rightX, rightY;
    int32_t downState, downX, downY;
  } cases[] = {
      {0, 1, 10, 10, 1, 10, 11}, {1, 0, 11, 9, 0, 11, 10}, {2, 3, 10, 10, 3, 10, 10}, {3, 2, 11, 9, 2, 10, 10},
      {4, 5, 10, 10, 5, 10, 10}, {5, 4, 11, 9, 4, 10, 10}, {6, 7, 10, 10, 7, 10, 11}, {7, 6, 11, 9, 6, 11, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    CellStepPosition right = At(10, 10, 2, c.state), down = right;
    CellStepOnce(right, CellStep_Right);
    CellStepOnce(down, CellStep_Down);
    ExpectAt(right, c.rightX, c.rightY, 2, c.rightState);
    ExpectAt(down, c.downX, c.downY, 2, c.downState);
  }
}

TEST(CellSteps, CoordinatesWrapWithinTheMap) {
  CellStepPosition p = At(0, 0, 0, 1);
  CellStepOnce(p, CellStep_Right);
  // y 0 - 1 wraps to 127, so x and y run modulo 128.
  ExpectAt(p, 1, 127, 0, 0);
  p = At(0, 5, 0, 0);
  CellStepOnce(p, CellStep_Climb);
  // Climbing moves x by -1 and z by +1 into state 7, and x wraps the same way.
  ExpectAt(p, 127, 5, 1, 7);
}

TEST(CellSteps, DescentStopsOnTheGround) {
  ExpectAt(CellStepDescend(At(5, 5, 2, 0)), 1, 2, 0, 7);
  ExpectAt(CellStepDescend(At(5, 5, 0, 6)), 5, 5, 0, 6);  // already there
  // One level down from state 6 also moves x and y back by one each.
  ExpectAt(CellStepDescend(At(5, 5, 1, 6)), 4, 4, 0, 6);
  const CellStepPosition half = CellStepDescend(At(5, 5, 0, 2));
  EXPECT_EQ(half.state, 6);
  EXPECT_EQ(half.point.z.raw, 0);
}

TEST(CellSteps, ClimbToTheHalfState) {
  // State 3 moves one in x, state 7 moves (+2, +1), and state 1 stays put; each ends in state 1 or
  // 0.
  ExpectAt(CellStepClimbToHalf(At(5, 5, 0, 3)), 6, 5, 0, 0);
  ExpectAt(CellStepClimbToHalf(At(5, 5, 0, 7)), 7, 6, 0, 0);
  ExpectAt(CellStepClimbToHalf(At(5, 5, 0, 1)), 5, 5, 0, 1);
}

}  // namespace
}  // namespace zarbo
