// Writes small movie files with FFmpeg's own encoders and muxers: an MPEG-1
// program stream (MPEG-1 video, MP2 sound) or an AVI of raw 24-bit frames.
// Each frame is one flat colour, or with `pattern` a picture with some detail
// (a moving gradient over the colour) for timing decoders realistically.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zarbo {

struct TestMovie {
  enum class Kind { Mpeg1, RawAvi };
  Kind kind = Kind::Mpeg1;
  uint32_t width = 160;
  uint32_t height = 120;
  uint32_t framesPerSecond = 25;
  std::vector<std::array<uint8_t, 3>> frames;  // red, green, blue of each frame
  uint32_t toneHz = 0;                         // 0: no sound (MPEG-1 only: MP2 at 44100 Hz stereo)
  bool pattern = false;
  bool video = true;  // false: the sound alone (MPEG-1 only)
};

// A movie of `count` frames of distinct flat colours, far apart from each other.
std::vector<std::array<uint8_t, 3>> TestMovieColours(uint32_t count);

// Writes the movie -> an empty string, or what failed.
std::string WriteTestMovie(const std::string& path, const TestMovie& movie);

}  // namespace zarbo
