// The sound engine on a headless sound device of its own for one test: the
// device follows a virtual clock, the volume controls are headless, the
// engine's hooks are the program's own, and the engine is shut down (every
// sound freed) when the scope ends. Also writes WAVE files of known samples.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/sound/engine/sound_core_log.h"
#include "game/sound/engine/sound_engine.h"
#include "platform/clock.h"
#include "platform/headless/headless_sound_device.h"
#include "platform/headless/headless_volume_controls.h"
#include "platform/service.h"
#include "content/image_files.h"
#include "content/wave_writer.h"

namespace zarbo {

class SoundEngineScope {
 public:
  explicit SoundEngineScope(bool start = true) {
    XSoundEngineHooks() = XSoundEngineDefaultHooks();
    SoundCoreLogReset();
    if (start) {
      EXPECT_TRUE(mStart());
    }
  }
  ~SoundEngineScope() {
    SoundEngineShutdown();
    XSoundEngineHooks() = XSoundEngineDefaultHooks();
  }
  SoundEngineScope(const SoundEngineScope&) = delete;
  SoundEngineScope& operator=(const SoundEngineScope&) = delete;

  bool mStart() { return SoundEngineInit(1, 1); }
  // Moves the virtual clock on and runs the engine's update, as a frame does.
  int32_t mFrame(uint64_t milliseconds) {
    clock.mAdvanceMs(milliseconds);
    return SoundEngineUpdate();
  }

  VirtualClock clock;
  HeadlessSoundDevice device{&clock};
  HeadlessVolumeControls volume;

 private:
  XServiceScope<SoundDevice> mDeviceScope{&device};
  XServiceScope<VolumeControls> mVolumeScope{&volume};
};

// PCM bytes of `frames` frames whose samples all differ from their
// neighbours (a sawtooth per channel), so that a gap or a repeat shows.
inline std::vector<uint8_t> XTestPcmPattern(uint32_t frames, uint16_t channels, uint16_t bits) {
  std::vector<uint8_t> bytes;
  bytes.reserve(size_t(frames) * channels * bits / 8);
  for (uint32_t f = 0; f < frames; ++f) {
    for (uint16_t c = 0; c < channels; ++c) {
      const uint32_t v = f * 7 + c * 3001 + 1;
      if (bits == 8) {
        bytes.push_back(uint8_t(v % 251));
      } else {
        const auto s = uint16_t(int16_t(int32_t(v % 60001) - 30000));
        bytes.push_back(uint8_t(s));
        bytes.push_back(uint8_t(s >> 8));
      }
    }
  }
  return bytes;
}

// Writes a PCM WAVE file of `frames` pattern frames; returns its data bytes.
inline std::vector<uint8_t> XTestWritePatternWave(const std::string& path, uint32_t rate, uint16_t channels,
                                                  uint16_t bits, uint32_t frames) {
  std::vector<uint8_t> data = XTestPcmPattern(frames, channels, bits);
  EXPECT_TRUE(XTestWriteFile(path, XTestWaveFile(XTestPcmFormat(rate, channels, bits), data)));
  return data;
}

}  // namespace zarbo
