// Writes sprite-set files (the chunked format the loader reads) for tests and
// seed corpora.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "zadu/sprite_set.h"

namespace zarbo {

struct SpriteSetFileFrame {
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t type = 0;
  uint32_t offset = 0;
};

struct SpriteSetFileContent {
  bool header = false;  // chunk 1 of 294 bytes first
  int32_t pixelFormat = 0x42;
  std::vector<SpriteSetFileFrame> frames;
  std::vector<uint8_t> data;
  std::vector<std::array<uint8_t, 3>> palette;  // chunk 8 when not empty (256 entries written)
  std::vector<int16_t> extras;                  // chunk 9 when not empty
};

std::vector<uint8_t> XTestSpriteSetFile(const SpriteSetFileContent& content);
// The content of a set in memory (frames, rows, palette, extra words).
SpriteSetFileContent XTestSpriteSetContentOf(const XDSPSpriteSet* set);

}  // namespace zarbo
