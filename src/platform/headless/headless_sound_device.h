// The headless sound device: no thread and no sound card. Its mixer follows a
// clock (the backend's virtual clock): whenever the device is called, the
// output frames due since the last call are mixed into a capture buffer,
// which tests read or save as a WAVE file. It can also be advanced by hand.
// Drivers and their capabilities come from a table that tests may set.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/sound_device.h"

namespace zarbo {

struct XSoundDriverEntry {
  XSoundDriverInfo info;
  XSoundCaps caps;
};

class HeadlessSoundDevice final : public SoundDevice {
 public:
  // With no clock, output is only mixed by hand (mMixFrames).
  explicit HeadlessSoundDevice(Clock* clock = nullptr);
  ~HeadlessSoundDevice() override;

  std::vector<XSoundDriverInfo> mDrivers() override;
  void mSetDrivers(std::vector<XSoundDriverEntry> drivers);

  // Mixes `frames` output frames now, on top of what the clock brings.
  void mMixFrames(uint64_t frames);
  // Mixes what the clock brought since the last call.
  void mCatchUp();
  // The kept output (interleaved left, right), after catching up with the clock.
  std::vector<int16_t> mCapture();
  // Every frame mixed so far, kept or not.
  uint64_t mCapturedFrames();
  // A checksum of every frame mixed so far, kept or not (32-bit FNV-1a over
  // the samples' little-endian bytes): equal runs give equal checksums.
  uint32_t mCaptureChecksum();
  void mClearCapture();
  // The most recent frames kept (60 seconds by default).
  void mSetCaptureLimit(size_t frames);
  // The kept output as a 16-bit stereo 44100 Hz WAVE file at `path`, taken
  // as given (XWriteOutputAsGiven, as a sound capture): no part of it is
  // left when it fails, and it replaces only an earlier capture.
  bool mSaveCapture(const std::string& path);
  // The frames of output the output takes at once (write position ahead of
  // the play position); 0 by default.
  void mSetChunk(uint32_t frames);

 protected:
  int32_t mOpenOutput(const XSoundDriverInfo& driver) override;
  void mCloseOutput() override;
  void mLockOutput() override;
  void mUnlockOutput() override;
  XSoundCaps mDriverCaps(const XSoundDriverInfo& driver) override;

 private:
  void mMixLocked(uint64_t frames);
  void mCatchUpLocked();
  std::vector<int16_t> mKeptLocked() const;  // the kept samples, oldest first
  void mKeepLocked(const int16_t* samples, size_t count);

  Clock* mClock;
  std::mutex mOutputLock;
  std::vector<XSoundDriverEntry> mDriverTable;
  bool mFollowing = false;
  uint64_t mClockStart = 0;
  uint64_t mClockFrames = 0;  // mixed for the clock since the output opened
  // The kept output is a ring of 2 * mLimit samples, reserved once: it fills
  // up in place, then the newest samples overwrite the oldest; it never moves.
  std::vector<int16_t> mRing;
  size_t mRingCapacity = 0;
  size_t mRingAt = 0;      // where the next sample goes, once full
  size_t mRingFilled = 0;  // samples held
  std::vector<int16_t> mMixChunk;
  uint64_t mTotalFrames = 0;
  uint32_t mChecksum = 2166136261u;
  size_t mLimit = 60 * XSOUND_OUTPUT_RATE;
};

}  // namespace zarbo
