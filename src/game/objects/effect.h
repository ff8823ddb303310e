// Effects: short-lived sprite animations (smoke, sparks, blood).
#pragma once

#include "game/objects/sprite_object.h"

namespace zarbo {

class Effect : public SpriteObject {
 public:
  int32_t mIsTargetable() override;
};

}  // namespace zarbo
