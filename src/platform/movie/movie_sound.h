// A movie's sound on the sound device: one device object of its own and one
// looping streaming buffer of 16-bit stereo at 44100 Hz, outside the game's
// sound engine (its voices and its sound switch). The stream pushes decoded
// samples into a queue; every top-up moves what the buffer has room for into
// it, writes silence when the queue runs dry and silences the rest of the
// buffer, so that a stalled caller hears nothing rather than old sound.
// The samples played so far are the movie's clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace zarbo {

inline constexpr uint32_t XMOVIE_SOUND_RATE = 44100;
inline constexpr uint32_t XMOVIE_SOUND_CHANNELS = 2;

struct XSoundObject;
struct XSoundBuffer;

class MovieSound {
 public:
  MovieSound() = default;
  ~MovieSound();
  MovieSound(const MovieSound&) = delete;
  MovieSound& operator=(const MovieSound&) = delete;

  // Creates the device object and the buffer -> false when there is no
  // sound output (the movie then plays without sound).
  bool mOpen();
  bool mIsOpen() const { return mpBuffer != nullptr; }
  // Queues interleaved frames (left, right); beyond the queue's limit they are dropped.
  void mPush(const int16_t* samples, size_t frames);
  // No further samples will come: the queue's end is followed by silence.
  void mEndOfData() { mEnded = true; }
  size_t mQueuedFrames() const { return mQueue.size() / XMOVIE_SOUND_CHANNELS; }
  // Starts playing what is queued.
  void mStart();
  // Refills the buffer from the queue.
  void mTopUp();
  // The frames played since the start -> false when the device cannot tell.
  bool mPlayedFrames(uint64_t* frames);
  // Stops and releases the buffer and the device object.
  void mClose();

  // Buffer length, the part kept filled ahead, and the queue's limit, in frames.
  static constexpr uint32_t kBufferFrames = XMOVIE_SOUND_RATE;  // one second
  static constexpr uint32_t kAheadFrames = XMOVIE_SOUND_RATE / 4;
  static constexpr size_t kQueueLimitFrames = size_t{XMOVIE_SOUND_RATE} * 30;

 private:
  void mAccountPlayed();

  XSoundObject* mpObject = nullptr;
  XSoundBuffer* mpBuffer = nullptr;
  std::deque<int16_t> mQueue;
  bool mEnded = false;
  bool mPlaying = false;
  uint32_t mLastPlay = 0;  // byte position at the last look
  uint64_t mPlayed = 0;    // bytes played since the start
  uint64_t mWritten = 0;   // bytes written since the start
  uint32_t mWriteAt = 0;   // where the next write goes
  uint64_t mLastLook = 0;  // platform counter at the last look
};

}  // namespace zarbo
