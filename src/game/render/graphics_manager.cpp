/*
 * Function-local statics give one graphics manager and two 64-item draw lists, each built on its
 * first call.
 */
#include "game/render/graphics_manager.h"

namespace zarbo {

template <>
GraphicsManager& XService<GraphicsManager>::mDefault() {
  static GraphicsManager manager;
  return manager;
}

DrawList& XPostDrawList() {
  static DrawList list(64);
  return list;
}

DrawList& XInGameInterfaceDrawList() {
  static DrawList list(64);
  return list;
}

}  // namespace zarbo
