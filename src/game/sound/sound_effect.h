// The game's sound effects: every sound an object can make, named once in a
// static table of sets by object type and subtype (sound_effect_table.cpp),
// plus the common set of death cries and shared voice lines. An effect is a
// named WAVE file in the sound folder or a voice line given by the StringId
// of a global string whose entry names the voice file. Effects load on first
// play and are released together at level reset.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/sound/engine/sound_engine.h"

namespace zarbo {

class Object;
struct StringEntry;

constexpr uint16_t SoundEffect_NoString = 0xffff;

class SoundEffect {
 public:
  void mInitName(const char* name);
  void mInitStringId(uint16_t stringId);

  // Loads the effect on first use and returns its sound (null when it cannot
  // be had; the next call tries again). outText, when given, receives the
  // string entry of a voice line that has a text (null for a named effect),
  // also when nothing could be loaded.
  SoundEngineSound* mGetSound(const StringEntry** outText);

  const char* name = nullptr;  // file name without folder and extension
  SoundEngineSound* sound = nullptr;
  int32_t stream = 1;
  uint16_t stringId = SoundEffect_NoString;
};

// One set: the effects an object plays by index (entry 0 is always empty).
struct SoundEffectSet {
  std::vector<SoundEffect> entries;
  int32_t mCount() const { return static_cast<int32_t>(entries.size()); }
};

// The sets of one object type by subtype (null where a subtype has none).
struct SoundEffectRow {
  std::vector<SoundEffectSet*> sets;
  int32_t effectsPerSet = 0;
  int32_t mSubtypes() const { return static_cast<int32_t>(sets.size()); }
};

constexpr int32_t SoundEffectSetTable_Rows = 18;
constexpr int32_t SoundEffectSetTable_CommonRow = 17;

// The table of rows by object type id; row 17 holds the common set as its
// subtype 1. Built once, in a fixed order, on first use.
struct SoundEffectSetTable {
  SoundEffectRow rows[SoundEffectSetTable_Rows];
  std::vector<std::unique_ptr<SoundEffectSet>> sets;  // every set, in build order
};
// Fills the table from the transcribed sets (sound_effect_table.cpp).
void SoundEffectBuildTable(SoundEffectSetTable& table);
SoundEffectSetTable& XSoundEffectSetTable();

// The set of the object's type and subtype; null when sound is off, the object
// is null, or its type or subtype lies outside the table or has no set.
SoundEffectSet* SoundEffectGetObjectSet(const Object* object);
// The set of a type id and subtype, with the same rules.
SoundEffectSet* SoundEffectGetSet(int32_t type, int32_t subtype);
// The common set (death cries, shared voice lines); null when sound is off.
SoundEffectSet* SoundEffectGetCommonSet();

// At level reset and before the engine stops: every voice stopped, every
// active object's voice id cleared and every loaded effect freed. Returns 1.
int32_t SoundEffectFreeAll();
// Clears every effect's sound without the engine (for a run whose engine has
// already gone, which freed the sounds itself).
void SoundEffectForgetAll();

// The path of a sound file "<folder>\<name>.wav": the folder is `setting`
// when it is not empty, else `fallback`. Empty when the name is not a plain
// file name (a separator, "..", a drive), so nothing outside the folder loads.
std::string SoundEffectPath(const char* setting, const char* fallback, const char* name);
// The sound-effect folder from the "SoundDir" setting ("Data\SFX" when empty).
std::string SoundEffectFilePath(const char* name);

}  // namespace zarbo
