// The sound device service: sound drivers, device objects with their
// cooperative level and capabilities, a primary buffer with its format, and
// secondary buffers of PCM data (8-bit unsigned or 16-bit signed, one or two
// channels, any rate, static or streaming) with lock and unlock, play once or
// looping, stop, status, play and write positions, restore, volume, pan and
// frequency.
//
// Every device object of a service shares one output and one software mixer
// (sound_mixer.h). The first device object opens the output, releasing the
// last one closes it. The sdl device feeds SDL's audio callback, which mixes
// on its own thread; every call here holds the output's lock. The headless
// device mixes on demand into a capture buffer. Results are XSoundResult
// values.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/service.h"
#include "platform/sound_mixer.h"

namespace zarbo {

enum XSoundResult : int32_t {
  XSound_Ok = 0,
  XSound_Failed = -1,        // generic failure
  XSound_InvalidParam = -2,  // unknown object, value out of range, lock outside the buffer
  XSound_BadFormat = -3,     // the format cannot be played (or not in this location)
  XSound_Allocated = -4,     // the resources asked for are taken
  XSound_BufferLost = -5,    // the buffer must be restored first
  XSound_NoDriver = -6,      // no such driver, or no sound output at all
  XSound_Unsupported = -7,   // not offered on this kind of buffer
  XSound_OutOfMemory = -8,
};

struct XSoundGuid {
  std::array<uint8_t, 16> bytes{};
  bool operator==(const XSoundGuid&) const = default;
};

struct XSoundDriverInfo {
  bool primary = false;  // the default driver, known without an id
  XSoundGuid guid;
  std::string description;
  std::string module;
};

// Capability flags.
enum : uint32_t {
  XSoundCaps_Primary16Bit = 0x1,
  XSoundCaps_Primary8Bit = 0x2,
  XSoundCaps_PrimaryStereo = 0x4,
  XSoundCaps_PrimaryMono = 0x8,
};

struct XSoundCaps {
  uint32_t flags = 0;
  uint32_t minSecondaryRate = 0;
  uint32_t maxSecondaryRate = 0;
  uint32_t maxHwMixingStaticBuffers = 0;
  uint32_t freeHwMixingStreamingBuffers = 0;
  uint32_t freeHwMemBytes = 0;
};

// Cooperative levels (recorded; the output is shared at every level).
enum : uint32_t {
  XSoundLevel_Normal = 1,
  XSoundLevel_Priority = 2,
  XSoundLevel_Exclusive = 3,
  XSoundLevel_WritePrimary = 4,
};

inline constexpr uint16_t XSOUND_FORMAT_PCM = 1;
inline constexpr uint32_t XSOUND_FREQUENCY_MIN = 100;
inline constexpr uint32_t XSOUND_FREQUENCY_MAX = 200000;
inline constexpr uint32_t XSOUND_BUFFER_MIN_BYTES = 4;
inline constexpr uint32_t XSOUND_BUFFER_MAX_BYTES = 0x0FFFFFFF;

// A PCM format as a WAVE file states it.
struct XSoundFormat {
  uint16_t formatTag = XSOUND_FORMAT_PCM;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  bool operator==(const XSoundFormat&) const = default;
};

// A consistent PCM format from its channels, rate and bits.
XSoundFormat XSoundPcmFormat(uint16_t channels, uint32_t rate, uint16_t bits);
// Whether the mixer plays it: PCM, 1-2 channels, 8 or 16 bits, a rate, and a
// block align and byte rate that match.
bool XSoundFormatValid(const XSoundFormat& format);

// Buffer flags (requested and reported).
enum : uint32_t {
  XSoundBuffer_Primary = 0x1,
  XSoundBuffer_Static = 0x2,
  XSoundBuffer_LocHardware = 0x4,
  XSoundBuffer_LocSoftware = 0x8,
  XSoundBuffer_CtrlFrequency = 0x20,
  XSoundBuffer_CtrlPan = 0x40,
  XSoundBuffer_CtrlVolume = 0x80,
  XSoundBuffer_GetCurrentPosition2 = 0x10000,
  XSoundBuffer_LocDefer = 0x40000,
};

struct XSoundBufferRequest {
  uint32_t flags = 0;
  uint32_t bytes = 0;   // 0 for a primary buffer
  XSoundFormat format;  // none for a primary buffer
};

// Lock flags.
enum : uint32_t {
  XSoundLock_EntireBuffer = 0x2,
};

// Play flags.
enum : uint32_t {
  XSoundPlay_Looping = 0x1,
};

// Status bits.
enum : uint32_t {
  XSoundStatus_Playing = 0x1,
  XSoundStatus_BufferLost = 0x2,
  XSoundStatus_Looping = 0x4,
};

// What a lock hands out: one region, or two when it wraps past the end.
struct XSoundLockRegions {
  uint8_t* first = nullptr;
  uint32_t firstBytes = 0;
  uint8_t* second = nullptr;
  uint32_t secondBytes = 0;
};

struct XSoundObject;

// A primary or secondary buffer; owned by the sound device service.
struct XSoundBuffer {
  XSoundObject* owner = nullptr;
  uint32_t flags = 0;
  XSoundFormat format;
  uint32_t bytes = 0;
  bool lost = false;
  bool locked = false;
  XSoundLockRegions lockRegions;
  std::vector<uint8_t> data;     // what the mixer reads (under the output's lock)
  std::vector<uint8_t> staging;  // what a lock hands out; unlock copies it into `data`
  SoundMixVoice voice;
};

// A device object: created on a driver, shares the output with every other one.
struct XSoundObject {
  XSoundGuid driver;
  bool defaultDriver = true;
  uint32_t level = 0;
  XSoundCaps caps;
  XSoundBuffer* primary = nullptr;
  XSoundFormat primaryFormat;
};

class SoundDevice {
 public:
  SoundDevice();
  virtual ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Drivers, in enumeration order (the default one first).
  virtual std::vector<XSoundDriverInfo> mDrivers() = 0;

  // Device objects. A null driver means the default one.
  XSoundObject* mCreate(const XSoundGuid* driver, int32_t* result = nullptr);
  // Releases the object with its buffers; the last one closes the output.
  void mRelease(XSoundObject* object);
  int32_t mSetCooperativeLevel(XSoundObject* object, uint32_t level);
  int32_t mGetCaps(XSoundObject* object, XSoundCaps* caps);

  // Buffers.
  XSoundBuffer* mCreateBuffer(XSoundObject* object, const XSoundBufferRequest& request,
                              int32_t* result = nullptr);
  void mRelease(XSoundBuffer* buffer);
  int32_t mSetFormat(XSoundBuffer* primary, const XSoundFormat& format);
  int32_t mGetFormat(XSoundBuffer* buffer, XSoundFormat* format);
  // Locks `bytes` from `offset` (or the entire buffer with
  // XSoundLock_EntireBuffer); the second region is set when they wrap.
  int32_t mLock(XSoundBuffer* buffer, uint32_t offset, uint32_t bytes, XSoundLockRegions* regions,
                uint32_t flags = 0);
  int32_t mUnlock(XSoundBuffer* buffer, const XSoundLockRegions& regions);
  // Plays from the current position, once or looping.
  int32_t mPlay(XSoundBuffer* buffer, uint32_t flags);
  // Stops; the position stays where it was.
  int32_t mStop(XSoundBuffer* buffer);
  int32_t mGetStatus(XSoundBuffer* buffer, uint32_t* status);
  int32_t mGetPositions(XSoundBuffer* buffer, uint32_t* play, uint32_t* write);
  int32_t mRestore(XSoundBuffer* buffer);
  int32_t mSetVolume(XSoundBuffer* buffer, int32_t volume);
  int32_t mGetVolume(XSoundBuffer* buffer, int32_t* volume);
  int32_t mSetPan(XSoundBuffer* buffer, int32_t pan);
  int32_t mGetPan(XSoundBuffer* buffer, int32_t* pan);
  // Hz; 0 plays the buffer at its own rate.
  int32_t mSetFrequency(XSoundBuffer* buffer, uint32_t frequency);
  int32_t mGetFrequency(XSoundBuffer* buffer, uint32_t* frequency);

  size_t mObjectCount();
  size_t mBufferCount();
  bool mOutputOpen();

  // Injected failures (tests; the headless device offers the rest).
  // Hardware-located buffers fail with `result` (0: they succeed).
  void mFailHardwareBuffers(int32_t result);
  // The next lock of a secondary buffer finds it lost, once.
  void mLoseNextLock();
  // The next `count` status reads fail.
  void mFailStatus(int count);
  // Device creation fails with `result` (0: it succeeds).
  void mRefuseCreate(int32_t result);

 protected:
  // Opens the output for the first device object (no lock is held).
  virtual int32_t mOpenOutput(const XSoundDriverInfo& driver) = 0;
  // Closes it after the last one (no lock is held).
  virtual void mCloseOutput() = 0;
  // Serialise the mixer against the output; around every call on the mixer.
  virtual void mLockOutput() = 0;
  virtual void mUnlockOutput() = 0;
  // The capabilities of a driver.
  virtual XSoundCaps mDriverCaps(const XSoundDriverInfo& driver) = 0;
  // Releases every buffer and object (for a backend's shutdown).
  void mReleaseAll();
  // The lock every call holds before the output's (for a backend's own calls).
  std::recursive_mutex& mCallMutex() { return mCallLock; }

  SoundMixer mMixer;

 private:
  class Guard;
  bool mOwns(XSoundObject* object) const;
  bool mOwns(XSoundBuffer* buffer) const;
  void mReleaseBufferLocked(XSoundBuffer* buffer);

  std::recursive_mutex mCallLock;  // the service's own lists; outside the output's lock
  std::vector<std::unique_ptr<XSoundObject>> mObjects;
  std::vector<std::unique_ptr<XSoundBuffer>> mBuffers;
  bool mOpen = false;
  int32_t mHardwareFailure = 0;
  bool mLoseLock = false;
  int mStatusFailures = 0;
  int32_t mCreateRefusal = 0;
};

// The capabilities of the software mixer: every rate and primary format,
// no hardware buffers.
XSoundCaps XSoundSoftwareCaps();

// The sound device of the running backend (headless when none).
inline SoundDevice& XSoundDevice() {
  return XService<SoundDevice>::mGet();
}

}  // namespace zarbo
