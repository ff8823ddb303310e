// Writes the data the game reads at start-up and level start into a content
// folder: "Globals", "MiscStrings.txt", "GlobalStrings.txt", "LevelDefault.txt"
// and "Levels\\Desert\\1_Desert.lvl" (objects, keys and locks, the map) with its strings.
#pragma once

#include <string>

namespace zarbo {

// True when every file was written.
bool WriteLevelDataContent(const std::string& folder);

}  // namespace zarbo
