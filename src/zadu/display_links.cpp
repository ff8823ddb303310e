#include "zadu/display_links.h"

#include "zadu/keyboard.h"
#include "zadu/mouse.h"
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

// Stand-ins until the palettes, sprite sets, text and pointer are built.
XDSPLinkRecord& XDSPLinks() {
  static XDSPLinkRecord record;
  return record;
}

void XDSPLinkInitPalettes() {
  XDSPLinks().palettesLive = 1;
}
void XDSPLinkFreePalettes() {
  XDSPLinks().palettesLive = 0;
}
void XDSPLinkInitSpriteSets() {
  XDSPLinks().spriteSetsLive = 1;
}
void XDSPLinkShutdownSpriteSets() {
  XDSPLinks().spriteSetsLive = 0;
}
void XDSPLinkClearTextStarted() {}

bool XDSPLinkPointerShown() {
  return XDSPLinks().pointerShown != 0;
}
void XDSPLinkHidePointer() {
  XDSPLinks().pointerShown = 0;
  ++XDSPLinks().pointerHidden;
}
void XDSPLinkShowPointer() {
  XDSPLinks().pointerShown = 1;
}
void XDSPLinkSuspendPointer() {
  ++XDSPLinks().pointerSuspended;
}
void XDSPLinkResumePointer() {
  --XDSPLinks().pointerSuspended;
}

}  // namespace zarbo
