// 4-bit IMA ADPCM as WAVE files store it, decoded by the standard's
// shift-and-add steps. libavcodec 5.1 computes each difference with a
// multiply that rounds differently and drifts from the standard by a few
// steps within a block, so the compressed-audio service decodes this one
// codec itself.
#pragma once

#include <cstdint>

namespace zarbo {

// Samples per channel in a block: the header's sample, then eight per four
// bytes of each channel. 0 when the block cannot hold the headers.
uint32_t XImaAdpcmSamplesPerBlock(uint32_t blockAlign, uint16_t channels);
// Decodes one block (per channel: 16-bit first sample, step index, a reserved
// byte; then four bytes per channel in turn, low nibble first) into
// interleaved 16-bit samples, little-endian. False, writing nothing, when a
// step index is out of range.
bool XImaAdpcmDecodeBlock(const uint8_t* block, uint32_t blockAlign, uint16_t channels, uint8_t* pcm);

}  // namespace zarbo
