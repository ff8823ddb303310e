// Reference codecs for the compressed-audio tests, written from the codecs'
// published definitions and apart from the decoder under test: 4-bit IMA
// ADPCM in WAVE blocks, and the G.711 A-law and mu-law expansions.
#pragma once

#include <cstdint>
#include <vector>

namespace zarbo {

// Decodes one IMA ADPCM block of a WAVE file: per channel a header (16-bit
// first sample, step index, reserved byte), then per channel in turn four
// bytes of eight samples, low nibble first. Interleaved samples.
std::vector<int16_t> XTestImaDecodeBlock(const uint8_t* block, uint32_t blockAlign, uint16_t channels);
// Encodes interleaved samples into IMA ADPCM blocks of `blockAlign` bytes (the
// last block padded with silence); the step index carries across blocks.
std::vector<uint8_t> XTestImaEncode(const std::vector<int16_t>& samples, uint32_t blockAlign,
                                    uint16_t channels);
uint32_t XTestImaSamplesPerBlock(uint32_t blockAlign, uint16_t channels);

int16_t XTestALawToLinear(uint8_t code);
int16_t XTestMuLawToLinear(uint8_t code);

}  // namespace zarbo
