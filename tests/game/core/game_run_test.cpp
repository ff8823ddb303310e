// The whole game through the shell on the headless backend: start, front end,
// a level that fails, the debriefing, and the exit button, driven by keys.
#include <gtest/gtest.h>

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
