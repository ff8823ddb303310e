/*
 * Holds the fixed table of security features and a lookup of a row by name that ignores case. Each
 * row's index is its position plus one, and the last two rows have no name, so only
 * SecurityFeatureRows reaches them.
 */
#include "game/objects/security_feature.h"

#include <array>
#include <cctype>

namespace zarbo {

namespace {

constexpr std::array<SecurityFeature, SecurityFeature_Amount> kRows = {{
    {"Civilian", 84, 1},      {"SecGuard", 85, 2},    {"Detective", 88, 3},      {"FBI", 89, 4},
    {"SWAT", 70, 5},          {"MotionDet", 91, 6},   {"HeatDet", 92, 7},        {"FloorSen", 93, 8},
    {"IRBeam", 94, 9},        {"Alarm", 95, 10},      {"OffsiteAlarm", 96, 11},  {"Shutters", 97, 12},
    {"StandYale", 98, 13},    {"MortLock", 99, 14},   {"SteelDoor", 100, 15},    {"CodeDoor", 102, 16},
    {"KeySafe", 103, 17},     {"BombSafe", 104, 18},  {"TimeSafe", 105, 19},     {"HiddenSafe", 106, 20},
    {"CombSafe", 107, 21},    {"CCTV", 90, 22},       {"ManyItems", 113, 23},    {"TearGas", 26, 24},
    {"MetalWall", 110, 25},   {"ConcrWall", 111, 26}, {"HeavyItems", 70, 27},    {"ManyHeavy", 112, 28},
    {"SilentAlarm", 95, 29},  {"BeatCop", 87, 30},    {"CashRegister", 108, 31}, {"ElectronicVault", 101, 32},
    {"PackingCrate", 63, 33}, {"CargoCrate", 70, 34}, {"AttackDogs", 86, 35},    {"WallSafe", 115, 36},
    {nullptr, 70, 37},        {nullptr, 70, 38},
}};

// Walks the row's name, and name must match it letter for letter ignoring case. Once the row's
// name ends, name must end too unless maxLength characters were compared. E.g. row "FBI" matches
// "fbi", and matches "FBIx" only when maxLength is 3; a row name longer than maxLength never
// matches.
bool SameName(const char* row, const char* name, int32_t maxLength) {
  int32_t i = 0;
  for (; row[i]; ++i) {
    if (i >= maxLength || !name[i]) return false;
    if (std::tolower(static_cast<unsigned char>(row[i])) != std::tolower(static_cast<unsigned char>(name[i])))
      return false;
  }
  return i >= maxLength || !name[i];
}

}  // namespace

const SecurityFeature* SecurityFeatureRows() {
  return kRows.data();
}

const SecurityFeature* FindSecurityFeature(const char* name, int32_t maxLength) {
  if (!name) return nullptr;
  for (const SecurityFeature& row : kRows) {
    if (!row.name) break;  // the search ends at the first unnamed row
    // Rows are tried in table order, so the first matching row wins.
    if (SameName(row.name, name, maxLength)) return &row;
  }
  return nullptr;
}

}  // namespace zarbo
