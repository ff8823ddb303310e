/*
 * Implements a sound device that mixes on demand instead of on a playback thread. With a clock,
 * opening the output records the clock's counter, and each later entry point first calls
 * mCatchUpLocked. That call turns the elapsed counter ticks into output frames and mixes only the
 * frames not yet mixed. Each mixed chunk updates a running checksum and frame total, then is
 * appended to the capture in fixed-size blocks up to the limit. Public methods take the call mutex
 * and then the output lock, in that order; mLockOutput and mUnlockOutput hold the output lock
 * across separate calls.
 */
#include "platform/headless/headless_sound_device.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/outputs.h"

namespace zarbo {

namespace {

XSoundDriverEntry DefaultDriver() {
  XSoundDriverEntry entry;
  entry.info.primary = true;
  entry.info.description = "Memory sound output";
  entry.info.module = "headless";
  entry.caps = XSoundSoftwareCaps();
  return entry;
}

// These are little-endian writers for the WAVE header; Put32 writes the low half first.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

HeadlessSoundDevice::HeadlessSoundDevice(Clock* clock) : mClock(clock), mDriverTable{DefaultDriver()} {}

HeadlessSoundDevice::~HeadlessSoundDevice() {
  mReleaseAll();
}

std::vector<XSoundDriverInfo> HeadlessSoundDevice::mDrivers() {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::vector<XSoundDriverInfo> drivers;
  for (const XSoundDriverEntry& entry : mDriverTable) drivers.push_back(entry.info);
  return drivers;
}

void HeadlessSoundDevice::mSetDrivers(std::vector<XSoundDriverEntry> drivers) {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  mDriverTable = std::move(drivers);
}

// Drivers are matched by guid, and a driver missing from the table gets the software caps.
XSoundCaps HeadlessSoundDevice::mDriverCaps(const XSoundDriverInfo& driver) {
  for (const XSoundDriverEntry& entry : mDriverTable) {
    if (entry.info.guid == driver.guid) return entry.caps;
  }
  return XSoundSoftwareCaps();
}

int32_t HeadlessSoundDevice::mOpenOutput(const XSoundDriverInfo&) {
  std::lock_guard<std::mutex> output(mOutputLock);
  // Following starts only with a clock, and the frame count restarts, so catching up counts from
  // this open.
  mFollowing = mClock != nullptr;
  mClockStart = mClock ? mClock->mCounter() : 0;
  mClockFrames = 0;
  if (mClock) {
    const uint64_t rate = mClock->mRate();
    // Splitting the counter into whole seconds and a remainder keeps the multiplication by 1000
    // from overflowing on a large counter.
    XTrace("Headless sound: the output opens at %llu ms of the clock",
           static_cast<unsigned long long>(mClockStart / rate * 1000 + mClockStart % rate * 1000 / rate));
  }
  return XSound_Ok;
}

void HeadlessSoundDevice::mCloseOutput() {
  std::lock_guard<std::mutex> output(mOutputLock);
  // Frames that came due up to the close are mixed before following stops, so time that has
  // already passed is not lost.
  mCatchUpLocked();
  mFollowing = false;
}

void HeadlessSoundDevice::mLockOutput() {
  // The lock is taken without a guard and stays held until mUnlockOutput; the mixer is brought up
  // to the clock first.
  mOutputLock.lock();
  mCatchUpLocked();
}

void HeadlessSoundDevice::mUnlockOutput() {
  mOutputLock.unlock();
}

void HeadlessSoundDevice::mCatchUpLocked() {
  if (!mFollowing) return;
  const uint64_t elapsed = mClock->mCounter() - mClockStart;
  const uint64_t rate = mClock->mRate();
  // Splitting elapsed the same way keeps elapsed times 44100 from overflowing. With a rate of 1000
  // and 2500 ticks elapsed, due is 2*44100 + 500*44100/1000 = 110250 frames, and only the part
  // beyond mClockFrames is mixed.
  const uint64_t due = elapsed / rate * XSOUND_OUTPUT_RATE + elapsed % rate * XSOUND_OUTPUT_RATE / rate;
  if (due > mClockFrames) {
    mMixLocked(due - mClockFrames);
    mClockFrames = due;
  }
}

void HeadlessSoundDevice::mMixLocked(uint64_t frames) {
  // Mixing runs in chunks of at most 4096 stereo frames, so 10000 frames are mixed as 4096, 4096
  // and 1808; the buffer holds 2 samples per frame.
  constexpr uint64_t kChunk = 4096;
  mMixChunk.resize(2 * kChunk);
  while (frames > 0) {
    const size_t n = static_cast<size_t>(std::min(frames, kChunk));
    int16_t* chunk = mMixChunk.data();
    mMixer.mMix(chunk, n);
    uint32_t sum = mChecksum;
    for (size_t i = 0; i < 2 * n; ++i) {
      // Each sample is hashed as its low byte and then its high byte, which is little-endian order
      // on any host.
      const auto sample = static_cast<uint16_t>(chunk[i]);
      sum = (sum ^ (sample & 0xFFu)) * 16777619u;
      sum = (sum ^ (sample >> 8)) * 16777619u;
    }
    mChecksum = sum;
    // The checksum and the total count every frame; only mKeepLocked applies the limit.
    mKeepLocked(chunk, 2 * n);
    frames -= n;
    mTotalFrames += n;
  }
}

void HeadlessSoundDevice::mKeepLocked(const int16_t* samples, size_t count) {
  // Room is the number of samples the limit still allows, and it is 0 once the capture is full or
  // lies over a lowered limit; later samples are dropped and never replace older ones.
  const uint64_t room = 2 * mLimit - std::min(2 * mLimit, mKeptSamples);
  count = static_cast<size_t>(std::min<uint64_t>(count, room));
  while (count > 0) {
    // A new block starts only when the last one is full, and reserving it up front keeps it from
    // reallocating, so kept samples never move.
    if (mKept.empty() || mKept.back().size() == kKeptBlockSamples) {
      mKept.emplace_back();
      mKept.back().reserve(kKeptBlockSamples);
    }
    std::vector<int16_t>& block = mKept.back();
    const size_t take = std::min(count, kKeptBlockSamples - block.size());
    block.insert(block.end(), samples, samples + take);
    samples += take;
    count -= take;
    mKeptSamples += take;
  }
}

std::vector<int16_t> HeadlessSoundDevice::mKeptLocked() const {
  std::vector<int16_t> kept;
  kept.reserve(static_cast<size_t>(mKeptSamples));
  for (const std::vector<int16_t>& block : mKept) kept.insert(kept.end(), block.begin(), block.end());
  return kept;
}

void HeadlessSoundDevice::mMixFrames(uint64_t frames) {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::lock_guard<std::mutex> output(mOutputLock);
  mCatchUpLocked();
  mMixLocked(frames);
}

void HeadlessSoundDevice::mCatchUp() {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::lock_guard<std::mutex> output(mOutputLock);
  mCatchUpLocked();
}

std::vector<int16_t> HeadlessSoundDevice::mCapture() {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::lock_guard<std::mutex> output(mOutputLock);
  mCatchUpLocked();
  return mKeptLocked();
}

uint64_t HeadlessSoundDevice::mCapturedFrames() {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::lock_guard<std::mutex> output(mOutputLock);
  mCatchUpLocked();
  return mTotalFrames;
}

uint32_t HeadlessSoundDevice::mCaptureChecksum() {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::lock_guard<std::mutex> output(mOutputLock);
  mCatchUpLocked();
  return mChecksum;
}

uint64_t HeadlessSoundDevice::mKeptFrames() {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::lock_guard<std::mutex> output(mOutputLock);
  mCatchUpLocked();
  return mKeptSamples / 2;
}

void HeadlessSoundDevice::mClearCapture() {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::lock_guard<std::mutex> output(mOutputLock);
  mCatchUpLocked();
  mKept.clear();
  mKeptSamples = 0;
  // mKeptFrom records how many frames had been mixed at the clear, and mKeptWords reports it as
  // the starting point.
  mKeptFrom = mTotalFrames;
}

void HeadlessSoundDevice::mSetCaptureLimit(uint64_t frames) {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::lock_guard<std::mutex> output(mOutputLock);
  mCatchUpLocked();
  // Limits above kCaptureLimitFrames are cut down to it.
  mLimit = std::min(frames, kCaptureLimitFrames);
  // What lies past the new limit is let go.
  while (mKeptSamples > 2 * mLimit) {
    // Trimming works back from the newest block, dropping whole blocks while the excess covers
    // them and then cutting the tail of the last one left. For example, 3 full blocks hold 393216
    // samples and a 100000-frame limit allows 200000: the excess of 193216 drops the third block,
    // and the remaining excess of 62144 cuts the second block to 68928.
    std::vector<int16_t>& last = mKept.back();
    const uint64_t over = mKeptSamples - 2 * mLimit;
    if (over >= last.size()) {
      mKeptSamples -= last.size();
      mKept.pop_back();
    } else {
      last.resize(last.size() - static_cast<size_t>(over));
      mKeptSamples -= over;
    }
  }
}

namespace {

// Frames of output as seconds with three decimals: "100.000 s".
std::string Seconds(uint64_t frames) {
  // Frames become whole milliseconds, rounded down, so 44100 frames give 1000 ms, printed as
  // "1.000 s".
  const uint64_t ms = frames * 1000 / XSOUND_OUTPUT_RATE;
  char text[48];
  std::snprintf(text, sizeof text, "%llu.%03llu s", static_cast<unsigned long long>(ms / 1000),
                static_cast<unsigned long long>(ms % 1000));
  return text;
}

}  // namespace

std::string HeadlessSoundDevice::mKeptWords() {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::lock_guard<std::mutex> output(mOutputLock);
  mCatchUpLocked();
  const uint64_t kept = mKeptSamples / 2;
  if (kept == mTotalFrames) return "all of the " + Seconds(mTotalFrames) + " of sound mixed";
  std::string words =
      mKeptFrom == 0 ? "the first " + Seconds(kept) + " of the " + Seconds(mTotalFrames) + " of sound mixed"
                     : Seconds(kept) + " of the " + Seconds(mTotalFrames) + " of sound mixed, from " +
                           Seconds(mKeptFrom) + " on";
  // The limit note is added only when the capture stopped exactly at the limit.
  if (kept == mLimit) words += " (a capture keeps at most " + Seconds(mLimit) + ")";
  return words;
}

void HeadlessSoundDevice::mSetChunk(uint32_t frames) {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::lock_guard<std::mutex> output(mOutputLock);
  mMixer.mSetChunk(frames);
}

bool HeadlessSoundDevice::mSaveCapture(const std::string& path) {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::lock_guard<std::mutex> output(mOutputLock);
  mCatchUpLocked();
  const uint32_t dataBytes = static_cast<uint32_t>(mKeptSamples * 2);
  std::vector<uint8_t> header;
  header.insert(header.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size is the 36 header bytes that follow this field plus the data bytes.
  Put32(header, 36 + dataBytes);
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(header, 16);
  Put16(header, XSOUND_FORMAT_PCM);
  Put16(header, XSOUND_OUTPUT_CHANNELS);
  Put32(header, XSOUND_OUTPUT_RATE);
  // The byte rate and block align follow from 2 channels of 2 bytes each, which is 4 bytes per
  // frame.
  Put32(header, XSOUND_OUTPUT_RATE * 4);
  Put16(header, 4);
  Put16(header, 16);
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  Put32(header, dataBytes);
  // The kept blocks are written as they lie: a capture of an hour costs its
  // own size and no copy of it. (A big-endian machine writes little-endian
  // copies of them.)
  std::vector<XOutputPiece> pieces{{header.data(), header.size()}};
  std::vector<std::vector<uint8_t>> swapped;
  for (const std::vector<int16_t>& block : mKept) {
    if constexpr (std::endian::native == std::endian::little) {
      pieces.push_back({block.data(), block.size() * sizeof(int16_t)});
    } else {
      std::vector<uint8_t>& bytes = swapped.emplace_back();
      for (int16_t sample : block) Put16(bytes, static_cast<uint16_t>(sample));
      pieces.push_back({bytes.data(), bytes.size()});
    }
  }
  // Held while it is written, so that no block moves under the write.
  return XWriteOutputAsGiven(XOutput_Capture, path, pieces);
}

}  // namespace zarbo
