/*
 * Builds one fixed table of DecorDef rows, indexed by decor subtype, during static initialisation;
 * GetDecorDef returns references into it. The constructor first gives subtypes 0 to 8 a plain row.
 * It then overrides single rows and fills runs of related subtypes whose page or action steps with
 * the index.
 */
#include "game/objects/decor_def.h"

#include <array>

#include "platform/dialogs.h"

namespace zarbo {

namespace {

struct DecorDefTable {
  std::array<DecorDef, DecorDef_Amount> rows{};

  // The single name given serves as both model and texture; sprite rows pass none.
  void Set(int32_t i, int32_t render, int32_t explodes, int32_t itemTarget, int32_t hitPoints,
           int32_t command, int32_t page, int32_t action, int32_t facing, const char* model = nullptr) {
    rows[static_cast<std::size_t>(i)] =
        DecorDef(render, explodes, itemTarget, hitPoints, command, page, action, facing, model, model);
  }
  // Four ground variants of one thing: facings 0, 7, 6, 5.
  void Grounds(int32_t first, int32_t explodes, int32_t itemTarget, int32_t hitPoints, int32_t action) {
    // Each group is four consecutive subtypes. The first faces 0, the next 7, then 6 and 5; all
    // are sprites on page 92 with command 120.
    constexpr int32_t kFacings[4] = {0, 7, 6, 5};
    for (int32_t k = 0; k < 4; ++k)
      Set(first + k, 1, explodes, itemTarget, hitPoints, 120, 92, action, kFacings[k]);
  }

  DecorDefTable() {
    // Subtypes 1 and 4 are written twice, and the later Set replaces this default.
    for (int32_t i = 0; i <= 8; ++i) Set(i, 0, 0, 0, 10, 120, 0, 0, 0);
    Set(1, 0, 0, 0, 10, 105, 0, 0, 0);
    Set(4, 1, 0, 0, 999, 106, 29, 0, 0);
    // The page steps with the subtype: 9 gets page 65 and 20 gets page 76.
    for (int32_t i = 9; i <= 20; ++i) Set(i, 1, 0, 0, 10, 107, 65 + (i - 9), 0, 0);
    for (int32_t i = 21; i <= 25; ++i) Set(i, 1, 0, 0, 10, 108, 77 + (i - 21), 0, 0);
    Grounds(26, 1, 0, 10, 0);
    Grounds(30, 1, 0, 10, 1);
    for (int32_t i = 34; i <= 37; ++i) Set(i, 1, 0, 0, 999, 120, 92, 12 + (i - 34), 0);
    // Same page and action stepping as above, but with the item-target flag set.
    for (int32_t i = 38; i <= 43; ++i) Set(i, 1, 0, 1, 10, 120, 92, 16 + (i - 38), 0);
    Grounds(44, 0, 1, 10, 3);
    Grounds(48, 0, 1, 10, 38);
    Grounds(52, 0, 1, 999, 2);
    Set(56, 2, 0, 0, 10, 114, 0, 0, 0, "CCTV1");
    Set(57, 2, 0, 0, 10, 114, 0, 0, 0, "CCTV2");
    Set(58, 2, 0, 0, 10, 115, 0, 0, 0, "Thermal_Camera1");
    Set(59, 2, 0, 0, 10, 115, 0, 0, 0, "Thermal_Camera2");
    Set(60, 2, 0, 0, 10, 116, 0, 0, 0, "Spot_Light");
    Grounds(61, 1, 0, 10, 39);
    Grounds(65, 1, 0, 10, 40);
    for (int32_t i = 69; i <= 72; ++i) Set(i, 1, 0, 0, 10, 120, 92, 51 + (i - 69), 0);
    for (int32_t i = 73; i <= 78; ++i) Set(i, 1, 0, 1, 10, 120, 92, 55 + (i - 73), 0);
    Grounds(79, 0, 1, 10, 42);
    Grounds(83, 0, 1, 10, 77);
    Grounds(87, 0, 1, 10, 41);
    for (int32_t i = 91; i <= 95; ++i) Set(i, 2, 0, 0, 10, 120, 0, 0, 0, "OBSOLETE");
    Set(96, 1, 0, 0, 10, 121, 29, 0, 7);
    Set(97, 1, 0, 0, 10, 120, 13, 6, 0);
    Set(98, 1, 0, 0, 10, 120, 13, 2, 0);
    Set(99, 1, 0, 0, 10, 120, 13, 7, 0);
    Set(100, 1, 0, 0, 10, 120, 83, 0, 0);
    Set(101, 0, 0, 0, 999, 120, 0, 0, 0);
    for (int32_t i = 102; i <= 104; ++i) Set(i, 1, 0, 0, 10, 122, 109, i - 102, 0);
    Set(105, 1, 0, 0, 10, 122, 111, 0, 0);
    Set(106, 1, 0, 0, 10, 122, 111, 1, 0);
  }
};

const DecorDefTable kTable;

}  // namespace

// Out-of-range subtypes, negative ones included, are traced and given row 0, so callers always get
// a valid reference.
const DecorDef& GetDecorDef(int32_t subtype) {
  if (subtype < 0 || subtype >= DecorDef_Amount) {
    XTrace("Decor subtype %d has no definition; row 0 used", subtype);
    return kTable.rows[0];
  }
  return kTable.rows[static_cast<std::size_t>(subtype)];
}

}  // namespace zarbo
