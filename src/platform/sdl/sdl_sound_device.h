// The sdl sound device: the first device object starts SDL's audio subsystem
// and opens an output (16-bit stereo, 44100 Hz, 1024 frames at a time) whose
// callback runs the mixer on SDL's audio thread; the last release closes it.
// Every call from the game holds the output's lock (SDL_LockAudioDevice).
// A machine without sound output fails the device creation: the first
// failure is said once on stderr ("no sound device ...; the game goes on
// silent"), the same failure again is not said. The ALSA library's own
// error lines go to the trace, each once, never to stderr.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound_device.h"

namespace zarbo {

class SdlSoundDevice final : public SoundDevice {
 public:
  SdlSoundDevice();
  ~SdlSoundDevice() override;

  // The default output first, then every output SDL names.
  std::vector<XSoundDriverInfo> mDrivers() override;
  // Releases every device object (and so closes the output).
  void mShutdown() { mReleaseAll(); }
  // The SDL audio driver in use while the output is open ("" otherwise).
  std::string mAudioDriver();

 protected:
  int32_t mOpenOutput(const XSoundDriverInfo& driver) override;
  void mCloseOutput() override;
  void mLockOutput() override;
  void mUnlockOutput() override;
  XSoundCaps mDriverCaps(const XSoundDriverInfo& driver) override;

 private:
  static void mCallback(void* user, Uint8* stream, int bytes);
  // Says why the output does not open, unless that was the last failure.
  void mOutputFails(const XSoundDriverInfo& driver, const std::string& why);

  SDL_AudioDeviceID mDevice = 0;
  bool mSubsystem = false;
  std::string mFailure;  // why the output last failed to open; empty once it opens
};

// The stable id of a named SDL output.
XSoundGuid XSoundGuidOfName(const std::string& name);

}  // namespace zarbo
