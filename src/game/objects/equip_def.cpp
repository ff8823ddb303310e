/*
 * Holds the fixed table of equipment definitions: one row per subtype, with the row index equal to
 * the subtype, built once on first use inside Rows(). The constructor packs the flag bits,
 * category and both icons into muFlags and both text ids into muTextIds, and the header accessors
 * unpack them. Lookups go by subtype, by category and shop availability, or over all rows for the
 * start-up weapon link. Availability compares a row's level to the player's level index, and names
 * and descriptions come from the global data's misc texts.
 */
#include "game/objects/equip_def.h"

#include <array>

#include "game/data/game_settings.h"
#include "game/world/world.h"

namespace zarbo {

namespace {

// Sprite actions of a person holding the item, by pose 0..9.
constexpr int32_t kPoseP[EquipDef_Poses] = {14, 20, 14, 43, 53, 37, 0, 24, 28, 0};  // pistols
// The gas gun table below differs from this one only in a few poses. Each table has EquipDef_Poses
// entries, and mGetPoseAction reads only their low byte.
constexpr int32_t kPoseS[EquipDef_Poses] = {16, 22, 16, 44, 54, 37, 0, 26, 30, 0};  // submachine gun, shotgun
constexpr int32_t kPoseM[EquipDef_Poses] = {16, 22, 16, 44, 54, 37, 0, 26, 31, 0};  // heavy rifles
constexpr int32_t kPoseR[EquipDef_Poses] = {17, 23, 17, 45, 55, 37, 0, 27, 32, 0};  // rocket launcher
constexpr int32_t kPoseH[EquipDef_Poses] = {87, 88, 87, 42, 52, 37, 0, 89, 87, 0};  // hand tools
constexpr int32_t kPoseG[EquipDef_Poses] = {15, 21, 15, 43, 54, 37, 0, 25, 29, 0};  // gas gun
// Poses 0 to 2 and 5 to 9 are 0 here. mGetPoseAction returns them as 0, not -1.
constexpr int32_t kPoseK[EquipDef_Poses] = {0, 0, 0, 42, 52, 0, 0, 0, 0, 0};        // camera

// A function-local static, so the rows exist fully built before any lookup, whatever the order of
// start-up. EquipDefRows hands out this same storage for writing mpoWeaponDef, which the
// constructor leaves null.
std::array<EquipDef, EquipDef_Amount>& Rows() {
  // Argument order follows the constructor: name, subtype, weapon, category, price, level,
  // front-end icon, in-game icon, overlay page, pose table, needs-target, use-at-once, bit4, name
  // text, description text. A level of 127 (EquipDef_NeverOffered) keeps a row out of the shop
  // unless the level index reaches 126.
  static std::array<EquipDef, EquipDef_Amount> rows{{
      EquipDef("NullEquip", 0, 0, 3, 0, 127, 0, 0, 0, nullptr, 0, 0, 1, 190, 190),
      EquipDef("Beretta", 1, 1, 0, 200, 2, 11, 13, 14, kPoseP, 1, 0, 0, 190, 115),
      EquipDef("OBSOLETE M16", 2, 0, 0, 0, 127, 0, 0, 0, nullptr, 0, 0, 1, 191, 116),
      EquipDef("HK5", 3, 1, 0, 6000, 5, 14, 16, 18, kPoseS, 1, 0, 0, 192, 117),
      EquipDef("Rocket Launcher", 4, 1, 0, 15000, 10, 21, 23, 17, kPoseR, 1, 0, 0, 193, 118),
      EquipDef("Cosh", 5, 1, 0, 10, 1, 7, 9, 104, kPoseH, 1, 0, 0, 194, 119),
      EquipDef("Police Scanner", 6, 0, 1, 20000, 1, 37, 39, 0, nullptr, 0, 1, 0, 195, 120),
      EquipDef("Laptop", 7, 0, 1, 2000, 127, 0, 40, 0, nullptr, 0, 0, 1, 196, 121),
      EquipDef("Software", 8, 0, 1, 100, 127, 0, 41, 0, nullptr, 0, 0, 1, 197, 122),
      EquipDef("FirstAid", 9, 0, 3, 1000, 1, 48, 59, 0, nullptr, 0, 1, 0, 198, 123),
      EquipDef("Body Vest (armour)", 10, 0, 0, 2000, 4, 39, 43, 0, nullptr, 0, 0, 0, 199, 124),
      EquipDef("OBSOLETE Grappling", 11, 0, 3, 0, 127, 0, 0, 0, nullptr, 0, 0, 1, 200, 125),
      EquipDef("IDCard1", 12, 0, 3, 0, 127, 0, 49, 0, nullptr, 0, 0, 1, 201, 126),
      EquipDef("IDCard2", 13, 0, 3, 0, 127, 0, 114, 0, nullptr, 0, 0, 1, 202, 127),
      EquipDef("IDCard3", 14, 0, 3, 0, 127, 0, 114, 0, nullptr, 0, 0, 1, 203, 128),
      EquipDef("IDCard4", 15, 0, 3, 0, 127, 0, 119, 0, nullptr, 0, 0, 1, 204, 129),
      EquipDef("Wirecutters", 16, 1, 2, 90, 2, 45, 55, 104, kPoseH, 1, 0, 0, 205, 130),
      EquipDef("OBSOLETE Remote Mine", 17, 0, 0, 0, 127, 0, 0, 0, nullptr, 0, 0, 1, 206, 131),
      EquipDef("OBSOLETE Detonator", 18, 0, 3, 0, 127, 0, 0, 0, nullptr, 0, 0, 1, 207, 132),
      EquipDef("Proximity Mine", 19, 0, 0, 3000, 3, 22, 24, 0, nullptr, 0, 0, 0, 208, 133),
      EquipDef("OBSOLETE Stringer Strip", 20, 0, 3, 0, 127, 0, 0, 0, nullptr, 0, 0, 1, 209, 134),
      EquipDef("Video Tape", 21, 0, 1, 20, 127, 42, 48, 0, nullptr, 0, 0, 0, 210, 135),
      EquipDef("Spray Paint", 22, 0, 3, 10, 3, 46, 56, 0, nullptr, 0, 0, 0, 211, 136),
      EquipDef("Electronic Jammer", 23, 0, 1, 500, 4, 36, 38, 0, nullptr, 0, 1, 0, 212, 137),
      EquipDef("OBSELETE Harness", 24, 0, 3, 0, 127, 0, 0, 0, nullptr, 0, 0, 1, 213, 138),
      EquipDef("Suction Harness", 25, 0, 3, 3750, 6, 41, 46, 0, nullptr, 0, 0, 0, 214, 139),
      EquipDef("OBSOLETE Long Range Scanner", 26, 0, 1, 0, 127, 0, 0, 0, nullptr, 0, 0, 1, 215, 140),
      EquipDef("IRGoggles", 27, 0, 1, 3500, 5, 40, 44, 0, nullptr, 0, 0, 0, 216, 141),
      EquipDef("OBSOLETE Stun Gas", 28, 0, 0, 0, 127, 0, 26, 0, nullptr, 0, 0, 0, 217, 142),
      EquipDef("GasMask", 29, 0, 3, 20, 2, 47, 58, 0, nullptr, 0, 0, 0, 218, 143),
      EquipDef("Stethoscope", 30, 0, 2, 120, 2, 26, 28, 0, nullptr, 0, 0, 0, 219, 144),
      EquipDef("Lockpicks", 31, 0, 2, 150, 3, 27, 29, 0, nullptr, 0, 0, 0, 220, 145),
      EquipDef("Laser Cutter", 32, 0, 2, 20000, 6, 31, 33, 0, nullptr, 0, 0, 0, 221, 146),
      EquipDef("Door Decoder", 33, 0, 1, 8000, 4, 34, 36, 0, nullptr, 0, 0, 0, 222, 147),
      EquipDef("Metal Detector", 34, 0, 3, 200, 3, 35, 37, 0, nullptr, 0, 0, 0, 223, 148),
      EquipDef("Plans", 35, 0, 3, 0, 127, 0, 50, 0, nullptr, 0, 0, 1, 224, 149),
      EquipDef("TNT", 36, 0, 2, 500, 2, 44, 54, 0, nullptr, 0, 0, 0, 225, 150),
      EquipDef("Motorised Trolley", 37, 0, 3, 0, 127, 54, 109, 0, nullptr, 0, 0, 0, 226, 151),
      EquipDef("Money Bag", 38, 0, 3, 45, 5, 43, 52, 0, nullptr, 0, 0, 0, 227, 152),
      EquipDef("Alarm Plans", 39, 0, 3, 0, 127, 0, 50, 0, nullptr, 0, 0, 1, 228, 153),
      EquipDef("Alarm Jammer", 40, 0, 1, 9500, 4, 36, 38, 0, nullptr, 0, 0, 0, 229, 154),
      EquipDef("OBSOLETE Laser Sight", 41, 0, 0, 0, 127, 0, 0, 0, nullptr, 0, 0, 0, 230, 155),
      EquipDef("CS Gas", 42, 0, 0, 1000, 2, 24, 26, 0, nullptr, 0, 0, 0, 231, 156),
      EquipDef("Architectural Plans", 43, 0, 3, 0, 127, 0, 50, 0, nullptr, 0, 0, 1, 232, 157),
      EquipDef("Desert Eagle", 44, 1, 0, 1000, 3, 9, 11, 14, kPoseP, 1, 0, 0, 233, 158),
      EquipDef("M60", 45, 1, 0, 8000, 7, 18, 20, 15, kPoseM, 1, 0, 0, 234, 159),
      EquipDef("Taser", 46, 1, 0, 500, 6, 8, 10, 14, kPoseP, 1, 0, 0, 235, 160),
      EquipDef("OBSOLETE CS Gas Gun", 47, 0, 3, 0, 127, 0, 0, 16, kPoseG, 0, 0, 0, 236, 161),
      EquipDef("Knockout Drops", 48, 1, 0, 15, 2, 25, 27, 0, nullptr, 0, 0, 0, 237, 162),
      EquipDef("Sniper Rifle", 49, 1, 0, 4000, 6, 20, 22, 15, kPoseM, 1, 0, 0, 238, 163),
      EquipDef("Silencer (pistol type)", 50, 0, 3, 400, 3, 38, 42, 0, nullptr, 0, 0, 0, 239, 164),
      EquipDef("Silencer (machinegun type)", 51, 0, 3, 800, 6, 51, 62, 0, nullptr, 0, 0, 0, 240, 165),
      EquipDef("OBSOLETE Grenade", 52, 0, 0, 0, 127, 0, 0, 105, nullptr, 0, 0, 0, 241, 166),
      EquipDef("Spider Mine", 53, 0, 0, 10000, 8, 23, 25, 0, nullptr, 0, 0, 0, 242, 167),
      EquipDef("Power Drill", 54, 0, 2, 65, 6, 32, 34, 0, nullptr, 0, 0, 0, 243, 168),
      EquipDef("OBSOLETE Disguise (police)", 55, 0, 3, 0, 127, 0, 0, 0, nullptr, 0, 0, 1, 244, 169),
      EquipDef("Disguise (civilian)", 56, 0, 3, 0, 127, 0, 45, 0, nullptr, 0, 0, 1, 245, 170),
      EquipDef("Dead Body", 57, 0, 3, 0, 127, 0, 47, 0, nullptr, 0, 0, 1, 246, 171),
      EquipDef("OBSOLETE Toolkit", 58, 0, 3, 0, 127, 0, 0, 0, nullptr, 0, 0, 1, 247, 172),
      EquipDef("Thermal Vest", 59, 0, 3, 2000, 5, 49, 60, 0, nullptr, 0, 0, 0, 248, 173),
      EquipDef("Computer Disk", 60, 0, 1, 0, 127, 0, 41, 0, nullptr, 0, 0, 1, 249, 174),
      EquipDef("Packing Crate", 61, 0, 3, 0, 127, 0, 63, 0, nullptr, 0, 0, 1, 250, 175),
      EquipDef("Camera", 62, 1, 3, 300, 6, 52, 64, 113, kPoseK, 1, 0, 0, 251, 176),
      EquipDef("Film", 63, 0, 3, 5, 6, 55, 116, 0, nullptr, 0, 0, 0, 252, 177),
      EquipDef("Spade", 64, 0, 3, 15, 127, 0, 0, 0, nullptr, 0, 0, 1, 253, 178),
      EquipDef("Oxy Torch", 65, 0, 2, 2500, 4, 30, 32, 0, nullptr, 1, 0, 0, 254, 179),
      EquipDef("OBSOLETE Torch", 66, 0, 3, 10, 127, 0, 0, 0, nullptr, 0, 0, 1, 255, 180),
      EquipDef("Shotgun", 67, 1, 0, 200, 2, 13, 15, 18, kPoseS, 1, 0, 0, 256, 181),
      EquipDef("Crowbar", 68, 0, 2, 25, 3, 33, 35, 104, kPoseH, 1, 0, 0, 257, 182),
      EquipDef("Parcel", 69, 0, 3, 0, 127, 0, 57, 0, nullptr, 0, 0, 1, 258, 183),
      EquipDef("OBSOLETE Flame Thrower", 70, 0, 0, 1000, 127, 0, 0, 0, nullptr, 0, 0, 1, 259, 184),
      EquipDef("Heat Cure", 71, 0, 3, 1000, 127, 0, 117, 0, nullptr, 0, 0, 1, 260, 185),
      EquipDef("Visitors Pass", 72, 0, 3, 0, 127, 0, 114, 0, nullptr, 0, 0, 1, 261, 186),
      EquipDef("Money", 73, 0, 3, 0, 127, 0, 118, 0, nullptr, 0, 0, 1, 262, 187),
      EquipDef("Master Lock Picks", 74, 0, 2, 5000, 4, 28, 30, 0, nullptr, 0, 0, 0, 263, 188),
      EquipDef("Electric Lock Picks", 75, 0, 2, 15000, 7, 29, 31, 0, nullptr, 0, 0, 0, 264, 189),
      EquipDef("Donut", 76, 0, 3, 0, 127, 0, 120, 0, nullptr, 0, 1, 1, 262, 187),
  }};
  // Row 0 is still reachable through EquipDefRows and FindEquipDefOfCategory, although GetEquipDef
  // refuses it.
  return rows;
}

}  // namespace

// overlayPage and level are cut to 8 bits, and each text id to 16. The table's values fit.
EquipDef::EquipDef(const char* rowName, int32_t subtype, int32_t weapon, int32_t category, int32_t price,
                   int32_t level, int32_t frontEndIcon, int32_t inGameIcon, int32_t overlayPage,
                   const int32_t* poseActions, int32_t needsTarget, int32_t useAtOnce, int32_t bit4,
                   int32_t nameText, int32_t descriptionText)
    : name(rowName),
      mpiPoseActions(poseActions),
      miSubtype(subtype),
      miPrice(price),
      mu8OverlayPage(static_cast<uint8_t>(overlayPage)),
      mu8Level(static_cast<uint8_t>(level)),
      muTextIds(static_cast<uint32_t>(nameText & 0xffff) | static_cast<uint32_t>(descriptionText & 0xffff)
                                                               << 16),
      muFlags((weapon ? EquipDefFlag_Weapon : 0u) | (needsTarget ? EquipDefFlag_NeedsTarget : 0u) |
              (useAtOnce ? EquipDefFlag_UseAtOnce : 0u) | (bit4 ? EquipDefFlag_Bit4 : 0u) |
              (static_cast<uint32_t>(category) & 7u) << 5 |
              (static_cast<uint32_t>(frontEndIcon) & 0xffu) << 8 |
              (static_cast<uint32_t>(inGameIcon) & 0xffu) << 16) {}

int32_t EquipDef::mGetPoseAction(int32_t pose) const {
  // Rows without a table, and poses outside 0 to 9, give -1.
  if (!mpiPoseActions || pose < 0 || pose >= EquipDef_Poses) return -1;
  return mpiPoseActions[pose] & 0xff;
}

bool EquipDef::mIsAvailable() const {
  // At level index 0, only level-1 rows pass (Cosh, Police Scanner, FirstAid). At index 1, level-2
  // rows are added.
  return XWorld().moPlayer.miLevelIndex + 1 >= mu8Level;
}

const char* EquipDef::mGetName() const {
  const GlobalData* data = XGameSettings().mFindGlobalData();
  // Null when no global data is found.
  return data ? data->mGetMiscText(mGetNameText()) : nullptr;
}

const char* EquipDef::mGetDescription() const {
  const GlobalData* data = XGameSettings().mFindGlobalData();
  return data ? data->mGetMiscText(mGetDescriptionText()) : nullptr;
}

const EquipDef* GetEquipDef(int32_t subtype) {
  // Row 0 and anything at or past EquipDef_Amount give null.
  if (subtype < 1 || subtype >= EquipDef_Amount) return nullptr;
  return &Rows()[static_cast<std::size_t>(subtype)];
}

const EquipDef* FindEquipDefOfCategory(int32_t n, int32_t category) {
  // n counts down only on matches, so n of 0 or less never reaches 0 in the scan and gives null.
  // For n = 2, category 0 and level index 1, the matches in row order are Beretta then Cosh, so
  // Cosh is returned.
  for (const EquipDef& def : Rows())
    if (def.mGetCategory() == category && def.mIsAvailable() && --n == 0) return &def;
  return nullptr;
}

EquipDef* EquipDefRows() {
  // Pointer to row 0 of EquipDef_Amount rows.
  return Rows().data();
}

}  // namespace zarbo
