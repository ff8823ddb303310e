// Writes the data the game reads at start-up and level start into a content
// folder: "Globals", "MiscStrings.txt", "GlobalStrings.txt", "LevelDefault.txt",
// "charbiogs.txt", "Levels\\Desert\\1_Desert.lvl" (objects, keys and the lock,
// the map) with its strings, briefing and debriefing texts, tiles and vis
// tables, and the cars' model under "Vehicles".
#pragma once

#include <cstdint>
#include <string>

namespace zarbo {

// The first level's countdown in ticks: when it runs out the level is lost.
constexpr int32_t kFirstLevelCountdown = 900;

// True when every file was written.
bool WriteLevelDataContent(const std::string& folder);

}  // namespace zarbo
