/*
 * Tests the clock services. A virtual clock's sleeps advance its counter at once. The system
 * clock's counter is monotonic. The headless backend installs its own clock for its lifetime and
 * then restores the previous one.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/headless/headless_backend.h"

using namespace zarbo;

TEST(VirtualClock, SleepAdvancesWithoutWaiting) {
  VirtualClock clock(1000000, 5);
  XServiceScope<Clock> scope(&clock);
  EXPECT_EQ(XClock().mCounter(), 5u);
  XClock().mSleep(250);
  // A rate of 1000000 per second makes 250 ms worth 250000 counts, added to the starting 5.
  EXPECT_EQ(XClock().mCounter(), 5u + 250000u);
  EXPECT_EQ(clock.mSleptMs(), 250u);
  clock.mAdvance(7);
  EXPECT_EQ(XClock().mCounter(), 5u + 250007u);
}

TEST(VirtualClock, ZeroRateIsRefused) {
  VirtualClock clock(0);
  EXPECT_EQ(clock.mRate(), 1u);
}

TEST(SystemClock, IsMonotonic) {
  SystemClock clock;
  uint64_t a = clock.mCounter();
  clock.mSleep(1);
  uint64_t b = clock.mCounter();
  EXPECT_GE(b - a, 1000000u);
}

TEST(HeadlessBackend, InstallsItsServicesAndRestores) {
  Clock* before = &XClock();
  {
    HeadlessBackend backend;
    // Inside the block, XClock() resolves to the backend's clock.
    EXPECT_EQ(&XClock(), &backend.mClock);
  }
  EXPECT_EQ(&XClock(), before);
}
