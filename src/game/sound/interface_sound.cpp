#include "game/sound/interface_sound.h"

#include <string>

#include "game/data/game_settings.h"
#include "game/sound/sound_effect.h"

namespace zarbo {

namespace {

bool SoundOn() {
  return XGameSettings().miSoundFlag != 0;
}

// The first holder (a plain pointer: nothing to destroy at exit).
InterfaceSound* gpFirstHolder = nullptr;

}  // namespace

InterfaceSound::InterfaceSound() : mpNextHolder(gpFirstHolder) {
  if (gpFirstHolder) gpFirstHolder->mpPreviousHolder = this;
  gpFirstHolder = this;
}

InterfaceSound::~InterfaceSound() {
  mStop();
  mRelease();
  if (mpPreviousHolder) mpPreviousHolder->mpNextHolder = mpNextHolder;
  if (mpNextHolder) mpNextHolder->mpPreviousHolder = mpPreviousHolder;
  if (gpFirstHolder == this) gpFirstHolder = mpNextHolder;
}

void InterfaceSound::mReleaseAll() {
  for (InterfaceSound* holder = gpFirstHolder; holder; holder = holder->mpNextHolder) {
    if (holder->voice) SoundEngineStopVoice(holder->voice);
    holder->voice = 0;
    if (holder->sound) SoundEngineFreeSound(holder->sound);
    holder->sound = nullptr;
  }
}

bool InterfaceSound::mLoad(const char* name) {
  // The front end loads its holders on every activation: a sound held from
  // before would otherwise stay in the engine's list for good.
  mRelease();
  const std::string path = SoundEffectFilePath(name);
  sound = nullptr;
  voice = 0;
  if (SoundOn() && !path.empty()) sound = SoundEngineLoadSound(path.c_str(), 1, 0);
  return sound != nullptr;
}

void InterfaceSound::mPlay() {
  if (!SoundOn()) return;
  if (voice) mStop();  // a finished voice may still hold the one voice
  if (sound) voice = SoundEnginePlaySound(sound, 1, 0, 0xff, 0, 0);
}

bool InterfaceSound::mIsPlaying() const {
  return sound && voice && SoundEngineIsVoicePlaying(voice);
}

void InterfaceSound::mStop() {
  if (!SoundOn() || !voice) return;
  SoundEngineStopVoice(voice);
  voice = 0;
}

void InterfaceSound::mRelease() {
  if (!SoundOn()) return;
  if (voice) SoundEngineStopVoice(voice);
  voice = 0;
  if (sound) SoundEngineFreeSound(sound);
  sound = nullptr;
}

}  // namespace zarbo
