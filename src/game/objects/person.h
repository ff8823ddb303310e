// Persons: the base of every walking kind.
#pragma once

#include "game/objects/sprite_object.h"

namespace zarbo {

// The per-subtype ranges of a person kind: walk speed, run speed and hit
// points, each base plus World::mRandom (spread), so 0..spread-1 more.
struct PersonStatRanges {
  int32_t walkBase = 0, walkSpread = 0;
  int32_t runBase = 0, runSpread = 0;
  int32_t hitPointsBase = 0, hitPointsSpread = 0;

  int32_t mRandomWalkSpeed() const;
  int32_t mRandomRunSpeed() const;
  int32_t mRandomHitPoints() const;
};

class Person : public SpriteObject {
 public:
  // The item in hand, and how well the kind uses a weapon (0 for most).
  virtual Object* mGetWeaponItem() { return mpoWeaponItem; }
  virtual int32_t mWeaponSkill() { return 0; }

  int32_t mIsPerson() override { return 1; }
  int32_t mIsPersonKind() override { return 1; }
  int32_t mHeatFlag() override { return mi16HeatValue != 0 ? 1 : 0; }
  int32_t mHasPersonValue() override { return mi16PersonValue != 0 ? 1 : 0; }
  int32_t mIsScanTarget(int32_t) override { return 1; }

  Object* mpoWeaponItem = nullptr;
  uint8_t mu8BuddyGroup = 0;
  int16_t mi16HeatValue = 0;
  int16_t mi16PersonValue = 0;
  int16_t mi16Incapacitated = 0;  // ticks left out of action
};

}  // namespace zarbo
