/*
 * Implements the engine's functions over the single state object returned by
 * XSoundEngineStandIn(). Loaded sounds are owned through unique_ptr in mSounds, and callers hold
 * raw pointers that stay valid until SoundEngineFreeSound or mReset removes them. Playing appends
 * a Voice to mVoices, while stopping or freeing erases from it. Most calls append a text line to
 * mCalls before acting, so a failed load or a stop of an unknown id still shows in the log; a null
 * sound passed to Free or Play returns before logging.
 */
#include "game/sound/sound_engine_stand_in.h"

#include <algorithm>

#include "platform/files.h"

namespace zarbo {

SoundEngineStandIn& XSoundEngineStandIn() {
  static SoundEngineStandIn standIn;
  return standIn;
}

// Voice ids restart at 1, and the existing-file check stays off until SoundEngineInit sets it
// again.
void SoundEngineStandIn::mReset() {
  mVoices.clear();
  mSounds.clear();
  mCalls.clear();
  muNextVoice = 1;
  mbOnlyExistingFiles = false;
}

const SoundEngineStandIn::Voice* SoundEngineStandIn::mFindVoice(uint32_t id) const {
  for (const Voice& voice : mVoices)
    if (voice.id == id) return &voice;
  return nullptr;
}

SoundEngineSound* SoundEngineLoadSound(const char* path, int32_t maxVoices, int32_t stream) {
  SoundEngineStandIn& engine = XSoundEngineStandIn();
  std::string name = path ? path : "";
  engine.mCalls.push_back("load " + name + " " + std::to_string(maxVoices) + " " + std::to_string(stream));
  // A null path counts as an empty name. An empty name, or a missing file while
  // mbOnlyExistingFiles is set, yields null with nothing added.
  if (name.empty() || (engine.mbOnlyExistingFiles && !XFileExists(name))) return nullptr;
  auto sound = std::make_unique<SoundEngineSound>();
  sound->path = name;
  sound->maxVoices = maxVoices;
  sound->stream = stream;
  engine.mSounds.push_back(std::move(sound));
  return engine.mSounds.back().get();
}

void SoundEngineFreeSound(SoundEngineSound* sound) {
  if (!sound) return;
  SoundEngineStandIn& engine = XSoundEngineStandIn();
  engine.mCalls.push_back("free " + sound->path);
  // Voices pointing at the sound are erased before its owner in mSounds is destroyed, so no Voice
  // keeps the freed pointer.
  std::erase_if(engine.mVoices, [sound](const SoundEngineStandIn::Voice& v) { return v.sound == sound; });
  std::erase_if(engine.mSounds,
                [sound](const std::unique_ptr<SoundEngineSound>& s) { return s.get() == sound; });
}

uint32_t SoundEnginePlaySound(SoundEngineSound* sound, int32_t priority, int32_t loop, int32_t volume,
                              int32_t pan, int32_t frequency) {
  if (!sound) return 0;
  SoundEngineStandIn& engine = XSoundEngineStandIn();
  // Ids start at 1 and only increase, which keeps 0 free as the refusal value; the first play
  // after mReset returns 1, the next 2.
  uint32_t id = engine.muNextVoice++;
  engine.mCalls.push_back("play " + sound->path + " " + std::to_string(priority) + " " +
                          std::to_string(loop) + " " + std::to_string(volume) + " " + std::to_string(pan) +
                          " " + std::to_string(frequency) + " -> " + std::to_string(id));
  engine.mVoices.push_back({id, sound, volume, pan});
  return id;
}

void SoundEngineStopVoice(uint32_t voiceId) {
  SoundEngineStandIn& engine = XSoundEngineStandIn();
  engine.mCalls.push_back("stop " + std::to_string(voiceId));
  // An unknown id is logged and erases nothing.
  std::erase_if(engine.mVoices, [voiceId](const SoundEngineStandIn::Voice& v) { return v.id == voiceId; });
}

bool SoundEngineIsVoicePlaying(uint32_t voiceId) {
  return XSoundEngineStandIn().mFindVoice(voiceId) != nullptr;
}

void SoundEngineSetVoiceVolume(uint32_t voiceId, int32_t volume) {
  SoundEngineStandIn& engine = XSoundEngineStandIn();
  engine.mCalls.push_back("volume " + std::to_string(voiceId) + " " + std::to_string(volume));
  // Changes every voice with that id; an unknown id only adds the log line.
  for (auto& voice : engine.mVoices)
    if (voice.id == voiceId) voice.volume = volume;
}

void SoundEngineSetVoicePan(uint32_t voiceId, int32_t pan) {
  SoundEngineStandIn& engine = XSoundEngineStandIn();
  engine.mCalls.push_back("pan " + std::to_string(voiceId) + " " + std::to_string(pan));
  for (auto& voice : engine.mVoices)
    if (voice.id == voiceId) voice.pan = pan;
}

}  // namespace zarbo
