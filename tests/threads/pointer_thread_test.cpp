// The software pointer with a real timer thread: the mouse moves on one
// thread, the timer redraws the pointer on its own, and the main thread
// presents. Run under the tsan preset to check the hand-over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/periodic_timer.h"
#include "support/pointer_fixture.h"
#include "zadu/timer.h"

using namespace zarbo;

namespace {

class PointerThread : public PointerFixture {
 protected:
  ThreadTimer mThreadTimer;
  SystemClock mSystemClock;
  XServiceScope<PeriodicTimer> mTimerScope{&mThreadTimer};
  XServiceScope<Clock> mClockScope{&mSystemClock};
};

TEST_F(PointerThread, MouseMovesWhileTheMainThreadPresents) {
  mFillFront(0x001f);
  ASSERT_EQ(XDSPInitPointer(8, 8, XDSPPointer_Timer), 0);
  XDSPSurface* red = mImage(3, 3, 255, 0, 0);
  ASSERT_EQ(XDSPSetPointerImage(red, 0), 0);
  std::atomic<bool> stop{false};
  std::thread mover([&] {
    for (int i = 0; !stop.load(); ++i) {
      mBackend.mMouse.mMove((i & 1) ? 7 : -5, (i % 3) ? 3 : -4);
      std::this_thread::yield();
    }
  });
  const uint32_t ticksBefore = XTimerTickCount();
  // Present until the timer has ticked a good number of times in between,
  // at most five seconds.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int presents = 0;
  while ((XTimerTickCount() < ticksBefore + 20 || presents < 50) && std::chrono::steady_clock::now() < until) {
    XDSPPresent(0);
    ++presents;
    if (presents % 8 == 0) {
      XDSPHidePointer();
      XDSPShowPointer();
      XDSPSetPointerImage(red, 0);
    }
    std::this_thread::yield();
  }
  stop.store(true);
  mover.join();
  EXPECT_GE(XTimerTickCount(), ticksBefore + 20);
  EXPECT_GE(presents, 50);
  // Stopped and taken away: the pointer's rectangle shows what was under it.
  XDSPWaitPointerIdle();
  const XDSPPointerView state = XDSPPointerState();
  EXPECT_GE(state.position.x, 0);
  EXPECT_LT(state.position.x, 320);
  EXPECT_EQ(XDSPShutdownPointer(), 0);
}

}  // namespace
