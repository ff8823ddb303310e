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
  // The frames the capture holds: every frame mixed since it was last
  // cleared, up to the limit.
  uint64_t mKeptFrames();
  // A checksum of every frame mixed so far, kept or not (32-bit FNV-1a over
  // the samples' little-endian bytes): equal runs give equal checksums.
  uint32_t mCaptureChecksum();
  void mClearCapture();
  // The capture keeps the first `frames` frames mixed since it was cleared
  // and none after them: kCaptureLimitFrames (an hour) by default and at
  // most; 0 keeps nothing. Frames kept past a lower limit are let go. The
  // count and the checksum cover every frame whatever is kept.
  static constexpr uint64_t kCaptureLimitFrames = uint64_t(3600) * XSOUND_OUTPUT_RATE;
  void mSetCaptureLimit(uint64_t frames);
  // What the capture holds, in words for a line: "all of the 100.000 s of
  // sound mixed", or "the first 3600.000 s of the 5000.000 s of sound mixed
  // (a capture keeps at most 3600.000 s)" (after a clear: "... of sound
  // mixed, from 20.000 s on").
  std::string mKeptWords();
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
  // The kept output, in blocks of kKeptBlockSamples samples (the last one
  // filling up): the capture grows as the run goes on, and what it holds
  // never moves.
  static constexpr size_t kKeptBlockSamples = size_t(2) * 65536;
  std::vector<std::vector<int16_t>> mKept;
  uint64_t mKeptSamples = 0;
  uint64_t mKeptFrom = 0;  // the frames mixed before the first one kept
  uint64_t mLimit = kCaptureLimitFrames;
  std::vector<int16_t> mMixChunk;
  uint64_t mTotalFrames = 0;
  uint32_t mChecksum = 2166136261u;
};

}  // namespace zarbo
