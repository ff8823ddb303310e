/*
 * Spot-checks the name lookups for object types and subtypes against exact strings, including
 * doubled spaces and trailing notes, so the comparison is character for character. Subtypes
 * without an entry, including negative and very large ones, fall back to "Undefined", and so does
 * a type number with no entry. Type 5 is the exception: its subtypes outside the table give
 * "UNKNOWN". Type 14 has a type name but no subtype entry for 1.
 */
#include <gtest/gtest.h>

#include "game/object/object_types.h"

using namespace zarbo;

TEST(ObjectSubTypeNames, SpotChecks) {
  struct Case {
    int32_t type, subtype;
    const char* name;
  };
  const Case cases[] = {
      {2, 6, "2  Wise Guy"},
      {2, 13, "3 Hacker"},
      {2, 25, "5 Nikita"},
      {2, 29, "UNUSED 4"},
      {2, 30, "Undefined"},
      {1, 24, "OBSOLETE"},
      {1, 63, "StationWagon - YELLOW"},
      {1, 64, "Undefined"},
      {3, 77, "DO NOT USE - SPRITE"},
      {15, 1, "Undefined"},
      {12, 100, "Tree Type 4"},
      {12, 29, "Gas Canister Pavement"},
      {12, 47, "Wastebin 1 Pavement"},
      {12, 55, "Dumpster 1 Pavement"},
      {12, 80, "OBSOLETE"},
      {10, 16, "Wood Grass S"},
      {10, 19, "Wood Sand N"},
      {10, 30, "Wood Tarmac W"},
      {10, 35, "WiSw Sm NS E C"},
      {10, 46, "StSw EW S A"},
      {10, 47, "WiSw Jl NS E A"},
      {10, 48, "WiSw Jl NS W C"},
      {10, 95, "DT WiSw Sm NS E C"},
      {10, 111, "DT WiSw Sm NS E A"},
      {10, 126, "Wood Sw EW S A"},
      {10, 127, "Undefined"},
      {6, 44, "Man Hole"},
      {4, 43, "Pimp"},
      {4, 0, "Undefined"},
      {7, 10, "Cop (Airport)"},
      {8, 12, "Explosion Large"},
      {9, 3, "BodyGuard"},
      {11, 2, "Debris Emitter Type 1"},
      {13, 1, "Guard Dog (DO NOT USE)"},
      {16, 5, "HickCrim"},
      {14, 1, "Undefined"},
      {5, 1, "Beretta"},
      {5, 76, "Donut"},
      {5, 0, "UNKNOWN"},
      {5, 77, "UNKNOWN"},
      {1, -1, "Undefined"},
      {1, 100000, "Undefined"},
  };
  // Streaming type and subtype into the failure message names the failing case.
  for (const Case& c : cases)
    EXPECT_STREQ(ObjectSubTypeName(c.type, c.subtype), c.name) << c.type << "/" << c.subtype;
  EXPECT_STREQ(ObjectTypeName(5), "Equipmnt");
  EXPECT_STREQ(ObjectTypeName(14), "DO NOT USE - Weapon");
  EXPECT_STREQ(ObjectTypeName(17), "Undefined");
}
