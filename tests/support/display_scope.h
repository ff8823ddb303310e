// A headless display of the test's own, installed for the test's length;
// every surface still in the display library's list is destroyed at the end.
// DeviceScope adds a fresh content root (for "dxinfo.bin") and shuts the
// device layer down afterwards.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/headless_display.h"
#include "platform/service.h"
#include "support/temp_dir.h"
#include "zadu/display_cache.h"
#include "zadu/display_device.h"
#include "zadu/surface.h"

namespace zarbo {

class DisplayScope {
 public:
  DisplayScope() = default;
  ~DisplayScope() { XDSPDestroyAllSurfaces(); }
  DisplayScope(const DisplayScope&) = delete;
  DisplayScope& operator=(const DisplayScope&) = delete;

  HeadlessDisplay mDisplay;

 private:
  XServiceScope<Display> mScope{&mDisplay};
};

class DeviceScope : public DisplayScope {
 public:
  DeviceScope() { XDSPVideoTestSwitch = 0; }
  ~DeviceScope() {
    XDSPShutdownDeviceLayer();
    XDSPVideoTestSwitch = 1;
  }
  TempDir mDir;

 private:
  ContentRootScope mRoot{mDir.mPath().string()};
};

// A driver record for tests: modes in the order given.
inline XDisplayDriverInfo TestDriver(uint8_t id, std::vector<XDisplayMode> modes, bool primary = true) {
  XDisplayDriverInfo driver;
  driver.primary = primary;
  driver.description = "Test display";
  driver.name = "test";
  driver.hardwareCaps = driver.emulationCaps = XDisplayCaps_3D | XDisplayCaps_BltStretch;
  driver.deviceIdentifier.bytes.fill(id);
  driver.guid.bytes.fill(static_cast<uint8_t>(id + 1));
  driver.modes = std::move(modes);
  return driver;
}

inline XDisplayDeviceInfo TestDevice(bool hardware,
                                     uint32_t renderDepths = XDisplayDepth_16 | XDisplayDepth_32) {
  XDisplayDeviceInfo device;
  device.name = hardware ? "hardware" : "software";
  device.hardware = hardware;
  device.renderDepths = renderDepths;
  device.depthBufferDepths = XDisplayDepth_16;
  device.depthFormats = {16};
  return device;
}

}  // namespace zarbo
