#include "platform/headless/headless_sound_device.h"

#include <algorithm>
#include <cstdio>

#include "platform/dialogs.h"
#include "platform/files.h"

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

XSoundCaps HeadlessSoundDevice::mDriverCaps(const XSoundDriverInfo& driver) {
  for (const XSoundDriverEntry& entry : mDriverTable) {
    if (entry.info.guid == driver.guid) return entry.caps;
  }
  return XSoundSoftwareCaps();
}

int32_t HeadlessSoundDevice::mOpenOutput(const XSoundDriverInfo&) {
  std::lock_guard<std::mutex> output(mOutputLock);
  mFollowing = mClock != nullptr;
  mClockStart = mClock ? mClock->mCounter() : 0;
  mClockFrames = 0;
  if (mClock) {
    const uint64_t rate = mClock->mRate();
    XTrace("Headless sound: the output opens at %llu ms of the clock",
           static_cast<unsigned long long>(mClockStart / rate * 1000 + mClockStart % rate * 1000 / rate));
  }
  return XSound_Ok;
}

void HeadlessSoundDevice::mCloseOutput() {
  std::lock_guard<std::mutex> output(mOutputLock);
  mCatchUpLocked();
  mFollowing = false;
}

void HeadlessSoundDevice::mLockOutput() {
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
  const uint64_t due = elapsed / rate * XSOUND_OUTPUT_RATE + elapsed % rate * XSOUND_OUTPUT_RATE / rate;
  if (due > mClockFrames) {
    mMixLocked(due - mClockFrames);
    mClockFrames = due;
  }
}

void HeadlessSoundDevice::mMixLocked(uint64_t frames) {
  constexpr uint64_t kChunk = 4096;
  mMixChunk.resize(2 * kChunk);
  while (frames > 0) {
    const size_t n = static_cast<size_t>(std::min(frames, kChunk));
    int16_t* chunk = mMixChunk.data();
    mMixer.mMix(chunk, n);
    uint32_t sum = mChecksum;
    for (size_t i = 0; i < 2 * n; ++i) {
      const auto sample = static_cast<uint16_t>(chunk[i]);
      sum = (sum ^ (sample & 0xFFu)) * 16777619u;
      sum = (sum ^ (sample >> 8)) * 16777619u;
    }
    mChecksum = sum;
    mKeepLocked(chunk, 2 * n);
    frames -= n;
    mTotalFrames += n;
  }
}

void HeadlessSoundDevice::mKeepLocked(const int16_t* samples, size_t count) {
  const size_t capacity = 2 * mLimit;
  if (mRingCapacity != capacity) {
    // Reserved, not filled: the memory is touched as samples arrive.
    std::vector<int16_t> kept = mKeptLocked();
    mRing = std::vector<int16_t>();
    mRing.reserve(capacity);
    mRingCapacity = capacity;
    const size_t keep = std::min(kept.size(), capacity);
    mRing.insert(mRing.end(), kept.end() - static_cast<std::ptrdiff_t>(keep), kept.end());
    mRingFilled = keep;
    mRingAt = keep % capacity;
  }
  if (count > capacity) {
    samples += count - capacity;
    count = capacity;
  }
  if (mRing.size() < capacity) {
    // Still filling: appended, up to the ring's size.
    const size_t take = std::min(count, capacity - mRing.size());
    mRing.insert(mRing.end(), samples, samples + take);
    samples += take;
    count -= take;
    mRingFilled = mRing.size();
    mRingAt = mRing.size() % capacity;
  }
  if (count == 0) return;
  const size_t first = std::min(count, capacity - mRingAt);
  std::copy_n(samples, first, mRing.data() + mRingAt);
  std::copy_n(samples + first, count - first, mRing.data());
  mRingAt = (mRingAt + count) % capacity;
  mRingFilled = capacity;
}

std::vector<int16_t> HeadlessSoundDevice::mKeptLocked() const {
  std::vector<int16_t> kept(mRingFilled);
  if (mRingFilled == 0) return kept;
  // Not yet full, the ring holds its samples in order from its start.
  const size_t capacity = mRing.size();
  const size_t start = mRingFilled < capacity ? 0 : mRingAt;
  const size_t first = std::min(mRingFilled, capacity - start);
  std::copy_n(mRing.data() + start, first, kept.data());
  std::copy_n(mRing.data(), mRingFilled - first, kept.data() + first);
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

void HeadlessSoundDevice::mClearCapture() {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::lock_guard<std::mutex> output(mOutputLock);
  mCatchUpLocked();
  mRing.clear();
  mRingFilled = 0;
  mRingAt = 0;
}

void HeadlessSoundDevice::mSetCaptureLimit(size_t frames) {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::lock_guard<std::mutex> output(mOutputLock);
  std::vector<int16_t> kept = mKeptLocked();
  mLimit = std::max<size_t>(frames, 1);
  mRing = std::vector<int16_t>();
  mRingCapacity = mRingFilled = mRingAt = 0;
  mKeepLocked(kept.data(), kept.size());
}

void HeadlessSoundDevice::mSetChunk(uint32_t frames) {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  std::lock_guard<std::mutex> output(mOutputLock);
  mMixer.mSetChunk(frames);
}

bool HeadlessSoundDevice::mSaveCapture(const std::string& path) {
  const std::vector<int16_t> samples = mCapture();
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> bytes;
  bytes.reserve(44 + dataBytes);
  bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
  Put32(bytes, 36 + dataBytes);
  bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(bytes, 16);
  Put16(bytes, XSOUND_FORMAT_PCM);
  Put16(bytes, XSOUND_OUTPUT_CHANNELS);
  Put32(bytes, XSOUND_OUTPUT_RATE);
  Put32(bytes, XSOUND_OUTPUT_RATE * 4);
  Put16(bytes, 4);
  Put16(bytes, 16);
  bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
  Put32(bytes, dataBytes);
  for (int16_t s : samples) Put16(bytes, static_cast<uint16_t>(s));
  return XWriteOutputAsGiven(XOutput_Capture, path, bytes.data(), bytes.size());
}

}  // namespace zarbo
