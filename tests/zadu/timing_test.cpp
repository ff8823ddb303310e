/*
 * Checks the pacing clock against the shell fixture's virtual clock of 1e9 ticks per second:
 * calibration, XClockIntervalElapsed at whole and 16.16 fixed-point rates, millisecond conversion,
 * reading the counter as two words, and clocks whose rate is very large or zero. The first
 * interval is measured from the end of calibration, and each later one from the last true result.
 */
#include "zadu/timing.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "support/shell_fixture.h"

using namespace zarbo;

namespace {

class Timing : public ShellFixture {};

TEST_F(Timing, TwentyPerSecondWaitsAFullTwentiethAfterEachTrue) {
  XClockCalibrate();
  mAdvanceMs(50);
  EXPECT_EQ(XClockIntervalElapsed(20), 1);  // first call: 1/20 s since calibration
  // Returns true just once per interval; a second call straight after starts a new wait.
  EXPECT_EQ(XClockIntervalElapsed(20), 0);
  mAdvanceMs(49);
  EXPECT_EQ(XClockIntervalElapsed(20), 0);
  mAdvanceMs(1);
  EXPECT_EQ(XClockIntervalElapsed(20), 1);
}

TEST_F(Timing, FirstCallComparesWithTheEndOfCalibration) {
  mAdvanceMs(1000);  // time before calibration does not count
  XClockCalibrate();
  mAdvanceMs(49);
  EXPECT_EQ(XClockIntervalElapsed(20), 0);
  mAdvanceMs(1);
  EXPECT_EQ(XClockIntervalElapsed(20), 1);
}

TEST_F(Timing, FixedPointRates) {
  struct Case {
    uint32_t rate;
    uint64_t waitNs;  // the interval in ticks of the 1 GHz virtual clock
  };
  // 0x18000 is 1.5 per second: two thirds of a second.
  for (Case c : {Case{0x10000, 1000000000}, Case{0x18000, 666666666}, Case{0x20000, 500000000},
                 Case{0x140000, 50000000}}) {
    XClockCalibrate();
    mBackend.mClock.mAdvance(c.waitNs - 1);
    EXPECT_EQ(XClockIntervalElapsed(c.rate), 0) << c.rate;
    mBackend.mClock.mAdvance(1);
    EXPECT_EQ(XClockIntervalElapsed(c.rate), 1) << c.rate;
  }
}

TEST_F(Timing, MillisecondConversions) {
  XClockCalibrate();  // 1e9 ticks per second
  struct Case {
    uint32_t ms;
    uint64_t ticks;
  };
  for (Case c : {Case{100, 100000000}, Case{200, 200000000}, Case{300, 333333333}, Case{1000, 1000000000},
                 Case{0, 0}, Case{1500, 1500000000}, Case{65535, 65535000000}})
    EXPECT_EQ(XClockMsToTicks(c.ms), c.ticks) << c.ms;
}

TEST_F(Timing, CountersOfFourGigahertzAndMoreKeepTheirIntervals) {
  // 2^32 and 2^40 ticks per second do not fit a signed 32-bit rate.
  for (uint64_t rate : {uint64_t{1} << 32, uint64_t{1} << 40}) {
    VirtualClock clock(rate);
    // Puts this clock in place of the fixture's until the scope ends.
    XServiceScope<Clock> scope(&clock);
    XClockCalibrate();
    EXPECT_EQ(XClockTicksPerSecond(), rate);
    EXPECT_EQ(XClockMsToTicks(100), rate / 10);
    EXPECT_EQ(XClockMsToTicks(300), rate / 3);
    clock.mAdvance(rate / 20 - 1);
    EXPECT_EQ(XClockIntervalElapsed(20), 0);
    clock.mAdvance(1);
    EXPECT_EQ(XClockIntervalElapsed(20), 1);
    // Two thirds of a second later the 1.5-per-second rate is due, checked at rates too large for
    // 32 bits.
    clock.mAdvance(rate * 2 / 3);
    EXPECT_EQ(XClockIntervalElapsed(0x18000), 1);
  }
}

TEST_F(Timing, RateZeroSetsNoPace) {
  XClockCalibrate();
  // Rate 0 means no pacing: every call returns true.
  EXPECT_EQ(XClockIntervalElapsed(0), 1);
  EXPECT_EQ(XClockIntervalElapsed(0), 1);
}

TEST_F(Timing, ReadTSCGivesLowWordFirst) {
  mBackend.mClock.mAdvance(0x123456789ull);
  uint32_t words[2] = {};
  EXPECT_EQ(XClockReadTSC(words), 0x123456789ull);
  // words[0] takes the low 32 bits and words[1] the high; with a null array only the 64-bit value
  // is returned.
  EXPECT_EQ(words[0], 0x23456789u);
  EXPECT_EQ(words[1], 0x1u);
  EXPECT_EQ(XClockReadTSC(nullptr), 0x123456789ull);
}

// A clock whose counter and rate are both 0, so calibration cannot measure anything.
class ZeroRateClock final : public Clock {
 public:
  uint64_t mCounter() override { return 0; }
  uint64_t mRate() override { return 0; }
  void mSleep(uint32_t) override {}
};

TEST_F(Timing, AClockWithoutARateIsReportedAndAssumedMilliseconds) {
  ZeroRateClock clock;
  XServiceScope<Clock> scope(&clock);
  EXPECT_EQ(XClockCalibrate(), 0);
  auto boxes = mBackend.mDialogs.mShown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error reading RDTSC - timing may be incorrect");
  EXPECT_EQ(boxes[0].caption, "ZADU Error");
  EXPECT_EQ(boxes[0].icon, XBoxIcon_Error);
  // After the error dialog, calibration assumes 1000 ticks per second.
  EXPECT_EQ(XClockTicksPerSecond(), 1000u);
}

}  // namespace
