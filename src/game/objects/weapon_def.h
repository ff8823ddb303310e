// The weapon definitions: range, rate of fire, magazine, damage and how a
// thrown or launched weapon's projectile behaves. Filled once at start-up.
#pragma once

#include <cstdint>

#include "zadu/fixed.h"

namespace zarbo {

constexpr int32_t WeaponDef_Amount = 16;
constexpr int32_t WeaponDef_NameSize = 32;

struct WeaponDef {
  char macName[WeaponDef_NameSize] = {};
  int32_t miClass = 0;  // 2 thrown, 3 launched: the shot is a projectile
  XFixed mxRange;       // cells
  float mfRate = 0;     // shots per second at 30 ticks per second
  int32_t miMagazine = 0;
  uint8_t mu8Damage = 0;
  uint8_t mu8BlastRadius = 0;
  uint8_t mu8NoiseRange = 0;
  uint8_t mu8CarryHeat = 0;
  uint8_t mu8ProjectileSpeed = 0;
  int32_t miArc = 0;
  int32_t miFuse = 0;  // seconds; -99 none
  uint8_t mu8TriggerRadius = 0;
  int32_t miDamageKind = 0;  // 1 hit points, 0 knock-out
  int32_t miExplodeOnArrival = 0;
  uint8_t mu8ProjectileAction = 0;
  int32_t miSeeksTargets = 0;
  uint8_t mu8BaseInaccuracy = 0;
  int32_t miInstant = 0;

  // The ticks between two shots: trunc(30 / rate); 0 for a rate of 0.
  int32_t mCooldownTicks() const;
};

// Adds one record; refused with a trace when the table is full.
WeaponDef* RegisterWeaponDef(const char* name, int32_t weaponClass, float rangeCells, float rate,
                             int32_t magazine, uint8_t damage, uint8_t blastRadius, uint8_t noiseRange,
                             uint8_t carryHeat, uint8_t projectileSpeed, int32_t arc, int32_t fuse,
                             uint8_t triggerRadius, int32_t damageKind, int32_t explodeOnArrival,
                             uint8_t projectileAction, int32_t seeksTargets, uint8_t baseInaccuracy,
                             int32_t instant);
// The record whose name equals name ignoring case; null when none.
WeaponDef* FindWeaponDef(const char* name);
// The number of registered records, and record n (null out of range).
int32_t WeaponDefCount();
WeaponDef* GetWeaponDef(int32_t n);
// Empties the table (a new start-up, and tests).
void ClearWeaponDefs();

struct EquipDef;
// Links each row flagged as a weapon to the definition of its name; a weapon
// row without one is traced and stays unlinked; other rows get none.
void LinkWeaponDefsOf(EquipDef* rows, int32_t count);

}  // namespace zarbo
