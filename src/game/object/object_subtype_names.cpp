// Debug names of object types and subtypes. No behaviour depends on them.
#include <array>

#include "game/object/object_types.h"
#include "game/objects/object_kinds.h"

namespace zarbo {

namespace {

// Every per-type table has a slot for each subtype from 0 through 127. FromTable answers
// "Undefined" for anything outside that range, so a negative subtype or 128 never indexes the
// array.
constexpr int32_t kMaxSubtype = 128;
using NameTable = std::array<const char*, kMaxSubtype>;

// Each table is built at compile time by a lambda that runs at once. names{} starts every slot as
// nullptr and only the listed subtypes get a string, so here subtype 0 and every slot above 63
// stay null and read as "Undefined".
constexpr NameTable kCarNames = [] {
  NameTable names{};
  names[1] = "BMW - BLACK";
  names[2] = "Limo - BLACK";
  names[3] = "Limo - WHITE";
  names[4] = "OBSOLETE";
  names[5] = "OBSOLETE";
  names[6] = "4x4 - BLACK";
  names[7] = "Armoured Van - RED";
  names[8] = "Beatle - YELLOW";
  names[9] = "Beatle - BLUE";
  names[10] = "Beatle - WHITE";
  names[11] = "Ferrari - RED";
  names[12] = "Ferrari - YELLOW";
  names[13] = "Pickup - BLACK";
  names[14] = "Pickup - BLUE";
  names[15] = "Pickup - RED";
  names[16] = "Pickup - SILVER";
  names[17] = "Porsche - BLACK";
  names[18] = "Porsche - RED";
  names[19] = "Porsche - SILVER";
  names[20] = "Porsche - YELLOW";
  names[21] = "Police Car";
  names[22] = "Taxi";
  names[23] = "Towtruck";
  names[24] = "OBSOLETE";
  names[25] = "Van - BLUE";
  names[26] = "Dirty Van";
  // Runs of reused slots are filled by a loop with both ends included: 27 to 30 is four entries.
  for (int i = 27; i <= 30; ++i) names[i] = "OBSOLETE";
  names[31] = "Prison Transport";
  names[32] = "SWAT Van";
  for (int i = 33; i <= 38; ++i) names[i] = "OBSOLETE";
  names[39] = "Greyhound Bus";
  names[40] = "Mercedes - SILVER";
  names[41] = "4x4 - BROWN";
  names[42] = "Burned Car";
  names[43] = "Burned Van";
  names[44] = "Truck";
  for (int i = 45; i <= 47; ++i) names[i] = "OBSOLETE";
  names[48] = "Flatbed GMC Truck";
  names[49] = "GMC Truck";
  for (int i = 50; i <= 52; ++i) names[i] = "OBSOLETE";
  names[53] = "Construction Gear";
  names[54] = "TV Van";
  names[55] = "Camper Van";
  names[56] = "Police Car NYC";
  names[57] = "Police Car LA";
  names[58] = "OBSOLETE";
  names[59] = "OBSOLETE";
  names[60] = "StationWagon - CREAM";
  names[61] = "StationWagon - BLUE";
  names[62] = "StationWagon - WRECK";
  names[63] = "StationWagon - YELLOW";
  return names;
}();

// Unlike the other tables, this one starts at index 0, so crew subtype 0 has a name; 30 and above
// stay null. From index 6 on, the entries come in groups of five, so t and t+5 carry the same role
// with the next rank digit: 8 is "2 Hacker" and 13 is "3 Hacker". Building::mPickRecruitType steps
// through crew types by 5 in the same way.
constexpr NameTable kCrewNames = [] {
  NameTable names{};
  names[0] = "Wise Guy";
  names[1] = "Vet";
  names[2] = "Hacker";
  names[3] = "Gang";
  names[4] = "Nikita";
  names[5] = "Leon";
  names[6] = "2  Wise Guy";
  names[7] = "2 Vet";
  names[8] = "2 Hacker";
  names[9] = "2 Gang";
  names[10] = "2 Nikita";
  names[11] = "3 Wise Guy";
  names[12] = "3 Vet";
  names[13] = "3 Hacker";
  names[14] = "3 Gang";
  names[15] = "3 Nikita";
  names[16] = "4 Wise Guy";
  names[17] = "4 Vet";
  names[18] = "4 Hacker";
  names[19] = "4 Gang";
  names[20] = "4 Nikita";
  names[21] = "5 Wise Guy";
  names[22] = "5 Vet";
  names[23] = "5 Hacker";
  names[24] = "5 Gang";
  names[25] = "5 Nikita";
  names[26] = "UNUSED 1";
  names[27] = "UNUSED 2";
  names[28] = "UNUSED 3";
  names[29] = "UNUSED 4";
  return names;
}();

// Civilian subtypes run from 1 to 43. The numbered level-contact entries count as defined names,
// so they never come back as "Undefined".
constexpr NameTable kCivilianNames = [] {
  NameTable names{};
  names[1] = "Biker";
  names[2] = "Contact Male";
  names[3] = "Contact Female";
  names[4] = "Prisoner";
  names[5] = "Level Contact 5";
  names[6] = "Level Contact 6";
  names[7] = "Gang female";
  names[8] = "Gang male";
  names[9] = "Level Contact 9";
  names[10] = "Level Contact 10";
  names[11] = "Level Contact 11";
  names[12] = "Level Contact 12";
  names[13] = "Level Contact 13";
  names[14] = "Level Contact 14";
  names[15] = "Level Contact 15";
  names[16] = "Level Contact 16";
  names[17] = "Level Contact 17";
  names[18] = "Level Contact 18";
  names[19] = "Level Contact 19";
  names[20] = "Level Contact 20";
  names[21] = "Hooker";
  names[22] = "Shopkeeper Male";
  names[23] = "Shopkeeper Female";
  names[24] = "TV Crew";
  names[25] = "Emergency Service Male";
  names[26] = "Emergency Service Female";
  names[27] = "Level Contact 27";
  names[28] = "Generic Female";
  names[29] = "Generic Male";
  names[30] = "Drunk Female";
  names[31] = "Biker Gangleader";
  names[32] = "Dodgy";
  names[33] = "Recruit";
  names[34] = "Construction Worker";
  names[35] = "Level Contact 35";
  names[36] = "Project Male";
  names[37] = "Project Female";
  names[38] = "Downtown Male";
  names[39] = "Downtown Female";
  names[40] = "Bikini Woman";
  names[41] = "Lab Technician";
  names[42] = "Dock Worker";
  names[43] = "Pimp";
  return names;
}();

// Building subtypes run from 1 to 51. This is the same range the alarm strength table in
// building.cpp covers with its 52 rows, where row 0 has no entry here.
constexpr NameTable kBuildingNames = [] {
  NameTable names{};
  names[1] = "Bank";
  names[2] = "Police Station";
  names[3] = "Shop";
  names[4] = "Electronics Shop";
  names[5] = "Hardware Shop";
  names[6] = "Gun Shop";
  names[7] = "Bar";
  names[8] = "Restaurant";
  names[9] = "Office";
  names[10] = "House";
  names[11] = "Apartment";
  names[12] = "Hotel";
  names[13] = "Motel";
  names[14] = "Mobile Home";
  names[15] = "Warehouse";
  names[16] = "Factory";
  names[17] = "Lab";
  names[18] = "Heavy Industry";
  names[19] = "Fire Station";
  names[20] = "Town Hall";
  names[21] = "Airport";
  names[22] = "Hospital";
  names[23] = "Prison";
  names[24] = "Derelict Building";
  names[25] = "Shipping Container";
  names[26] = "Gas Station";
  names[27] = "Supermarket";
  names[28] = "Cliff Face";
  names[29] = "Scrapyard";
  names[30] = "Drug Store";
  names[31] = "Guard House";
  names[32] = "Scrapyard Crusher";
  names[33] = "Prison Gatehouse";
  names[34] = "Guard Tower";
  names[35] = "Cells";
  names[36] = "Casino";
  names[37] = "Telephone Kiosk";
  names[38] = "Whore house";
  names[39] = "Strip Bar";
  names[40] = "Respray Shop";
  names[41] = "NYSE";
  names[42] = "TV Station";
  names[43] = "Power Station";
  names[44] = "Man Hole";
  names[45] = "Subway Entrance";
  names[46] = "BusStation";
  names[47] = "FastFood";
  names[48] = "RundownTenement";
  names[49] = "Sciencelab";
  names[50] = "SecurityHQ";
  names[51] = "Steelworks";
  return names;
}();

// Only subtypes 1 to 10 are named; any other law subtype reads as "Undefined".
constexpr NameTable kLawNames = [] {
  NameTable names{};
  names[1] = "Beat Cop Male";
  names[2] = "Beat Cop Female";
  names[3] = "Detective";
  names[4] = "Swat";
  names[5] = "FBI";
  names[6] = "Cop (LA)";
  names[7] = "Cop (NY)";
  names[8] = "Cop (Miami)";
  names[9] = "Cop (Southern)";
  names[10] = "Cop (Airport)";
  return names;
}();

// Effect subtypes 1 to 12. The UNUSED slots still hold strings, so they are reported by those
// names and not as "Undefined".
constexpr NameTable kEffectNames = [] {
  NameTable names{};
  names[1] = "UNUSED1";
  names[2] = "Fire1";
  names[3] = "Fire2";
  names[4] = "Steam";
  names[5] = "Explosion Small";
  names[6] = "Smoke 1";
  names[7] = "Smoke 2";
  names[8] = "Smoke 3";
  names[9] = "UNUSED 2";
  names[10] = "UNUSED 3";
  names[11] = "Explosion Medium";
  names[12] = "Explosion Large";
  return names;
}();

constexpr NameTable kGuardNames = [] {
  NameTable names{};
  names[1] = "Guard";
  names[2] = "Guard (Prison)";
  names[3] = "BodyGuard";
  return names;
}();

// Gate subtypes fill almost the whole range, 1 to 126; only 0 and 127 stay null.
constexpr NameTable kGateNames = [] {
  NameTable names{};
  names[1] = "OBSELETE";
  names[2] = "OBSELETE";
  names[3] = "Wire Fence Small NS";
  names[4] = "Wire Fence Small EW";
  names[5] = "Jail Fence NS";
  names[6] = "Jail Fence EW";
  names[7] = "Police Blockade 1";
  names[8] = "Police Blockade 2";
  names[9] = "Police Blockade 3";
  names[10] = "Police Blockade 4";
  names[11] = "Wire Hi N";
  names[12] = "Wire Hi S";
  names[13] = "Wire Hi E";
  names[14] = "Wire Hi W";
  names[15] = "Wood Grass N";
  names[16] = "Wood Grass S";
  names[17] = "Wood Grass E";
  names[18] = "Wood Grass W";
  names[19] = "Wood Sand N";
  names[20] = "Wood Sand S";
  names[21] = "Wood Sand E";
  names[22] = "Wood Sand W";
  names[23] = "Wood Pavement N";
  names[24] = "Wood Pavement S";
  names[25] = "Wood Pavement E";
  names[26] = "Wood Pavement W";
  names[27] = "Wood Tarmac N";
  names[28] = "Wood Tarmac S";
  names[29] = "Wood Tarmac E";
  names[30] = "Wood Tarmac W";
  names[31] = "WiSw Jl NS E C";
  names[32] = "WiSw Jl NS W A";
  names[33] = "WiSw Jl EW N C";
  names[34] = "WiSw Jl EW S A";
  names[35] = "WiSw Sm NS E C";
  names[36] = "WiSw Sm NS W A";
  names[37] = "WiSw Sm EW N C";
  names[38] = "WiSw Sm EW S A";
  names[39] = "WiSw Lg NS E C";
  names[40] = "WiSw Lg NS W A";
  names[41] = "WiSw Lg EW N C";
  names[42] = "WiSw Lg EW S A";
  names[43] = "StSw NS E C";
  names[44] = "StSw NS W A";
  names[45] = "StSw EW N C";
  names[46] = "StSw EW S A";
  names[47] = "WiSw Jl NS E A";
  names[48] = "WiSw Jl NS W C";
  names[49] = "WiSw Jl EW N A";
  names[50] = "WiSw Jl EW S C";
  names[51] = "WiSw Sm NS E A";
  names[52] = "WiSw Sm NS W C";
  names[53] = "WiSw Sm EW N A";
  names[54] = "WiSw Sm EW S C";
  names[55] = "WiSw Lg NS E A";
  names[56] = "WiSw Lg NS W C";
  names[57] = "WiSw Lg EW N A";
  names[58] = "WiSw Lg EW S C";
  names[59] = "StSw NS E A";
  names[60] = "StSw NS W C";
  names[61] = "StSw EW N A";
  names[62] = "StSw EW S C";
  // The loop covers 63 through 94 inclusive, which is 32 slots.
  for (int i = 63; i <= 94; ++i) names[i] = "OBSOLETE";
  names[95] = "DT WiSw Sm NS E C";
  names[96] = "DT WiSw Sm NS W A";
  names[97] = "DT WiSw Sm EW N C";
  names[98] = "DT WiSw Sm EW S A";
  names[99] = "DT WiSw Lg NS E C";
  names[100] = "DT WiSw Lg NS W A";
  names[101] = "DT WiSw Lg EW N C";
  names[102] = "DT WiSw Lg EW S A";
  names[103] = "DT StSw NS E C";
  names[104] = "DT StSw NS W A";
  names[105] = "DT StSw EW N C";
  names[106] = "DT StSw EW S A";
  for (int i = 107; i <= 110; ++i) names[i] = "OBSOLETE";
  names[111] = "DT WiSw Sm NS E A";
  names[112] = "DT WiSw Sm NS W C";
  names[113] = "DT WiSw Sm EW N A";
  names[114] = "DT WiSw Sm EW S C";
  names[115] = "DT WiSw Lg NS E A";
  names[116] = "DT WiSw Lg NS W C";
  names[117] = "DT WiSw Lg EW N A";
  names[118] = "DT WiSw Lg EW S C";
  names[119] = "DT StSw NS E A";
  names[120] = "DT StSw NS W C";
  names[121] = "DT StSw EW N A";
  names[122] = "DT StSw EW S C";
  names[123] = "Wood Sw NS E C";
  names[124] = "Wood Sw NS W A";
  names[125] = "Wood Sw EW N C";
  names[126] = "Wood Sw EW S A";
  return names;
}();

// Only subtypes 1 and 2 have emitter names.
constexpr NameTable kEmitterNames = [] {
  NameTable names{};
  names[1] = "Smoke Emitter";
  names[2] = "Debris Emitter Type 1";
  return names;
}();

// Decor subtypes 1 to 106. Several entries carry warnings in their text; nothing here enforces
// them.
constexpr NameTable kDecorNames = [] {
  NameTable names{};
  names[1] = "OBSELETE Window";
  names[2] = "OBSELETE Security Camera";
  names[3] = "178 by 80 ( pixels ) Light Pool";
  names[4] = "Case Info Icon ( DO NOT USE IN EDITOR )";
  names[5] = "OBSELETE Tree";
  names[6] = "OBSELETE Mailbox";
  names[7] = "OBSELETE Wastebin";
  names[8] = "OBSELETE Newspaper Dispenser";
  names[9] = "Birch Tree 1";
  names[10] = "Birch Tree 2";
  names[11] = "Birch Tree 3";
  names[12] = "Oak Tree 1";
  names[13] = "Oak Tree 2";
  names[14] = "Oak Tree 3";
  names[15] = "Palm Tree 1";
  names[16] = "Palm Tree 2";
  names[17] = "Palm Tree 3";
  names[18] = "Extra Tree 1";
  names[19] = "Extra Tree 2";
  names[20] = "Extra Tree 3";
  names[21] = "Neon Sign 1";
  names[22] = "Neon Sign 2";
  names[23] = "Neon Sign 3";
  names[24] = "Neon Sign 4";
  names[25] = "Neon Sign 5";
  names[26] = "Gas Canister Grass";
  names[27] = "Gas Canister Sand";
  names[28] = "Gas Canister Tarmac";
  names[29] = "Gas Canister Pavement";
  names[30] = "Oil Drum Grass";
  names[31] = "Oil Drum Sand";
  names[32] = "Oil Drum Tarmac";
  names[33] = "Oil Drum Pavement";
  names[34] = "Gate House 1";
  names[35] = "Gate House 2";
  names[36] = "Gate House 3";
  names[37] = "Gate House 4";
  names[38] = "Mail Box 1";
  names[39] = "Mail Box 2";
  names[40] = "Newsp Despenser 1";
  names[41] = "Newsp Despenser 2";
  names[42] = "Prox Intr Light 1";
  names[43] = "Prox Intr Light 2";
  names[44] = "Wastebin 1 Grass";
  names[45] = "Wastebin 1 Sand";
  names[46] = "Wastebin 1 Tarmac";
  names[47] = "Wastebin 1 Pavement";
  names[48] = "Wastebin 2 Grass";
  names[49] = "Wastebin 2 Sand";
  names[50] = "Wastebin 2 Tarmac";
  names[51] = "Wastebin 2 Pavement";
  names[52] = "Dumpster 1 Grass";
  names[53] = "Dumpster 1 Sand";
  names[54] = "Dumpster 1 Tarmac";
  names[55] = "Dumpster 1 Pavement";
  names[56] = "Camera 1";
  names[57] = "Camera 2";
  names[58] = "Thermal Camera 1";
  names[59] = "Thermal Camera 2";
  names[60] = "Spot Light";
  // The loop covers 61 through 95 inclusive, which is 35 slots.
  for (int i = 61; i <= 95; ++i) names[i] = "OBSOLETE";
  names[96] = "DO NOT USE - ALARM ICON";
  names[97] = "Red Light";
  names[98] = "Green Light";
  names[99] = "Runway Light";
  names[100] = "Tree Type 4";
  names[101] = "PRIVATE - DO NOT USE";
  names[102] = "Fountain 1";
  names[103] = "Fountain 2";
  names[104] = "Fountain 3";
  names[105] = "Electricity - Small";
  names[106] = "Electricity - Large";
  return names;
}();

// Dogs have a single named subtype, 1.
constexpr NameTable kDogNames = [] {
  NameTable names{};
  names[1] = "Guard Dog (DO NOT USE)";
  return names;
}();

// Criminal subtypes 1 to 5; ObjectSubTypeName reaches this table through type id 16.
constexpr NameTable kCriminalNames = [] {
  NameTable names{};
  names[1] = "Gang1";
  names[2] = "BikerCrim";
  names[3] = "BikerLeaderCrim";
  names[4] = "CubanGangCrim";
  names[5] = "HickCrim";
  return names;
}();

// First rejects a subtype outside 0..kMaxSubtype-1, then maps a slot that was never filled to
// "Undefined", so callers always get a non-null string. For example, FromTable(kLawNames, 11)
// finds a null slot and FromTable(kLawNames, 200) stops at the range check; both return
// "Undefined".
const char* FromTable(const NameTable& table, int32_t subtype) {
  if (subtype < 0 || subtype >= kMaxSubtype) return "Undefined";
  const char* name = table[static_cast<std::size_t>(subtype)];
  return name ? name : "Undefined";
}

}  // namespace

// Only ids of the ObjectType enum other than ObjectTypeNone have a name. ObjectTypeNone and any
// number outside the enum fall to default and give "Undefined".
const char* ObjectTypeName(int32_t type) {
  switch (type) {
    case ObjectTypeCar:
      return "Car";
    case ObjectTypeCrew:
      return "Crew";
    case ObjectTypeSprite:
      return "DO NOT USE - Sprite";
    case ObjectTypeCivilian:
      return "Civilian";
    case ObjectTypeEquipment:
      return "Equipmnt";
    case ObjectTypeBuilding:
      return "Building";
    case ObjectTypeLaw:
      return "Law";
    case ObjectTypeEffect:
      return "Effect";
    case ObjectTypeGuard:
      return "Guard";
    case ObjectTypeGate:
      return "Gate";
    case ObjectTypeEmitter:
      return "Emitter";
    case ObjectTypeDecor:
      return "Decor";
    case ObjectTypeDog:
      return "Dog";
    case ObjectTypeWeapon:
      return "DO NOT USE - Weapon";
    case ObjectTypePolygonal:
      return "Polygonal";
    case ObjectTypeCriminal:
      return "Criminal";
    default:
      return "Undefined";
  }
}

// Picks the table by type id. The numeric cases are ObjectType values: 1 is ObjectTypeCar, 2 is
// ObjectTypeCrew and 16 is ObjectTypeCriminal. Weapon (14), Polygonal (15) and None (0) fall to
// default and give "Undefined" whatever the subtype.
const char* ObjectSubTypeName(int32_t type, int32_t subtype) {
  switch (type) {
    case 1:
      return FromTable(kCarNames, subtype);
    case 2:
      return FromTable(kCrewNames, subtype);
    case 4:
      return FromTable(kCivilianNames, subtype);
    case 6:
      return FromTable(kBuildingNames, subtype);
    case 7:
      return FromTable(kLawNames, subtype);
    case 8:
      return FromTable(kEffectNames, subtype);
    case 9:
      return FromTable(kGuardNames, subtype);
    case 10:
      return FromTable(kGateNames, subtype);
    case 11:
      return FromTable(kEmitterNames, subtype);
    case 12:
      return FromTable(kDecorNames, subtype);
    case 13:
      return FromTable(kDogNames, subtype);
    case 16:
      return FromTable(kCriminalNames, subtype);
    case ObjectTypeSprite:
      return "DO NOT USE - SPRITE";
    // Equipment has no table in this file; its name comes from the equipment definition for that
    // subtype. A missing definition, or one without a name, gives "UNKNOWN" here rather than
    // "Undefined".
    case ObjectTypeEquipment: {
      const EquipDef* def = GetEquipDef(subtype);
      return def && def->name ? def->name : "UNKNOWN";
    }
    default:
      return "Undefined";
  }
}

}  // namespace zarbo
