// Dogs: guard dogs, alone or with a handler.
#pragma once

#include "game/objects/person.h"

namespace zarbo {

class Dog : public Person {
 public:
  // Dogs get their own per-tick behaviour; until then they run their script only.
  void mUpdate() override { mProcessScript(); }
};

}  // namespace zarbo
