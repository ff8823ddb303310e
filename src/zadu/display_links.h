// What the display library's start-up asks of its neighbours: the shell
// (main window, hook chains, quit flag, window state), keyboard and mouse,
// the palette pool, the sprite-set list, the text system and the software
// pointer. Kept in one place so that each neighbour plugs in here.
#pragma once

#include <cstdint>

#include "zadu/display_window.h"
#include "zadu/list.h"

namespace zarbo {

using XDSPHookEntry = XListNode;

// Shell.
void* XDSPLinkInstance();
XDSPWindow XDSPLinkMainWindow();
XDSPHookEntry* XDSPLinkAddWindowHook();
XDSPHookEntry* XDSPLinkAddActivateHook();
void XDSPLinkRemoveWindowHook(XDSPHookEntry* entry);
void XDSPLinkRemoveActivateHook(XDSPHookEntry* entry);
void XDSPLinkSetQuitFlag();
void XDSPLinkResetWindowState();
void XDSPLinkSetFullScreenFlag(int32_t fullScreen);

// Keyboard and mouse.
void XDSPLinkCreateInput();
bool XDSPLinkKeyboardAcquired();
void XDSPLinkAcquireKeyboard();
void XDSPLinkUnacquireKeyboard();
bool XDSPLinkMouseAcquired();
void XDSPLinkSetMousePos(int32_t x, int32_t y);

// Palettes, sprite sets, text.
void XDSPLinkInitPalettes();
void XDSPLinkFreePalettes();
void XDSPLinkInitSpriteSets();
void XDSPLinkShutdownSpriteSets();
void XDSPLinkClearTextStarted();

// The software pointer.
bool XDSPLinkPointerShown();  // active and visible
void XDSPLinkHidePointer();
void XDSPLinkShowPointer();
void XDSPLinkSuspendPointer();
void XDSPLinkResumePointer();

// Calls made through the links, for tests of the display start-up while the
// neighbours are stand-ins.
struct XDSPLinkRecord {
  int32_t windowHooks = 0;
  int32_t activateHooks = 0;
  int32_t quitFlag = 0;
  int32_t fullScreen = 0;
  int32_t keyboardAcquired = 1;
  int32_t mouseAcquired = 1;
  int32_t pointerShown = 0;
  int32_t pointerHidden = 0;
  int32_t pointerSuspended = 0;
  int32_t mouseX = 0;
  int32_t mouseY = 0;
  int32_t palettesLive = 0;
  int32_t spriteSetsLive = 0;
};
XDSPLinkRecord& XDSPLinks();

}  // namespace zarbo
