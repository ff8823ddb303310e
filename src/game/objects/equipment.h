// Equipment items and their definitions.
#pragma once

#include "game/objects/sprite_object.h"

namespace zarbo {

struct EquipDef {
  const char* name = nullptr;
};

// The equipment definition of a subtype 1..76; null otherwise (and for every
// subtype until the definitions table is filled).
const EquipDef* GetEquipDef(int32_t subtype);

class Equipment : public SpriteObject {
 public:
  int32_t mCanBeHitBy(Object*) override { return 0; }
  int32_t mIsTargetable() override { return 0; }
  void mOnTakenOut() override { ++miTakenOutCount; }

  int32_t miActiveValue = 0;  // level chunk 2450
  int32_t miTakenOutCount = 0;

  // Stand-in until the items are built: each use is counted.
  void mUseItem(Object* user) {
    mpoLastUser = user;
    ++miUses;
  }
  Object* mpoLastUser = nullptr;
  int32_t miUses = 0;
};

}  // namespace zarbo
