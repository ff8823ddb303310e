/*
 * Writes RIFF WAVE bytes through little-endian helpers. The XTest*Format functions build format
 * records, XTestWaveFmtBytes turns a record into "fmt " chunk bytes, and the chunk makers wrap
 * fmt, data or LIST bytes as XTestRiffChunk values. XTestRiffFile then lays the chunks out in the
 * order given under a RIFF header. A chunk's size or the form's size can be overridden, so headers
 * can be made to disagree with the bytes that follow.
 */
#include "content/wave_writer.h"

namespace zarbo {

namespace {

// Low byte first, as RIFF stores every number.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// An id shorter than four characters is padded with spaces, and a longer one is cut to four.
void PutId(std::vector<uint8_t>& out, const std::string& id) {
  for (size_t i = 0; i < 4; ++i) out.push_back(i < id.size() ? uint8_t(id[i]) : uint8_t(' '));
}

}  // namespace

std::vector<uint8_t> XTestWaveFmtBytes(const XWaveFormat& format, bool pcmExtraSize) {
  std::vector<uint8_t> out;
  Put16(out, format.formatTag);
  Put16(out, format.channels);
  Put32(out, format.samplesPerSec);
  Put32(out, format.avgBytesPerSec);
  Put16(out, format.blockAlign);
  Put16(out, format.bitsPerSample);
  // A PCM record ends after bitsPerSample at 16 bytes unless pcmExtraSize is set; every other tag
  // gets the 16-bit extra size and then the extra bytes.
  if (format.formatTag != XWaveFormatTag_Pcm || pcmExtraSize) {
    Put16(out, uint16_t(format.extra.size()));
    out.insert(out.end(), format.extra.begin(), format.extra.end());
  }
  return out;
}

XTestRiffChunk XTestFmtChunk(const XWaveFormat& format, bool pcmExtraSize) {
  return {"fmt ", XTestWaveFmtBytes(format, pcmExtraSize), std::nullopt};
}

XTestRiffChunk XTestDataChunk(const std::vector<uint8_t>& data) {
  return {"data", data, std::nullopt};
}

XTestRiffChunk XTestListChunk(const std::string& name) {
  std::vector<uint8_t> bytes;
  PutId(bytes, "INFO");
  PutId(bytes, "INAM");
  // The size counts the name and its terminating zero, so "Song" gives 5; the pad byte that
  // follows is not counted.
  Put32(bytes, uint32_t(name.size() + 1));
  bytes.insert(bytes.end(), name.begin(), name.end());
  bytes.push_back(0);
  if ((name.size() + 1) & 1) bytes.push_back(0);  // the sub-chunk's pad byte
  return {"LIST", bytes, std::nullopt};
}

std::vector<uint8_t> XTestRiffFile(const std::vector<XTestRiffChunk>& chunks, const std::string& form,
                                   std::optional<uint32_t> riffSize) {
  std::vector<uint8_t> body;
  PutId(body, form);
  for (const XTestRiffChunk& chunk : chunks) {
    PutId(body, chunk.id);
    // declaredSize changes only the header's number; the real bytes are always written in full.
    Put32(body, chunk.declaredSize.value_or(uint32_t(chunk.bytes.size())));
    body.insert(body.end(), chunk.bytes.begin(), chunk.bytes.end());
    // Padding follows the real byte count, not the declared size.
    if (chunk.bytes.size() & 1) body.push_back(0);
  }
  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  // The RIFF size covers the form id and every chunk with its pad, but not the 8-byte "RIFF"
  // header itself.
  Put32(out, riffSize.value_or(uint32_t(body.size())));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> XTestWaveFile(const XWaveFormat& format, const std::vector<uint8_t>& data) {
  return XTestRiffFile({XTestFmtChunk(format), XTestDataChunk(data)});
}

XWaveFormat XTestPcmFormat(uint32_t rate, uint16_t channels, uint16_t bits) {
  XWaveFormat f;
  f.formatTag = XWaveFormatTag_Pcm;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  // For example, 2 channels at 16 bits give a blockAlign of 4, and at 44100 Hz that makes 176400
  // bytes per second.
  f.blockAlign = uint16_t(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  return f;
}

XWaveFormat XTestImaAdpcmFormat(uint32_t rate, uint16_t channels, uint16_t blockAlign) {
  XWaveFormat f;
  f.formatTag = XWaveFormatTag_ImaAdpcm;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = 4;
  f.blockAlign = blockAlign;
  // Each channel's block opens with a 4-byte header holding one sample, and every later byte holds
  // two 4-bit samples. For example, blockAlign 512 with 1 channel gives (512 - 4) * 2 / 1 + 1 =
  // 1017.
  const uint32_t samplesPerBlock = (blockAlign - 4u * channels) * 2u / channels + 1u;
  // Computed in 64 bits so that rate times blockAlign cannot overflow before the division.
  f.avgBytesPerSec = uint32_t(uint64_t(rate) * blockAlign / samplesPerBlock);
  Put16(f.extra, uint16_t(samplesPerBlock));
  return f;
}

XWaveFormat XTestMsAdpcmFormat(uint32_t rate, uint16_t channels, uint16_t blockAlign) {
  static const int16_t kCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                              {240, 0}, {460, -208}, {392, -232}};
  XWaveFormat f;
  f.formatTag = XWaveFormatTag_MsAdpcm;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = 4;
  f.blockAlign = blockAlign;
  // Each channel's 7-byte header carries two samples, so blockAlign 512 with 2 channels gives (512
  // - 14) * 2 / 2 + 2 = 500.
  const uint32_t samplesPerBlock = (blockAlign - 7u * channels) * 2u / channels + 2u;
  f.avgBytesPerSec = uint32_t(uint64_t(rate) * blockAlign / samplesPerBlock);
  Put16(f.extra, uint16_t(samplesPerBlock));
  // The coefficient count comes first, then the seven pairs as signed values stored in 16 bits.
  Put16(f.extra, 7);
  for (const auto& pair : kCoefficients) {
    Put16(f.extra, uint16_t(pair[0]));
    Put16(f.extra, uint16_t(pair[1]));
  }
  return f;
}

XWaveFormat XTestG711Format(uint16_t tag, uint32_t rate, uint16_t channels) {
  XWaveFormat f;
  f.formatTag = tag;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = 8;
  // One byte per sample per channel.
  f.blockAlign = channels;
  f.avgBytesPerSec = rate * channels;
  return f;
}

std::vector<uint8_t> XTestPcm16Bytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  out.reserve(samples.size() * 2);
  for (int16_t s : samples) Put16(out, uint16_t(s));
  return out;
}

}  // namespace zarbo
