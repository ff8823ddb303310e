// The format record of a WAVE file's "fmt " chunk, read into fields: the
// format tag, the PCM part every format shares, and the format's extra bytes
// (the codec's own data, empty for PCM).
#pragma once

#include <cstdint>
#include <vector>

namespace zarbo {

enum XWaveFormatTag : uint16_t {
  XWaveFormatTag_Pcm = 0x0001,
  XWaveFormatTag_MsAdpcm = 0x0002,
  XWaveFormatTag_ALaw = 0x0006,
  XWaveFormatTag_MuLaw = 0x0007,
  XWaveFormatTag_ImaAdpcm = 0x0011,
  XWaveFormatTag_Gsm610 = 0x0031,
  XWaveFormatTag_MpegLayer3 = 0x0055,
};

struct XWaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  std::vector<uint8_t> extra;  // the extra-size field counts these

  bool operator==(const XWaveFormat&) const = default;
};

// The size of the record as a file stores it: 16 bytes, plus the extra-size
// field and the extra bytes for every tag but PCM.
inline uint32_t XWaveFormatRecordSize(const XWaveFormat& format) {
  return format.formatTag == XWaveFormatTag_Pcm ? 16u : 18u + uint32_t(format.extra.size());
}

}  // namespace zarbo
