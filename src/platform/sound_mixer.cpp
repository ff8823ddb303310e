/*
 * Turns volume and pan into per-side gains, steps each playing voice through its buffer with a
 * 32.32 cursor, and sums the voices block by block in 24.8 accumulators before rounding to 16-bit
 * stereo. MixVoice reads only the cached step and gains, so mUpdate must run after frequency,
 * volume or pan change. mMix advances each voice's cursor, which mPlayPosition and mWritePosition
 * turn into byte offsets.
 */
#include "platform/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace zarbo {

double XSoundGain(int32_t volume, int32_t pan, bool right) {
  // Only the side opposite the pan loses level. Volume -1000 with pan 2000 gives left -3000 (a
  // factor of about 0.032) and right -1000 (about 0.32), since 2000 hundredths of a decibel is a
  // factor of ten.
  int32_t attenuation = volume;
  if (!right && pan > 0) attenuation -= pan;
  if (right && pan < 0) attenuation += pan;
  return std::pow(10.0, attenuation / 2000.0);
}

void SoundMixVoice::mUpdate() {
  // At 22050 Hz the step is 2^31, half a buffer frame per output frame, and a gain of 1.0 becomes
  // 1 << 24.
  step = (static_cast<uint64_t>(mRate()) << 32) / XSOUND_OUTPUT_RATE;
  gainLeft = std::llround(XSoundGain(volume, pan, false) * (1 << 24));
  gainRight = std::llround(XSoundGain(volume, pan, true) * (1 << 24));
}

namespace {

constexpr size_t kBlock = 512;

// A sample as signed 16 bits.
template <int Bits>
inline int32_t Sample(const uint8_t* p) {
  if constexpr (Bits == 8) {
    // Unsigned 8-bit is centred on 128 and scaled to the 16-bit range, so 0 becomes -32768 and 255
    // becomes 32512.
    return (static_cast<int32_t>(p[0]) - 128) * 256;
  } else {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  }
}

// The interpolated sample in 16.16, times a 8.24 gain, as a 24.8 sum term.
inline int32_t Term(int32_t s0, int32_t s1, int64_t fraction, int64_t gain) {
  int64_t value = (static_cast<int64_t>(s0) << 16) + ((static_cast<int64_t>(s1 - s0) * fraction) >> 16);
  // A 16.16 value times an 8.24 gain has 40 fraction bits. Rounding off 32 of them leaves 8, so
  // sample 1000 at full gain adds 256000.
  return static_cast<int32_t>((value * gain + (int64_t{1} << 31)) >> 32);
}

template <int Bits, int Channels>
size_t MixVoice(SoundMixVoice& voice, int32_t* sum, size_t frames) {
  constexpr uint32_t kFrameBytes = Channels * Bits / 8;
  constexpr uint32_t kSampleBytes = Bits / 8;
  const uint8_t* data = voice.data;
  const uint32_t count = voice.frames;
  const uint64_t step = voice.step;
  const int64_t gainLeft = voice.gainLeft;
  const int64_t gainRight = voice.gainRight;
  const bool looping = voice.looping;
  uint64_t cursor = voice.cursor;
  size_t i = 0;
  while (i < frames) {
    const uint32_t index = static_cast<uint32_t>(cursor >> 32);
    uint32_t next = index + 1;
    if (next >= count) next = looping ? 0 : index;
    const int64_t fraction = static_cast<int64_t>(cursor & 0xFFFFFFFFu);
    const uint8_t* a = data + static_cast<size_t>(index) * kFrameBytes;
    const uint8_t* b = data + static_cast<size_t>(next) * kFrameBytes;
    const int32_t left0 = Sample<Bits>(a);
    const int32_t left1 = Sample<Bits>(b);
    if constexpr (Channels == 1) {
      sum[2 * i] += Term(left0, left1, fraction, gainLeft);
      sum[2 * i + 1] += Term(left0, left1, fraction, gainRight);
    } else {
      sum[2 * i] += Term(left0, left1, fraction, gainLeft);
      sum[2 * i + 1] +=
          Term(Sample<Bits>(a + kSampleBytes), Sample<Bits>(b + kSampleBytes), fraction, gainRight);
    }
    ++i;
    cursor += step;
    // A voice that plays once stops when the cursor passes its last frame, and the return value
    // counts the output frames it filled. A looping voice keeps its fraction and wraps only the
    // frame index.
    if ((cursor >> 32) >= count) {
      if (!looping) {
        voice.playing = false;
        cursor = 0;
        break;
      }
      cursor = ((cursor >> 32) % count) << 32 | (cursor & 0xFFFFFFFFu);
    }
  }
  voice.cursor = cursor;
  return i;
}

size_t MixOne(SoundMixVoice& voice, int32_t* sum, size_t frames) {
  if (voice.bits == 8) {
    return voice.channels == 1 ? MixVoice<8, 1>(voice, sum, frames) : MixVoice<8, 2>(voice, sum, frames);
  }
  return voice.channels == 1 ? MixVoice<16, 1>(voice, sum, frames) : MixVoice<16, 2>(voice, sum, frames);
}

}  // namespace

void SoundMixer::mMix(int16_t* out, size_t frames) {
  int32_t sum[kBlock * 2];
  while (frames > 0) {
    const size_t n = std::min(frames, kBlock);
    std::fill(sum, sum + 2 * n, 0);
    int mixed = 0;
    for (SoundMixVoice* voice : mVoices) {
      if (!voice->playing || voice->frames == 0 || !voice->data) continue;
      MixOne(*voice, sum, n);
      // Each voice adds at most 2^23 per sample: folding the sums back every
      // 64 voices keeps them far from the 32-bit limits and still saturated.
      if (++mixed % 64 == 0) {
        for (size_t i = 0; i < 2 * n; ++i) sum[i] = std::clamp(sum[i], -(1 << 29), 1 << 29);
      }
    }
    for (size_t i = 0; i < 2 * n; ++i) {
      // Adding half a unit before the shift rounds the 24.8 sum to the nearest 16-bit value, which
      // is then saturated.
      const int32_t v = (sum[i] + 128) >> 8;
      out[i] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
    }
    out += 2 * n;
    frames -= n;
  }
}

void SoundMixer::mAdd(SoundMixVoice* voice) {
  if (std::find(mVoices.begin(), mVoices.end(), voice) == mVoices.end()) mVoices.push_back(voice);
}

void SoundMixer::mRemove(SoundMixVoice* voice) {
  mVoices.erase(std::remove(mVoices.begin(), mVoices.end(), voice), mVoices.end());
}

uint32_t SoundMixer::mPlayPosition(const SoundMixVoice& voice) {
  return static_cast<uint32_t>(voice.cursor >> 32) * voice.mBlockAlign();
}

uint32_t SoundMixer::mWritePosition(const SoundMixVoice& voice) const {
  const uint32_t play = mPlayPosition(voice);
  if (!voice.playing || voice.frames == 0) return play;
  const uint64_t ahead =
      ((voice.cursor & 0xFFFFFFFFu) + static_cast<uint64_t>(mChunkFrames) * voice.step) >> 32;
  const uint64_t frame = ((voice.cursor >> 32) + ahead) % voice.frames;
  return static_cast<uint32_t>(frame) * voice.mBlockAlign();
}

}  // namespace zarbo
