/*
 * Runs a projectile's life from launch to explosion. mLaunch aims the x and y velocity at a point,
 * gives an arcing shot an upward start speed and sets the fuse. mUpdate then runs each tick. It
 * explodes the shot on arrival, counts the fuse only once the shot has landed or is homing, and
 * moves it while in flight. Once landed, the shot either homes on the nearest moving victim or
 * waits for one to come within its trigger radius. mExplode is the only exit. With detonate it
 * blasts the nearby cells, spawns the explosion effect and makes noise; either way it marks the
 * object for freeing.
 */
#include "game/objects/weapon.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/objects/person.h"
#include "game/objects/weapon_def.h"
#include "game/graphics/graphics_manager.h"

namespace zarbo {

namespace {

constexpr int32_t kExplosionEffect = 11;
// Converts a definition's speed byte into raw motion units. For example, 100 gives 20227, 50 gives
// 10113 and 20 gives 4045.
constexpr double kSpeedUnit = 202.2716;

int32_t IsMoving(const Object* o) {
  // Only x and y motion and speed count here. A victim standing still never sets off a mine and is
  // never picked for homing.
  return o->mi16Motion[0] || o->mi16Motion[1] || o->speed ? 1 : 0;
}

}  // namespace

void Weapon::mForgetObject(Object* freed) {
  SpriteObject::mForgetObject(freed);
  if (mpoHomingTarget == freed) mpoHomingTarget = nullptr;
}

void Weapon::mInit() {
  miLanded = 0;
  miHoming = 0;
  mpoHomingTarget = nullptr;
  muHomingSerial = 0;
  mpoDef = nullptr;
  SpriteObject::mInit();
}

void Weapon::mPlace(int32_t newFacing, int32_t link) {
  SpriteObject::mPlace(newFacing, link);
  // 0x1000 raw is 1/16 of a cell across x and y, with no height.
  size = FixedVector3(XFixed(0x1000), XFixed(0x1000), XFixed(0));
}

int32_t Weapon::mIsVictimKind(int32_t kind) {
  return kind == ObjectTypeCar || kind == ObjectTypeCivilian || kind == ObjectTypeLaw ||
                 kind == ObjectTypeGuard || kind == ObjectTypeDog
             ? 1
             : 0;
}

Object* Weapon::mGetHomingTarget() const {
  Object* t = mpoHomingTarget;
  // The serial must still match the one recorded when the target was chosen, so a pool record
  // reused for another object is not chased.
  if (!t || t->creationSerial != muHomingSerial || !t->activeLink.list || !mIsVictimKind(t->type))
    return nullptr;
  return t;
}

int32_t Weapon::mAimAt(const FixedVector3& point) {
  // A missing definition gives speed 0, which makes this call return 0.
  const int32_t s = mpoDef ? static_cast<int16_t>(std::trunc(mpoDef->mu8ProjectileSpeed * kSpeedUnit)) : 0;
  const int32_t dx = XFixedSubRaw(point.x.raw, position.x.raw);
  const int32_t dy = XFixedSubRaw(point.y.raw, position.y.raw);
  const int32_t dz = XFixedSubRaw(point.z.raw, position.z.raw);
  // Manhattan distance in raw units. It is summed in 64 bits because three raw differences can
  // exceed int32.
  const int64_t e = std::llabs(dx) + std::llabs(dy) + std::llabs(dz);
  if (e == 0 || s == 0 || e > INT32_MAX) return 0;
  const XFixed speedRaw(s);
  // Each axis gets speed × d / e, so the x and y motion together stay within the speed. For
  // example, speed 20227 toward a point 3 cells east and 4 north gives e = 7 cells and x motion of
  // about 8668. Motion z is left to the caller.
  mi16Motion[0] =
      static_cast<int16_t>(XFixedMul(speedRaw, XFixedDiv(XFixed(dx), XFixed(static_cast<int32_t>(e)))).raw);
  mi16Motion[1] =
      static_cast<int16_t>(XFixedMul(speedRaw, XFixedDiv(XFixed(dy), XFixed(static_cast<int32_t>(e)))).raw);
  return static_cast<int32_t>(e);
}

void Weapon::mLaunch(const WeaponDef* def, const FixedVector3& point) {
  mActivate();
  mpoDef = def;
  if (!def) {
    mExplode(0);
    return;
  }
  if (SpritePage* page = XGraphicsManager().mFindSpritePage(WeaponSpritePage))
    mSetAnimSet(page, 0, def->mu8ProjectileAction);
  miLanded = 0;
  // The fuse is given in seconds and converted to ticks here; the rocket's 10 becomes 300.
  mi16Fuse = static_cast<int16_t>(def->miFuse == WeaponNoFuse ? WeaponNoFuse : def->miFuse * 30);
  mi16Damage = def->mu8Damage;
  const int32_t s = static_cast<int16_t>(std::trunc(def->mu8ProjectileSpeed * kSpeedUnit));
  // At its own position, or without speed, a shot goes nowhere.
  const int32_t e = mAimAt(point);
  if (e == 0) {
    mExplode(0);
    return;
  }
  // An instant shot is put straight onto the point, so the next mUpdate finds it already arrived.
  if (def->miInstant) {
    mi16Fuse = 1;
    mUnlinkFromMapCell();
    position = point;
    mLinkToMapCell();
    mi16Motion[0] = mi16Motion[1] = mi16Motion[2] = 0;
  }
  // This is the upward speed that gravity brings back to launch height at arrival: e / s ticks of
  // flight, half of them rising. For example, 7 cells at s = 20227 is 22 ticks, so 11 × 50 = 550.
  // s cannot be 0 here, because mAimAt would have returned 0.
  mi16Motion[2] = static_cast<int16_t>(def->miArc ? (e / s / 2) * WeaponGravity : 0);
  moTargetPoint = point;
}

void Weapon::mUpdate() {
  if (flags & ObjectFlag_FreeAfterUpdate) return;
  // A shot off the map, or one without a definition, vanishes without a blast.
  if (!cell || !mpoDef) {
    mExplode(0);
    return;
  }
  mAdvanceAnim();
  // Shifting by 11 measures in 1/32 of a cell. A sum of squares below 9 means the shot is less
  // than 3/32 of a cell from the target.
  const int64_t tx = (int64_t{moTargetPoint.x.raw} - position.x.raw) >> 11;
  const int64_t ty = (int64_t{moTargetPoint.y.raw} - position.y.raw) >> 11;
  const int64_t tz = (int64_t{moTargetPoint.z.raw} - position.z.raw) >> 11;
  if (tx * tx + ty * ty + tz * tz < 9 && mpoDef->miExplodeOnArrival) {
    mExplode(1);
    return;
  }
  // Time spent in plain flight never burns the fuse.
  if ((miLanded || miHoming) && mi16Fuse != WeaponNoFuse) --mi16Fuse;
  int32_t alive = mi16Fuse == WeaponNoFuse || mi16Fuse > 0 ? 1 : 0;
  // Dropping below ground clamps the shot to height 0 and lands it. A shot meant to go off on
  // arrival goes off at that moment.
  if (alive && position.z.raw < 0) {
    position.z = XFixed(0);
    mi16Motion[2] = 0;
    miLanded = 1;
    if (mpoDef->miExplodeOnArrival) alive = 0;
  }
  if (!alive) {
    mExplode(1);
    return;
  }
  if (miHoming) {
    if (Object* victim = mGetHomingTarget()) {
      victim->mGetPosition(&moTargetPoint);
      mAimAt(moTargetPoint);
    } else {
      // The victim is gone: it lies where it is and may look again.
      miHoming = 0;
      mpoHomingTarget = nullptr;
      miLanded = 1;
    }
  }
  if (!miLanded) {
    if (mpoDef->miArc && !miHoming) mi16Motion[2] = static_cast<int16_t>(mi16Motion[2] - WeaponGravity);
    mMoveBy(FixedVector3(XFixed(mi16Motion[0]), XFixed(mi16Motion[1]), XFixed(mi16Motion[2])));
    return;
  }
  // A landed seeker never reacts to contact. It starts homing on a victim instead, and homing
  // resumes flight on the next tick.
  if (mpoDef->miSeeksTargets) {
    if (Object* victim = mFindNearestVictim(mpoDef->mu8TriggerRadius)) {
      miHoming = 1;
      mpoHomingTarget = victim;
      muHomingSerial = victim->creationSerial;
      miLanded = 0;
    }
    return;
  }
  if (mFindMovingVictim(mpoDef->mu8TriggerRadius)) mExplode(1);
}

template <class Visit>
void Weapon::mForCellsAround(int32_t radius, Visit visit) {
  Map& map = XWorld().moMap;
  const int32_t cx = position.x.raw >> 16;
  const int32_t cy = position.y.raw >> 16;
  for (int32_t dx = -radius; dx <= radius; ++dx)
    for (int32_t dy = -radius; dy <= radius; ++dy) {
      MapCell* c = map.mGetCell(cx + dx, cy + dy);
      if (!c) continue;
      for (Object* o = c->objects.mGetFirst(); o; o = o->mGetNextInCell())
        if (!visit(o, dx * dx + dy * dy)) return;
    }
}

void Weapon::mBlast(int32_t r) {
  if (r <= 0 || !mpoDef) return;
  struct Hit {
    Object* victim;
    int32_t amount;
  };
  std::vector<Hit> hits;
  mForCellsAround(r, [&](Object* o, int32_t d2) {
    // h is the whole-cell distance. With damage 30 and radius 2, the same cell takes 30, one cell
    // away or diagonally (d2 = 2, h = 1) takes 15, and two cells away takes nothing.
    const int32_t h = static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(d2))));
    if (h < r && mIsVictimKind(o->type)) hits.push_back({o, (mi16Damage / r) * (r - h)});
    return true;
  });
  // The hits land after the walk: a victim may leave its cell when hurt.
  Object* attacker = mGetBaseObject();
  for (const Hit& hit : hits) {
    // Damage kind 1 costs hit points. Kind 0 knocks out persons only. Any other kind does nothing.
    if (mpoDef->miDamageKind == 1)
      hit.victim->mTakeDamage(hit.amount, attacker);
    else if (mpoDef->miDamageKind == 0 && hit.victim->mIsPerson())
      static_cast<Person*>(hit.victim)->mKnockOut(hit.amount);
  }
}

Object* Weapon::mFindMovingVictim(int32_t r) {
  Object* found = nullptr;
  mForCellsAround(r, [&](Object* o, int32_t d2) {
    // The test is strictly less than r². Radius 1 reaches the same cell only; radius 2 adds
    // diagonal neighbours but not cells two steps away in a straight line.
    if (d2 < r * r && mIsVictimKind(o->type) && IsMoving(o)) found = o;
    return found == nullptr;
  });
  return found;
}

Object* Weapon::mFindNearestVictim(int32_t r) {
  Object* found = nullptr;
  // Because the test is strictly less, a tie keeps the victim found earlier in walk order.
  int32_t best = r * r;
  mForCellsAround(r, [&](Object* o, int32_t d2) {
    if (d2 < best && mIsVictimKind(o->type) && IsMoving(o)) {
      found = o;
      best = d2;
    }
    return true;
  });
  return found;
}

void Weapon::mMakeNoise() {
  HeatSource* heat = XWorld().moMap.mCreateHeatSource(nullptr, position, 10, 1);
  if (!heat) return;
  heat->range = mpoDef ? mpoDef->mu8NoiseRange : 0;
  heat->flags |= 0x40;
}

void Weapon::mExplode(int32_t detonate) {
  // An object already marked for freeing cannot blast a second time.
  if (flags & ObjectFlag_FreeAfterUpdate) return;
  if (detonate && mpoDef) {
    mBlast(mpoDef->mu8BlastRadius);
    XWorld().moMap.mSpawnObject(ObjectTypeEffect, kExplosionEffect, position, 0, 1);
    mMakeNoise();
  }
  mMarkForFree();
}

}  // namespace zarbo
