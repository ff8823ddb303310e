// The movie stream over any bytes: opened from a file (the library reads
// files only), started, and played to its end or to 64 frames on the virtual
// clock, with its sound fed to the headless sound device.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "input_file.h"
#include "platform/movie/ffmpeg_movie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zarbo::fuzz::XFuzzInputFile input("movie", data, size);
  if (!input.mWritten()) return 0;
  const char* path = input.mGetPath();
  int32_t result = 0;
  if (auto stream = zarbo::XOpenFfmpegMovie(path, &result)) {
    const zarbo::XMovieInfo info = stream->mInfo();
    if (info.width == 0 || info.height == 0 || info.width > zarbo::XMOVIE_MAX_SIDE ||
        info.height > zarbo::XMOVIE_MAX_SIDE)
      std::abort();
    std::vector<uint16_t> pixels(static_cast<size_t>(info.width) * info.height);
    stream->mStart();
    for (int frame = 0; frame < 64; ++frame) {
      if (stream->mNextFrame(reinterpret_cast<uint8_t*>(pixels.data()), static_cast<int32_t>(info.width * 2),
                             zarbo::XMoviePixels::Rgb565) != zarbo::XMovie_Ok)
        break;
    }
  }
  return 0;
}
