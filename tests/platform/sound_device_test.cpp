/*
 * Exercises the headless sound device, which mixes its buffers into a stereo capture of 16-bit
 * samples held in memory. A fixture opens one sound object with the default driver before each
 * test and offers helpers to fill a mono ramp through lock and unlock, read the capture's left
 * channel and query a buffer's play position and status. Time moves only when the device is asked
 * to mix a number of output frames, either directly or through the headless backend's virtual
 * clock. Play and write positions are in buffer bytes, and captured samples are checked against
 * the values the ramp predicts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/headless_sound_device.h"
#include "support/temp_dir.h"

using namespace zarbo;

namespace {

class SoundDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null guid asks for the default driver; every fixture test relies on this object existing.
    mObject = mDevice.mCreate(nullptr);
    ASSERT_NE(mObject, nullptr);
  }

  // A 16-bit mono buffer at the output rate whose frame n holds n + 1.
  XSoundBuffer* Ramp(uint32_t frames, uint32_t flags = 0) {
    // Bytes are two per frame because the format is mono and 16-bit; at the output rate, one
    // buffer frame spans exactly one output frame.
    XSoundBufferRequest request;
    request.flags = flags;
    request.format = XSoundPcmFormat(1, XSOUND_OUTPUT_RATE, 16);
    request.bytes = frames * 2;
    XSoundBuffer* buffer = mDevice.mCreateBuffer(mObject, request);
    EXPECT_NE(buffer, nullptr);
    XSoundLockRegions regions;
    // The whole-buffer flag hands out the full buffer as the first region, so the loop never needs
    // a second one.
    EXPECT_EQ(mDevice.mLock(buffer, 0, 0, &regions, XSoundLock_EntireBuffer), XSound_Ok);
    for (uint32_t i = 0; i < frames; ++i) {
      // Samples are little-endian; the ramp only stays n + 1 while frames stay below 65536.
      regions.first[2 * i] = static_cast<uint8_t>((i + 1) & 0xFF);
      regions.first[2 * i + 1] = static_cast<uint8_t>((i + 1) >> 8);
    }
    EXPECT_EQ(mDevice.mUnlock(buffer, regions), XSound_Ok);
    return buffer;
  }

  // The left samples of the capture from frame `from` on.
  std::vector<int16_t> Left(size_t from = 0) {
    std::vector<int16_t> capture = mDevice.mCapture();
    std::vector<int16_t> left;
    // The capture interleaves left and right, so even indexes are left samples; `from` counts
    // frames, hence the start index 2 * from.
    for (size_t i = 2 * from; i < capture.size(); i += 2) left.push_back(capture[i]);
    return left;
  }

  uint32_t Play(XSoundBuffer* buffer) {
    uint32_t play = 0, write = 0;
    // Only the play position is returned; the write position is read and dropped.
    EXPECT_EQ(mDevice.mGetPositions(buffer, &play, &write), XSound_Ok);
    return play;
  }

  bool Playing(XSoundBuffer* buffer) {
    uint32_t status = 0;
    EXPECT_EQ(mDevice.mGetStatus(buffer, &status), XSound_Ok);
    return status & XSoundStatus_Playing;
  }

  HeadlessSoundDevice mDevice;
  XSoundObject* mObject = nullptr;
};

// 500 frames make 1000 bytes, so a lock of 200 bytes at 900 runs 100 bytes to the end and wraps
// 100 bytes from the start.
TEST_F(SoundDeviceTest, LockHandsOutOneOrTwoRegions) {
  XSoundBuffer* buffer = Ramp(500);  // 1000 bytes
  XSoundLockRegions regions;
  ASSERT_EQ(mDevice.mLock(buffer, 900, 200, &regions), XSound_Ok);
  EXPECT_EQ(regions.firstBytes, 100u);
  EXPECT_EQ(regions.secondBytes, 100u);
  ASSERT_NE(regions.second, nullptr);
  // Byte 900 is frame 450, whose low byte is that of 451.
  EXPECT_EQ(regions.first[0], 451 & 0xFF);  // frame 450 holds 451
  EXPECT_EQ(regions.second[0], 1);
  regions.first[0] = 0x34;
  regions.first[1] = 0x12;
  regions.second[0] = 0x78;
  regions.second[1] = 0x56;
  XSoundLockRegions again;
  // Only one lock may be held on a buffer at a time, so this second lock fails even though its
  // range does not overlap.
  EXPECT_EQ(mDevice.mLock(buffer, 0, 4, &again), XSound_Failed);  // already locked
  ASSERT_EQ(mDevice.mUnlock(buffer, regions), XSound_Ok);
}

TEST_F(SoundDeviceTest, UnlockStoresWhatWasWritten) {
  XSoundBuffer* buffer = Ramp(500);
  XSoundLockRegions regions;
  // 998 + 4 wraps: 2 bytes for frame 499 at the end and 2 bytes for frame 0 at the start.
  ASSERT_EQ(mDevice.mLock(buffer, 998, 4, &regions), XSound_Ok);
  ASSERT_EQ(regions.firstBytes, 2u);
  ASSERT_EQ(regions.secondBytes, 2u);
  regions.first[0] = 0x34;
  regions.first[1] = 0x12;
  regions.second[0] = 0x78;
  regions.second[1] = 0x56;
  XSoundLockRegions wrong = regions;
  wrong.firstBytes = 3;
  // The regions given back must match the lock exactly; a mismatch is refused and the lock stays
  // held, which is why the correct unlock after it succeeds.
  EXPECT_EQ(mDevice.mUnlock(buffer, wrong), XSound_InvalidParam);
  ASSERT_EQ(mDevice.mUnlock(buffer, regions), XSound_Ok);
  EXPECT_EQ(mDevice.mUnlock(buffer, regions), XSound_InvalidParam);  // not locked any more

  ASSERT_EQ(mDevice.mPlay(buffer, 0), XSound_Ok);
  // The buffer is neither static nor looping, so 500 frames play it once from frame 0.
  mDevice.mMixFrames(500);
  std::vector<int16_t> left = Left();
  ASSERT_EQ(left.size(), 500u);
  // Frame 0 now holds 0x5678 from the wrapped second region, frame 1 keeps its ramp value 2 and
  // frame 499 holds 0x1234 from the first.
  EXPECT_EQ(left[0], 0x5678);
  EXPECT_EQ(left[1], 2);
  EXPECT_EQ(left[499], 0x1234);
}

// The capture holds a run's sound from its start: past a minute nothing is
// let go; a limit keeps the first frames and none after them.
TEST_F(SoundDeviceTest, TheCaptureKeepsTheWholeRunFromItsStart) {
  XSoundBuffer* buffer = Ramp(1000);
  ASSERT_EQ(mDevice.mPlay(buffer, 0), XSound_Ok);
  // 61 seconds and 7 frames, more than a minute, so frames would show up missing if old ones were
  // dropped.
  const uint64_t frames = 61 * uint64_t(XSOUND_OUTPUT_RATE) + 7;
  mDevice.mMixFrames(frames);
  std::vector<int16_t> left = Left();
  ASSERT_EQ(left.size(), frames);
  EXPECT_EQ(left[0], 1);
  EXPECT_EQ(left[999], 1000);
  // The ramp is not looped, so after its 1000 frames the mix is silent.
  EXPECT_EQ(left[1000], 0);
  EXPECT_EQ(mDevice.mCapturedFrames(), frames);
  struct Case {
    uint64_t limit;
    uint64_t mixed;  // after the limit is set
    size_t kept;
  };
  // The limit cuts the kept capture down to its first frames; mixing more later adds nothing to
  // it, and a limit of 0 keeps nothing at all.
  for (const Case& c : {Case{100, 0, 100}, Case{100, 50, 100}, Case{0, 10, 0}}) {
    SCOPED_TRACE(c.limit);
    mDevice.mSetCaptureLimit(c.limit);
    mDevice.mMixFrames(c.mixed);
    left = Left();
    ASSERT_EQ(left.size(), c.kept);
    for (size_t i = 0; i < c.kept; ++i) EXPECT_EQ(left[i], int16_t(i + 1)) << i;
  }
  // The count of mixed frames ignores the limit: 0 + 50 + 10 frames were mixed in the cases.
  EXPECT_EQ(mDevice.mCapturedFrames(), frames + 60);
}

// What the capture holds is said as it is: all of the sound, or which part
// of it and why.
TEST_F(SoundDeviceTest, TheCaptureSaysWhatItHolds) {
  mDevice.mMixFrames(3 * XSOUND_OUTPUT_RATE);
  EXPECT_EQ(mDevice.mKeptFrames(), 3u * XSOUND_OUTPUT_RATE);
  // The words give seconds with three decimals, worked out from frames at the output rate.
  EXPECT_EQ(mDevice.mKeptWords(), "all of the 3.000 s of sound mixed");
  // A limit of 1.5 s is below the 3 s already mixed, so the kept frames fall to the limit.
  mDevice.mSetCaptureLimit(XSOUND_OUTPUT_RATE + XSOUND_OUTPUT_RATE / 2);
  EXPECT_EQ(mDevice.mKeptFrames(), XSOUND_OUTPUT_RATE + XSOUND_OUTPUT_RATE / 2);
  EXPECT_EQ(mDevice.mKeptWords(),
            "the first 1.500 s of the 3.000 s of sound mixed (a capture keeps at most 1.500 s)");
  // Clearing drops the kept frames but not the total mixed, so the next 0.25 s is described as
  // starting at 3.000 s; the 1.5 s limit stays set but is not reached.
  mDevice.mClearCapture();
  mDevice.mMixFrames(XSOUND_OUTPUT_RATE / 4);
  EXPECT_EQ(mDevice.mKeptWords(), "0.250 s of the 3.250 s of sound mixed, from 3.000 s on");
}

TEST_F(SoundDeviceTest, LockRangeIsChecked) {
  XSoundBuffer* buffer = Ramp(500);
  XSoundLockRegions regions;
  // The offset must lie strictly inside the 1000 bytes; a huge offset is refused too, without
  // wrapping round.
  EXPECT_EQ(mDevice.mLock(buffer, 1000, 1, &regions), XSound_InvalidParam);  // offset at the length
  EXPECT_EQ(mDevice.mLock(buffer, 0xFFFFFFFFu, 1, &regions), XSound_InvalidParam);
  EXPECT_EQ(mDevice.mLock(buffer, 0, 1001, &regions), XSound_InvalidParam);
  // Zero bytes is valid only together with the whole-buffer flag, as used below.
  EXPECT_EQ(mDevice.mLock(buffer, 0, 0, &regions), XSound_InvalidParam);
  // A lock may cover the whole buffer from any offset: 1 byte from 999, then 999 wrapped from 0.
  ASSERT_EQ(mDevice.mLock(buffer, 999, 1000, &regions), XSound_Ok);  // the whole buffer, wrapped
  EXPECT_EQ(regions.firstBytes, 1u);
  EXPECT_EQ(regions.secondBytes, 999u);
  EXPECT_EQ(mDevice.mUnlock(buffer, regions), XSound_Ok);
  ASSERT_EQ(mDevice.mLock(buffer, 0, 0, &regions, XSoundLock_EntireBuffer), XSound_Ok);
  EXPECT_EQ(regions.firstBytes, 1000u);
  // A whole-buffer lock never hands out a second region.
  EXPECT_EQ(regions.second, nullptr);
  EXPECT_EQ(mDevice.mUnlock(buffer, regions), XSound_Ok);
}

TEST_F(SoundDeviceTest, StaticBufferStopsExactlyAtItsEnd) {
  XSoundBuffer* buffer = Ramp(100, XSoundBuffer_Static);
  ASSERT_EQ(mDevice.mPlay(buffer, 0), XSound_Ok);
  mDevice.mMixFrames(99);
  EXPECT_TRUE(Playing(buffer));
  // 99 frames of 2 bytes put the play position at byte 198.
  EXPECT_EQ(Play(buffer), 198u);
  mDevice.mMixFrames(1);
  EXPECT_FALSE(Playing(buffer));
  // Reaching the end of a static buffer stops it and rewinds the position to 0.
  EXPECT_EQ(Play(buffer), 0u);
  mDevice.mMixFrames(50);
  std::vector<int16_t> left = Left();
  ASSERT_EQ(left.size(), 150u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(left[i], i + 1);
  for (int i = 100; i < 150; ++i) EXPECT_EQ(left[i], 0);
  // Played again, it starts over.
  ASSERT_EQ(mDevice.mPlay(buffer, 0), XSound_Ok);
  mDevice.mMixFrames(1);
  // Frame 150 is the first mixed after the restart, and it carries frame 0's value of 1.
  EXPECT_EQ(Left(150)[0], 1);
}

TEST_F(SoundDeviceTest, LoopingWraps) {
  XSoundBuffer* buffer = Ramp(100);
  ASSERT_EQ(mDevice.mPlay(buffer, XSoundPlay_Looping), XSound_Ok);
  uint32_t status = 0;
  ASSERT_EQ(mDevice.mGetStatus(buffer, &status), XSound_Ok);
  // Status reports playing and looping together as bit flags.
  EXPECT_EQ(status, uint32_t{XSoundStatus_Playing | XSoundStatus_Looping});
  mDevice.mMixFrames(250);
  EXPECT_TRUE(Playing(buffer));
  // 250 frames wrap twice through the 100-frame buffer and land on frame 50, byte 100.
  EXPECT_EQ(Play(buffer), 100u);
  std::vector<int16_t> left = Left();
  for (int i = 0; i < 250; ++i) ASSERT_EQ(left[i], i % 100 + 1) << i;
}

TEST_F(SoundDeviceTest, StopKeepsThePositionAndPlayResumes) {
  XSoundBuffer* buffer = Ramp(100);
  ASSERT_EQ(mDevice.mPlay(buffer, 0), XSound_Ok);
  mDevice.mMixFrames(30);
  ASSERT_EQ(mDevice.mStop(buffer), XSound_Ok);
  EXPECT_FALSE(Playing(buffer));
  // Stopping after 30 frames leaves the position at byte 60, and it does not move while stopped.
  EXPECT_EQ(Play(buffer), 60u);
  mDevice.mMixFrames(10);
  EXPECT_EQ(Play(buffer), 60u);
  ASSERT_EQ(mDevice.mPlay(buffer, 0), XSound_Ok);
  mDevice.mMixFrames(5);
  std::vector<int16_t> left = Left();
  ASSERT_EQ(left.size(), 45u);
  // Frames 30 to 39 of the capture are the 10 silent frames mixed while stopped; playback resumes
  // at buffer frame 30, whose value is 31.
  EXPECT_EQ(left[29], 30);
  EXPECT_EQ(left[30], 0);
  EXPECT_EQ(left[39], 0);
  EXPECT_EQ(left[40], 31);
  EXPECT_EQ(left[44], 35);
}

TEST_F(SoundDeviceTest, WritePositionLeadsByTheOutputChunk) {
  XSoundBuffer* buffer = Ramp(1000);
  // At half the output rate each buffer frame lasts two output frames.
  ASSERT_EQ(mDevice.mSetFrequency(buffer, XSOUND_OUTPUT_RATE / 2), XSound_Ok);
  // The chunk is 100 output frames, which is 50 buffer frames or 100 bytes at this frequency.
  mDevice.mSetChunk(100);
  uint32_t play = 1, write = 1;
  ASSERT_EQ(mDevice.mGetPositions(buffer, &play, &write), XSound_Ok);
  EXPECT_EQ(write, play);  // stopped
  ASSERT_EQ(mDevice.mPlay(buffer, XSoundPlay_Looping), XSound_Ok);
  mDevice.mMixFrames(1960);  // 980 source frames
  ASSERT_EQ(mDevice.mGetPositions(buffer, &play, &write), XSound_Ok);
  EXPECT_EQ(play, 1960u);
  // 1960 output frames are 980 buffer frames, byte 1960; adding 100 bytes gives 2060, which wraps
  // in the 2000-byte buffer to 60.
  EXPECT_EQ(write, 60u);  // 50 frames ahead, wrapped
}

TEST_F(SoundDeviceTest, ValuesAreCheckedAndKept) {
  XSoundBuffer* buffer = Ramp(10);
  int32_t value = 1;
  uint32_t frequency = 0;
  EXPECT_EQ(mDevice.mGetVolume(buffer, &value), XSound_Ok);
  // A new buffer starts at volume 0; the accepted volume range is -10000 to 0.
  EXPECT_EQ(value, 0);
  EXPECT_EQ(mDevice.mSetVolume(buffer, -10001), XSound_InvalidParam);
  EXPECT_EQ(mDevice.mSetVolume(buffer, 1), XSound_InvalidParam);
  EXPECT_EQ(mDevice.mSetVolume(buffer, -4980), XSound_Ok);
  EXPECT_EQ(mDevice.mGetVolume(buffer, &value), XSound_Ok);
  EXPECT_EQ(value, -4980);
  // Pan is accepted from -10000 to 10000.
  EXPECT_EQ(mDevice.mSetPan(buffer, 10001), XSound_InvalidParam);
  EXPECT_EQ(mDevice.mSetPan(buffer, -10000), XSound_Ok);
  EXPECT_EQ(mDevice.mGetPan(buffer, &value), XSound_Ok);
  EXPECT_EQ(value, -10000);
  EXPECT_EQ(mDevice.mGetFrequency(buffer, &frequency), XSound_Ok);
  // The default frequency is the rate of the buffer's own format.
  EXPECT_EQ(frequency, XSOUND_OUTPUT_RATE);
  // 99 Hz is below the lowest frequency accepted; 0 is a special value that restores the format's
  // rate.
  EXPECT_EQ(mDevice.mSetFrequency(buffer, 99), XSound_InvalidParam);
  EXPECT_EQ(mDevice.mSetFrequency(buffer, 11025), XSound_Ok);
  EXPECT_EQ(mDevice.mGetFrequency(buffer, &frequency), XSound_Ok);
  EXPECT_EQ(frequency, 11025u);
  EXPECT_EQ(mDevice.mSetFrequency(buffer, 0), XSound_Ok);  // back to its own rate
  EXPECT_EQ(mDevice.mGetFrequency(buffer, &frequency), XSound_Ok);
  EXPECT_EQ(frequency, XSOUND_OUTPUT_RATE);
}

TEST_F(SoundDeviceTest, BadFormatsAreRefused) {
  struct Case {
    const char* name;
    XSoundFormat format;
  };
  // Each case changes one field of this valid stereo 16-bit format, so that one field is what gets
  // refused.
  XSoundFormat good = XSoundPcmFormat(2, 22050, 16);
  std::vector<Case> cases;
  XSoundFormat f = good;
  f.channels = 0;
  cases.push_back({"no channels", f});
  f = XSoundPcmFormat(3, 22050, 16);
  cases.push_back({"three channels", f});
  f = XSoundPcmFormat(2, 22050, 12);
  // Block align and byte rate are set to match 12 bits, so only the sample size is wrong.
  f.blockAlign = 6;
  f.avgBytesPerSec = 22050 * 6;
  cases.push_back({"12 bits", f});
  f = XSoundPcmFormat(2, 0, 16);
  cases.push_back({"rate 0", f});
  f = good;
  // Stereo 16-bit needs 4 bytes per frame, so 2 is inconsistent with the channel count and sample
  // size.
  f.blockAlign = 2;
  cases.push_back({"block align", f});
  f = good;
  f.avgBytesPerSec += 1;
  cases.push_back({"byte rate", f});
  f = good;
  // A non-PCM format tag is refused.
  f.formatTag = 2;
  cases.push_back({"compressed", f});
  for (const Case& c : cases) {
    XSoundBufferRequest request;
    request.format = c.format;
    request.bytes = 4096;
    int32_t result = 0;
    EXPECT_EQ(mDevice.mCreateBuffer(mObject, request, &result), nullptr) << c.name;
    EXPECT_EQ(result, XSound_BadFormat) << c.name;
  }
  XSoundBufferRequest request;
  request.format = good;
  request.bytes = 2;  // less than a frame
  int32_t result = 0;
  EXPECT_EQ(mDevice.mCreateBuffer(mObject, request, &result), nullptr);
  // A size below one 4-byte frame counts as a bad parameter, not a bad format.
  EXPECT_EQ(result, XSound_InvalidParam);
}

TEST_F(SoundDeviceTest, InjectedFailuresReturnTheirResults) {
  XSoundBufferRequest request;
  request.format = XSoundPcmFormat(1, 22050, 16);
  request.bytes = 4410;
  request.flags = XSoundBuffer_LocHardware | XSoundBuffer_Static;
  // Only requests that ask for hardware placement are failed; the software request below still
  // succeeds.
  mDevice.mFailHardwareBuffers(XSound_BadFormat);
  int32_t result = 0;
  EXPECT_EQ(mDevice.mCreateBuffer(mObject, request, &result), nullptr);
  EXPECT_EQ(result, XSound_BadFormat);
  request.flags = XSoundBuffer_LocSoftware | XSoundBuffer_Static;
  XSoundBuffer* buffer = mDevice.mCreateBuffer(mObject, request, &result);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->flags & XSoundBuffer_LocSoftware, uint32_t{XSoundBuffer_LocSoftware});

  // Lost once at the next lock; restore brings it back.
  ASSERT_EQ(mDevice.mPlay(buffer, XSoundPlay_Looping), XSound_Ok);
  // The loss fires on the next lock only, and it clears the playing and looping flags, leaving
  // only the lost flag.
  mDevice.mLoseNextLock();
  XSoundLockRegions regions;
  EXPECT_EQ(mDevice.mLock(buffer, 0, 4, &regions), XSound_BufferLost);
  uint32_t status = 0;
  ASSERT_EQ(mDevice.mGetStatus(buffer, &status), XSound_Ok);
  EXPECT_EQ(status, uint32_t{XSoundStatus_BufferLost});
  // While lost, both play and lock fail until the buffer is restored.
  EXPECT_EQ(mDevice.mPlay(buffer, 0), XSound_BufferLost);
  EXPECT_EQ(mDevice.mLock(buffer, 0, 4, &regions), XSound_BufferLost);
  EXPECT_EQ(mDevice.mRestore(buffer), XSound_Ok);
  ASSERT_EQ(mDevice.mLock(buffer, 0, 4, &regions), XSound_Ok);
  EXPECT_EQ(mDevice.mUnlock(buffer, regions), XSound_Ok);
  ASSERT_EQ(mDevice.mLock(buffer, 0, 4, &regions), XSound_Ok);  // only once
  EXPECT_EQ(mDevice.mUnlock(buffer, regions), XSound_Ok);

  // One status call fails, then calls succeed again.
  mDevice.mFailStatus(1);
  EXPECT_EQ(mDevice.mGetStatus(buffer, &status), XSound_Failed);
  EXPECT_EQ(mDevice.mGetStatus(buffer, &status), XSound_Ok);

  mDevice.mRefuseCreate(XSound_NoDriver);
  EXPECT_EQ(mDevice.mCreate(nullptr, &result), nullptr);
  EXPECT_EQ(result, XSound_NoDriver);
  // Refusing with the Ok result lifts the refusal.
  mDevice.mRefuseCreate(XSound_Ok);
  XSoundObject* second = mDevice.mCreate(nullptr, &result);
  EXPECT_NE(second, nullptr);
  mDevice.mRelease(second);
}

TEST_F(SoundDeviceTest, PrimaryBufferKeepsItsFormat) {
  // The level is stored on the object; 9 is not an accepted level.
  EXPECT_EQ(mDevice.mSetCooperativeLevel(mObject, XSoundLevel_Priority), XSound_Ok);
  EXPECT_EQ(mObject->level, uint32_t{XSoundLevel_Priority});
  EXPECT_EQ(mDevice.mSetCooperativeLevel(mObject, 9), XSound_InvalidParam);
  XSoundBufferRequest request;
  request.flags = XSoundBuffer_Primary;
  XSoundBuffer* primary = mDevice.mCreateBuffer(mObject, request);
  ASSERT_NE(primary, nullptr);
  // A second primary request returns the same buffer instead of making another.
  EXPECT_EQ(mDevice.mCreateBuffer(mObject, request), primary);  // one primary per object
  XSoundFormat format;
  EXPECT_EQ(mDevice.mSetFormat(primary, XSoundPcmFormat(2, 44100, 12)), XSound_BadFormat);
  EXPECT_EQ(mDevice.mSetFormat(primary, XSoundPcmFormat(2, 44100, 16)), XSound_Ok);
  ASSERT_EQ(mDevice.mGetFormat(primary, &format), XSound_Ok);
  EXPECT_EQ(format, XSoundPcmFormat(2, 44100, 16));
  XSoundLockRegions regions;
  // The primary buffer cannot be locked, and only the primary's format may be set.
  EXPECT_EQ(mDevice.mLock(primary, 0, 0, &regions, XSoundLock_EntireBuffer), XSound_Unsupported);
  XSoundBuffer* secondary = Ramp(10);
  EXPECT_EQ(mDevice.mSetFormat(secondary, XSoundPcmFormat(2, 44100, 16)), XSound_Unsupported);
  mDevice.mRelease(primary);
  // Releasing the primary clears the object's pointer to it.
  EXPECT_EQ(mObject->primary, nullptr);
}

TEST(SoundDevice, DriversAndCapabilitiesComeFromTheTable) {
  HeadlessSoundDevice device;
  XSoundDriverEntry first;
  first.info.primary = true;
  first.info.description = "Primary";
  first.caps = XSoundSoftwareCaps();
  XSoundDriverEntry second;
  // The guid is only a key to look the entry up by; its bytes carry no meaning here.
  second.info.guid.bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  second.info.description = "Card";
  second.info.module = "card.drv";
  second.caps.flags = XSoundCaps_Primary8Bit | XSoundCaps_PrimaryMono;
  second.caps.minSecondaryRate = 4000;
  second.caps.maxSecondaryRate = 22050;
  second.caps.maxHwMixingStaticBuffers = 32;
  second.caps.freeHwMixingStreamingBuffers = 31;
  second.caps.freeHwMemBytes = 0;
  device.mSetDrivers({first, second});
  std::vector<XSoundDriverInfo> drivers = device.mDrivers();
  ASSERT_EQ(drivers.size(), 2u);
  EXPECT_EQ(drivers[1].module, "card.drv");
  EXPECT_EQ(drivers[1].guid, second.info.guid);

  int32_t result = 0;
  // Creating by guid picks that entry, whose caps the object then reports unchanged.
  XSoundObject* card = device.mCreate(&second.info.guid, &result);
  ASSERT_NE(card, nullptr);
  XSoundCaps caps;
  ASSERT_EQ(device.mGetCaps(card, &caps), XSound_Ok);
  EXPECT_EQ(caps.maxSecondaryRate, 22050u);
  EXPECT_EQ(caps.maxHwMixingStaticBuffers, 32u);
  EXPECT_EQ(caps.freeHwMixingStreamingBuffers, 31u);
  EXPECT_EQ(caps.flags, uint32_t{XSoundCaps_Primary8Bit | XSoundCaps_PrimaryMono});
  // A null guid does not pick the card entry: its caps lack the card's 22050 Hz ceiling.
  XSoundObject* standard = device.mCreate(nullptr, &result);
  ASSERT_NE(standard, nullptr);
  ASSERT_EQ(device.mGetCaps(standard, &caps), XSound_Ok);
  EXPECT_EQ(caps.maxSecondaryRate, XSOUND_FREQUENCY_MAX);

  XSoundGuid unknown;
  unknown.bytes[0] = 99;
  // A guid that matches no entry fails with no driver.
  EXPECT_EQ(device.mCreate(&unknown, &result), nullptr);
  EXPECT_EQ(result, XSound_NoDriver);

  // The objects share one output: it closes with the last one, taking its buffers.
  XSoundBufferRequest request;
  request.format = XSoundPcmFormat(1, 8000, 8);
  request.bytes = 800;
  XSoundBuffer* buffer = device.mCreateBuffer(card, request);
  ASSERT_NE(buffer, nullptr);
  // The card object still holds the output open after the standard object is released.
  device.mRelease(standard);
  EXPECT_TRUE(device.mOutputOpen());
  device.mRelease(card);
  EXPECT_FALSE(device.mOutputOpen());
  // Closing the output also frees buffers made through any object.
  EXPECT_EQ(device.mBufferCount(), 0u);
  uint32_t status = 0;
  EXPECT_EQ(device.mGetStatus(buffer, &status), XSound_InvalidParam);  // a released buffer is unknown
}

// A 16-bit mono buffer at 22050 Hz of the given size, filled through the
// lock: the sample at byte i has high byte high(i), low byte 0.
XSoundBuffer* Mono22050(SoundDevice& device, XSoundObject* object, uint32_t bytes,
                        uint8_t (*high)(uint32_t)) {
  // Bytes are a whole number of 2-byte frames only when even, as in every call here.
  XSoundBufferRequest request;
  request.format = XSoundPcmFormat(1, 22050, 16);
  request.bytes = bytes;
  XSoundBuffer* buffer = device.mCreateBuffer(object, request);
  if (!buffer) return nullptr;
  XSoundLockRegions regions;
  EXPECT_EQ(device.mLock(buffer, 0, 0, &regions, XSoundLock_EntireBuffer), XSound_Ok);
  // Only the high byte is written; `high` receives the sample's byte offset, which is always even.
  for (uint32_t i = 0; i < regions.firstBytes; i += 2) regions.first[i + 1] = high(i);
  EXPECT_EQ(device.mUnlock(buffer, regions), XSound_Ok);
  return buffer;
}

TEST(SoundDevice, HeadlessBackendMixesAsTheVirtualClockMoves) {
  HeadlessBackend backend;
  // While the backend lives, the global device is the backend's own headless device.
  SoundDevice& device = XSoundDevice();
  ASSERT_EQ(&device, &backend.mSound);
  XSoundObject* object = device.mCreate(nullptr);
  ASSERT_NE(object, nullptr);
  // Half a second.
  XSoundBuffer* buffer = Mono22050(device, object, 22050, [](uint32_t) -> uint8_t { return 0x10; });
  ASSERT_NE(buffer, nullptr);
  backend.mClock.mSleep(100);
  // 100 ms of the virtual clock mix 4410 frames, here all silence since nothing plays yet.
  EXPECT_EQ(backend.mSound.mCapturedFrames(), 4410u);
  ASSERT_EQ(device.mPlay(buffer, 0), XSound_Ok);
  backend.mClock.mSleep(499);
  uint32_t status = 0;
  ASSERT_EQ(device.mGetStatus(buffer, &status), XSound_Ok);
  // At 599 ms the sound has 1 ms left, so it still plays.
  EXPECT_EQ(status, uint32_t{XSoundStatus_Playing});
  backend.mClock.mAdvanceMs(1);  // by hand, too
  ASSERT_EQ(device.mGetStatus(buffer, &status), XSound_Ok);
  EXPECT_EQ(status, 0u);
  std::vector<int16_t> capture = backend.mSound.mCapture();
  // 4410 silent frames plus 22050 played frames make 26460, matching 600 ms of clock.
  ASSERT_EQ(capture.size(), 2u * 26460);
  EXPECT_EQ(capture[2 * 4409], 0);
  // The first played frame is at 4410, and its sample is 0x10 in the high byte with 0 in the low
  // byte.
  EXPECT_EQ(capture[2 * 4410], 0x1000);
  EXPECT_EQ(capture[2 * 26459], 0x1000);
  // Mixing by hand adds to the same counter as the clock does.
  backend.mSound.mMixFrames(10);
  EXPECT_EQ(backend.mSound.mCapturedFrames(), 26470u);
  device.mRelease(object);
}

// The checksum covers every mixed frame, also those the kept capture has let
// go, and it tells a played sound from silence.
TEST(SoundDevice, CaptureChecksumCoversEveryMixedFrame) {
  // FNV-1a over each sample's low byte, then its high byte, taken in capture order.
  auto fnv = [](const std::vector<int16_t>& samples) {
    uint32_t sum = 2166136261u;
    for (int16_t s : samples) {
      const auto u = static_cast<uint16_t>(s);
      sum = (sum ^ (u & 0xFFu)) * 16777619u;
      sum = (sum ^ (u >> 8)) * 16777619u;
    }
    return sum;
  };
  HeadlessBackend backend;
  SoundDevice& device = XSoundDevice();
  XSoundObject* object = device.mCreate(nullptr);
  ASSERT_NE(object, nullptr);
  // 2206 bytes are 1103 frames at 22050 Hz, which spans 2206 output frames, ending inside the 100
  // ms mixed.
  XSoundBuffer* buffer = Mono22050(device, object, 2206, [](uint32_t i) { return static_cast<uint8_t>(i); });
  ASSERT_NE(buffer, nullptr);
  backend.mClock.mSleep(10);
  ASSERT_EQ(device.mPlay(buffer, 0), XSound_Ok);
  backend.mClock.mSleep(90);
  const std::vector<int16_t> capture = backend.mSound.mCapture();
  ASSERT_EQ(capture.size(), 2u * 4410);
  const uint32_t sum = backend.mSound.mCaptureChecksum();
  EXPECT_EQ(sum, fnv(capture));
  // The checksum is computed as frames are mixed, so shrinking the kept capture leaves it
  // unchanged.
  backend.mSound.mSetCaptureLimit(10);
  EXPECT_EQ(backend.mSound.mCaptureChecksum(), sum);
  HeadlessSoundDevice silent;
  silent.mMixFrames(4410);
  // A device that only mixed silence hashes 8820 zero samples.
  EXPECT_EQ(silent.mCaptureChecksum(), fnv(std::vector<int16_t>(2 * 4410, 0)));
  EXPECT_NE(silent.mCaptureChecksum(), sum);
  device.mRelease(object);
}

TEST(SoundDevice, CaptureSavesAsWave) {
  TempDir dir;
  HeadlessSoundDevice device;
  // The limit keeps 100 of the 150 mixed frames, 200 interleaved samples, and only these are
  // saved.
  device.mSetCaptureLimit(100);
  device.mMixFrames(150);
  EXPECT_EQ(device.mCapture().size(), 200u);
  EXPECT_EQ(device.mCapturedFrames(), 150u);
  const std::string path = dir.mFile("capture.wav");
  ASSERT_TRUE(device.mSaveCapture(path));
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::vector<uint8_t> bytes(1000);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  // The standard 44-byte WAV header is followed by 100 frames of 2 channels of 2 bytes.
  ASSERT_EQ(bytes.size(), 44u + 400u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(bytes[22], 2);                         // channels
  // Offsets follow the canonical WAV header: channels at 22, rate at 24, bits per sample at 34 and
  // the data size at 40.
  EXPECT_EQ(bytes[24] | (bytes[25] << 8), 44100);  // rate
  EXPECT_EQ(bytes[34], 16);                        // bits
  EXPECT_EQ(bytes[40] | (bytes[41] << 8), 400);    // data bytes
}

// This process's resident memory in bytes as /proc/self/status gives it:
// "VmRSS" now, "VmHWM" its peak since start or since the peak was reset.
int64_t ResidentBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1)) * 1024;
  return -1;
}

// A long capture is written from the blocks it is kept in: saving it raises
// the process's peak memory by far less than the capture's own size (a copy
// of it on the way would raise it by all of it), and the file holds every
// kept sample in order.
TEST(SoundDevice, LongCaptureIsSavedWithoutASecondCopy) {
  TempDir dir;
  HeadlessBackend backend;
  SoundDevice& device = XSoundDevice();
  XSoundObject* object = device.mCreate(nullptr);
  ASSERT_NE(object, nullptr);
  // A looped tone whose period does not divide a kept block, so that blocks
  // out of order would show.
  XSoundBuffer* buffer = Mono22050(device, object, 2206, [](uint32_t i) { return static_cast<uint8_t>(i * 7); });
  ASSERT_NE(buffer, nullptr);
  ASSERT_EQ(device.mPlay(buffer, XSoundPlay_Looping), XSound_Ok);
  // 8 Mi frames of 4 bytes are 32 MiB; at 44100 frames a second that is about 190 s.
  constexpr uint64_t kFrames = uint64_t(8) << 20;  // 32 MiB of samples, about 190 s
  backend.mSound.mMixFrames(kFrames);
  ASSERT_EQ(backend.mSound.mKeptFrames(), kFrames);
  const std::string path = dir.mFile("long.wav");
  // The content is elsewhere and small: the write's look at it costs little.
  std::filesystem::create_directory(dir.mFile("content"));
  // The scope lasts to the end of the test, so the save below runs under the new content root.
  ContentRootScope root(dir.mFile("content"));
  {
    std::ofstream reset("/proc/self/clear_refs");
    // Writing 5 to clear_refs resets the peak resident size to the current one, so VmHWM
    // afterwards measures only the save.
    reset << "5";
    reset.flush();
    if (!reset) GTEST_SKIP() << "the peak of resident memory cannot be reset here";
  }
  const int64_t before = ResidentBytes("VmRSS");
  ASSERT_GT(before, 0);
  ASSERT_TRUE(backend.mSound.mSaveCapture(path));
  // Peak minus the size before the save is what the save added.
  const int64_t growth = ResidentBytes("VmHWM") - before;
  const int64_t capture = int64_t(kFrames) * 4;
  // The bound is a quarter of the capture, 8 MiB, while a full copy would add all 32 MiB.
  EXPECT_LT(growth, capture / 4) << "the save raised the peak by " << growth << " bytes for a capture of "
                                 << capture;
  // The object is released only after the save, which keeps the capture intact for the comparison
  // below.
  device.mRelease(object);
  // The file: the header, then every sample as it was kept.
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 44u + size_t(capture));
  const std::vector<int16_t> kept = backend.mSound.mCapture();
  ASSERT_EQ(kept.size() * 2, size_t(capture));
  size_t differ = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    const auto low = static_cast<uint8_t>(bytes[44 + 2 * i]), high = static_cast<uint8_t>(bytes[45 + 2 * i]);
    // Each sample is rebuilt from its two little-endian file bytes and compared as unsigned; the
    // mismatches are counted so that one failure reports them all.
    differ += static_cast<uint16_t>(low | high << 8) != static_cast<uint16_t>(kept[i]);
  }
  EXPECT_EQ(differ, 0u);
  // A capture of nothing but zeros would match a silent file too, so at least one sample must be
  // nonzero.
  EXPECT_NE(std::count(kept.begin(), kept.end(), int16_t(0)), std::ptrdiff_t(kept.size())) << "a tone was kept";
}

}  // namespace
