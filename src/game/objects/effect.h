// Effects: fire, steam, smoke and explosions. Smoke, steam and fire loop
// until their hit points are taken; an explosion makes a heat, bites
// everything within 3 cells once its countdown runs out, plays its animation
// once and vanishes.
#pragma once

#include "game/objects/sprite_object.h"

namespace zarbo {

// The command of an explosion that waits before it starts.
constexpr int32_t EffectCommand_DelayedExplode = 127;
// What an explosion takes from everything near it, and how far it reaches.
constexpr int32_t Effect_ExplosionDamage = 30;
constexpr int32_t Effect_ExplosionRadius = 0x30000;
constexpr int32_t Effect_ExplosionCapacity = 50;

class Effect : public SpriteObject {
 public:
  void mActivate() override;
  void mInit() override;
  void mUpdate() override;
  void mPlace(int32_t newFacing, int32_t link) override;
  void mSubmitDraw() override;
  int32_t mHasHealthBar() override { return 0; }

  // Stores a motion; effects do not move by it.
  void mSetMotion(const float direction[3], int32_t motionSpeed);

  int32_t miCountdown = 0;  // ticks before an explosion bites; -1 once it has
  int32_t miHidden = 0;     // 0: drawn
  float mafDirection[3] = {0, 0, 0};
  int32_t miMotionSpeed = 0;  // XFixed units per tick

 private:
  void mPlayExplosionSound();
  void mBite();
};

}  // namespace zarbo
