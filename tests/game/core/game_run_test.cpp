// The whole game through the shell on the headless backend: start, front end,
// a level that fails, the debriefing, and the exit button, driven by keys.
#include <gtest/gtest.h>

#include <set>

#include "game/core/game_entry.h"
#include "support/game_scope.h"
#include "zadu/app_shell.h"

namespace zarbo {
namespace {

void PressAt(HeadlessBackend& backend, uint64_t ms, uint8_t code) {
  HeadlessKeyboard* keyboard = &backend.mKeyboard;
  backend.mScript.mAt(ms, [keyboard, code] { keyboard->mSetKey(code, true); });
  backend.mScript.mAt(ms + 100, [keyboard, code] { keyboard->mSetKey(code, false); });
}

TEST(WholeGame, FromStartThroughAFailedLevelToQuit) {
  GameScope game(true, false);
  PressAt(game.backend, 1000, FrontEndKey_Play);
  PressAt(game.backend, 12000, FrontEndKey_Exit);
  // Should anything hang, the window is closed long after the script.
  // A picture presented while the level runs.
  XPresentedFrame inGame;
  for (uint64_t ms = 2000; ms <= 8000; ms += 500) {
    game.backend.mScript.mAt(ms, [&game, &inGame] {
      if (inGame.width == 0 && game.app->mCurrentIndex() == GameState_InGame)
        inGame = game.backend.mDisplay.mLastFrame();
    });
  }
  HeadlessWindow* window = &game.backend.mWindow;
  game.backend.mScript.mAt(60000, [window] { window->mPost(XMsg_Close); });

  XAppSetGameEntryPoints(XGameEntries());
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  const uint64_t elapsedMs = game.backend.mClock.mCounter() * 1000 / game.backend.mClock.mRate();
  XAppReset();

  EXPECT_LT(elapsedMs, 13000u);  // ended by the exit button, not by the window
  EXPECT_EQ(game.app->muExitFlags & 1u, 1u);
  EXPECT_EQ(game.app->mCurrentIndex(), GameState_FrontEnd);
  EXPECT_EQ(game.frontEnd.miScreen, FrontEndScreen_Debriefing);
  EXPECT_EQ(game.world->miEndCode, WorldEnd_Failed);
  // The spawned recruit kept the level running past its first tick until the
  // level's countdown failed it, one picture a tick.
  EXPECT_GE(game.view->miPicturesDrawn, 100);
  EXPECT_GT(game.backend.mDisplay.mFrameCount(), 150u + 20u);
  // The level was seen through the main view: its two ground tiles (each in
  // two colours) cover the view above the control panel, but for the mouse
  // pointer in the middle of the screen.
  ASSERT_EQ(inGame.width, 800u);
  std::set<uint32_t> colours;
  for (uint32_t y = 0; y < 496; y += 7)
    for (uint32_t x = 0; x < 800; x += 5)
      if (x < 380 || x > 440 || y < 280 || y > 340) colours.insert(inGame.mPixel(x, y));
  EXPECT_EQ(colours.size(), 4u);
  EXPECT_EQ(colours.count(0u), 0u);
  // The last presented frame is the debriefing screen's backdrop, edge to edge.
  const XPresentedFrame last = game.backend.mDisplay.mLastFrame();
  ASSERT_EQ(last.width, 800u);
  ASSERT_EQ(last.height, 600u);
  const uint32_t green = last.mPixel(0, 0);
  EXPECT_EQ(green & last.format.redMask, 0u);
  EXPECT_EQ(green & last.format.blueMask, 0u);
  EXPECT_NE(green & last.format.greenMask, 0u);
  EXPECT_EQ(last.mPixel(799, 599), green);
  EXPECT_EQ(last.mPixel(200, 150), green);
  // Everything was stopped again.
  EXPECT_EQ(XDSPLibrary().initialised, 0);
  EXPECT_FALSE(game.world->muFlags & WorldFlag_Initialised);
}

}  // namespace
}  // namespace zarbo
