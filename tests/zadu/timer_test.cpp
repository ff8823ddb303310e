/*
 * Drives the tick service through a headless timer whose steps deliver ticks, with callbacks
 * recording their order in gCalls. Covers when each entry fires by its divisor, how a rate becomes
 * a period in ms, stopping, removal, ticks lost to re-entry, and the seconds clock. SetUp clears
 * gCalls after the shell fixture's own setup, so no earlier test's calls are counted.
 */
#include "zadu/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "support/shell_fixture.h"

using namespace zarbo;

namespace {

std::vector<int> gCalls;
int32_t RecordA(XTimerCallback*) {
  gCalls.push_back(1);
  return 0;
}
int32_t RecordB(XTimerCallback*) {
  gCalls.push_back(2);
  return 0;
}

class Timer : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    gCalls.clear();
  }
  HeadlessTimer& mTimer() { return mBackend.mTimer; }
};

TEST_F(Timer, EntriesAreCalledEveryDivisorTicksInListOrder) {
  XTimerStart(60, 0);
  XTimerAddCallback(RecordB, 2, 0);
  XTimerAddCallback(RecordA, 1, 0);
  XTimerAddCallback(nullptr, 1, 0);  // skipped
  mTimer().mStep();
  EXPECT_EQ(gCalls, (std::vector<int>{1}));
  mTimer().mStep();
  // On tick 2 both entries are due and fire in the order they were added: B, then A.
  EXPECT_EQ(gCalls, (std::vector<int>{1, 2, 1}));  // divisor 2: first on the second tick
  mTimer().mStep(2);
  EXPECT_EQ(gCalls, (std::vector<int>{1, 2, 1, 1, 2, 1}));
}

TEST_F(Timer, AddingStartsTheServiceAtSixty) {
  EXPECT_FALSE(XTimerRunning());
  XTimerAddCallback(RecordA, 1, 0);
  EXPECT_TRUE(XTimerRunning());
  EXPECT_TRUE(mTimer().mRunning());
  // Adding an entry with the service stopped starts it at 60 per second: 1000 / 60 gives 16 ms.
  EXPECT_EQ(XTimerPeriodMs(), 16u);
  EXPECT_EQ(mTimer().mPeriod(), 16u);
  XTimerStart(30, 0);  // already running: nothing changes
  EXPECT_EQ(XTimerPeriodMs(), 16u);
}

TEST_F(Timer, PeriodsFromRates) {
  struct Case {
    uint32_t rate;
    uint32_t period;
  };
  // Above 1000 per second the period would be 0 ms.
  for (Case c : {Case{0, 16}, Case{1, 1000}, Case{30, 33}, Case{1000, 1}, Case{1001, 1}, Case{100000, 1}}) {
    XTimerStart(c.rate, 0);
    EXPECT_EQ(mTimer().mPeriod(), c.period) << c.rate;
    XTimerStop();
  }
}

TEST_F(Timer, StopEndsEveryCallAndGivesTheResolutionBack) {
  XTimerStart(60, 0);
  EXPECT_EQ(mTimer().mOpenPeriods(), 1);
  XTimerAddCallback(RecordA, 1, 0);
  XTimerStop();
  EXPECT_FALSE(XTimerRunning());
  EXPECT_FALSE(mTimer().mRunning());
  // Stopping releases the one period it opened and clears the entries, so later steps call
  // nothing.
  EXPECT_EQ(mTimer().mOpenPeriods(), 0);
  mTimer().mStep(5);
  EXPECT_TRUE(gCalls.empty());
  XTimerStop();  // not running: nothing
  EXPECT_EQ(mTimer().mOpenPeriods(), 0);
}

TEST_F(Timer, RemovedEntryIsNoLongerCalled) {
  XTimerCallback* a = XTimerAddCallback(RecordA, 1, 0);
  XTimerAddCallback(RecordB, 1, 0);
  XTimerRemoveCallback(a);
  mTimer().mStep();
  EXPECT_EQ(gCalls, (std::vector<int>{2}));
}

HeadlessTimer* gNestedTimer = nullptr;
int32_t TickAgain(XTimerCallback*) {
  gCalls.push_back(9);
  gNestedTimer->mStep();  // a tick arriving while this one walks the list
  return 0;
}

TEST_F(Timer, ATickThatFindsTheListBusyIsLost) {
  gNestedTimer = &mTimer();
  XTimerAddCallback(RecordA, 1, 0);
  XTimerAddCallback(TickAgain, 1, 0);
  mTimer().mStep();
  // The nested step finds the list being walked, so it runs no entries; it is counted as lost, not
  // as a tick.
  EXPECT_EQ(gCalls, (std::vector<int>{1, 9}));
  EXPECT_EQ(XTimerLostTicks(), 1u);
  EXPECT_EQ(XTimerTickCount(), 1u);
}

TEST_F(Timer, EverySecondTheFrameCounterGoesBackToZeroAndTheClockRuns) {
  std::atomic<int32_t> frames{0};
  XTimerSetSecondlyReset(&frames);
  XTimerStart(10, 0);
  frames = 25;
  // At 10 ticks per second the frame counter stays untouched for 9 ticks and is zeroed on the
  // 10th.
  mTimer().mStep(9);
  EXPECT_EQ(frames.load(), 25);
  mTimer().mStep();
  EXPECT_EQ(frames.load(), 0);
  EXPECT_EQ(XTimerSeconds(), 1u);
  // 10 + 35990 = 36000 ticks is 3600 seconds, so the clock rolls over to exactly one hour.
  mTimer().mStep(10 * 3599);
  EXPECT_EQ(XTimerHours(), 1u);
  EXPECT_EQ(XTimerMinutes(), 0u);
  EXPECT_EQ(XTimerSeconds(), 0u);
  EXPECT_EQ(XTimerTickCount(), 36000u);
}

TEST_F(Timer, TicksComeDueWithTheVirtualClock) {
  XTimerAddCallback(RecordA, 1, 0);
  mAdvanceMs(50);
  mTimer().mRunDue();
  // The default 16 ms period falls due three times within 50 ms.
  EXPECT_EQ(gCalls.size(), 3u);  // 16, 32, 48 ms
}

}  // namespace
