// The sound engine on the sdl sound device (SDL's "dummy" driver): start-up
// opens the output, voices get buffers that the callback mixes, shutdown
// closes it. Nothing here depends on how far SDL's audio thread has come.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/sound/engine/sound_engine.h"
#include "platform/headless/headless_volume_controls.h"
#include "platform/sdl/sdl_sound_device.h"
#include "platform/service.h"
#include "content/image_files.h"
#include "support/temp_dir.h"
#include "content/wave_writer.h"

using namespace zarbo;

namespace {

TEST(SdlSoundEngine, PlaysThroughTheSdlOutput) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string kept = old ? old : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    TempDir dir;
    ContentRootScope root(dir.mPath().string());
    std::vector<uint8_t> data(6 * 22050 * 2, 0x10);
    ASSERT_TRUE(XTestWriteFile(dir.mFile("short.wav"), XTestWaveFile(XTestPcmFormat(22050, 1, 16),
                                                                     {data.begin(), data.begin() + 22050})));
    ASSERT_TRUE(XTestWriteFile(dir.mFile("long.wav"), XTestWaveFile(XTestPcmFormat(22050, 1, 16), data)));
    SdlSoundDevice device;
    HeadlessVolumeControls volume;
    XServiceScope<SoundDevice> deviceScope(&device);
    XServiceScope<VolumeControls> volumeScope(&volume);
    XSoundEngineHooks() = XSoundEngineDefaultHooks();

    ASSERT_TRUE(SoundEngineInit(1, 1));
    EXPECT_TRUE(device.mOutputOpen());
    SoundEngineSound* preloaded = SoundEngineLoadSound("short.wav", 1, 0);
    SoundEngineSound* streamed = SoundEngineLoadSound("long.wav", 1, 1);
    ASSERT_NE(preloaded, nullptr);
    ASSERT_NE(streamed, nullptr);
    const uint32_t a = SoundEnginePlaySound(preloaded, 0, 1, 200, -40, 0);
    const uint32_t b = SoundEnginePlaySound(streamed, 1, 1, 255, 0, 0);
    EXPECT_TRUE(SoundEngineIsVoicePlaying(a));
    EXPECT_TRUE(SoundEngineIsVoicePlaying(b));
    EXPECT_EQ(SoundEngineUpdate(), 2);
    EXPECT_EQ(device.mBufferCount(), 3u);  // the primary buffer and one per voice
    SoundEngineShutdown();
    EXPECT_FALSE(device.mOutputOpen());
    EXPECT_EQ(device.mBufferCount(), 0u);
  }
  if (old) {
    setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
}

}  // namespace
