// Emitters: sources of smoke and debris.
#pragma once

#include "game/object/object.h"

namespace zarbo {

class Emitter : public Object {
 public:
  float mfAngles[4] = {0, 0, 0, 0};
  int16_t mi16Speeds[4] = {0, 0, 0, 0};
};

}  // namespace zarbo
