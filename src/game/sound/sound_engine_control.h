// Stand-in for the sound engine's start, stop and per-frame update and for the
// freeing of the loaded sound effects, until the sound issue builds them.
#pragma once

#include <cstdint>

namespace zarbo {

// 1 when the engine runs (high quality 1: 44100 Hz, 16-bit).
int32_t SoundEngineInit(int32_t highQuality);
void SoundEngineShutdown();
// Starts queued voices; once per frame.
void SoundEngineUpdate();
// Stops and releases every voice.
void SoundEngineStopAll();
// At level reset: every voice stopped, every loaded effect freed.
void SoundEffectFreeAll();

struct SoundEngineControl {
  int32_t miRunning = 0;
  int32_t miUpdates = 0;
};
SoundEngineControl& XSoundEngineControl();

}  // namespace zarbo
