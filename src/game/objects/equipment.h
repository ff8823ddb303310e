// Equipment items: what crew members carry, buy and drop.
#pragma once

#include "game/objects/equip_def.h"
#include "game/objects/sprite_object.h"

namespace zarbo {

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
