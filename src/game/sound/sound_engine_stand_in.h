// Stand-in for the sound engine until the real one is built: the engine's
// interface for loading, playing and stopping sounds, kept in memory. A voice
// plays until it is stopped or its sound is freed. Every call is logged so that
// tests can see what was asked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zarbo {

struct SoundEngineSound {
  std::string path;
  int32_t maxVoices = 0;
  int32_t stream = 0;
};

// Loads a wave file as a sound; null when the load failed.
SoundEngineSound* SoundEngineLoadSound(const char* path, int32_t maxVoices, int32_t stream);
// Stops the sound's voices and frees it.
void SoundEngineFreeSound(SoundEngineSound* sound);
// Queues a voice; returns its id, 0 when refused. Volume 255 and pan 0 mean the
// engine's default, frequency 0 the sound's own rate.
uint32_t SoundEnginePlaySound(SoundEngineSound* sound, int32_t priority, int32_t loop, int32_t volume,
                              int32_t pan, int32_t frequency);
void SoundEngineStopVoice(uint32_t voiceId);
bool SoundEngineIsVoicePlaying(uint32_t voiceId);
void SoundEngineSetVoiceVolume(uint32_t voiceId, int32_t volume);
void SoundEngineSetVoicePan(uint32_t voiceId, int32_t pan);

// The stand-in's state: loaded sounds, playing voices and the call log.
class SoundEngineStandIn {
 public:
  struct Voice {
    uint32_t id;
    SoundEngineSound* sound;
    int32_t volume = 255;
    int32_t pan = 0;
  };
  void mReset();
  const std::vector<std::string>& mLog() const { return mCalls; }
  std::size_t mLoadedCount() const { return mSounds.size(); }
  std::size_t mPlayingCount() const { return mVoices.size(); }
  const Voice* mFindVoice(uint32_t id) const;

  std::vector<std::unique_ptr<SoundEngineSound>> mSounds;
  std::vector<Voice> mVoices;
  std::vector<std::string> mCalls;
  uint32_t muNextVoice = 1;
  bool mbOnlyExistingFiles = false;  // when set, a sound loads only when its file exists
};

SoundEngineStandIn& XSoundEngineStandIn();

}  // namespace zarbo
