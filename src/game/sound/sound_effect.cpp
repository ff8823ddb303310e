/*
 * Loads sound effects on demand and maps an object's type and subtype to its set of effects. Each
 * SoundEffect is either a named file or a string-id voice line. mGetSound builds its path from the
 * settings and loads it once with an unlimited voice count, caching the result. The set table is
 * built on first access, and lookups index rows by type and sets by subtype. SoundEffectFreeAll
 * stops every voice, clears the voice ids of active objects and then frees each cached sound;
 * SoundEffectForgetAll only drops the pointers.
 */
#include "game/sound/sound_effect.h"

#include "game/data/game_settings.h"
#include "game/world/world.h"
#include "game/data/global_data.h"
#include "game/object/object.h"
#include "platform/files.h"

namespace zarbo {

namespace {

bool SoundOn() {
  return XGameSettings().miSoundFlag != 0;
}

// Any number of voices at once, each reading the file.
constexpr int32_t SoundEffect_MaxVoices = 0x7fffffff;

}  // namespace

void SoundEffect::mInitName(const char* effectName) {
  name = effectName;
  sound = nullptr;
  stream = 1;
  stringId = SoundEffect_NoString;
}

void SoundEffect::mInitStringId(uint16_t id) {
  name = nullptr;
  sound = nullptr;
  stream = 1;
  stringId = id;
}

std::string SoundEffectPath(const char* setting, const char* fallback, const char* name) {
  // An empty result is what mGetSound and InterfaceSound::mLoad treat as nothing to load. For
  // example, setting "Sounds" and name "Click" give "Sounds\Click.wav", while a null or empty
  // setting uses the fallback.
  if (!name || !XIsPlainFileName(name)) return {};
  std::string path = setting && setting[0] ? setting : fallback;
  path += '\\';
  path += name;
  path += ".wav";
  return path;
}

std::string SoundEffectFilePath(const char* name) {
  return SoundEffectPath(XGameSettings().macSoundDir, "Data\\SFX", name);
}

SoundEngineSound* SoundEffect::mGetSound(const StringEntry** outText) {
  if (outText) *outText = nullptr;
  // With sound off nothing is loaded, and the cached pointer, possibly null, comes back unchanged.
  if (!SoundOn()) return sound;
  std::string path;
  if (name) {
    // A named effect builds a path only while it is not yet loaded.
    if (!sound) path = SoundEffectFilePath(name);
  } else if (stringId != SoundEffect_NoString) {
    GameSettings& app = XGameSettings();
    const char* text = app.mGlobalData().mGetStringText(stringId);
    if (!text || !text[0]) return sound;  // no line: tried again next time
    const StringEntry* entry = app.mGlobalData().mGetStringEntry(stringId);
    if (outText) *outText = entry;
    // outText is filled even when the sound is already cached or the entry cannot give a path.
    if (!sound && entry) path = SoundEffectPath(app.macVoiceOvers, "Data\\VO", entry->macFileName);
  }
  // A failed load leaves sound null, so the next call tries again.
  if (!sound && !path.empty())
    sound = SoundEngineLoadSound(path.c_str(), SoundEffect_MaxVoices, static_cast<uint8_t>(stream));
  return sound;
}

SoundEffectSetTable& XSoundEffectSetTable() {
  // The lambda-initialized static builds the table exactly once, on first call, and keeps it until
  // exit.
  static SoundEffectSetTable table = [] {
    SoundEffectSetTable built;
    SoundEffectBuildTable(built);
    return built;
  }();
  return table;
}

SoundEffectSet* SoundEffectGetSet(int32_t type, int32_t subtype) {
  // The type is checked before the row is indexed. A row that was never filled has zero subtypes,
  // so any subtype of it gives null.
  if (!SoundOn() || type < 0 || type >= SoundEffectSetTable_Rows) return nullptr;
  const SoundEffectRow& row = XSoundEffectSetTable().rows[type];
  if (subtype < 0 || subtype >= row.mSubtypes()) return nullptr;
  return row.sets[static_cast<size_t>(subtype)];
}

SoundEffectSet* SoundEffectGetObjectSet(const Object* object) {
  return object ? SoundEffectGetSet(object->type, object->subtype) : nullptr;
}

SoundEffectSet* SoundEffectGetCommonSet() {
  // The common set lives only at subtype 1 of row 17.
  return SoundEffectGetSet(SoundEffectSetTable_CommonRow, 1);
}

namespace {

template <typename Visit>
void ForEachEffect(Visit visit) {
  // A set shared by several subtypes or rows is visited once per pointer to it. Sets that no row
  // points to are not visited; they are also never returned by a lookup.
  for (SoundEffectRow& row : XSoundEffectSetTable().rows)
    for (SoundEffectSet* set : row.sets)
      if (set)
        for (SoundEffect& effect : set->entries) visit(effect);
}

}  // namespace

int32_t SoundEffectFreeAll() {
  // Voices are stopped before their sounds are freed, and the voice ids held by active objects are
  // cleared because they no longer name a playing voice.
  SoundEngineStopAll();
  for (Object* object = XWorld().moObjectManager.mGetFirstActive(); object;
       object = object->activeLink.next ? object->activeLink.next->owner : nullptr)
    object->voice = 0;
  ForEachEffect([](SoundEffect& effect) {
    // Nulling after freeing makes later visits of the same shared set skip it.
    if (effect.sound) {
      SoundEngineFreeSound(effect.sound);
      effect.sound = nullptr;
    }
  });
  return 1;
}

void SoundEffectForgetAll() {
  ForEachEffect([](SoundEffect& effect) { effect.sound = nullptr; });
}

}  // namespace zarbo
