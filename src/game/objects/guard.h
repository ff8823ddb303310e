// Guards: the law enforcers of a building.
#pragma once

#include "game/objects/law.h"

namespace zarbo {

class Guard : public Law {
 public:
  int32_t mWeaponSkill() override { return 15; }
  // Used for Guard and Law objects at level start with roll 0. With a non-zero
  // roll the object becomes a dog handler (flags bit 17) one time in four; a
  // dog handler gets a Dog (subtype 1) beside it that follows it. Returns the
  // dog, or null.
  static Object* mSpawnDog(Object* object, int32_t roll);
};

}  // namespace zarbo
