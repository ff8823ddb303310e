#include "game/sound/sound_effect.h"

#include "game/core/game_app.h"
#include "game/object/object.h"

namespace zarbo {

SoundEngineSound* SoundEffect::mGetSound(const StringEntry** outText) {
  if (outText) *outText = voiceLine;
  if (!sound && !name.empty()) sound = SoundEngineLoadSound(("Data\\SFX\\" + name + ".wav").c_str(), 1, 0);
  return sound;
}

SoundEffectRegistry& XSoundEffectRegistry() {
  static SoundEffectRegistry registry;
  return registry;
}

void SoundEffectRegistry::mReset() {
  mEntries.clear();
  mCommonSet.entries.clear();
}

void SoundEffectRegistry::mSetObjectSet(int32_t type, int32_t subtype, SoundEffectSet set) {
  if (SoundEffectSet* existing = mFind(type, subtype)) {
    *existing = std::move(set);
    return;
  }
  mEntries.push_back({type, subtype, std::move(set)});
}

void SoundEffectRegistry::mForEach(void (*visit)(SoundEffect&)) {
  for (Entry& entry : mEntries)
    for (SoundEffect& effect : entry.set.entries) visit(effect);
  for (SoundEffect& effect : mCommonSet.entries) visit(effect);
}

SoundEffectSet* SoundEffectRegistry::mFind(int32_t type, int32_t subtype) {
  for (Entry& entry : mEntries)
    if (entry.type == type && entry.subtype == subtype) return &entry.set;
  return nullptr;
}

void SoundEffectFreeAll() {
  SoundEngineStopAll();
  SoundEffectRegistry& registry = XSoundEffectRegistry();
  registry.mForEach([](SoundEffect& effect) {
    if (effect.sound) SoundEngineFreeSound(effect.sound);
    effect.sound = nullptr;
  });
}

SoundEffectSet* SoundEffectGetObjectSet(const Object* object) {
  if (!object || !XGameApp().miSoundFlag) return nullptr;
  return XSoundEffectRegistry().mFind(object->type, object->subtype);
}

SoundEffectSet* SoundEffectGetCommonSet() {
  if (!XGameApp().miSoundFlag) return nullptr;
  return &XSoundEffectRegistry().mCommon();
}

}  // namespace zarbo
