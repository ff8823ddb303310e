// The static table of level records: each campaign level's files, ambience
// and per-level constants.
#pragma once

#include <cstdint>

namespace zarbo {

struct LevelValuePair {
  int32_t base;
  int32_t spread;
};

struct LevelRecord {
  const char* levelFile;
  int32_t number;               // the MiscStrings entry of the level's name
  const char* briefingTexts;    // level-string file of the briefing (".txt" appended)
  const char* debriefingTexts;  // likewise for the debriefing
  int32_t maxCrew;              // most recruits that may be selected for the job
  // The briefing map: firstValues are the frames of the front end's map
  // sprite set (briefing map, briefing marker, debriefing map, debriefing
  // marker); secondValues the marker's offset from the map's top left (x, y)
  // and two values carried unused.
  int32_t firstValues[4];
  int32_t secondValues[4];
  int32_t redTint[8];  // colour offset per day phase for the block palettes
  int32_t greenTint[8];
  int32_t blueTint[8];
  int32_t securitySpritePage;  // sprite page of the level's guards and police
  int32_t securityVariantBase;
  int32_t securityVariantRange;  // a random 0..range-1 is added when non-zero
  const char* alphaPage;
  const int32_t* objectives;     // four misc string entries, or null
  LevelValuePair crewValues[5];  // per crew group: base and spread of a crew member's value
  LevelValuePair furtherValues[5];
  int32_t miniMapValues[2];
  const char* dayAmbience;
  const char* nightAmbience;
};

constexpr int32_t LevelRecord_Amount = 10;

extern const LevelRecord gLevelRecords[LevelRecord_Amount];

// The record of a level index, null outside 0..9.
const LevelRecord* GetLevelRecord(int32_t index);

}  // namespace zarbo
