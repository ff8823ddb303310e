// The sdl sound device while SDL's audio thread mixes: the game's calls
// (volume, pan, frequency, locks, positions) hold the output's lock, so that
// ThreadSanitizer finds nothing. The waits are bounded polls for the audio
// thread's progress.
#ifdef ZARBO_HAVE_SDL
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_sound_device.h"

using namespace zarbo;

namespace {

TEST(SoundThread, GameCallsWhileTheCallbackMixes) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlSoundDevice device;
  XSoundObject* object = device.mCreate(nullptr);
  ASSERT_NE(object, nullptr);
  std::vector<XSoundBuffer*> buffers;
  for (int i = 0; i < 4; ++i) {
    XSoundBufferRequest request;
    request.format = XSoundPcmFormat(static_cast<uint16_t>(1 + i % 2), 11025u * (1 + i),
                                     static_cast<uint16_t>(i < 2 ? 8 : 16));
    request.bytes = request.format.blockAlign * 3000u;
    XSoundBuffer* buffer = device.mCreateBuffer(object, request);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(device.mPlay(buffer, XSoundPlay_Looping), XSound_Ok);
    buffers.push_back(buffer);
  }
  std::set<uint32_t> seen;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int round = 0;
  while (seen.size() < 8 && std::chrono::steady_clock::now() < until) {
    for (XSoundBuffer* buffer : buffers) {
      EXPECT_EQ(device.mSetVolume(buffer, -(round % 3000)), XSound_Ok);
      EXPECT_EQ(device.mSetPan(buffer, round % 2 ? 4000 : -4000), XSound_Ok);
      EXPECT_EQ(device.mSetFrequency(buffer, round % 2 ? 0 : 30000), XSound_Ok);
      uint32_t play = 0, write = 0;
      ASSERT_EQ(device.mGetPositions(buffer, &play, &write), XSound_Ok);
      XSoundLockRegions regions;
      ASSERT_EQ(device.mLock(buffer, write, 512, &regions), XSound_Ok);
      for (uint32_t b = 0; b < regions.firstBytes; ++b) regions.first[b] = static_cast<uint8_t>(round + b);
      for (uint32_t b = 0; b < regions.secondBytes; ++b) regions.second[b] = static_cast<uint8_t>(round - b);
      ASSERT_EQ(device.mUnlock(buffer, regions), XSound_Ok);
      if (buffer == buffers[0]) seen.insert(play);
    }
    ++round;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(seen.size(), 8u);  // the callback moved the buffers along meanwhile
  // Releasing a buffer while the output runs takes it out of the mixer first.
  device.mRelease(buffers[3]);
  uint32_t before = 0, now = 0;
  ASSERT_EQ(device.mGetPositions(buffers[0], &before, nullptr), XSound_Ok);
  const auto moved = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(device.mGetPositions(buffers[0], &now, nullptr), XSound_Ok);
  } while (now == before && std::chrono::steady_clock::now() < moved);
  EXPECT_NE(now, before);  // the callback mixed again without the released buffer
  device.mRelease(object);
  EXPECT_FALSE(device.mOutputOpen());
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
#endif
