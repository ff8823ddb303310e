/*
 * Maps raw object command values to printable names for traces, and tells whether a command is one
 * of the dying or dead states. A lambda builds the name table at compile time, and any value it
 * does not assign stays null. ObjectCommandName turns such null entries, and values out of range,
 * into a message written into one shared static buffer. That result is therefore valid only until
 * the next call that writes a message.
 */
#include "game/object/object_command.h"

#include <array>
#include <cstdio>

namespace zarbo {

namespace {

// The table is indexed by raw command value, not by the enum constants. The lambda runs in
// constant evaluation, so writing index 152 requires ObjectCommand_Count to be at least 153.
constexpr std::array<const char*, ObjectCommand_Count> kCommandNames = [] {
  // Value-initialised, so every index not assigned below (9, 14, 22 to 24, 36, 53 and 127) holds
  // null, and ObjectCommandName reports that index as having no look-up entry.
  std::array<const char*, ObjectCommand_Count> names{};
  names[0] = "ObjectCommand_Null";
  names[1] = "ObjectCommand_Goto";
  names[2] = "ObjectCommand_Enter";
  names[3] = "ObjectCommand_EnterWithLockpicks";
  names[4] = "ObjectCommand_Case";
  names[5] = "ObjectCommand_Zarbo";
  names[6] = "ObjectCommand_Attack";
  names[7] = "ObjectCommand_AttackPoint";
  names[8] = "ObjectCommand_Drop";
  names[10] = "ObjectCommand_Pickup";
  names[11] = "ObjectCommand_Purchase";
  names[12] = "ObjectCommand_Recruit";
  names[13] = "ObjectCommand_UseObjectOn";
  names[15] = "CrewCommand_Idle";
  names[16] = "CrewCommand_Path";
  names[17] = "CrewCommand_Attack";
  names[18] = "CrewCommand_Attacking";
  names[19] = "CrewCommand_Dying";
  names[20] = "CrewCommand_Death";
  names[21] = "CrewCommand_Dead";
  names[25] = "CarCommand_DoNothing";
  names[26] = "CarCommand_EnterNode";
  names[27] = "CarCommand_EnterNodeWait";
  names[28] = "CarCommand_InNode";
  names[29] = "CarCommand_StartTurn";
  names[30] = "CarCommand_EndTurn";
  names[31] = "CarCommand_EnterLane";
  names[32] = "CarCommand_EnterLaneWait";
  names[33] = "CarCommand_ExitNode";
  names[34] = "CarCommand_ExitLane";
  names[35] = "CarCommand_RandomLane";
  names[37] = "CarCommand_Follow";
  names[38] = "CarCommand_FollowWait";
  names[39] = "CarCommand_WaitParking";
  names[40] = "CarCommand_StartParkingTurn";
  names[41] = "CarCommand_EndParkingTurn";
  names[42] = "CarCommand_Park";
  names[43] = "CarCommand_Parking";
  names[44] = "CarCommand_StartReverseTurn";
  names[45] = "CarCommand_EndReverseTurn";
  names[46] = "CarCommand_PickParkingExit";
  names[47] = "CarCommand_PickNodeExit";
  names[48] = "CarCommand_Reverse";
  names[49] = "CarCommand_ChangeLane";
  names[50] = "CarCommand_PanicBrake";
  names[51] = "CarCommand_ApproachGate";
  names[52] = "CarCommand_WaitGate";
  names[54] = "DogCommand_Null";
  names[55] = "DogCommand_Stay";
  names[56] = "DogCommand_Follow";
  names[57] = "DogCommand_Chase";
  names[58] = "DogCommand_Dying";
  names[59] = "DogCommand_Dead";
  names[60] = "DogCommand_Falling";
  names[61] = "DogCommand_KnockedOut";
  names[62] = "PersonCommand_Null";
  names[63] = "PersonCommand_Fearful";
  names[64] = "PersonCommand_Dying";
  names[65] = "PersonCommand_Death";
  names[66] = "PersonCommand_Dead";
  names[67] = "PersonCommand_ScriptGoto";
  names[68] = "PersonCommand_ToNode";
  names[69] = "PersonCommand_PickNode";
  names[70] = "PersonCommand_PickNodeNotSameDirection";
  names[71] = "PersonCommand_WaitNode";
  names[72] = "PersonCommand_RandomPath";
  names[73] = "PersonCommand_FindPath";
  names[74] = "PersonCommand_AnimLoop";
  names[75] = "PersonCommand_ScriptJoinCrew";
  names[76] = "PersonCommand_Path";
  names[77] = "PersonCommand_LegalPath";
  names[78] = "PersonCommand_LegalWaitNode";
  names[79] = "PersonCommand_Enter";
  names[80] = "PersonCommand_ScriptRelative";
  names[81] = "PersonCommand_ScriptInsidePath";
  names[82] = "PersonCommand_ScriptPerimeter";
  names[83] = "PersonCommand_ToHeat";
  names[84] = "PersonCommand_AtHeat";
  names[85] = "PersonCommand_Attack";
  names[86] = "PersonCommand_KnockedOut";
  names[87] = "PersonCommand_FallingDown";
  names[88] = "PersonCommand_GettingUp";
  names[89] = "PersonCommand_Attracted";
  names[90] = "PersonCommand_FleeCrime";
  names[91] = "PersonCommand_Hide";
  names[92] = "PersonCommand_WaitTillFinishedPath";
  names[93] = "PersonCommand_HandleObstruction";
  names[94] = "PersonCommand_LawStartChasingCrew";
  names[95] = "PersonCommand_LawChaseCrew";
  names[96] = "PersonCommand_LawStopAndShootCrew";
  names[97] = "PersonCommand_LawStopChasingCrew";
  names[98] = "PersonCommand_LawLostTargetContinueToLastKnowPosition";
  names[99] = "PersonCommand_LawStartChasingAlarm";
  names[100] = "PersonCommand_LawChaseAlarm";
  names[101] = "PersonCommand_LawStopAndCureAlarm";
  names[102] = "PersonCommand_LawStopChasingAlarm";
  names[103] = "DecorCommand_Null";
  names[104] = "DecorCommand_LightPool";
  names[105] = "DecorCommand_Window";
  names[106] = "DecorCommand_CaseInfo";
  names[107] = "DecorCommand_TreeDoingNothing";
  names[108] = "DecorCommand_NeonSign";
  names[109] = "DecorCommand_NeonSignSwitchOn";
  names[110] = "DecorCommand_TreeBurnStart";
  names[111] = "DecorCommand_TreeBurnLoop";
  names[112] = "DecorCommand_TreeBurnOut";
  names[113] = "DecorCommand_TreeBurntOut";
  names[114] = "DecorCommand_CCTVScanning";
  names[115] = "DecorCommand_ThermalCameraScanning";
  names[116] = "DecorCommand_SpotlightScanning";
  names[117] = "DecorCommand_CCTVAlerted";
  names[118] = "DecorCommand_ThermalCameraAlerted";
  names[119] = "DecorCommand_SpotlightAlerted";
  names[120] = "DecorCommand_DoNothing";
  names[121] = "DecorCommand_AlarmIcon";
  names[122] = "DecorCommand_AnimLoop";
  names[123] = "DecorCommand_CCTVSoundingAlarm";
  names[124] = "DecorCommand_ThermalCameraSoundingAlarm";
  names[125] = "EffectCommand_Null";
  names[126] = "EffectCommand_Shot";
  names[128] = "EffectCommand_Explode";
  names[129] = "EffectCommand_Smoke";
  names[130] = "EffectCommand_SmokePuff";
  names[131] = "EffectCommand_Debris1";
  names[132] = "EmitterCommand_Off";
  names[133] = "EmitterCommand_On";
  names[134] = "GateCommand_Closed";
  names[135] = "GateCommand_Opening";
  names[136] = "GateCommand_Open";
  names[137] = "GateCommand_Closing";
  names[138] = "GateCommand_AutoOpening";
  names[139] = "GateCommand_AutoOpen";
  names[140] = "GateCommand_AutoClosing";
  names[141] = "GateCommand_DoNothing";
  names[142] = "EquipmentCommand_DoNothing";
  names[143] = "EquipmentCommand_LongRangeScanner";
  names[144] = "EquipmentCommand_ExplosivesWaitingToExplode";
  names[145] = "EquipmentCommand_Jamming";
  names[146] = "EquipmentCommand_ProximityMineBecomingActive";
  names[147] = "EquipmentCommand_ProximityMineScanning";
  names[148] = "EquipmentCommand_ProximityMineExploding";
  names[149] = "EquipmentCommand_SpiderMineBecomingActive";
  names[150] = "EquipmentCommand_SpiderMineScanning";
  names[151] = "EquipmentCommand_SpiderMineFollowing";
  names[152] = "EquipmentCommand_SpiderMineExploding";
  return names;
}();

// Scratch space for the fallback messages. 64 bytes fit the longest possible text: "Command (
// -2147483648 ) does not have look-up entry!" is 52 characters plus the terminator.
char gCommandNameBuffer[64];

}  // namespace

// True only for the eight listed commands: the dying, death and dead states of crew and people,
// and the dying and dead states of dogs. Dogs have no death state in this set, and states such as
// knocked out or falling count as not dead.
bool IsDeadStateCommand(int32_t command) {
  switch (command) {
    case CrewCommand_Dying:
    case CrewCommand_Death:
    case CrewCommand_Dead:
    case DogCommand_Dying:
    case DogCommand_Dead:
    case PersonCommand_Dying:
    case PersonCommand_Death:
    case PersonCommand_Dead:
      return true;
    default:
      return false;
  }
}

// Returns the table string when the value has one; otherwise it writes a message into the shared
// buffer. For example, 9 is in range but its entry is null, giving "Command ( 9 ) does not have
// look-up entry!", while -1 gives "Command ( -1 ) is out of range.". The next fallback call
// overwrites the buffer, so a caller must copy the text before calling again.
const char* ObjectCommandName(int32_t command) {
  // The sign test comes first, so a negative value is never cast to a huge size_t index.
  if (command >= 0 && command < ObjectCommand_Count) {
    if (kCommandNames[static_cast<std::size_t>(command)])
      return kCommandNames[static_cast<std::size_t>(command)];
    std::snprintf(gCommandNameBuffer, sizeof gCommandNameBuffer,
                  "Command ( %d ) does not have look-up entry!", command);
  } else {
    std::snprintf(gCommandNameBuffer, sizeof gCommandNameBuffer, "Command ( %d ) is out of range.", command);
  }
  return gCommandNameBuffer;
}

}  // namespace zarbo
