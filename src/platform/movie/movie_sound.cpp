/*
 * Drives a movie's sound through a one-second looping device buffer. mPush fills a queue capped at
 * 30 seconds. mTopUp first counts what the device has played, then moves queued samples in until
 * about a quarter second lies ahead of the play cursor, and zeroes the rest of the room.
 * mPlayedFrames turns the bytes played into frames for the clock. mOpen must succeed before the
 * other calls do anything.
 */
#include "platform/movie/movie_sound.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/sound_device.h"

namespace zarbo {

namespace {

// Two 16-bit channels make 4 bytes a frame.
constexpr uint32_t kFrameBytes = XMOVIE_SOUND_CHANNELS * 2;

}  // namespace

MovieSound::~MovieSound() {
  mClose();
}

bool MovieSound::mOpen() {
  mClose();
  SoundDevice& device = XSoundDevice();
  int32_t result = XSound_Ok;
  mpObject = device.mCreate(nullptr, &result);
  if (!mpObject) return false;
  device.mSetCooperativeLevel(mpObject, XSoundLevel_Normal);
  XSoundBufferRequest request;
  request.flags = XSoundBuffer_GetCurrentPosition2 | XSoundBuffer_LocSoftware;
  request.bytes = kBufferFrames * kFrameBytes;
  request.format = XSoundPcmFormat(XMOVIE_SOUND_CHANNELS, XMOVIE_SOUND_RATE, 16);
  mpBuffer = device.mCreateBuffer(mpObject, request, &result);
  if (!mpBuffer) {
    device.mRelease(mpObject);
    mpObject = nullptr;
    return false;
  }
  mQueue.clear();
  mEnded = mPlaying = false;
  mLastPlay = mWriteAt = 0;
  mPlayed = mWritten = 0;
  mLastLook = XClock().mCounter();
  return true;
}

void MovieSound::mPush(const int16_t* samples, size_t frames) {
  if (!mpBuffer || !samples) return;
  // The min makes a queue at its limit give no room instead of wrapping; with 1000 frames of room,
  // a 2000-frame push keeps 1000.
  const size_t room = kQueueLimitFrames - std::min(kQueueLimitFrames, mQueuedFrames());
  frames = std::min(frames, room);
  mQueue.insert(mQueue.end(), samples, samples + frames * XMOVIE_SOUND_CHANNELS);
}

void MovieSound::mStart() {
  if (!mpBuffer) return;
  mTopUp();
  // Resetting the last look here keeps the time before playback began from being counted as whole
  // buffer turns.
  mLastLook = XClock().mCounter();
  if (XSoundDevice().mPlay(mpBuffer, XSoundPlay_Looping) == XSound_Ok) mPlaying = true;
}

void MovieSound::mAccountPlayed() {
  uint32_t play = 0, write = 0;
  if (XSoundDevice().mGetPositions(mpBuffer, &play, &write) != XSound_Ok) return;
  const uint32_t length = kBufferFrames * kFrameBytes;
  play %= length;
  // A play position of 100 after 176000, in a 176400-byte buffer, gives 500 bytes.
  uint64_t delta = (play + length - mLastPlay) % length;
  // A caller away for longer than the buffer lasts would miss whole turns of
  // it; the platform clock tells how many.
  Clock& clock = XClock();
  const uint64_t now = clock.mCounter();
  if (mPlaying) {
    const uint64_t elapsed = (now - mLastLook) / clock.mRate() * XMOVIE_SOUND_RATE +
                             (now - mLastLook) % clock.mRate() * XMOVIE_SOUND_RATE / clock.mRate();
    const uint64_t elapsedBytes = elapsed * kFrameBytes;
    // The correction rounds to whole turns: 2 s and 500 bytes after the last look, a delta of 500
    // meets elapsedBytes 353300, so 352800 is added.
    if (elapsedBytes > delta + length / 2) delta += (elapsedBytes - delta + length / 2) / length * length;
  }
  mLastLook = now;
  mLastPlay = play;
  mPlayed += delta;
}

void MovieSound::mTopUp() {
  if (!mpBuffer) return;
  SoundDevice& device = XSoundDevice();
  mAccountPlayed();
  uint32_t play = 0, write = 0;
  if (device.mGetPositions(mpBuffer, &play, &write) != XSound_Ok) return;
  const uint32_t length = kBufferFrames * kFrameBytes;
  play %= length;
  write %= length;
  // What the output has taken already is no longer ours to write.
  const uint32_t committed = (write + length - play) % length;
  uint64_t queued = mWritten > mPlayed ? mWritten - mPlayed : 0;
  // When the play cursor has passed what we wrote, writing resumes at the device's write cursor.
  if (queued < committed) {
    mWriteAt = write;
    mWritten = mPlayed + committed;
    queued = committed;
  }
  // One frame is kept free, so the write position never reaches the play position.
  if (queued + kFrameBytes >= length) return;
  const uint32_t room = static_cast<uint32_t>(length - queued - kFrameBytes);
  const uint64_t ahead = uint64_t{kAheadFrames} * kFrameBytes;
  uint32_t samples = 0;  // 16-bit samples of queued sound to write now
  if (queued < ahead) {
    const uint64_t want = std::min<uint64_t>(ahead - queued, room) / 2;
    samples = static_cast<uint32_t>(std::min<uint64_t>(want, mQueue.size()));
    // Only whole frames are written, so left and right never swap.
    samples -= samples % XMOVIE_SOUND_CHANNELS;
  }
  XSoundLockRegions regions;
  // The whole room is locked, so everything past the new samples becomes silence.
  if (device.mLock(mpBuffer, mWriteAt, room, &regions) != XSound_Ok) return;
  uint32_t left = samples;
  for (auto [bytes, size] :
       {std::pair{regions.first, regions.firstBytes}, std::pair{regions.second, regions.secondBytes}}) {
    if (!bytes) continue;
    uint32_t i = 0;
    for (; i + 1 < size && left > 0; i += 2, --left) {
      const auto value = static_cast<uint16_t>(mQueue.front());
      mQueue.pop_front();
      bytes[i] = static_cast<uint8_t>(value & 0xFF);
      bytes[i + 1] = static_cast<uint8_t>(value >> 8);
    }
    std::fill(bytes + i, bytes + size, uint8_t{0});
  }
  device.mUnlock(mpBuffer, regions);
  const uint32_t written = (samples - left) * 2;
  mWriteAt = (mWriteAt + written) % length;
  // Only the samples count as written; the zeros after them are written over by the next top-up.
  mWritten += written;
}

bool MovieSound::mPlayedFrames(uint64_t* frames) {
  if (!mpBuffer || !frames) return false;
  // Before mStart nothing is counted, so the frames stay at 0.
  if (mPlaying) mAccountPlayed();
  *frames = mPlayed / kFrameBytes;
  return true;
}

void MovieSound::mClose() {
  SoundDevice& device = XSoundDevice();
  if (mpBuffer) {
    device.mStop(mpBuffer);
    device.mRelease(mpBuffer);
    mpBuffer = nullptr;
  }
  if (mpObject) {
    device.mRelease(mpObject);
    mpObject = nullptr;
  }
  mPlaying = false;
  mQueue.clear();
}

}  // namespace zarbo
