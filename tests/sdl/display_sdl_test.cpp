// Under Xvfb: the sdl display opens a window, shows a presented test pattern
// scaled 1:1, and a screenshot of the X display shows the pattern.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_display.h"
#include "shell_window.h"
#include "support/display_scope.h"
#include "support/shell_fixture.h"
#include "x_screenshot.h"
#include "zadu/display.h"
#include "zadu/primitives.h"

namespace zarbo {
namespace {

TEST(SdlDisplay, PresentedPatternReachesTheScreen) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  int started = 0;
  WithoutLeakChecks([&] { started = SDL_InitSubSystem(SDL_INIT_VIDEO); });
  ASSERT_EQ(started, 0) << SDL_GetError();
  XScreenshot x;
  ASSERT_TRUE(x.mOpen());
  {
    SdlDisplay display;
    ASSERT_EQ(display.mSetCooperativeLevel(XDisplayLevel_Normal), XDisplay_Ok);
    XDisplaySurfaceRequest request;
    request.caps = XDisplaySurface_Primary;
    request.width = 160;
    request.height = 120;
    XDisplaySurface* primary = display.mCreateSurface(request);
    ASSERT_NE(primary, nullptr);
    ASSERT_EQ(primary->format, XDisplayFormat565());
    // Four quadrants: red, green, blue, white.
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    const XDisplayRect quads[4] = {{0, 0, 80, 60}, {80, 0, 160, 60}, {0, 60, 80, 120}, {80, 60, 160, 120}};
    for (int i = 0; i < 4; ++i)
      ASSERT_EQ(display.mBlit(primary, &quads[i], nullptr, nullptr, XDisplayBlit_ColourFill, colours[i]),
                XDisplay_Ok);
    const Rgb expected[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    const int probes[4][2] = {{40, 30}, {120, 30}, {40, 90}, {120, 90}};

    // The first frame opens the window and its renderer, with the same kind of system blocks.
    WithoutLeakChecks([&] { display.mPresentPrimary(primary); });
    bool shown = false;
    // The X server works on its own time: give it up to five seconds.
    for (int attempt = 0; attempt < 500 && !shown; ++attempt) {
      if (attempt) SDL_Delay(10);
      display.mPresentPrimary(primary);
      SDL_PumpEvents();
      ASSERT_NE(display.mWindow(), nullptr);
      int wx = 0, wy = 0, ww = 0, wh = 0;
      SDL_GetWindowPosition(display.mWindow(), &wx, &wy);
      SDL_GetWindowSize(display.mWindow(), &ww, &wh);
      ASSERT_EQ(ww, 160);
      ASSERT_EQ(wh, 120);
      x.mSync();
      shown = true;
      for (int i = 0; i < 4; ++i) {
        Rgb seen{};
        ASSERT_TRUE(x.mPixel(wx + probes[i][0], wy + probes[i][1], &seen.r, &seen.g, &seen.b));
        if (!Near(seen, expected[i])) shown = false;
      }
    }
    EXPECT_TRUE(shown) << "the pattern did not reach the X display";
  }
  SDL_Quit();  // also ends the helpers SDL started (the session bus)
}

// The whole way on the sdl backend: the shell's window, the display opened
// windowed at 640 × 480 × 16, primitives drawn and presented.
TEST(SdlDisplay, ShellWindowShowsTheScreenSurface) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SdlBackend backend;
  ASSERT_TRUE(backend.mStarted()) << backend.mWhyNot() << " (SDL: " << SDL_GetError() << ")";
  XScreenshot x;
  ASSERT_TRUE(x.mOpen());
  TempDir dir;
  ContentRootScope root(dir.mPath().string());
  ASSERT_NO_FATAL_FAILURE(OpenShellWindow());
  XDSPSurface* screen = XDSPSetDisplayMode(0, XDSPFindDeviceMode(0, 640, 480, 16, 0), XDSPMode_Windowed);
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->width, 640);
  const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  XDSPRect quads[4] = {{0, 0, 320, 240}, {320, 0, 320, 240}, {0, 240, 320, 240}, {320, 240, 320, 240}};
  auto drawPattern = [&] {
    for (int i = 0; i < 4; ++i) ASSERT_EQ(XDSPFillRect(screen, &quads[i], colours[i], 0), 0);
  };
  drawPattern();
  const Rgb expected[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  const int probes[4][2] = {{160, 120}, {480, 120}, {160, 360}, {480, 360}};
  WithoutLeakChecks([&] { XDSPPresent(0); });  // opens the renderer
  SDL_Window* window = backend.mWindow.mSdlWindow(XApp().mainWindow);
  ASSERT_NE(window, nullptr);
  bool shown = false;
  int32_t lastPresent = -1;
  // The X server works on its own time: give it up to five seconds.
  for (int attempt = 0; attempt < 500 && !shown; ++attempt) {
    if (attempt) SDL_Delay(10);
    XAppPumpMessages();
    // Without a window manager the focus comes and goes as windows of earlier
    // tests close; a deactivation clears the screen when it ends, so take the
    // focus back as a player would and draw again.
    if (XDSPLibrary().inactive) XDSPActivateApp(1);
    drawPattern();
    lastPresent = XDSPPresent(0);
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    x.mSync();
    shown = true;
    for (int i = 0; i < 4; ++i) {
      Rgb seen{};
      ASSERT_TRUE(x.mPixel(wx + probes[i][0], wy + probes[i][1], &seen.r, &seen.g, &seen.b));
      if (!Near(seen, expected[i])) shown = false;
    }
  }
  if (!shown) {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    for (int i = 0; i < 4; ++i) {
      Rgb seen{};
      x.mPixel(wx + probes[i][0], wy + probes[i][1], &seen.r, &seen.g, &seen.b);
      ADD_FAILURE() << "probe " << i << " at " << wx + probes[i][0] << "," << wy + probes[i][1] << " saw "
                    << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
    }
  }
  EXPECT_TRUE(shown) << "the screen surface did not reach the X display (last present: " << lastPresent
                     << ", inactive: " << XDSPLibrary().inactive << ")";
  XDSPShutdown();
  XAppDestroyWindow(XApp().mainWindow);
  XResetFramework();
  XDSPVideoTestSwitch = 1;
}

// Closing the window (its close button destroys it) takes the display's
// renderer along before the window goes; a new window gets a renderer of its
// own at the next frame, and the backend ends cleanly afterwards.
TEST(SdlDisplay, RendererGoesBeforeItsWindow) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  {
    SdlBackend backend;
    ASSERT_TRUE(backend.mStarted()) << backend.mWhyNot() << " (SDL: " << SDL_GetError() << ")";
    TempDir dir;
    ContentRootScope root(dir.mPath().string());
    ASSERT_NO_FATAL_FAILURE(OpenShellWindow());
    XDSPSurface* screen = XDSPSetDisplayMode(0, XDSPFindDeviceMode(0, 640, 480, 16, 0), XDSPMode_Windowed);
    ASSERT_NE(screen, nullptr);
    SdlDisplay& display = *backend.mDisplay;
    WithoutLeakChecks([&] { XDSPPresent(0); });
    ASSERT_TRUE(display.mHasRenderer());
    ASSERT_EQ(display.mWindow(), backend.mWindow.mSdlWindow(XApp().mainWindow));
    const uint64_t shown = display.mFramesShown();

    XAppDestroyWindow(XApp().mainWindow);
    EXPECT_FALSE(display.mHasRenderer());
    EXPECT_EQ(display.mWindow(), nullptr);
    XDSPPresent(0);  // no window: nothing to show on
    EXPECT_EQ(display.mFramesShown(), shown);

    XApp().mainWindow = XAppCreateWindow(640, 480, 0, 1);
    ASSERT_NE(XApp().mainWindow, 0u);
    WithoutLeakChecks([&] { XDSPPresent(0); });
    EXPECT_TRUE(display.mHasRenderer());
    EXPECT_EQ(display.mWindow(), backend.mWindow.mSdlWindow(XApp().mainWindow));
    EXPECT_EQ(display.mFramesShown(), shown + 1);
    XDSPShutdown();
    XAppDestroyWindow(XApp().mainWindow);
    EXPECT_FALSE(display.mHasRenderer());
  }
  XResetFramework();
  XDSPVideoTestSwitch = 1;
}

}  // namespace
}  // namespace zarbo
