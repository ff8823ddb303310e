// The generated content's movies: the intro and the outro and their German
// forms play two seconds each (50 frames) at 320 x 240 with sound, and each
// looks unlike the others from its first frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/movie/ffmpeg_movie.h"
#include "content/game_content_audio.h"
#include "support/temp_dir.h"

namespace zarbo {
namespace {

struct Played {
  uint32_t frames = 0;
  int firstRed = 0, firstGreen = 0, firstBlue = 0;  // the first frame's centre
};

Played Play(const std::string& path) {
  Played played;
  int32_t result = 0;
  std::unique_ptr<MovieStream> stream = XOpenFfmpegMovie(path, &result);
  if (!stream) {
    ADD_FAILURE() << path << " does not open: " << result;
    return played;
  }
  const XMovieInfo info = stream->mInfo();
  EXPECT_EQ(info.width, 320u) << path;
  EXPECT_EQ(info.height, 240u) << path;
  EXPECT_TRUE(info.hasSound) << path;
  EXPECT_EQ(stream->mStart(), XMovie_Ok);
  std::vector<uint16_t> pixels(size_t(info.width) * info.height);
  while (stream->mNextFrame(reinterpret_cast<uint8_t*>(pixels.data()), int32_t(info.width * 2),
                            XMoviePixels::Rgb565) == XMovie_Ok) {
    if (played.frames++ == 0) {
      const uint16_t v = pixels[size_t(info.height / 2) * info.width + info.width / 2];
      played.firstRed = (v >> 11) << 3;
      played.firstGreen = ((v >> 5) & 63) << 2;
      played.firstBlue = (v & 31) << 3;
    }
  }
  return played;
}

TEST(ContentMoviesTest, FourMoviesOfTwoSecondsEachUnlikeTheOthers) {
  HeadlessBackend backend;  // the movies' clock is the virtual one
  TempDir dir;
  ASSERT_EQ(WriteGameMovies(dir.mPath().string()), "");
  const std::filesystem::path fmv = dir.mPath() / "Data" / "Fmv";
  std::vector<Played> movies;
  for (const char* name : {"intro.mpg", "intro.ger.mpg", "outro.mpg", "outro.ger.mpg"}) {
    movies.push_back(Play((fmv / name).string()));
    EXPECT_EQ(movies.back().frames, 50u) << name;
  }
  for (size_t a = 0; a < movies.size(); ++a)
    for (size_t b = a + 1; b < movies.size(); ++b) {
      const int apart = std::abs(movies[a].firstRed - movies[b].firstRed) +
                        std::abs(movies[a].firstGreen - movies[b].firstGreen) +
                        std::abs(movies[a].firstBlue - movies[b].firstBlue);
      EXPECT_GT(apart, 100) << "movies " << a << " and " << b << " start alike";
    }
}

}  // namespace
}  // namespace zarbo
