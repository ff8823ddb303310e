#include <cstring>
#include <new>
#include <string>

#include "game/sound/engine/sound_core.h"
#include "game/sound/engine/sound_reader.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace zarbo {

namespace {

void FreeRecord(SoundEngineSound* sound) {
  if (sound->data) XSoundEngineHooks().heapFree(sound->data);
  sound->~SoundEngineSound();
  XSoundEngineHooks().heapFree(sound);
}

}  // namespace

SoundEngineSound* SoundManagerLoadSound(const char* path, int32_t maxVoices, uint8_t stream) {
  if (!path || std::strlen(path) > SOUND_ENGINE_MAX_PATH) return nullptr;
  void* block = XSoundEngineHooks().heapAlloc(sizeof(SoundEngineSound));
  if (!block) return nullptr;
  SoundEngineSound* sound = new (block) SoundEngineSound();
  std::memcpy(sound->path, path, std::strlen(path) + 1);
  sound->maxVoices = maxVoices;

  // What the readers find wrong with a file they still play is said once,
  // when this load ends.
  XContentFile account(path, "the sound plays what the file holds");
  std::unique_ptr<SoundReader> reader = SoundReaderOpen(path, sound->format);
  auto fail = [&] {
    reader.reset();
    FreeRecord(sound);
    return nullptr;
  };
  // A file the game cannot play is reported once; the sound stays silent.
  // Asked for again and refused for the same reason, it is not said again.
  auto refuse = [&](const char* why) {
    if (XSoundEngineState().refused.insert(std::string(path) + '\n' + why).second)
      XWarn(path, "%s; the sound stays silent", why);
    return fail();
  };
  if (!reader)
    return refuse(XFileExists(path) ? "is not a WAVE file the game can play" : "cannot be opened");
  sound->size = reader->mSize();
  if (sound->size == 0 || sound->size > 0x7fffffffu) return refuse("holds no sound data the game can play");
  if (!stream) {
    sound->data = static_cast<uint8_t*>(XSoundEngineHooks().heapAlloc(sound->size));
    if (!sound->data) return fail();
    // The whole data in one read; anything short fails the load.
    if (reader->mRead(sound->data, sound->size) != int32_t(sound->size)) return refuse("its sound data is cut short");
  }
  reader.reset();  // a streamed sound keeps no reader: its voices open their own
  if (!XSoundEngineState().sounds.mPushBack(sound)) return fail();
  return sound;
}

void SoundManagerFreeSound(SoundEngineSound* sound) {
  SoundEngineState& engine = XSoundEngineState();
  for (SoundEngineList* list : {&engine.playing, &engine.pending}) {
    for (SoundEngineNode* node = list->mHead(); node != list->mEnd();) {
      SoundEngineNode* next = node->next;
      auto* voice = static_cast<SoundEngineVoice*>(node->record);
      if (voice->sound == sound) SoundCoreReleaseVoice(voice);  // unlinks the node
      node = next;
    }
  }
  engine.sounds.mRemove(sound);
  FreeRecord(sound);
}

}  // namespace zarbo
