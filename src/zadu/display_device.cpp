/*
 * Puts the device layer on the platform display service, with one shared state record that every
 * function here reads and updates. Drivers must be enumerated before devices, because device
 * enumeration walks the driver list. Opening a display, windowed or full screen, first releases
 * the old surfaces, then builds a primary and a back buffer (or a flipping chain) and fills in the
 * screen, back-buffer and rectangle fields. XDSPShowBackBuffer and the clear functions then flip
 * or blit using those fields. Each platform result that passes through Store is kept in
 * lastResult.
 */
#include "zadu/display_device.h"

#include <algorithm>

#include "platform/dialogs.h"
#include "zadu/display_cache.h"

namespace zarbo {

// A function-local static, so the process has one state, built on first use and shared by this
// file and the capability cache.
XDSPDeviceState& XDSPDevice() {
  static XDSPDeviceState state;
  return state;
}

// System memory wins over video memory and is forced when dev.noHardware is set, so options 0x30
// (video plus system) ask for system memory. On failure the result is null, and the platform's
// result is kept in lastResult.
XDisplaySurface* XDSPCreateDDSurface(uint32_t width, uint32_t height, uint32_t options) {
  XDSPDeviceState& dev = XDSPDevice();
  XDisplaySurfaceRequest request;
  request.width = width;
  request.height = height;
  request.caps = (options & XDSPDD_Texture) ? XDisplaySurface_Texture : XDisplaySurface_OffScreen;
  if ((options & XDSPDD_SystemMemory) || dev.noHardware)
    request.caps |= XDisplaySurface_SystemMemory;
  else if (options & XDSPDD_VideoMemory)
    request.caps |= XDisplaySurface_VideoMemory;
  if (options & XDSPDD_Palettised) {
    request.hasFormat = true;
    request.format = XDisplayFormat8();
  }
  int32_t result = XDisplay_Ok;
  XDisplaySurface* surface = XDisplay().mCreateSurface(request, &result);
  dev.lastResult = result;
  return surface;
}

// A null desc locks into a local. The desc is zeroed before the lock, so a failed lock leaves it
// empty. Unlike unlock and describe, this returns 0 or 1 rather than the platform's result.
int32_t XDSPLockDDSurface(XDisplaySurface* surface, uint32_t, XDisplaySurfaceDesc* desc) {
  XDisplaySurfaceDesc local;
  if (!desc) desc = &local;
  *desc = XDisplaySurfaceDesc{};
  // The system lock of the option bit has no meaning here.
  const int32_t result = XDisplay().mLock(surface, desc);
  XDSPDevice().lastResult = result;
  return result == XDisplay_Ok ? 0 : 1;
}

int32_t XDSPUnlockDDSurface(XDisplaySurface* surface) {
  const int32_t result = XDisplay().mUnlock(surface);
  XDSPDevice().lastResult = result;
  return result;
}

int32_t XDSPGetDDSurfaceDesc(XDisplaySurface* surface, XDisplaySurfaceDesc* desc) {
  const int32_t result = XDisplay().mDescribe(surface, desc);
  XDSPDevice().lastResult = result;
  return result;
}

// 15- and 16-bit modes both take 2 bytes; any depth not listed gives 0.
int32_t XDSPBytesPerPixelOfBits(uint32_t bits) {
  switch (bits) {
    case 8:
      return 1;
    case 15:
    case 16:
      return 2;
    case 24:
      return 3;
    case 32:
      return 4;
    default:
      return 0;
  }
}

// Gives the XDisplayDepth bit that is tested against a device's renderDepths mask. Any other
// depth, such as 15, gives 0, so a 15-bit desktop makes no device desktop-capable.
uint32_t XDSPBitDepthFlag(uint32_t bits) {
  switch (bits) {
    case 1:
      return XDisplayDepth_1;
    case 2:
      return XDisplayDepth_2;
    case 4:
      return XDisplayDepth_4;
    case 8:
      return XDisplayDepth_8;
    case 16:
      return XDisplayDepth_16;
    case 24:
      return XDisplayDepth_24;
    case 32:
      return XDisplayDepth_32;
    default:
      return 0;
  }
}

}  // namespace zarbo

namespace zarbo {

namespace {

// A 300-character name keeps its first 255 characters; shorter text is returned as is.
std::string Cut255(const std::string& text) {
  return text.size() > 255 ? text.substr(0, 255) : text;
}

// Passes the result through unchanged, so a platform call can be stored and tested in one
// condition.
int32_t Store(int32_t result) {
  XDSPDevice().lastResult = result;
  return result;
}

// A capability counts when either the hardware or the emulation set reports it.
uint32_t DriverCaps(const XDSPDriverRecord& driver) {
  return driver.hardwareCaps | driver.emulationCaps;
}

// In primary-only mode the back buffer is the primary, and the equality test keeps it from being
// released twice. The depth buffer and displayOpen are not touched here.
void ReleaseSurfaces() {
  XDSPDeviceState& dev = XDSPDevice();
  Display& display = XDisplay();
  // A back buffer of a flipping chain goes with its primary.
  if (dev.backBuffer && dev.backBuffer != dev.primary && !dev.backBuffer->owner)
    display.mRelease(dev.backBuffer);
  if (dev.primary) display.mRelease(dev.primary);
  if (dev.desktopPalette) display.mReleasePalette(dev.desktopPalette);
  dev.primary = nullptr;
  dev.backBuffer = nullptr;
  dev.desktopPalette = nullptr;
  dev.primaryOnly = 0;
}

// The request is always off-screen, plus the caller's memory and 3D caps; null on failure.
XDisplaySurface* CreateBackBuffer(uint32_t width, uint32_t height, uint32_t caps) {
  XDisplaySurfaceRequest request;
  request.caps = XDisplaySurface_OffScreen | caps;
  request.width = width;
  request.height = height;
  int32_t result = 0;
  XDisplaySurface* surface = XDisplay().mCreateSurface(request, &result);
  Store(result);
  return surface;
}

// Windowed steps shared by the start and the resize: cooperative level,
// window style and size, tracking.
int32_t OpenWindowed(XDSPWindow window, uint32_t width, uint32_t height, uint32_t flags, bool keepWindow) {
  // Needs a started layer, a window and at least one driver. Driver 0 is the one used, and 3D is
  // checked against its emulation caps only. dev.window and fullScreen change before the
  // cooperative-level call, so they stay changed if that call fails.
  XDSPDeviceState& dev = XDSPDevice();
  if (!dev.started || !window || dev.drivers.empty()) return 1;
  const XDSPDriverRecord& primary = dev.drivers[0];
  if ((flags & XDSPDevice_3D) && !(primary.emulationCaps & XDisplayCaps_3D)) return 1;
  dev.noHardware = (DriverCaps(primary) & XDisplayCaps_NoHardware) ? 1 : 0;
  dev.window = window;
  dev.fullScreen = 0;
  if (Store(XDisplay().mSetCooperativeLevel(XDisplayLevel_Normal)) != XDisplay_Ok) return 1;
  if (!keepWindow) {
    XDSPWindowSetFullScreen(window, false);
    XDSPWindowSetClientSize(window, static_cast<int32_t>(width), static_cast<int32_t>(height));
  }
  // With keepWindow the window is not resized, and the requested size stands in for the measured
  // client size.
  XDSPWindowPoint client = XDSPWindowClientSize(window);
  if (keepWindow) client = {static_cast<int32_t>(width), static_cast<int32_t>(height)};
  // A zero client area, for example a keepWindow call with width 0, fails here before any size is
  // stored.
  if (client.x <= 0 || client.y <= 0) return 1;
  dev.screenWidth = dev.backWidth = static_cast<uint32_t>(client.x);
  dev.screenHeight = dev.backHeight = static_cast<uint32_t>(client.y);
  dev.screenBits = dev.desktopBits;
  dev.source = {0, 0, client.x, client.y};
  dev.fullScreenDriver = -1;
  dev.fullScreenMode = -1;
  dev.sameSize = 1;
  return 0;
}

// The primary of a windowed display: the window's picture.
int32_t CreateWindowedPrimary(uint32_t flags) {
  XDSPDeviceState& dev = XDSPDevice();
  XDisplaySurfaceRequest request;
  // The primary takes the client size that OpenWindowed stored.
  request.caps = XDisplaySurface_Primary | ((flags & XDSPDevice_3D) ? XDisplaySurface_3DDevice : 0u);
  request.width = dev.screenWidth;
  request.height = dev.screenHeight;
  int32_t result = 0;
  dev.primary = XDisplay().mCreateSurface(request, &result);
  Store(result);
  if (!dev.primary) return 1;
  // A failure from here on returns with dev.primary still set, and the callers' ReleaseSurfaces
  // frees it.
  if (Store(XDisplay().mAttachClipper(dev.primary)) != XDisplay_Ok) return 1;
  if (dev.desktopFormat.palettised) {
    // The system's reserved entries at both ends, the rest for the program.
    uint8_t entries[256][4] = {};
    // Ten entries at each end get 0x40, which leaves 236 entries for the program.
    for (int i = 0; i < 256; ++i) entries[i][3] = (i < 10 || i >= 246) ? 0x40 : 1;
    dev.desktopPalette = XDisplay().mCreatePalette(entries, 256);
    if (Store(XDisplay().mAttachPalette(dev.primary, dev.desktopPalette)) != XDisplay_Ok) return 1;
  }
  XDSPTrackWindow(dev.window);
  return 0;
}

// Steps 4 to 7 of a full-screen start, shared with the mode change.
int32_t OpenFullScreenSurfaces(uint32_t driver, uint32_t mode, uint32_t backWidth, uint32_t backHeight,
                               uint32_t flags) {
  XDSPDeviceState& dev = XDSPDevice();
  // The callers have already checked the driver and mode indices.
  const XDSPModeRecord& m = dev.drivers[driver].modes[mode];
  dev.screenWidth = m.width;
  dev.screenHeight = m.height;
  dev.screenBits = m.bits;
  dev.fullScreenDriver = static_cast<int32_t>(driver);
  dev.fullScreenMode = static_cast<int32_t>(mode);
  // A zero size means the mode's own size. Mode 640×480 with back size 0×0 gives sameSize 1; a
  // 320×240 back size gives sameSize 0, and the picture is then shown by a scaling blit.
  dev.backWidth = backWidth ? backWidth : m.width;
  dev.backHeight = backHeight ? backHeight : m.height;
  dev.sameSize = (dev.backWidth == dev.screenWidth && dev.backHeight == dev.screenHeight) ? 1 : 0;
  dev.systemMemoryBack = (dev.noHardware || (flags & XDSPDevice_SystemMemory)) ? 1 : 0;
  const uint32_t threeD = (flags & XDSPDevice_3D) ? XDisplaySurface_3DDevice : 0u;
  Display& display = XDisplay();
  int32_t result = 0;
  bool made = false;
  // A flipping chain, or primary-only, is tried only for a same-size back buffer in video memory.
  // If it fails, the half-made surfaces are released and the code falls back to a primary plus a
  // system-memory back buffer.
  if (dev.sameSize && !dev.systemMemoryBack) {
    XDisplaySurfaceRequest request;
    if (flags & XDSPDevice_PrimaryOnly) {
      request.caps = XDisplaySurface_Primary | threeD;
      dev.primary = display.mCreateSurface(request, &result);
      dev.backBuffer = dev.primary;
      // Primary-only is recorded only when the primary was actually made.
      dev.primaryOnly = dev.primary ? 1 : 0;
    } else {
      request.caps = XDisplaySurface_Primary | XDisplaySurface_Flip | threeD;
      request.backBufferCount = 1;
      dev.primary = display.mCreateSurface(request, &result);
      dev.backBuffer = display.mAttachedBackBuffer(dev.primary);
      dev.primaryOnly = 0;
    }
    Store(result);
    made = dev.primary && dev.backBuffer;
    if (!made) {
      ReleaseSurfaces();
      dev.systemMemoryBack = 1;
    }
  }
  if (!made) {
    XDisplaySurfaceRequest request;
    request.caps = XDisplaySurface_Primary | threeD;
    dev.primary = display.mCreateSurface(request, &result);
    Store(result);
    if (!dev.primary) return 1;
    dev.backBuffer = CreateBackBuffer(dev.backWidth, dev.backHeight,
                                      threeD | (dev.systemMemoryBack ? XDisplaySurface_SystemMemory : 0u));
    if (!dev.backBuffer) {
      ReleaseSurfaces();
      return 1;
    }
    dev.primaryOnly = 0;
  }
  XDisplaySurfaceDesc desc;
  Store(display.mDescribe(dev.primary, &desc));
  // XDSPShowBackBuffer blits the whole back buffer (source) onto the whole screen (destination)
  // when it does not flip.
  dev.destination = {0, 0, static_cast<int32_t>(dev.screenWidth), static_cast<int32_t>(dev.screenHeight)};
  dev.source = {0, 0, static_cast<int32_t>(dev.backWidth), static_cast<int32_t>(dev.backHeight)};
  dev.originX = dev.originY = 0;
  dev.displayOpen = 1;
  return 0;
}

void RestorePrimary() {
  XDSPDeviceState& dev = XDSPDevice();
  // Lost surfaces are restored only when the platform reports them lost.
  if (dev.primary && XDisplay().mIsLost(dev.primary)) Store(XDisplay().mRestore(dev.primary));
  if (dev.depthBuffer && XDisplay().mIsLost(dev.depthBuffer)) Store(XDisplay().mRestore(dev.depthBuffer));
}

}  // namespace

// Deeper modes come first, then wider, then taller, so 640×480×32 comes before 800×600×16. A
// negative result puts a first.
int XDSPCompareModes(const XDSPModeRecord& a, const XDSPModeRecord& b) {
  if (a.bits != b.bits) return a.bits > b.bits ? -1 : 1;
  if (a.width != b.width) return a.width > b.width ? -1 : 1;
  if (a.height != b.height) return a.height > b.height ? -1 : 1;
  return 0;
}

int32_t XDSPEnumerateDrivers() {
  XDSPDeviceState& dev = XDSPDevice();
  dev.drivers.clear();
  for (const XDisplayDriverInfo& info : XDisplay().mDrivers()) {
    XDSPDriverRecord record;
    // Only the primary driver has no GUID.
    record.hasGuid = !info.primary;
    record.guid = info.guid;
    record.description = Cut255(info.description);
    record.name = Cut255(info.name);
    record.hardwareCaps = info.hardwareCaps;
    record.emulationCaps = info.emulationCaps;
    record.deviceIdentifier = info.deviceIdentifier;
    for (const XDisplayMode& mode : info.modes)
      record.modes.push_back({mode.width, mode.height, mode.bits, 0, 0, 0});
    // A stable sort keeps modes that compare equal in the platform's order. XDSPSetDriverMode
    // relies on the last two entries being the smallest.
    std::stable_sort(
        record.modes.begin(), record.modes.end(),
        [](const XDSPModeRecord& a, const XDSPModeRecord& b) { return XDSPCompareModes(a, b) < 0; });
    dev.drivers.push_back(std::move(record));
  }
  return 0;
}

int32_t XDSPEnumerateDevices() {
  // Device enumeration runs over the current driver list, so XDSPEnumerateDrivers must run first.
  // Mode lists start empty until the capability cache fills them.
  XDSPDeviceState& dev = XDSPDevice();
  // The desktop's depth decides which devices can render on it.
  if (dev.desktopBits == 0) XDSPGetDesktopMode();
  dev.devices.clear();
  for (size_t d = 0; d < dev.drivers.size(); ++d) {
    for (const XDisplayDeviceInfo& info : XDisplay().mDevices(static_cast<uint32_t>(d))) {
      XDSPDeviceRecord record;
      record.guid = info.guid;
      record.driver = static_cast<int32_t>(d);
      record.name = Cut255(info.name);
      record.description = Cut255(info.description);
      record.renderDepths = info.renderDepths;
      record.depthBufferDepths = info.depthBufferDepths;
      record.depthFormats = info.depthFormats;
      record.hardware = info.hardware ? 1 : 0;
      record.perspective = info.perspective ? 1 : 0;
      record.depthBuffer = info.depthBufferDepths ? 1 : 0;
      // Only driver 0's devices can be desktop-capable. With a 16-bit desktop, a device is
      // desktop-capable when its renderDepths holds XDisplayDepth_16.
      record.desktopCapable = (d == 0 && (info.renderDepths & XDSPBitDepthFlag(dev.desktopBits))) ? 1 : 0;
      dev.devices.push_back(std::move(record));
    }
  }
  return 0;
}

int32_t XDSPGetDesktopMode() {
  XDSPDeviceState& dev = XDSPDevice();
  const XDisplayMode mode = XDisplay().mDesktopMode();
  dev.desktopWidth = mode.width;
  dev.desktopHeight = mode.height;
  dev.desktopBits = mode.bits;
  dev.desktopFormat = XDisplay().mDesktopFormat();
  return 0;
}

int32_t XDSPStartDevice() {
  XDSPDeviceState& dev = XDSPDevice();
  // Calling this again while started does nothing.
  if (!dev.started) {
    XDSPGetDesktopMode();
    dev.started = 1;
  }
  return 0;
}

int32_t XDSPStartDeviceLayer(void*) {
  XDSPDeviceState& dev = XDSPDevice();
  // Returns 6 when already started, without loading the caps again.
  if (dev.started) return 6;
  // The capability cache is loaded before the desktop mode is read in XDSPStartDevice.
  XDSPLoadDisplayCaps();
  return XDSPStartDevice();
}

int32_t XDSPReleaseDevice() {
  XDSPDeviceState& dev = XDSPDevice();
  int32_t result = 0;
  // The driver list is cleared but the device list is kept. Only a failed cooperative-level call
  // gives 1, and the rest of the state is reset anyway.
  ReleaseSurfaces();
  if (dev.window) {
    if (Store(XDisplay().mSetCooperativeLevel(XDisplayLevel_Normal)) != XDisplay_Ok) result = 1;
    dev.window = 0;
  }
  dev.drivers.clear();
  dev.started = 0;
  dev.displayOpen = 0;
  dev.fullScreen = 0;
  dev.fullScreenDriver = dev.fullScreenMode = -1;
  dev.destination = dev.source = XDisplayRect{};
  return result;
}

int32_t XDSPShutdownDeviceLayer() {
  XDSPDeviceState& dev = XDSPDevice();
  // Also clears capsReady and depthFillRefused, so a later start does not inherit them.
  dev.devices.clear();
  XDSPReleaseDevice();
  dev.started = 0;
  dev.capsReady = 0;
  dev.depthFillRefused = 0;
  return 0;
}

int32_t XDSPFindMode(uint32_t driver, uint32_t width, uint32_t height, uint32_t bits, uint32_t flags) {
  XDSPDeviceState& dev = XDSPDevice();
  // An out-of-range driver gives -1, the same as no match.
  if (driver >= dev.drivers.size()) return -1;
  return XDSPNearestMode(dev.drivers[driver].modes, width, height, bits, flags);
}

int32_t XDSPInitWindowed(XDSPWindow window, uint32_t width, uint32_t height, uint32_t flags) {
  XDSPDeviceState& dev = XDSPDevice();
  // OpenWindowed runs before the old surfaces go, so if it fails the previous display's surfaces
  // stay in place.
  if (OpenWindowed(window, width, height, flags, flags & XDSPDevice_KeepWindow) != 0) return 1;
  ReleaseSurfaces();
  if (CreateWindowedPrimary(flags) != 0) {
    ReleaseSurfaces();
    return 1;
  }
  const XDSPDriverRecord& primary = dev.drivers[0];
  uint32_t caps = (flags & XDSPDevice_3D) ? XDisplaySurface_3DDevice : 0u;
  // Video memory is used only when it is asked for and driver 0 can stretch in emulation; every
  // other case uses system memory.
  caps |= ((flags & XDSPDevice_VideoMemory) && (primary.emulationCaps & XDisplayCaps_BltStretch))
              ? XDisplaySurface_VideoMemory
              : XDisplaySurface_SystemMemory;
  dev.systemMemoryBack = (caps & XDisplaySurface_SystemMemory) ? 1 : 0;
  dev.backBuffer = CreateBackBuffer(dev.backWidth, dev.backHeight, caps);
  if (!dev.backBuffer) {
    ReleaseSurfaces();
    return 1;
  }
  dev.displayOpen = 1;
  return 0;
}

int32_t XDSPResizePrimaryWindowed(XDSPWindow window, uint32_t width, uint32_t height, uint32_t flags) {
  XDSPDeviceState& dev = XDSPDevice();
  // A resize never keeps the window: the window is always set to the new size.
  if (OpenWindowed(window, width, height, flags, false) != 0) return 1;
  // The primary is the window's picture, so it follows the new size too.
  ReleaseSurfaces();
  if (CreateWindowedPrimary(flags) != 0) {
    ReleaseSurfaces();
    return 1;
  }
  uint32_t caps = (flags & XDSPDevice_3D) ? XDisplaySurface_3DDevice : 0u;
  // This differs from XDSPInitWindowed. The video flag alone gives video memory; without it,
  // system memory is used only when driver 0 cannot stretch, and otherwise no memory cap is set.
  if (flags & XDSPDevice_VideoMemory)
    caps |= XDisplaySurface_VideoMemory;
  else if (!(dev.drivers[0].emulationCaps & XDisplayCaps_BltStretch))
    caps |= XDisplaySurface_SystemMemory;
  dev.systemMemoryBack = (caps & XDisplaySurface_SystemMemory) ? 1 : 0;
  dev.backBuffer = CreateBackBuffer(dev.backWidth, dev.backHeight, caps);
  if (!dev.backBuffer) {
    ReleaseSurfaces();
    return 1;
  }
  dev.displayOpen = 1;
  return 0;
}

int32_t XDSPSetDriverMode(uint32_t driver, uint32_t mode) {
  XDSPDeviceState& dev = XDSPDevice();
  if (driver >= dev.drivers.size() || mode >= dev.drivers[driver].modes.size()) return 1;
  const auto& modes = dev.drivers[driver].modes;
  Display& display = XDisplay();
  // The cooperative level is set to full screen before each mode switch. Any failed step returns 1
  // at once.
  auto set = [&](const XDSPModeRecord& m) {
    if (Store(display.mSetCooperativeLevel(XDisplayLevel_FullScreen)) != XDisplay_Ok) return false;
    return Store(display.mSetDisplayMode(driver, m.width, m.height, m.bits)) == XDisplay_Ok;
  };
  // Through the two smallest modes first, as the drivers of old needed.
  if (modes.size() > 2) {
    // With the list sorted deepest and largest first, these two entries are the smallest of the
    // lowest depth. With two modes or fewer, this step is skipped.
    if (!set(modes[modes.size() - 1]) || !set(modes[modes.size() - 2])) return 1;
  }
  return set(modes[mode]) ? 0 : 1;
}

int32_t XDSPInitFullScreenMode(XDSPWindow window, uint32_t driver, uint32_t mode, uint32_t backWidth,
                               uint32_t backHeight, uint32_t flags) {
  XDSPDeviceState& dev = XDSPDevice();
  if (!dev.started || driver >= dev.drivers.size() || mode >= dev.drivers[driver].modes.size() || !window)
    return 1;
  const XDSPDriverRecord& record = dev.drivers[driver];
  if ((flags & XDSPDevice_3D) && !(DriverCaps(record) & XDisplayCaps_3D)) return 1;
  dev.noHardware = (DriverCaps(record) & XDisplayCaps_NoHardware) ? 1 : 0;
  // Primary-only forces back size 0, so the back buffer takes the mode's size.
  if (flags & XDSPDevice_PrimaryOnly) backWidth = backHeight = 0;
  dev.window = window;
  dev.fullScreen = 1;
  ReleaseSurfaces();
  if (XDSPSetDriverMode(driver, mode) != 0) return 1;
  // A fresh start clears modeChangeFlags; XDSPChangeFullScreenMode sets it to the flags of the
  // change.
  dev.modeChangeFlags = 0;
  return OpenFullScreenSurfaces(driver, mode, backWidth, backHeight, flags);
}

int32_t XDSPChangeFullScreenMode(XDSPWindow, uint32_t mode, uint32_t backWidth, uint32_t backHeight,
                                 uint32_t flags) {
  XDSPDeviceState& dev = XDSPDevice();
  // Uses the driver of the last full-screen start. A windowed open or a release sets it to -1, and
  // this then fails.
  if (dev.fullScreenDriver < 0 || static_cast<size_t>(dev.fullScreenDriver) >= dev.drivers.size()) return 1;
  const uint32_t driver = static_cast<uint32_t>(dev.fullScreenDriver);
  if (mode >= dev.drivers[driver].modes.size()) return 1;
  if ((flags & XDSPDevice_3D) && !(DriverCaps(dev.drivers[driver]) & XDisplayCaps_3D)) return 1;
  if (flags & XDSPDevice_PrimaryOnly) backWidth = backHeight = 0;
  ReleaseSurfaces();
  if (XDSPSetDriverMode(driver, mode) != 0) return 1;
  dev.modeChangeFlags = flags;
  return OpenFullScreenSurfaces(driver, mode, backWidth, backHeight, flags);
}

int32_t XDSPClearBuffers(uint32_t flags) {
  XDSPDeviceState& dev = XDSPDevice();
  // Without the Clear flag, nothing is cleared; that includes the depth buffer even when
  // ClearDepth is set.
  if (!(flags & XDSPShow_Clear)) return 0;
  const int32_t result =
      Store(XDisplay().mBlit(dev.backBuffer, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 0));
  if ((flags & XDSPShow_ClearDepth) && dev.depthBuffer && !dev.depthFillRefused) {
    const int32_t depth = Store(
        XDisplay().mBlit(dev.depthBuffer, nullptr, nullptr, nullptr, XDisplayBlit_DepthFill, 0xFFFFFFFFu));
    // Once the depth fill reports not-implemented, it is not tried again until shutdown.
    if (depth == XDisplay_NotImplemented) dev.depthFillRefused = 1;
  }
  return result;
}

int32_t XDSPShowBackBuffer(uint32_t flags) {
  XDSPDeviceState& dev = XDSPDevice();
  // A zero-width destination, which XDSPTrackWindow sets when there is no client area, shows
  // nothing and returns 0.
  if (dev.destination.right - dev.destination.left == 0) return 0;  // minimised
  // The primary-only path runs before the started check: it presents the primary directly and then
  // clears.
  if (dev.primaryOnly) {
    RestorePrimary();
    XDisplay().mPresentPrimary(dev.primary);
    return XDSPClearBuffers(flags);
  }
  if (!dev.started || !dev.primary || !dev.backBuffer) return XDSPDeviceNotStarted;
  Display& display = XDisplay();
  int32_t result;
  // A flip is used only for a full-screen, same-size, video-memory back buffer; all other cases
  // blit to the destination rectangle and present.
  if (dev.fullScreen && dev.sameSize && !dev.systemMemoryBack) {
    result = Store(display.mFlip(dev.primary));
  } else {
    result = Store(display.mBlit(dev.primary, &dev.destination, dev.backBuffer, &dev.source,
                                 (flags & XDSPShow_KeySource) ? XDisplayBlit_KeySource : 0u));
    if (result == XDisplay_Ok) display.mPresentPrimary(dev.primary);
  }
  // After a lost surface the primary is restored, and the clear still runs.
  if (result == XDisplay_SurfaceLost) RestorePrimary();
  return XDSPClearBuffers(flags);
}

int32_t XDSPClearScreen() {
  XDSPDeviceState& dev = XDSPDevice();
  Display& display = XDisplay();
  const int32_t result =
      Store(display.mBlit(dev.backBuffer, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 0));
  // In full screen, when the primary is a separate surface it is cleared too, and that result is
  // returned instead of the back buffer's.
  if (dev.fullScreen && dev.primary && dev.backBuffer != dev.primary)
    return Store(display.mBlit(dev.primary, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 0));
  return result;
}

void XDSPFlipToGDI() {
  XDSPDeviceState& dev = XDSPDevice();
  // Only a full-screen display with a separate back buffer flips to the desktop.
  if (dev.fullScreen && dev.primary && dev.backBuffer != dev.primary) Store(XDisplay().mFlipToDesktop());
}

void XDSPTrackWindow(XDSPWindow window) {
  XDSPDeviceState& dev = XDSPDevice();
  // The origin is the client area's position in screen coordinates, as XDSPWindowClientOrigin
  // reports it.
  const XDSPWindowPoint origin = XDSPWindowClientOrigin(window);
  const XDSPWindowPoint client = XDSPWindowClientSize(window);
  dev.originX = origin.x;
  dev.originY = origin.y;
  // The primary is the window's picture, shown scaled to the client area:
  // the back buffer goes onto all of it, unless the window has no client area.
  if (client.x <= 0 || client.y <= 0)
    dev.destination = {0, 0, 0, 0};
  else
    dev.destination = {0, 0, static_cast<int32_t>(dev.screenWidth), static_cast<int32_t>(dev.screenHeight)};
  // sameSize is worked out again from the stored screen and back-buffer sizes.
  dev.sameSize = (dev.screenWidth == dev.backWidth && dev.screenHeight == dev.backHeight) ? 1 : 0;
}

}  // namespace zarbo
