// Under Xvfb: a movie played by the movie player on the sdl backend reaches
// the window while the player waits for its frames, with its sound on SDL's
// dummy audio driver pacing it, and the player ends at the end of the movie.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/ui/movie_player.h"
#include "platform/movie/synthetic_movie.h"
#include "platform/sdl/sdl_backend.h"
#include "shell_window.h"
#include "support/shell_fixture.h"
#include "support/temp_dir.h"
#include "x_screenshot.h"
#include "zadu/display.h"
#include "zadu/display_cache.h"
#include "zadu/pointer.h"

namespace zarbo {
namespace {

TEST(SdlMovie, FramesReachTheWindowAndTheMovieEnds) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlBackend backend;
  ASSERT_TRUE(backend.mStarted()) << backend.mWhyNot() << " (SDL: " << SDL_GetError() << ")";
  XScreenshot x;
  ASSERT_TRUE(x.mOpen());
  TempDir dir;
  ContentRootScope root(dir.mPath().string());
  ASSERT_NO_FATAL_FAILURE(OpenShellWindow());
  ASSERT_NE(XDSPSetDisplayMode(0, XDSPFindDeviceMode(0, 640, 480, 16, 0), XDSPMode_Windowed), nullptr);
  WithoutLeakChecks([&] { XDSPPresent(0); });  // opens the renderer

  SyntheticMovieSource source;
  XSyntheticMovie movie;
  movie.name = "intro.mpg";
  movie.frames = 75;  // three seconds
  movie.toneHz = 440;
  source.mAdd(movie);
  XServiceScope<MovieSource> sourceScope(&source);
  MoviePlayer player;
  ASSERT_EQ(player.mPlay("intro.mpg"), 1);
  SDL_Window* window = backend.mWindow.mSdlWindow(XApp().mainWindow);
  ASSERT_NE(window, nullptr);
  bool seen = false;
  int updates = 0;
  while (player.miPlaying && updates < 200) {
    player.mUpdate(1);
    ++updates;
    XAppPumpMessages();
    // Without a window manager the focus comes and goes; take it back as a player would.
    if (XDSPLibrary().inactive) XDSPActivateApp(1);
    if (seen) continue;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    x.mSync();
    Rgb shown{};
    ASSERT_TRUE(x.mPixel(wx + 320, wy + 240, &shown.r, &shown.g, &shown.b));
    for (uint32_t k = 0; k < movie.frames && !seen; ++k) {
      const auto c = XSyntheticMovieColour(k);
      seen = Near(shown, Rgb{c[0], c[1], c[2]});
    }
  }
  EXPECT_TRUE(seen) << "no movie frame reached the X display";
  EXPECT_EQ(player.miPlaying, 0);
  EXPECT_GT(player.muFramesShown, 0u);
  EXPECT_LE(updates, 76);
  EXPECT_TRUE(XDSPPointerState().visible || !XDSPPointerState().started);
  XDSPShutdown();
  XAppDestroyWindow(XApp().mainWindow);
  XResetFramework();
  XDSPVideoTestSwitch = 1;
}

}  // namespace
}  // namespace zarbo
