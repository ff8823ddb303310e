// The display library's neighbours: each call is recorded, so that tests can
// see it, and passed on to the neighbour where it has landed (palettes,
// sprite sets, the pointer); the rest are still stand-ins.
#include "zadu/display_links.h"

#include "zadu/memory.h"
#include "zadu/palette.h"
#include "zadu/pointer.h"
#include "zadu/sprite_set.h"

namespace zarbo {

XDSPLinkRecord& XDSPLinks() {
  static XDSPLinkRecord record;
  return record;
}

namespace {

XDSPHookEntry* NewEntry() {
  return static_cast<XDSPHookEntry*>(XMemAlloc(sizeof(XDSPHookEntry)));
}

}  // namespace

void* XDSPLinkInstance() {
  return nullptr;
}
XDSPWindow XDSPLinkMainWindow() {
  return 1;
}

XDSPHookEntry* XDSPLinkAddWindowHook() {
  ++XDSPLinks().windowHooks;
  return NewEntry();
}

XDSPHookEntry* XDSPLinkAddActivateHook() {
  ++XDSPLinks().activateHooks;
  return NewEntry();
}

void XDSPLinkRemoveWindowHook(XDSPHookEntry* entry) {
  if (!entry) return;
  --XDSPLinks().windowHooks;
  XMemFree(entry);
}

void XDSPLinkRemoveActivateHook(XDSPHookEntry* entry) {
  if (!entry) return;
  --XDSPLinks().activateHooks;
  XMemFree(entry);
}

void XDSPLinkSetQuitFlag() {
  XDSPLinks().quitFlag = 1;
}
void XDSPLinkResetWindowState() {}
void XDSPLinkSetFullScreenFlag(int32_t fullScreen) {
  XDSPLinks().fullScreen = fullScreen;
}

void XDSPLinkCreateInput() {}
bool XDSPLinkKeyboardAcquired() {
  return XDSPLinks().keyboardAcquired != 0;
}
void XDSPLinkAcquireKeyboard() {
  XDSPLinks().keyboardAcquired = 1;
}
void XDSPLinkUnacquireKeyboard() {
  XDSPLinks().keyboardAcquired = 0;
}
bool XDSPLinkMouseAcquired() {
  return XDSPLinks().mouseAcquired != 0;
}
void XDSPLinkSetMousePos(int32_t x, int32_t y) {
  XDSPLinks().mouseX = x;
  XDSPLinks().mouseY = y;
}

void XDSPLinkInitPalettes() {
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
void XDSPLinkClearTextStarted() {}

bool XDSPLinkPointerShown() {
  const XDSPPointerView pointer = XDSPPointerState();
  return XDSPLinks().pointerShown != 0 || (pointer.started && pointer.acquired && pointer.visible);
}
void XDSPLinkHidePointer() {
  XDSPLinks().pointerShown = 0;
  ++XDSPLinks().pointerHidden;
  XDSPHidePointer();
}
void XDSPLinkShowPointer() {
  XDSPLinks().pointerShown = 1;
  XDSPShowPointer();
}
void XDSPLinkSuspendPointer() {
  ++XDSPLinks().pointerSuspended;
  XDSPSuspendPointer();
}
void XDSPLinkResumePointer() {
  --XDSPLinks().pointerSuspended;
  XDSPResumePointer();
}

}  // namespace zarbo
