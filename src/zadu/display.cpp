/*
 * Keeps one global display state from XDSPLibrary and drives the device layer through it. XDSPInit
 * builds a table of each device's modes and starts the present list. XDSPSetDisplayMode either
 * opens the screen surface from one of those modes or changes the mode of an open screen,
 * rescaling and relinking its views, and XDSPShutdown takes it all down again. XDSPPresent runs
 * each frame through the registered before callbacks, the replaceable present function and the
 * after callbacks. Activation changes mark surfaces lost and release input when the application
 * leaves, and restore the primary, the surfaces and input when it returns; notReady stays set from
 * XDSPInit until a screen is opened, and activation messages are ignored while it is set.
 */
#include "zadu/display.h"

#include "platform/dialogs.h"
#include "zadu/display_device.h"
#include "zadu/display_links.h"

namespace zarbo {

namespace {

// Maps mode flags to device flags. With VideoMemory and 3D both set, opening gives video memory
// plus 3D, while a mode change gives 3D alone.
uint32_t DeviceFlags(uint32_t flags, bool opening) {
  uint32_t device = (flags & XDSPMode_VideoMemory) ? XDSPDevice_VideoMemory : 0u;
  if (flags & XDSPMode_3D) {
    // At a mode change the 3D request replaces the video-memory one.
    if (opening)
      device |= XDSPDevice_3D;
    else
      device = XDSPDevice_3D;
  }
  return device;
}

// Full screen: the mode's index in its driver's list, with the flag-4 rule.
int32_t DriverMode(const XDSPDeviceModes& entry, const XDSPDeviceModes::Mode& mode, uint32_t flags,
                   uint32_t* device) {
  const int32_t index =
      XDSPFindMode(static_cast<uint32_t>(entry.driver), mode.width, mode.height, mode.bits, 1);
  if (index < 0) {
    XDSPReportError("Error calling XDSPFindMode");
    return -1;
  }
  // With the system-memory back-buffer flag the video-memory device bit is swapped for the
  // system-memory one: VideoMemory|3D at opening becomes SystemMemory|3D.
  if (flags & XDSPMode_SystemMemoryBack)
    *device = (*device & ~XDSPDevice_VideoMemory) | XDSPDevice_SystemMemory;
  return index;
}

// Rebuilds the screen record around the device's current back buffer and makes it the library's
// screen. It serves both a new record and, on a mode change, the existing one, so every field is
// reset rather than kept.
void FillScreenRecord(XDSPSurface* s, const XDSPDeviceModes::Mode& mode, uint32_t flags) {
  XDSPState& lib = XDSPLibrary();
  s->parent = nullptr;
  s->restoreCallback = nullptr;
  s->locked = 0;
  s->pixels = nullptr;
  s->lost = 0;
  s->colourKey = 0;
  s->colourKeySet = 0;
  s->flags = XDSPSurface_Screen | ((flags & XDSPMode_VideoMemory) ? XDSPSurface_VideoMemory : 0u);
  s->width = static_cast<int32_t>(mode.width);
  s->height = static_cast<int32_t>(mode.height);
  s->ddSurface = XDSPDevice().backBuffer;
  // The description must be read before the bit depth, the palettised flag and the channel shifts,
  // which are all derived from it.
  XDSPGetSurfaceDesc(s, &s->desc);
  s->bitsPerPixel = static_cast<int32_t>(s->desc.format.bits);
  if (s->bitsPerPixel == 8) s->flags |= XDSPSurface_Palettised;
  s->palette = nullptr;
  s->redShift = 0;
  XDSPComputeChannelShifts(s);
  XDSPComputePixelFormat(s);
  lib.screen = s;
}

// True only when both indices lie inside the table built by XDSPInit. An empty table, before
// XDSPInit or after XDSPShutdown, rejects every pair.
bool ValidMode(int32_t device, int32_t mode) {
  const auto& table = XDSPLibrary().deviceModes;
  return device >= 0 && static_cast<size_t>(device) < table.size() && mode >= 0 &&
         static_cast<size_t>(mode) < table[static_cast<size_t>(device)].modes.size();
}

}  // namespace

XDSPSurface* XDSPScreen() {
  return XDSPLibrary().screen;
}

int32_t XDSPInit() {
  XDSPState& lib = XDSPLibrary();
  // A second call returns 0 at once and keeps the existing state.
  if (lib.initialised) return 0;
  XDSPLinkClearTextStarted();
  lib.initialised = 0;
  XDSPSurfaceList();
  XDSPLinkInitPalettes();
  XDSPLinkInitSpriteSets();
  // A failing device layer returns its own code with initialised left at 0, so a later call tries
  // again.
  const int32_t started = XDSPStartDeviceLayer(XDSPLinkInstance());
  if (started != 0) return started;
  // The device layer's mode records are copied into the library's own table. Its indices are the
  // device and mode numbers that callers pass to XDSPSetDisplayMode.
  lib.deviceModes.clear();
  for (const XDSPDeviceRecord& device : XDSPDevice().devices) {
    XDSPDeviceModes entry;
    entry.hardware = device.hardware;
    entry.desktopCapable = device.desktopCapable;
    entry.driver = device.driver;
    for (const XDSPModeRecord& m : device.modes) entry.modes.push_back({m.width, m.height, m.bits});
    lib.deviceModes.push_back(std::move(entry));
  }
  lib.keyIndex = lib.keyRed = lib.keyGreen = lib.keyBlue = 0;
  lib.screen = nullptr;
  lib.currentDevice = lib.currentMode = -1;
  XDSPLinkCreateInput();
  XDSPInitPresentList();
  // Set after XDSPInitPresentList, because starting the list clears the present function.
  lib.present = XDSPPresentBackBuffer;
  lib.initialised = 1;
  // Stays set until a screen is opened, so activation messages before then are ignored.
  lib.notReady = 1;
  return 0;
}

int32_t XDSPShutdown() {
  XDSPState& lib = XDSPLibrary();
  if (!lib.initialised) return 0;
  // The hooks come off and notReady is set before anything is freed, so no window or activation
  // message reaches the library while it is torn down.
  XDSPLinkRemoveWindowHook(lib.windowHook);
  XDSPLinkRemoveActivateHook(lib.activateHook);
  lib.windowHook = lib.activateHook = nullptr;
  lib.notReady = 1;
  XDSPFreePresentList();
  XDSPLinkShutdownSpriteSets();
  XDSPLinkFreePalettes();
  XDSPDestroyAllSurfaces();
  lib.surfacesLive = 0;
  lib.deviceModes.clear();
  XDSPShutdownDeviceLayer();
  lib.screen = nullptr;
  lib.currentDevice = lib.currentMode = -1;
  lib.inactive = 0;
  lib.fullScreen = 0;
  lib.primaryRestorePending = 0;
  XDSPWindowHide(XDSPLinkMainWindow());
  lib.initialised = 0;
  return 0;
}

int32_t XDSPFindDeviceMode(int32_t device, uint32_t width, uint32_t height, uint32_t bits, uint32_t flags) {
  const auto& table = XDSPLibrary().deviceModes;
  // Gives -1 for a device outside the table; otherwise whatever XDSPNearestMode picks among that
  // device's modes.
  if (device < 0 || static_cast<size_t>(device) >= table.size()) return -1;
  return XDSPNearestMode(table[static_cast<size_t>(device)].modes, width, height, bits, flags);
}

XDSPSurface* XDSPSetDisplayMode(int32_t device, int32_t mode, uint32_t flags) {
  XDSPState& lib = XDSPLibrary();
  const XDSPWindow window = XDSPLinkMainWindow();
  // No screen yet: open the display at the requested device and mode.
  if (!lib.screen) {
    if (!lib.initialised || !ValidMode(device, mode)) {
      XTrace("XDSPSetDisplayMode: no mode %d of device %d", mode, device);
      return nullptr;
    }
    const XDSPDeviceModes& entry = lib.deviceModes[static_cast<size_t>(device)];
    const XDSPDeviceModes::Mode m = entry.modes[static_cast<size_t>(mode)];
    lib.notReady = 1;
    // Each hook is added only once and kept across later opens until XDSPShutdown removes it.
    if (!lib.windowHook) lib.windowHook = XDSPLinkAddWindowHook();
    if (!lib.activateHook) lib.activateHook = XDSPLinkAddActivateHook();
    // Full screen unless the windowed flag is given.
    lib.fullScreen = (flags & XDSPMode_Windowed) ? 0 : 1;
    XDSPLinkSetFullScreenFlag(lib.fullScreen);
    XDSPSetWindowStyle(lib.fullScreen);
    uint32_t deviceFlags = DeviceFlags(flags, true);
    if (!lib.fullScreen) {
      int32_t failed = XDSPInitWindowed(window, m.width, m.height, deviceFlags);
      // A windowed start that failed with video memory is tried once more without it.
      if (failed && (flags & XDSPMode_VideoMemory))
        failed = XDSPInitWindowed(window, m.width, m.height, deviceFlags & ~XDSPDevice_VideoMemory);
      if (failed) {
        XDSPReportError("Error calling XDSPInitWindowed");
        return nullptr;
      }
    } else {
      const int32_t index = DriverMode(entry, m, flags, &deviceFlags);
      if (index < 0) return nullptr;
      if (XDSPInitFullScreenMode(window, static_cast<uint32_t>(entry.driver), static_cast<uint32_t>(index), 0,
                                 0, deviceFlags) != 0) {
        XDSPReportError("Error calling XDSPInitFullScreenMode");
        return nullptr;
      }
    }
    XDSPSurface* screen = XListNewObject<XDSPSurface>(XDSPSurfaceList());
    // notReady is cleared once the device is up, even when the record cannot be allocated and null
    // is returned.
    lib.notReady = 0;
    if (!screen) return nullptr;
    FillScreenRecord(screen, m, flags);
    lib.currentDevice = device;
    lib.currentMode = mode;
    return screen;
  }

  // With a screen open, the same device and mode return it unchanged. Otherwise the device
  // argument is replaced by the current device, so only the mode can change.
  if (device == lib.currentDevice && mode == lib.currentMode) return lib.screen;
  device = lib.currentDevice;
  if (!ValidMode(device, mode)) {
    XTrace("XDSPSetDisplayMode: no mode %d of device %d", mode, device);
    return nullptr;
  }
  const XDSPDeviceModes& entry = lib.deviceModes[static_cast<size_t>(device)];
  const XDSPDeviceModes::Mode m = entry.modes[static_cast<size_t>(mode)];
  // When XDSPLinkPointerShown reports true, the pointer is hidden across the change and shown
  // again after the views are relinked.
  const bool pointerHidden = XDSPLinkPointerShown();
  if (pointerHidden) XDSPLinkHidePointer();
  XDSPSurface* screen = lib.screen;
  // The back buffer is about to be replaced: no pointer into it may survive.
  if (screen->locked) XDSPUnlockSurface(screen);
  // Views keep their place relative to the screen. Going from 640x480 to 800x600 gives sx = sy =
  // 1.25, so a view at x 100 with width 200 becomes x 125 with width 250; the int casts drop
  // fractions.
  const float sx = static_cast<float>(m.width) / static_cast<float>(screen->width);
  const float sy = static_cast<float>(m.height) / static_cast<float>(screen->height);
  for (XListNode* node = XDSPSurfaceList()->first; node; node = node->next) {
    auto* view = static_cast<XDSPSurface*>(node);
    if (view->parent != screen || !(view->flags & XDSPSurface_View)) continue;
    view->x = static_cast<int32_t>(static_cast<float>(view->x) * sx);
    view->width = static_cast<int32_t>(static_cast<float>(view->width) * sx);
    view->y = static_cast<int32_t>(static_cast<float>(view->y) * sy);
    view->height = static_cast<int32_t>(static_cast<float>(view->height) * sy);
  }
  // A change uses DeviceFlags with opening false, so a 3D request drops the video-memory bit.
  uint32_t deviceFlags = DeviceFlags(flags, false);
  if (flags & XDSPMode_Windowed) {
    if (XDSPResizePrimaryWindowed(window, m.width, m.height, deviceFlags) != 0) {
      XDSPReportError("Error calling XDSPResizePrimaryWindowed");
      return nullptr;
    }
  } else {
    const int32_t index = DriverMode(entry, m, flags, &deviceFlags);
    if (index < 0) return nullptr;
    if (XDSPChangeFullScreenMode(window, static_cast<uint32_t>(index), 0, 0, deviceFlags) != 0) {
      XDSPReportError("Error calling XDSPInitFullScreenMode");
      return nullptr;
    }
  }
  // The same record is refilled, so the screen pointer returned at opening still refers to it.
  FillScreenRecord(screen, m, flags);
  // Views of the screen share its display surface.
  for (XListNode* node = XDSPSurfaceList()->first; node; node = node->next) {
    auto* view = static_cast<XDSPSurface*>(node);
    if (view->parent == screen && (view->flags & XDSPSurface_View)) {
      view->ddSurface = screen->ddSurface;
      view->desc = screen->desc;
      // Any lock on the old surface is gone, so the view is marked unlocked and has no pixel
      // pointer.
      view->locked = 0;
      view->pixels = nullptr;
    }
  }
  lib.currentDevice = device;
  lib.currentMode = mode;
  if (pointerHidden) XDSPLinkShowPointer();
  return screen;
}

int32_t XDSPPresent(int32_t argument) {
  XDSPState& lib = XDSPLibrary();
  // While the application is in the background, nothing is presented and the inactive value is
  // returned instead of a frame number.
  if (lib.inactive) return lib.inactive;
  // Pairs run in list order, and a null callback in a pair is skipped.
  for (XListNode* node = lib.presentList.first; lib.presentLive && node; node = node->next) {
    auto* pair = static_cast<XDSPPresentPair*>(node);
    if (pair->before) pair->before(argument);
  }
  // The present function's result is not used. With a null function nothing is presented, but the
  // frame is still counted.
  if (lib.present) lib.present(argument);
  for (XListNode* node = lib.presentList.first; lib.presentLive && node; node = node->next) {
    auto* pair = static_cast<XDSPPresentPair*>(node);
    if (pair->after) pair->after(argument);
  }
  // Returns the frame count after this frame: a counter at 41 gives 42.
  return lib.frameCounter.fetch_add(1) + 1;
}

int32_t XDSPPresentBackBuffer(int32_t argument) {
  // Bit 0 of the argument asks the show to clear. Any non-zero result from the show becomes 7, and
  // success gives 0.
  return XDSPShowBackBuffer((argument & 1) ? XDSPShow_Clear : 0u) != 0 ? 7 : 0;
}

void XDSPSetPresentFunction(XDSPPresentFunction function) {
  XDSPLibrary().present = function;
}

int32_t XDSPInitPresentList() {
  XDSPState& lib = XDSPLibrary();
  // Only the first call starts the list. Later calls while it is live change nothing, the present
  // function included.
  if (!lib.presentLive) {
    XListInit(&lib.presentList, static_cast<int32_t>(sizeof(XDSPPresentPair)));
    lib.presentLive = 1;
    lib.present = nullptr;
  }
  return 0;
}

int32_t XDSPFreePresentList() {
  XDSPState& lib = XDSPLibrary();
  if (lib.presentLive)
    while (lib.presentList.first) XListDeleteObject(static_cast<XDSPPresentPair*>(lib.presentList.first));
  // With presentLive at 0, XDSPPresent skips the callbacks and XDSPAddPresentCallbacks refuses new
  // pairs until XDSPInitPresentList runs again.
  lib.presentLive = 0;
  return 0;
}

XDSPPresentPair* XDSPAddPresentCallbacks(XDSPPresentCallback before, XDSPPresentCallback after) {
  XDSPState& lib = XDSPLibrary();
  // Returns null while the list is not live or when the pair cannot be allocated. Either callback
  // may be null.
  if (!lib.presentLive) return nullptr;
  XDSPPresentPair* pair = XListNewObject<XDSPPresentPair>(&lib.presentList);
  if (!pair) return nullptr;
  pair->before = before;
  pair->after = after;
  return pair;
}

void XDSPRemovePresentCallbacks(XDSPPresentPair* pair) {
  // A null pair, or one that is not in a list, is ignored.
  if (pair && pair->list) XListDeleteObject(pair);
}

int32_t XDSPReportError(const char* text) {
  XDSPFlipToGDI();
  // A null text shows an empty message. The result is 0 in every case.
  XMessageBox(text ? text : "", "ZUD Error", XBoxIcon_Error);
  return 0;
}

void XDSPRestoreSurfaces() {
  XDSPState& lib = XDSPLibrary();
  Display& display = XDisplay();
  XList* list = XDSPSurfaceList();
  XDisplaySurface* primary = XDSPDevice().primary;
  // The first surface in the list carries the primary's lost state. It is set when the primary had
  // to be restored, so its callback runs below, and cleared otherwise.
  if (list->first) {
    auto* first = static_cast<XDSPSurface*>(list->first);
    if (primary && display.mIsLost(primary)) {
      display.mRestore(primary);
      first->lost = 1;
    } else {
      first->lost = 0;
    }
  }
  for (XListNode* node = list->first; node; node = node->next) {
    auto* s = static_cast<XDSPSurface*>(node);
    // Surfaces without their own display surface, or flagged record-only or plain-memory, are
    // skipped here and keep their lost flag.
    if (!(s->flags & XDSPSurface_OwnSurface) ||
        (s->flags & (XDSPSurface_RecordOnly | XDSPSurface_PlainMemory)))
      continue;
    // A lost surface is restored and keeps lost set, so the next loop runs its restore callback. A
    // surface that is not lost has its flag cleared. lastResult keeps only the most recent restore
    // result.
    if (s->ddSurface && display.mIsLost(s->ddSurface))
      XDSPDevice().lastResult = display.mRestore(s->ddSurface);
    else
      s->lost = 0;
  }
  // Restore callbacks run only after every surface has been restored, and each callback's surface
  // is then marked not lost.
  for (XListNode* node = list->first; node; node = node->next) {
    auto* s = static_cast<XDSPSurface*>(node);
    if ((s->flags & XDSPSurface_OwnSurface) && s->restoreCallback && s->lost) {
      s->restoreCallback(s);
      s->lost = 0;
    }
  }
  if (XDSPSurface* screen = lib.screen) {
    // The screen's lost flag is cleared whether or not a callback ran.
    if (screen->restoreCallback && screen->lost) screen->restoreCallback(screen);
    screen->lost = 0;
  }
}

int32_t XDSPSetWindowStyle(int32_t fullScreen) {
  const XDSPWindow window = XDSPLinkMainWindow();
  // Returns 0 without a main window, and 1 once its state is reset and its full-screen style
  // applied.
  if (!window) return 0;
  XDSPLinkResetWindowState();
  XDSPWindowSetFullScreen(window, fullScreen != 0);
  return 1;
}

void XDSPPostQuit() {
  XDSPWindowPostQuit(0);
}

void XDSPActivateApp(int32_t active) {
  XDSPState& lib = XDSPLibrary();
  // Ignored until a screen is open, and again from XDSPShutdown on.
  if (lib.notReady) return;
  if (!active) {
    // A second deactivation changes nothing. Every surface is marked lost, so XDSPRestoreSurfaces
    // deals with it on return.
    if (lib.inactive) return;
    for (XListNode* node = XDSPSurfaceList()->first; node; node = node->next)
      static_cast<XDSPSurface*>(node)->lost = 1;
    lib.inactive = 1;
    // Mouse and keyboard are released only if they were held, and that fact is stored so
    // activation reacquires just those.
    lib.mouseWasAcquired = XDSPLinkMouseAcquired() ? 1 : 0;
    if (lib.mouseWasAcquired) XDSPLinkSuspendPointer();
    lib.keyboardWasAcquired = XDSPLinkKeyboardAcquired() ? 1 : 0;
    if (lib.keyboardWasAcquired) XDSPLinkUnacquireKeyboard();
    return;
  }
  if (!lib.inactive) return;
  lib.inactive = 0;
  Display& display = XDisplay();
  XDisplaySurface* primary = XDSPDevice().primary;
  // A primary that will not come back is tried again at the next activation
  // (and by every present that finds it lost).
  int32_t tries = 0;
  // At most XDSPPrimaryRestoreTries restores are made in a row; a primary that is still lost
  // leaves primaryRestorePending set.
  while (primary && display.mIsLost(primary) && tries < XDSPPrimaryRestoreTries) {
    display.mRestore(primary);
    ++tries;
  }
  lib.primaryRestorePending = (primary && display.mIsLost(primary)) ? 1 : 0;
  if (lib.primaryRestorePending)
    XTrace("display: the primary surface could not be restored; trying again later");
  XDSPRestoreSurfaces();
  if (lib.mouseWasAcquired) XDSPLinkResumePointer();
  // The mouse is put at the screen's centre: 800x600 gives 400, 300.
  if (lib.screen) XDSPLinkSetMousePos(lib.screen->width / 2, lib.screen->height / 2);
  if (lib.keyboardWasAcquired) XDSPLinkAcquireKeyboard();
  XDSPClearScreen();
}

}  // namespace zarbo
