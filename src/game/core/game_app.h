// Stand-in for the application object: the pause word, the sound flag and the
// crew speed that the world's objects read, until the application is built.
#pragma once

#include <cstdint>

#include "platform/service.h"

namespace zarbo {

class GameApp {
 public:
  // 0 running; 1 paused by the game (a script dialog, an interface panel);
  // 2 paused by the player.
  int32_t miPause = 0;
  // 1: the game plays sounds.
  int32_t miSoundFlag = 1;
  // The crew, guard and police classes derive their speeds from it.
  int32_t miCrewSpeed = 36;
};

// The installed application object (tests install their own for a scope).
inline GameApp& XGameApp() {
  return XService<GameApp>::mGet();
}

}  // namespace zarbo
