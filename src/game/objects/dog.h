// Dogs: guard dogs, alone or with a handler.
#pragma once

#include "game/objects/person.h"

namespace zarbo {

class Dog : public Person {};

}  // namespace zarbo
