// The engine's core: start-up and shutdown, the driver test, one buffer per
// playing voice (a static buffer for sounds up to the buffer length, else a
// ring refilled as it plays), voice settings, and voice release.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "game/sound/engine/sound_engine.h"
#include "game/sound/engine/sound_engine_lists.h"
#include "platform/sound_device.h"

namespace zarbo {

struct SoundEngineConfig {
  XWindowHandle window = 0;
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  uint16_t bitsPerSample = 0;
  float bufferSeconds = 0;
  float refillSeconds = 0;
  int32_t voiceLimit = 0;
  bool defaultDevice = true;  // no driver id: the default device
  XSoundGuid device;
  uint32_t cooperativeLevel = 0;
  uint32_t staticLocation = 0;
  uint32_t streamingLocation = 0;
};

SoundEngineConfig SoundEngineHighQualityPreset();
SoundEngineConfig SoundEngineLowQualityPreset();

// The one engine.
struct SoundEngineState {
  bool running = false;
  XWindowHandle window = 0;
  uint8_t highQuality = 0;
  SoundEngineConfig config;
  XSoundObject* device = nullptr;
  XSoundBuffer* primary = nullptr;
  SoundEngineVoiceTable voices;
  SoundEngineList pending;
  SoundEngineList playing;
  SoundEngineList finished;
  SoundEngineList sounds;
  uint32_t nextId = 1;
  // The files refused since the engine started, with why: a file asked for
  // again (each tick, each play) and refused for the same reason is not said
  // again.
  std::set<std::string> refused;
};
SoundEngineState& XSoundEngineState();

bool SoundCoreInit(XWindowHandle window, uint8_t highQuality);
void SoundCoreShutdown();
// The driver test over every driver of the sound device; true when the
// drivers could be listed.
bool SoundEngineSelectDriver(SoundEngineConfig& config);
// Starts or continues one playing voice; marks it finished when it failed or
// ended.
void SoundCoreServiceVoice(SoundEngineVoice* voice);
// Releases a voice: reader, id, playing and pending lists, sound's count,
// buffer, record.
void SoundCoreReleaseVoice(SoundEngineVoice* voice);
// Releases every voice of the list and empties it; the number released.
int32_t SoundCoreReleaseList(SoundEngineList& list);

// The sound manager: loads and frees sounds.
SoundEngineSound* SoundManagerLoadSound(const char* path, int32_t maxVoices, uint8_t stream);
void SoundManagerFreeSound(SoundEngineSound* sound);

// Mixer and CD device.
bool SoundMixInit();
void SoundMixShutdown();
bool SoundMixCDInit();
bool SoundMixCDStop();
bool SoundMixCDClose();
struct SoundMixState {
  bool mixerStarted = false;
  uint32_t mixer = 0;
  bool waveControlFound = false;
  bool cdControlFound = false;
  bool cdOpen = false;
  uint32_t cdDevice = 0;
};
const SoundMixState& XSoundMixState();

// Device units from the engine's own: volume 0..255 to -10000..0, pan
// -127..127 (-128 as -127) to -10000..10000.
int32_t SoundCoreVolume(int32_t volume);
int32_t SoundCorePan(int32_t pan);

}  // namespace zarbo
