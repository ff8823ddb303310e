// The software mixer: one second of output per iteration, 16 voices at a time.
// Peers in the same run: SDL's SDL_MixAudioFormat over the same 16 streams at
// the output's own format (no resampling), and a plain memcpy of the output
// bytes. items_per_second counts voice-seconds mixed per CPU second, so real
// time takes 16 / items_per_second of a CPU.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/sound_mixer.h"
#include "support/ratios.h"

using namespace zarbo;

namespace {

constexpr int kVoices = 16;
constexpr size_t kChunk = 1024;  // the sdl output's callback size
constexpr size_t kSecond = XSOUND_OUTPUT_RATE;

// Quiet enough that 16 of them never clip, so that every mixer agrees.
std::vector<uint8_t> Stream(size_t frames, int channels, uint32_t seed) {
  std::vector<uint8_t> bytes;
  uint32_t state = seed;
  for (size_t i = 0; i < frames * channels; ++i) {
    state = state * 1664525u + 1013904223u;
    const int16_t s = static_cast<int16_t>(static_cast<int>((state >> 16) % 4001) - 2000);
    bytes.push_back(static_cast<uint8_t>(s & 0xFF));
    bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  return bytes;
}

struct Voices {
  std::vector<std::vector<uint8_t>> data;
  std::vector<SoundMixVoice> voices;
  SoundMixer mixer;

  // Looping voices of `frames` frames each; resampled ones get a volume and a pan.
  Voices(size_t frames, uint16_t channels, uint32_t rate, bool shaped) {
    data.reserve(kVoices);
    voices.reserve(kVoices);
    for (int i = 0; i < kVoices; ++i) {
      data.push_back(Stream(frames, channels, 100 + i));
      SoundMixVoice voice;
      voice.data = data.back().data();
      voice.frames = static_cast<uint32_t>(frames);
      voice.channels = channels;
      voice.bits = 16;
      voice.ownRate = rate;
      voice.looping = true;
      voice.playing = true;
      if (shaped) {
        voice.volume = -100 * i;
        voice.pan = 600 * (i - kVoices / 2);
      }
      voice.mUpdate();
      voices.push_back(voice);
    }
    for (SoundMixVoice& voice : voices) mixer.mAdd(&voice);
  }
};

void MixSecond(SoundMixer& mixer, std::vector<int16_t>& out) {
  for (size_t at = 0; at < kSecond; at += kChunk)
    mixer.mMix(out.data() + 2 * at, std::min(kChunk, kSecond - at));
}

void SdlMixSecond(const std::vector<std::vector<uint8_t>>& streams, std::vector<int16_t>& out) {
  for (size_t at = 0; at < kSecond; at += kChunk) {
    const size_t frames = std::min(kChunk, kSecond - at);
    Uint8* dst = reinterpret_cast<Uint8*>(out.data() + 2 * at);
    std::memset(dst, 0, frames * 4);
    for (const auto& stream : streams) {
      SDL_MixAudioFormat(dst, stream.data() + at * 4, AUDIO_S16SYS, static_cast<Uint32>(frames * 4),
                         SDL_MIX_MAXVOLUME);
    }
  }
}

void BM_Mix16Resampled22050Mono(benchmark::State& state) {
  Voices set(kSecond / 2 + 123, 1, 22050, true);
  std::vector<int16_t> out(2 * kSecond);
  for (auto _ : state) {
    MixSecond(set.mixer, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kVoices);
}

void BM_Mix16Stereo44100(benchmark::State& state) {
  Voices set(kSecond, 2, 44100, false);
  std::vector<int16_t> out(2 * kSecond);
  // Once: the peer mixes the same streams to the same samples.
  {
    Voices check(kSecond, 2, 44100, false);
    std::vector<int16_t> ours(2 * kSecond), theirs(2 * kSecond);
    MixSecond(check.mixer, ours);
    SdlMixSecond(check.data, theirs);
    if (ours != theirs) {
      bench::Refuse(state, "SDL_MixAudioFormat mixed other samples");
      return;
    }
  }
  for (auto _ : state) {
    MixSecond(set.mixer, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kVoices);
}

void BM_SdlMixAudioFormat16Stereo44100(benchmark::State& state) {
  Voices set(kSecond, 2, 44100, false);
  std::vector<int16_t> out(2 * kSecond);
  for (auto _ : state) {
    SdlMixSecond(set.data, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kVoices);
}

void BM_MemcpyOutputSecond(benchmark::State& state) {
  std::vector<int16_t> in(2 * kSecond, 7), out(2 * kSecond);
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), out.size() * sizeof(int16_t));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size() * sizeof(int16_t)));
}

}  // namespace

BENCHMARK(BM_Mix16Resampled22050Mono)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix16Stereo44100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlMixAudioFormat16Stereo44100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyOutputSecond)->Unit(benchmark::kMillisecond);

// The resampled case has no peer (SDL does not resample with volume and
// pan per voice) and memcpy of the output is no limit for mixing 16 voices:
// the table holds the case SDL can do.
ZARBO_COMPARE("16 voices, 1 s, 44100 Hz stereo", "BM_Mix16Stereo44100", "BM_SdlMixAudioFormat16Stereo44100", "");
