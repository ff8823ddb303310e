/*
 * Supplies the default installed World and its seeded generator used by mRandom.
 */
#include "game/core/world.h"

namespace zarbo {

template <>
World& XService<World>::mDefault() {
  static World world;
  return world;
}

uint32_t World::mRandom(uint32_t n) {
  if (n == 0) return 0;
  // The seed steps in unsigned 32-bit arithmetic, wrapping: from seed 0 it becomes 9439, and n 10
  // then gives 9.
  muRandomSeed = muRandomSeed * 9377u + 9439u;
  return muRandomSeed % n;
}

}  // namespace zarbo
