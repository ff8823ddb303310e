// The display library's neighbours: the shell, input and timer, palettes,
// sprite sets and the pointer. Each call is recorded, so that tests can see
// it, and passed on to its neighbour.
#include "zadu/display_links.h"

#include "zadu/font.h"
#include "zadu/keyboard.h"
#include "zadu/memory.h"
#include "zadu/mouse.h"
#include "zadu/palette.h"
#include "zadu/pointer.h"
#include "zadu/sprite_set.h"
#include "zadu/timer.h"

namespace zarbo {

XInstance XDSPLinkInstance() {
  return XApp().instance;
}
XDSPWindow XDSPLinkMainWindow() {
  return XApp().mainWindow;
}
XWindowHook* XDSPLinkAddWindowHook(XWindowHookFn hook) {
  return XAppAddWindowHook(hook);
}
XWindowHook* XDSPLinkAddActivateHook(XWindowHookFn hook) {
  return XAppAddActivateHook(hook);
}

void XDSPLinkRemoveWindowHook(XWindowHook* entry) {
  // A null entry is ignored, so callers can pass a hook that was never added.
  if (entry) XAppRemoveWindowHook(entry);
}

void XDSPLinkRemoveActivateHook(XWindowHook* entry) {
  if (entry) XAppRemoveActivateHook(entry);
}

void XDSPLinkSetQuitFlag() {
  XApp().quit = 1;
}
void XDSPLinkResetWindowState() {
  XApp().windowState = 0;
}
void XDSPLinkSetFullScreenFlag(int32_t fullScreen) {
  XApp().displayFullScreen = fullScreen;
}

// The timer sets the counter back to 0 each second; a null counter means no reset.
void XDSPLinkFrameCounter(std::atomic<int32_t>* counter) {
  XTimerSetSecondlyReset(counter);
}

void XDSPLinkCreateInput() {
  XInputCreate(XApp().instance);
}
bool XDSPLinkKeyboardAcquired() {
  return XInputKeyboardEnabled();
}
void XDSPLinkAcquireKeyboard() {
  XInputAcquireKeyboard();
}
void XDSPLinkUnacquireKeyboard() {
  XInputUnacquireKeyboard();
}
bool XDSPLinkMouseAcquired() {
  return XInputMouseEnabled();
}
void XDSPLinkSetMousePos(int32_t x, int32_t y) {
  XInputSetMousePos(x, y);
}

// What the display asked of its neighbours, for tests.
XDSPLinkRecord& XDSPLinks() {
  // One record for the whole program, built on first use.
  static XDSPLinkRecord record;
  return record;
}

void XDSPLinkInitPalettes() {
  // palettesLive is 1 after init and 0 after free, whatever the palette pool then does; sprite
  // sets follow the same pattern.
  XDSPLinks().palettesLive = 1;
  XDSPInitPalettes();
}
void XDSPLinkFreePalettes() {
  XDSPLinks().palettesLive = 0;
  XDSPFreePalettes();
}
void XDSPLinkInitSpriteSets() {
  XDSPLinks().spriteSetsLive = 1;
  XDSPInitSpriteSets();
}
void XDSPLinkShutdownSpriteSets() {
  XDSPLinks().spriteSetsLive = 0;
  XDSPShutdownSpriteSets();
}
void XDSPLinkClearTextStarted() {
  XDSPResetText();
}

bool XDSPLinkPointerShown() {
  const XDSPPointerView pointer = XDSPPointerState();
  // Shown when the last explicit request was Show, or when the pointer reports started, acquired
  // and visible together; after a Hide it still counts as shown while those three hold.
  return XDSPLinks().pointerShown != 0 || (pointer.started && pointer.acquired && pointer.visible);
}
void XDSPLinkHidePointer() {
  XDSPLinks().pointerShown = 0;
  // pointerHidden counts every hide call and is never reset here.
  ++XDSPLinks().pointerHidden;
  XDSPHidePointer();
}
void XDSPLinkShowPointer() {
  XDSPLinks().pointerShown = 1;
  XDSPShowPointer();
}
void XDSPLinkSuspendPointer() {
  // pointerSuspended rises on each suspend and falls on each resume, so a balanced pair leaves it
  // where it began.
  ++XDSPLinks().pointerSuspended;
  XDSPSuspendPointer();
}
void XDSPLinkResumePointer() {
  --XDSPLinks().pointerSuspended;
  XDSPResumePointer();
}

}  // namespace zarbo
