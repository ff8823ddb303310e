/*
 * Holds the fixed table of 64 vehicle types, indexed by car subtype, and derives driving figures
 * from a row. Rows() builds the table on its first call and returns the same array after that.
 * GetVehicleType hands out pointers into it, so they stay valid for the program's life. mTopSpeed
 * scales a row's speed, and mSpeedStep spreads that top speed over the row's acceleration figure.
 * mIsObsolete and PickReplacementVehicleType together let a car whose row has the model "OBSOLETE"
 * be given one subtype from a fixed list of current rows.
 */
#include "game/objects/vehicle_type.h"

#include <array>
#include <cstring>

#include "game/world/world.h"

namespace zarbo {

namespace {

// The table is a function-local static, so it is built once, on first use, and C++ makes that
// first initialisation safe across threads. The row index is the car subtype. There are exactly 64
// initialisers, one per subtype. Row 0 is the empty row: its acceleration is 0, so mSpeedStep
// gives 0 for it.
const std::array<VehicleType, VehicleType_Amount>& Rows() {
  //                           model, colour, width, length, speed, reserved, acceleration
  static const std::array<VehicleType, VehicleType_Amount> rows{{
      VehicleType("", "", 0.0f, 0.0f, 0, 0, 0),
      VehicleType("bmw", "black", 0.94f, 1.75f, 50, 0, 4),
      VehicleType("limo", "black", 1.17f, 2.84f, 40, 0, 9),
      VehicleType("limo", "white", 1.17f, 2.84f, 40, 0, 9),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 60, 0, 3),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 60, 0, 3),
      VehicleType("4x4", "black", 1.09f, 1.74f, 50, 0, 4),
      VehicleType("avan", "red", 0.63f, 1.61f, 50, 0, 4),
      VehicleType("beatle", "yellow", 0.63f, 1.31f, 50, 0, 4),
      VehicleType("beatle", "blue", 0.63f, 1.31f, 50, 0, 4),
      VehicleType("beatle", "white", 0.63f, 1.31f, 50, 0, 4),
      VehicleType("ferrari", "red", 0.53f, 1.22f, 60, 0, 3),
      VehicleType("ferrari", "yellow", 0.53f, 1.22f, 60, 0, 3),
      VehicleType("pickup", "black", 1.05f, 1.74f, 45, 0, 4),
      VehicleType("pickup", "blue", 1.05f, 1.74f, 45, 0, 4),
      VehicleType("pickup", "red", 1.05f, 1.74f, 45, 0, 4),
      VehicleType("pickup", "silver", 1.05f, 1.74f, 45, 0, 4),
      VehicleType("porsche", "black", 0.72f, 1.51f, 60, 0, 3),
      VehicleType("porsche", "red", 0.72f, 1.51f, 60, 0, 3),
      VehicleType("porsche", "silver", 0.72f, 1.51f, 60, 0, 3),
      VehicleType("porsche", "yellow", 0.72f, 1.51f, 60, 0, 3),
      VehicleType("saloon", "police", 0.86f, 1.86f, 50, 0, 4),
      VehicleType("taxi", "taxi", 0.86f, 1.86f, 50, 0, 4),
      VehicleType("towtruck", "towtruck", 0.63f, 1.61f, 40, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("van", "blue", 1.05f, 2.1f, 50, 0, 4),
      VehicleType("van", "dwhite", 1.05f, 2.1f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 2.75f, 30, 0, 9),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("Jail_Truck", "Jail_Truck", 0.63f, 1.44f, 50, 0, 4),
      VehicleType("Swat_Truck", "Swat_Truck", 0.71f, 1.55f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("ghbus", "ghbus", 0.63f, 1.61f, 50, 0, 4),
      VehicleType("mercedes", "silver", 0.94f, 1.83f, 50, 0, 4),
      VehicleType("4x4", "brown", 1.09f, 1.74f, 50, 0, 4),
      VehicleType("bcar", "bcar", 0.63f, 1.61f, 50, 0, 4),
      VehicleType("bvan", "bvan", 0.63f, 1.61f, 50, 0, 4),
      VehicleType("truck", "truck", 0.63f, 1.61f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("gmc", "fgmc", 0.63f, 1.61f, 50, 0, 4),
      VehicleType("gmc", "gmc", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("cgear", "cgear", 0.63f, 1.61f, 50, 0, 4),
      VehicleType("tvan", "tvan", 0.63f, 1.61f, 50, 0, 4),
      VehicleType("cvan", "cvan", 0.63f, 1.61f, 50, 0, 4),
      VehicleType("saloon", "PoliceNYC", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("saloon", "PoliceLA", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("OBSOLETE", "OBSOLETE", 0.75f, 1.5f, 50, 0, 4),
      VehicleType("swagon", "cream", 1.1f, 1.89f, 50, 0, 4),
      VehicleType("swagon", "blue", 1.1f, 1.89f, 50, 0, 4),
      VehicleType("swagon", "wreck", 1.1f, 1.89f, 50, 0, 4),
      VehicleType("swagon", "yellow", 1.1f, 1.89f, 50, 0, 4),
  }};
  return rows;
}

// These are subtypes a retired car may turn into. Checked against the table, each entry is a row
// whose model is not "OBSOLETE". For example, 8 to 10 are the beatles, 13 to 16 the pickups, and
// 49 is "gmc" in "gmc". The wreck row, 62, is not in the list.
constexpr int32_t kReplacements[] = {8, 9, 10, 13, 14, 15, 16, 22, 23, 41, 60, 61, 63, 49};

}  // namespace

int32_t VehicleType::mTopSpeed() const {
  // The product is truncated toward zero. Speed 50 gives 10113.58, so 10113; speed 60 gives 12136.
  return static_cast<int32_t>(static_cast<double>(miSpeed) * 202.2716064453125);
}

int32_t VehicleType::mSpeedStep() const {
  // This guard keeps the division below from dividing by zero or by a negative number.
  if (miAcceleration <= 0) return 0;
  // This is integer division. The bmw row (speed 50, acceleration 4) gives 10113 / 120 = 84 per
  // tick, so it reaches top speed after about 120 ticks.
  return mTopSpeed() / (miAcceleration * 30);
}

bool VehicleType::mIsObsolete() const {
  // The comparison is exact and case-sensitive. A null model, or the empty model of a default row,
  // is not obsolete.
  return mpcModel && std::strcmp(mpcModel, "OBSOLETE") == 0;
}

const VehicleType* GetVehicleType(int32_t subtype) {
  // Any subtype outside 0..63, negatives included, gets null instead of reading past the array.
  if (subtype < 0 || subtype >= VehicleType_Amount) return nullptr;
  return &Rows()[static_cast<std::size_t>(subtype)];
}

int32_t PickReplacementVehicleType() {
  // The count is taken from the array itself (14 here), so adding an entry needs no other change.
  // The index drawn must stay below that count.
  constexpr uint32_t count = sizeof kReplacements / sizeof kReplacements[0];
  return kReplacements[XWorld().mRandom(count)];
}

}  // namespace zarbo
