// A plain model of the sound mixer for tests: each output frame is worked out
// on its own in double precision from the buffer bytes, the voice's cursor
// (32.32 frames, advanced per output frame by rate × 2^32 ÷ 44100, truncated),
// linear interpolation, and the gains 10^(attenuation / 2000), then rounded
// and clamped to 16 bits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace zarbo {

struct SoundReferenceVoice {
  std::vector<uint8_t> bytes;
  uint16_t channels = 1;
  uint16_t bits = 16;
  uint32_t rate = 44100;
  bool looping = false;
  int32_t volume = 0;
  int32_t pan = 0;
  uint32_t frequency = 0;  // 0: the own rate
  // (output frame, frequency): from that frame on, the voice plays at that frequency.
  std::vector<std::pair<size_t, uint32_t>> frequencyChanges;
};

inline double SoundReferenceSample(const SoundReferenceVoice& voice, uint64_t frame, int channel) {
  const size_t at = (frame * voice.channels + (voice.channels == 2 ? channel : 0)) * (voice.bits / 8);
  if (voice.bits == 8) return (static_cast<double>(voice.bytes[at]) - 128.0) * 256.0;
  const int16_t s = static_cast<int16_t>(voice.bytes[at] | (voice.bytes[at + 1] << 8));
  return s;
}

// `frames` output frames (left, right interleaved) of the voices played from
// their start.
inline std::vector<int16_t> SoundReferenceMix(const std::vector<SoundReferenceVoice>& voices, size_t frames) {
  std::vector<double> sum(2 * frames, 0.0);
  for (const SoundReferenceVoice& voice : voices) {
    const uint64_t count = voice.bytes.size() / (voice.channels * voice.bits / 8);
    const double gainLeft = std::pow(10.0, (voice.volume - std::max(voice.pan, 0)) / 2000.0);
    const double gainRight = std::pow(10.0, (voice.volume + std::min(voice.pan, 0)) / 2000.0);
    uint32_t frequency = voice.frequency;
    uint64_t cursor = 0;
    for (size_t n = 0; n < frames; ++n) {
      for (const auto& change : voice.frequencyChanges) {
        if (change.first == n) frequency = change.second;
      }
      const uint64_t rate = frequency ? frequency : voice.rate;
      const uint64_t step = (rate << 32) / 44100;
      const uint64_t index = cursor >> 32;
      const double fraction = static_cast<double>(cursor & 0xFFFFFFFFu) / 4294967296.0;
      uint64_t next = index + 1;
      if (next == count) next = voice.looping ? 0 : index;
      for (int c = 0; c < 2; ++c) {
        const double a = SoundReferenceSample(voice, index, c);
        const double b = SoundReferenceSample(voice, next, c);
        sum[2 * n + c] += (a + (b - a) * fraction) * (c == 0 ? gainLeft : gainRight);
      }
      cursor += step;
      if ((cursor >> 32) >= count) {
        if (!voice.looping) break;
        cursor = (((cursor >> 32) % count) << 32) | (cursor & 0xFFFFFFFFu);
      }
    }
  }
  std::vector<int16_t> out(2 * frames);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp(std::round(sum[i]), -32768.0, 32767.0));
  return out;
}

}  // namespace zarbo
