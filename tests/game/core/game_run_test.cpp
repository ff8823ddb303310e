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
  GameScope game;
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
  // The level ran its 150 ticks of end wait, one picture each.
  EXPECT_GE(game.view->miPicturesDrawn, 150);
  const XDSPStandIn& dsp = XDSPGetStandIn();
  EXPECT_EQ(dsp.printed, (std::vector<std::string>{"LOADING", "LOADING"}));
  EXPECT_GT(dsp.presents, 150 + 20);
  // The last presented frame is the debriefing screen's backdrop, edge to edge.
  ASSERT_FALSE(dsp.frames.empty());
  const std::vector<uint16_t>& last = dsp.frames.back();
  ASSERT_EQ(last.size(), 800u * 600u);
  const uint16_t backdrop = static_cast<uint16_t>(XDSPMakeColour(nullptr, 0, 64, 0));
  EXPECT_EQ(last.front(), backdrop);
  EXPECT_EQ(last.back(), backdrop);
  // Everything was stopped again.
  EXPECT_EQ(dsp.started, 0);
  EXPECT_FALSE(game.world->muFlags & WorldFlag_Initialised);
}

}  // namespace
}  // namespace zarbo
