// The mixer against the plain reference model, through the headless device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/headless_sound_device.h"
#include "support/sound_reference.h"

using namespace zarbo;

namespace {

// Deterministic test signal: a full-range random walk, so that neighbouring
// samples differ and interpolation matters.
std::vector<uint8_t> Signal(uint32_t frames, uint16_t channels, uint16_t bits, uint32_t seed,
                            int amplitude = 30000) {
  // Builds the bytes in the buffer's own layout: channels are interleaved within each frame, 8-bit
  // samples take one byte and 16-bit samples take two.
  std::vector<uint8_t> bytes;
  uint32_t state = seed;
  // One running value per channel, so each channel of a stereo signal walks on its own.
  int value[2] = {0, 0};
  for (uint32_t f = 0; f < frames; ++f) {
    for (uint16_t c = 0; c < channels; ++c) {
      // Linear congruential step, wrapping modulo 2^32. Bits 16 and up taken modulo 8001, minus
      // 4000, give a step in -4000..4000.
      state = state * 1664525u + 1013904223u;
      value[c] += static_cast<int>((state >> 16) % 8001) - 4000;
      value[c] = std::clamp(value[c], -amplitude, amplitude);
      if (bits == 8) {
        // 8-bit samples are unsigned: the high byte plus 128. For example, 30000 >> 8 is 117 and
        // gives 245, while -30000 >> 8 is -118 and gives 10.
        bytes.push_back(static_cast<uint8_t>((value[c] >> 8) + 128));
      } else {
        // 16-bit samples are little-endian, low byte first. For example, -4000 is 0xF060 and is
        // stored as 0x60, 0xF0.
        bytes.push_back(static_cast<uint8_t>(value[c] & 0xFF));
        bytes.push_back(static_cast<uint8_t>((value[c] >> 8) & 0xFF));
      }
    }
  }
  return bytes;
}

// frames counts output frames to mix. It can run past the end of a voice's data, as in Unity16Mono
// (3000 frames of data, 3500 mixed). name becomes the test's name suffix.
struct MixCase {
  std::string name;
  std::vector<SoundReferenceVoice> voices;
  size_t frames;
};

// Plays the voices on the headless device and returns the mixed output.
std::vector<int16_t> MixOnDevice(const std::vector<SoundReferenceVoice>& voices, size_t frames) {
  HeadlessSoundDevice device;
  XSoundObject* object = device.mCreate(nullptr);
  EXPECT_NE(object, nullptr);
  std::vector<XSoundBuffer*> buffers;
  std::vector<size_t> changes;
  for (const SoundReferenceVoice& voice : voices) {
    XSoundBufferRequest request;
    // Volume, pan and frequency controls are requested because the calls below set all three.
    request.flags = XSoundBuffer_CtrlVolume | XSoundBuffer_CtrlPan | XSoundBuffer_CtrlFrequency;
    request.format = XSoundPcmFormat(voice.channels, voice.rate, voice.bits);
    request.bytes = static_cast<uint32_t>(voice.bytes.size());
    int32_t result = 0;
    XSoundBuffer* buffer = device.mCreateBuffer(object, request, &result);
    EXPECT_EQ(result, XSound_Ok);
    XSoundLockRegions regions;
    // With XSound_LockEntireBuffer the offset and size are given as 0; the whole voice is copied
    // into the first region.
    EXPECT_EQ(device.mLock(buffer, 0, 0, &regions, XSoundLock_EntireBuffer), XSound_Ok);
    std::copy(voice.bytes.begin(), voice.bytes.end(), regions.first);
    EXPECT_EQ(device.mUnlock(buffer, regions), XSound_Ok);
    EXPECT_EQ(device.mSetVolume(buffer, voice.volume), XSound_Ok);
    EXPECT_EQ(device.mSetPan(buffer, voice.pan), XSound_Ok);
    EXPECT_EQ(device.mSetFrequency(buffer, voice.frequency), XSound_Ok);
    buffers.push_back(buffer);
    // Collects every frame at which some voice changes frequency, so mixing can stop exactly
    // there.
    for (const auto& change : voice.frequencyChanges) changes.push_back(change.first);
  }
  for (size_t i = 0; i < voices.size(); ++i) {
    // Playback starts only after every buffer is filled, so all voices start on the same output
    // frame.
    EXPECT_EQ(device.mPlay(buffers[i], voices[i].looping ? uint32_t{XSoundPlay_Looping} : 0u), XSound_Ok);
  }
  // The requested end is added, and sorting turns the list into ascending stop points. For
  // FrequencyChangeMidPlay the stops are 1234, 2500, 3000 and 4000, mixed as 1234, 1266, 500 and
  // 1000 frames.
  changes.push_back(frames);
  std::sort(changes.begin(), changes.end());
  size_t mixed = 0;
  for (size_t at : changes) {
    device.mMixFrames(at - mixed);
    mixed = at;
    // Changes due at this stop are applied after the frames before it are mixed, so they take
    // effect from the next frame on.
    for (size_t i = 0; i < voices.size(); ++i) {
      for (const auto& change : voices[i].frequencyChanges) {
        if (change.first == at) {
          EXPECT_EQ(device.mSetFrequency(buffers[i], change.second), XSound_Ok);
        }
      }
    }
  }
  return device.mCapture();
}

// Only format and data are set here; volume, pan, frequency and looping keep the reference voice's
// defaults unless a case overrides them.
SoundReferenceVoice Voice(uint32_t frames, uint16_t channels, uint16_t bits, uint32_t rate, uint32_t seed) {
  SoundReferenceVoice voice;
  voice.channels = channels;
  voice.bits = bits;
  voice.rate = rate;
  voice.bytes = Signal(frames, channels, bits, seed);
  return voice;
}

std::vector<MixCase> Cases() {
  std::vector<MixCase> cases;
  cases.push_back({"Unity16Mono", {Voice(3000, 1, 16, 44100, 1)}, 3500});
  cases.push_back({"Unity16Stereo", {Voice(3000, 2, 16, 44100, 2)}, 3000});
  SoundReferenceVoice quiet = Voice(3000, 2, 16, 44100, 3);
  quiet.volume = -4980;
  cases.push_back({"Volume4980", {quiet}, 3000});
  // Each pan value, at either full extreme or partway, adds one mono 16-bit case and one stereo
  // 8-bit case, named like MonoPan2000Left.
  for (int32_t pan : {10000, -10000, 2000, -2000}) {
    SoundReferenceVoice panned = Voice(2000, 1, 16, 44100, 4);
    panned.pan = pan;
    panned.volume = -600;
    cases.push_back(
        {"MonoPan" + std::to_string(pan < 0 ? -pan : pan) + (pan < 0 ? "Left" : "Right"), {panned}, 2000});
    SoundReferenceVoice stereo = Voice(2000, 2, 8, 22050, 5);
    stereo.pan = pan;
    cases.push_back(
        {"Stereo8Pan" + std::to_string(pan < 0 ? -pan : pan) + (pan < 0 ? "Left" : "Right"), {stereo}, 4500});
  }
  cases.push_back({"Mono8At22050", {Voice(1500, 1, 8, 22050, 6)}, 3500});
  cases.push_back({"Mono16At11025", {Voice(800, 1, 16, 11025, 7)}, 3500});
  cases.push_back({"Stereo16At22050", {Voice(1500, 2, 16, 22050, 8)}, 3200});
  // 701 frames at 32000 with looping: the loop point falls at an odd length and between output
  // frames.
  SoundReferenceVoice odd = Voice(701, 1, 16, 32000, 9);
  odd.looping = true;
  cases.push_back({"Looping32000", {odd}, 5000});
  SoundReferenceVoice changing = Voice(2000, 1, 16, 22050, 10);
  changing.looping = true;
  // The last change sets the frequency to 0, and that rate is held for the final 1000 frames.
  changing.frequencyChanges = {{1234, 30000}, {2500, 8000}, {3000, 0}};
  cases.push_back({"FrequencyChangeMidPlay", {changing}, 4000});
  SoundReferenceVoice loud1 = Voice(2000, 2, 16, 44100, 11);
  // Same data, but at half the rate and looping. Summing two full-range random walks pushes the
  // reference into clipping, which the test requires to happen more than 100 times.
  SoundReferenceVoice loud2 = loud1;
  loud2.rate = 22050;
  loud2.looping = true;
  cases.push_back({"TwoBuffersSaturate", {loud1, loud2}, 3000});
  return cases;
}

class MixTable : public ::testing::TestWithParam<MixCase> {};

TEST_P(MixTable, MatchesTheReferenceWithinOneStep) {
  const MixCase& c = GetParam();
  std::vector<int16_t> expected = SoundReferenceMix(c.voices, c.frames);
  std::vector<int16_t> mixed = MixOnDevice(c.voices, c.frames);
  ASSERT_EQ(mixed.size(), expected.size());
  int worst = 0;
  size_t clipped = 0;
  for (size_t i = 0; i < mixed.size(); ++i) {
    // int16 operands promote to int, so the difference cannot overflow before std::abs.
    worst = std::max(worst, std::abs(mixed[i] - expected[i]));
    // Counts reference samples at the int16 limits, where the reference saturated.
    if (expected[i] == 32767 || expected[i] == -32768) ++clipped;
  }
  EXPECT_LE(worst, 1) << c.name;
  if (c.name == "TwoBuffersSaturate") {
    EXPECT_GT(clipped, 100u);
  }
}

INSTANTIATE_TEST_SUITE_P(Mixer, MixTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// Checks the reference model itself, so that agreement with it means something.
TEST(Mixer, ModelIsNotTrivial) {
  // Pan 10000 to the right leaves the left side at 10^-5 (nearly silent), and
  // the right at full scale.
  SoundReferenceVoice voice = Voice(100, 1, 16, 44100, 12);
  voice.pan = 10000;
  std::vector<int16_t> out = SoundReferenceMix({voice}, 100);
  int left = 0, right = 0;
  for (size_t i = 0; i < 100; ++i) {
    // Output is interleaved stereo: even indices are left, odd indices are right.
    left = std::max(left, std::abs(out[2 * i]));
    right = std::max(right, std::abs(out[2 * i + 1]));
  }
  EXPECT_LE(left, 1);
  EXPECT_GT(right, 1000);
}

TEST(Mixer, ChunkSizeDoesNotChangeTheOutput) {
  // One second, mixed in chunks of 1, 37, 512 and 1024 frames.
  std::vector<std::vector<int16_t>> outputs;
  for (size_t chunk : {size_t{1}, size_t{37}, size_t{512}, size_t{1024}}) {
    // Drives SoundMixer directly, without the device, with three voices at different formats and
    // rates.
    SoundMixer mixer;
    std::vector<uint8_t> a = Signal(20000, 1, 16, 21);
    std::vector<uint8_t> b = Signal(3000, 2, 8, 22);
    std::vector<uint8_t> c = Signal(30000, 2, 16, 23);
    // The voices point into a, b and c, which live until the end of this loop iteration and so
    // outlast every mix call.
    SoundMixVoice va{a.data(), 20000, 1, 16, 22050};
    va.looping = true;
    va.volume = -1200;
    va.pan = 3000;
    SoundMixVoice vb{b.data(), 3000, 2, 8, 11025};
    vb.pan = -700;
    SoundMixVoice vc{c.data(), 30000, 2, 16, 44100};
    vc.frequency = 48000;
    for (SoundMixVoice* v : {&va, &vb, &vc}) {
      v->playing = true;
      // mUpdate is called after the fields are set and before the voice is added to the mixer.
      v->mUpdate();
      mixer.mAdd(v);
    }
    std::vector<int16_t> out(2 * XSOUND_OUTPUT_RATE);
    for (size_t at = 0; at < XSOUND_OUTPUT_RATE; at += chunk) {
      // The last call takes only the frames that remain, so every chunk size fills exactly
      // XSOUND_OUTPUT_RATE frames.
      mixer.mMix(out.data() + 2 * at, std::min<size_t>(chunk, XSOUND_OUTPUT_RATE - at));
    }
    // vb is not looping, and 3000 frames at 11025 last about 0.27 s, well inside the second.
    EXPECT_FALSE(vb.playing);  // ended within the second
    EXPECT_FALSE(vc.playing);
    EXPECT_TRUE(va.playing);
    outputs.push_back(out);
  }
  // Every chunk size must give output identical to the one-frame chunks, bit for bit.
  for (size_t i = 1; i < outputs.size(); ++i) EXPECT_EQ(outputs[i], outputs[0]) << i;
}

}  // namespace
