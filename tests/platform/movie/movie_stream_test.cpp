/*
 * Tests movie streams opened from test files and made synthetically, all paced by the headless
 * backend's clock. The fixture writes each movie into a temporary directory and opens it. Before
 * each frame it fills a pixel vector with 0xABCD, decodes the frame into it, and reads elapsed
 * milliseconds from the counter saved at start. The cases cover 40 ms frame timing, colour
 * precision in Rgb565 and Rgb555, writes kept inside the caller's rows, refused and truncated
 * files, skipping of late frames, sound position as the clock and falling back to the platform
 * clock, and the frame time arithmetic of MovieFrameTimes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/headless/headless_sound_device.h"
#include "platform/movie/ffmpeg_movie.h"
#include "platform/movie/movie_clock.h"
#include "platform/movie/synthetic_movie.h"
#include "content/movie_writer.h"
#include "support/temp_dir.h"

namespace zarbo {
namespace {

// Colour channels scaled back to the 0–255 range, with the bits the format drops left at zero.
struct Rgb {
  int r, g, b;
};

// Rgb565 keeps 5 red, 6 green and 5 blue bits and Rgb555 keeps 5 of each, ignoring bit 15. For
// example 0xF800 in Rgb565 gives r = 31 << 3 = 248, g = 0, b = 0.
Rgb Decode(uint16_t v, XMoviePixels format) {
  if (format == XMoviePixels::Rgb565) return {(v >> 11) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3};
  return {((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3};
}

class MovieStreamTest : public ::testing::Test {
 protected:
  std::string mWrite(const std::string& name, const TestMovie& movie) {
    const std::string path = dir.mFile(name);
    // A non-empty error fails the test, but the path is still returned so the caller goes on.
    const std::string error = WriteTestMovie(path, movie);
    EXPECT_EQ(error, "");
    return path;
  }
  std::unique_ptr<MovieStream> mOpen(const std::string& path, int32_t* result = nullptr) {
    int32_t local = 0;
    // With no result pointer given, the open's result goes to a discarded local.
    return XOpenFfmpegMovie(path, result ? result : &local);
  }
  // Takes the next frame into `pixels` (sized for the stream).
  int32_t mNext(MovieStream& stream, XMoviePixels format = XMoviePixels::Rgb565) {
    const XMovieInfo info = stream.mInfo();
    // The refill with 0xABCD makes pixels the stream did not write stand out. The pitch passed is
    // width * 2, so the rows lie packed.
    pixels.assign(static_cast<size_t>(info.width) * info.height, 0xABCD);
    return stream.mNextFrame(reinterpret_cast<uint8_t*>(pixels.data()), static_cast<int32_t>(info.width * 2),
                             format);
  }
  Rgb mAt(const MovieStream& stream, uint32_t x, uint32_t y, XMoviePixels format = XMoviePixels::Rgb565) {
    return Decode(pixels[static_cast<size_t>(y) * stream.mInfo().width + x], format);
  }
  // Counter ticks since mStartClock are converted to milliseconds by the clock's rate, and integer
  // division truncates.
  uint64_t mElapsedMs() { return (backend.mClock.mCounter() - mStart) * 1000 / backend.mClock.mRate(); }
  void mStartClock(MovieStream& stream) {
    // The counter is read before the stream starts, so elapsed time includes any time the start
    // itself takes.
    mStart = backend.mClock.mCounter();
    ASSERT_EQ(stream.mStart(), XMovie_Ok);
  }

  HeadlessBackend backend;
  TempDir dir;
  std::vector<uint16_t> pixels;
  uint64_t mStart = 0;
};

TEST_F(MovieStreamTest, MpegWithSoundPlaysItsFramesInOrderOnTime) {
  TestMovie movie;
  movie.frames = TestMovieColours(10);
  movie.toneHz = 440;
  auto stream = mOpen(mWrite("tone.mpg", movie));
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->mInfo().width, 160u);
  EXPECT_EQ(stream->mInfo().height, 120u);
  EXPECT_TRUE(stream->mInfo().hasSound);
  mStartClock(*stream);
  for (uint32_t k = 0; k < 10; ++k) {
    ASSERT_EQ(mNext(*stream), XMovie_Ok) << k;
    // Frame k is handed over exactly 40 * k ms after the start on the headless clock.
    EXPECT_EQ(mElapsedMs(), 40u * k) << k;
    // The centre and two points near the corners are sampled, with a tolerance of 20 for the lossy
    // encoding.
    for (auto [x, y] : {std::pair{80u, 60u}, std::pair{5u, 5u}, std::pair{150u, 110u}}) {
      const Rgb got = mAt(*stream, x, y);
      const auto want = movie.frames[k];
      EXPECT_NEAR(got.r, want[0], 20) << "frame " << k;
      EXPECT_NEAR(got.g, want[1], 20) << "frame " << k;
      EXPECT_NEAR(got.b, want[2], 20) << "frame " << k;
    }
  }
  EXPECT_EQ(mNext(*stream), XMovie_End);
  EXPECT_EQ(pixels[0], 0xABCD);  // untouched at the end
  // Once the end is reached, asking again keeps returning XMovie_End.
  EXPECT_EQ(mNext(*stream), XMovie_End);
  EXPECT_EQ(stream->mFramesSkipped(), 0u);
}

class RawAviTest : public MovieStreamTest, public ::testing::WithParamInterface<XMoviePixels> {};

TEST_P(RawAviTest, ColoursAreExact) {
  TestMovie movie;
  movie.kind = TestMovie::Kind::RawAvi;
  movie.width = 64;
  movie.height = 48;
  movie.frames = TestMovieColours(6);
  auto stream = mOpen(mWrite("raw.avi", movie));
  ASSERT_TRUE(stream);
  EXPECT_FALSE(stream->mInfo().hasSound);
  mStartClock(*stream);
  for (uint32_t k = 0; k < 6; ++k) {
    ASSERT_EQ(mNext(*stream, GetParam()), XMovie_Ok);
    const auto want = movie.frames[k];
    // Rgb565 has 6 green bits, so green is kept in steps of 4 rather than 8. A green of 0x7F is
    // expected as 0x7C in Rgb565 and 0x78 in Rgb555.
    const int greenStep = GetParam() == XMoviePixels::Rgb565 ? 4 : 8;
    // The frame is sampled on a grid of every 7th row and every 9th column.
    for (uint32_t y = 0; y < 48; y += 7)
      for (uint32_t x = 0; x < 64; x += 9) {
        const Rgb got = mAt(*stream, x, y, GetParam());
        ASSERT_EQ(got.r, want[0] & ~7) << k << " at " << x << "," << y;
        ASSERT_EQ(got.g, want[1] & ~(greenStep - 1)) << k << " at " << x << "," << y;
        ASSERT_EQ(got.b, want[2] & ~7) << k << " at " << x << "," << y;
      }
  }
  EXPECT_EQ(mNext(*stream, GetParam()), XMovie_End);
}

INSTANTIATE_TEST_SUITE_P(Formats, RawAviTest, ::testing::Values(XMoviePixels::Rgb565, XMoviePixels::Rgb555));

// Narrow and odd widths: each row gets its pixels, and nothing after the
// caller's last row or between its rows is written.
TEST_F(MovieStreamTest, FramesStayInsideTheCallersRows) {
  constexpr size_t kGuard = 64;  // 128 bytes after the last row
  constexpr uint16_t kUntouched = 0xABCD;
  struct Case {
    uint32_t width;
    uint32_t gap;  // bytes between rows
  };
  // The cases are very narrow widths, odd widths, and two cases with gaps between rows.
  for (const Case& c : {Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{47, 0}, Case{318, 0}, Case{319, 0}, Case{3, 6},
                        Case{319, 2}}) {
    SCOPED_TRACE("width " + std::to_string(c.width) + ", gap " + std::to_string(c.gap));
    TestMovie movie;
    movie.width = c.width;
    movie.height = 5;
    movie.frames = TestMovieColours(2);
    auto stream = mOpen(mWrite("w" + std::to_string(c.width) + ".mpg", movie));
    ASSERT_TRUE(stream);
    ASSERT_EQ(stream->mInfo().width, c.width);
    mStartClock(*stream);
    // For width 3 with a gap of 6, the pitch is 3 * 2 + 6 = 12 bytes.
    const size_t pitch = c.width * 2 + c.gap;
    // For width 3, gap 6 and height 5 this is 12 * 4 + 6 = 54 bytes, because the last row has no
    // gap after it.
    const size_t rows = pitch * (movie.height - 1) + c.width * 2;  // the last row ends at its pixels
    for (uint32_t k = 0; k < 2; ++k) {
      // Dividing by 2 and rounding up turns the row bytes into 16-bit entries, and kGuard entries
      // follow them.
      std::vector<uint16_t> buffer((rows + 1) / 2 + kGuard, kUntouched);
      auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
      ASSERT_EQ(stream->mNextFrame(bytes, static_cast<int32_t>(pitch), XMoviePixels::Rgb565), XMovie_Ok);
      for (uint32_t y = 0; y < movie.height; ++y) {
        for (uint32_t x = 0; x < c.width; ++x) {
          uint16_t v;
          std::memcpy(&v, bytes + y * pitch + x * 2, 2);
          // Each pixel of each row must be changed from the prefill value.
          ASSERT_NE(v, kUntouched) << k << " at " << x << "," << y;
          // The colour is checked inside the picture: the encoder's blocks
          // blur a narrow picture's and the edges' colours.
          if (c.width < 16 || x != c.width / 2) continue;
          const Rgb got = Decode(v, XMoviePixels::Rgb565);
          ASSERT_NEAR(got.r, movie.frames[k][0], 24) << k << " at " << x << "," << y;
          ASSERT_NEAR(got.b, movie.frames[k][2], 24) << k << " at " << x << "," << y;
        }
        if (y + 1 < movie.height) {
          for (size_t at = y * pitch + c.width * 2; at < (y + 1) * pitch; ++at)
            ASSERT_EQ(bytes[at], (kUntouched >> (8 * (at & 1))) & 0xff) << "gap after row " << y;
        }
      }
      // Every guard byte after the end of the last row must stay as filled.
      for (size_t at = rows; at < buffer.size() * 2; ++at)
        ASSERT_EQ(bytes[at], (kUntouched >> (8 * (at & 1))) & 0xff) << "byte " << at - rows << " past the rows";
    }
  }
}

TEST_F(MovieStreamTest, FilesThatAreNoMovies) {
  TestMovie good;
  good.frames = TestMovieColours(10);
  good.toneHz = 440;
  const std::string whole = mWrite("whole.mpg", good);
  TestMovie soundOnly = good;
  soundOnly.video = false;
  const std::string silentPictures = mWrite("sound.mpg", soundOnly);

  TestMovie huge;
  huge.kind = TestMovie::Kind::RawAvi;
  // Four pixels wider than XMOVIE_MAX_SIDE, so the open is expected to refuse it as having no
  // video.
  huge.width = XMOVIE_MAX_SIDE + 4;
  huge.height = 2;
  huge.frames = TestMovieColours(1);
  mWrite("huge.avi", huge);
  std::ofstream(dir.mFile("empty.mpg"), std::ios::binary).flush();
  // A fixed seed makes the noise file the same on every run.
  std::mt19937 random(7);
  {
    std::ofstream noise(dir.mFile("noise.mpg"), std::ios::binary);
    for (int i = 0; i < 20000; ++i) noise.put(static_cast<char>(random()));
  }
  // Pictures with detail, so that half the file is half the pictures.
  TestMovie detailed;
  detailed.frames = TestMovieColours(10);
  detailed.pattern = true;
  const std::string full = mWrite("full.mpg", detailed);
  std::filesystem::copy_file(full, dir.mFile("cut.mpg"));
  // Cutting the file to just over half its size leaves it able to open but ending partway through
  // its frames.
  std::filesystem::resize_file(dir.mFile("cut.mpg"), std::filesystem::file_size(full) / 2 + 37);

  struct Case {
    const char* name;
    int32_t result;  // the open's result; XMovie_Ok: opens and ends early
  };
  for (const Case& c :
       {Case{"missing.mpg", XMovie_NotFound}, Case{"empty.mpg", XMovie_BadFile}, Case{"noise.mpg", -100},
        Case{"sound.mpg", XMovie_NoVideo}, Case{"huge.avi", XMovie_NoVideo}, Case{"cut.mpg", XMovie_Ok}}) {
    SCOPED_TRACE(c.name);
    int32_t result = 0;
    auto stream = mOpen(dir.mFile(c.name), &result);
    // -100 marks a case with two acceptable refusals, because random bytes may fail as a bad file
    // or as having no video.
    if (c.result == -100) {  // refused either way
      EXPECT_FALSE(stream);
      EXPECT_TRUE(result == XMovie_BadFile || result == XMovie_NoVideo) << result;
      continue;
    }
    EXPECT_EQ(result, c.result);
    if (c.result != XMovie_Ok) {
      EXPECT_FALSE(stream);
      continue;
    }
    ASSERT_TRUE(stream);
    mStartClock(*stream);
    int frames = 0;
    while (mNext(*stream) == XMovie_Ok && frames < 20) ++frames;
    EXPECT_GT(frames, 0);
    // Fewer than the 10 written frames shows that the cut is seen as the end.
    EXPECT_LT(frames, 10);
    EXPECT_EQ(stream->mDamage(), "it ends inside its stream");
  }
  // A whole movie ends without a word of damage.
  auto stream = mOpen(whole);
  ASSERT_TRUE(stream);
  mStartClock(*stream);
  int frames = 0;
  while (mNext(*stream) == XMovie_Ok && frames < 20) ++frames;
  EXPECT_EQ(frames, 10);
  EXPECT_EQ(stream->mDamage(), "");
}

TEST_F(MovieStreamTest, OnlyPlainFilesOfMovieContainers) {
  // A playlist named like a movie is no movie: nothing it names is read.
  TestMovie good;
  good.frames = TestMovieColours(3);
  mWrite("real.mpg", good);
  // A playlist and a concat list both name real.mpg, and both must be refused rather than
  // followed.
  std::ofstream(dir.mFile("list.mpg")) << "#EXTM3U\n#EXTINF:1,\nreal.mpg\n";
  std::ofstream(dir.mFile("concat.mpg")) << "ffconcat version 1.0\nfile real.mpg\n";
  for (const char* name : {"list.mpg", "concat.mpg"}) {
    int32_t result = 0;
    EXPECT_FALSE(mOpen(dir.mFile(name), &result)) << name;
    EXPECT_NE(result, XMovie_Ok);
  }
  // A colon in the name is part of the name.
  std::filesystem::copy_file(dir.mFile("real.mpg"), dir.mFile("a:b.mpg"));
  EXPECT_TRUE(mOpen(dir.mFile("a:b.mpg")));
}

TEST_F(MovieStreamTest, PlatformClockPacesAMovieWithoutSound) {
  XSyntheticMovie movie;
  movie.frames = 5;
  int32_t result = 0;
  auto stream = XMakeSyntheticMovie(movie, &result);
  ASSERT_TRUE(stream);
  EXPECT_FALSE(stream->mInfo().hasSound);
  // Asking for a frame before mStart is refused with XMovie_NotStarted.
  EXPECT_EQ(mNext(*stream), XMovie_NotStarted);
  mStartClock(*stream);
  for (uint32_t k = 0; k < 5; ++k) {
    ASSERT_EQ(mNext(*stream), XMovie_Ok);
    EXPECT_EQ(mElapsedMs(), 40u * k);
    const auto want = XSyntheticMovieColour(k);
    const Rgb got = mAt(*stream, 17, 33);
    // The synthetic colours are exact except for the low bits that Rgb565 drops: 3 of red, 2 of
    // green and 3 of blue.
    EXPECT_EQ(got.r, want[0] & ~7);
    EXPECT_EQ(got.g, want[1] & ~3);
    EXPECT_EQ(got.b, want[2] & ~7);
  }
  EXPECT_EQ(mNext(*stream), XMovie_End);
}

TEST_F(MovieStreamTest, LateCallerSkipsFramesLateByMoreThanOne) {
  XSyntheticMovie movie;
  movie.frames = 10;
  int32_t result = 0;
  auto stream = XMakeSyntheticMovie(movie, &result);
  mStartClock(*stream);
  ASSERT_EQ(mNext(*stream), XMovie_Ok);
  // At 130 ms frames 1 (40) and 2 (80) are more than a frame late; 3 (120) is due.
  backend.mClock.mAdvanceMs(130);
  ASSERT_EQ(mNext(*stream), XMovie_Ok);
  EXPECT_EQ(stream->mFramesSkipped(), 2u);
  // The blue channel shows that the frame delivered is frame 3.
  EXPECT_EQ(mAt(*stream, 0, 0).b, XSyntheticMovieColour(3)[2] & ~7);
  // Frame 3 was already due at 130 ms, so the clock did not move.
  EXPECT_EQ(mElapsedMs(), 130u);
  // On time again: frame 4 at 160 ms.
  ASSERT_EQ(mNext(*stream), XMovie_Ok);
  EXPECT_EQ(mElapsedMs(), 160u);
  // Far too late: the rest is passed over and the movie ends.
  backend.mClock.mAdvanceMs(1000);
  EXPECT_EQ(mNext(*stream), XMovie_End);
  // The total is the 2 earlier skips plus frames 5 to 9, which makes 7.
  EXPECT_EQ(stream->mFramesSkipped(), 7u);
  // Skipped frames count as decoded too: 3 shown plus 7 skipped makes 10.
  EXPECT_EQ(stream->mFramesDecoded(), 10u);
}

TEST_F(MovieStreamTest, MpegLateCallerSkipsToo) {
  TestMovie movie;
  movie.frames = TestMovieColours(10);
  auto stream = mOpen(mWrite("late.mpg", movie));
  ASSERT_TRUE(stream);
  mStartClock(*stream);
  // The caller is 190 ms late before asking for its first frame.
  backend.mClock.mAdvanceMs(190);
  ASSERT_EQ(mNext(*stream), XMovie_Ok);
  EXPECT_EQ(stream->mFramesSkipped(), 4u);  // frames 0 to 3; frame 4 (160 ms) is late by one frame only
  const Rgb got = mAt(*stream, 80, 60);
  EXPECT_NEAR(got.g, movie.frames[4][1], 20);
  EXPECT_NEAR(got.b, movie.frames[4][2], 20);
}

// The loudest sample of the sound output so far.
int Loudest(HeadlessSoundDevice& sound) {
  int loudest = 0;
  // The sample is widened to int before abs, so -32768 does not overflow.
  for (int16_t v : sound.mCapture()) loudest = std::max(loudest, std::abs(static_cast<int>(v)));
  return loudest;
}

TEST_F(MovieStreamTest, SoundPositionIsTheClock) {
  XSyntheticMovie movie;
  movie.frames = 8;
  movie.toneHz = 440;
  int32_t result = 0;
  auto stream = XMakeSyntheticMovie(movie, &result);
  ASSERT_TRUE(stream);
  EXPECT_TRUE(stream->mInfo().hasSound);
  mStartClock(*stream);
  // Starting a stream with sound creates a single sound buffer.
  EXPECT_EQ(backend.mSound.mBufferCount(), 1u);
  const uint64_t soundStart = backend.mSound.mCapturedFrames();
  // Frame k comes when the sound reaches k / 25 s.
  for (uint32_t k = 0; k < 3; ++k) {
    ASSERT_EQ(mNext(*stream), XMovie_Ok);
    // 1764 sample frames per 40 ms video frame is 44100 per second.
    EXPECT_EQ(backend.mSound.mCapturedFrames() - soundStart, 1764u * k) << k;
  }
  EXPECT_GT(Loudest(backend.mSound), 6000);
  // Sound that runs ahead of the platform clock brings the frames forward:
  // at 200 ms of sound frame 3 (120 ms) is passed over, frame 4 (160 ms) shown at once.
  const uint64_t platformBefore = mElapsedMs();
  // 3 * 1764 sample frames move the sound 120 ms ahead, from 80 ms to 200 ms, without touching the
  // platform clock.
  backend.mSound.mMixFrames(1764 * 3);
  ASSERT_EQ(mNext(*stream), XMovie_Ok);
  EXPECT_EQ(mElapsedMs(), platformBefore);
  EXPECT_EQ(stream->mFramesSkipped(), 1u);
  EXPECT_EQ(mAt(*stream, 0, 0).b, XSyntheticMovieColour(4)[2] & ~7);
  // Destroying the stream releases its sound buffer and every sound object.
  stream.reset();
  EXPECT_EQ(backend.mSound.mBufferCount(), 0u);
  EXPECT_EQ(backend.mSound.mObjectCount(), 0u);
}

TEST_F(MovieStreamTest, StalledSoundHandsOverToThePlatformClock) {
  XSyntheticMovie movie;
  movie.frames = 4;
  movie.toneHz = 440;
  int32_t result = 0;
  auto stream = XMakeSyntheticMovie(movie, &result);
  mStartClock(*stream);
  ASSERT_EQ(mNext(*stream), XMovie_Ok);
  // An output that no longer answers: the clock goes on on the platform's
  // after a quarter second, so frame 1 (40 ms) comes at 290 ms.
  HeadlessSoundDevice stalled;  // no clock: it never mixes by itself
  {
    // For this block the stalled device is the installed SoundDevice, and the scope puts the
    // earlier one back when it ends.
    XServiceScope<SoundDevice> scope(&stalled);
    ASSERT_EQ(mNext(*stream), XMovie_Ok);
  }
  EXPECT_EQ(mElapsedMs(), 290u);
}

TEST_F(MovieStreamTest, MpegSoundReachesTheOutput) {
  TestMovie movie;
  movie.frames = TestMovieColours(10);
  movie.toneHz = 440;
  auto stream = mOpen(mWrite("tone.mpg", movie));
  ASSERT_TRUE(stream);
  mStartClock(*stream);
  while (mNext(*stream) == XMovie_Ok) {
  }
  // The threshold is lower than the synthetic movie's 6000 because the file's sound passes through
  // an encoder.
  EXPECT_GT(Loudest(backend.mSound), 5000);
  EXPECT_EQ(stream->mFramesSkipped(), 0u);
}

TEST_F(MovieStreamTest, NoSoundOutputPlaysSilentOnThePlatformClock) {
  // Creating a sound output fails with XSound_NoDriver, so the tone cannot be played.
  backend.mSound.mRefuseCreate(XSound_NoDriver);
  XSyntheticMovie movie;
  movie.frames = 3;
  movie.toneHz = 440;
  int32_t result = 0;
  auto stream = XMakeSyntheticMovie(movie, &result);
  mStartClock(*stream);
  for (uint32_t k = 0; k < 3; ++k) {
    ASSERT_EQ(mNext(*stream), XMovie_Ok);
    EXPECT_EQ(mElapsedMs(), 40u * k);
  }
  // No sound object is left behind after the refused creation.
  EXPECT_EQ(backend.mSound.mObjectCount(), 0u);
}

TEST(MovieFrameTimesTest, StampsAreMonotonicAndBounded) {
  // Frame length is given in microseconds, so 40000 is 40 ms.
  MovieFrameTimes times(40000);
  EXPECT_EQ(times.mNext(true, 5000000), 0);  // the first frame starts the clock
  EXPECT_EQ(times.mNext(true, 5040000), 40000);
  EXPECT_EQ(times.mNext(false, 0), 80000);           // no stamp: one frame on
  EXPECT_EQ(times.mNext(true, 4000000), 80000);      // never backwards
  // The stamp is capped at one second past the last one: 80000 + 1000000 = 1080000.
  EXPECT_EQ(times.mNext(true, INT64_MAX), 1080000);  // at most a second per frame
  // A stamp far in the past keeps the last time, because times never go backwards.
  EXPECT_EQ(times.mNext(true, INT64_MIN), 1080000);
  // A frame is late only when it is more than one frame length behind: 40001 µs is late and 40000
  // µs is not.
  EXPECT_TRUE(times.mLate(0, 40001));
  EXPECT_FALSE(times.mLate(0, 40000));
  // Frame length is clamped to between 1000 µs and 1000000 µs.
  EXPECT_EQ(MovieFrameTimes(0).mFrameUs(), 1000);
  EXPECT_EQ(MovieFrameTimes(INT64_MAX).mFrameUs(), 1000000);
}

}  // namespace
}  // namespace zarbo
