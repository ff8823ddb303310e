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

// Who speaks a voice line and why. The global strings the people's sound
// sets name are written with a text and a voice file of their speaker's:
// "<speaker>.<reason><n>" (both languages speak from it), so that what is
// shown over a person's head and what is heard fit who speaks and why.
enum GameContentSpeaker : uint8_t {
  Speaker_Police,   // the police and the guards on patrol (the first law set)
  Speaker_Guard,    // the security guards (the second law set)
  Speaker_Trooper,  // the third law set
  Speaker_Agent,    // the fourth law set
  Speaker_Crew1,    // the five crew voices
  Speaker_Crew2,
  Speaker_Crew3,
  Speaker_Crew4,
  Speaker_Crew5,
  Speaker_Passerby,  // a man in the street, frightened (the common set)
  Speaker_Woman,     // a woman in the street, frightened (the common set)
};
enum GameContentReason : uint8_t {
  Reason_Hit,         // an officer is shot
  Reason_Dying,       // an officer falls
  Reason_Chase,       // an officer has seen a crew member and goes after it
  Reason_Found,       // an officer has the lost crew member in sight again
  Reason_Patrol,      // an officer's talk on the round
  Reason_Lost,        // an officer has lost sight of the crew member
  Reason_Surround,    // officers at a building the crew is working inside
  Reason_Answer,      // a crew member answers when selected or sent
  Reason_Hurt,        // a crew member is hit
  Reason_BadlyHurt,   // a crew member is hit with little life left
  Reason_Refuse,      // a crew member finds no way to where it was sent
  Reason_Alarm,       // a crew member inside when the alarm goes off
  Reason_Surrounded,  // a crew member inside answers the officers outside
  Reason_Remark,      // a crew line the game has no use for
  Reason_Panic,       // a passer-by flees
};
struct GameContentVoiceLine {
  uint16_t id;  // 0x2000 + n
  GameContentSpeaker speaker;
  GameContentReason reason;
  std::string file;  // the voice file, without folder and extension
  const char* english;
  const char* german;
};
// Every voice line the sound sets name that the global strings can hold, by
// id (a line two sets share is written for the first that names it).
const std::vector<GameContentVoiceLine>& GameContentVoiceLines();
// "Police", "Crew3" and so on: the start of a speaker's voice files.
const char* GameContentSpeakerName(GameContentSpeaker speaker);

// The palette of the first level's tile page: each tile's colour and its
// darker edge line, the road's dash.
std::array<std::array<uint8_t, 3>, 256> FirstLevelTilePalette();

// When the first level warns that its time is short: at the first whole game
// minute once a fifth of the countdown is left (a minute of five), given as
// the day, hour and minute of the level's clock, with the ticks then left.
// No warning for a countdown too short to have such a minute.
struct LevelDeadlineWarning {
  bool due = false;
  int32_t day = 0, hour = 0, minute = 0;
  int32_t ticksLeft = 0;
};
LevelDeadlineWarning FirstLevelDeadlineWarning(LevelStartTime start, int32_t countdown);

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
