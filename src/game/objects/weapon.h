// Weapon objects: a projectile in flight or lying on the ground (a rocket, a
// thrown knock-out charge, a grenade, a mine). It flies straight or in an arc
// to its target point, may wait there with a fuse, for something to move near
// it, or go after a victim, and finally explodes.
#pragma once

#include "game/objects/sprite_object.h"

namespace zarbo {

struct WeaponDef;

constexpr int32_t WeaponSpritePage = 12;
constexpr int32_t WeaponGravity = 50;
constexpr int32_t WeaponNoFuse = -99;

class Weapon : public SpriteObject {
 public:
  void mForgetObject(Object* freed) override;
  void mInit() override;
  void mUpdate() override;
  void mPlace(int32_t newFacing, int32_t link) override;

  // Sets the projectile off from where it was placed towards the point.
  void mLaunch(const WeaponDef* def, const FixedVector3& point);
  // With detonate: the blast, an explosion and its noise. The projectile is
  // removed either way.
  void mExplode(int32_t detonate);
  void mBlast(int32_t radius);
  Object* mFindMovingVictim(int32_t radius);
  Object* mFindNearestVictim(int32_t radius);
  static int32_t mIsVictimKind(int32_t kind);
  void mMakeNoise();
  // The homing target while it is still that object and a victim kind.
  Object* mGetHomingTarget() const;

  int16_t mi16Damage = 0;
  int16_t mi16Fuse = 0;  // ticks; WeaponNoFuse for none
  FixedVector3 moTargetPoint;
  int32_t miLanded = 0;
  int32_t miHoming = 0;
  Object* mpoHomingTarget = nullptr;
  uint32_t muHomingSerial = 0;
  const WeaponDef* mpoDef = nullptr;

 private:
  // Aims velocity x and y at the point at the projectile's speed; 0 when the
  // point is where it stands (or it has no speed).
  int32_t mAimAt(const FixedVector3& point);
  // Calls visit(object, squared cell distance) for every object on the cells
  // of the square around the projectile within the radius, in order of x
  // and, within x, y; cells off the grid are skipped.
  template <class Visit>
  void mForCellsAround(int32_t radius, Visit visit);
};

}  // namespace zarbo
