// Movie streams on FFmpeg: MPEG (program, transport and elementary streams)
// and AVI files, with whatever codecs the library decodes. Each open movie
// has its own demuxer, decoders and converters, freed with the stream; there
// is no global start-up. Only plain files are read: no other protocol, and
// only those four containers, so that a file named like a movie can never
// make the library fetch or read anything else.
//
// Pictures are converted with libswscale; the sound is decoded, resampled
// with libswresample to 16-bit stereo at 44100 Hz and fed to the movie's own
// buffer on the sound device (movie_sound.h), whose play position is then the
// stream clock.
#pragma once

#include <memory>
#include <string>

#include "platform/movie/movie_stream.h"

namespace zarbo {

class FfmpegMovieSource final : public MovieSource {
 public:
  std::unique_ptr<MovieStream> mOpen(const std::string& path, int32_t* result) override;
};

// Opens a movie file with FFmpeg (what the default movie source does).
std::unique_ptr<MovieStream> XOpenFfmpegMovie(const std::string& path, int32_t* result);

}  // namespace zarbo
