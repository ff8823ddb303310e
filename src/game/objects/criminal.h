// Criminals: armed persons of the underworld.
#pragma once

#include "game/objects/person.h"

namespace zarbo {

class Criminal : public Person {
 public:
  int32_t mSearchValue() override { return 10; }
  int32_t mWeaponSkill() override;
};

}  // namespace zarbo
