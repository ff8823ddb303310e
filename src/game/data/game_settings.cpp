/*
 * Each settings object owns its GlobalData; the destructor is defined here, where GlobalData's
 * type is complete.
 */
#include "game/data/game_settings.h"

#include "game/data/global_data.h"

namespace zarbo {

GameSettings::GameSettings() : mpGlobalData(std::make_unique<GlobalData>()) {}

GameSettings::~GameSettings() = default;

}  // namespace zarbo
