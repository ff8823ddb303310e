/*
 * Holds one shared definition-tables state; each building-schedule setup bumps its count.
 */
#include "game/objects/object_kinds.h"

namespace zarbo {

DefinitionTablesState& XDefinitionTablesState() {
  static DefinitionTablesState state;
  return state;
}

void InitBuildingSchedules() {
  DefinitionTablesState& state = XDefinitionTablesState();
  ++state.schedules;
  // The order flag stays 1 only if already set and linked definitions reach the schedule count.
  state.order = state.order && state.linkedDefs >= state.schedules ? 1 : 0;
}

}  // namespace zarbo
