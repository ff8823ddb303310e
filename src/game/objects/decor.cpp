#include "game/objects/decor.h"

namespace zarbo {

int32_t Decor::mIsTargetable() {
  if (subtype == 4 || (subtype >= 96 && subtype <= 99)) return 0;
  return hitPoints <= 100 ? 1 : 0;
}

int32_t Decor::mCameraAlertLevel() {
  if (command == DecorCommand_CCTVAlerted || command == DecorCommand_ThermalCameraAlerted) return 1;
  if (command == DecorCommand_CCTVSoundingAlarm || command == DecorCommand_ThermalCameraSoundingAlarm)
    return 2;
  return 0;
}

}  // namespace zarbo
