// A short interface sample (a click, a jingle) that belongs to no game object:
// one preloaded sound and the voice it last started.
#pragma once

#include <cstdint>

#include "game/sound/engine/sound_engine.h"

namespace zarbo {

class InterfaceSound {
 public:
  InterfaceSound();
  ~InterfaceSound();
  InterfaceSound(const InterfaceSound&) = delete;
  InterfaceSound& operator=(const InterfaceSound&) = delete;

  // Loads "<sound folder>\<name>.wav" preloaded, one voice at a time; a sound
  // loaded earlier is released first. True when a sound was loaded.
  bool mLoad(const char* name);
  // Restarts the sample: its previous voice stops first.
  void mPlay();
  bool mIsPlaying() const;
  void mStop();
  void mRelease();
  // Every holder stops its voice and frees its sound while the engine still
  // runs (it is about to stop and free them all); each stays silent until it
  // is loaded again.
  static void mReleaseAll();

  SoundEngineSound* sound = nullptr;
  uint32_t voice = 0;

 private:
  // All holders, so that none keeps a sound past the engine's stop.
  InterfaceSound* mpNextHolder = nullptr;
  InterfaceSound* mpPreviousHolder = nullptr;
};

}  // namespace zarbo
