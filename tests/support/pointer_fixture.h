// A display opened windowed on the headless backend, for pointer tests: the
// shell's timer, clock and mouse come from the backend, the display from a
// test display with one 320 x 240 mode.
#pragma once

#include <gtest/gtest.h>

#include "support/display_scope.h"
#include "support/shell_fixture.h"
#include "zadu/app_shell.h"
#include "zadu/display.h"
#include "zadu/display_device.h"
#include "zadu/display_links.h"
#include "zadu/palette.h"
#include "zadu/pointer.h"

namespace zarbo {

class PointerFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    XDSPLinks() = XDSPLinkRecord{};
    // A windowed display shows its picture in the main window.
    XAppRegisterWindowClass(0, XAppWndProc);
    XApp().mainWindow = XAppCreateWindow(320, 240, 0, 1);
    ASSERT_NE(XApp().mainWindow, 0u);
    XDisplayDriverInfo driver = TestDriver(1, {{320, 240, 16}});
    mScope.mDisplay.mSetDrivers({driver}, {{TestDevice(true)}});
    ASSERT_EQ(XDSPInit(), 0);
    const int32_t mode = XDSPFindDeviceMode(0, 320, 240, 16, 0);
    ASSERT_GE(mode, 0);
    ASSERT_NE(XDSPSetDisplayMode(0, mode, XDSPMode_Windowed), nullptr);
    XDSPSetPresentFunction(XDSPPresentBackBuffer);
  }
  void TearDown() override {
    XDSPShutdownPointer();
    XDSPShutdown();
    XAppDestroyWindow(XApp().mainWindow);
    ShellFixture::TearDown();
  }

  // A w x h system-memory surface of one colour.
  XDSPSurface* mImage(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b) {
    XDSPSurface* s = XDSPCreateSurface(w, h, 0, XDSPCreate_SystemMemory);
    XDisplay().mBlit(s->ddSurface, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, XDSPMakeColour(s, r, g, b));
    return s;
  }
  static void mFillFront(uint32_t value) {
    XDisplay().mBlit(XDSPDevice().primary, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, value);
  }
  static uint16_t mFront(int x, int y) {
    const XDisplaySurface* s = XDSPDevice().primary;
    const uint8_t* p = s->pixels.data() + size_t(y) * s->pitch + size_t(x) * 2;
    return uint16_t(p[0] | (p[1] << 8));
  }

  DeviceScope mScope;
};

}  // namespace zarbo
