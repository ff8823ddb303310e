// The equipment definitions: one static row per equipment subtype.
#pragma once

#include <cstdint>

namespace zarbo {

struct EquipDef {
  const char* name = nullptr;
};

// The equipment definition of a subtype 1..76; null otherwise (and for every
// subtype until the definitions table is filled).
const EquipDef* GetEquipDef(int32_t subtype);

}  // namespace zarbo
