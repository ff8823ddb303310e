// Whole runs of the shell with the game's entry points on the headless
// backend, driven only by scripted events on the virtual clock.
#include "game/core/game_entry.h"

#include <gtest/gtest.h>

#include "support/shell_fixture.h"
#include "zadu/mouse.h"
#include "zadu/window_kit.h"

using namespace zarbo;

namespace {

class GameRun : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    XGameStandInReset();
    XAppSetGameEntryPoints(XGameEntries());
    // A run that does not end as expected fails instead of hanging.
    mAt(60000, [this] { mBackend.mWindow.mPostQuit(99); });
  }
  void TearDown() override {
    XGameStandInReset();
    XWindowFrame::mTheFrame().mReset();
    ShellFixture::TearDown();
  }
  void mAt(uint64_t ms, std::function<void()> action) { mBackend.mScript.mAt(ms, std::move(action)); }
};

TEST_F(GameRun, KeysAndClicksReachTheGameAndClosingTheWindowEndsIt) {
  HeadlessBackend& b = mBackend;
  mAt(100, [&] { b.mKeyboard.mSetKey(0x1E, true); });
  mAt(250, [&] { b.mKeyboard.mSetKey(0x1E, false); });
  mAt(400, [&] {
    b.mMouse.mMove(30, 40);
    b.mMouse.mSetButton(0, true);
  });
  mAt(450, [&] { b.mMouse.mSetButton(0, false); });
  mAt(700, [&] { b.mMouse.mSetButton(1, true); });
  mAt(1000, [&] { b.mMouse.mSetButton(1, false); });
  mAt(1200, [&] { b.mWindow.mPost(XMsg_Close); });

  EXPECT_EQ(WinMain(1, 0, "-test", 1), 0);

  const GameStandIn& game = XGameStandIn();
  EXPECT_EQ(game.initCalls, 1);
  EXPECT_EQ(game.shutdownCalls, 1);
  // 20 frames a second for 1.2 s.
  EXPECT_GE(game.frames, 23);
  EXPECT_LE(game.frames, 26);
  EXPECT_EQ(game.keyWords, (std::vector<int32_t>{0x1E}));  // released before its repeat
  EXPECT_EQ(game.clicks,
            (std::vector<std::pair<int32_t, uint32_t>>{
                {0, MouseEvent_SingleClick}, {1, MouseEvent_ButtonDown}, {1, MouseEvent_ButtonUp}}));
  EXPECT_EQ(game.clickAt[0], (std::pair<int32_t, int32_t>{30, 40}));
  // Everything was taken down in order.
  EXPECT_EQ(b.mWindow.mCurrent, 0u);
  EXPECT_EQ(b.mWindow.mTitle(1), "");
  EXPECT_FALSE(XTimerRunning());
  EXPECT_FALSE(b.mKeyboard.mOpened);
  EXPECT_FALSE(b.mMouse.mAcquired());
  EXPECT_EQ(b.mTimer.mOpenPeriods(), 0);
  EXPECT_EQ(XWindowFrame::mTheFrame().mLiveGdiObjects(), 0);
}

TEST_F(GameRun, TheWindowIsShownWithTheProductTitle) {
  HeadlessBackend& b = mBackend;
  XWindowMode mode = XWindowMode_Hidden;
  std::string title;
  mAt(10, [&] {
    mode = b.mWindow.mMode(b.mWindow.mCurrent);
    title = b.mWindow.mTitle(b.mWindow.mCurrent);
    b.mWindow.mPostQuit(3);
  });
  EXPECT_EQ(WinMain(1, 0, "", 1), 3);
  EXPECT_EQ(mode, XWindowMode_Windowed);
  EXPECT_EQ(title, "Zarbo");
  EXPECT_EQ(b.mWindow.mClientSize(1).width, 0);  // destroyed
}

TEST_F(GameRun, EscapeEndsTheGameOnItsFirstReport) {
  HeadlessBackend& b = mBackend;
  mAt(100, [&] { b.mKeyboard.mSetKey(0x1E, true); });
  mAt(600, [&] {
    b.mKeyboard.mSetKey(0x1E, false);
    b.mKeyboard.mSetKey(0x01, true);
  });
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  const GameStandIn& game = XGameStandIn();
  // A: first report, again after 1/3 s, then every 0.1 s until Escape.
  EXPECT_EQ(game.keyWords, (std::vector<int32_t>{0x1E, 0x1E, 0x1E, 0x01}));
  EXPECT_GE(game.frames, 12);
  EXPECT_LE(game.frames, 14);
}

TEST_F(GameRun, NoKeyboardMeansNoGame) {
  mBackend.mKeyboard.mFailOpen = true;
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  EXPECT_EQ(XGameStandIn().frames, 0);
  EXPECT_EQ(XGameStandIn().shutdownCalls, 1);
}

}  // namespace
