// The software mixer behind the sound device: one per output, shared by every
// device object. It mixes the playing buffers into 16-bit stereo at 44100 Hz.
//
// Each voice walks its buffer with a 32.32 fixed-point frame cursor, stepped
// by (the voice's rate × 2^32) ÷ 44100 per output frame (the rate is the
// voice's frequency, or the buffer's own rate when that is 0), and reads the
// sample between two frames by linear interpolation (the frame after the last
// one is the first again for a looping voice, the last one itself otherwise).
// A mono frame is spread to both sides before the pan; volume and pan become
// one gain per side. Voices are summed in 32 bits and saturated to 16 bits.
// A voice that plays once stops at its end (its cursor back to 0); a looping
// one wraps.
//
// The mixer itself holds no lock: its owner serialises every call (the sdl
// output under the audio device's lock, since its callback mixes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarbo {

inline constexpr uint32_t XSOUND_OUTPUT_RATE = 44100;
inline constexpr uint32_t XSOUND_OUTPUT_CHANNELS = 2;
inline constexpr int32_t XSOUND_VOLUME_MIN = -10000;  // hundredths of a decibel: silent
inline constexpr int32_t XSOUND_VOLUME_MAX = 0;
inline constexpr int32_t XSOUND_PAN_LEFT = -10000;
inline constexpr int32_t XSOUND_PAN_RIGHT = 10000;

// One buffer's playing state. The samples are the owner's; `data` must stay
// valid while the voice is known to a mixer.
struct SoundMixVoice {
  const uint8_t* data = nullptr;
  uint32_t frames = 0;    // whole frames in `data`
  uint16_t channels = 1;  // 1 or 2
  uint16_t bits = 16;     // 8 (unsigned) or 16 (signed)
  uint32_t ownRate = 22050;

  uint64_t cursor = 0;     // 32.32 frames, its frame always below `frames`
  uint64_t step = 0;       // cursor advance per output frame
  uint32_t frequency = 0;  // Hz, 0 for the own rate
  int32_t volume = 0;
  int32_t pan = 0;
  int64_t gainLeft = 0;  // 8.24 fixed point
  int64_t gainRight = 0;
  bool playing = false;
  bool looping = false;

  uint32_t mBlockAlign() const { return static_cast<uint32_t>(channels) * (bits / 8u); }
  uint32_t mRate() const { return frequency ? frequency : ownRate; }
  // Recomputes the step and the gains from frequency, volume and pan.
  void mUpdate();
};

class SoundMixer {
 public:
  // Mixes `frames` output frames (interleaved left, right) from every playing
  // voice, advancing them.
  void mMix(int16_t* out, size_t frames);

  void mAdd(SoundMixVoice* voice);
  void mRemove(SoundMixVoice* voice);
  size_t mVoiceCount() const { return mVoices.size(); }

  // The frames the output takes at once: a voice's write position is its play
  // position plus what that many output frames consume of it.
  void mSetChunk(uint32_t frames) { mChunkFrames = frames; }
  uint32_t mChunk() const { return mChunkFrames; }

  // Byte offsets in the voice's buffer: the next byte to mix, and the first
  // byte that is safe to write (equal to the play position while stopped).
  static uint32_t mPlayPosition(const SoundMixVoice& voice);
  uint32_t mWritePosition(const SoundMixVoice& voice) const;

 private:
  std::vector<SoundMixVoice*> mVoices;
  uint32_t mChunkFrames = 0;
};

// The gain of a volume and pan for one side, as a plain factor:
// 10^(attenuation / 2000) with the pan attenuating the other side.
double XSoundGain(int32_t volume, int32_t pan, bool right);

}  // namespace zarbo
