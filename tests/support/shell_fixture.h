// A test fixture that gives each test a fresh headless backend and a clean
// shell, clock, timer, keyboard and mouse, and leaves them clean afterwards.
#pragma once

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "zadu/app_shell.h"
#include "zadu/keyboard.h"
#include "zadu/mouse.h"
#include "zadu/timer.h"
#include "zadu/timing.h"

namespace zarbo {

inline void XResetFramework() {
  XTimerReset();
  XInputResetMouse();
  XInputResetKeyboard();
  XAppReset();
  XClockResetTiming();
}

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override { XResetFramework(); }
  void TearDown() override { XResetFramework(); }

  // Advances the virtual clock by whole milliseconds.
  void mAdvanceMs(uint64_t milliseconds) { mBackend.mClock.mAdvanceMs(milliseconds); }

  HeadlessBackend mBackend;
};

}  // namespace zarbo
