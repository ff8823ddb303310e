#include "game/objects/effect.h"

#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/graphics/draw_list.h"
#include "game/graphics/graphics_manager.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

bool IsLooping(int32_t subtype) {
  return (subtype >= 2 && subtype <= 4) || (subtype >= 6 && subtype <= 8);
}

bool IsExplosion(int32_t subtype) {
  return subtype == 5 || subtype == 11 || subtype == 12;
}

// The countdown of an explosion: 0..7 ticks.
int32_t DrawCountdown() {
  return RandRange(8);
}

}  // namespace

void Effect::mInit() {
  miCountdown = 0;
  miHidden = 0;
  mafDirection[0] = mafDirection[1] = mafDirection[2] = 0.0f;
  miMotionSpeed = 0;
  SpriteObject::mInit();
}

void Effect::mPlace(int32_t newFacing, int32_t link) {
  // Off the map an effect gets no cell (the cell lookup would wrap it into one
  // it does not stand in); its first update deletes it.
  SpriteObject::mPlace(newFacing, Map::mIsOffMap(position) ? 0 : link);
  size.x.raw = 4096;
  size.y.raw = 4096;
  size.z.raw = 0;
  miHidden = 0;
  if (IsLooping(subtype)) {
    hitPoints = 1;
    command = EffectCommand_Smoke;
  } else if (IsExplosion(subtype)) {
    hitPoints = 1;
    command = EffectCommand_Explode;
  }
}

void Effect::mPlayExplosionSound() {
  // The entry is 2 plus a draw below 1, which always gives 0 but moves the
  // world's generator on.
  mPlaySound(2 + static_cast<int32_t>(XWorld().mRandom(1)));
}

void Effect::mActivate() {
  Object::mActivate();
  miHidden = 0;
  maxHitPoints = hitPoints;
  GraphicsManager& graphics = XGraphicsManager();
  int32_t page = -1, action = 0;
  uint16_t heat = 0;
  switch (subtype) {
    case 2:
    case 3:
      page = 107;
      action = subtype - 2;
      break;
    case 4:
      page = 27;
      action = 3;
      break;
    case 6:
    case 7:
    case 8:
      page = 27;
      action = subtype - 6;
      break;
    case 5:
      page = 82;
      heat = 60;
      break;
    case 11:
      page = 82;
      action = 1;
      heat = 120;
      break;
    case 12:
      page = 112;
      heat = 240;
      break;
    default:
      return;
  }
  mSetAnimSet(graphics.mGetSpritePage(page, 1), 0, action);
  if (!heat) {
    command = EffectCommand_Smoke;
    return;
  }
  command = EffectCommand_Explode;
  XWorld().moMap.mCreateHeatSource(nullptr, position, heat, 1);
  miCountdown = DrawCountdown();
  mPlayExplosionSound();
}

void Effect::mBite() {
  Object* found[Effect_ExplosionCapacity] = {};
  const XFixed radius(Effect_ExplosionRadius);
  int32_t n = mFindObjectsInRadius(&radius, found, Effect_ExplosionCapacity, 0, 0);
  // Last found first.
  while (n > 0) {
    Object* victim = found[--n];
    if (victim) victim->mTakeDamage(Effect_ExplosionDamage, this);
  }
}

void Effect::mUpdate() {
  if (!cell) {
    XTrace("Effect is not on map.  Effect will be deleted.");
    mMarkForFree();
    return;
  }
  if (command == EffectCommand_DelayedExplode) {
    if (--miCountdown <= 0) {
      miCountdown = DrawCountdown();
      command = EffectCommand_Explode;
      miHidden = 0;
      mPlayExplosionSound();
    }
  } else if (command == EffectCommand_Explode) {
    // A countdown drawn as 0 bites on the first update, as one of 1 does;
    // afterwards the countdown stays below 0 and the explosion bites no more.
    if (miCountdown >= 0 && --miCountdown <= 0) {
      miCountdown = -1;
      mBite();
    }
    mAdvanceAnim();
    if (mIsAnimFinished(0)) {
      mMarkForFree();
      command = EffectCommand_Null;
    }
  } else if (command == EffectCommand_Smoke) {
    mAdvanceAnim();
  }
  if (hitPoints <= 0) {
    mMarkForFree();
    command = EffectCommand_Null;
  }
}

void Effect::mSetMotion(const float direction[3], int32_t motionSpeed) {
  for (int32_t i = 0; i < 3; ++i) mafDirection[i] = direction[i];
  miMotionSpeed = motionSpeed;
}

}  // namespace zarbo
