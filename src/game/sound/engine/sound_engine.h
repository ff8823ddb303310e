// The sound engine's interface: load WAVE files as sounds, start voices of
// them with a priority, change a voice's volume and pan while it plays, ask
// whether it still plays, stop it, and run the update once a frame.
//
// While the engine is not running every function does nothing and answers 0,
// false or null, so game code may call them freely. Only the main thread
// calls the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/sound/engine/sound_reader.h"
#include "platform/media/wave_format.h"
#include "platform/window.h"

namespace zarbo {

struct XSoundBuffer;

inline constexpr int32_t SOUND_ENGINE_NONE = static_cast<int32_t>(0x80000000u);  // no pending setting
inline constexpr size_t SOUND_ENGINE_MAX_PATH = 259;

// One loaded sound file; owned by the engine's sound list until it is freed.
struct SoundEngineSound {
  char path[SOUND_ENGINE_MAX_PATH + 1] = {};
  int32_t maxVoices = 0;
  XWaveFormat format;       // the PCM format the reader delivers
  uint8_t* data = nullptr;  // the whole PCM data when preloaded; null when streamed
  uint32_t size = 0;        // PCM bytes
  int32_t voiceCount = 0;   // pending and playing voices of this sound
};

// Voice flags beside the buffer's capability flags (sound_device.h).
enum : uint32_t {
  SoundVoice_Loop = 0x40000000u,
  SoundVoice_Streamed = 0x80000000u,  // reads its sound through its own reader
};

// One request to play a sound; callers know it by its id only.
struct SoundEngineVoice {
  SoundEngineSound* sound = nullptr;
  uint32_t id = 0;
  uint32_t flags = 0;
  int32_t priority = 0;
  uint32_t readPosition = 0;   // bytes of the sound consumed so far
  uint32_t writePosition = 0;  // next byte of the buffer to fill
  XSoundBuffer* buffer = nullptr;
  uint32_t bufferLength = 0;
  uint32_t refillThreshold = 0;
  uint32_t silenceWritten = 0;  // silence written after the sound's last byte (streams)
  int32_t volume = SOUND_ENGINE_NONE;
  int32_t pan = SOUND_ENGINE_NONE;
  int32_t frequency = SOUND_ENGINE_NONE;
  std::unique_ptr<SoundReader> reader;
  bool finished = false;  // set while an update services it
};

struct SoundEngineConfig;

// The engine's platform hooks: its heap (memory is not cleared) and the
// driver choice. Tests may replace them; XSoundEngineDefaultHooks() puts back
// the program's own.
struct SoundEngineHooks {
  void* (*heapAlloc)(size_t bytes);
  void (*heapFree)(void* block);
  bool (*selectDriver)(SoundEngineConfig& config);
};
SoundEngineHooks& XSoundEngineHooks();
SoundEngineHooks XSoundEngineDefaultHooks();

bool SoundEngineInit(XWindowHandle window, uint8_t highQuality);
void SoundEngineShutdown();
void SoundEngineStopAll();
// Starts and services the voices; the number still playing.
int32_t SoundEngineUpdate();
// A sound from a WAVE file; with `stream` set only its format and size are
// kept and every voice reads the file itself.
SoundEngineSound* SoundEngineLoadSound(const char* path, int32_t maxVoices, uint8_t stream);
void SoundEngineFreeSound(SoundEngineSound* sound);
// The new voice's id, 0 when refused. Volume 0xff, pan 0 and frequency 0
// leave the buffer at full volume, centre and the sound's own rate.
uint32_t SoundEnginePlaySound(SoundEngineSound* sound, int32_t priority, uint8_t loop, uint8_t volume,
                              int8_t pan, int32_t frequency);
int32_t SoundEngineStopVoice(uint32_t id);
void SoundEngineSetVoiceVolume(uint32_t id, uint8_t volume);
void SoundEngineSetVoicePan(uint32_t id, int8_t pan);
bool SoundEngineIsVoicePlaying(uint32_t id);

// A read-only view of the engine for tests and tools.
struct SoundEngineVoiceView {
  uint32_t id = 0;
  std::string path;
  int32_t priority = 0;
  uint32_t flags = 0;
  uint32_t bufferLength = 0;
  uint32_t readPosition = 0;
  uint32_t writePosition = 0;
  uint32_t refillThreshold = 0;
  bool hasReader = false;
  int32_t volume = 0;  // as applied to the buffer (hundredths of a decibel)
  int32_t pan = 0;
  uint32_t frequency = 0;
};
struct SoundEngineSoundView {
  const SoundEngineSound* sound = nullptr;
  std::string path;
  int32_t maxVoices = 0;
  int32_t voiceCount = 0;
  uint32_t size = 0;
  bool preloaded = false;
};
bool SoundEngineIsRunning();
// The playing voices in list order (highest priority first).
std::vector<SoundEngineVoiceView> SoundEngineVoices();
std::vector<SoundEngineSoundView> SoundEngineSounds();
const SoundEngineVoiceView* SoundEngineFindVoice(const std::vector<SoundEngineVoiceView>& voices,
                                                 uint32_t id);

}  // namespace zarbo
