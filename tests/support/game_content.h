// Writes the small content set the game starts on: the font sheets, the mouse
// pointer sheet, the first loading screen, the misc strings and an empty
// first level. Used by the content tool and by the game's tests.
#pragma once

#include <string>

namespace zarbo {

// true when every file was written under the folder.
bool WriteGameContent(const std::string& folder);

}  // namespace zarbo
