// An object's voice (one sound at a time, positional or flat) and the noise it
// makes: the heat source that police and guards answer.
#include "game/data/game_settings.h"
#include "game/world/world.h"
#include "game/map/map.h"
#include "game/object/object.h"
#include "game/world/world_link.h"
#include "game/data/string_table.h"
#include "game/sound/sound_effect.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

bool SoundOn() {
  return XGameSettings().miSoundFlag != 0;
}

// One trace line per sound an object starts: what it is (the effect's name,
// or a voice line's file), which object and when on the clock, so that a run's
// captured sound can be matched to what the game played.
void TraceSoundStart(const Object& object, const SoundEffect& effect, const StringEntry* text, int32_t n,
                     int32_t isPositional, int32_t volume) {
  const char* name = effect.name ? effect.name : (text ? text->macFileName : "");
  Clock& clock = XClock();
  const uint64_t perMs = clock.mRate() / 1000 ? clock.mRate() / 1000 : 1;
  XTrace("Sound: object %d/%d plays \"%s\" (entry %d, %s, volume %d) at %llu ms", object.type, object.poolIndex,
         name, n, isPositional ? "positional" : "flat", volume,
         static_cast<unsigned long long>(clock.mCounter() / perMs));
}

}  // namespace

int32_t Object::mHasSound(int32_t n) {
  if (!soundSet || n < 0 || n >= soundSet->mCount()) return 0;
  return soundSet->entries[static_cast<std::size_t>(n)].mGetSound(nullptr) ? 1 : 0;
}

uint32_t Object::mPlayPositional(SoundEffectSet* set, int32_t n, int32_t loop, int32_t isPositional) {
  if (!SoundOn()) return 0;
  positional = isPositional;
  if (!soundSet) return 0;  // also for the common set
  // An entry past the set is no sound, and leaves the playing voice alone.
  if (!set || n < 0 || n >= set->mCount()) return 0;
  if (mIsSoundPlaying()) mStopSound();
  const StringEntry* text = nullptr;
  SoundEngineSound* sound = set->entries[static_cast<std::size_t>(n)].mGetSound(&text);
  mOnVoiceLine(text);
  if (!sound) return 0;
  int32_t volume = 255;
  int32_t pan = 0;
  if (isPositional) {
    XWorldLink().mGetSoundPlace(*this, 1, volume, pan);
  }
  voice = SoundEnginePlaySound(sound, 0, loop ? 1 : 0, volume, pan, 0);
  if (voice) TraceSoundStart(*this, set->entries[static_cast<std::size_t>(n)], text, n, isPositional, volume);
  return voice;
}

uint32_t Object::mPlaySoundEx(int32_t n, int32_t loop) {
  return mPlayPositional(soundSet, n, loop, 1);
}

uint32_t Object::mPlayCommonSoundEx(int32_t n, int32_t loop) {
  return mPlayPositional(SoundEffectGetCommonSet(), n, loop, 1);
}

void Object::mPlayFlatSoundEx(int32_t n, int32_t loop) {
  mPlayPositional(soundSet, n, loop, 0);
}

int32_t Object::mIsSoundPlaying() {
  if (!SoundOn() || !voice) return 0;
  if (!SoundEngineIsVoicePlaying(voice)) {
    voice = 0;
    return 0;
  }
  return 1;
}

void Object::mStopSound() {
  if (SoundOn() && voice) SoundEngineStopVoice(voice);
  voice = 0;
}

void Object::mUpdateSoundPosition(int32_t current) {
  if (!SoundOn() || !positional || !mIsSoundPlaying()) return;
  int32_t volume = 255;
  int32_t pan = 0;
  XWorldLink().mGetSoundPlace(*this, current, volume, pan);
  if (pan != lastPan) {
    lastPan = static_cast<int16_t>(pan);
    SoundEngineSetVoicePan(voice, static_cast<int8_t>(pan));
  }
  if (volume != lastVolume) {
    lastVolume = static_cast<int16_t>(volume);
    SoundEngineSetVoiceVolume(voice, static_cast<uint8_t>(volume));
  }
}

int32_t Object::mGenerateHeatEx(uint16_t level, int32_t flag, int32_t mark, int32_t value) {
  if (type != ObjectTypeLaw) {
    if (!heatSource) {
      Map& map = XWorld().moMap;
      HeatSource* heat = zone ? map.mCreateHeatSourceEx(this, position, level, flag, zone)
                              : map.mCreateHeatSource(this, position, level, flag);
      if (heat) heat->flags = (heat->flags & ~0x20) | ((mark & 1) << 5);
      heatSource = heat;
    } else if (level > heatSource->level) {
      heatSource->level = level;
    }
  }
  if (!heatSource) return 0;
  heatSource->range = value;
  return 1;
}

}  // namespace zarbo
