// Weapon objects: what a weapon puts in flight.
#pragma once

#include "game/objects/sprite_object.h"

namespace zarbo {

class Weapon : public SpriteObject {};

}  // namespace zarbo
