/*
 * Gives the WorldLink service slot a static base link whose every call does nothing.
 */
#include "game/world/world_link.h"

namespace zarbo {

template <>
WorldLink& XService<WorldLink>::mDefault() {
  static WorldLink none;
  return none;
}

}  // namespace zarbo
