// The volume controls service: the output's mixer device with a speakers
// destination whose wave-out and CD-audio sources each carry a volume
// control. Control values are kept and returned; nothing on this machine
// changes with them. There is no CD-audio device. Results are XMixerResult
// values.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/service.h"

namespace zarbo {

enum XMixerResult : int32_t {
  XMixer_Ok = 0,
  XMixer_BadDevice = -1,       // no such mixer device
  XMixer_InvalidHandle = -2,   // not an open mixer
  XMixer_InvalidLine = -3,     // no such destination or source
  XMixer_InvalidControl = -4,  // no such control (or none of that type on the line)
  XMixer_InvalidParam = -5,
  XMixer_NoDevice = -6,  // the CD-audio device does not exist
};

// Line component types.
enum : uint32_t {
  XMixerLine_DstSpeakers = 0x0004,
  XMixerLine_SrcCompactDisc = 0x1005,
  XMixerLine_SrcWaveOut = 0x1008,
};

// Control types.
enum : uint32_t {
  XMixerControl_Volume = 0x50030001,
};

struct XMixerCaps {
  std::string name;
  uint32_t destinations = 0;
};

struct XMixerLineInfo {
  uint32_t destination = 0;
  uint32_t source = 0;
  uint32_t lineId = 0;
  uint32_t componentType = 0;
  uint32_t sources = 0;  // of a destination
  uint32_t controls = 0;
  std::string name;
};

struct XMixerControlInfo {
  uint32_t controlId = 0;
  uint32_t type = 0;
  std::string name;
  uint32_t minimum = 0;
  uint32_t maximum = 0;
};

using XMixerHandle = uint32_t;

class VolumeControls {
 public:
  VolumeControls();
  virtual ~VolumeControls() = default;
  VolumeControls(const VolumeControls&) = delete;
  VolumeControls& operator=(const VolumeControls&) = delete;

  uint32_t mDeviceCount();
  int32_t mGetCaps(uint32_t device, XMixerCaps* caps);
  int32_t mOpen(uint32_t device, XMixerHandle* handle);
  int32_t mClose(XMixerHandle handle);
  int32_t mGetDestination(XMixerHandle handle, uint32_t destination, XMixerLineInfo* info);
  int32_t mGetSource(XMixerHandle handle, uint32_t destination, uint32_t source, XMixerLineInfo* info);
  // The first control of `type` on the line.
  int32_t mGetControlByType(XMixerHandle handle, uint32_t lineId, uint32_t type, XMixerControlInfo* info);
  int32_t mGetValue(XMixerHandle handle, uint32_t controlId, uint32_t* value);
  int32_t mSetValue(XMixerHandle handle, uint32_t controlId, uint32_t value);

  // CD-audio devices: none.
  uint32_t mCdDeviceCount() { return 0; }
  int32_t mCdOpen(uint32_t ordinal) {
    (void)ordinal;
    return XMixer_NoDevice;
  }

 protected:
  struct Control {
    XMixerControlInfo info;
    uint32_t value = 0;
  };
  struct Line {
    XMixerLineInfo info;
    std::vector<Control> controls;
  };
  // Removes the controls of every source line of a component type (tests).
  void mDropControls(uint32_t componentType);
  void mFailOpens(bool fail) { mRefuseOpen = fail; }

 private:
  Line* mFindSource(uint32_t destination, uint32_t source);
  Control* mFindControl(uint32_t controlId);
  bool mValid(XMixerHandle handle) const;

  std::mutex mLock;
  Line mSpeakers;
  std::vector<Line> mSources;
  std::vector<XMixerHandle> mOpenHandles;
  XMixerHandle mNextHandle = 1;
  bool mRefuseOpen = false;
};

inline VolumeControls& XVolumeControls() {
  return XService<VolumeControls>::mGet();
}

}  // namespace zarbo
