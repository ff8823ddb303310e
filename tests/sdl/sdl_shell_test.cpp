// The SDL backend under a real (virtual-framebuffer) display: the shell opens
// a window, reads keys and the mouse into the framework's structures, and
// ends when the window is closed.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_keyboard.h"
#include "shell_window.h"
#include "support/shell_fixture.h"
#include "support/shell_game_stand_in.h"
#include "support/temp_dir.h"
#include "x_input.h"
#include "zadu/keyboard.h"
#include "zadu/mouse.h"
#include "zadu/window_kit.h"

using namespace zarbo;

namespace {

TEST(SdlKeyboardMap, ScancodesBecomeSetOneCodes) {
  struct Case {
    SDL_Scancode sdl;
    uint8_t set1;
  };
  for (Case c :
       {Case{SDL_SCANCODE_A, 0x1E}, Case{SDL_SCANCODE_Z, 0x2C}, Case{SDL_SCANCODE_1, 0x02},
        Case{SDL_SCANCODE_0, 0x0B}, Case{SDL_SCANCODE_ESCAPE, 0x01}, Case{SDL_SCANCODE_F1, 0x3B},
        Case{SDL_SCANCODE_F12, 0x58}, Case{SDL_SCANCODE_LCTRL, 0x1D}, Case{SDL_SCANCODE_RCTRL, 0x9D},
        Case{SDL_SCANCODE_RALT, 0xB8}, Case{SDL_SCANCODE_UP, 0xC8}, Case{SDL_SCANCODE_KP_ENTER, 0x9C},
        Case{SDL_SCANCODE_KP_7, 0x47}, Case{SDL_SCANCODE_MUTE, 0}})
    EXPECT_EQ(XSdlScancodeToSet1(c.sdl), c.set1) << SDL_GetScancodeName(c.sdl);
}

struct SdlRun {
  SdlBackend* backend = nullptr;
  bool closeWithQuitEvent = false;
  bool shown = false;
  int32_t mouseX = -1;
  int32_t wheel = 0;
  int32_t waited = 0;  // frames a step waited for the timer thread
};
SdlRun* gRun = nullptr;

Uint32 MainWindowId() {
  return SDL_GetWindowID(gRun->backend->mWindow.mSdlWindow(XApp().mainWindow));
}

void PushKey(SDL_Scancode code, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = MainWindowId();
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = code;
  SDL_PushEvent(&event);
}

void PushButton(Uint8 button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = MainWindowId();
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = 30;
  event.button.y = 40;
  SDL_PushEvent(&event);
}

// Events for the frames of the run, one step per frame (50 ms apart).
void OnFrame(int32_t frame) {
  SDL_Event event{};
  // A step that waits for the timer thread repeats in the next frame and
  // moves the later steps on by one.
  if (frame == 200) gRun->backend->mWindow.mPostQuit(99);  // the close was not taken
  const int32_t step = frame - gRun->waited;
  switch (step) {
    case 1:
      gRun->shown =
          (SDL_GetWindowFlags(gRun->backend->mWindow.mSdlWindow(XApp().mainWindow)) & SDL_WINDOW_SHOWN) != 0;
      PushKey(SDL_SCANCODE_A, true);
      break;
    case 3:
      PushKey(SDL_SCANCODE_A, false);
      event.type = SDL_MOUSEMOTION;
      event.motion.windowID = MainWindowId();
      event.motion.x = 30;
      event.motion.y = 40;
      event.motion.xrel = 30;
      event.motion.yrel = 40;
      SDL_PushEvent(&event);
      event = SDL_Event{};
      event.type = SDL_MOUSEWHEEL;
      event.wheel.windowID = MainWindowId();
      event.wheel.y = -2;
      SDL_PushEvent(&event);
      break;
    case 4:
      // The click is recognised on the timer thread in real time: a hold
      // time far beyond any frame's delay keeps a slow machine's press and
      // release a click, not a held button.
      XInputSetMouseHoldTime(60000);
      PushButton(SDL_BUTTON_LEFT, true);
      break;
    case 5:
      // The release waits until the timer thread has read the press.
      if (!XInputMouseButtonDown(0) && frame < 100) {
        ++gRun->waited;
        break;
      }
      PushButton(SDL_BUTTON_LEFT, false);
      break;
    case 6:
      gRun->mouseX = XInputMouseX();
      gRun->wheel = XInputMouseWheel();
      break;
    case 12:
      // The close waits for the click, however late the timer thread gives it.
      if (XGameStandIn().clicks.empty() && frame < 150) {
        ++gRun->waited;
        break;
      }
      if (gRun->closeWithQuitEvent) {
        event.type = SDL_QUIT;
      } else {
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = MainWindowId();
        event.window.event = SDL_WINDOWEVENT_CLOSE;
      }
      SDL_PushEvent(&event);
      break;
    default:
      break;
  }
}

class SdlShell : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    XResetFramework();
    XGameStandInReset();
  }
  void TearDown() override {
    XResetFramework();
    XGameStandInReset();
    XWindowFrame::mTheFrame().mReset();
    gRun = nullptr;
  }
};

TEST_P(SdlShell, OpensAWindowReadsInputAndClosesOnTheCloseButton) {
  SdlBackend backend;
  ASSERT_TRUE(backend.mStarted()) << backend.mWhyNot() << " (SDL: " << SDL_GetError() << ")";
  SdlRun run;
  run.backend = &backend;
  run.closeWithQuitEvent = GetParam();
  gRun = &run;
  XGameStandIn().onFrame = OnFrame;
  XAppSetGameEntryPoints(XGameStandInEntries());

  EXPECT_EQ(WinMain(1, 0, "", 1), 0);

  const GameStandIn& game = XGameStandIn();
  EXPECT_TRUE(run.shown);
  EXPECT_EQ(game.frames, 13 + run.waited);  // ended by the close after step 12
  EXPECT_EQ(game.keyWords, (std::vector<int32_t>{0x1E}));
  EXPECT_EQ(run.mouseX, 30);
  EXPECT_EQ(run.wheel, -2 * XMouseWheelNotch);
  EXPECT_EQ(game.clicks, (std::vector<std::pair<int32_t, uint32_t>>{{0, MouseEvent_SingleClick}}));
  ASSERT_EQ(game.clickAt.size(), 1u);
  EXPECT_EQ(game.clickAt[0], (std::pair<int32_t, int32_t>{30, 40}));
  EXPECT_EQ(backend.mWindow.mCurrent(), 0u);  // the window is gone
}

INSTANTIATE_TEST_SUITE_P(CloseEvents, SdlShell, ::testing::Values(false, true));

// Real X input: a click and a key tap sent back to back, each press and its
// release reaching the program between two of its reads, are both seen: the
// click as a single click where it was made, the tap as one key word.
TEST(SdlXInput, AClickAndAKeyTapBackToBackAreBothSeen) {
  SdlBackend backend;
  ASSERT_TRUE(backend.mStarted()) << backend.mWhyNot() << " (SDL: " << SDL_GetError() << ")";
  XInputSender x;
  ASSERT_TRUE(x.mOpen()) << "no X display with the XTest extension";
  XResetFramework();
  XGameStandInReset();
  struct Run {
    SdlBackend* backend;
    XInputSender* x;
    int32_t sentAt = -1;
    bool mapped = false;
  } run{&backend, &x};
  static Run* gXRun = nullptr;
  gXRun = &run;
  XGameStandIn().onFrame = [](int32_t frame) {
    Run& r = *gXRun;
    SDL_Window* window = r.backend->mWindow.mSdlWindow(XApp().mainWindow);
    if (frame == 400 || !window) {  // nothing came: end the run
      r.backend->mWindow.mPostQuit(99);
      return;
    }
    if (r.sentAt < 0) {
      // Once the window is up, the pointer goes over it, the focus to it,
      // and then the press-release pairs go in one go: this thread, the one
      // that takes SDL's events, is busy here until the server has them all.
      if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) || frame < 5) return;
      int wx = 0, wy = 0;
      SDL_GetWindowPosition(window, &wx, &wy);
      if (!r.mapped) {
        r.x->mMoveTo(wx + 30, wy + 40);
        r.x->mFocus(XWindowOf(window));
        r.x->mSync();
        r.mapped = true;
        return;
      }
      XInputSetMouseHoldTime(60000);  // however slow the machine, a click
      r.x->mButton(1, true);
      r.x->mButton(1, false);
      r.x->mKey(0x61 /* a */, true);
      r.x->mKey(0x61, false);
      r.x->mSync();
      r.sentAt = frame;
      return;
    }
    const GameStandIn& game = XGameStandIn();
    if (game.clicks.empty() || game.keyWords.empty()) return;
    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
  };
  XAppSetGameEntryPoints(XGameStandInEntries());
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  const GameStandIn& game = XGameStandIn();
  EXPECT_GE(run.sentAt, 0) << "the window never showed";
  EXPECT_EQ(game.clicks, (std::vector<std::pair<int32_t, uint32_t>>{{0, MouseEvent_SingleClick}}));
  EXPECT_EQ(game.keyWords, (std::vector<int32_t>{0x1E}));
  gXRun = nullptr;
  XResetFramework();
  XGameStandInReset();
  XWindowFrame::mTheFrame().mReset();
}

// While the framework holds the mouse, SDL keeps it in relative mode (no
// system cursor, plain moves); giving it up or stopping it hands the mouse
// back to the desktop. The change is made by the next pump of the messages.
TEST(SdlMouseHold, RelativeModeFollowsTheHold) {
  SdlBackend backend;
  ASSERT_TRUE(backend.mStarted()) << backend.mWhyNot() << " (SDL: " << SDL_GetError() << ")";
  TempDir dir;
  ContentRootScope root(dir.mPath().string());
  ASSERT_NO_FATAL_FAILURE(OpenShellWindow());
  struct Step {
    const char* what;
    int32_t (*action)();
    bool relative;
  };
  const Step steps[] = {
      {"start", [] { return XInputStartMouse(0); }, true},
      {"give up", XInputUnacquireMouse, false},
      {"take back", XInputAcquireMouse, true},
      {"stop", XInputStopMouse, false},
      {"start again", [] { return XInputStartMouse(0); }, true},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(step.action(), 0) << step.what;
    XAppPumpMessages();
    EXPECT_EQ(SDL_GetRelativeMouseMode() == SDL_TRUE, step.relative) << step.what;
  }
  // A move while held reaches the framework's position as it came.
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = SDL_GetWindowID(backend.mWindow.mSdlWindow(XApp().mainWindow));
  event.motion.xrel = 7;
  event.motion.yrel = -3;
  SDL_PushEvent(&event);
  XAppPumpMessages();
  XInputUpdateMouseButtons();
  EXPECT_EQ(XInputMouseX(), 7);
  EXPECT_EQ(XInputMouseY(), -3);
  XInputStopMouse();
  XAppPumpMessages();
  EXPECT_FALSE(SDL_GetRelativeMouseMode());
  XDSPShutdown();
  XAppDestroyWindow(XApp().mainWindow);
  XResetFramework();
  XDSPVideoTestSwitch = 1;
}

}  // namespace
