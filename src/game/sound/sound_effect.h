// Stand-in for the game's registry of sound effects, until the sound code is
// built in full: per type and subtype an object's set of
// effects, and the common set that persons share (death cries, voice lines).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/sound/engine/sound_engine.h"

namespace zarbo {

class Object;
struct StringEntry;

struct SoundEffect {
  std::string name;                        // "%s\%s.wav" in the sound folder
  const StringEntry* voiceLine = nullptr;  // set for voice lines
  SoundEngineSound* sound = nullptr;       // loaded on first use

  // Loads the effect on first use and returns its sound (null when it cannot
  // be had); outText, when given, receives the voice line's entry.
  SoundEngineSound* mGetSound(const StringEntry** outText);
};

struct SoundEffectSet {
  std::vector<SoundEffect> entries;
  int32_t mCount() const { return static_cast<int32_t>(entries.size()); }
};

// The set of the object's type and subtype; null when sound is off or the
// type has none.
SoundEffectSet* SoundEffectGetObjectSet(const Object* object);
// The shared set of persons; null when sound is off.
SoundEffectSet* SoundEffectGetCommonSet();

// The stand-in registry: tests and start-up register the sets.
class SoundEffectRegistry {
 public:
  void mReset();
  void mSetObjectSet(int32_t type, int32_t subtype, SoundEffectSet set);
  SoundEffectSet& mCommon() { return mCommonSet; }
  SoundEffectSet* mFind(int32_t type, int32_t subtype);
  void mForEach(void (*visit)(SoundEffect&));

 private:
  struct Entry {
    int32_t type;
    int32_t subtype;
    SoundEffectSet set;
  };
  std::vector<Entry> mEntries;
  SoundEffectSet mCommonSet;
};

SoundEffectRegistry& XSoundEffectRegistry();

// At level reset and before the engine stops: every voice stopped, every
// loaded effect freed.
void SoundEffectFreeAll();

}  // namespace zarbo
