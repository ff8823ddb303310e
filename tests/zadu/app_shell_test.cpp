/*
 * Tests the application shell's window procedure, its two hook chains, its window helpers and its
 * WinMain loop against the headless backend that ShellFixture provides. The window hooks are plain
 * functions that append a code to gCalls, so a test checks call order by comparing that vector.
 * Each hook receives the result left by the hook before it; the chain starts from XAppNotHandled,
 * and a result other than that skips the default handling. SetUp clears gCalls and initialises
 * both chains before it registers the class and creates the window. WinMain tests reach the
 * fixture's ScriptedGame through the global gGame, which is set in SetUp and cleared in TearDown.
 */
#include "zadu/app_shell.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/shell_fixture.h"

using namespace zarbo;

namespace {

std::vector<int> gCalls;

// Records 1 and hands on the result it was given, unchanged.
int32_t PassOn(XWindowHook*, XWindowHandle, uint32_t, XWParam, XLParam, int32_t result) {
  gCalls.push_back(1);
  return result;
}
// Records 2 and returns 0 for a close, which marks the message as handled; every other message
// keeps the incoming result.
int32_t SwallowClose(XWindowHook*, XWindowHandle, uint32_t message, XWParam, XLParam, int32_t result) {
  gCalls.push_back(2);
  return message == XMsg_Close ? 0 : result;
}
// Records 3 while nothing earlier has handled the message and 4 otherwise, so a test can see what
// the earlier hooks decided.
int32_t SeesResult(XWindowHook*, XWindowHandle, uint32_t, XWParam, XLParam, int32_t result) {
  gCalls.push_back(result == XAppNotHandled ? 3 : 4);
  return result;
}
// Records 10 plus wParam for an activation message and -1 for any other message, so a stray
// message shows up in gCalls.
int32_t ActivateRecorder(XWindowHook*, XWindowHandle, uint32_t message, XWParam wParam, XLParam, int32_t) {
  gCalls.push_back(message == XMsg_ActivateApp ? static_cast<int>(10 + wParam) : -1);
  return 55;  // ignored by the dispatcher
}

class AppShell : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    gCalls.clear();
    XAppInitWindowHooks();
    XAppInitActivateHooks();
    mBackend.mWindow.mRegisterClass(XAppWindowClassName);
    // The class is registered first, under the shell's own class name, so the window can be
    // created from it.
    mWindow = mBackend.mWindow.mCreate(XAppWindowClassName, "X", 640, 480);
  }
  XWindowHandle mWindow = 0;
};

TEST_F(AppShell, UnhandledMessagesGetTheDefaultHandling) {
  // Paint has no hook, so the message goes to the backend's default handler exactly once, and the
  // procedure returns 0.
  EXPECT_EQ(XAppWndProc(mWindow, XMsg_Paint, 0, 0), 0);
  ASSERT_EQ(mBackend.mWindow.mDefaulted.size(), 1u);
  EXPECT_EQ(mBackend.mWindow.mDefaulted[0].message, static_cast<uint32_t>(XMsg_Paint));
}

TEST_F(AppShell, ScreenSaverAndMonitorPowerAreRefused) {
  struct Case {
    uint32_t command;
    bool defaulted;
  };
  // A screen-save command with a low bit set is refused just like the plain one. Minimize is the
  // control case that still reaches the default handler.
  for (Case c : {Case{XSysCommand_ScreenSave, false}, Case{XSysCommand_ScreenSave | 2, false},
                 Case{XSysCommand_MonitorPower, false}, Case{XSysCommand_Minimize, true}}) {
    mBackend.mWindow.mDefaulted.clear();
    EXPECT_EQ(XAppWndProc(mWindow, XMsg_SysCommand, c.command, 0), 0);
    EXPECT_EQ(mBackend.mWindow.mDefaulted.size(), c.defaulted ? 1u : 0u) << c.command;
  }
}

TEST_F(AppShell, HooksRunInOrderAndASwallowedMessageSkipsTheDefault) {
  XAppAddWindowHook(PassOn);
  XAppAddWindowHook(SwallowClose);
  XAppAddWindowHook(SeesResult);
  EXPECT_EQ(XAppWndProc(mWindow, XMsg_Close, 0, 0), 0);
  EXPECT_EQ(gCalls, (std::vector<int>{1, 2, 4}));  // the last hook saw the swallowed result
  EXPECT_TRUE(mBackend.mWindow.mDefaulted.empty());
  EXPECT_EQ(mBackend.mWindow.mCurrent, mWindow);  // not closed by default handling

  gCalls.clear();
  XAppWndProc(mWindow, XMsg_Move, 0, 0);  // passed on by all: default handling
  EXPECT_EQ(gCalls, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(mBackend.mWindow.mDefaulted.size(), 1u);
}

TEST_F(AppShell, RemovedHooksAreNotCalled) {
  // The hook is added and then removed at once, so a close meets an empty chain.
  XWindowHook* swallow = XAppAddWindowHook(SwallowClose);
  XAppRemoveWindowHook(swallow);
  XAppWndProc(mWindow, XMsg_Close, 0, 0);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(mBackend.mWindow.mCurrent, 0u);  // the default closed the window
}

TEST_F(AppShell, ActivationReturnsZeroAndNeverReachesTheDefault) {
  EXPECT_EQ(XAppWndProc(mWindow, XMsg_ActivateApp, 1, 0), 0);  // empty activation chain
  XAppAddActivateHook(ActivateRecorder);
  XAppAddActivateHook(ActivateRecorder);
  EXPECT_EQ(XAppWndProc(mWindow, XMsg_ActivateApp, 0, 0), 0);
  // Both registrations run, and each records 10 because wParam is 0. Their return value of 55 does
  // not change the procedure's result of 0.
  EXPECT_EQ(gCalls, (std::vector<int>{10, 10}));
  EXPECT_TRUE(mBackend.mWindow.mDefaulted.empty());
}

TEST_F(AppShell, ABusyChainSendsMessagesStraightToTheDefault) {
  XAppAddWindowHook(SwallowClose);
  // While the busy flag is set, the chain is skipped and the message goes straight to the default
  // handler.
  XApp().windowHooks.busy = 1;
  XAppWndProc(mWindow, XMsg_Close, 0, 0);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(mBackend.mWindow.mDefaulted.size(), 1u);
  // Freeing the chain gives a nonzero result while it is busy, and 0 once the flag is cleared.
  EXPECT_EQ(XAppFreeWindowHooks(), 7);
  XApp().windowHooks.busy = 0;
  EXPECT_EQ(XAppFreeWindowHooks(), 0);
}

TEST_F(AppShell, ABusyActivationChainIsNotCalled) {
  XAppAddActivateHook(ActivateRecorder);
  XApp().activateHooks.busy = 1;
  EXPECT_EQ(XAppWndProc(mWindow, XMsg_ActivateApp, 1, 0), 0);
  EXPECT_TRUE(gCalls.empty());
  XApp().activateHooks.busy = 0;
}

TEST_F(AppShell, FreeingTheActivationChainTakesItsDispatcherOut) {
  XAppAddActivateHook(ActivateRecorder);
  // After the chain is freed, an activation message takes the default path.
  EXPECT_EQ(XAppFreeActivateHooks(), 0);
  XAppWndProc(mWindow, XMsg_ActivateApp, 1, 0);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(mBackend.mWindow.mDefaulted.size(), 1u);
}

TEST_F(AppShell, FillScreenMovesOnceAndHideResetsIt) {
  mBackend.mWindow.mSetScreenSize(1280, 1024);
  // A second fill sees the window already filling the screen and does not place it again. Hiding
  // the window resets the state, so the next fill places it again.
  XAppFillScreen(mWindow);
  XAppFillScreen(mWindow);
  EXPECT_EQ(mBackend.mWindow.mPlacementCount, 1);
  EXPECT_EQ(mBackend.mWindow.mClientSize(mWindow).width, 1280);
  EXPECT_EQ(XApp().windowState, 3);
  XAppHideWindow(mWindow);
  EXPECT_EQ(XApp().windowState, 0);
  XAppFillScreen(mWindow);
  EXPECT_EQ(mBackend.mWindow.mPlacementCount, 2);
}

TEST_F(AppShell, WindowOperationsIgnoreANullWindow) {
  XAppFillScreen(0);
  XAppHideWindow(0);
  XAppSetWindowTitle(0, "Zarbo");
  XAppDestroyWindow(0);
  EXPECT_EQ(XApp().windowState, 0);
  EXPECT_EQ(mBackend.mWindow.mPlacementCount, 0);
  EXPECT_EQ(mBackend.mWindow.mTitle(mWindow), "X");
  EXPECT_EQ(mBackend.mWindow.mCurrent, mWindow);
  // With no main window set, pumping takes nothing: the posted quit is neither counted nor acted
  // on.
  XApp().mainWindow = 0;
  mBackend.mWindow.mPost(XMsg_Quit);
  EXPECT_EQ(XAppPumpMessages(), 0);
  EXPECT_EQ(XApp().pumped, 0);
  EXPECT_EQ(XApp().quit, 0);
}

// A scripted game for WinMain.
struct ScriptedGame {
  // Returned by the init entry point when it is called with flag 1.
  int32_t initResult = 1;
  int32_t frames = 0;
  int32_t quitAtFrame = -1;  // GameFrame returns 1 on this frame
  int32_t pumpAtFrame = -1;  // the game pumps itself on this frame
  int32_t shutdowns = 0;
  std::vector<int32_t> pumpedBefore;  // XApp().pumped at each frame's start
  HeadlessWindow* window = nullptr;
  std::vector<std::pair<int32_t, XMessage>> posts;  // (frame, message) posted at the frame's start
  int32_t quitAfterFrame = -1;                      // a quit message is posted at the end of this frame
};
ScriptedGame* gGame = nullptr;

// Any flag other than 1 gets 0.
int32_t GameInitScripted(int32_t flag, const char*) {
  return flag == 1 ? gGame->initResult : 0;
}
// Frames are numbered from 0. The order of steps is: record the pump counter, post this frame's
// messages, pump if scripted, post the scripted quit, and return the quit flag.
int32_t GameFrameScripted() {
  int32_t frame = gGame->frames++;
  gGame->pumpedBefore.push_back(XApp().pumped);
  for (auto& [at, message] : gGame->posts)
    if (at == frame) gGame->window->mPostMessage(message);
  if (frame == gGame->pumpAtFrame) XAppPumpMessages();
  if (frame == gGame->quitAfterFrame) gGame->window->mPostQuit(5);
  return frame == gGame->quitAtFrame ? 1 : 0;
}
void GameShutdownScripted() {
  ++gGame->shutdowns;
}

class WinMainTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    mGame.window = &mBackend.mWindow;
    gGame = &mGame;
    XAppSetGameEntryPoints({GameInitScripted, GameFrameScripted, GameShutdownScripted});
  }
  void TearDown() override {
    gGame = nullptr;
    ShellFixture::TearDown();
  }
  ScriptedGame mGame;
};

TEST_F(WinMainTest, ClassOrWindowFailureEndsBeforeTheGame) {
  mBackend.mWindow.mFailRegister = true;
  // A failed class registration, or a failed window creation, makes WinMain return 0 before init,
  // so no frame runs and no shutdown is called.
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  mBackend.mWindow.mFailRegister = false;
  mBackend.mWindow.mFailCreate = true;
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  EXPECT_EQ(mGame.frames, 0);
  EXPECT_EQ(mGame.shutdowns, 0);
}

TEST_F(WinMainTest, InitRefusedSkipsTheLoopButShutsDown) {
  mGame.initResult = 0;
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  EXPECT_EQ(mGame.frames, 0);
  EXPECT_EQ(mGame.shutdowns, 1);
  EXPECT_EQ(mBackend.mWindow.mCurrent, 0u);  // window destroyed
  EXPECT_EQ(mBackend.mWindow.mClassName, "VEvave");
}

TEST_F(WinMainTest, QuitFromTheFrameEndsWithCodeZeroEvenAfterOtherMessages) {
  // The last message retrieved carries a wParam that is not an exit code.
  mGame.posts.push_back({2, {0, XMsg_Paint, 0, 0}});
  mGame.posts.push_back({2, {0, XMsg_Null, 0xDEAD, 0}});
  // Frames 0 to 3 run, and frame 3 returns 1, which gives four frames and exit code 0.
  mGame.quitAtFrame = 3;
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  EXPECT_EQ(mGame.frames, 4);
  EXPECT_EQ(mGame.shutdowns, 1);
}

TEST_F(WinMainTest, QuitMessageInsideAFrameEndsTheLoopAfterThatFrameWithItsCode) {
  mGame.posts.push_back({1, {0, XMsg_Quit, 42, 0}});
  mGame.posts.push_back({1, {1, XMsg_Paint, 0, 0}});  // retrieved after the quit
  // Frame 1 posts a quit carrying 42 and then a paint, and pumps itself. Its pump takes the quit,
  // so the loop ends after that frame with code 42, after two frames in all.
  mGame.pumpAtFrame = 1;
  EXPECT_EQ(WinMain(1, 0, "", 1), 42);
  EXPECT_EQ(mGame.frames, 2);
}

TEST_F(WinMainTest, AFrameThatPumpedIsNotPumpedAgain) {
  // A quit posted at the end of frame 0 is seen by the shell's pump after that
  // frame, unless the frame pumped itself: then the next pump is after frame 1.
  struct Case {
    int32_t pumpAtFrame;
    int32_t expectedFrames;
  };
  for (Case c : {Case{-1, 1}, Case{0, 2}}) {
    // Each case starts from a fresh script. The window pointer is set again because the reset
    // clears it.
    mGame = ScriptedGame{};
    mGame.window = &mBackend.mWindow;
    mGame.pumpAtFrame = c.pumpAtFrame;
    mGame.quitAfterFrame = 0;
    // The code 5 comes from the quit that the frame posts.
    EXPECT_EQ(WinMain(1, 0, "", 1), 5);
    EXPECT_EQ(mGame.frames, c.expectedFrames);
    for (int32_t pumped : mGame.pumpedBefore) EXPECT_EQ(pumped, 0);  // cleared before every frame
  }
}

TEST_F(WinMainTest, CloseWithoutAnyHookDestroysTheWindowAndAPostedQuitEndsTheRun) {
  // The close at frame 0 finds no hook, so the default handler destroys the window, but the run
  // goes on. The quit carrying 7 at frame 3 ends it after four frames.
  mGame.posts.push_back({0, {1, XMsg_Close, 0, 0}});
  mGame.posts.push_back({3, {0, XMsg_Quit, 7, 0}});
  EXPECT_EQ(WinMain(1, 0, "", 1), 7);
  EXPECT_EQ(mGame.frames, 4);
}

}  // namespace
