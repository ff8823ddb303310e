// The timer on a real thread. The waits here are bounded polls for the timer
// thread's progress; nothing depends on how fast it runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/periodic_timer.h"
#include "support/shell_fixture.h"
#include "zadu/mouse.h"
#include "zadu/timer.h"

using namespace zarbo;

namespace {

// Polls `done` every millisecond. The bound only keeps a broken build from
// hanging; a waiting test never relies on how soon the timer thread runs.
template <class Done>
bool WaitFor(Done done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class TimerThread : public ShellFixture {
 protected:
  ThreadTimer mThreadTimer;
  SystemClock mSystemClock;
  XServiceScope<PeriodicTimer> mTimerScope{&mThreadTimer};
  XServiceScope<Clock> mClockScope{&mSystemClock};
};

std::atomic<int32_t> gCountA{0};
std::atomic<int32_t> gCountB{0};
int32_t CountA(XTimerCallback*) {
  gCountA.fetch_add(1);
  return 0;
}
int32_t CountB(XTimerCallback*) {
  gCountB.fetch_add(1);
  return 0;
}

TEST(ThreadTimer, StopGuaranteesNoLaterCall) {
  ThreadTimer timer;
  std::atomic<int32_t> calls{0};
  uint32_t id = timer.mStart(
      1, [](void* user) { static_cast<std::atomic<int32_t>*>(user)->fetch_add(1); }, &calls);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(timer.mStart(1, nullptr, nullptr), 0u);  // one timer at a time
  ASSERT_TRUE(WaitFor([&] { return calls.load() >= 5; }));
  timer.mStop(id);
  int32_t after = calls.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(calls.load(), after);
  EXPECT_NE(timer.mStart(1, nullptr, nullptr), 0u);  // can start again
}

TEST_F(TimerThread, CallbacksRunOnTheThreadAndStopEndsThem) {
  gCountA = 0;
  gCountB = 0;
  std::atomic<int32_t> frames{0};
  XTimerSetSecondlyReset(&frames);
  XTimerStart(1000, 0);
  EXPECT_EQ(mThreadTimer.mOpenPeriods(), 1);
  XTimerAddCallback(CountA, 1, 0);
  // The main thread changes the list while ticks walk it.
  for (int i = 0; i < 200; ++i) {
    XTimerCallback* entry = XTimerAddCallback(CountB, 1, 0);
    frames.fetch_add(1);
    XTimerRemoveCallback(entry);
  }
  ASSERT_TRUE(WaitFor([] { return gCountA.load() >= 20; }));
  XTimerStop();
  EXPECT_EQ(mThreadTimer.mOpenPeriods(), 0);
  int32_t a = gCountA.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(gCountA.load(), a);
  EXPECT_GT(XTimerTickCount(), 0u);
}

// The update queues numbered events on the timer thread; the main thread
// takes them while they come.
std::atomic<int32_t> gNext{1};
int32_t PushNumbered(XTimerCallback*) {
  for (int i = 0; i < 3; ++i) {
    int32_t n = gNext.load();
    if (n > 900) return 0;
    XInputPushMouseEvent(XInputMouseEventRing(0), MouseEvent_SingleClick, n, -n);
    gNext.store(n + 1);
  }
  return 0;
}

TEST_F(TimerThread, EventRingsPassEventsInOrderBetweenThreads) {
  gNext = 1;
  XTimerStart(1000, 0);
  XTimerAddCallback(PushNumbered, 1, 0);
  int32_t last = 0;
  int32_t taken = 0;
  bool inOrder = true;
  WaitFor([&] {
    int32_t x = 0, y = 0;
    while (uint32_t event = XInputPopMouseEvent(XInputMouseEventRing(0), &x, &y)) {
      ++taken;
      if (x <= last || y != -x || (event != MouseEvent_SingleClick && event != MouseEvent_ErrorClick))
        inOrder = false;
      last = x;
    }
    return gNext.load() > 900;
  });
  XTimerStop();
  EXPECT_TRUE(inOrder);
  EXPECT_GT(taken, 0);
}

TEST_F(TimerThread, ClickRecognitionOnTheTimerThread) {
  HeadlessMouse& mouse = mBackend.mMouse;
  XClockCalibrate();
  ASSERT_EQ(XInputStartMouse(0), 0);
  XInputEnableMouseButtonEvents(0, 1);
  XInputSetMouseHoldTime(1);
  XTimerStart(1000, 0);
  XTimerAddCallback(
      [](XTimerCallback*) -> int32_t {
        XInputUpdateMouseButtons();
        return 0;
      },
      1, 0);
  int32_t events = 0;
  auto take = [&] {
    while (XInputPopMouseEvent(XInputMouseEventRing(0), nullptr, nullptr)) ++events;
  };
  // Each press and release is held until the update on the timer thread has
  // read it, so the recogniser sees every one of them, however late it runs;
  // the main thread takes events and changes the double-click time meanwhile.
  for (int press = 0; press < 20; ++press) {
    const bool down = press % 2 == 0;
    mouse.mSetButton(0, down);
    mouse.mMove(1, 1);
    XInputSetMouseDoubleClickTime(press % 5);
    ASSERT_TRUE(WaitFor([&] {
      take();
      return XInputMouseButtonDown(0) == down;
    })) << "press " << press;
  }
  // The last release has been read: a press seen and let go always ends in
  // an event (a click, a double click or a held button's up).
  ASSERT_TRUE(WaitFor([&] {
    take();
    return events > 0;
  }));
  XTimerStop();
  EXPECT_GT(XInputMouseX(), 0);
}

}  // namespace
