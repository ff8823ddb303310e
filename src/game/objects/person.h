// Persons and the person kinds that need nothing beyond them here.
#pragma once

#include "game/objects/sprite_object.h"

namespace zarbo {

class Person : public SpriteObject {
 public:
  int32_t mIsPerson() override { return 1; }
  int32_t mIsPersonKind() override { return 1; }
  int32_t mHeatFlag() override { return mi16HeatValue != 0 ? 1 : 0; }
  int32_t mHasPersonValue() override { return mi16PersonValue != 0 ? 1 : 0; }
  int32_t mIsScanTarget(int32_t) override { return 1; }

  uint8_t mu8BuddyGroup = 0;
  int16_t mi16HeatValue = 0;
  int16_t mi16PersonValue = 0;
};

class Civilian : public Person {
 public:
  int32_t mSearchValue() override { return 10; }
};

class Criminal : public Person {
 public:
  int32_t mSearchValue() override { return 10; }
};

class Dog : public Person {};

}  // namespace zarbo
