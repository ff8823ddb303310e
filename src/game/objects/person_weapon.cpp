// Weapon use: readying the item in hand, the cooldown and magazine, the aim
// score that takes damage off a shot, and the three outcomes of a hit.
#include <algorithm>
#include <cstdint>

#include "game/world/world.h"
#include "game/object/object_manager.h"
#include "game/objects/equipment.h"
#include "game/objects/person.h"
#include "game/objects/weapon.h"
#include "game/objects/weapon_def.h"
#include "game/graphics/graphics_manager.h"

namespace zarbo {

namespace {

constexpr int32_t kReadyPose = 1;

// Null unless the item is equipment whose definition exists and is a weapon.
const EquipDef* WeaponEquipDef(const Object* item) {
  if (!item || item->type != ObjectTypeEquipment) return nullptr;
  const EquipDef* def = GetEquipDef(item->subtype);
  return def && def->mIsWeapon() ? def : nullptr;
}

// A held item goes with its holder but stays off the map's cells: it can be
// neither found nor picked up nor hurt there.
void KeepWithHolder(Object* item, const FixedVector3& position) {
  // Unlinked only while still linked, so a held item leaves its cell once and afterwards just
  // follows the holder's position.
  if (item->cell || item->cellLink.list) item->mUnlinkFromMapCell();
  item->position = position;
}

}  // namespace

const WeaponDef* Person::mGetWeaponDef() const {
  const EquipDef* def = WeaponEquipDef(mpoWeaponItem);
  return def ? def->mpoWeaponDef : nullptr;
}

int32_t Person::mReadyWeapon(Object* item) {
  // The item is kept even when it is no weapon, so mTickWeapon still carries it along.
  mpoWeaponItem = item;
  const EquipDef* def = WeaponEquipDef(item);
  if (!def) {
    // The overlay shows only a weapon.
    if (miWeaponLayer >= 0) mHideLayer(miWeaponLayer);
    return 0;
  }
  // A freshly readied weapon may fire at once with a full magazine.
  miFireCooldown = 0;
  miRounds = def->mpoWeaponDef->miMagazine;
  KeepWithHolder(item, position);
  // Overlay page 0 means no overlay. The layer is added the first time and reused after, swapping
  // its page only when it differs.
  SpritePage* page =
      def->mu8OverlayPage ? XGraphicsManager().mGetSpritePage(def->mu8OverlayPage, 1) : nullptr;
  if (!page) {
    if (miWeaponLayer >= 0) mHideLayer(miWeaponLayer);
  } else if (miWeaponLayer < 0) {
    miWeaponLayer = mAddLayer(page);
  } else {
    if (mGetLayer(miWeaponLayer).mpPage != page) mSetLayerPage(miWeaponLayer, page);
    mShowLayer(miWeaponLayer);
  }
  // A negative pose action from the definition falls back to the default for the ready pose.
  const int32_t action = def->mGetPoseAction(kReadyPose);
  return action >= 0 ? action : DefaultPoseAction(kReadyPose);
}

int32_t Person::mReadySharedWeapon() {
  // Does nothing and returns 0 while any item is held.
  if (mpoWeaponItem) return 0;
  return mReadyWeapon(XWorld().moObjectManager.mGetSharedWeapon(miSharedWeapon));
}

void Person::mTickWeapon() {
  if (!mpoWeaponItem) return;
  KeepWithHolder(mpoWeaponItem, position);
  // The cooldown falls one per tick and stops at 0.
  if (miFireCooldown > 0) --miFireCooldown;
}

int32_t Person::mCanAttack(Object* target) {
  if (!target || target->hitPoints <= 0) return 0;
  // Anything else with hit points left can be attacked; a person cannot while mi16Incapacitated is
  // above 0.
  if (!target->mIsPerson()) return 1;
  return static_cast<Person*>(target)->mi16Incapacitated <= 0 ? 1 : 0;
}

int32_t Person::mGetHitDamage(const WeaponDef* def, int32_t score) {
  // The aim score takes its share off: damage 40 with score 25 gives 40 * 75 / 100 = 30, and score
  // 100 gives nothing.
  return def ? def->mu8Damage * (100 - score) / 100 : 0;
}

int32_t Person::mHasLineOfFire(const WeaponDef* def, const FixedVector3& point) {
  if (!def) return 0;
  // Only the low 23 bits of the raw range count.
  return mCanSeeWithinRange(point.x, point.y, point.z, XFixed(def->mxRange.raw & 0x7fffff));
}

// Higher scores aim worse. Walking adds 10, running 20; a walking target 5, a running one 15.
// Distance in 1/32 cells adds 25 at full range and takes off 25 at point blank: half range gives
// 25 * 50 / 100 - 25 = -13. Base 30, skill 10, walking at a running target at half range: 20 + 10
// + 15 - 13 = 32.
int32_t Person::mGetAimScore(const WeaponDef* def, Object* target, const FixedVector3& point, int32_t skill) {
  if (!def) return 100;
  int64_t s = def->mu8BaseInaccuracy - skill;
  if (speed == walkSpeed)
    s += 10;
  else if (speed == runSpeed)
    s += 20;
  FixedVector3 at = point;
  if (target) {
    if (target->speed == target->walkSpeed)
      s += 5;
    else if (target->speed == target->runSpeed)
      s += 15;
    target->mGetPosition(&at);
  }
  const int64_t r = (def->mxRange.raw >> 11) & 0xfff;
  if (r == 0) return 100;  // a range under 1/32 cell
  const int64_t dx = (int64_t{position.x.raw} - at.x.raw) >> 11;
  const int64_t dy = (int64_t{position.y.raw} - at.y.raw) >> 11;
  const int64_t dz = (int64_t{position.z.raw} - at.z.raw) >> 11;
  s += (dx * dx + dy * dy + dz * dz) * 100 / (r * r) * 50 / 100 - 25;
  return static_cast<int32_t>(std::clamp<int64_t>(s, 0, 100));
}

void Person::mFireWeapon(Object* target, const FixedVector3& point) {
  Object* item = mpoWeaponItem;
  const EquipDef* equipDef = WeaponEquipDef(item);
  if (!equipDef) return;
  const WeaponDef* def = equipDef->mpoWeaponDef;
  mSetFacing(mDirectionTo(point));
  mRestartAnim();
  // During cooldown or with an empty magazine nothing fires: miRounds is refilled to the magazine
  // size and a still person shows the reload pose.
  if (miFireCooldown > 0 || miRounds <= 0) {
    miRounds = def->miMagazine;
    if (mIsStandingStill()) mSetPoseAction(PersonPose_Reload);
    return;
  }
  static_cast<Equipment*>(item)->mPlayUseSound(target);
  const int32_t score = mGetAimScore(def, target, point, mWeaponSkill());
  // A round is spent and the score taken even when the line of fire is blocked.
  --miRounds;
  if (mHasLineOfFire(def, point)) {
    // A camera only sets off the target's own events; classes 2 and 3 launch a projectile owned by
    // the shooter; other classes hit directly, damage kind 1 hurting and kind 0 knocking out
    // persons only.
    if (item->subtype == Equipment_Camera) {
      if (target) target->mTriggerOwnEvents();
    } else if (def->miClass == 2 || def->miClass == 3) {
      ObjectManager& objects = XWorld().moObjectManager;
      if (Object* shot = objects.mCreateObject(ObjectTypeWeapon, 0, position)) {
        shot->mPlace(0, 1);
        shot->mSetBaseObject(this);
        static_cast<Weapon*>(shot)->mLaunch(def, point);
      }
    } else if (target) {
      const int32_t damage = mGetHitDamage(def, score);
      if (def->miDamageKind == 1)
        target->mTakeDamage(damage, this);
      else if (def->miDamageKind == 0 && target->mIsPerson())
        static_cast<Person*>(target)->mKnockOut(damage);
    }
  }
  // The cooldown restarts after every shot, hit or not.
  miFireCooldown = def->mCooldownTicks();
  if (mIsStandingStill()) mSetPoseAction(PersonPose_Fire);
}

}  // namespace zarbo
