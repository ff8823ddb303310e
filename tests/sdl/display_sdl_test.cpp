// Under Xvfb: the sdl display opens a window, shows a presented test pattern
// scaled 1:1, and a screenshot of the X display shows the pattern.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define ZARBO_LSAN 1
#endif

#include "platform/sdl/sdl_display.h"
#include "x_screenshot.h"

namespace zarbo {
namespace {

struct Rgb {
  int r, g, b;
};

bool Near(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
}

TEST(SdlDisplay, PresentedPatternReachesTheScreen) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // The system libraries that SDL's video start brings in (session bus,
  // input methods) keep blocks to the end; they are not ours to check.
#ifdef ZARBO_LSAN
  __lsan_disable();
#endif
  const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
#ifdef ZARBO_LSAN
  __lsan_enable();
#endif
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
#ifdef ZARBO_LSAN
    __lsan_disable();
#endif
    display.mPresentPrimary(primary);
#ifdef ZARBO_LSAN
    __lsan_enable();
#endif
    bool shown = false;
    for (int attempt = 0; attempt < 20 && !shown; ++attempt) {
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

}  // namespace
}  // namespace zarbo
