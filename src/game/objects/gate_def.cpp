/*
 * Builds the gate definition rows once, on the first lookup, and hands them out by subtype. Every
 * row gets 100 hit points. Runs of subtypes share a pointer kind, a needed equipment and one name
 * that serves as both model and texture. GetGateDef answers an out-of-range subtype with a
 * separate fixed row instead of indexing the table.
 */
#include "game/objects/gate_def.h"

#include <array>

namespace zarbo {

namespace {

struct GateDefTable {
  std::array<GateDef, GateDef_Amount> rows{};

  // Fills rows first..last inclusive. Both bounds must lie in 0..126, because std::array's
  // operator[] does no bounds check.
  void FillRows(int32_t first, int32_t last, int32_t pointerKind, int32_t neededEquipment,
                const char* model) {
    for (int32_t i = first; i <= last; ++i)
      rows[static_cast<std::size_t>(i)] = GateDef(100, pointerKind, neededEquipment, model, model);
  }

  // The runs follow each other without gaps from 0 to 126, so every row is set. Rows 0..2 and
  // 63..86 have no pointer, no equipment and no model.
  GateDefTable() {
    FillRows(0, 2, 0, 0, nullptr);
    FillRows(3, 14, 2, 16, nullptr);
    FillRows(15, 30, 1, 68, nullptr);
    FillRows(31, 34, 0, 0, "Jail_Gate");
    FillRows(35, 38, 0, 0, "Wire_Gate");
    FillRows(39, 42, 0, 0, "Wire_Gate_Large");
    FillRows(43, 46, 0, 0, "Steel_Gate");
    FillRows(47, 50, 0, 0, "Jail_Gate");
    FillRows(51, 54, 0, 0, "Wire_Gate");
    FillRows(55, 58, 0, 0, "Wire_Gate_Large");
    FillRows(59, 62, 0, 0, "Steel_Gate");
    FillRows(63, 86, 0, 0, nullptr);
    FillRows(87, 94, 0, 0, "OBSOLETE");
    FillRows(95, 98, 0, 0, "DT_Wire_Gate");
    FillRows(99, 102, 0, 0, "DT_Wire_Gate_Large");
    FillRows(103, 106, 0, 0, "DT_Steel_Gate");
    FillRows(107, 110, 0, 0, "OBSOLETE");
    FillRows(111, 114, 0, 0, "DT_Wire_Gate");
    FillRows(115, 118, 0, 0, "DT_Wire_Gate_Large");
    FillRows(119, 122, 0, 0, "DT_Steel_Gate");
    FillRows(123, 126, 0, 0, "Wood_Gate");
  }
};

// A function-local static, so the table is built on the first call. C++ also guarantees that this
// initialisation runs once, even when the first calls happen at the same time.
const GateDefTable& Table() {
  static const GateDefTable table;
  return table;
}

const GateDef kNoRow(100, 0, 0, nullptr, nullptr);

}  // namespace

const GateDef& GetGateDef(int32_t subtype) {
  if (subtype < 0 || subtype >= GateDef_Amount) return kNoRow;
  return Table().rows[static_cast<std::size_t>(subtype)];
}

}  // namespace zarbo
