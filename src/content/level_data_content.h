// Writes the data the game reads at start-up and level start into a content
// folder: "Globals", "MiscStrings.txt", "GlobalStrings.txt", "LevelDefault.txt",
// "charbiogs.txt", "Levels\\Desert\\1_Desert.lvl" (objects, keys and the lock,
// the map) with its strings, briefing and debriefing texts, tiles and vis
// tables, and the cars' model under "Vehicles".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zarbo {

// The first level's countdown in ticks (20 a second): when it runs out the
// level is lost. Five minutes give a person time to walk, case and rob; a run
// that wants the level lost soon takes a shorter one.
constexpr int32_t kFirstLevelCountdown = 6000;

// The time of day the first level starts at: by day, unless a run wants the
// town at dusk or at night.
struct LevelStartTime {
  int32_t hour = 9;
  int32_t minute = 30;
};

// The messages every level shares, global strings 0x2000 + n: they stand
// where no person's voice set points (a voice line's id is the global string
// its voice file and text are taken from), so no one speaks a message.
struct GameContentMessage {
  uint16_t id;
  const char* english;
  const char* german;
};
constexpr GameContentMessage GameContentMessages[] = {
    {0x2080, "The police are coming!", "Die Polizei kommt!"},
    {0x2081, "The alarm is ringing!", "Der Alarm schrillt!"},
};

// The palette of the first level's tile page: each tile's colour and its
// darker edge line, the road's dash.
std::array<std::array<uint8_t, 3>, 256> FirstLevelTilePalette();

// True when every file was written.
bool WriteLevelDataContent(const std::string& folder, LevelStartTime start = {},
                           int32_t countdown = kFirstLevelCountdown);

// The first level's town seen from above, for the maps that show it: the
// streets and the blocks (the bank, the other buildings and the wall) in
// cells, later areas over earlier ones; sand everywhere else.
enum class TownPlanKind : uint8_t { Pavement, Road, Wall, Bank, Building };
struct TownPlanArea {
  int32_t x, y, width, height;
  TownPlanKind kind;
};
std::vector<TownPlanArea> FirstLevelTownPlan();

}  // namespace zarbo
