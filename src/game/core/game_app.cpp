/*
 * Provides the default GameApp instance that XGameApp returns when nothing else is installed.
 */
#include "game/core/game_app.h"

namespace zarbo {

template <>
GameApp& XService<GameApp>::mDefault() {
  static GameApp app;
  return app;
}

}  // namespace zarbo
