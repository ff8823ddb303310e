// Small queries the law, criminals, dogs and cars share.
#pragma once

#include <cstdint>

#include "zadu/fixed.h"

namespace zarbo {

class Object;
struct HeatSource;

// True while the object is in the active list (not freed).
bool IsActiveObject(const Object* object);
// The squared distance in 1/32 cells over the ground (x and y only).
int64_t FlatSquaredDistance32(const FixedVector3& a, const FixedVector3& b);
// The heat the person owns, or null: only an owner may change its flags.
HeatSource* OwnedHeat(Object* person);
// The victim a script's attack operand names: with bit 7 the nearest crew
// member, else the living crew member of that crew type (0..25).
Object* ScriptAttackVictim(Object& attacker, int32_t op);

}  // namespace zarbo
