/*
 * Implements the sound service over a software mixer: each XSoundObject opens the shared output
 * when it is the first created, and each secondary XSoundBuffer owns its sample bytes and a mixer
 * voice that reads them. Every public call takes the recursive call lock and, while the output is
 * open, the output's lock through Guard; the output is opened by the first mCreate and closed when
 * the last object is released. Buffer locking copies bytes into a staging area and mUnlock copies
 * them back. The trailing setters (hardware failure, lost lock, status failures, refused create)
 * inject failures into the calls above.
 */
#include "platform/sound_device.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/headless/headless_sound_device.h"

namespace zarbo {

// The default service is a headless device, a function-local static built on first use.
template <>
SoundDevice& XService<SoundDevice>::mDefault() {
  static HeadlessSoundDevice device;
  return device;
}

// For example, 2 channels, 44100 Hz and 16 bits give blockAlign 2 * 2 = 4 and avgBytesPerSec 44100
// * 4 = 176400.
XSoundFormat XSoundPcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
  XSoundFormat format;
  format.channels = channels;
  format.samplesPerSec = rate;
  format.bitsPerSample = bits;
  format.blockAlign = static_cast<uint16_t>(channels * (bits / 8));
  format.avgBytesPerSec = rate * format.blockAlign;
  return format;
}

// Accepts only PCM with 1 or 2 channels of 8 or 16 bits, so a frame is 1 to 4 bytes. The final
// product is taken in 64 bits so that a large rate cannot wrap and match by accident.
bool XSoundFormatValid(const XSoundFormat& format) {
  if (format.formatTag != XSOUND_FORMAT_PCM) return false;
  if (format.channels < 1 || format.channels > 2) return false;
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
  if (format.samplesPerSec == 0) return false;
  const uint32_t align = format.channels * (format.bitsPerSample / 8u);
  if (format.blockAlign != align) return false;
  return static_cast<uint64_t>(format.samplesPerSec) * align == format.avgBytesPerSec;
}

// Reports 8- and 16-bit, mono and stereo primary output, with secondary rates limited to the same
// range that mSetFrequency enforces.
XSoundCaps XSoundSoftwareCaps() {
  XSoundCaps caps;
  caps.flags =
      XSoundCaps_Primary16Bit | XSoundCaps_Primary8Bit | XSoundCaps_PrimaryStereo | XSoundCaps_PrimaryMono;
  caps.minSecondaryRate = XSOUND_FREQUENCY_MIN;
  caps.maxSecondaryRate = XSOUND_FREQUENCY_MAX;
  return caps;
}

// Holds the service's own lock and, while the output is open, the output's.
class SoundDevice::Guard {
 public:
  // Members are set up in declaration order, so the call lock is held before the body tries the
  // output's lock.
  explicit Guard(SoundDevice& device) : mDevice(device), mCall(device.mCallLock) { mLockOutput(); }
  ~Guard() { mUnlockOutput(); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  // Idempotent: mCreate calls this again after it opens the output, so the output's lock is held
  // only once.
  void mLockOutput() {
    if (!mHeld && mDevice.mOpen) {
      mDevice.mLockOutput();
      mHeld = true;
    }
  }
  // Called before the output is closed, so that the output's lock is never released after the
  // output has gone.
  void mUnlockOutput() {
    if (mHeld) mDevice.mUnlockOutput();
    mHeld = false;
  }

 private:
  SoundDevice& mDevice;
  std::lock_guard<std::recursive_mutex> mCall;
  bool mHeld = false;
};

SoundDevice::SoundDevice() = default;
SoundDevice::~SoundDevice() = default;

// Ownership is checked by a linear scan, so a pointer that was released or never made is rejected
// before any dereference.
bool SoundDevice::mOwns(XSoundObject* object) const {
  if (!object) return false;
  return std::any_of(mObjects.begin(), mObjects.end(), [&](const auto& o) { return o.get() == object; });
}

bool SoundDevice::mOwns(XSoundBuffer* buffer) const {
  if (!buffer) return false;
  return std::any_of(mBuffers.begin(), mBuffers.end(), [&](const auto& b) { return b.get() == buffer; });
}

// The result goes to `ignored` when the caller passes no result pointer. With a null `driver`, the
// first listed driver is chosen; otherwise the one whose guid matches.
XSoundObject* SoundDevice::mCreate(const XSoundGuid* driver, int32_t* result) {
  int32_t ignored = 0;
  int32_t& r = result ? *result : ignored;
  // The drivers are listed outside the output's lock: the sdl backend asks
  // SDL, which takes locks of its own.
  std::lock_guard<std::recursive_mutex> call(mCallLock);
  // The call lock is recursive, so Guard takes it again below while the list stays outside the
  // output's lock.
  const std::vector<XSoundDriverInfo> drivers = mDrivers();
  Guard guard(*this);
  if (mCreateRefusal != XSound_Ok) {
    r = mCreateRefusal;
    return nullptr;
  }
  const XSoundDriverInfo* chosen = nullptr;
  for (const XSoundDriverInfo& info : drivers) {
    if (driver ? info.guid == *driver : true) {
      chosen = &info;
      break;
    }
  }
  if (!chosen) {
    r = XSound_NoDriver;
    return nullptr;
  }
  // Only the first object opens the output. Later objects share it, even when they name a
  // different driver.
  if (!mOpen) {
    const int32_t opened = mOpenOutput(*chosen);
    if (opened != XSound_Ok) {
      r = opened;
      return nullptr;
    }
    mOpen = true;
    // Opening the output may take place only now, so the rest of the call runs under its lock.
    guard.mLockOutput();
  }
  auto object = std::make_unique<XSoundObject>();
  object->driver = chosen->guid;
  object->defaultDriver = driver == nullptr;
  object->caps = mDriverCaps(*chosen);
  // Every new object starts with 2 channels, 22050 Hz, 8 bits: blockAlign 2 and 44100 bytes a
  // second.
  object->primaryFormat = XSoundPcmFormat(2, 22050, 8);
  XSoundObject* created = object.get();
  mObjects.push_back(std::move(object));
  r = XSound_Ok;
  return created;
}

// The voice leaves the mixer before its bytes are freed, so the mixer never reads a released
// buffer. An owner whose primary this was loses that pointer, so a later primary request makes a
// new one.
void SoundDevice::mReleaseBufferLocked(XSoundBuffer* buffer) {
  mMixer.mRemove(&buffer->voice);
  if (buffer->owner && buffer->owner->primary == buffer) buffer->owner->primary = nullptr;
  mBuffers.erase(
      std::remove_if(mBuffers.begin(), mBuffers.end(), [&](const auto& b) { return b.get() == buffer; }),
      mBuffers.end());
}

// Releasing an object releases every buffer it owns first. The pointers are gathered beforehand
// because mReleaseBufferLocked erases from mBuffers.
void SoundDevice::mRelease(XSoundObject* object) {
  Guard guard(*this);
  if (!mOwns(object)) return;
  std::vector<XSoundBuffer*> owned;
  for (const auto& buffer : mBuffers) {
    if (buffer->owner == object) owned.push_back(buffer.get());
  }
  for (XSoundBuffer* buffer : owned) mReleaseBufferLocked(buffer);
  mObjects.erase(
      std::remove_if(mObjects.begin(), mObjects.end(), [&](const auto& o) { return o.get() == object; }),
      mObjects.end());
  // The last object closes the output. The output's lock is released first and mOpen cleared, so
  // nothing later tries to lock a closed output.
  if (mObjects.empty() && mOpen) {
    guard.mUnlockOutput();
    mOpen = false;
    mCloseOutput();
  }
}

void SoundDevice::mReleaseAll() {
  // The call lock only: each release takes the output's lock itself and must
  // not hold it while the last one closes the output.
  std::lock_guard<std::recursive_mutex> call(mCallLock);
  while (!mObjects.empty()) mRelease(mObjects.back().get());
}

// The level must lie between XSoundLevel_Normal and XSoundLevel_WritePrimary inclusive; it is only
// stored here.
int32_t SoundDevice::mSetCooperativeLevel(XSoundObject* object, uint32_t level) {
  Guard guard(*this);
  if (!mOwns(object) || level < XSoundLevel_Normal || level > XSoundLevel_WritePrimary)
    return XSound_InvalidParam;
  object->level = level;
  return XSound_Ok;
}

int32_t SoundDevice::mGetCaps(XSoundObject* object, XSoundCaps* caps) {
  Guard guard(*this);
  if (!mOwns(object) || !caps) return XSound_InvalidParam;
  *caps = object->caps;
  return XSound_Ok;
}

// r starts as XSound_InvalidParam, so every early return without its own code reports that.
// Hardware and software placement together are refused.
XSoundBuffer* SoundDevice::mCreateBuffer(XSoundObject* object, const XSoundBufferRequest& request,
                                         int32_t* result) {
  int32_t ignored = 0;
  int32_t& r = result ? *result : ignored;
  Guard guard(*this);
  r = XSound_InvalidParam;
  if (!mOwns(object)) return nullptr;
  if ((request.flags & XSoundBuffer_LocHardware) && (request.flags & XSoundBuffer_LocSoftware))
    return nullptr;
  // A primary request must ask for 0 bytes. An object has at most one primary, and asking again
  // returns the same buffer. It gets no voice and never enters the mixer.
  if (request.flags & XSoundBuffer_Primary) {
    if (request.bytes != 0) return nullptr;
    if (!object->primary) {
      auto buffer = std::make_unique<XSoundBuffer>();
      buffer->owner = object;
      buffer->flags = request.flags;
      buffer->format = object->primaryFormat;
      object->primary = buffer.get();
      mBuffers.push_back(std::move(buffer));
    }
    r = XSound_Ok;
    return object->primary;
  }
  if (!XSoundFormatValid(request.format)) {
    r = XSound_BadFormat;
    return nullptr;
  }
  // Requiring at least blockAlign bytes keeps frames at 1 or more. For example, 1000 bytes at
  // blockAlign 4 give 250 frames.
  if (request.bytes < XSOUND_BUFFER_MIN_BYTES || request.bytes > XSOUND_BUFFER_MAX_BYTES ||
      request.bytes < request.format.blockAlign) {
    return nullptr;
  }
  // An injected hardware failure applies only to requests that ask for hardware or deferred
  // placement; software requests still succeed.
  if (mHardwareFailure != XSound_Ok && (request.flags & (XSoundBuffer_LocHardware | XSoundBuffer_LocDefer))) {
    r = mHardwareFailure;
    return nullptr;
  }
  std::unique_ptr<XSoundBuffer> buffer;
  try {
    buffer = std::make_unique<XSoundBuffer>();
    // Buffers start silent: 8-bit samples are unsigned, so their midpoint 0x80 is silence, and
    // 16-bit silence is 0.
    buffer->data.assign(request.bytes, request.format.bitsPerSample == 8 ? 0x80 : 0);
  } catch (const std::bad_alloc&) {
    r = XSound_OutOfMemory;
    return nullptr;
  }
  buffer->owner = object;
  buffer->flags = request.flags;
  buffer->format = request.format;
  buffer->bytes = request.bytes;
  SoundMixVoice& voice = buffer->voice;
  // The voice points into buffer->data. Nothing here resizes that vector after this point, so the
  // pointer stays valid until release.
  voice.data = buffer->data.data();
  voice.channels = request.format.channels;
  voice.bits = request.format.bitsPerSample;
  voice.ownRate = request.format.samplesPerSec;
  voice.frames = request.bytes / request.format.blockAlign;
  voice.mUpdate();
  mMixer.mAdd(&voice);
  XSoundBuffer* created = buffer.get();
  mBuffers.push_back(std::move(buffer));
  r = XSound_Ok;
  return created;
}

void SoundDevice::mRelease(XSoundBuffer* buffer) {
  Guard guard(*this);
  if (mOwns(buffer)) mReleaseBufferLocked(buffer);
}

int32_t SoundDevice::mSetFormat(XSoundBuffer* primary, const XSoundFormat& format) {
  Guard guard(*this);
  if (!mOwns(primary)) return XSound_InvalidParam;
  if (!(primary->flags & XSoundBuffer_Primary)) return XSound_Unsupported;
  if (!XSoundFormatValid(format)) return XSound_BadFormat;
  primary->format = format;
  primary->owner->primaryFormat = format;
  return XSound_Ok;
}

int32_t SoundDevice::mGetFormat(XSoundBuffer* buffer, XSoundFormat* format) {
  Guard guard(*this);
  if (!mOwns(buffer) || !format) return XSound_InvalidParam;
  *format = buffer->format;
  return XSound_Ok;
}

// One lock at a time per buffer; primary buffers cannot be locked. A pending injected loss is
// spent on this call: the buffer is marked lost and stopped, and mRestore clears the flag.
int32_t SoundDevice::mLock(XSoundBuffer* buffer, uint32_t offset, uint32_t bytes, XSoundLockRegions* regions,
                           uint32_t flags) {
  Guard guard(*this);
  if (!mOwns(buffer) || !regions) return XSound_InvalidParam;
  *regions = {};
  if (buffer->flags & XSoundBuffer_Primary) return XSound_Unsupported;
  if (buffer->locked) return XSound_Failed;  // one lock at a time
  if (mLoseLock) {
    mLoseLock = false;
    buffer->lost = true;
    buffer->voice.playing = false;
  }
  if (buffer->lost) return XSound_BufferLost;
  if (flags & XSoundLock_EntireBuffer) {
    offset = 0;
    bytes = buffer->bytes;
  }
  // The size must not exceed the buffer, but a range past the end wraps to the start.
  if (offset >= buffer->bytes || bytes == 0 || bytes > buffer->bytes) return XSound_InvalidParam;
  if (buffer->staging.size() != buffer->bytes) {
    try {
      buffer->staging.resize(buffer->bytes);
    } catch (const std::bad_alloc&) {
      return XSound_OutOfMemory;
    }
  }
  // For example, with a 1000-byte buffer, offset 900 and 300 bytes: first is 100 (bytes 900..999)
  // and second is 200 (bytes 0..199). The caller writes into staging, never into the live data the
  // mixer reads.
  const uint32_t first = std::min(bytes, buffer->bytes - offset);
  const uint32_t second = bytes - first;
  std::memcpy(buffer->staging.data() + offset, buffer->data.data() + offset, first);
  if (second) std::memcpy(buffer->staging.data(), buffer->data.data(), second);
  regions->first = buffer->staging.data() + offset;
  regions->firstBytes = first;
  regions->second = second ? buffer->staging.data() : nullptr;
  regions->secondBytes = second;
  buffer->locked = true;
  buffer->lockRegions = *regions;
  return XSound_Ok;
}

// The caller may give back shorter regions than it locked, but not other starts. Only the given
// byte counts are copied back into the live data, at the same offsets.
int32_t SoundDevice::mUnlock(XSoundBuffer* buffer, const XSoundLockRegions& regions) {
  Guard guard(*this);
  if (!mOwns(buffer) || !buffer->locked) return XSound_InvalidParam;
  const XSoundLockRegions& locked = buffer->lockRegions;
  if (regions.first != locked.first || regions.firstBytes > locked.firstBytes ||
      (regions.secondBytes && regions.second != locked.second) || regions.secondBytes > locked.secondBytes) {
    return XSound_InvalidParam;
  }
  const uint8_t* base = buffer->staging.data();
  if (regions.firstBytes) {
    const size_t at = static_cast<size_t>(regions.first - base);
    std::memcpy(buffer->data.data() + at, regions.first, regions.firstBytes);
  }
  if (regions.secondBytes) std::memcpy(buffer->data.data(), regions.second, regions.secondBytes);
  buffer->locked = false;
  buffer->lockRegions = {};
  return XSound_Ok;
}

int32_t SoundDevice::mPlay(XSoundBuffer* buffer, uint32_t flags) {
  Guard guard(*this);
  if (!mOwns(buffer)) return XSound_InvalidParam;
  if (buffer->lost) return XSound_BufferLost;
  // Playing a primary buffer succeeds without any change, because it has no voice.
  if (buffer->flags & XSoundBuffer_Primary) return XSound_Ok;  // the output always runs
  buffer->voice.looping = (flags & XSoundPlay_Looping) != 0;
  buffer->voice.playing = true;
  return XSound_Ok;
}

int32_t SoundDevice::mStop(XSoundBuffer* buffer) {
  Guard guard(*this);
  if (!mOwns(buffer)) return XSound_InvalidParam;
  buffer->voice.playing = false;
  return XSound_Ok;
}

// Each injected status failure is spent by one call, counting down to zero. Looping is reported
// only while the buffer plays.
int32_t SoundDevice::mGetStatus(XSoundBuffer* buffer, uint32_t* status) {
  Guard guard(*this);
  if (!mOwns(buffer) || !status) return XSound_InvalidParam;
  if (mStatusFailures > 0) {
    --mStatusFailures;
    return XSound_Failed;
  }
  uint32_t bits = 0;
  if (buffer->voice.playing) bits |= XSoundStatus_Playing;
  if (buffer->voice.playing && buffer->voice.looping) bits |= XSoundStatus_Looping;
  if (buffer->lost) bits |= XSoundStatus_BufferLost;
  *status = bits;
  return XSound_Ok;
}

// Either output pointer may be null, and that position is skipped.
int32_t SoundDevice::mGetPositions(XSoundBuffer* buffer, uint32_t* play, uint32_t* write) {
  Guard guard(*this);
  if (!mOwns(buffer)) return XSound_InvalidParam;
  if (buffer->flags & XSoundBuffer_Primary) return XSound_Unsupported;
  if (play) *play = SoundMixer::mPlayPosition(buffer->voice);
  if (write) *write = mMixer.mWritePosition(buffer->voice);
  return XSound_Ok;
}

int32_t SoundDevice::mRestore(XSoundBuffer* buffer) {
  Guard guard(*this);
  if (!mOwns(buffer)) return XSound_InvalidParam;
  buffer->lost = false;
  return XSound_Ok;
}

int32_t SoundDevice::mSetVolume(XSoundBuffer* buffer, int32_t volume) {
  Guard guard(*this);
  if (!mOwns(buffer) || volume < XSOUND_VOLUME_MIN || volume > XSOUND_VOLUME_MAX) return XSound_InvalidParam;
  if (buffer->flags & XSoundBuffer_Primary) return XSound_Unsupported;
  buffer->voice.volume = volume;
  buffer->voice.mUpdate();
  return XSound_Ok;
}

int32_t SoundDevice::mGetVolume(XSoundBuffer* buffer, int32_t* volume) {
  Guard guard(*this);
  if (!mOwns(buffer) || !volume) return XSound_InvalidParam;
  if (buffer->flags & XSoundBuffer_Primary) return XSound_Unsupported;
  *volume = buffer->voice.volume;
  return XSound_Ok;
}

int32_t SoundDevice::mSetPan(XSoundBuffer* buffer, int32_t pan) {
  Guard guard(*this);
  if (!mOwns(buffer) || pan < XSOUND_PAN_LEFT || pan > XSOUND_PAN_RIGHT) return XSound_InvalidParam;
  if (buffer->flags & XSoundBuffer_Primary) return XSound_Unsupported;
  buffer->voice.pan = pan;
  buffer->voice.mUpdate();
  return XSound_Ok;
}

int32_t SoundDevice::mGetPan(XSoundBuffer* buffer, int32_t* pan) {
  Guard guard(*this);
  if (!mOwns(buffer) || !pan) return XSound_InvalidParam;
  if (buffer->flags & XSoundBuffer_Primary) return XSound_Unsupported;
  *pan = buffer->voice.pan;
  return XSound_Ok;
}

// 0 is accepted outside the rate range. mGetFrequency reports the voice's effective rate from
// mRate(), not the stored value.
int32_t SoundDevice::mSetFrequency(XSoundBuffer* buffer, uint32_t frequency) {
  Guard guard(*this);
  if (!mOwns(buffer)) return XSound_InvalidParam;
  if (buffer->flags & XSoundBuffer_Primary) return XSound_Unsupported;
  if (frequency != 0 && (frequency < XSOUND_FREQUENCY_MIN || frequency > XSOUND_FREQUENCY_MAX)) {
    return XSound_InvalidParam;
  }
  buffer->voice.frequency = frequency;
  buffer->voice.mUpdate();
  return XSound_Ok;
}

int32_t SoundDevice::mGetFrequency(XSoundBuffer* buffer, uint32_t* frequency) {
  Guard guard(*this);
  if (!mOwns(buffer) || !frequency) return XSound_InvalidParam;
  if (buffer->flags & XSoundBuffer_Primary) return XSound_Unsupported;
  *frequency = buffer->voice.mRate();
  return XSound_Ok;
}

size_t SoundDevice::mObjectCount() {
  Guard guard(*this);
  return mObjects.size();
}

size_t SoundDevice::mBufferCount() {
  Guard guard(*this);
  return mBuffers.size();
}

bool SoundDevice::mOutputOpen() {
  Guard guard(*this);
  return mOpen;
}

// XSound_Ok turns the failure off again.
void SoundDevice::mFailHardwareBuffers(int32_t result) {
  Guard guard(*this);
  mHardwareFailure = result;
}

void SoundDevice::mLoseNextLock() {
  Guard guard(*this);
  mLoseLock = true;
}

// The next `count` mGetStatus calls fail; 0 or less disables this.
void SoundDevice::mFailStatus(int count) {
  Guard guard(*this);
  mStatusFailures = count;
}

// Any result other than XSound_Ok makes every mCreate fail with that code until it is reset.
void SoundDevice::mRefuseCreate(int32_t result) {
  Guard guard(*this);
  mCreateRefusal = result;
}

}  // namespace zarbo
