/*
 * Pins the results of the fixed-point and integer math routines. These cover the sine, arctangent
 * and inverse-square-root tables, the bit-exact single-precision inverse square root, and the
 * random generator's sequence and its integer and float ranges. They also cover the integer square
 * root, sine and cosine of a 16-bit angle, and XMathAtan2. XMathRandTest resets the generator
 * before and after each test, so every such test sees the same draws from the first one and the
 * order of tests does not matter. Golden values are compared exactly; the sweeps check tolerances.
 */
#include "zadu/math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/dialogs.h"

using namespace zarbo;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Every test of the generator starts from its start state.
class XMathRandTest : public ::testing::Test {
 protected:
  void SetUp() override { XMathRandReset(); }
  void TearDown() override { XMathRandReset(); }
};

// The first two draws after XMathRandReset. Tests work out their expected values from these two.
constexpr uint32_t kFirst = 53369528;     // word 24 + word 55
constexpr uint32_t kSecond = 1943847958;  // word 23 + word 54

}  // namespace

// ---- Tables ------------------------------------------------------------------

TEST(XMathTables, SineTableMatchesTheDefinition) {
  // The table has 256 steps per turn and is scaled by 32768, with results clamped to ±32767. It
  // runs a quarter turn past the full circle, so t[320] repeats t[64].
  const auto& t = XMathSinTable();
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[64], 32767);
  EXPECT_EQ(t[320], 32767);
  EXPECT_EQ(t[128], 0);
  EXPECT_EQ(t[192], -32767);
  EXPECT_EQ(t[256], 0);
  for (int i = 0; i <= 320; ++i) {
    double exact = std::round(32768.0 * std::sin(2.0 * M_PI * i / 256.0));
    if (exact > 32767) exact = 32767;
    if (exact < -32767) exact = -32767;
    EXPECT_EQ(t[i], static_cast<int>(exact)) << i;
  }
}

TEST(XMathTables, AtanTableMatchesTheDefinition) {
  // Index i stands for the slope i/256, and each value is its angle in units of 65536 per turn. So
  // a[256], a slope of 1, is an eighth turn (8192), and a[128] is atan(0.5), which is 4836.
  const auto& a = XMathAtanTable();
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[128], 4836);
  EXPECT_EQ(a[256], 8192);
  for (int i = 0; i <= 256; ++i)
    EXPECT_EQ(a[i], static_cast<int32_t>(std::lround(std::atan(i / 256.0) * 65536.0 / (2.0 * M_PI)))) << i;
}

TEST(XMathTables, InvSqrtTableMatchesTheDefinition) {
  // Each index picks x in [0.5, 1) for i < 64 and in [1, 2) for i ≥ 64, built from exponent 126
  // with i in bits 17 to 23. The entry is taken from the bits of 1/sqrt(x): it is shifted down by
  // 15 and cast to 8 bits, which keeps the top eight mantissa bits. Index 64 (x = 1) is skipped,
  // because its root has an all-zero mantissa, and the table holds 255 there instead.
  const auto& table = XMathInvSqrtTable();
  EXPECT_EQ(table[64], 255);
  EXPECT_EQ(table[0], 0x6A);  // 1/sqrt(0.5) = 1.4142 = 1 + 0x6A/256 rounded
  for (uint32_t i = 0; i < 128; ++i) {
    if (i == 64) continue;
    float x = std::bit_cast<float>((126u << 23) | (i << 17));
    float expected = i < 64 ? 0.5f * (1.0f + i / 64.0f) : 1.0f + (i - 64) / 64.0f;
    ASSERT_EQ(x, expected) << i;
    uint32_t bits = std::bit_cast<uint32_t>(1.0f / std::sqrt(x));
    EXPECT_EQ(table[i], static_cast<uint8_t>((bits + 0x2000u) >> 15)) << i;
  }
}

// ---- Inverse square root --------------------------------------------------------

TEST(XMathInvSqrt, GoldenValues) {
  struct Case {
    float x;
    double expected;
  };
  const Case cases[] = {{0.5f, 1.41421356}, {2.0f, 0.70710678}, {1.0f, 1.0},     {4.0f, 0.5},
                        {0.25f, 2.0},       {100.0f, 0.1},      {1e-6f, 1000.0}, {3.0f, 0.57735027}};
  // The tolerance is relative: one part in a million of the expected value.
  for (const Case& c : cases) EXPECT_NEAR(XMathInvSqrt(c.x), c.expected, c.expected * 1e-6) << c.x;
}

// The exact bits the routine has always given (its table and two Newton steps
// in single precision): callers may rely on them staying the same.
TEST(XMathInvSqrt, ExactBitsStayTheSame) {
  const std::pair<float, uint32_t> cases[] = {{0.00999999978f, 0x41200000u},
                                              {0.5f, 0x3FB504F3u},
                                              {1.0f, 0x3F800000u},
                                              {2.0f, 0x3F3504F3u},
                                              {3.0f, 0x3F13CD3Au},
                                              {10.0f, 0x3EA1E89Bu},
                                              {12345.6777f, 0x3C1374BDu},
                                              {9.99999968e-21f, 0x501502F9u},
                                              {1.00000002e+20f, 0x2EDBE6FFu},
                                              {7.25f, 0x3EBE26EBu}};
  for (const auto& [x, bits] : cases) EXPECT_EQ(std::bit_cast<uint32_t>(XMathInvSqrt(x)), bits) << x;
}

TEST(XMathInvSqrt, NearlyFullPrecisionOverManyExponents) {
  double worst = 0.0;
  // x grows by 1.37% each step across forty decades, and the worst relative error found against
  // the double-precision root must stay below 3e-7.
  for (float x = 1e-20f; x < 1e20f; x *= 1.0137f) {
    double exact = 1.0 / std::sqrt(static_cast<double>(x));
    worst = std::max(worst, std::fabs(XMathInvSqrt(x) - exact) / exact);
  }
  EXPECT_LT(worst, 3e-7);
}

// ---- Random generator --------------------------------------------------------------

TEST_F(XMathRandTest, GoldenSequence) {
  // Ten thousand draws are taken so that the checks at 999 and 9999 hold after the generator's
  // indices have wrapped many times.
  std::vector<uint32_t> drawn;
  for (int i = 0; i < 10000; ++i) drawn.push_back(XMathRand());
  EXPECT_EQ(drawn[0], kFirst);
  EXPECT_EQ(drawn[1], kSecond);
  EXPECT_EQ(drawn[2], 2349810201u);
  EXPECT_EQ(drawn[23], 28687697u);    // word 1 + word 32; j wraps to 55 next
  EXPECT_EQ(drawn[24], 153208930u);   // word 55 (the first draw) + word 31
  EXPECT_EQ(drawn[54], 2556502073u);  // k wraps to 55 next
  EXPECT_EQ(drawn[55], 102460788u);
  EXPECT_EQ(drawn[999], 2250037291u);
  EXPECT_EQ(drawn[9999], 159634412u);
}

TEST_F(XMathRandTest, ResetRestartsTheSequence) {
  for (int i = 0; i < 100; ++i) XMathRand();
  XMathRandReset();
  EXPECT_EQ(XMathRand(), kFirst);
  EXPECT_EQ(XMathRand(), kSecond);
}

TEST_F(XMathRandTest, UpTo) {
  // The bound is inclusive: the result is the draw modulo n + 1, so a bound of 9 gives kFirst %
  // 10, and a bound of 0 gives 0.
  EXPECT_EQ(XMathRandUpTo(9), kFirst % 10);
  EXPECT_EQ(XMathRandUpTo(0), 0u);
  for (int i = 0; i < 1000; ++i) EXPECT_LE(XMathRandUpTo(6), 6u);
}

TEST_F(XMathRandTest, UpToTheLargestBoundReturnsTheRawDraw) {
  // For the largest bound, n + 1 would overflow to zero, so the raw draw comes back unchanged.
  EXPECT_EQ(XMathRandUpTo(0xFFFFFFFFu), kFirst);
  EXPECT_EQ(XMathRandUpTo(0xFFFFFFFFu), kSecond);
}

TEST_F(XMathRandTest, FloatIsTheDrawTimesTwoToTheMinus32) {
  // The draw divided by 2^32: 0 maps to 0 and 0x80000000 maps to 0.5.
  EXPECT_EQ(XMathRandFloat(), static_cast<float>(kFirst) / 4294967296.0f);
  EXPECT_EQ(XMathRandFloatOf(0), 0.0f);
  EXPECT_EQ(XMathRandFloatOf(0x80000000u), 0.5f);
}

TEST(XMathRandFloat, TopDrawsStayBelowOne) {
  // These draws round up to 2^32 in single precision.
  for (uint32_t r : {0xFFFFFF80u, 0xFFFFFFC0u, 0xFFFFFFFFu}) {
    // Each draw is converted on its own, without the generator. These results must stay below 1
    // even though the plain quotient would round to exactly 1.0.
    float f = XMathRandFloatOf(r);
    EXPECT_LT(f, 1.0f) << std::hex << r;
    EXPECT_GT(f, 0.99999f) << std::hex << r;
  }
}

TEST_F(XMathRandTest, RangeWithEqualBoundsDrawsNothing) {
  // Equal bounds return that bound without consuming a draw, which is why the next XMathRand still
  // gives kFirst.
  EXPECT_EQ(XMathRandRange(5, 5), 5);
  EXPECT_EQ(XMathRand(), kFirst);
}

TEST_F(XMathRandTest, RangeGoldenValues) {
  struct Case {
    int32_t a;
    int32_t b;
    int32_t expected;  // from the first draw
  };
  // The bounds may come in either order, and the result lies in [low, high). For (7, 3), 3 +
  // kFirst % 4 gives 3 to 6. For the full int32 range the span is 2^32 - 1, which is larger than
  // kFirst, so kFirst is simply added to kMin.
  const Case cases[] = {
      {7, 3, static_cast<int32_t>(3 + kFirst % 4)},
      {3, 7, static_cast<int32_t>(3 + kFirst % 4)},
      {-10, 10, static_cast<int32_t>(-10 + static_cast<int32_t>(kFirst % 20))},
      {kMin, kMax, static_cast<int32_t>(kMin + static_cast<int32_t>(kFirst))},  // span 2^32 - 1
  };
  for (const Case& c : cases) {
    XMathRandReset();
    EXPECT_EQ(XMathRandRange(c.a, c.b), c.expected) << c.a << ", " << c.b;
  }
}

TEST_F(XMathRandTest, RangeStaysInsideItsBounds) {
  bool seen[4] = {};
  for (int i = 0; i < 1000; ++i) {
    int32_t v = XMathRandRange(7, 3);
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 6);
    seen[v - 3] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s);
  // The upper bound is never returned, even for the widest range.
  for (int i = 0; i < 1000; ++i) {
    int32_t v = XMathRandRange(kMax, kMin);
    EXPECT_GE(v, kMin);
    EXPECT_LT(v, kMax);
  }
}

TEST_F(XMathRandTest, RangeFloatInEitherOrder) {
  for (int i = 0; i < 1000; ++i) {
    float a = XMathRandRangeFloat(-1.0f, 1.0f);
    float b = XMathRandRangeFloat(1.0f, -1.0f);
    EXPECT_GE(a, -1.0f);
    EXPECT_LE(a, 1.0f);
    EXPECT_GE(b, -1.0f);
    EXPECT_LE(b, 1.0f);
  }
  XMathRandReset();
  // The result is low + (high - low) times the draw scaled into [0, 1).
  EXPECT_FLOAT_EQ(XMathRandRangeFloat(2.0f, 4.0f),
                  2.0f + 2.0f * (static_cast<float>(kFirst) / 4294967296.0f));
}

TEST_F(XMathRandTest, RangeFloatWithEqualBoundsStillDraws) {
  // Unlike the integer range, equal float bounds still consume a draw, so the next XMathRand gives
  // kSecond.
  EXPECT_EQ(XMathRandRangeFloat(2.5f, 2.5f), 2.5f);
  EXPECT_EQ(XMathRand(), kSecond);
}

// ---- Integer square root ----------------------------------------------------------------

TEST(XMathISqrt, GoldenValues) {
  // The result is the floor of the root. kMax gives 46340 because 46341² exceeds 2^31 - 1.
  const int32_t cases[][2] = {{0, 0},
                              {1, 1},
                              {2, 1},
                              {3, 1},
                              {4, 2},
                              {15, 3},
                              {16, 4},
                              {17, 4},
                              {99, 9},
                              {100, 10},
                              {65535, 255},
                              {65536, 256},
                              {kMax, 46340},
                              {46340 * 46340, 46340},
                              {46340 * 46340 - 1, 46339}};
  for (const auto& c : cases) EXPECT_EQ(XMathISqrt(c[0]), c[1]) << c[0];
}

TEST(XMathISqrt, FloorOfTheRootAroundEverySquare) {
  // Roots are taken every seventh value. Around each square the floor changes only at root²: root²
  // + 2·root is still below (root + 1)² = root² + 2·root + 1, so it gives root.
  for (int64_t root = 2; root <= 46340; root += 7) {
    for (int64_t n : {root * root - 1, root * root, root * root + 1, root * root + 2 * root}) {
      if (n > kMax) continue;
      ASSERT_EQ(XMathISqrt(static_cast<int32_t>(n)), n < root * root ? root - 1 : root) << n;
    }
  }
}

// The integer Newton iteration from n / 2 that stops when a step no longer
// shrinks: the reference the routine must agree with.
static int32_t newtonISqrt(int32_t n) {
  // Trace for n = 10: r starts at 5, the next step gives (5 + 2) >> 1 = 3, and then (3 + 3) >> 1 =
  // 3 is not smaller, so 3 is returned. Inputs 0 and 1 are returned as they are.
  if (n < 2) return n;
  int32_t r = n >> 1;
  for (;;) {
    int32_t next = (r + n / r) >> 1;
    if (next >= r) return r;
    r = next;
  }
}

TEST(XMathISqrt, AgreesWithTheNewtonIteration) {
  // Samples every 9973 across the whole non-negative range, then checks every value in the last
  // thousand below kMax.
  for (int64_t n = 0; n <= kMax; n += 9973)
    ASSERT_EQ(XMathISqrt(static_cast<int32_t>(n)), newtonISqrt(static_cast<int32_t>(n))) << n;
  for (int32_t n = kMax - 1000; n < kMax; ++n) ASSERT_EQ(XMathISqrt(n), newtonISqrt(n)) << n;
}

// Negative inputs, down to kMin, return 0 and write a trace mentioning "negative".
TEST(XMathISqrt, NegativeGivesZeroAndTraces) {
  XTraceCapture trace;
  EXPECT_EQ(XMathISqrt(-1), 0);
  EXPECT_EQ(XMathISqrt(kMin), 0);
  EXPECT_TRUE(trace.mContains("negative"));
}

// ---- Sine and cosine ------------------------------------------------------------------

TEST(XMathSin, PeaksAndZeros) {
  // A full turn is 0x10000 and a quarter turn is 0x4000. The peaks are 65534, so the values never
  // reach 65536.
  const int32_t cases[][3] = {
      // angle, sin, cos
      {0, 0, 65534},          {0x4000, 65534, 0},   {0x8000, 0, -65534},    {0xC000, -65534, 0},
      {0x2000, 46340, 46340}, {0x0080, 804, 65526}, {0x8080, -804, -65524},  // the rounding is a floor
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XMathSin(c[0]).raw, c[1]) << std::hex << c[0];
    EXPECT_EQ(XMathCos(c[0]).raw, c[2]) << std::hex << c[0];
  }
}

// Only the low 16 bits of the angle count: adding or subtracting a full turn gives the same sine
// and cosine.
TEST(XMathSin, HigherBitsAreIgnored) {
  for (int32_t angle = 0; angle < 0x10000; angle += 0x0123) {
    EXPECT_EQ(XMathSin(angle + 0x10000), XMathSin(angle)) << angle;
    EXPECT_EQ(XMathCos(angle + 0x10000), XMathCos(angle)) << angle;
    EXPECT_EQ(XMathSin(angle - 0x10000), XMathSin(angle)) << angle;
  }
}

TEST(XMathSin, CloseToTheTrueValueEverywhere) {
  for (int32_t angle = 0; angle < 0x10000; ++angle) {
    double radians = angle * 2.0 * M_PI / 65536.0;
    // Every one of the 65536 angles must lie within 8 raw units of 65536 times the true value.
    ASSERT_NEAR(XMathSin(angle).raw, 65536.0 * std::sin(radians), 8.0) << angle;
    ASSERT_NEAR(XMathCos(angle).raw, 65536.0 * std::cos(radians), 8.0) << angle;
  }
}

// ---- Direction of a vector -----------------------------------------------------------

TEST(XMathAtan2, GoldenDirections) {
  // XMathAtan2 takes x first. For x ≥ 0 and y < 0 the result is negative, down to -0x4000, and
  // otherwise it runs from 0 up to 0xC000. The value 4836 is the arctangent of a slope of one
  // half, as in the table. For the point (kMin, kMax), the result misses 0x8000 - 8192 by 20.
  const int32_t cases[][3] = {
      // x, y, angle
      {1, 1, 0x2000},
      {-5, 0, 0x8000},
      {0, -5, 0xC000},
      {5, -5, -0x2000},
      {0, 0, 0},
      {5, 0, 0},
      {0, 5, 0x4000},
      {-1, 1, 0x6000},
      {-1, -1, 0xA000},
      {2, 1, 4836},
      {1, 2, 0x4000 - 4836},
      {-2, 1, 0x8000 - 4836},
      {-1, 2, 0x4000 + 4836},
      {-2, -1, 0x8000 + 4836},
      {-1, -2, 0xC000 - 4836},
      {2, -1, -4836},
      {1, -2, 4836 - 0x4000},
      {kMin, kMin, 0xA000},
      {kMax, 1, 0},
      {kMin, kMax, 0x8000 - 8172},
  };
  for (const auto& c : cases) EXPECT_EQ(XMathAtan2(c[0], c[1]), c[2]) << c[0] << ", " << c[1];
}

TEST(XMathAtan2, CloseToTheTrueDirectionAllAround) {
  for (int step = 0; step < 4096; ++step) {
    double radians = step * 2.0 * M_PI / 4096.0;
    int32_t x = static_cast<int32_t>(std::lround(100000.0 * std::cos(radians)));
    int32_t y = static_cast<int32_t>(std::lround(100000.0 * std::sin(radians)));
    // The 4096 steps of 16 units make a full turn. The difference is wrapped into a signed 16-bit
    // value, so that results on either side of angle 0 compare as close.
    int32_t angle = XMathAtan2(x, y) & 0xFFFF;
    int32_t expected = static_cast<int32_t>(std::lround(step * 16.0)) & 0xFFFF;
    int32_t diff = static_cast<int16_t>(static_cast<uint16_t>(angle - expected));
    // The slope is truncated to a multiple of 1/256: at most about 41 units off.
    ASSERT_LE(std::abs(diff), 42) << x << ", " << y;
  }
}
