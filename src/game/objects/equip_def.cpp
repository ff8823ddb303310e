#include "game/objects/equip_def.h"

namespace zarbo {

const EquipDef* GetEquipDef(int32_t /*subtype*/) {
  return nullptr;
}

}  // namespace zarbo
