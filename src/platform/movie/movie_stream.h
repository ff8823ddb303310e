// The movie stream service: open a movie file (MPEG, AVI) → its picture size
// and whether it has sound; start it; take the frame that is due on the
// stream clock, converted to the display's 16-bit format at the movie's size,
// or learn that it has ended; stop and release it (destroy the stream).
//
// The stream clock is the movie sound's play position, or the platform clock
// for a movie without sound. Taking a frame sleeps on the platform clock (so
// the headless backend does not wait in real time) until that frame is due,
// and passes over frames that are late by more than one frame.
//
// The service opens files through FFmpeg on every backend (ffmpeg_movie.h);
// headless runs and tests may install a source of synthetic streams
// (synthetic_movie.h).
// Results are XMovieResult values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/service.h"

namespace zarbo {

enum XMovieResult : int32_t {
  XMovie_Ok = 0,
  XMovie_End = 1,          // the stream has no further frame
  XMovie_Failed = -1,      // generic failure
  XMovie_NotFound = -2,    // no such file
  XMovie_BadFile = -3,     // not a movie this library reads, or cut short before its first picture
  XMovie_NoVideo = -4,     // no picture stream, or a picture of no size or too large a one
  XMovie_BadFormat = -5,   // a pixel format other than 5-6-5 and 5-5-5, or no pixels
  XMovie_NotStarted = -6,  // a frame asked of a stream that is not running
  XMovie_OutOfMemory = -7,
};

// The 16-bit pixel layouts a frame can be converted to.
enum class XMoviePixels : uint8_t {
  Rgb565,
  Rgb555,
};

// The largest picture side a movie may have.
inline constexpr uint32_t XMOVIE_MAX_SIDE = 4096;

struct XMovieInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  bool hasSound = false;
};

// One open movie. Destroying it stops it and frees everything it holds.
class MovieStream {
 public:
  virtual ~MovieStream() = default;
  virtual XMovieInfo mInfo() const = 0;
  // Starts the stream clock (and the sound) at the first frame.
  virtual int32_t mStart() = 0;
  // Sleeps until the next frame is due, passing over frames more than one
  // frame late, and writes it as rows of `pitch` bytes -> XMovie_Ok, or
  // XMovie_End when there is none left (the pixels are then untouched).
  virtual int32_t mNextFrame(uint8_t* pixels, int32_t pitch, XMoviePixels format) = 0;
  // Stops the clock and the sound; a stopped stream gives no further frame.
  virtual void mStop() = 0;
  // Frames decoded so far, and the ones of them passed over for lateness.
  virtual uint32_t mFramesDecoded() const = 0;
  virtual uint32_t mFramesSkipped() const = 0;
  // Once it has ended: why it ended before the end of its movie (its file
  // ends inside its stream, its data cannot be read on, its pictures stop
  // decoding); empty when it ended whole, and while it plays.
  virtual std::string mDamage() const { return std::string(); }
};

class MovieSource {
 public:
  virtual ~MovieSource() = default;
  // Opens a file by its platform path (already resolved) -> the stream, or
  // null with the reason in `result`.
  virtual std::unique_ptr<MovieStream> mOpen(const std::string& path, int32_t* result) = 0;
};

// The movie source of the running program (FFmpeg when none is installed).
inline MovieSource& XMovieSource() {
  return XService<MovieSource>::mGet();
}

}  // namespace zarbo
