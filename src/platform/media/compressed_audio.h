// The compressed-audio service: WAVE data in a compressed format (MS and IMA
// ADPCM, A-law, mu-law, GSM 6.10, MPEG layer 3) decoded to 16-bit PCM of the
// same rate and channels, on FFmpeg's libavcodec.
//
// Nothing starts globally: each conversion stream owns its own decoder and
// frees it when destroyed. Block codecs convert whole blocks only; a stream
// codec (MPEG layer 3) takes every byte and keeps what it cannot decode yet.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/wave_format.h"

namespace zarbo {

enum XAudioCodecResult {
  XAudioCodecResult_Ok = 0,
  XAudioCodecResult_NoCodec = 1,    // no codec for this format tag
  XAudioCodecResult_BadFormat = 2,  // the codec refuses the format's fields
  XAudioCodecResult_NoMemory = 3,
  XAudioCodecResult_SizeUnknown = 4,  // only decoding the data tells its PCM size
  XAudioCodecResult_Failed = 5,
};

// The PCM format a source format decodes to: the same rate and channels, 16
// bits. XAudioCodecResult_NoCodec when no codec reads the tag,
// XAudioCodecResult_BadFormat when the rate (1..192000) or the channels (1..2)
// are out of range or the block align is 0.
int XAudioCodecSuggestPcm(const XWaveFormat& source, XWaveFormat& pcm);

// One conversion from a source format to its PCM format.
class XAudioCodecStream {
 public:
  ~XAudioCodecStream();
  XAudioCodecStream(const XAudioCodecStream&) = delete;
  XAudioCodecStream& operator=(const XAudioCodecStream&) = delete;

  // Opens a conversion; `pcm` must be the suggested format.
  static int mOpen(const XWaveFormat& source, const XWaveFormat& pcm,
                   std::unique_ptr<XAudioCodecStream>& stream);

  // The PCM bytes that `sourceBytes` bytes of data convert to: whole blocks
  // only (the rest is never converted). XAudioCodecResult_SizeUnknown for a
  // stream codec.
  int mSize(uint32_t sourceBytes, uint32_t& pcmBytes) const;
  bool mIsBlockCodec() const;
  // The bytes of one source block (1 for a stream codec).
  uint32_t mBlockAlign() const;

  // Converts the leading whole blocks of `source` (a stream codec: all of it)
  // and replaces `pcm` with the result; `used` is the bytes taken. `end` says
  // no data follows: a stream codec then gives out what it still holds. A
  // block the codec cannot decode becomes a block of silence, so every block
  // gives exactly its share of the size.
  int mConvert(const uint8_t* source, uint32_t length, bool end, std::vector<uint8_t>& pcm, uint32_t& used);

  // Forgets all state, ready to convert from the start of the data again.
  void mReset();

 private:
  struct State;
  explicit XAudioCodecStream(std::unique_ptr<State> state);
  std::unique_ptr<State> mpState;
};

}  // namespace zarbo
