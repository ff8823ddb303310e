// Stand-in for the player: only what the object core asks of it, until the
// player itself is built.
#pragma once

#include <cstdint>

namespace zarbo {

class Player {
 public:
  // 1 when a crew member in play carries an Equipment of that subtype.
  int32_t mAnyCrewCarriesEquipment(int32_t subtype) const;
};

}  // namespace zarbo
