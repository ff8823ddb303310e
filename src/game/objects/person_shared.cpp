/*
 * Small helpers for person code: an active-list check, a ground distance squared after shifting
 * raw differences right 11 bits (a cell of 0x10000 becomes 32 units), the heat a person owns, and
 * a victim lookup that scans the crew list for the first active living match.
 */
#include "game/objects/person_shared.h"

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/object/object_manager.h"
#include "game/object/object.h"

namespace zarbo {

bool IsActiveObject(const Object* object) {
  return object && object->activeLink.list;
}

int64_t FlatSquaredDistance32(const FixedVector3& a, const FixedVector3& b) {
  const int64_t dx = (int64_t{a.x.raw} - b.x.raw) >> 11;
  const int64_t dy = (int64_t{a.y.raw} - b.y.raw) >> 11;
  return dx * dx + dy * dy;
}

HeatSource* OwnedHeat(Object* person) {
  HeatSource* heat = person->heatSource;
  return heat && heat->owner == person ? heat : nullptr;
}

Object* ScriptAttackVictim(Object& attacker, int32_t op) {
  if (op & 0x80) return attacker.mGetNearestCrewMember();
  if (op > 25) return nullptr;
  ObjectManager& objects = XWorld().moObjectManager;
  for (Object* o = objects.mGetFirstOfType(ObjectTypeCrew); o; o = o->mGetNextOfType())
    if (IsActiveObject(o) && o->hitPoints > 0 && o->subtype == op) return o;
  return nullptr;
}

}  // namespace zarbo
