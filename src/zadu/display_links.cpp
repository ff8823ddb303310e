// Stand-ins for the display library's neighbours until they land: each
// records what was asked, so that tests can see it.
#include "zadu/display_links.h"

#include "zadu/memory.h"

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
