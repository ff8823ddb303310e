// Every concrete kind of game object, and the definition tables that the
// object manager fills once its pools are built.
#pragma once

#include <cstdint>

#include "game/objects/building.h"
#include "game/objects/car.h"
#include "game/objects/civilian.h"
#include "game/objects/crew.h"
#include "game/objects/criminal.h"
#include "game/objects/decor.h"
#include "game/objects/dog.h"
#include "game/objects/effect.h"
#include "game/objects/emitter.h"
#include "game/objects/equip_def.h"
#include "game/objects/equipment.h"
#include "game/objects/gate.h"
#include "game/objects/gate_def.h"
#include "game/objects/guard.h"
#include "game/objects/law.h"
#include "game/objects/vehicle_type.h"
#include "game/objects/weapon.h"
#include "game/objects/weapon_def.h"

namespace zarbo {

// Fill the 16 weapon definitions (the table is emptied first); link each
// equipment definition to its weapon definition by name; fill the building
// opening-hours table.
void RegisterWeaponDefs();
void LinkEquipWeaponDefs();
void InitBuildingSchedules();

}  // namespace zarbo
