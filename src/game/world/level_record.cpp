/*
 * Defines the level record table that GetLevelRecord indexes. Fields left out of an entry are zero
 * or null by aggregate initialisation, so callers check pointers such as levelFile, alphaPage and
 * objectives before using them.
 */
#include "game/world/level_record.h"

namespace zarbo {

namespace {

// Misc string entries Level01Objective1 .. Level01Objective4.
const int32_t kLevel01Objectives[4] = {266, 267, 268, 269};

}  // namespace

// The first record points objectives at the four-entry array above, and its three tint rows carry
// the same eight offsets, one per day phase.
const LevelRecord gLevelRecords[LevelRecord_Amount] = {
    {
        "Levels\\Desert\\1_Desert.lvl",
        306,
        "Levels\\Desert\\1_Desert_Briefing",
        "Levels\\Desert\\1_Desert_Debriefing",
        1,
        {1, 7, 3, 0},
        {13, 16, 53, 85},
        {0, -15, -30, -45, -60, -45, -30, -15},
        {0, -15, -30, -45, -60, -45, -30, -15},
        {0, -15, -30, -45, -60, -45, -30, -15},
        7,
        0,
        2,
        "Graphics\\Sprites\\Alpha01.asp",
        kLevel01Objectives,
        {{2000, 0}, {2000, 0}, {2000, 0}, {2000, 0}, {2000, 0}},
        {{5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}},
        {21, 16},
        "Enviromental.Desert.Day",
        "Enviromental.Desert.Night",
    },
    {
        nullptr,
        0,
        nullptr,
        nullptr,
        3,
        {},
        {},
        {},
        {},
        {},
        0,
        0,
        0,
        nullptr,
        nullptr,
        {},
        {},
        {},
        "Enviromental.City.Day",
        "Enviromental.City.Night",
    },
};

const LevelRecord* GetLevelRecord(int32_t index) {
  // The bounds check makes -1 or 10 give null rather than read past the table; a valid index can
  // still return a record whose files are null.
  return index >= 0 && index < LevelRecord_Amount ? &gLevelRecords[index] : nullptr;
}

}  // namespace zarbo
