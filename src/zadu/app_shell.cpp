/*
 * Runs the program and its one window. WinMain sets up both hook chains and the clock, registers
 * the class, creates a hidden 640 by 480 window, then calls the game's init and, if it returns
 * non-zero, calls frame pass after pass, pumping messages itself only when a frame did not. All
 * state lives in the single file-local XAppState that XApp returns. The pump hands messages to the
 * registered procedure, which folds them through the window-hook chain; the activation chain is
 * reached through one dispatcher entry in that chain. A chain's busy flag makes dispatch pass over
 * the chain while entries are added, removed or freed.
 */
#include "zadu/app_shell.h"

#include "platform/window.h"
#include "zadu/keyboard.h"
#include "zadu/timer.h"
#include "zadu/timing.h"

namespace zarbo {

namespace {

// Zero-initialised, so both chains start uninitialised; XAppReset assigns a fresh value after
// clearing the chains.
XAppState gApp{};

void XChainInit(XHookChain& chain) {
  XListInit(&chain.list, static_cast<int32_t>(sizeof(XWindowHook)));
  chain.dispatchDepth = 0;
  chain.busy = 0;
}

XWindowHook* XChainAdd(XHookChain& chain, XWindowHookFn callback) {
  // A chain never initialised still gets a usable list.
  if (chain.list.nodeSize == 0) XListInit(&chain.list, static_cast<int32_t>(sizeof(XWindowHook)));
  // Busy during the list change, so a dispatch entered meanwhile passes over this chain instead of
  // walking a half-changed list.
  chain.busy = 1;
  auto* entry = XListNewObject<XWindowHook>(&chain.list);
  // A null entry from the list is passed back to the caller as is.
  if (entry) entry->callback = callback;
  chain.busy = 0;
  return entry;
}

void XChainRemove(XHookChain& chain, XWindowHook* entry) {
  // Only an entry whose list is this chain's is deleted; null, or an entry of the other chain, is
  // ignored.
  if (!entry || entry->list != &chain.list) return;
  chain.busy = 1;
  XListDeleteObject(entry);
  chain.busy = 0;
}

// Deletes from the head until the list is empty; busy and initialised are left to the callers.
void XChainClear(XHookChain& chain) {
  while (XListNode* node = chain.list.first) XListDeleteObject(static_cast<XWindowHook*>(node));
}

// The activation chain's dispatcher in the window chain.
int32_t XAppActivateDispatcher(XWindowHook*, XWindowHandle window, uint32_t message, XWParam wParam,
                               XLParam lParam, int32_t result) {
  // Other messages pass the previous hook's result through unchanged. For activation the
  // callbacks' own returns are ignored and 0 is returned, which XAppWndProc treats as handled
  // unless a later hook changes it.
  if (message != XMsg_ActivateApp) return result;
  XHookChain& chain = gApp.activateHooks;
  // While the activation chain is being changed, activation messages are swallowed without walking
  // it.
  if (chain.busy) return 0;
  for (XListNode* node = chain.list.first; node; node = node->next) {
    auto* entry = static_cast<XWindowHook*>(node);
    if (entry->callback) entry->callback(entry, window, message, wParam, lParam, result);
  }
  return 0;
}

}  // namespace

XAppState& XApp() {
  return gApp;
}

void XAppReset() {
  // Cleared before the assignment, which would otherwise drop the only pointers to the entries.
  XChainClear(gApp.activateHooks);
  XChainClear(gApp.windowHooks);
  gApp = XAppState{};
}

void XAppSetGameEntryPoints(const XGameEntryPoints& game) {
  gApp.game = game;
}

int32_t WinMain(XInstance instance, XInstance, const char* commandLine, int32_t) {
  gApp.instance = instance;
  gApp.quit = 0;
  gApp.quitReceived = 0;
  gApp.quitCode = 0;
  gApp.displayFullScreen = 0;

  // Window chain first: the activation chain's init adds its dispatcher to it.
  XAppInitWindowHooks();
  XAppInitActivateHooks();
  XClockCalibrate();

  // A failed registration or window creation returns 0 before any of the game's entry points is
  // called.
  if (XAppRegisterWindowClass(instance, XAppWndProc) == 0) return 0;
  gApp.mainWindow = XAppCreateWindow(640, 480, instance, 1);
  if (gApp.mainWindow == 0) return 0;

  // Copied once; changing the entry points during the run does not affect this run.
  const XGameEntryPoints game = gApp.game;
  if (game.init && game.init(1, commandLine)) {
    while (!gApp.quit) {
      // A frame that calls XAppPumpMessages sets pumped, so the loop pumps only after frames that
      // did not; quit comes from a non-zero frame return or a quit message.
      gApp.pumped = 0;
      if (game.frame && game.frame()) gApp.quit = 1;
      if (!gApp.pumped) XAppPumpMessages();
    }
  }

  // Called whenever set, also when init returned 0.
  if (game.shutdown) game.shutdown();
  XTimerStop();
  // The activation chain goes first because freeing it removes its dispatcher from the window
  // chain.
  XAppFreeActivateHooks();
  XAppFreeWindowHooks();
  XInputRelease();
  XAppDestroyWindow(gApp.mainWindow);
  gApp.mainWindow = 0;
  // The exit code is the quit message's, when one came; a frame that ended the
  // program leaves 0.
  return gApp.quitReceived ? gApp.quitCode : 0;
}

int32_t XAppPumpMessages() {
  if (gApp.mainWindow == 0) return 0;
  gApp.pumped = 1;
  // The keyboard is polled once per pump, then every pending message is drained.
  XInputPollKeyboard();
  WindowSystem& windows = XWindows();
  XMessage message;
  while (windows.mPeekMessage(message)) {
    gApp.lastMessage = message;
    if (message.message == XMsg_Quit) {
      // The quit message does not stop the draining; the loop ends at the next check of quit.
      gApp.quit = 1;
      gApp.quitReceived = 1;
      // Truncated to 32 bits and read as signed: a wParam of 0xFFFFFFFF gives -1.
      gApp.quitCode = static_cast<int32_t>(static_cast<uint32_t>(message.wParam));
      continue;
    }
    // Messages with no window have no procedure to go to and are dropped.
    if (message.window == 0) continue;
    XWindowProc proc = gApp.windowProc ? gApp.windowProc : XAppWndProc;
    proc(message.window, message.message, message.wParam, message.lParam);
  }
  return 0;
}

uint16_t XAppRegisterWindowClass(XInstance, XWindowProc windowProc) {
  uint16_t atom = XWindows().mRegisterClass(XAppWindowClassName);
  // The procedure is kept only when registration succeeded; until then the pump falls back to
  // XAppWndProc.
  if (atom != 0) gApp.windowProc = windowProc;
  return atom;
}

XWindowHandle XAppCreateWindow(int32_t width, int32_t height, XInstance, int32_t) {
  XWindowHandle window = XWindows().mCreate(XAppWindowClassName, "X", width, height);
  if (window == 0) return 0;
  // Created hidden at (0, 0); the display shows it when it sets a mode.
  XWindows().mSetMode(window, XWindowMode_Hidden);
  gApp.windowState = 0;
  return window;
}

void XAppDestroyWindow(XWindowHandle window) {
  if (window == 0) return;
  XWindows().mDestroy(window);
}

void XAppSetWindowTitle(XWindowHandle window, const char* text) {
  if (window == 0) return;
  XWindows().mSetTitle(window, text ? text : "");
}

void XAppFillScreen(XWindowHandle window) {
  // State 3 means already sized to the screen, so repeated calls do nothing until XAppHideWindow
  // resets it to 0.
  if (window == 0 || gApp.windowState == 3) return;
  XWindowSize screen = XWindows().mScreenSize();
  XWindows().mSetPlacement(window, 0, 0, screen.width, screen.height);
  gApp.windowState = 3;
}

void XAppHideWindow(XWindowHandle window) {
  if (window == 0) return;
  XWindows().mSetMode(window, XWindowMode_Hidden);
  gApp.windowState = 0;
}

int32_t XAppInitWindowHooks() {
  XHookChain& chain = gApp.windowHooks;
  if (chain.initialised) return 0;
  XChainInit(chain);
  chain.initialised = 1;
  return 0;
}

int32_t XAppFreeWindowHooks() {
  XHookChain& chain = gApp.windowHooks;
  if (!chain.initialised) return 0;
  // A busy chain is left untouched and reported with 7.
  if (chain.busy) return 7;
  chain.busy = 1;
  XChainClear(chain);
  chain.initialised = 0;
  chain.busy = 0;
  return 0;
}

XWindowHook* XAppAddWindowHook(XWindowHookFn callback) {
  return XChainAdd(gApp.windowHooks, callback);
}

void XAppRemoveWindowHook(XWindowHook* entry) {
  XChainRemove(gApp.windowHooks, entry);
}

int32_t XAppInitActivateHooks() {
  XHookChain& chain = gApp.activateHooks;
  if (chain.initialised) return 0;
  XChainInit(chain);
  // The activation chain is marked busy while its dispatcher joins the window chain, so activation
  // messages arriving meanwhile are swallowed.
  chain.busy = 1;
  gApp.activateDispatcher = XAppAddWindowHook(XAppActivateDispatcher);
  chain.busy = 0;
  chain.initialised = 1;
  return 0;
}

int32_t XAppFreeActivateHooks() {
  XHookChain& chain = gApp.activateHooks;
  if (!chain.initialised) return 0;
  // Held busy while the dispatcher leaves the window chain and the entries are deleted.
  chain.busy = 1;
  XAppRemoveWindowHook(gApp.activateDispatcher);
  gApp.activateDispatcher = nullptr;
  XChainClear(chain);
  chain.busy = 0;
  chain.initialised = 0;
  return 0;
}

XWindowHook* XAppAddActivateHook(XWindowHookFn callback) {
  return XChainAdd(gApp.activateHooks, callback);
}

void XAppRemoveActivateHook(XWindowHook* entry) {
  XChainRemove(gApp.activateHooks, entry);
}

int32_t XAppWndProc(XWindowHandle window, uint32_t message, XWParam wParam, XLParam lParam) {
  if (message == XMsg_SysCommand) {
    uint32_t command = static_cast<uint32_t>(wParam) & XSysCommand_Mask;
    // The screen saver and the monitor's power-down never start on their own.
    if (command == XSysCommand_ScreenSave || command == XSysCommand_MonitorPower) return 0;
  }
  XHookChain& chain = gApp.windowHooks;
  // While the window chain is busy, no hook sees the message and it goes straight to the default
  // handling.
  if (!chain.busy) {
    ++chain.dispatchDepth;
    int32_t result = XAppNotHandled;
    // Each hook receives the previous hook's result, starting from XAppNotHandled; the last return
    // decides. If hook A returns 0 and hook B passes 0 through, 0 is returned and the default
    // handling is skipped.
    for (XListNode* node = chain.list.first; node; node = node->next) {
      auto* entry = static_cast<XWindowHook*>(node);
      if (entry->callback) result = entry->callback(entry, window, message, wParam, lParam, result);
    }
    --chain.dispatchDepth;
    if (result != XAppNotHandled) return result;
  }
  return XWindows().mDefaultHandling({window, message, wParam, lParam});
}

}  // namespace zarbo
