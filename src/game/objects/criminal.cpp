#include "game/objects/criminal.h"

namespace zarbo {

int32_t Criminal::mWeaponSkill() {
  return 50;
}

}  // namespace zarbo
