/*
 * Front end of the sound engine: each public call checks that the engine runs and then hands off
 * to the core, sound manager or lists, so a stopped engine answers 0, false or null. Voices are
 * requested into the pending list. SoundEngineUpdate moves them into the playing list up to the
 * voice limit, services them, and releases whatever finished or got no slot. Most calls that
 * change voices end by running an update, so the change takes effect within the call. The hooks
 * and the state are function-local statics, created on first use.
 */
#include "game/sound/engine/sound_engine.h"

#include <cstdlib>
#include <new>

#include "game/sound/engine/sound_core.h"

namespace zarbo {

namespace {

// Memory from malloc is not cleared, so callers build their records in it with placement new.
void* HeapAlloc(size_t bytes) {
  return std::malloc(bytes);
}

void HeapFree(void* block) {
  std::free(block);
}

}  // namespace

SoundEngineHooks XSoundEngineDefaultHooks() {
  return {HeapAlloc, HeapFree, SoundEngineSelectDriver};
}

SoundEngineHooks& XSoundEngineHooks() {
  // Built from the defaults on first use; a test that replaces a hook here changes every later
  // allocation or driver choice.
  static SoundEngineHooks hooks = XSoundEngineDefaultHooks();
  return hooks;
}

SoundEngineState& XSoundEngineState() {
  static SoundEngineState state;
  return state;
}

bool SoundEngineInit(XWindowHandle window, uint8_t highQuality) {
  // Already running counts as success, so a second init keeps the first configuration.
  if (XSoundEngineState().running) return true;
  return SoundCoreInit(window, highQuality);
}

void SoundEngineShutdown() {
  if (!XSoundEngineState().running) return;
  SoundCoreShutdown();
}

void SoundEngineStopAll() {
  SoundEngineState& engine = XSoundEngineState();
  if (!engine.running) return;
  // Releases the voices of all three lists; loaded sounds stay in the sound list.
  SoundCoreReleaseList(engine.playing);
  SoundCoreReleaseList(engine.pending);
  SoundCoreReleaseList(engine.finished);
}

int32_t SoundEngineUpdate() {
  SoundEngineState& engine = XSoundEngineState();
  if (!engine.running) return 0;

  // Start pending voices while fewer than the limit play; past it a voice
  // takes the slot of the lowest playing voice when its priority is higher.
  const size_t limit = engine.config.voiceLimit > 0 ? size_t(engine.config.voiceLimit) : 0;
  SoundEngineNode* node = engine.pending.mHead();
  while (node != engine.pending.mEnd()) {
    SoundEngineNode* next = node->next;
    auto* voice = static_cast<SoundEngineVoice*>(node->record);
    if (engine.playing.mCount() < limit) {
      engine.playing.mMoveByPriority(engine.pending, node);
    } else if (engine.playing.mEmpty()) {
      // no slot at all: it stays pending (and is dropped below)
    } else {
      SoundEngineNode* last = engine.playing.mTail();
      // Pending is sorted highest priority first, so once one voice cannot beat the lowest playing
      // voice no later one can, and the walk stops. Example: limit 2, playing [5,3], pending
      // [4,1]: 4 beats 3, so 3 goes to finished and playing becomes [5,4]; 1 does not beat 4, so
      // it stays and is dropped below.
      if (voice->priority <= static_cast<SoundEngineVoice*>(last->record)->priority) break;
      engine.finished.mMoveBack(engine.playing, last);
      engine.playing.mMoveByPriority(engine.pending, node);
    }
    node = next;
  }
  // A request that got no voice is dropped now.
  SoundCoreReleaseList(engine.pending);
  // The finished list must be empty before servicing, because the count released at the end is
  // subtracted from the serviced count and must hold only voices that ended this tick.
  SoundCoreReleaseList(engine.finished);

  int32_t serviced = 0;
  for (node = engine.playing.mHead(); node != engine.playing.mEnd(); node = node->next) {
    SoundCoreServiceVoice(static_cast<SoundEngineVoice*>(node->record));
    ++serviced;
  }
  // A second pass moves ended voices only after all are serviced; next is saved first because the
  // move relinks the node.
  for (node = engine.playing.mHead(); node != engine.playing.mEnd();) {
    SoundEngineNode* next = node->next;
    if (static_cast<SoundEngineVoice*>(node->record)->finished)
      engine.finished.mMoveBack(engine.playing, node);
    node = next;
  }
  // The voices serviced minus those that ended gives the number still playing, e.g. 4 serviced
  // with 1 finished returns 3.
  return serviced - SoundCoreReleaseList(engine.finished);
}

SoundEngineSound* SoundEngineLoadSound(const char* path, int32_t maxVoices, uint8_t stream) {
  if (!XSoundEngineState().running) return nullptr;
  return SoundManagerLoadSound(path, maxVoices, stream);
}

void SoundEngineFreeSound(SoundEngineSound* sound) {
  SoundEngineState& engine = XSoundEngineState();
  // Only a pointer still in the sound list is freed, so a pointer that is already freed or was
  // never loaded is ignored.
  if (!engine.running || !sound || !engine.sounds.mFind(sound)) return;
  SoundManagerFreeSound(sound);
  SoundEngineUpdate();
}

uint32_t SoundEnginePlaySound(SoundEngineSound* sound, int32_t priority, uint8_t loop, uint8_t volume,
                              int8_t pan, int32_t frequency) {
  SoundEngineState& engine = XSoundEngineState();
  if (!engine.running || !sound) return 0;
  // voiceCount counts pending and playing voices, so a maxVoices of 0 refuses every request.
  if (sound->voiceCount >= sound->maxVoices) return 0;

  void* block = XSoundEngineHooks().heapAlloc(sizeof(SoundEngineVoice));
  if (!block) return 0;
  SoundEngineVoice* voice = new (block) SoundEngineVoice();
  voice->sound = sound;
  voice->id = engine.nextId;
  voice->priority = priority;
  if (loop) voice->flags |= SoundVoice_Loop;
  // Undoes the placement new and returns the block; it is used only while the voice is not yet in
  // both lists.
  auto discard = [voice] {
    voice->~SoundEngineVoice();
    XSoundEngineHooks().heapFree(voice);
  };
  SoundEngineNode* node = engine.pending.mInsertByPriority(voice);
  if (!node) {
    discard();
    return 0;
  }
  if (!engine.voices.mAdd(voice)) {
    engine.pending.mErase(node);
    discard();
    return 0;
  }
  // The id is consumed only after both inserts succeed, so a refused request leaves nextId
  // unchanged.
  ++engine.nextId;
  if (engine.nextId == 0) engine.nextId = 1;  // 0 names no voice
  ++sound->voiceCount;
  // These sentinel arguments leave the field at SOUND_ENGINE_NONE, which means there is no setting
  // to apply.
  if (volume != 0xff) voice->volume = volume;
  if (pan != 0) voice->pan = pan;
  if (frequency != 0) voice->frequency = frequency;

  // The id is read before the update because the update may release this voice at once when it
  // gets no slot; the caller then holds an id that already names no voice.
  const uint32_t id = voice->id;
  SoundEngineUpdate();
  return id;
}

int32_t SoundEngineStopVoice(uint32_t id) {
  SoundEngineState& engine = XSoundEngineState();
  if (!engine.running) return 0;
  // An unknown id or 0 releases nothing, but the update still runs and its count is returned.
  if (SoundEngineVoice* voice = engine.voices.mFind(id)) SoundCoreReleaseVoice(voice);
  return SoundEngineUpdate();
}

void SoundEngineSetVoiceVolume(uint32_t id, uint8_t volume) {
  SoundEngineState& engine = XSoundEngineState();
  if (!engine.running) return;
  SoundEngineVoice* voice = engine.voices.mFind(id);
  if (!voice) return;
  voice->volume = volume;
  SoundEngineUpdate();
}

void SoundEngineSetVoicePan(uint32_t id, int8_t pan) {
  SoundEngineState& engine = XSoundEngineState();
  if (!engine.running) return;
  SoundEngineVoice* voice = engine.voices.mFind(id);
  if (!voice) return;
  voice->pan = pan;
  SoundEngineUpdate();
}

bool SoundEngineIsVoicePlaying(uint32_t id) {
  SoundEngineState& engine = XSoundEngineState();
  // True for any id still in the table, which holds pending and playing voices; a released voice
  // leaves it.
  return engine.running && engine.voices.mFind(id) != nullptr;
}

bool SoundEngineIsRunning() {
  return XSoundEngineState().running;
}

std::vector<SoundEngineVoiceView> SoundEngineVoices() {
  std::vector<SoundEngineVoiceView> views;
  SoundEngineState& engine = XSoundEngineState();
  if (!engine.running) return views;
  for (SoundEngineNode* node = engine.playing.mHead(); node != engine.playing.mEnd(); node = node->next) {
    const auto* voice = static_cast<const SoundEngineVoice*>(node->record);
    SoundEngineVoiceView view;
    view.id = voice->id;
    view.path = voice->sound->path;
    view.priority = voice->priority;
    view.flags = voice->flags;
    view.bufferLength = voice->bufferLength;
    view.readPosition = voice->readPosition;
    view.writePosition = voice->writePosition;
    view.refillThreshold = voice->refillThreshold;
    view.hasReader = voice->reader != nullptr;
    // Volume, pan and frequency are read back from the device buffer, so a voice with no buffer
    // yet shows 0 for all three.
    if (voice->buffer) {
      XSoundDevice().mGetVolume(voice->buffer, &view.volume);
      XSoundDevice().mGetPan(voice->buffer, &view.pan);
      XSoundDevice().mGetFrequency(voice->buffer, &view.frequency);
    }
    views.push_back(std::move(view));
  }
  return views;
}

std::vector<SoundEngineSoundView> SoundEngineSounds() {
  std::vector<SoundEngineSoundView> views;
  SoundEngineState& engine = XSoundEngineState();
  if (!engine.running) return views;
  for (SoundEngineNode* node = engine.sounds.mHead(); node != engine.sounds.mEnd(); node = node->next) {
    const auto* sound = static_cast<const SoundEngineSound*>(node->record);
    views.push_back(
        {sound, sound->path, sound->maxVoices, sound->voiceCount, sound->size, sound->data != nullptr});
  }
  return views;
}

const SoundEngineVoiceView* SoundEngineFindVoice(const std::vector<SoundEngineVoiceView>& voices,
                                                 uint32_t id) {
  // The returned pointer points into `voices` and stays valid only while that vector is unchanged.
  for (const SoundEngineVoiceView& view : voices)
    if (view.id == id) return &view;
  return nullptr;
}

}  // namespace zarbo
