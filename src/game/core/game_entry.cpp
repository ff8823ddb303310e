#include "game/core/game_entry.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/window.h"
#include "zadu/keyboard.h"
#include "zadu/mouse.h"
#include "zadu/timing.h"
#include "zadu/window_kit.h"

namespace zarbo {

namespace {

// The one record shared by the three entry points and the two callbacks below.
GameStandIn gStandIn;

// Key word that makes GameFrame report quit.
constexpr int32_t kEscape = 0x01;

// Closing the window ends the loop (what the display's hook does).
int32_t XStandInCloseHook(XWindowHook*, XWindowHandle, uint32_t message, XWParam, XLParam, int32_t result) {
  // Setting quit is what ends the shell's loop; the window's own result is passed through
  // unchanged.
  if (message == XMsg_Close) XApp().quit = 1;
  return result;
}

// The pointer's redraw will update the buttons on every tick.
int32_t XStandInMouseTick(XTimerCallback*) {
  XInputUpdateMouseButtons();
  return 0;
}

}  // namespace

GameStandIn& XGameStandIn() {
  return gStandIn;
}

// Replaces the record with a fresh one, dropping the counts, the collected input and any onFrame
// callback.
void XGameStandInReset() {
  gStandIn = GameStandIn();
}

XGameEntryPoints XGameEntries() {
  return {GameInit, GameFrame, GameShutdown};
}

int32_t GameInit(int32_t, const char*) {
  ++gStandIn.initCalls;
  XWindowFrame::mTheFrame().mInit("Zarbo", XApp().instance);
  XWindowHandle window = XApp().mainWindow;
  XAppSetWindowTitle(window, "Zarbo");
  XWindows().mSetMode(window, XWindowMode_Windowed);
  // Short-circuit: the mouse is not started when the keyboard fails, and a 0 return reports the
  // failure to the shell.
  if (XInputStartKeyboard() != 0 || XInputStartMouse(0) != 0) {
    XTrace("GameInit: no keyboard or mouse input");
    return 0;
  }
  // Only buttons 0 and 1 get events, matching the two rings GameFrame drains.
  XInputEnableMouseButtonEvents(0, 1);
  XInputEnableMouseButtonEvents(1, 1);
  XInputSetMouseHoldTime(200);
  // A single click is reported only after this double-click time has passed since the button went
  // up.
  XInputSetMouseDoubleClickTime(100);
  gStandIn.closeHook = XAppAddWindowHook(XStandInCloseHook);
  gStandIn.mouseTick = XTimerAddCallback(XStandInMouseTick, 1, 0);
  return 1;
}

int32_t GameFrame() {
  if (gStandIn.onFrame) gStandIn.onFrame(gStandIn.frames);
  ++gStandIn.frames;
  int32_t quit = 0;
  // The key word is cleared once recorded, so each key is recorded only once.
  if (XInputCurrentKey != 0) {
    gStandIn.keyWords.push_back(XInputCurrentKey);
    if (XInputCurrentKey == kEscape) quit = 1;
    XInputCurrentKey = 0;
  }
  for (int32_t button = 0; button < 2; ++button) {
    int32_t x = 0, y = 0;
    // Drains the ring until the pop returns 0, keeping each event's button and position in
    // matching order in clicks and clickAt.
    while (uint32_t event = XInputPopMouseEvent(XInputMouseEventRing(button), &x, &y)) {
      gStandIn.clicks.emplace_back(button, event);
      gStandIn.clickAt.emplace_back(x, y);
    }
  }
  while (!XClockIntervalElapsed(20)) XClock().mSleep(1);
  // 1 when Escape was among this frame's keys.
  return quit;
}

// Undoes GameInit: the timer and hook are removed and their handles cleared before input stops.
void GameShutdown() {
  ++gStandIn.shutdownCalls;
  XTrace("GameShutdown: %d frames, %zu key words, %zu mouse events", gStandIn.frames,
         gStandIn.keyWords.size(), gStandIn.clicks.size());
  XTimerRemoveCallback(gStandIn.mouseTick);
  gStandIn.mouseTick = nullptr;
  XAppRemoveWindowHook(gStandIn.closeHook);
  gStandIn.closeHook = nullptr;
  XInputStopMouse();
  XInputStopKeyboard();
  XWindowFrame::mTheFrame().mFreeGdiObjects();
}

}  // namespace zarbo
