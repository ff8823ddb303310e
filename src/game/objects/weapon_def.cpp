/*
 * Keeps the weapon definitions in one fixed table of 16 rows, built on first use.
 * RegisterWeaponDefs empties the table and registers one row per weapon. Lookups then go by name
 * or by index. LinkEquipWeaponDefs gives each equipment row flagged as a weapon a pointer into
 * this table, so it must run after registration. Clearing the table keeps the same storage, so
 * pointers handed out earlier end up pointing at emptied rows.
 */
#include "game/objects/weapon_def.h"

#include <strings.h>

#include <array>
#include <cstdio>

#include "game/objects/equip_def.h"
#include "game/objects/object_kinds.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

struct WeaponDefTable {
  std::array<WeaponDef, WeaponDef_Amount> rows{};
  int32_t count = 0;
};

WeaponDefTable& Table() {
  static WeaponDefTable table;
  return table;
}

}  // namespace

int32_t WeaponDef::mCooldownTicks() const {
  // The negated test also catches negative and NaN rates. The result is truncated: Beretta's rate
  // 4 gives 7 (from 7.5), the Rocket Launcher's 0.25 gives 120, and the Taser's 20 gives 1.
  if (!(mfRate > 0)) return 0;
  return static_cast<int32_t>(30.0f / mfRate);
}

WeaponDef* RegisterWeaponDef(const char* name, int32_t weaponClass, float rangeCells, float rate,
                             int32_t magazine, uint8_t damage, uint8_t blastRadius, uint8_t noiseRange,
                             uint8_t carryHeat, uint8_t projectileSpeed, int32_t arc, int32_t fuse,
                             uint8_t triggerRadius, int32_t damageKind, int32_t explodeOnArrival,
                             uint8_t projectileAction, int32_t seeksTargets, uint8_t baseInaccuracy,
                             int32_t instant) {
  WeaponDefTable& table = Table();
  // A refused registration leaves the count unchanged.
  if (table.count >= WeaponDef_Amount) {
    XTrace("Not enough weapon definitions allocated.\n");
    return nullptr;
  }
  WeaponDef& def = table.rows[static_cast<std::size_t>(table.count++)];
  def = WeaponDef();
  // snprintf cuts a name to 31 characters plus the terminator. A null name is stored as empty.
  std::snprintf(def.macName, sizeof def.macName, "%s", name ? name : "");
  def.miClass = weaponClass;
  // Converts cells to raw 16.16: 7 gives 458752 and 0.25 gives 16384.
  def.mxRange = XFixed(static_cast<int32_t>(rangeCells * 65536.0f));
  def.mfRate = rate;
  def.miMagazine = magazine;
  def.mu8Damage = damage;
  def.mu8BlastRadius = blastRadius;
  def.mu8NoiseRange = noiseRange;
  def.mu8CarryHeat = carryHeat;
  def.mu8ProjectileSpeed = projectileSpeed;
  def.miArc = arc;
  def.miFuse = fuse;
  def.mu8TriggerRadius = triggerRadius;
  def.miDamageKind = damageKind;
  def.miExplodeOnArrival = explodeOnArrival;
  def.mu8ProjectileAction = projectileAction;
  def.miSeeksTargets = seeksTargets;
  def.mu8BaseInaccuracy = baseInaccuracy;
  def.miInstant = instant;
  return &def;
}

WeaponDef* FindWeaponDef(const char* name) {
  if (!name) return nullptr;
  WeaponDefTable& table = Table();
  // The first match in registration order wins, so a later duplicate name is never found.
  for (int32_t i = 0; i < table.count; ++i)
    if (strcasecmp(table.rows[static_cast<std::size_t>(i)].macName, name) == 0)
      return &table.rows[static_cast<std::size_t>(i)];
  return nullptr;
}

int32_t WeaponDefCount() {
  return Table().count;
}

WeaponDef* GetWeaponDef(int32_t n) {
  WeaponDefTable& table = Table();
  if (n < 0 || n >= table.count) return nullptr;
  return &table.rows[static_cast<std::size_t>(n)];
}

void ClearWeaponDefs() {
  // A fresh value resets the count to 0 and every row to its defaults.
  Table() = WeaponDefTable();
}

void RegisterWeaponDefs() {
  // Clearing first lets this run again. The 16 calls below fill exactly WeaponDef_Amount rows, so
  // any later registration is refused.
  ClearWeaponDefs();
  //                name, class, range, rate, magazine, damage, blast, noise, carry heat, speed, arc, fuse,
  //                trigger, damage kind, on arrival, action, seeks, inaccuracy, instant
  RegisterWeaponDef("Beretta", 1, 7.0f, 4.0f, 10, 2, 0, 8, 5, 100, 0, 0, 0, 1, 1, 0, 0, 10, 0);
  RegisterWeaponDef("HK5", 1, 14.0f, 15.0f, 30, 15, 0, 15, 5, 100, 0, 0, 0, 1, 1, 0, 0, 10, 0);
  RegisterWeaponDef("M60", 1, 12.0f, 8.0f, 300, 20, 0, 20, 5, 100, 0, 0, 0, 1, 1, 0, 0, 10, 0);
  RegisterWeaponDef("Sniper Rifle", 1, 25.0f, 0.5f, 6, 100, 0, 2, 5, 100, 0, 0, 0, 1, 1, 0, 0, 10, 0);
  RegisterWeaponDef("Shotgun", 1, 8.0f, 1.0f, 6, 6, 0, 20, 5, 100, 0, 0, 0, 1, 1, 0, 0, 10, 0);
  // Instant and with a 300-tick fuse, the rocket jumps to its point and detonates there on the
  // next update, because it explodes on arrival.
  RegisterWeaponDef("Rocket Launcher", 3, 25.0f, 0.25f, 1, 60, 5, 20, 10, 50, 0, 10, 0, 1, 1, 3, 0, 100, 1);
  RegisterWeaponDef("Cosh", 0, 0.25f, 1.0f, 1, 60, 0, 1, 5, 0, 0, 0, 0, 0, 1, 0, 0, 10, 0);
  RegisterWeaponDef("Desert Eagle", 0, 9.0f, 3.0f, 14, 10, 0, 10, 5, 0, 0, 0, 0, 1, 1, 0, 0, 10, 0);
  RegisterWeaponDef("Taser", 0, 1.0f, 20.0f, 50, 10, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 10, 0);
  RegisterWeaponDef("CS Gas Gun", 3, 15.0f, 1.0f, 1, 100, 0, 3, 5, 0, 1, 0, 0, 0, 1, 3, 0, 10, 0);
  // No fuse and no explosion on arrival: the drops lie where they land until something moves in
  // their own cell, since the trigger radius is 1.
  RegisterWeaponDef("Knockout Drops", 2, 1.0f, 1.0f, 1, 100, 2, 1, 0, 20, 1, -99, 1, 0, 0, 3, 0, 10, 0);
  RegisterWeaponDef("Grenade", 2, 10.0f, 1.0f, 1, 30, 2, 30, 0, 20, 1, 10, 8, 1, 1, 3, 0, 10, 0);
  RegisterWeaponDef("Spider Mine", 2, 10.0f, 1.0f, 1, 30, 6, 30, 0, 20, 1, 10, 10, 1, 0, 3, 1, 10, 0);
  RegisterWeaponDef("Proximity Mine", 2, 5.0f, 1.0f, 1, 50, 6, 30, 0, 20, 1, -99, 2, 1, 0, 3, 0, 10, 0);
  RegisterWeaponDef("Camera", 1, 5.0f, 1.0f, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  RegisterWeaponDef("Wirecutters", 0, 0.25f, 1.0f, 1, 1, 0, 0, 5, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0);
}

void LinkWeaponDefsOf(EquipDef* rows, int32_t count) {
  for (int32_t i = 0; rows && i < count; ++i) {
    EquipDef& def = rows[i];
    // The link is cleared first, so a row whose definition has disappeared keeps no stale pointer.
    def.mpoWeaponDef = nullptr;
    if (!(def.muFlags & EquipDefFlag_Weapon)) continue;
    def.mpoWeaponDef = FindWeaponDef(def.name);
    if (!def.mpoWeaponDef)
      XTrace("%s has no Weapon Definition - Game will crash if you continue!", def.name ? def.name : "");
  }
}

void LinkEquipWeaponDefs() {
  // Must run after RegisterWeaponDefs, or every weapon row is traced as unlinked.
  LinkWeaponDefsOf(EquipDefRows(), EquipDef_Amount);
}

}  // namespace zarbo
