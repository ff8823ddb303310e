#include "game/player/player.h"

#include "game/core/world.h"
#include "game/objects/crew.h"

namespace zarbo {

int32_t Player::mAnyCrewCarriesEquipment(int32_t subtype) const {
  for (Object* o = XWorld().moObjectManager.mGetFirstOfType(ObjectTypeCrew); o; o = o->mGetNextOfType()) {
    auto* crew = static_cast<Crew*>(o);
    if (crew->mIsInPlay() && crew->mHasEquipment(subtype)) return 1;
  }
  return 0;
}

}  // namespace zarbo
