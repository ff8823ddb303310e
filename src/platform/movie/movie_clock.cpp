/*
 * Keeps a movie's stream clock and its frame times. MovieClock counts from mStart on the platform
 * counter. With a sound, mNowUs tops up the sound's buffer and reports its played frames as
 * microseconds; once those frames stop moving for more than kStallUs, the clock runs on at
 * platform speed. mWaitUntil sleeps in short steps on that clock. MovieFrameTimes makes each stamp
 * relative to the first frame's stamp.
 */
#include "platform/movie/movie_clock.h"

#include <algorithm>
#include <cstdint>

#include "platform/clock.h"
#include "platform/movie/movie_sound.h"

namespace zarbo {

void MovieClock::mStart(MovieSound* sound) {
  mStartCounter = XClock().mCounter();
  mStarted = true;
  mpSound = sound;
  mLastSoundFrames = 0;
  mLastSoundChangeUs = 0;
}

void MovieClock::mStop() {
  mStarted = false;
  mpSound = nullptr;
}

int64_t MovieClock::mPlatformUs() const {
  Clock& clock = XClock();
  const uint64_t elapsed = clock.mCounter() - mStartCounter;
  const uint64_t rate = clock.mRate();
  // Whole seconds and the remainder are computed apart, so elapsed * 1000000 cannot overflow: rate
  // 1000 and elapsed 2500 give 2000000 + 500000.
  return static_cast<int64_t>(elapsed / rate * 1000000u + elapsed % rate * 1000000u / rate);
}

int64_t MovieClock::mNowUs() {
  if (!mStarted) return 0;
  const int64_t platform = mPlatformUs();
  if (!mpSound) return platform;
  mpSound->mTopUp();
  uint64_t frames = 0;
  // When the device cannot tell, the last count is kept, so the clock looks stalled and the
  // platform clock takes over after kStallUs.
  if (!mpSound->mPlayedFrames(&frames)) frames = mLastSoundFrames;
  if (frames != mLastSoundFrames) {
    mLastSoundFrames = frames;
    mLastSoundChangeUs = platform;
  }
  const int64_t sound = static_cast<int64_t>(frames / XMOVIE_SOUND_RATE * 1000000u +
                                             frames % XMOVIE_SOUND_RATE * 1000000u / XMOVIE_SOUND_RATE);
  const int64_t stalled = platform - mLastSoundChangeUs;
  // A sound stuck at 1000000 us for 400000 us of platform time gives 1000000 + 150000 = 1150000.
  return stalled > kStallUs ? sound + (stalled - kStallUs) : sound;
}

void MovieClock::mWaitUntil(int64_t dueUs) {
  if (!mStarted) return;
  for (;;) {
    const int64_t now = mNowUs();
    if (now >= dueUs) return;
    // Rounded up to whole milliseconds and capped at 10, so the sound is topped up often while
    // waiting.
    const int64_t ms = std::clamp<int64_t>((dueUs - now + 999) / 1000, 1, 10);
    XClock().mSleep(static_cast<uint32_t>(ms));
  }
}

MovieFrameTimes::MovieFrameTimes(int64_t frameUs)
    : mFrameDuration(std::clamp<int64_t>(frameUs, 1000, 1000000)) {}

int64_t MovieFrameTimes::mNext(bool hasStamp, int64_t stampUs) {
  if (mFirst) {
    mFirst = false;
    mOrigin = hasStamp ? stampUs : 0;
    mPrevious = 0;
    return 0;
  }
  int64_t next = mPrevious + mFrameDuration;
  if (hasStamp) {
    // Saturating: stamps come from the file.
    int64_t relative = 0;
    if (__builtin_sub_overflow(stampUs, mOrigin, &relative)) relative = stampUs > mOrigin ? INT64_MAX : 0;
    // With origin 5000000 and previous 40000, a stamp of 5080000 gives 80000, and a stamp before
    // the origin gives 40000.
    next = std::clamp<int64_t>(relative, mPrevious, mPrevious + kMaxGapUs);
  }
  mPrevious = next;
  return next;
}

}  // namespace zarbo
