// The movie player: plays one movie (MPEG or AVI) at a time from the movie
// folder through the platform's movie stream into a sample surface of the
// movie's size, and blits each frame onto the display's primary surface:
// across the full screen width and centred in a 4:3 area in full-screen mode,
// onto the window's client area in windowed mode. The movie states drive it:
// prepare and play on entering, one update per frame at 25 frames per second,
// stop on Escape; the playing flag clears at the end of the stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/movie/movie_stream.h"
#include "platform/service.h"

namespace zarbo {

class MoviePlayer {
 public:
  MoviePlayer() = default;
  ~MoviePlayer();
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  int32_t mPrepareTarget();
  // Plays `name` from the movie folder -> 1 when it plays, 0 when it cannot
  // be opened (the pointer then stays visible).
  int32_t mPlay(const char* name);
  // The next frame; stops the player at the end of the stream -> 0.
  int32_t mUpdate(int32_t flag);
  // Stops a playing movie and releases it; always lets the pointer show.
  void mStop();

  // Steps of mPlay, visible for tests.
  int32_t mOpen(const std::string& path);
  int32_t mOpenStream(const std::string& path);
  int32_t mStart();
  int32_t mCreateSample();
  // -> 1 at the end of the stream, else 0.
  int32_t mRenderFrame();
  void mRelease();

  // The destination of a frame on a surface `targetWidth` wide in full-screen
  // mode, before clipping.
  static XDisplayRect mFullScreenRect(int32_t targetWidth, int32_t movieWidth, int32_t movieHeight);

  int32_t miPlaying = 0;
  std::unique_ptr<MovieStream> mpStream;       // the open movie
  XDisplaySurface* mpSampleSurface = nullptr;  // the movie's frame, in the screen's format
  XDisplayRect mSampleRect{};                  // 0, 0, movie width, movie height
  XMoviePixels mSamplePixels = XMoviePixels::Rgb565;
  bool mbSample = false;                // the sample is set up and the stream runs
  XDisplaySurface* mpTarget = nullptr;  // the display's primary surface
  char macPath[260] = {};               // the current movie's path
  // The last frame's rectangles on the target and in the sample (after clipping).
  XDisplayRect mLastDestination{};
  XDisplayRect mLastSource{};
  uint32_t muFramesShown = 0;
  uint32_t muPlayStartFrames = 0;  // muFramesShown when the current movie started
};

inline MoviePlayer& XMoviePlayer() {
  return XService<MoviePlayer>::mGet();
}

}  // namespace zarbo
