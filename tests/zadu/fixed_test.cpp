/*
 * Pins down the raw-integer behaviour of the fixed-point helpers with golden values: in-place
 * addition, flooring and cell-centring, vector initialisation, multiplication and division. The
 * raw integer carries 16 fraction bits, so 0x10000 is one and 0x8000 is one half. The division
 * tests also capture trace output. In-range quotients must write nothing, a zero denominator must
 * write a "by zero" line, and a saturated quotient must write an "overflows" line.
 */
#include "zadu/fixed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/dialogs.h"

using namespace zarbo;

namespace {

// kMax and kMin are the wrap and saturation edges: adding 1 to kMax wraps to kMin, and overflowing
// quotients clamp to one or the other.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// One row type serves both unary and binary tables; the unary tables leave b at zero and never
// read it.
struct BinaryCase {
  int32_t a;
  int32_t b;
  int32_t expected;
};

}  // namespace

TEST(XFixed, AddAssignWrapsAndReturnsTheSum) {
  XFixed v(0x7FFFFFFF);
  // 0x7FFFFFFF plus 1 wraps in two's complement to kMin, and the returned value is the updated
  // value, not the old one.
  XFixed sum = v.mAddAssign(1);
  EXPECT_EQ(v.raw, kMin);
  EXPECT_EQ(sum.raw, kMin);
  XFixed w(0x18000);
  // 1.5 plus -2.5 gives -1.0, raw -0x10000.
  EXPECT_EQ(w.mAddAssign(-0x28000).raw, -0x10000);
}

TEST(XFixed, CellCentreKeepsTheCellAndSetsTheMiddle) {
  const BinaryCase cases[] = {
      {0x00038123, 0, 0x00038000},   {0x0003FFFF, 0, 0x00038000}, {0x00030000, 0, 0x00038000},
      {-0x00018000, 0, -0x00018000},  // -1.5 lies in cell -2, whose middle is -1.5
      {-0x00000001, 0, -0x00008000},  // just below 0: cell -1
  };
  // The centre is the floor plus one half: 0x38123 floors to 0x30000 and gains 0x8000, while -1
  // floors to -0x10000 and becomes -0x8000.
  for (const BinaryCase& c : cases) EXPECT_EQ(XFixed(c.a).mCellCentre().raw, c.expected) << std::hex << c.a;
}

TEST(XFixed, FloorCutsTheFractionTowardsMinusInfinity) {
  const BinaryCase cases[] = {
      {0x00038123, 0, 0x00030000},
      {0x00030000, 0, 0x00030000},
      {-0x00018000, 0, -0x00020000},
      {-0x00000001, 0, -0x00010000},
      {kMin, 0, kMin},
  };
  for (const BinaryCase& c : cases) EXPECT_EQ(XFixed(c.a).mFloor().raw, c.expected) << std::hex << c.a;
}

TEST(FixedVector3, InitXYClearsZ) {
  FixedVector3 v;
  EXPECT_EQ(v, FixedVector3(0, 0, 0));
  v.mInitXYZ(1, 2, 3);
  EXPECT_EQ(v, FixedVector3(1, 2, 3));
  v.mInitXY(0x50000, -0x8000);
  EXPECT_EQ(v.x.raw, 0x50000);
  EXPECT_EQ(v.y.raw, -0x8000);
  EXPECT_EQ(v.z.raw, 0);
}

TEST(XFixedMul, GoldenProducts) {
  const BinaryCase cases[] = {
      {0x10000, 0x10000, 0x10000},
      {-0x8000, 0x8000, -0x4000},
      {0, 0, 0},
      {0x18000, -0x20000, -0x30000},
      {-1, 1, -1},                         // the shift rounds toward minus infinity
      {0x7FFFFFFF, 0x7FFFFFFF, -0x10000},  // only the low 32 bits of the shifted product
      {kMin, kMin, 0},
  };
  // For 0x7FFFFFFF squared, the product 2^62 - 2^32 + 1 shifted right by 16 is 2^46 - 2^16, whose
  // low 32 bits read as -0x10000; kMin squared shifts to 2^46, whose low 32 bits are zero.
  for (const BinaryCase& c : cases) EXPECT_EQ(XFixedMul(c.a, c.b).raw, c.expected) << c.a << " * " << c.b;
}

TEST(XFixedDiv, GoldenQuotients) {
  const BinaryCase cases[] = {
      {0, 5, 0},
      {0, -0x10000, 0},
      {0x30000, 0x20000, 0x18000},
      {-0x30000, 0x20000, -0x18000},
      {1, 3, 21845},
      {-1, 3, -21845},  // truncated toward zero
      {0x10000, 0x30000, 0x5555},
      {0x7FFF, 1, 0x7FFF0000},  // the largest quotient that still fits
      {-0x8000, 1, kMin},
  };
  XTraceCapture trace;
  // The numerator is scaled up by 16 bits before dividing, so 1 / 3 is 65536 / 3 = 21845, and
  // -0x8000 scaled is exactly kMin.
  for (const BinaryCase& c : cases) EXPECT_EQ(XFixedDiv(c.a, c.b).raw, c.expected) << c.a << " / " << c.b;
  EXPECT_TRUE(trace.mLines().empty());
}

TEST(XFixedDiv, ZeroDenominatorGivesZeroAndTraces) {
  // A zero denominator gives zero whatever the numerator's sign or size, including both extremes.
  for (int32_t numerator : {5, 0, kMin, kMax}) {
    XTraceCapture trace;
    EXPECT_EQ(XFixedDiv(numerator, 0).raw, 0);
    EXPECT_TRUE(trace.mContains("by zero")) << numerator;
  }
}

TEST(XFixedDiv, OverflowingQuotientSaturatesAndTraces) {
  const BinaryCase cases[] = {
      {0x8000, 1, kMax}, {0x7FFF0000, 1, kMax}, {0x7FFF0000, -1, kMin},
      {kMin, -1, kMax},  {kMin, 1, kMin},       {-0x8001, 1, kMin},
  };
  // 0x8000 scaled up is 2^31, one past kMax, so it clamps; kMin / -1 and the larger numerators
  // clamp by the sign of the true quotient.
  for (const BinaryCase& c : cases) {
    XTraceCapture trace;
    EXPECT_EQ(XFixedDiv(c.a, c.b).raw, c.expected) << c.a << " / " << c.b;
    EXPECT_TRUE(trace.mContains("overflows")) << c.a << " / " << c.b;
  }
}
