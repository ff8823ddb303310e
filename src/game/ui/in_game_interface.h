// Stand-in for the in-game interface: only what the object core asks of it,
// until the interface itself is built.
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

inline InGameInterface& XInGameInterface() {
  return XService<InGameInterface>::mGet();
}

}  // namespace zarbo
