#include "game/ui/in_game_interface.h"

#include "game/core/world.h"
#include "game/objects/crew.h"

namespace zarbo {

template <>
InGameInterface& XService<InGameInterface>::mDefault() {
  static InGameInterface interface;
  return interface;
}

int32_t InGameInterface::mGetCrewMembersInside(const Object* object, Crew** out) const {
  if (!object) return 0;
  int32_t n = 0;
  for (Object* o = XWorld().moObjectManager.mGetFirstOfType(ObjectTypeCrew); o && n < 10;
       o = o->mGetNextOfType()) {
    if (!o->mIsInPlay() || o->container != object) continue;
    if (out) out[n] = static_cast<Crew*>(o);
    ++n;
  }
  return n;
}

}  // namespace zarbo
