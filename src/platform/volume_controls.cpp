/*
 * Holds an in-memory mixer device with one speakers destination and two source lines, each with a
 * single volume control, and answers queries and value changes under one mutex. The constructor
 * builds the lines. mOpen hands out the handles that line and control calls must present, and
 * control lookups go by id across all source lines. Values are only stored and read back.
 */
#include "platform/volume_controls.h"

#include <algorithm>

#include "platform/headless/headless_volume_controls.h"

namespace zarbo {

template <>
VolumeControls& XService<VolumeControls>::mDefault() {
  // This is a function-local static, so the headless controls are built on the first call and
  // shared afterwards.
  static HeadlessVolumeControls controls;
  return controls;
}

namespace {

constexpr uint32_t kVolumeMax = 0xFFFF;

}  // namespace

VolumeControls::VolumeControls() {
  mSpeakers.info.destination = 0;
  mSpeakers.info.lineId = 0xFFFF0000u;
  mSpeakers.info.componentType = XMixerLine_DstSpeakers;
  mSpeakers.info.name = "Speakers";
  const struct {
    uint32_t type;
    const char* name;
  } sources[] = {{XMixerLine_SrcWaveOut, "Wave"}, {XMixerLine_SrcCompactDisc, "CD Audio"}};
  uint32_t index = 0;
  for (const auto& source : sources) {
    Line line;
    line.info.destination = 0;
    line.info.source = index;
    line.info.lineId = 0x00010000u * (index + 1);
    line.info.componentType = source.type;
    line.info.name = source.name;
    Control volume;
    volume.info.controlId = index + 1;
    volume.info.type = XMixerControl_Volume;
    volume.info.name = std::string(source.name) + " Volume";
    volume.info.minimum = 0;
    volume.info.maximum = kVolumeMax;
    // Each volume starts at three quarters of the range: 65535 × 3 / 4 = 49151.
    volume.value = kVolumeMax * 3 / 4;
    line.controls.push_back(volume);
    line.info.controls = 1;
    mSources.push_back(line);
    ++index;
  }
  mSpeakers.info.sources = static_cast<uint32_t>(mSources.size());
}

bool VolumeControls::mValid(XMixerHandle handle) const {
  return std::find(mOpenHandles.begin(), mOpenHandles.end(), handle) != mOpenHandles.end();
}

uint32_t VolumeControls::mDeviceCount() {
  return 1;
}

int32_t VolumeControls::mGetCaps(uint32_t device, XMixerCaps* caps) {
  std::lock_guard<std::mutex> lock(mLock);
  if (device != 0) return XMixer_BadDevice;
  if (!caps) return XMixer_InvalidParam;
  caps->name = "Output mixer";
  caps->destinations = 1;
  return XMixer_Ok;
}

int32_t VolumeControls::mOpen(uint32_t device, XMixerHandle* handle) {
  std::lock_guard<std::mutex> lock(mLock);
  if (!handle) return XMixer_InvalidParam;
  *handle = 0;
  // The handle is zeroed before the checks, so a refused open leaves 0, while issued handles count
  // up from 1.
  if (device != 0 || mRefuseOpen) return XMixer_BadDevice;
  *handle = mNextHandle++;
  mOpenHandles.push_back(*handle);
  return XMixer_Ok;
}

int32_t VolumeControls::mClose(XMixerHandle handle) {
  std::lock_guard<std::mutex> lock(mLock);
  auto it = std::find(mOpenHandles.begin(), mOpenHandles.end(), handle);
  // Closing the same handle twice fails the second time with InvalidHandle.
  if (it == mOpenHandles.end()) return XMixer_InvalidHandle;
  mOpenHandles.erase(it);
  return XMixer_Ok;
}

int32_t VolumeControls::mGetDestination(XMixerHandle handle, uint32_t destination, XMixerLineInfo* info) {
  std::lock_guard<std::mutex> lock(mLock);
  if (!mValid(handle)) return XMixer_InvalidHandle;
  if (!info) return XMixer_InvalidParam;
  if (destination != 0) return XMixer_InvalidLine;
  *info = mSpeakers.info;
  return XMixer_Ok;
}

VolumeControls::Line* VolumeControls::mFindSource(uint32_t destination, uint32_t source) {
  // The source index is the position in mSources, so only 0 and 1 are valid.
  if (destination != 0 || source >= mSources.size()) return nullptr;
  return &mSources[source];
}

VolumeControls::Control* VolumeControls::mFindControl(uint32_t controlId) {
  for (Line& line : mSources) {
    for (Control& control : line.controls) {
      // Searches every source line regardless of handle or line, and the first control with the id
      // wins.
      if (control.info.controlId == controlId) return &control;
    }
  }
  return nullptr;
}

int32_t VolumeControls::mGetSource(XMixerHandle handle, uint32_t destination, uint32_t source,
                                   XMixerLineInfo* info) {
  std::lock_guard<std::mutex> lock(mLock);
  if (!mValid(handle)) return XMixer_InvalidHandle;
  if (!info) return XMixer_InvalidParam;
  Line* line = mFindSource(destination, source);
  if (!line) return XMixer_InvalidLine;
  *info = line->info;
  return XMixer_Ok;
}

int32_t VolumeControls::mGetControlByType(XMixerHandle handle, uint32_t lineId, uint32_t type,
                                          XMixerControlInfo* info) {
  std::lock_guard<std::mutex> lock(mLock);
  if (!mValid(handle)) return XMixer_InvalidHandle;
  if (!info) return XMixer_InvalidParam;
  for (const Line& line : mSources) {
    if (line.info.lineId != lineId) continue;
    for (const Control& control : line.controls) {
      if (control.info.type == type) {
        *info = control.info;
        return XMixer_Ok;
      }
    }
    // A matching line with no control of that type, for example after mDropControls, ends the
    // search with InvalidControl.
    return XMixer_InvalidControl;
  }
  // The speakers destination has no controls, so its id counts as a known line without the control
  // rather than an unknown line.
  return lineId == mSpeakers.info.lineId ? XMixer_InvalidControl : XMixer_InvalidLine;
}

int32_t VolumeControls::mGetValue(XMixerHandle handle, uint32_t controlId, uint32_t* value) {
  std::lock_guard<std::mutex> lock(mLock);
  if (!mValid(handle)) return XMixer_InvalidHandle;
  if (!value) return XMixer_InvalidParam;
  Control* control = mFindControl(controlId);
  if (!control) return XMixer_InvalidControl;
  *value = control->value;
  return XMixer_Ok;
}

int32_t VolumeControls::mSetValue(XMixerHandle handle, uint32_t controlId, uint32_t value) {
  std::lock_guard<std::mutex> lock(mLock);
  if (!mValid(handle)) return XMixer_InvalidHandle;
  Control* control = mFindControl(controlId);
  if (!control) return XMixer_InvalidControl;
  // Values outside the control's own minimum and maximum (here 0 to 65535) are refused and the old
  // value is kept.
  if (value < control->info.minimum || value > control->info.maximum) return XMixer_InvalidParam;
  control->value = value;
  return XMixer_Ok;
}

void VolumeControls::mDropControls(uint32_t componentType) {
  std::lock_guard<std::mutex> lock(mLock);
  for (Line& line : mSources) {
    if (line.info.componentType != componentType) continue;
    // The control ids vanish as well, so later value reads and writes on them fail with
    // InvalidControl.
    line.controls.clear();
    line.info.controls = 0;
  }
}

}  // namespace zarbo
