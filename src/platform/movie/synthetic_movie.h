// Synthetic movie streams for headless runs and tests: a given number of
// frames at a given size and rate, each frame one flat colour of a fixed
// sequence, with an optional sine tone as its sound. They pace and pass over
// late frames exactly as the FFmpeg streams do, on the same clock.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/movie/movie_stream.h"

namespace zarbo {

struct XSyntheticMovie {
  std::string name;  // the file name it answers to (case-insensitive)
  uint32_t width = 320;
  uint32_t height = 240;
  uint32_t frames = 10;
  uint32_t framesPerSecond = 25;
  uint32_t toneHz = 0;  // 0: no sound
};

// The colour of frame `index` (red, green, blue).
std::array<uint8_t, 3> XSyntheticMovieColour(uint32_t index);

// A synthetic stream on its own (what the source opens).
std::unique_ptr<MovieStream> XMakeSyntheticMovie(const XSyntheticMovie& movie, int32_t* result);

// Opens the synthetic movie whose name matches the last component of the
// path; every other path is not found.
class SyntheticMovieSource final : public MovieSource {
 public:
  void mAdd(XSyntheticMovie movie) { mMovies.push_back(std::move(movie)); }
  std::unique_ptr<MovieStream> mOpen(const std::string& path, int32_t* result) override;

  int mOpens = 0;  // successful opens
  std::string mLastPath;

 private:
  std::vector<XSyntheticMovie> mMovies;
};

}  // namespace zarbo
