// The application shell: the program's entry, its one window, the message
// pump and the two chains of window-message hooks.
//
// Every message of the window goes through XAppWndProc, which offers it to
// the window-hook chain. A hook that does not handle a message returns the
// result it was given; the procedure starts from XAppNotHandled, and a
// message nobody handled gets the window's default handling. The activation
// chain receives only the application's activation and deactivation.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "zadu/list.h"

namespace zarbo {

// The module instance handed to the entry point (no meaning on Linux beyond
// being passed along).
using XInstance = uintptr_t;

// The result that means "no hook handled the message".
constexpr int32_t XAppNotHandled = 999999;

// The window class of the main window.
inline constexpr const char* XAppWindowClassName = "VEvave";

struct XWindowHook;
using XWindowHookFn = int32_t (*)(XWindowHook* entry, XWindowHandle window, uint32_t message, XWParam wParam,
                                  XLParam lParam, int32_t result);
using XWindowProc = int32_t (*)(XWindowHandle window, uint32_t message, XWParam wParam, XLParam lParam);

// An entry of either hook chain.
struct XWindowHook : XListNode {
  XWindowHookFn callback;
};

// The game's three entry points.
struct XGameEntryPoints {
  int32_t (*init)(int32_t flag, const char* commandLine);  // 1: run the loop, 0: skip it
  int32_t (*frame)();                                      // non-zero: end the program
  void (*shutdown)();                                      // always called once
};

struct XHookChain {
  XList list;
  int32_t dispatchDepth;  // window chain: dispatches in progress
  int32_t busy;           // an entry is being added or removed, or the chain freed
  int32_t initialised;
};

// The shell's state: one per process, owned here, reset by XAppReset.
struct XAppState {
  XInstance instance;
  XWindowHandle mainWindow;
  int32_t quit;    // non-zero ends the main loop
  int32_t pumped;  // the pump ran during this pass of the loop
  XMessage lastMessage;
  int32_t quitReceived;       // a quit message was retrieved ...
  int32_t quitCode;           // ... with this exit code
  int32_t windowState;        // 0 created or hidden, 3 sized to the whole screen
  int32_t displayFullScreen;  // the display is full screen (set by the display layer)
  XWindowProc windowProc;     // the procedure the class was registered with
  XHookChain windowHooks;
  XHookChain activateHooks;
  XWindowHook* activateDispatcher;  // the activation chain's entry in the window chain
  XGameEntryPoints game;
};

XAppState& XApp();
// Frees the hook chains and returns the shell to its start state (tests).
void XAppReset();

// The game's entry points, called by WinMain.
void XAppSetGameEntryPoints(const XGameEntryPoints& game);

// The program's entry: runs the game from start to end -> the exit code.
int32_t WinMain(XInstance instance, XInstance previous, const char* commandLine, int32_t showCommand);

// Window operations; all do nothing when the window is 0 (or, for the pump,
// when there is no main window).
int32_t XAppPumpMessages();
uint16_t XAppRegisterWindowClass(XInstance instance, XWindowProc windowProc);
XWindowHandle XAppCreateWindow(int32_t width, int32_t height, XInstance instance, int32_t flag);
void XAppDestroyWindow(XWindowHandle window);
void XAppSetWindowTitle(XWindowHandle window, const char* text);
void XAppFillScreen(XWindowHandle window);
void XAppHideWindow(XWindowHandle window);

// Hook chains.
int32_t XAppInitWindowHooks();
int32_t XAppFreeWindowHooks();  // 7 when the chain is busy
XWindowHook* XAppAddWindowHook(XWindowHookFn callback);
void XAppRemoveWindowHook(XWindowHook* entry);
int32_t XAppInitActivateHooks();
int32_t XAppFreeActivateHooks();
XWindowHook* XAppAddActivateHook(XWindowHookFn callback);
void XAppRemoveActivateHook(XWindowHook* entry);

int32_t XAppWndProc(XWindowHandle window, uint32_t message, XWParam wParam, XLParam lParam);

}  // namespace zarbo
