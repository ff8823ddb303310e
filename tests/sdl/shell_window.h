// Opens the shell's main window at 640 x 480 and starts the display on a
// clean framework, as the game does at start-up. Call it under
// ASSERT_NO_FATAL_FAILURE so a failed step ends the test.
#pragma once

#include <gtest/gtest.h>

#include "support/shell_fixture.h"
#include "zadu/app_shell.h"
#include "zadu/display.h"
#include "zadu/display_cache.h"

namespace zarbo {

inline void OpenShellWindow() {
  XResetFramework();
  XDSPVideoTestSwitch = 0;
  XAppInitWindowHooks();
  XAppInitActivateHooks();
  XAppRegisterWindowClass(0, XAppWndProc);
  XApp().mainWindow = XAppCreateWindow(640, 480, 0, 1);
  ASSERT_NE(XApp().mainWindow, 0u);
  ASSERT_EQ(XDSPInit(), 0);
}

}  // namespace zarbo
