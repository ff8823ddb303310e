// The display library's own state: one object, emptied by XDSPShutdown and
// by XDSPResetState (tests), so every test starts clean.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "zadu/list.h"

namespace zarbo {

struct XDSPSurface;

// The modes one 3D device can show.
struct XDSPDeviceModes {
  int32_t hardware = 0;
  int32_t desktopCapable = 0;
  struct Mode {
    uint32_t width;
    uint32_t height;
    uint32_t bits;
  };
  std::vector<Mode> modes;
  int32_t driver = 0;
};

using XDSPPresentFunction = int32_t (*)(int32_t argument);
using XDSPPresentCallback = void (*)(int32_t argument);

struct XDSPPresentPair : XListNode {
  XDSPPresentCallback before = nullptr;
  XDSPPresentCallback after = nullptr;
};

struct XDSPState {
  int32_t initialised = 0;
  int32_t notReady = 0;
  int32_t inactive = 0;
  int32_t fullScreen = 0;
  std::vector<XDSPDeviceModes> deviceModes;
  XDSPSurface* screen = nullptr;
  int32_t currentDevice = -1;
  int32_t currentMode = -1;
  XList surfaces{};
  int32_t surfacesLive = 0;
  XListNode* windowHook = nullptr;
  XListNode* activateHook = nullptr;
  // The default colour key of new surfaces.
  uint8_t keyIndex = 0;
  uint8_t keyRed = 0;
  uint8_t keyGreen = 0;
  uint8_t keyBlue = 0;
  XList presentList{};
  int32_t presentLive = 0;
  XDSPPresentFunction present = nullptr;
  std::atomic<int32_t> frameCounter{0};
  int32_t mouseWasAcquired = 0;
  int32_t keyboardWasAcquired = 0;
  // Set when restoring the primary at an activation gave up; the next
  // activation tries again.
  int32_t primaryRestorePending = 0;
  uint32_t ditherState = 9431459;
};

XDSPState& XDSPLibrary();
// The surface list, started on first use.
XList* XDSPSurfaceList();

}  // namespace zarbo
