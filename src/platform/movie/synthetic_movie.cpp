/*
 * Makes synthetic movie streams. Each frame is one flat colour from XSyntheticMovieColour, stamped
 * index / fps, timed by MovieFrameTimes and paced on a MovieClock. When toneHz is set, a sine tone
 * is pushed into a MovieSound half a second ahead of the picture. XMakeSyntheticMovie checks the
 * size and rate before making a stream, and SyntheticMovieSource picks a movie by the last
 * component of its path. mStart must come before mNextFrame.
 */
#include "platform/movie/synthetic_movie.h"

#include <strings.h>

#include <cmath>
#include <memory>

#include "platform/dialogs.h"
#include "platform/movie/movie_clock.h"
#include "platform/movie/movie_sound.h"

namespace zarbo {

namespace {

// Frames of sound pushed ahead of the picture being shown.
constexpr uint32_t kToneAheadFrames = XMOVIE_SOUND_RATE / 2;

class SyntheticMovieStream final : public MovieStream {
 public:
  explicit SyntheticMovieStream(const XSyntheticMovie& movie)
      : mMovie(movie), mTimes(1000000 / movie.framesPerSecond) {}
  ~SyntheticMovieStream() override { mStop(); }

  XMovieInfo mInfo() const override { return {mMovie.width, mMovie.height, mMovie.toneHz != 0}; }

  int32_t mStart() override {
    if (mStarted) return XMovie_Ok;
    if (mMovie.toneHz) {
      mpSound = std::make_unique<MovieSound>();
      // Without a sound output, the stream runs on the platform clock alone.
      if (!mpSound->mOpen()) {
        XTrace("movie: no sound output, the movie plays silent");
        mpSound.reset();
      }
    }
    if (mpSound) {
      // Half a second is queued before playback, so the buffer starts with sound in it.
      mPushTone(kToneAheadFrames);
      mpSound->mStart();
    }
    mClock.mStart(mpSound.get());
    mStarted = true;
    return XMovie_Ok;
  }

  int32_t mNextFrame(uint8_t* pixels, int32_t pitch, XMoviePixels format) override {
    // These checks come before the end check, so a bad buffer is reported even once the stream has
    // ended.
    if (!pixels || pitch < static_cast<int32_t>(mMovie.width * 2)) return XMovie_BadFormat;
    if (mEnded) return XMovie_End;
    if (!mStarted) return XMovie_NotStarted;
    for (;;) {
      if (mNext >= mMovie.frames) {
        mEnded = true;
        return XMovie_End;
      }
      const uint32_t index = mNext++;
      ++mDecoded;
      // Frame 3 at 25 fps is stamped 120000 us.
      const int64_t due = mTimes.mNext(true, static_cast<int64_t>(index) * 1000000 / mMovie.framesPerSecond);
      // A frame due at 120000 keeps the tone up to 5292 + 22050 = 27342 sound frames.
      if (mpSound) mPushTone(static_cast<uint64_t>(due) * XMOVIE_SOUND_RATE / 1000000 + kToneAheadFrames);
      // A skipped frame still counts as decoded and is not waited for.
      if (mTimes.mLate(due, mClock.mNowUs())) {
        ++mSkipped;
        continue;
      }
      mClock.mWaitUntil(due);
      const auto [r, g, b] = XSyntheticMovieColour(index);
      // r 40, g 220, b 16 pack to 5<<11 | 55<<5 | 2 = 12002 in 5-6-5.
      const uint16_t value = format == XMoviePixels::Rgb565
                                 ? static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3))
                                 : static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
      for (uint32_t y = 0; y < mMovie.height; ++y) {
        uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        for (uint32_t x = 0; x < mMovie.width; ++x) {
          // The low byte is written first.
          row[2 * x] = static_cast<uint8_t>(value & 0xFF);
          row[2 * x + 1] = static_cast<uint8_t>(value >> 8);
        }
      }
      return XMovie_Ok;
    }
  }

  void mStop() override {
    mClock.mStop();
    if (mpSound) mpSound->mClose();
    mpSound.reset();
    mStarted = false;
    // A stopped stream returns End from then on, even after another mStart.
    mEnded = true;
  }
  uint32_t mFramesDecoded() const override { return mDecoded; }
  uint32_t mFramesSkipped() const override { return mSkipped; }

 private:
  // Pushes the tone up to sound frame `until` (never past the movie's end).
  void mPushTone(uint64_t until) {
    // 10 frames at 25 fps end the tone at 17640 sound frames.
    const uint64_t end = uint64_t{mMovie.frames} * XMOVIE_SOUND_RATE / mMovie.framesPerSecond;
    if (until > end) until = end;
    std::vector<int16_t> samples;
    while (mToneFrames < until) {
      // The phase comes from the absolute frame count, so the sine runs on unbroken across pushes;
      // the same sample goes to both channels.
      const double phase =
          2.0 * 3.14159265358979323846 * mMovie.toneHz * static_cast<double>(mToneFrames) / XMOVIE_SOUND_RATE;
      const auto value = static_cast<int16_t>(std::lround(8000.0 * std::sin(phase)));
      samples.push_back(value);
      samples.push_back(value);
      ++mToneFrames;
    }
    if (!samples.empty()) mpSound->mPush(samples.data(), samples.size() / 2);
    // Once the tone reaches the movie's end, the sound is told that no more data comes.
    if (mToneFrames >= end) mpSound->mEndOfData();
  }

  XSyntheticMovie mMovie;
  MovieFrameTimes mTimes;
  MovieClock mClock;
  std::unique_ptr<MovieSound> mpSound;
  uint64_t mToneFrames = 0;
  uint32_t mNext = 0;
  bool mStarted = false;
  bool mEnded = false;
  uint32_t mDecoded = 0;
  uint32_t mSkipped = 0;
};

}  // namespace

std::array<uint8_t, 3> XSyntheticMovieColour(uint32_t index) {
  // Frame 0 is 40, 220, 16.
  return {static_cast<uint8_t>(40 + 24 * (index % 9)), static_cast<uint8_t>(220 - 16 * (index % 13)),
          static_cast<uint8_t>((index * 53 + 16) % 256)};
}

std::unique_ptr<MovieStream> XMakeSyntheticMovie(const XSyntheticMovie& movie, int32_t* result) {
  int32_t outcome = XMovie_Ok;
  if (movie.width == 0 || movie.height == 0 || movie.width > XMOVIE_MAX_SIDE ||
      movie.height > XMOVIE_MAX_SIDE)
    outcome = XMovie_NoVideo;
  else if (movie.framesPerSecond == 0 || movie.framesPerSecond > 1000)
    outcome = XMovie_BadFile;
  if (result) *result = outcome;
  if (outcome != XMovie_Ok) return nullptr;
  return std::make_unique<SyntheticMovieStream>(movie);
}

std::unique_ptr<MovieStream> SyntheticMovieSource::mOpen(const std::string& path, int32_t* result) {
  const size_t slash = path.find_last_of("/\\");
  const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  for (const XSyntheticMovie& movie : mMovies) {
    // The first match decides: a match that fails its checks returns null with its result, and
    // later entries are not tried.
    if (strcasecmp(movie.name.c_str(), leaf.c_str()) != 0) continue;
    auto stream = XMakeSyntheticMovie(movie, result);
    if (stream) {
      ++mOpens;
      mLastPath = path;
    }
    return stream;
  }
  if (result) *result = XMovie_NotFound;
  return nullptr;
}

}  // namespace zarbo
