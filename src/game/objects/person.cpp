#include "game/objects/person.h"

#include "game/core/world.h"

namespace zarbo {

int32_t PersonStatRanges::mRandomWalkSpeed() const {
  return walkBase + static_cast<int32_t>(XWorld().mRandom(static_cast<uint32_t>(walkSpread)));
}

int32_t PersonStatRanges::mRandomRunSpeed() const {
  return runBase + static_cast<int32_t>(XWorld().mRandom(static_cast<uint32_t>(runSpread)));
}

int32_t PersonStatRanges::mRandomHitPoints() const {
  return hitPointsBase + static_cast<int32_t>(XWorld().mRandom(static_cast<uint32_t>(hitPointsSpread)));
}

}  // namespace zarbo
