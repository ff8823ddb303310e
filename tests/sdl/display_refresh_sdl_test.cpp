// Under Xvfb: what is drawn onto the primary between presents (as the pointer
// does from the timer thread) reaches the window when the main thread pumps
// messages or sleeps, and only when there is something new to show and it is
// safe to show it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <ostream>
#include <thread>

#include "platform/sdl/sdl_backend.h"
#include "x_screenshot.h"

namespace zarbo {
namespace {

constexpr int kWidth = 160, kHeight = 120;

// The sdl backend with its window shown and a windowed primary of the
// window's size, presented once (black) so that the renderer exists.
struct RefreshRig {
  SdlBackend backend;
  XWindowHandle window = 0;
  XDisplaySurface* primary = nullptr;

  SdlDisplay& mDisplay() { return *backend.mDisplay; }

  void mOpen() {
    ASSERT_TRUE(backend.mStarted()) << backend.mWhyNot() << " (SDL: " << SDL_GetError() << ")";
    ASSERT_NE(backend.mWindow.mRegisterClass("RefreshTest"), 0);
    window = backend.mWindow.mCreate("RefreshTest", "Refresh", kWidth, kHeight);
    ASSERT_NE(window, 0u);
    backend.mWindow.mSetMode(window, XWindowMode_Windowed);
    // The window's first events are taken, as the program's message loop does.
    XMessage message;
    while (backend.mWindow.mPeekMessage(message)) {
    }
    ASSERT_EQ(mDisplay().mSetCooperativeLevel(XDisplayLevel_Normal), XDisplay_Ok);
    XDisplaySurfaceRequest request;
    request.caps = XDisplaySurface_Primary;
    request.width = kWidth;
    request.height = kHeight;
    primary = mDisplay().mCreateSurface(request);
    ASSERT_NE(primary, nullptr);
    ASSERT_EQ(primary->format, XDisplayFormat565());
    // The first frame opens the renderer, which keeps system blocks to the end.
    WithoutLeakChecks([&] { mDisplay().mPresentPrimary(primary); });
    ASSERT_EQ(mDisplay().mFramesShown(), 1u);
  }

  void mFill(uint16_t colour) {
    ASSERT_EQ(mDisplay().mBlit(primary, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, colour),
              XDisplay_Ok);
  }
};

enum class Idle { Pump, Sleep };

void PrintTo(Idle idle, std::ostream* out) {
  *out << (idle == Idle::Pump ? "pump" : "sleep");
}

class SdlDisplayRefresh : public ::testing::TestWithParam<Idle> {
 protected:
  void SetUp() override { SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software"); }
};

TEST_P(SdlDisplayRefresh, DrawingWithoutPresentReachesTheScreen) {
  RefreshRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.mOpen());
  XScreenshot x;
  ASSERT_TRUE(x.mOpen());
  // Four quadrants, drawn onto the primary and never presented.
  const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  const XDisplayRect quads[4] = {{0, 0, 80, 60}, {80, 0, 160, 60}, {0, 60, 80, 120}, {80, 60, 160, 120}};
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(
        rig.mDisplay().mBlit(rig.primary, &quads[i], nullptr, nullptr, XDisplayBlit_ColourFill, colours[i]),
        XDisplay_Ok);
  const Rgb expected[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  const int probes[4][2] = {{40, 30}, {120, 30}, {40, 90}, {120, 90}};
  SDL_Window* window = rig.backend.mWindow.mSdlWindow(rig.window);
  ASSERT_NE(window, nullptr);
  bool shown = false;
  // The X server works on its own time: give it up to five seconds.
  for (int attempt = 0; attempt < 500 && !shown; ++attempt) {
    if (GetParam() == Idle::Pump) {
      if (attempt) SDL_Delay(10);
      XMessage message;
      while (rig.backend.mWindow.mPeekMessage(message)) {
      }
    } else {
      XClock().mSleep(10);
    }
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
  EXPECT_TRUE(shown) << "the drawing did not reach the X display";
  EXPECT_GT(rig.mDisplay().mFramesShown(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Idle, SdlDisplayRefresh, ::testing::Values(Idle::Pump, Idle::Sleep),
                         [](const ::testing::TestParamInfo<Idle>& info) {
                           return info.param == Idle::Pump ? "Pump" : "Sleep";
                         });

// When a refresh shows a frame and when it leaves it, on a clock that moves
// only when told to.
TEST(SdlDisplayRefreshRules, ShowsOnlyWhatIsNewAndSafe) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  RefreshRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.mOpen());
  SdlDisplay& display = rig.mDisplay();
  // Over the backend's clock; the present starts the frame time on it.
  VirtualClock clock;
  XServiceScope<Clock> clockScope(&clock);
  display.mPresentPrimary(rig.primary);
  uint64_t frames = display.mFramesShown();
  auto refreshShows = [&] {
    display.mRefresh();
    const bool showed = display.mFramesShown() != frames;
    frames = display.mFramesShown();
    return showed;
  };

  clock.mAdvanceMs(20);
  EXPECT_FALSE(refreshShows()) << "nothing drawn since the present";

  display.mPresentPrimary(rig.primary);
  frames = display.mFramesShown();
  rig.mFill(0xF800);
  clock.mAdvanceMs(5);
  EXPECT_FALSE(refreshShows()) << "less than a frame since the last one";
  clock.mAdvanceMs(15);
  EXPECT_TRUE(refreshShows());
  clock.mAdvanceMs(20);
  EXPECT_FALSE(refreshShows()) << "already shown";

  // The window lost its picture: shown again when the pump sees it, though
  // nothing new was drawn.
  {
    XMessage message;
    while (rig.backend.mWindow.mPeekMessage(message)) {
    }
    clock.mAdvanceMs(20);
    while (rig.backend.mWindow.mPeekMessage(message)) {
    }
    frames = display.mFramesShown();
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(rig.backend.mWindow.mSdlWindow(rig.window));
    ASSERT_EQ(SDL_PushEvent(&exposed), 1) << SDL_GetError();
    clock.mAdvanceMs(20);
    while (rig.backend.mWindow.mPeekMessage(message)) {
    }
    EXPECT_GT(display.mFramesShown(), frames) << "exposed";
    frames = display.mFramesShown();
  }

  // Half drawn by the main thread: the lock is held.
  rig.mFill(0x07E0);
  clock.mAdvanceMs(20);
  XDisplaySurfaceDesc desc;
  ASSERT_EQ(display.mLock(rig.primary, &desc), XDisplay_Ok);
  EXPECT_FALSE(refreshShows()) << "the primary is locked";
  ASSERT_EQ(display.mUnlock(rig.primary), XDisplay_Ok);
  EXPECT_TRUE(refreshShows());

  // Being drawn by another thread (the pointer holds the guard while it draws).
  rig.mFill(0x001F);
  clock.mAdvanceMs(20);
  {
    std::promise<void> held, release;
    std::thread drawer([&] {
      std::lock_guard<std::mutex> guard(display.mPrimaryGuard());
      held.set_value();
      release.get_future().wait();
    });
    held.get_future().wait();
    EXPECT_FALSE(refreshShows()) << "the guard is held by another thread";
    release.set_value();
    drawer.join();
  }
  EXPECT_TRUE(refreshShows());

  // Asked from another thread: never.
  rig.mFill(0xFFFF);
  clock.mAdvanceMs(20);
  std::thread([&] { display.mRefresh(); }).join();
  EXPECT_EQ(display.mFramesShown(), frames) << "refreshed from another thread";
  EXPECT_TRUE(refreshShows());

  // Lost: nothing to show until it is restored and drawn again.
  rig.mFill(0xF800);
  clock.mAdvanceMs(20);
  display.mLoseAllSurfaces();
  EXPECT_FALSE(refreshShows()) << "the primary is lost";
  ASSERT_EQ(display.mRestore(rig.primary), XDisplay_Ok);
  EXPECT_TRUE(refreshShows());

  // The window goes before the display: drawing and pumping afterwards show nothing.
  rig.backend.mWindow.mDestroy(rig.window);
  rig.mFill(0x07E0);
  clock.mAdvanceMs(20);
  XMessage message;
  while (rig.backend.mWindow.mPeekMessage(message)) {
  }
  EXPECT_EQ(display.mFramesShown(), frames) << "shown without a window";
}

}  // namespace
}  // namespace zarbo
