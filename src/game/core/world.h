// Stand-in for the world of one level, until the world is built in full: the
// map, the object manager, the player, the kill statistics and the world's
// random generator.
#pragma once

#include <cstdint>

#include "game/core/kill_statistics.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/player/player.h"
#include "platform/service.h"

namespace zarbo {

class World {
 public:
  World() = default;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // 0..n-1 from the world's seeded generator; 0 for n = 0 (the seed is kept).
  uint32_t mRandom(uint32_t n);

  Map moMap;
  ObjectManager moObjectManager;
  Player moPlayer;
  KillStatistics moKillStatistics;
  uint32_t muRandomSeed = 0;
};

// The installed world (tests install their own for a scope).
inline World& XWorld() {
  return XService<World>::mGet();
}

}  // namespace zarbo
