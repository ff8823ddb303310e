// The clock a movie stream paces its frames on, in microseconds since the
// stream started: the movie sound's play position when it has sound, the
// platform clock otherwise. A sound that stops moving (an output that no
// longer plays) hands over to the platform clock after a quarter of a second,
// so that a frame is never waited for forever. Waiting sleeps on the platform
// clock and keeps the sound's buffer filled meanwhile.
//
// Also the frame times of a stream: each frame's presentation time made
// monotonic and bounded (a damaged or hostile stamp never makes the player
// wait more than a second for one frame), and the rule for late frames.
#pragma once

#include <cstdint>

namespace zarbo {

class MovieSound;

class MovieClock {
 public:
  // Starts at 0 now; with a sound, its play position is the clock.
  void mStart(MovieSound* sound);
  void mStop();
  bool mRunning() const { return mStarted; }
  int64_t mNowUs();
  // Sleeps on the platform clock until the stream clock reaches `dueUs`.
  void mWaitUntil(int64_t dueUs);

  static constexpr int64_t kStallUs = 250000;

 private:
  int64_t mPlatformUs() const;

  bool mStarted = false;
  uint64_t mStartCounter = 0;
  MovieSound* mpSound = nullptr;
  uint64_t mLastSoundFrames = 0;
  int64_t mLastSoundChangeUs = 0;
};

class MovieFrameTimes {
 public:
  // The nominal frame duration (clamped to 1 ms .. 1 s).
  explicit MovieFrameTimes(int64_t frameUs);
  // The time of the next frame from its stamp (or none): never before the
  // previous frame, at most a second after it; the first frame is at 0.
  int64_t mNext(bool hasStamp, int64_t stampUs);
  int64_t mFrameUs() const { return mFrameDuration; }
  // A frame is passed over when the clock is past it by more than one frame.
  bool mLate(int64_t frameTimeUs, int64_t nowUs) const { return nowUs - frameTimeUs > mFrameDuration; }

  static constexpr int64_t kMaxGapUs = 1000000;

 private:
  int64_t mFrameDuration;
  bool mFirst = true;
  int64_t mOrigin = 0;
  int64_t mPrevious = 0;
};

}  // namespace zarbo
