// Writes the seed corpus of the movie fuzz target with the test movie writer:
// a small MPEG-1 program stream with sound, one without, a raw AVI, and an
// MPEG-1 stream of a picture narrower than the converter's blocks of pixels.
//
//   make_movie_seeds <corpus folder>
#include <cstdio>
#include <string>

#include "content/movie_writer.h"

using namespace zarbo;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_movie_seeds <corpus folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  TestMovie tone;
  tone.width = 32;
  tone.height = 24;
  tone.frames = TestMovieColours(3);
  tone.toneHz = 440;
  TestMovie silent = tone;
  silent.toneHz = 0;
  TestMovie raw = silent;
  raw.kind = TestMovie::Kind::RawAvi;
  raw.width = 16;
  raw.height = 16;
  TestMovie narrow = silent;
  narrow.width = 3;
  narrow.height = 2;
  narrow.frames = TestMovieColours(2);
  int failures = 0;
  for (const auto& [name, movie] : {std::pair{"tone.mpg", tone}, std::pair{"silent.mpg", silent},
                                    std::pair{"raw.avi", raw}, std::pair{"narrow.mpg", narrow}}) {
    const std::string error = WriteTestMovie(folder + "/" + name, movie);
    if (!error.empty()) {
      std::fprintf(stderr, "make_movie_seeds: %s: %s\n", name, error.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
