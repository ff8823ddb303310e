/*
 * Decodes WAVE-style 4-bit IMA ADPCM blocks to interleaved little-endian 16-bit PCM. The
 * samples-per-block count fixes how many eight-nibble groups each channel holds. Each channel
 * starts from its header's sample and step index and updates both for every nibble.
 */
#include "platform/media/ima_adpcm.h"

#include <algorithm>

namespace zarbo {

namespace {

// Step sizes looked up by the step index, which the decoder keeps within 0..88.
constexpr int16_t kSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int8_t kIndexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

void Put(uint8_t* pcm, size_t at, int sample) {
  pcm[2 * at] = uint8_t(sample);
  pcm[2 * at + 1] = uint8_t(uint16_t(sample) >> 8);
}

}  // namespace

uint32_t XImaAdpcmSamplesPerBlock(uint32_t blockAlign, uint16_t channels) {
  // Each channel needs a four-byte header, and leftover bytes short of a whole group are ignored.
  // Mono with blockAlign 256 gives (256 - 4) / 4 * 8 + 1 = 505.
  if (channels == 0 || blockAlign < 4u * channels) return 0;
  return (blockAlign - 4u * channels) / (4u * channels) * 8u + 1u;
}

bool XImaAdpcmDecodeBlock(const uint8_t* block, uint32_t blockAlign, uint16_t channels, uint8_t* pcm) {
  const uint32_t perChannel = XImaAdpcmSamplesPerBlock(blockAlign, channels);
  if (perChannel == 0) return false;
  // Every index is checked before any sample is written, so a rejected block leaves pcm untouched.
  for (uint16_t c = 0; c < channels; ++c)
    if (block[4 * c + 2] > 88) return false;
  for (uint16_t c = 0; c < channels; ++c) {
    const uint8_t* header = block + 4 * c;
    int predictor = int16_t(uint16_t(header[0] | (header[1] << 8)));
    int index = header[2];
    Put(pcm, c, predictor);
    // After the headers, the channels' four-byte chunks take turns, hence the start at 4 * c and
    // the stride of 4 * channels.
    const uint8_t* data = block + 4u * channels + 4u * c;
    for (uint32_t group = 0; group < (perChannel - 1) / 8; ++group, data += 4u * channels) {
      for (uint32_t k = 0; k < 8; ++k) {
        const int nibble = (k & 1) ? (data[k / 2] >> 4) : (data[k / 2] & 15);
        const int step = kSteps[index];
        int diff = step >> 3;
        if (nibble & 4) diff += step;
        if (nibble & 2) diff += step >> 1;
        if (nibble & 1) diff += step >> 2;
        predictor = std::clamp((nibble & 8) ? predictor - diff : predictor + diff, -32768, 32767);
        index = std::clamp(index + kIndexSteps[nibble & 7], 0, 88);
        // Sample 0 came from the header, so nibble k of a group becomes sample 1 + group * 8 + k,
        // interleaved by channel.
        Put(pcm, size_t(1 + group * 8 + k) * channels + c, predictor);
      }
    }
  }
  return true;
}

}  // namespace zarbo
