// Stand-in for the movie player until the interface issue builds it: a movie
// whose file exists plays a fixed number of frames of a flat colour; one that
// does not exist does not play.
#pragma once

#include <cstdint>
#include <string>

#include "platform/service.h"

namespace zarbo {

class MoviePlayer {
 public:
  int32_t mPrepareTarget() { return 1; }
  // -> the playing flag.
  int32_t mPlay(const char* name);
  void mStop() { miPlaying = 0; }
  // Renders the next frame and stops at the end of the stream -> 0.
  int32_t mUpdate(int32_t flag);

  int32_t miPlaying = 0;
  int32_t miFramesLeft = 0;
  int32_t miFramesPerMovie = 50;  // two seconds at 25 frames per second
  int32_t miFramesShown = 0;
  std::string msLastPath;
};

inline MoviePlayer& XMoviePlayer() {
  return XService<MoviePlayer>::mGet();
}

}  // namespace zarbo
