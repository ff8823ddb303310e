/*
 * Works out which display modes each 3D device can use, and keeps the result in a cache file
 * between starts. XDSPLoadDisplayCaps enumerates drivers and devices, then reads the cache when
 * its header matches the current drivers and every mode it lists is offered by its device's
 * driver. Otherwise it measures the modes in one of three ways (all renderable modes, a live test
 * of each 16-bit mode, or one mode near 640x480 at 16 bits) and writes the cache again when that
 * is allowed. The file is little-endian: a driver count, a 16-byte identifier per driver, a device
 * count, then for each device a mode count and six 32-bit words per mode, with nothing after. Once
 * capsReady is set, later calls return at once.
 */
#include "zadu/display_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/outputs.h"

namespace zarbo {

namespace {

constexpr const char* kCacheFile = "dxinfo.bin";
constexpr const char* kCaption = "QuorXex";

// Returns false on a short read and leaves value untouched.
bool ReadU32(FILE* file, uint32_t* value) {
  uint8_t b[4];
  if (std::fread(b, 1, 4, file) != 4) return false;
  *value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

void WriteU32(FILE* file, uint32_t value) {
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  std::fwrite(b, 1, 4, file);
}

// True when the device's renderDepths mask includes the flag for that bit depth.
bool Renders(const XDSPDeviceRecord& device, uint32_t bits) {
  return (XDSPBitDepthFlag(bits) & device.renderDepths) != 0;
}

// Null when the device's driver index lies outside the driver list.
const std::vector<XDSPModeRecord>* DriverModes(const XDSPDeviceRecord& device) {
  const auto& drivers = XDSPDevice().drivers;
  if (device.driver < 0 || static_cast<size_t>(device.driver) >= drivers.size()) return nullptr;
  return &drivers[static_cast<size_t>(device.driver)].modes;
}

// Returns the driver's modes that the device can render, in driver order; with passedOnly, only
// those whose tested flag is set. An unknown driver gives an empty list.
std::vector<XDSPModeRecord> RenderableModes(const XDSPDeviceRecord& device, bool passedOnly) {
  std::vector<XDSPModeRecord> out;
  if (const auto* modes = DriverModes(device))
    for (const XDSPModeRecord& m : *modes)
      if (Renders(device, m.bits) && (!passedOnly || m.tested)) out.push_back(m);
  return out;
}

// Whether a 16-bit mode can carry a flipping primary with a 16-bit depth buffer.
bool TestMode(uint32_t driver, const XDSPDeviceRecord& device, const XDSPModeRecord& mode) {
  Display& display = XDisplay();
  // The mode in force before the test is saved so it can be set again afterwards.
  const bool hadMode = display.mModeSet();
  const XDisplayMode previous = display.mCurrentMode();
  bool passed = false;
  // The level goes back to normal at the end on every path.
  display.mSetCooperativeLevel(XDisplayLevel_FullScreen);
  if (display.mSetDisplayMode(driver, mode.width, mode.height, 16) == XDisplay_Ok) {
    XDisplaySurfaceRequest request;
    request.caps = XDisplaySurface_Primary | XDisplaySurface_Flip | XDisplaySurface_3DDevice;
    request.backBufferCount = 1;
    if (XDisplaySurface* primary = display.mCreateSurface(request)) {
      XDisplaySurfaceDesc desc;
      display.mDescribe(primary, &desc);
      XDSPDepthChoice choice;
      // Of the device's depth formats, the one closest to 16 bits is chosen: 24, 16 and 32 pick
      // 16, while 24 and 32 pick 24.
      for (uint32_t bits : device.depthFormats) {
        XDisplayPixelFormat format;
        format.bits = bits;
        format.depth = true;
        XDSPDepthFormatCallback(format, &choice);
      }
      if (choice.found) {
        XDisplaySurfaceRequest depth;
        // The depth buffer takes the primary's actual size, read from its description.
        depth.caps = XDisplaySurface_DepthBuffer | XDisplaySurface_VideoMemory;
        depth.width = desc.width;
        depth.height = desc.height;
        depth.hasFormat = true;
        depth.format.bits = choice.bits;
        depth.format.depth = true;
        if (XDisplaySurface* z = display.mCreateSurface(depth)) {
          // Passing needs both the primary and the depth buffer to be created; each is released
          // again.
          passed = true;
          display.mRelease(z);
        }
      }
      display.mRelease(primary);
    }
    display.mRestoreDisplayMode();
    // The test mode is undone, and a mode that was set before the test is set again.
    if (hadMode) display.mSetDisplayMode(driver, previous.width, previous.height, previous.bits);
  }
  display.mSetCooperativeLevel(XDisplayLevel_Normal);
  return passed;
}

}  // namespace

// Keeps the depth format whose bit count is nearest 16, and a tie keeps the earlier one. Non-depth
// formats and a null choice are skipped, and the result is 1 in every case. For 32 then 24, the
// distances are 16 and 8, so 24 is kept.
int32_t XDSPDepthFormatCallback(const XDisplayPixelFormat& format, XDSPDepthChoice* choice) {
  if (!choice || !format.depth) return 1;
  const uint32_t distance = format.bits > 16 ? format.bits - 16 : 16 - format.bits;
  if (distance < choice->distance) {
    choice->distance = distance;
    choice->bits = format.bits;
    choice->found = true;
  }
  return 1;
}

int32_t XDSPCheckDxInfo(FILE* file) {
  if (!file) return 1;
  const XDSPDeviceState& dev = XDSPDevice();
  uint32_t count;
  // Any short read, or a mismatch in driver count, identifiers or device count, returns 1, so a
  // cache written for other drivers is not used.
  if (!ReadU32(file, &count) || count != dev.drivers.size()) return 1;
  for (const XDSPDriverRecord& driver : dev.drivers) {
    uint8_t id[16];
    if (std::fread(id, 1, 16, file) != 16) return 1;
    if (!std::equal(id, id + 16, driver.deviceIdentifier.bytes.begin())) return 1;
  }
  if (!ReadU32(file, &count) || count != dev.devices.size()) return 1;
  return 0;
}

int32_t XDSPReadModeRecord(FILE* file, XDSPModeRecord* record) {
  uint32_t words[6];
  // Each record is six words: width, height, bits, then the fourth word, tested, and the sixth
  // word. The fourth and sixth words are read but stored as 0.
  for (uint32_t& w : words)
    if (!ReadU32(file, &w)) return 1;
  record->width = words[0];
  record->height = words[1];
  record->bits = words[2];
  record->zero = 0;
  record->tested = words[4];
  record->spare = 0;
  return 0;
}

int32_t XDSPReadDeviceModes(FILE* file, const XDSPDeviceRecord& device, std::vector<XDSPModeRecord>* modes) {
  uint32_t count;
  if (!ReadU32(file, &count)) return 1;
  // A count above XDSPMaxCachedModes is refused before any record is read, so a damaged count
  // cannot drive a long loop.
  if (count > XDSPMaxCachedModes) {
    XTrace("dxinfo.bin: a device lists %u modes; the file is rebuilt", count);
    return 1;
  }
  const auto* driverModes = DriverModes(device);
  // The list is emptied first. A failure part way leaves it holding the records read so far, but
  // XDSPReadDxInfoModes discards it.
  modes->clear();
  for (uint32_t i = 0; i < count; ++i) {
    XDSPModeRecord record;
    if (XDSPReadModeRecord(file, &record) != 0) return 1;
    // Only modes that the device's driver offers can be used.
    const bool offered =
        driverModes && std::any_of(driverModes->begin(), driverModes->end(), [&](const auto& m) {
          return m.width == record.width && m.height == record.height && m.bits == record.bits;
        });
    if (!offered) {
      XTrace("dxinfo.bin: mode %u x %u x %u is not offered; the file is rebuilt", record.width, record.height,
             record.bits);
      return 1;
    }
    modes->push_back(record);
  }
  return 0;
}

int32_t XDSPReadDxInfoModes(FILE* file) {
  if (!file) return 1;
  auto& devices = XDSPDevice().devices;
  // Modes go into local lists first and replace the devices' lists only when the whole file has
  // read cleanly, so a bad cache leaves every device as it was.
  std::vector<std::vector<XDSPModeRecord>> lists(devices.size());
  for (size_t i = 0; i < devices.size(); ++i)
    if (XDSPReadDeviceModes(file, devices[i], &lists[i]) != 0) return 1;
  uint8_t extra;
  // A one-byte read that succeeds means data follows the last device, and that rejects the file.
  if (std::fread(&extra, 1, 1, file) != 0) {
    XTrace("dxinfo.bin: data after the last device; the file is rebuilt");
    return 1;
  }
  for (size_t i = 0; i < devices.size(); ++i) devices[i].modes = std::move(lists[i]);
  return 0;
}

void XDSPWriteModeRecord(FILE* file, const XDSPModeRecord& record) {
  WriteU32(file, record.width);
  WriteU32(file, record.height);
  WriteU32(file, record.bits);
  // Zeros fill the fourth and sixth words, keeping six words per record.
  WriteU32(file, 0);
  WriteU32(file, record.tested);
  WriteU32(file, 0);
}

void XDSPWriteDeviceModes(FILE* file, const XDSPDeviceRecord& device) {
  WriteU32(file, static_cast<uint32_t>(device.modes.size()));
  for (const XDSPModeRecord& m : device.modes) XDSPWriteModeRecord(file, m);
}

void XDSPWriteDxInfo() {
  // Reports a failed write with the resolved cache path and the error number.
  auto fail = [](int error) {
    XWarnOutputFailed({"display cache", "the display's modes are measured again on the next start", nullptr,
                       "a cache that does not read back whole is measured again on the next start"},
                      XResolvePath(kCacheFile), error);
  };
  // Made in memory, then written whole beside the cache's name and put in
  // place: no half cache is ever left, nothing is written through a link at
  // the name, and what stands there is decided at the moment of the write.
  char* bytes = nullptr;
  size_t size = 0;
  FILE* file = ::open_memstream(&bytes, &size);
  if (!file) {
    fail(errno);
    return;
  }
  const XDSPDeviceState& dev = XDSPDevice();
  WriteU32(file, static_cast<uint32_t>(dev.drivers.size()));
  for (const XDSPDriverRecord& driver : dev.drivers)
    std::fwrite(driver.deviceIdentifier.bytes.data(), 1, 16, file);
  WriteU32(file, static_cast<uint32_t>(dev.devices.size()));
  for (const XDSPDeviceRecord& device : dev.devices) XDSPWriteDeviceModes(file, device);
  errno = 0;
  // A stream error is reported with errno, or EIO when errno is 0. A failing close counts only
  // when nothing failed before it.
  int error = std::ferror(file) ? (errno ? errno : EIO) : 0;
  if (std::fclose(file) != 0 && !error) error = errno ? errno : EIO;
  // Written at the name the game reads it from: a cache spelt otherwise
  // ("DxInfo.bin") is found by the lookup, so it is the one rewritten.
  const std::string found = XResolvePath(kCacheFile);
  // Only the last path component is kept: for "data/DxInfo.bin" the name is "DxInfo.bin". With no
  // '/', rfind gives npos, npos + 1 wraps to 0, and the whole path is used.
  const std::string name = found.substr(found.rfind('/') + 1);
  if (!error && !XWriteWholeFile(name, XOutput_DisplayCache, bytes, size)) error = errno ? errno : EIO;
  // The memory buffer is freed on every path that reaches here, after the stream has been closed.
  std::free(bytes);
  if (error) fail(error);
}

void XDSPTakeRenderableModes() {
  // Every device takes, untested, all the modes its driver offers at depths it renders.
  for (XDSPDeviceRecord& device : XDSPDevice().devices) device.modes = RenderableModes(device, false);
}

void XDSPRunVideoTest() {
  XDSPDeviceState& dev = XDSPDevice();
  for (XDSPDeviceRecord& device : dev.devices) {
    // A device that is not hardware takes every renderable mode without testing.
    if (!device.hardware) {
      device.modes = RenderableModes(device, false);
      continue;
    }
    // A hardware device without a valid driver loses its modes and its hardware flag.
    if (device.driver < 0 || static_cast<size_t>(device.driver) >= dev.drivers.size()) {
      device.modes.clear();
      device.hardware = 0;
      continue;
    }
    const uint32_t driver = static_cast<uint32_t>(device.driver);
    // tested is reset and set again on the driver's own list, so a later device sharing the driver
    // overwrites the earlier results. Only 16-bit modes that the device renders are tested.
    for (XDSPModeRecord& mode : dev.drivers[driver].modes) {
      mode.tested = 0;
      if (mode.bits == 16 && Renders(device, 16)) mode.tested = TestMode(driver, device, mode) ? 1 : 0;
    }
    device.modes = RenderableModes(device, true);
    // A device for which every mode failed is treated as not hardware.
    if (device.modes.empty()) device.hardware = 0;
  }
}

void XDSPLockTo640x480() {
  for (XDSPDeviceRecord& device : XDSPDevice().devices) {
    const auto* modes = DriverModes(device);
    // A device whose driver is unknown or offers no modes gets no mode and loses its hardware
    // flag.
    if (!modes || modes->empty()) {
      device.modes.clear();
      device.hardware = 0;
      continue;
    }
    // The search first finds the 16-bit width nearest 640, then the height nearest 480 among
    // 16-bit modes of that width, with 0xffff as the starting bound. With 640x400, 640x480 and
    // 800x600 at 16 bits, width 640 wins, then height 480.
    auto distance = [](uint32_t a, uint32_t b) { return a > b ? a - b : b - a; };
    const XDSPModeRecord* best = nullptr;
    uint32_t bestWidth = 0xffff;
    for (const XDSPModeRecord& m : *modes)
      if (m.bits == 16 && Renders(device, 16) && distance(m.width, 640) < bestWidth) {
        bestWidth = distance(m.width, 640);
        best = &m;
      }
    if (best) {
      const uint32_t width = best->width;
      uint32_t bestHeight = 0xffff;
      for (const XDSPModeRecord& m : *modes)
        if (m.bits == 16 && m.width == width && distance(m.height, 480) < bestHeight) {
          bestHeight = distance(m.height, 480);
          best = &m;
        }
    }
    // The device keeps exactly one mode: the pick, or the driver's first mode when no 16-bit mode
    // was found.
    device.modes = {best ? *best : modes->front()};
  }
}

int32_t XDSPLoadDisplayCaps() {
  XDSPDeviceState& dev = XDSPDevice();
  // Once the caps are ready, later calls return 0 at once.
  if (dev.capsReady) return 0;
  XDSPEnumerateDrivers();
  XDSPEnumerateDevices();
  // Something other than a file in the cache's place (a folder, a FIFO, a
  // link wherever it leads) is neither read nor replaced, and neither is a
  // file that is no cache the game may replace (another output's, the
  // content's): the modes are measured on every start.
  bool keep = true;
  const std::string cache = XResolvePath(kCacheFile);
  struct stat st;
  // A missing name makes lstat fail, and control falls through to the open attempt.
  if (::lstat(cache.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    keep = false;
    XWarn(cache,
          "%s is there, not the display cache; it is left as it is, and the display's modes are measured "
          "again and not kept",
          XKindOfFile(st.st_mode));
  } else if (FILE* file = XOpenFile(kCacheFile, "rb")) {
    // The cache is used only when the header matches and every device's modes read cleanly; then 0
    // is returned without measuring.
    const bool matched = XDSPCheckDxInfo(file) == 0;
    const bool read = matched && XDSPReadDxInfoModes(file) == 0;
    std::fclose(file);
    if (read) {
      dev.capsReady = 1;
      return 0;
    }
    // A cache that cannot be used is checked for whether it may be rewritten. The three warnings
    // tell apart a file that may not be replaced, damaged modes after a matching header, and a
    // header that does not match.
    if (const std::string why = XCheckOutputAsGiven(XOutput_DisplayCache, cache, true); !why.empty()) {
      keep = false;
      XWarn(cache, "cannot be rewritten: %s; the display's modes are measured again and not kept",
            why.c_str());
    } else if (matched) {
      XWarn(cache, "is damaged; the display's modes are measured again and the file rewritten");
    } else {
      XWarn(cache,
            "does not match this display's drivers (written for another display, or its header is "
            "damaged); the display's modes are measured again and the file rewritten");
    }
  }
  // Without the video-test switch, the modes are taken untested. With it, the user chooses between
  // the live test and locking to one mode near 640x480.
  if (!XDSPVideoTestSwitch) {
    XDSPTakeRenderableModes();
  } else if (XMessageBox("Video Test - Press ok to test high screen res or cancel to lock to 640x480x16\n",
                         kCaption, XBoxIcon_Warning, XBoxButtons_OkCancel) == XBoxAnswer_Ok) {
    XDSPRunVideoTest();
  } else {
    XDSPLockTo640x480();
    XMessageBox("Higher screen resolotions have been disabled\n\nClick on OK to proceed", kCaption,
                XBoxIcon_Warning);
  }
  // keep is false only when something other than a regular file stands at the name or the cache
  // may not be rewritten, so a missing cache is written.
  if (keep) XDSPWriteDxInfo();
  dev.capsReady = 1;
  // Returns 1 when the modes were measured on this call rather than read from the cache.
  return 1;
}

}  // namespace zarbo
