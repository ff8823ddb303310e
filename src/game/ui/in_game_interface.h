// The in-game interface, as far as the object core asks it until the
// interface issue builds it in full.
#pragma once

#include <cstdint>

#include "platform/service.h"

namespace zarbo {

class Object;
class Crew;

class InGameInterface {
 public:
  // The crew members of the crew panel whose container is the object, written
  // to out (room for 10) when given; their number, 0 for a null object.
  int32_t mGetCrewMembersInside(const Object* object, Crew** out) const;
};

inline InGameInterface& XInGameInterface() { return XService<InGameInterface>::mGet(); }

}  // namespace zarbo
