/*
 * Independent IMA ADPCM and G.711 codecs for checking the engine's decoders. ImaChannel keeps one
 * channel's predictor and step index. mExpand turns a nibble into the next sample, and mEncode
 * picks a nibble and then runs mExpand, so the encoder tracks exactly what a decoder reconstructs.
 * The block functions derive the per-channel sample count from the block size. They then walk a
 * header per channel followed by four-byte groups per channel in turn.
 */
#include "content/audio_reference.h"

#include <algorithm>

namespace zarbo {

namespace {

// There are 89 step sizes for indices 0..88, and mExpand clamps the index to that range.
constexpr int kStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// The index change depends only on the nibble's magnitude, so bit 3 (the sign) repeats the first
// half.
constexpr int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct ImaChannel {
  int predictor = 0;
  int index = 0;

  // The difference is step/8 plus step, step/2 and step/4 for bits 2, 1 and 0. For example, index
  // 0 (step 7) with nibble 7 gives 0+7+3+1 = 11, and the index becomes 8.
  int16_t mExpand(int nibble) {
    const int step = kStepTable[index];
    int diff = step >> 3;
    if (nibble & 4) diff += step;
    if (nibble & 2) diff += step >> 1;
    if (nibble & 1) diff += step >> 2;
    predictor += (nibble & 8) ? -diff : diff;
    predictor = std::clamp(predictor, -32768, 32767);
    index = std::clamp(index + kIndexTable[nibble], 0, 88);
    return int16_t(predictor);
  }

  // Bits are chosen greedily against step, step/2 and step/4. The state then advances through
  // mExpand, so it follows the quantised value rather than the true sample.
  int mEncode(int sample) {
    int diff = sample - predictor;
    int nibble = 0;
    if (diff < 0) {
      nibble = 8;
      diff = -diff;
    }
    int step = kStepTable[index];
    for (int mask = 4; mask; mask >>= 1, step >>= 1) {
      if (diff >= step) {
        nibble |= mask;
        diff -= step;
      }
    }
    mExpand(nibble);
    return nibble;
  }
};

}  // namespace

// Each channel's 4-byte header carries one sample, and every further 4 bytes carry 8. For example,
// blockAlign 256 with one channel gives (252/4)*8+1 = 505.
uint32_t XTestImaSamplesPerBlock(uint32_t blockAlign, uint16_t channels) {
  return (blockAlign - 4u * channels) / (4u * channels) * 8u + 1u;
}

std::vector<int16_t> XTestImaDecodeBlock(const uint8_t* block, uint32_t blockAlign, uint16_t channels) {
  const uint32_t perChannel = XTestImaSamplesPerBlock(blockAlign, channels);
  std::vector<int16_t> out(size_t(perChannel) * channels);
  std::vector<ImaChannel> state(channels);
  const uint8_t* p = block;
  for (uint16_t c = 0; c < channels; ++c, p += 4) {
    state[c].predictor = int16_t(uint16_t(p[0] | (p[1] << 8)));
    state[c].index = p[2];
    out[c] = int16_t(state[c].predictor);
  }
  // Output index (1+group*8+k)*channels+c interleaves channels, with the header sample at frame 0.
  for (uint32_t group = 0; group < (perChannel - 1) / 8; ++group) {
    for (uint16_t c = 0; c < channels; ++c) {
      for (uint32_t k = 0; k < 8; ++k) {
        const uint8_t byte = p[k / 2];
        const int nibble = (k & 1) ? (byte >> 4) : (byte & 15);
        out[(1 + group * 8 + k) * channels + c] = state[c].mExpand(nibble);
      }
      p += 4;
    }
  }
  return out;
}

std::vector<uint8_t> XTestImaEncode(const std::vector<int16_t>& samples, uint32_t blockAlign,
                                    uint16_t channels) {
  const uint32_t perChannel = XTestImaSamplesPerBlock(blockAlign, channels);
  // Frames past the end read as 0, so the last block is padded with silence.
  const size_t frames = samples.size() / channels;
  const size_t blocks = (frames + perChannel - 1) / perChannel;
  std::vector<uint8_t> out;
  std::vector<ImaChannel> state(channels);
  auto sampleAt = [&](size_t frame, uint16_t c) -> int {
    return frame < frames ? samples[frame * channels + c] : 0;
  };
  for (size_t b = 0; b < blocks; ++b) {
    const size_t first = b * perChannel;
    const size_t start = out.size();
    for (uint16_t c = 0; c < channels; ++c) {
      // Each block restarts the predictor at the real sample. The fourth header byte is written as
      // zero.
      state[c].predictor = sampleAt(first, c);
      out.push_back(uint8_t(state[c].predictor));
      out.push_back(uint8_t(uint16_t(state[c].predictor) >> 8));
      out.push_back(uint8_t(state[c].index));
      out.push_back(0);
    }
    for (uint32_t group = 0; group < (perChannel - 1) / 8; ++group) {
      for (uint16_t c = 0; c < channels; ++c) {
        for (uint32_t k = 0; k < 8; k += 2) {
          const size_t frame = first + 1 + group * 8 + k;
          const int low = state[c].mEncode(sampleAt(frame, c));
          const int high = state[c].mEncode(sampleAt(frame + 1, c));
          out.push_back(uint8_t(low | (high << 4)));
        }
      }
    }
    // This pads leftover bytes that don't fill a whole group. For example, blockAlign 258 with one
    // channel writes 256 bytes and adds 2 zeros.
    out.resize(start + blockAlign, 0);
  }
  return out;
}

// XOR 0x55 undoes the inverted alternate bits. Segment 0 is linear, and higher segments add the
// implicit bit and shift. For example, 0xD5 gives 8.
int16_t XTestALawToLinear(uint8_t code) {
  const int a = code ^ 0x55;
  int t = (a & 0x0f) << 4;
  const int segment = (a & 0x70) >> 4;
  if (segment == 0) {
    t += 8;
  } else {
    t += 0x108;
    t <<= segment - 1;
  }
  return int16_t((a & 0x80) ? t : -t);
}

// The code is stored complemented, and the 0x84 bias is added before the shift and removed after.
// For example, 0xFF gives 0, and 0x00 gives 132-32256 = -32124.
int16_t XTestMuLawToLinear(uint8_t code) {
  const int u = ~code & 0xff;
  int t = ((u & 0x0f) << 3) + 0x84;
  t <<= (u & 0x70) >> 4;
  return int16_t((u & 0x80) ? (0x84 - t) : (t - 0x84));
}

}  // namespace zarbo
