// What the display library's start-up asks of its neighbours: the shell
// (main window, hook chains, quit flag, window state), keyboard and mouse,
// the palette pool, the sprite-set list, the text system and the software
// pointer. Kept in one place so that each neighbour plugs in here.
#pragma once

#include <atomic>
#include <cstdint>

#include "zadu/app_shell.h"
#include "zadu/display_window.h"

namespace zarbo {

// Shell.
XInstance XDSPLinkInstance();
XDSPWindow XDSPLinkMainWindow();
XWindowHook* XDSPLinkAddWindowHook(XWindowHookFn hook);
XWindowHook* XDSPLinkAddActivateHook(XWindowHookFn hook);
void XDSPLinkRemoveWindowHook(XWindowHook* entry);
void XDSPLinkRemoveActivateHook(XWindowHook* entry);
void XDSPLinkSetQuitFlag();
void XDSPLinkResetWindowState();
void XDSPLinkSetFullScreenFlag(int32_t fullScreen);
// The multimedia timer sets the frame counter back to 0 once a second (null: none).
void XDSPLinkFrameCounter(std::atomic<int32_t>* counter);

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

// What was asked of the palettes, sprite sets and pointer, for tests.
struct XDSPLinkRecord {
  int32_t pointerShown = 0;
  int32_t pointerHidden = 0;
  int32_t pointerSuspended = 0;
  int32_t palettesLive = 0;
  int32_t spriteSetsLive = 0;
};
XDSPLinkRecord& XDSPLinks();

}  // namespace zarbo
