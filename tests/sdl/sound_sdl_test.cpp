// The sdl sound device on SDL's own test drivers: "dummy" (no sound, a real
// callback thread) and "disk" (writes the output stream to a file). The waits
// are bounded polls for SDL's audio thread; nothing depends on its speed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialogs.h"
#include "platform/headless/headless_sound_device.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_sound_device.h"
#include "support/temp_dir.h"

using namespace zarbo;

namespace {

// Sets an environment variable for the scope and puts back what was there.
class EnvScope {
 public:
  EnvScope(const char* name, const std::string& value) : mName(name) {
    const char* old = std::getenv(name);
    mHad = old != nullptr;
    if (old) mOld = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvScope() {
    if (mHad) {
      setenv(mName, mOld.c_str(), 1);
    } else {
      unsetenv(mName);
    }
  }

 private:
  const char* mName;
  bool mHad = false;
  std::string mOld;
};

template <class Done>
bool WaitFor(Done done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Plays the same script on a device: a static 22050 Hz mono buffer, turned
// down and panned, played once.
XSoundBuffer* PlayScript(SoundDevice& device, XSoundObject* object) {
  XSoundBufferRequest request;
  request.flags = XSoundBuffer_Static | XSoundBuffer_CtrlVolume | XSoundBuffer_CtrlPan;
  request.format = XSoundPcmFormat(1, 22050, 16);
  request.bytes = 2 * 2205;  // a tenth of a second
  XSoundBuffer* buffer = device.mCreateBuffer(object, request);
  if (!buffer) return nullptr;
  XSoundLockRegions regions;
  EXPECT_EQ(device.mLock(buffer, 0, 0, &regions, XSoundLock_EntireBuffer), XSound_Ok);
  for (uint32_t i = 0; i < 2205; ++i) {
    const int16_t s = static_cast<int16_t>(6000 + (static_cast<int>(i * 7919 % 20000)) - 10000 + 1);
    regions.first[2 * i] = static_cast<uint8_t>(s & 0xFF);
    regions.first[2 * i + 1] = static_cast<uint8_t>((s >> 8) & 0xFF);
  }
  EXPECT_EQ(device.mUnlock(buffer, regions), XSound_Ok);
  EXPECT_EQ(device.mSetVolume(buffer, -600), XSound_Ok);
  EXPECT_EQ(device.mSetPan(buffer, 2500), XSound_Ok);
  EXPECT_EQ(device.mPlay(buffer, 0), XSound_Ok);
  return buffer;
}

TEST(SdlSound, DummyDriverOpensAndCloses) {
  EnvScope driver("SDL_AUDIODRIVER", "dummy");
  SdlSoundDevice device;
  std::vector<XSoundDriverInfo> drivers = device.mDrivers();
  ASSERT_FALSE(drivers.empty());
  EXPECT_TRUE(drivers[0].primary);
  int32_t result = -1;
  XSoundObject* object = device.mCreate(nullptr, &result);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(result, XSound_Ok);
  EXPECT_EQ(device.mAudioDriver(), "dummy");
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  XSoundCaps caps;
  ASSERT_EQ(device.mGetCaps(object, &caps), XSound_Ok);
  EXPECT_EQ(caps.maxHwMixingStaticBuffers, 0u);  // everything is mixed in software
  EXPECT_EQ(caps.flags & XSoundCaps_Primary16Bit, uint32_t{XSoundCaps_Primary16Bit});
  XSoundObject* second = device.mCreate(nullptr, &result);
  ASSERT_NE(second, nullptr);
  device.mRelease(object);
  EXPECT_TRUE(device.mOutputOpen());
  device.mRelease(second);
  EXPECT_FALSE(device.mOutputOpen());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(SdlSound, NoAudioOutputIsAFailedCreation) {
  EnvScope driver("SDL_AUDIODRIVER", "no-such-driver");
  SdlSoundDevice device;
  int32_t result = 0;
  EXPECT_EQ(device.mCreate(nullptr, &result), nullptr);
  EXPECT_EQ(result, XSound_NoDriver);
  EXPECT_FALSE(device.mOutputOpen());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// Without a sound device (SDL's ALSA driver on a configuration that names
// none, or a driver SDL does not have) every attempt to open the output
// fails, as a start makes several (the driver test, the engine, each
// movie): stderr holds one line that says so and that the game goes on
// silent, and nothing of the sound library's own; the trace says nothing
// twice.
TEST(SdlSound, NoSoundDeviceIsSaidOnceAndTheLibraryKeepsQuiet) {
  if (const char* trace = std::getenv("ZARBO_TRACE"); trace && std::string(trace) == "1")
    GTEST_SKIP() << "with ZARBO_TRACE=1 the trace shares stderr with the lines checked here";
  TempDir dir;
  const std::string noCard = dir.mFile("no-card.conf");
  std::fclose(std::fopen(noCard.c_str(), "wb"));  // an ALSA configuration without a default output
  struct Case {
    const char* driver;
    const char* why;  // the start of SDL's reason, as the line quotes it
  };
  const Case cases[] = {{"alsa", "ALSA: "}, {"no-such-driver", "SDL audio does not start: "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    EnvScope driver("SDL_AUDIODRIVER", c.driver);
    EnvScope config("ALSA_CONFIG_PATH", noCard);
    XWarnReset();
    XTraceCapture trace;
    testing::internal::CaptureStderr();
    {
      SdlSoundDevice device;
      for (int attempt = 0; attempt < 3; ++attempt) {
        device.mDrivers();
        int32_t result = 0;
        EXPECT_EQ(device.mCreate(nullptr, &result), nullptr);
        EXPECT_EQ(result, XSound_NoDriver);
      }
    }
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string head = std::string("zarbo: sound: no sound device (") + c.why;
    const std::string tail = "); the game goes on silent\n";
    EXPECT_EQ(err.rfind(head, 0), 0u) << err;
    ASSERT_GE(err.size(), tail.size()) << err;
    EXPECT_EQ(err.substr(err.size() - tail.size()), tail) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    const std::vector<std::string> lines = trace.mLines();
    for (size_t i = 0; i < lines.size(); ++i)
      for (size_t j = i + 1; j < lines.size(); ++j)
        EXPECT_NE(lines[i], lines[j]) << "said twice in the trace";
  }
  XWarnReset();
}

TEST(SdlSound, BackendInstallsTheDeviceAndClosesItAtTheEnd) {
  EnvScope driver("SDL_AUDIODRIVER", "dummy");
  {
    SdlBackend backend;
    ASSERT_EQ(&XSoundDevice(), &backend.mSound);
    ASSERT_EQ(&XVolumeControls(), &backend.mVolume);
    XSoundObject* object = XSoundDevice().mCreate(nullptr);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(PlayScript(XSoundDevice(), object), nullptr);
    // Left open: the backend's end closes it.
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(SdlSound, DiskDriverStreamMatchesTheHeadlessCapture) {
  TempDir dir;
  const std::string file = dir.mFile("stream.raw");
  EnvScope driver("SDL_AUDIODRIVER", "disk");
  EnvScope path("SDL_DISKAUDIOFILE", file);
  EnvScope delay("SDL_DISKAUDIODELAY", "1");
  {
    SdlSoundDevice device;
    XSoundObject* object = device.mCreate(nullptr);
    ASSERT_NE(object, nullptr) << SDL_GetError();
    ASSERT_EQ(device.mAudioDriver(), "disk");
    XSoundBuffer* buffer = PlayScript(device, object);
    ASSERT_NE(buffer, nullptr);
    ASSERT_TRUE(WaitFor([&] {
      uint32_t status = XSoundStatus_Playing;
      device.mGetStatus(buffer, &status);
      return (status & XSoundStatus_Playing) == 0;
    }));
    device.mRelease(object);  // closes the output and its file
  }
  std::vector<int16_t> stream;
  FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  int16_t sample[2];
  while (std::fread(sample, sizeof sample, 1, f) == 1) {
    stream.push_back(sample[0]);
    stream.push_back(sample[1]);
  }
  std::fclose(f);

  HeadlessSoundDevice headless;
  XSoundObject* object = headless.mCreate(nullptr);
  ASSERT_NE(PlayScript(headless, object), nullptr);
  headless.mMixFrames(4410 + 100);
  std::vector<int16_t> expected = headless.mCapture();
  ASSERT_NE(expected[0], 0);
  ASSERT_EQ(expected[2 * 4410], 0);  // silent after its end

  // The stream is silent until the buffer starts, at some callback.
  size_t start = 0;
  while (start < stream.size() && stream[start] == 0 && stream[start + 1] == 0) start += 2;
  ASSERT_GE(stream.size(), start + expected.size());
  std::vector<int16_t> played(stream.begin() + static_cast<std::ptrdiff_t>(start),
                              stream.begin() + static_cast<std::ptrdiff_t>(start + expected.size()));
  EXPECT_EQ(played, expected);
}

}  // namespace
