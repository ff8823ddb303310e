// The player, as far as the object core asks it until the player issue builds
// it in full.
#pragma once

#include <cstdint>

namespace zarbo {

class Player {
 public:
  // 1 when a crew member in play carries an Equipment of that subtype.
  int32_t mAnyCrewCarriesEquipment(int32_t subtype) const;
};

}  // namespace zarbo
