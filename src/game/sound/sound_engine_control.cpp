/*
 * Keeps the engine's running flag and update count in one function-local static and sends stopping
 * to XSoundEngineStandIn(). SoundEngineShutdown stops every voice before it clears the flag.
 */
#include "game/sound/sound_engine_control.h"

#include "game/sound/sound_effect.h"
#include "game/sound/sound_engine_stand_in.h"

namespace zarbo {

SoundEngineControl& XSoundEngineControl() {
  static SoundEngineControl control;
  return control;
}

// The quality argument is ignored. Init always reports success with 1 and turns on the
// existing-file check for later loads.
int32_t SoundEngineInit(int32_t) {
  XSoundEngineControl().miRunning = 1;
  // A running engine loads only the sounds whose files exist.
  XSoundEngineStandIn().mbOnlyExistingFiles = true;
  return 1;
}

void SoundEngineShutdown() {
  SoundEngineStopAll();
  XSoundEngineControl().miRunning = 0;
}

void SoundEngineUpdate() {
  ++XSoundEngineControl().miUpdates;
}

void SoundEngineStopAll() {
  SoundEngineStandIn& engine = XSoundEngineStandIn();
  engine.mCalls.push_back("stop all");
  engine.mVoices.clear();
}

void SoundEffectFreeAll() {
  SoundEngineStopAll();
}

}  // namespace zarbo
