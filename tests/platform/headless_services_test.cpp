/*
 * Tests the headless backend's services. The script runs due actions when the window's message
 * pump is polled, and the test clock decides what is due. The window service keeps registered
 * classes and allows one window at a time. Timer, keyboard, mouse and window services are
 * installed for the backend's lifetime and the earlier ones are restored when it is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"

using namespace zarbo;

TEST(HeadlessScript, RunsDueActionsInTimeThenInsertionOrder) {
  HeadlessBackend backend;
  std::vector<std::string> ran;
  backend.mScript.mAt(20, [&] { ran.push_back("b"); });
  backend.mScript.mAt(10, [&] {
    ran.push_back("a");
    // Added at time 10 while the pass for time 10 runs, it still runs in that same pass, after "a"
    // and before the two actions at 20.
    backend.mScript.mAt(10, [&] { ran.push_back("a2"); });  // added while running, already due
  });
  backend.mScript.mAt(20, [&] { ran.push_back("c"); });
  // The clock has not moved yet and the earliest action is at 10, so nothing runs.
  backend.mScript.mRunDue();
  EXPECT_TRUE(ran.empty());
  backend.mClock.mAdvanceMs(20);
  XMessage message;
  backend.mWindow.mPeekMessage(message);  // the pump runs the script
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "a2", "b", "c"}));
  EXPECT_TRUE(backend.mScript.mEmpty());
}

TEST(HeadlessWindow, OneWindowOfARegisteredClass) {
  HeadlessWindow window;
  EXPECT_EQ(window.mCreate("VEvave", "X", 640, 480), 0u);  // class unknown
  uint16_t atom = window.mRegisterClass("VEvave");
  EXPECT_NE(atom, 0);
  // Registering a known class again returns its first atom rather than a new one.
  EXPECT_EQ(window.mRegisterClass("VEvave"), atom);
  XWindowHandle handle = window.mCreate("VEvave", "X", 640, 480);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(window.mCreate("VEvave", "X", 640, 480), 0u);  // only one
  // A new window starts hidden, with the client size it was created with.
  EXPECT_EQ(window.mMode(handle), XWindowMode_Hidden);
  EXPECT_EQ(window.mClientSize(handle).height, 480);

  // Closing by default destroys it, which queues its destroy message.
  window.mDefaultHandling({handle, XMsg_Close, 0, 0});
  XMessage message;
  ASSERT_TRUE(window.mPeekMessage(message));
  EXPECT_EQ(message.message, static_cast<uint32_t>(XMsg_Destroy));
  EXPECT_EQ(message.window, handle);
  EXPECT_FALSE(window.mPeekMessage(message));
  // Once destroyed, the handle reports a zero client size.
  EXPECT_EQ(window.mClientSize(handle).height, 0);
  EXPECT_NE(window.mCreate("VEvave", "X", 640, 480), handle);  // a new handle
}

TEST(HeadlessWindow, QuitCarriesItsCodeAndPointsPackBothWays) {
  HeadlessWindow window;
  window.mPostQuit(-2);
  XMessage message;
  ASSERT_TRUE(window.mPeekMessage(message));
  EXPECT_EQ(message.message, static_cast<uint32_t>(XMsg_Quit));
  // The code comes back through a 32-bit unsigned cast as -2, so it is stored as its
  // two's-complement low 32 bits.
  EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(message.wParam)), -2);
  for (auto [x, y] :
       {std::pair{0, 0}, std::pair{-1, 5}, std::pair{1920, -1200}, std::pair{INT32_MIN, INT32_MAX}}) {
    EXPECT_EQ(XParamX(XPointParam(x, y)), x);
    EXPECT_EQ(XParamY(XPointParam(x, y)), y);
  }
}

TEST(HeadlessTimer, StepsOnlyWhileRunningAndFollowsTheClock) {
  HeadlessBackend backend;
  int calls = 0;
  auto tick = [](void* user) { ++*static_cast<int*>(user); };
  uint32_t id = backend.mTimer.mStart(10, tick, &calls);
  ASSERT_NE(id, 0u);
  // While one timer runs, a second start is refused with id 0.
  EXPECT_EQ(backend.mTimer.mStart(10, tick, &calls), 0u);
  backend.mTimer.mStep(2);
  backend.mClock.mAdvanceMs(35);
  backend.mTimer.mRunDue();
  EXPECT_EQ(calls, 5);
  backend.mTimer.mStop(id);
  backend.mTimer.mStep(3);
  backend.mClock.mAdvanceMs(100);
  backend.mTimer.mRunDue();
  // After the stop, neither a step nor 100 ms more of clock brings another call.
  EXPECT_EQ(calls, 5);
}

TEST(HeadlessBackend, InstallsTheInputAndWindowServices) {
  WindowSystem* before = &XWindows();
  {
    HeadlessBackend backend;
    EXPECT_EQ(&XWindows(), &backend.mWindow);
    EXPECT_EQ(&XKeyboard(), &backend.mKeyboard);
    EXPECT_EQ(&XMouse(), &backend.mMouse);
    EXPECT_EQ(&XPeriodicTimer(), &backend.mTimer);
  }
  // Leaving the scope put back the window service that was installed before.
  EXPECT_EQ(&XWindows(), before);
}
