// The gate definitions, by gate subtype 0..126: hit points, the pointer the
// main view shows over the gate, the equipment needed to work it, and the
// mesh of a swing gate.
#pragma once

#include <cstdint>

namespace zarbo {

constexpr int32_t GateDef_Amount = 127;

struct GateDef {
  GateDef() = default;
  GateDef(int32_t hitPoints, int32_t pointerKind, int32_t neededEquipment, const char* model,
          const char* texture)
      : miHitPoints(hitPoints),
        miPointerKind(pointerKind),
        miNeededEquipment(neededEquipment),
        mpcModel(model),
        mpcTexture(texture) {}

  int32_t miHitPoints = 100;
  int32_t miPointerKind = 0;      // 0 none, 1 or 2: which pair of world-view pointers
  int32_t miNeededEquipment = 0;  // equipment subtype, 0 none
  const char* mpcModel = nullptr;
  const char* mpcTexture = nullptr;
};

// The row of a gate subtype 0..126; for any other subtype a row of its own
// with 100 hit points, pointer kind 0 and no equipment.
const GateDef& GetGateDef(int32_t subtype);

}  // namespace zarbo
