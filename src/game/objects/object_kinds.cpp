#include "game/objects/object_kinds.h"

namespace zarbo {

DefinitionTablesState& XDefinitionTablesState() {
  static DefinitionTablesState state;
  return state;
}

void RegisterWeaponDefs() {
  DefinitionTablesState& state = XDefinitionTablesState();
  ++state.weaponDefs;
  state.order = 1;
}

void LinkEquipWeaponDefs() {
  DefinitionTablesState& state = XDefinitionTablesState();
  ++state.linkedDefs;
  state.order = state.order && state.weaponDefs >= state.linkedDefs ? 1 : 0;
}

void InitBuildingSchedules() {
  DefinitionTablesState& state = XDefinitionTablesState();
  ++state.schedules;
  state.order = state.order && state.linkedDefs >= state.schedules ? 1 : 0;
}

}  // namespace zarbo
