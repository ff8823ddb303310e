// The capability-cache reader over arbitrary bytes, against the drivers and
// devices of the default headless display.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "zadu/display_cache.h"
#include "zadu/display_device.h"

using namespace zarbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool enumerated = [] {
    XDSPEnumerateDrivers();
    XDSPEnumerateDevices();
    return true;
  }();
  (void)enumerated;
  // fmemopen wants a buffer of at least one byte.
  std::vector<uint8_t> copy(data, data + size);
  copy.push_back(0);
  FILE* file = fmemopen(copy.data(), size ? size : 1, "rb");
  if (!file) return 0;
  if (size == 0) std::fgetc(file);
  if (XDSPCheckDxInfo(file) == 0) XDSPReadDxInfoModes(file);
  std::fclose(file);
  for (XDSPDeviceRecord& device : XDSPDevice().devices) device.modes.clear();
  return 0;
}
