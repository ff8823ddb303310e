// Decor: cameras, spotlights, signs, trees and lights.
#pragma once

#include "game/objects/sprite_object.h"

namespace zarbo {

class Decor : public SpriteObject {
 public:
  int32_t mIsTargetable() override;
  int32_t mIsShop() override { return miShopValue; }
  int32_t mIsScanTarget(int32_t) override { return 1; }
  int32_t mCameraAlertLevel() override;

  int32_t miShopValue = 0;
};

}  // namespace zarbo
