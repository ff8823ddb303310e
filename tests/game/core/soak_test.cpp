// A long run of the level with no input, through the whole shell on the
// headless backend: once the level runs, its countdown is stopped so that it
// goes on tick after tick; then the window closes in the middle of the level
// and everything is let go. Under the sanitizers the leak check at the end of
// the program covers what the level held. It runs only when ZARBO_SOAK_TICKS
// sets the ticks: zarbo_soak (5000 ticks, in the default suite) and
// zarbo_soak_long (50000, under the `soak` label) run it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "game/core/game_entry.h"
#include "game/core/headless_input.h"
#include "support/game_scope.h"
#include "zadu/app_shell.h"

namespace zarbo {
namespace {

// ZARBO_SOAK_TICKS as a count of ticks; 0 when it is not set or not a count.
int32_t SoakTicks() {
  const char* text = std::getenv("ZARBO_SOAK_TICKS");
  const long value = text ? std::strtol(text, nullptr, 10) : 0;
  return value > 0 && value < 10000000 ? int32_t(value) : 0;
}

TEST(Soak, TheLevelRunsOnWithNoInputAndEndsCleanly) {
  const int32_t ticks = SoakTicks();
  if (ticks == 0) GTEST_SKIP() << "ZARBO_SOAK_TICKS is not set";
  GameScope game(true, false);
  // New game on the title, launch on the briefing.
  ASSERT_EQ(XScriptHeadlessInput(game.backend, "1000:move:40:500,1000:click,2000:move:240:500,2000:click"), 4);
  struct Watch {
    int32_t first = -1;  // the map's tick count when the countdown was stopped
    int32_t last = 0;
    bool closed = false;
  };
  auto watch = std::make_shared<Watch>();
  GameScope* scope = &game;
  // The level draws 20 frames a second, one tick each; the run is watched
  // every 100 ms of virtual time, and a window that is still open long after
  // is closed all the same.
  const uint64_t limitMs = 3000 + uint64_t(ticks) * 100;
  for (uint64_t ms = 2500; ms <= limitMs; ms += 100) {
    game.backend.mScript.mAt(ms, [scope, watch, ticks, ms, limitMs] {
      World& world = *scope->world;
      if (watch->closed) return;
      if (watch->first < 0 && scope->app->mCurrentIndex() == GameState_InGame) {
        world.moMap.miCountdown = -1;
        watch->first = world.moMap.moTickCalls.update;
      }
      watch->last = world.moMap.moTickCalls.update;
      if ((watch->first >= 0 && watch->last - watch->first >= ticks) || ms == limitMs) {
        watch->closed = true;
        scope->backend.mWindow.mPost(XMsg_Close);
      }
    });
  }
  XAppSetGameEntryPoints(XGameEntries());
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  XAppReset();

  ASSERT_GE(watch->first, 0) << "the level never ran";
  EXPECT_GE(watch->last - watch->first, ticks);
  EXPECT_EQ(game.world->miEndCode, 0);  // closed while the level ran
  EXPECT_EQ(XDSPLibrary().initialised, 0);
  EXPECT_FALSE(game.world->muFlags & WorldFlag_Initialised);
}

}  // namespace
}  // namespace zarbo
