// The main view's reading of what lies under the mouse: the hover kind, and
// the command mode that says what a click on the map does and which pointer
// shows it.
#pragma once

#include <cstdint>

namespace zarbo {

enum MainViewHoverKind : int32_t {
  HoverKind_Nothing = 0,
  HoverKind_MarkedCrew = 1,  // a crew member whose flag bit 0 is set
  HoverKind_Car = 2,
  HoverKind_Picked = 3,  // only the picked object (a building) is under the mouse
  HoverKind_Equipment = 4,
  HoverKind_Object = 5,  // a person or another object with a health bar
  HoverKind_Sign = 6,    // decor subtype 4
  HoverKind_Gate = 7,
};

enum WorldCommandMode : int32_t {
  WorldCommand_None = 0,
  WorldCommand_Move = 1,
  WorldCommand_SelectCrew = 2,
  WorldCommand_PickUp = 3,
  WorldCommand_Enter = 4,
  WorldCommand_KickOut = 5,  // a selected member is inside the hovered object
  WorldCommand_Attack = 6,
  WorldCommand_Unused7 = 7,
  WorldCommand_CrewInside = 8,  // the hovered car holds crew members
  WorldCommand_OpenPanel = 9,
  WorldCommand_Locked = 10,
  WorldCommand_DropItem = 11,
  WorldCommand_UseItemOn = 12,
  WorldCommand_EnterWithLockpicks = 13,
  WorldCommand_Wirecutters = 14,
  WorldCommand_Crowbar = 15,
  WorldCommand_GateWithoutWirecutters = 16,  // a gate of kind 2 the selected crew can't work
  WorldCommand_GateWithoutCrowbar = 17,      // kind 1
};

// The pointer id of a command mode (1 for the modes without one of their own).
int32_t WorldCommandPointer(int32_t mode);

}  // namespace zarbo
