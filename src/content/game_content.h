// Writes the small content set the game starts on: the start-up and level
// data (Globals, the string tables, the first level), the font sheets, the
// mouse pointer sheet, the front end's backgrounds, buttons, sprite sheets and
// palettes, the first loading screen and the in-game interface's sheets,
// fonts, palettes and misc sprites, all drawn here in flat colours with the
// bitmap font. Used by the content tool and by the game's tests.
#pragma once

#include <string>

#include "content/image_files.h"
#include "content/level_data_content.h"

namespace zarbo {

// true when every file was written under the folder; the level starts at the
// given time of day and is lost when its countdown (in ticks) runs out.
bool WriteGameContent(const std::string& folder, LevelStartTime start = {},
                      int32_t countdown = kFirstLevelCountdown);
// The colour of cell n of the generated sheets (pointer frame n, icon n).
XTestRgb GameContentCellColour(int n);
// The size of every front-end navigation button in the content set.
constexpr int GameContentButtonWidth = 50;
constexpr int GameContentButtonHeight = 30;
// What the buttons show, animation n of the buttons' sprite page showing
// the symbol of icon GameContentButtonSymbols[n] (interface_icons.h): no
// word, so that they read alike in every language. Back, yes, no, credits,
// equipment, OK, more, launch, briefing, quit, team, new game, the second
// page and load.
inline constexpr int GameContentButtonSymbols[14] = {77, 80, 79, 84, 11, 80, 78, 75, 50, 81, 65, 82, 78, 41};
// Writes only the mouse pointer sheet, with the given number of frames.
bool WritePointerSheet(const std::string& folder, int frames);

}  // namespace zarbo
