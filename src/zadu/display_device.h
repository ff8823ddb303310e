// The display library's lowest layer: display drivers with their sorted mode
// lists, the 3D devices of each driver, the desktop mode, opening the display
// windowed (primary plus off-screen back buffer) or full screen (flipping
// primary, or primary plus back buffer), mode changes, showing the back
// buffer, clearing, and single display surfaces for the surface layer. It
// talks to the platform's display service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "zadu/display_window.h"

namespace zarbo {

// One mode of a driver or device; the same 24-byte record is stored in the
// capability file.
struct XDSPModeRecord {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bits = 0;
  uint32_t zero = 0;
  uint32_t tested = 0;  // 1 when the mode passed the video test
  uint32_t spare = 0;
};

struct XDSPDriverRecord {
  bool hasGuid = false;  // false for the primary display driver
  XDisplayGuid guid;
  std::string description;  // at most 255 characters
  std::string name;
  uint32_t hardwareCaps = 0;
  uint32_t emulationCaps = 0;
  std::vector<XDSPModeRecord> modes;  // sorted by XDSPCompareModes
  XDisplayGuid deviceIdentifier;
};

struct XDSPDeviceRecord {
  XDisplayGuid guid;
  int32_t driver = 0;
  std::string name;  // at most 255 characters
  std::string description;
  uint32_t renderDepths = 0;  // XDisplayDepth flags
  uint32_t depthBufferDepths = 0;
  std::vector<uint32_t> depthFormats;
  int32_t hardware = 0;
  int32_t perspective = 0;
  int32_t depthBuffer = 0;
  int32_t desktopCapable = 0;
  std::vector<XDSPModeRecord> modes;  // set by the capability cache
};

// Device-layer flags.
enum : uint32_t {
  XDSPDevice_3D = 0x2,
  XDSPDevice_VideoMemory = 0x8,
  XDSPDevice_SystemMemory = 0x20,
  XDSPDevice_PrimaryOnly = 0x200,
  XDSPDevice_KeepWindow = 0x1000,
};

// Flags of XDSPShowBackBuffer.
enum : uint32_t {
  XDSPShow_Clear = 0x2,
  XDSPShow_ClearDepth = 0x4,
  XDSPShow_KeySource = 0x100,
};

// Options of XDSPCreateDDSurface.
enum : uint32_t {
  XDSPDD_VideoMemory = 0x10,
  XDSPDD_SystemMemory = 0x20,
  XDSPDD_Texture = 0x40,
  XDSPDD_Palettised = 0x400,
};

// The result for operations asked of a device layer that is not started.
constexpr int32_t XDSPDeviceNotStarted = XDisplay_Failed;

struct XDSPDeviceState {
  int32_t started = 0;
  int32_t displayOpen = 0;
  XDisplaySurface* primary = nullptr;
  XDisplaySurface* backBuffer = nullptr;   // the primary itself when primary-only
  XDisplaySurface* depthBuffer = nullptr;  // never filled by the program
  XDSPWindow window = 0;
  XDisplayPalette* desktopPalette = nullptr;
  int32_t lastResult = 0;
  uint32_t desktopWidth = 0;
  uint32_t desktopHeight = 0;
  uint32_t desktopBits = 0;
  XDisplayPixelFormat desktopFormat;
  uint32_t screenWidth = 0;
  uint32_t screenHeight = 0;
  uint32_t screenBits = 0;
  uint32_t backWidth = 0;
  uint32_t backHeight = 0;
  uint32_t modeChangeFlags = 0;
  int32_t fullScreenDriver = -1;
  int32_t fullScreenMode = -1;
  int32_t fullScreen = 0;
  int32_t noHardware = 0;
  int32_t primaryOnly = 0;
  int32_t systemMemoryBack = 0;
  int32_t sameSize = 0;
  int32_t depthFillRefused = 0;
  XDisplayRect destination;
  XDisplayRect source;
  int32_t originX = 0;
  int32_t originY = 0;
  std::vector<XDSPDriverRecord> drivers;
  std::vector<XDSPDeviceRecord> devices;
  int32_t capsReady = 0;
};

XDSPDeviceState& XDSPDevice();

int32_t XDSPStartDeviceLayer(void* instance);
int32_t XDSPShutdownDeviceLayer();
int32_t XDSPStartDevice();
int32_t XDSPReleaseDevice();
int32_t XDSPEnumerateDrivers();
int32_t XDSPEnumerateDevices();
int32_t XDSPGetDesktopMode();
int XDSPCompareModes(const XDSPModeRecord& a, const XDSPModeRecord& b);
int32_t XDSPFindMode(uint32_t driver, uint32_t width, uint32_t height, uint32_t bits, uint32_t flags);
int32_t XDSPInitWindowed(XDSPWindow window, uint32_t width, uint32_t height, uint32_t flags);
int32_t XDSPResizePrimaryWindowed(XDSPWindow window, uint32_t width, uint32_t height, uint32_t flags);
int32_t XDSPInitFullScreenMode(XDSPWindow window, uint32_t driver, uint32_t mode, uint32_t backWidth,
                               uint32_t backHeight, uint32_t flags);
int32_t XDSPChangeFullScreenMode(XDSPWindow window, uint32_t mode, uint32_t backWidth, uint32_t backHeight,
                                 uint32_t flags);
int32_t XDSPShowBackBuffer(uint32_t flags);
int32_t XDSPClearBuffers(uint32_t flags);
int32_t XDSPClearScreen();
void XDSPFlipToGDI();
// The window's client area in screen coordinates, from the window service.
void XDSPTrackWindow(XDSPWindow window);
XDisplaySurface* XDSPCreateDDSurface(uint32_t width, uint32_t height, uint32_t options);
int32_t XDSPLockDDSurface(XDisplaySurface* surface, uint32_t option, XDisplaySurfaceDesc* desc);
int32_t XDSPUnlockDDSurface(XDisplaySurface* surface);
int32_t XDSPGetDDSurfaceDesc(XDisplaySurface* surface, XDisplaySurfaceDesc* desc);
int32_t XDSPBytesPerPixelOfBits(uint32_t bits);
int32_t XDSPSetDriverMode(uint32_t driver, uint32_t mode);

// The nearest-mode rule shared by drivers and devices. Exact (flag bit 0):
// the first mode equal in width, height and depth. Otherwise the nearest
// width (first wins ties), then among those the nearest height, then the
// nearest depth. -1 when there is none.
template <class Mode>
int32_t XDSPNearestMode(const std::vector<Mode>& modes, uint32_t width, uint32_t height, uint32_t bits,
                        uint32_t flags) {
  auto distance = [](uint32_t a, uint32_t b) { return a > b ? a - b : b - a; };
  if (flags & 1) {
    for (size_t i = 0; i < modes.size(); ++i)
      if (modes[i].width == width && modes[i].height == height && modes[i].bits == bits)
        return static_cast<int32_t>(i);
    return -1;
  }
  uint32_t best = 0x10000;
  int32_t found = -1;
  for (size_t i = 0; i < modes.size(); ++i)
    if (distance(modes[i].width, width) < best) {
      best = distance(modes[i].width, width);
      found = static_cast<int32_t>(i);
    }
  if (found < 0) return -1;
  const uint32_t w = modes[found].width;
  best = 0x10000;
  uint32_t h = modes[found].height;
  for (const Mode& m : modes)
    if (m.width == w && distance(m.height, height) < best) {
      best = distance(m.height, height);
      h = m.height;
    }
  best = 0xFFFFFFFFu;
  for (size_t i = 0; i < modes.size(); ++i)
    if (modes[i].width == w && modes[i].height == h && distance(modes[i].bits, bits) < best) {
      best = distance(modes[i].bits, bits);
      found = static_cast<int32_t>(i);
    }
  return found;
}
uint32_t XDSPBitDepthFlag(uint32_t bits);

}  // namespace zarbo
