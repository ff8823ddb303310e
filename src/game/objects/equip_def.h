// The equipment definitions: one static row per equipment subtype 0..76, with
// the item's name, price, shop level and category, what selecting it does, the
// overlay page and pose actions of a person holding it, its icons and texts.
#pragma once

#include <cstdint>

namespace zarbo {

struct WeaponDef;

constexpr int32_t EquipDef_Amount = 77;
constexpr int32_t EquipDef_Poses = 10;
constexpr int32_t EquipDef_NeverOffered = 127;

enum EquipDefFlag : uint32_t {
  EquipDefFlag_Weapon = 1u << 0,
  EquipDefFlag_NeedsTarget = 1u << 1,
  EquipDefFlag_UseAtOnce = 1u << 2,
  EquipDefFlag_Bit4 = 1u << 4,
};

enum EquipCategory : int32_t {
  EquipCategory_Weapons = 0,
  EquipCategory_Electronics = 1,
  EquipCategory_BreakIn = 2,
  EquipCategory_Other = 3,
};

struct EquipDef {
  EquipDef() = default;
  EquipDef(const char* name, int32_t subtype, int32_t weapon, int32_t category, int32_t price, int32_t level,
           int32_t frontEndIcon, int32_t inGameIcon, int32_t overlayPage, const int32_t* poseActions,
           int32_t needsTarget, int32_t useAtOnce, int32_t bit4, int32_t nameText, int32_t descriptionText);

  const char* name = nullptr;
  const int32_t* mpiPoseActions = nullptr;  // EquipDef_Poses entries; null: the default table
  int32_t miSubtype = 0;
  int32_t miPrice = 0;
  uint8_t mu8OverlayPage = 0;
  uint8_t mu8Level = 0;
  uint32_t muTextIds = 0;  // low 16 bits the name text, high 16 the description (MiscStrings)
  uint32_t muFlags = 0;    // EquipDefFlag bits, category in 5-7, icons in 8-15 and 16-23
  const WeaponDef* mpoWeaponDef = nullptr;

  // Weapon flag and a linked weapon definition: an item flagged as a weapon
  // whose definition is missing is used as any other item.
  bool mIsWeapon() const { return (muFlags & EquipDefFlag_Weapon) && mpoWeaponDef; }
  bool mNeedsTarget() const { return muFlags & EquipDefFlag_NeedsTarget; }
  bool mIsUsedAtOnce() const { return muFlags & EquipDefFlag_UseAtOnce; }
  // The shop category, a signed 3-bit value.
  int32_t mGetCategory() const { return static_cast<int32_t>(muFlags << 24) >> 29; }
  int32_t mGetFrontEndIcon() const { return static_cast<int32_t>((muFlags >> 8) & 0xff); }
  int32_t mGetInGameIcon() const { return static_cast<int8_t>((muFlags >> 16) & 0xff); }
  int32_t mGetNameText() const { return static_cast<int32_t>(muTextIds & 0xffff); }
  int32_t mGetDescriptionText() const { return static_cast<int32_t>(muTextIds >> 16); }
  // The sprite action for a pose 0..9 from the row's table; -1 without one.
  int32_t mGetPoseAction(int32_t pose) const;
  // Offered in the shop: the current level index + 1 reaches the row's level.
  bool mIsAvailable() const;
  const char* mGetName() const;
  const char* mGetDescription() const;
};

// The row of a subtype 1..76; null for 0 and everything outside.
const EquipDef* GetEquipDef(int32_t subtype);
// The n-th (from 1) available row of a category, in row order; null when fewer.
const EquipDef* FindEquipDefOfCategory(int32_t n, int32_t category);
// Every row, 0..76, for the start-up link of the weapon definitions.
EquipDef* EquipDefRows();

}  // namespace zarbo
