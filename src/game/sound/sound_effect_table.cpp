// The sound-effect sets of every object kind, as the game names them, and the
// table that maps object type and subtype to a set. Built once, in the order
// of this file, when the table is first needed.
#include <initializer_list>
#include <utility>

#include "game/sound/sound_effect.h"

namespace zarbo {

namespace {

// mVoice skips this marker, so its entry keeps no name and no string id, and mGetSound returns
// null for it.
constexpr uint16_t kNone = SoundEffect_NoString;

// Object type ids of the table's rows.
enum SoundEffectRowId {
  // Each value is an index into rows[18]. Rows not named here (0, 3, 10, 11, 13 to 15) stay
  // without sets, so their lookups give null.
  Row_Car = 1,
  Row_Crew = 2,
  Row_Civilian = 4,
  Row_Equipment = 5,
  Row_Building = 6,
  Row_Law = 7,
  Row_Effect = 8,
  Row_Guard = 9,
  Row_Decor = 12,
  Row_Criminal = 16,
  Row_Common = SoundEffectSetTable_CommonRow
};

// Names for entries 1 to 3. Every listed subtype points to the same set; an empty list builds a
// set that no row slot points to.
struct CarSet {
  const char* attack;
  const char* running;
  const char* decay;
  std::initializer_list<int> subtypes;
};

// A subtype repeated in a later list would overwrite the earlier pointer. Subtypes index the row
// without a check and must stay below kCarSubtypes (64); the highest used here is 63.
const CarSet kCarSets[] = {
    {"Car.Sports.Attack", "Car.Sports", "Car.Sports.Decay", {1, 11, 12, 17, 18, 19, 20, 40, 41}},
    {"Car.Taxi.Attack", "Car.Taxi", "Car.Taxi.Decay", {2, 3, 4, 22}},
    {"Car.Van.Attack", "Car.Van", "Car.Van.Decay", {7, 24, 25, 26, 28, 32, 34, 54, 55}},
    {"Car.Beetle.Attack", "Car.Beetle", "Car.Beetle.Decay", {8, 9, 10}},
    {"Car.Pickup.Attack", "Car.Pickup", "Car.Pickup.Decay", {13, 14, 15, 16, 48, 49, 60, 61, 62, 63}},
    {"Car.Truck.Attack", "Car.Truck", "Car.Truck.Decay", {23, 36, 37, 44}},
    {"Car.Bus.Attack", "Car.Bus", "Car.Bus.Decay", {27, 39}},
    // Defined, and used by no subtype.
    {"Car.SWAT.Attack", "Car.SWAT", "Car.SWAT.Decay", {}},
    {"Car.Construction-Gear.Attack", "Car.Construction-Gear", "Car.Construction-Gear.Decay", {}},
};

// Entries 1 to 3 by equipment subtype (null: empty).
struct NamedSet {
  // Missing initializers are null, so {"Weapon.Beretta"} fills entry 1 only and leaves entries 2
  // and 3 empty.
  int subtype;
  const char* names[3];
};

// Subtypes must stay below 77. Subtype 27 uses one name in entries 1 and 3; these are separate
// SoundEffect entries, each loading and caching its own sound.
const NamedSet kEquipmentSets[] = {
    {1, {"Weapon.Beretta"}},
    {3, {"Weapon.HK5"}},
    {4, {"Weapon.Rocket-Launcher"}},
    {5, {"Weapon.Cosh"}},
    {19, {"Weapon.Proximity-Mine"}},
    {27, {"Equipment.IR-Goggles.Power-Up", "Equipment.IR-Goggles.Hum", "Equipment.IR-Goggles.Power-Up"}},
    {28, {"Weapon.Stun-Gas"}},
    {34, {"Equipment.Metal-Detector"}},
    {42, {"Weapon.CS-Gas"}},
    {44, {"Weapon.Desert-Eagle"}},
    {45, {"Weapon.M60"}},
    {46, {"Weapon.Taser"}},
    {62, {"Equipment.Camera"}},
    {67, {"Weapon.Shotgun"}},
    {68, {"Equipment.Crowbar.Wire-Fence", "Equipment.Crowbar.Wooden-Fence"}},
};

// Entry 1 by building subtype; 16 and 18 share one set.
struct BuildingSet {
  // Every subtype in the list points to one set, so 16 and 18 also share its cached sound.
  std::initializer_list<int> subtypes;
  const char* name;
};

// Subtypes must stay below kBuildingSubtypes (52); the highest here is 51.
const BuildingSet kBuildingSets[] = {
    {{1}, "Building.Bank"},
    {{2}, "Building.Police-Station"},
    {{3}, "Building.Convenience-Store"},
    {{6}, "Building.Gun-Shop"},
    {{7}, "Building.Bar"},
    {{8}, "Building.Diner"},
    {{11}, "Building.Residential-Block"},
    {{13}, "Building.Motel"},
    {{16, 18}, "Building.Industrial"},
    {{17}, "Building.Research-Lab"},
    {{21}, "Building.Airport"},
    {{22}, "Building.Hospital"},
    {{26}, "Building.Gas-Station"},
    {{29}, "Building.Scrapyard"},
    {{36}, "Building.Casino"},
    {{46}, "Building.Bus-Station"},
    {{47}, "Building.Fast-Food"},
    {{48}, "Building.Rundown-Tenement"},
    {{49}, "Building.Science-Lab"},
    {{50}, "Building.SecurityHQ"},
    {{51}, "Building.Steelworks"},
};

// Entries 1 and 2 by effect subtype.
const NamedSet kEffectSets[] = {
    {5, {"Explosion.Small.01", "Explosion.Small.02"}},
    {11, {"Explosion.Medium.01", "Explosion.Medium.02"}},
    {12, {"Explosion.Large.01", "Explosion.Large.02"}},
};

// The only decor subtype of the 107 that gets a set.
constexpr int kDecorAlarmSubtype = 96;
const char* const kDecorAlarm[] = {"IG.Alarm.Bank.01", "IG.Alarm.Bank.02"};

// Person sets: screams from entry 55.
constexpr int kPersonScreamEntry = 55;
// Female screams fill entries 55 to 57 and male screams 55 to 63, all within the 71 entries of a
// person set.
const char* const kFemaleScreams[] = {"Scream.FE.01", "Scream.FE.02", "Scream.FE.03"};
const char* const kMaleScreams[] = {"Scream.MA.01", "Scream.MA.02", "Scream.MA.03",
                                    "Scream.MA.04", "Scream.MA.05", "Scream.MA.06",
                                    "Scream.MA.07", "Scream.MA.08", "Scream.MA.09"};
// Subtypes 1 to 43 listed here take the female set and all the others take the male set; subtype 0
// stays null.
constexpr int kFemaleSubtypes[] = {3, 7, 23, 26, 28, 30, 37, 39, 40};
// kPersonSubtypes minus one, the last slot of the row.
constexpr int kPersonLastSubtype = 43;

// Common set: death cries at entries 1 to 6, voice lines at 7 to 18.
const char* const kDeathCries[] = {"Death.MA.01", "Death.MA.02", "Death.MA.03",
                                   "Death.FE.01", "Death.FE.02", "Death.FE.03"};
// Placed in order at common entries 7 to 18.
constexpr uint16_t kCommonVoices[] = {0x2090, 0x20c8, 0x20cb, 0x2096, 0x2075, 0x2078,
                                      0x207a, 0x20ca, 0x20cc, 0x2076, 0x2079, 0x20cd};

// kLawVoices: entries 1 to 14, 0 empty.
constexpr uint16_t kLawVoices[14][4] = {
    {0x205c, 0x205d, 0x206a, 0x204b},  // 1
    {0x2068, 0x2069, kNone, kNone},    // 2
    {0x204f, 0x2050, 0x2051, 0x2052},  // 3
    {0x203c, 0x203d, 0x203e, 0x203f},  // 4
    {0x2040, 0x2041, 0x2042, 0x2043},  // 5
    {0x2044, 0x2045, 0x2046, 0x2047},  // 6
    {0x2048, kNone, kNone, kNone},     // 7
    {0x2058, 0x2059, 0x205a, 0x205b},  // 8
    {0x2065, 0x2049, 0x204a, kNone},   // 9
    {kNone, 0x2066, 0x204e, kNone},    // 10
    {kNone, kNone, 0x2067, kNone},     // 11
    {0x2062, 0x2063, 0x2064, kNone},   // 12
    {0x204c, 0x204d, 0x2053, kNone},   // 13
    {kNone, kNone, 0x2054, kNone},     // 14
};

// kCrewVoices: entries 1 to 54, 0 empty.
constexpr uint16_t kCrewVoices[54][5] = {
    {0x2003, 0x2001, 0x2004, 0x2002, 0x2005},  // 1
    {0x2008, 0x2006, 0x2009, 0x2007, 0x2005},  // 2
    {0x200d, 0x200b, 0x200e, 0x200c, 0x200a},  // 3
    {0x2012, 0x2010, 0x2018, 0x2011, 0x200f},  // 4
    {0x2017, 0x2015, 0x2131, 0x2016, 0x2014},  // 5
    {0x2106, 0x2103, 0x2104, 0x2107, 0x2105},  // 6
    {0x210b, 0x2108, 0x2109, 0x210c, 0x210a},  // 7
    {0x213d, 0x213a, 0x213b, 0x213e, 0x213c},  // 8
    {0x2142, 0x213f, 0x2140, 0x2143, 0x2141},  // 9
    {0x202b, 0x2029, 0x202c, 0x202a, 0x2028},  // 10
    {0x216f, 0x216c, 0x216d, 0x2170, 0x216e},  // 11
    {0x20d4, 0x20d1, 0x20d2, 0x20d5, 0x20d3},  // 12
    {0x20d9, 0x20d6, 0x20d7, 0x20da, 0x20d8},  // 13
    {0x2021, 0x201f, 0x2022, 0x2020, 0x201e},  // 14
    {0x20f2, 0x20ef, 0x20f0, 0x20f3, 0x20f1},  // 15
    {0x20f7, 0x20f4, 0x20f5, 0x20f8, 0x20f6},  // 16
    {0x20de, 0x20db, 0x20dc, 0x20df, 0x20dd},  // 17
    {0x20e3, 0x20e0, 0x20e1, 0x20e4, 0x20e2},  // 18
    {0x2133, 0x2130, 0x2131, 0x2134, 0x2132},  // 19
    {0x2138, 0x2135, 0x2136, 0x2139, 0x2137},  // 20
    {0x2308, 0x2305, 0x2306, 0x2309, 0x2307},  // 21
    {0x2243, 0x2240, 0x2241, 0x2244, 0x2242},  // 22
    {0x212e, 0x212b, 0x212c, 0x212f, 0x212d},  // 23
    {0x2026, 0x2024, 0x2027, 0x2025, 0x2023},  // 24
    {0x2151, 0x214e, 0x214f, 0x2152, 0x2150},  // 25
    {0x215b, 0x2158, 0x2159, 0x215c, 0x215a},  // 26
    {0x2156, 0x2153, 0x2154, 0x2157, 0x2155},  // 27
    {0x2165, 0x2162, 0x2163, 0x2166, 0x2164},  // 28
    {0x216a, 0x2167, 0x2168, 0x216b, 0x2169},  // 29
    {0x214c, 0x2149, 0x214a, 0x214d, 0x214b},  // 30
    {0x2147, 0x2144, 0x2145, 0x2148, 0x2146},  // 31
    {0x2183, 0x2180, 0x2181, 0x2184, 0x2182},  // 32
    {0x2179, 0x2176, 0x2177, 0x217a, 0x2178},  // 33
    {0x217e, 0x217b, 0x217c, 0x217f, 0x217d},  // 34
    {0x2188, 0x2185, 0x2186, 0x2189, 0x2187},  // 35
    {0x2192, 0x218f, 0x2190, 0x2193, 0x2191},  // 36
    {0x2160, 0x215d, 0x215e, 0x2161, 0x215f},  // 37
    {0x2174, 0x2171, 0x2172, 0x2175, kNone},   // 38
    {0x2030, 0x202e, 0x2031, 0x202f, 0x202d},  // 39
    {0x2035, 0x2033, 0x2036, 0x2034, 0x2032},  // 40
    {0x203a, 0x2038, 0x203b, 0x2039, 0x2037},  // 41
    {0x20fc, 0x20f9, 0x20fa, 0x20fd, 0x20fb},  // 42
    {0x2101, 0x20fe, 0x20ff, 0x2102, 0x2100},  // 43
    {0x201c, 0x201a, 0x201d, 0x201b, 0x2019},  // 44
    {0x2110, 0x210d, 0x210e, 0x2111, 0x210f},  // 45
    {0x2115, 0x2112, 0x2113, 0x2116, 0x2114},  // 46
    {0x211a, 0x2117, 0x2118, 0x211b, 0x2119},  // 47
    {0x211f, 0x211c, 0x211d, 0x2120, 0x211e},  // 48
    {0x20e8, 0x20e5, 0x20e6, 0x20e9, 0x20e7},  // 49
    {0x20ed, 0x20ea, 0x20eb, 0x20ee, 0x20ec},  // 50
    {0x2124, 0x2121, 0x2122, 0x2125, 0x2123},  // 51
    {0x2129, 0x2126, 0x2127, 0x212a, 0x2128},  // 52
    {0x218d, 0x218a, 0x218b, 0x218e, 0x218c},  // 53
    {0x20b7, 0x20b5, 0x20b6, kNone, kNone},    // 54
};

// Law subtypes 0 to 10 -> law set (0: none); guards use the first four.
constexpr int kLawSetOfSubtype[11] = {0, 1, 1, 2, 3, 4, 1, 1, 1, 1, 1};
// Guard subtypes 0 to 3 copy the law pointers: no set, law set 1, law set 1 and law set 2.
constexpr int kGuardSubtypes = 4;

// Crew entries 64 to 70 repeat these entries.
constexpr int kCrewRepeats[] = {14, 45, 46, 48, 6, 7, 20};
// Crew entries 1 to 54 come from kCrewVoices, entries 55 to 63 stay empty, and entries 64 to 70
// hold the repeats.
constexpr int kCrewFirstEmpty = 55;
// Subtypes 0 to 4 use columns 0 to 4 directly, subtypes 6 to 25 use (subtype - 6) % 5, and subtype
// 5 gets no set.
constexpr int kCrewVoicesPerGroup = 5;  // subtypes 0-4, 6-10, 11-15, 16-20, 21-25

// Each effect count includes the always-empty entry 0. For example, kCarEffects 4 gives entries 0
// to 3, and kLawEffects 15 gives 0 to 14 for the 14 rows of kLawVoices.
constexpr int kCarSubtypes = 64, kCarEffects = 4;
// The 71 person entries (0 to 70) cover screams up to 63 and crew repeats up to 70.
constexpr int kCrewSubtypes = 30, kPersonEffects = 71;
constexpr int kPersonSubtypes = 44;
constexpr int kEquipmentSubtypes = 77, kEquipmentEffects = 4;
constexpr int kBuildingSubtypes = 52, kBuildingEffects = 2;
constexpr int kLawSubtypes = 11, kLawEffects = 15;
constexpr int kEffectSubtypes = 13, kEffectEffects = 3;
constexpr int kDecorSubtypes = 107, kDecorEffects = 3;
// The common set's 19 entries are 0 (empty), death cries 1 to 6 and voices 7 to 18.
constexpr int kCommonSubtypes = 2, kCommonEffects = 19;

// Sets are owned by table.sets as unique_ptr, so each keeps a fixed address while the vector
// grows. The raw pointers placed in the rows therefore stay valid.
class Builder {
 public:
  explicit Builder(SoundEffectSetTable& table) : mTable(table) {}

  // Resets the row to `subtypes` null slots, so calling it again for the same row discards the
  // earlier assignments.
  SoundEffectRow& mRow(int type, int subtypes, int effects) {
    SoundEffectRow& row = mTable.rows[type];
    row.sets.assign(static_cast<size_t>(subtypes), nullptr);
    row.effectsPerSet = effects;
    return row;
  }
  // A new set of `count` empty effects.
  SoundEffectSet& mSet(int count) {
    mTable.sets.push_back(std::make_unique<SoundEffectSet>());
    SoundEffectSet& set = *mTable.sets.back();
    // Default entries have no name and NoString, so any entry not filled later stays empty.
    set.entries.resize(static_cast<size_t>(count));
    return set;
  }
  // A null name is skipped, which leaves the missing names of a NamedSet as empty entries; entry
  // must be below the set's count.
  static void mName(SoundEffectSet& set, int entry, const char* name) {
    if (name) set.entries[static_cast<size_t>(entry)].mInitName(name);
  }
  // kNone cells are skipped the same way, leaving the entry empty.
  static void mVoice(SoundEffectSet& set, int entry, uint16_t id) {
    if (id != kNone) set.entries[static_cast<size_t>(entry)].mInitStringId(id);
  }

 private:
  SoundEffectSetTable& mTable;
};

}  // namespace

// Sets are appended to table.sets in the order of the steps below.
void SoundEffectBuildTable(SoundEffectSetTable& table) {
  Builder b(table);

  SoundEffectRow& cars = b.mRow(Row_Car, kCarSubtypes, kCarEffects);
  for (const CarSet& entry : kCarSets) {
    SoundEffectSet& set = b.mSet(kCarEffects);
    Builder::mName(set, 1, entry.attack);
    Builder::mName(set, 2, entry.running);
    Builder::mName(set, 3, entry.decay);
    // The same set address goes into each listed slot.
    for (int subtype : entry.subtypes) cars.sets[static_cast<size_t>(subtype)] = &set;
  }

  SoundEffectRow& equipment = b.mRow(Row_Equipment, kEquipmentSubtypes, kEquipmentEffects);
  for (const NamedSet& entry : kEquipmentSets) {
    SoundEffectSet& set = b.mSet(kEquipmentEffects);
    for (int i = 0; i < 3; ++i) Builder::mName(set, i + 1, entry.names[i]);
    equipment.sets[static_cast<size_t>(entry.subtype)] = &set;
  }

  SoundEffectRow& buildings = b.mRow(Row_Building, kBuildingSubtypes, kBuildingEffects);
  for (const BuildingSet& entry : kBuildingSets) {
    SoundEffectSet& set = b.mSet(kBuildingEffects);
    Builder::mName(set, 1, entry.name);
    for (int subtype : entry.subtypes) buildings.sets[static_cast<size_t>(subtype)] = &set;
  }

  SoundEffectRow& effects = b.mRow(Row_Effect, kEffectSubtypes, kEffectEffects);
  for (const NamedSet& entry : kEffectSets) {
    SoundEffectSet& set = b.mSet(kEffectEffects);
    for (int i = 0; i < 2; ++i) Builder::mName(set, i + 1, entry.names[i]);
    effects.sets[static_cast<size_t>(entry.subtype)] = &set;
  }

  SoundEffectRow& decor = b.mRow(Row_Decor, kDecorSubtypes, kDecorEffects);
  SoundEffectSet& alarm = b.mSet(kDecorEffects);
  for (int i = 0; i < 2; ++i) Builder::mName(alarm, i + 1, kDecorAlarm[i]);
  // Decor subtype 96 is the only slot of that row that is filled.
  decor.sets[kDecorAlarmSubtype] = &alarm;

  // Two person sets serve every civilian and criminal subtype.
  SoundEffectSet& female = b.mSet(kPersonEffects);
  for (int i = 0; i < 3; ++i) Builder::mName(female, kPersonScreamEntry + i, kFemaleScreams[i]);
  SoundEffectSet& male = b.mSet(kPersonEffects);
  for (int i = 0; i < 9; ++i) Builder::mName(male, kPersonScreamEntry + i, kMaleScreams[i]);
  SoundEffectRow& civilians = b.mRow(Row_Civilian, kPersonSubtypes, kPersonEffects);
  for (int subtype = 1; subtype <= kPersonLastSubtype; ++subtype) {
    bool isFemale = false;
    // Checks whether the subtype appears anywhere in kFemaleSubtypes.
    for (int f : kFemaleSubtypes) isFemale = isFemale || f == subtype;
    civilians.sets[static_cast<size_t>(subtype)] = isFemale ? &female : &male;
  }
  // The Criminal row copies the civilian pointers, so both rows share the same two sets and their
  // cached sounds.
  b.mRow(Row_Criminal, kPersonSubtypes, kPersonEffects).sets = civilians.sets;

  // lawSets[0] stays null, so a law subtype mapped to 0 gets no set.
  SoundEffectSet* lawSets[5] = {};
  for (int column = 0; column < 4; ++column) {
    SoundEffectSet& set = b.mSet(kLawEffects);
    // Entry e of column c takes kLawVoices[e - 1][c]. For example, column 0's entry 10 holds kNone
    // and stays empty.
    for (int entry = 1; entry < kLawEffects; ++entry)
      Builder::mVoice(set, entry, kLawVoices[entry - 1][column]);
    lawSets[column + 1] = &set;
  }
  SoundEffectRow& law = b.mRow(Row_Law, kLawSubtypes, kLawEffects);
  for (int subtype = 0; subtype < kLawSubtypes; ++subtype)
    law.sets[static_cast<size_t>(subtype)] = lawSets[kLawSetOfSubtype[subtype]];
  // Guards reuse the law sets, so they share the law entry count and cached sounds.
  SoundEffectRow& guards = b.mRow(Row_Guard, kGuardSubtypes, kLawEffects);
  for (int subtype = 0; subtype < kGuardSubtypes; ++subtype)
    guards.sets[static_cast<size_t>(subtype)] = law.sets[static_cast<size_t>(subtype)];

  SoundEffectSet* crewVoices[kCrewVoicesPerGroup] = {};
  for (int column = 0; column < kCrewVoicesPerGroup; ++column) {
    SoundEffectSet& set = b.mSet(kPersonEffects);
    for (int entry = 1; entry < kCrewFirstEmpty; ++entry)
      Builder::mVoice(set, entry, kCrewVoices[entry - 1][column]);
    // Entries 64 to 70 copy rows of kCrewVoices; for example, entry 64 takes
    // kCrewVoices[13][column], the same id as entry 14.
    int entry = 64;
    for (int repeat : kCrewRepeats) Builder::mVoice(set, entry++, kCrewVoices[repeat - 1][column]);
    crewVoices[column] = &set;
  }
  SoundEffectRow& crew = b.mRow(Row_Crew, kCrewSubtypes, kPersonEffects);
  // Subtype 5 and subtypes 26 to 29 stay null.
  for (int subtype = 0; subtype <= 25; ++subtype) {
    if (subtype == 5) continue;
    // For example, subtype 17 gives (17 - 6) % 5 = 1 and uses column 1, subtype 6 uses column 0
    // and subtype 25 uses column 4.
    const int inGroup = subtype < 5 ? subtype : (subtype - 6) % kCrewVoicesPerGroup;
    crew.sets[static_cast<size_t>(subtype)] = crewVoices[inGroup];
  }

  SoundEffectSet& common = b.mSet(kCommonEffects);
  for (int i = 0; i < 6; ++i) Builder::mName(common, i + 1, kDeathCries[i]);
  for (int i = 0; i < 12; ++i) Builder::mVoice(common, 7 + i, kCommonVoices[i]);
  // Only subtype 1 is set; subtype 0 of the common row stays null.
  b.mRow(Row_Common, kCommonSubtypes, kCommonEffects).sets[1] = &common;
}

}  // namespace zarbo
