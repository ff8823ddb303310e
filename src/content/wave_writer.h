// Writes RIFF WAVE files for tests, seed corpora and the content tools: PCM or
// compressed data with any chunks in any order, chunk sizes as given (odd ones
// padded), and the format records of the usual codecs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/wave_format.h"

namespace zarbo {

// One chunk inside the RIFF form: its id, its bytes, and the size its header
// declares (the bytes' length unless given). A pad byte follows odd sizes.
struct XTestRiffChunk {
  std::string id;  // four characters
  std::vector<uint8_t> bytes;
  std::optional<uint32_t> declaredSize;
};

// The "fmt " chunk's bytes for a format: 16 bytes, then for every tag but PCM
// the extra-size field and the extra bytes. `pcmExtraSize` adds the field
// (with 0) to a PCM record too, making it 18 bytes.
std::vector<uint8_t> XTestWaveFmtBytes(const XWaveFormat& format, bool pcmExtraSize = false);
XTestRiffChunk XTestFmtChunk(const XWaveFormat& format, bool pcmExtraSize = false);
XTestRiffChunk XTestDataChunk(const std::vector<uint8_t>& data);
// A "LIST" chunk with an "INFO" list holding one name ("INAM").
XTestRiffChunk XTestListChunk(const std::string& name);

// "RIFF", the size of what follows (or `riffSize`), the form type, the chunks.
std::vector<uint8_t> XTestRiffFile(const std::vector<XTestRiffChunk>& chunks,
                                   const std::string& form = "WAVE",
                                   std::optional<uint32_t> riffSize = std::nullopt);
// The plain file: "fmt " then "data".
std::vector<uint8_t> XTestWaveFile(const XWaveFormat& format, const std::vector<uint8_t>& data);

// Format records.
XWaveFormat XTestPcmFormat(uint32_t rate, uint16_t channels, uint16_t bits);
// 4-bit IMA ADPCM; the extra bytes give the samples per block.
XWaveFormat XTestImaAdpcmFormat(uint32_t rate, uint16_t channels, uint16_t blockAlign);
// MS ADPCM with its standard seven coefficient pairs.
XWaveFormat XTestMsAdpcmFormat(uint32_t rate, uint16_t channels, uint16_t blockAlign);
// A-law (0x0006) or mu-law (0x0007), 8 bits per sample.
XWaveFormat XTestG711Format(uint16_t tag, uint32_t rate, uint16_t channels);

// 16-bit samples as little-endian bytes.
std::vector<uint8_t> XTestPcm16Bytes(const std::vector<int16_t>& samples);

}  // namespace zarbo
