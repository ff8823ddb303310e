// Builders of small image and palette files for tests and seed corpora.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zadu/image_bmp.h"

namespace zarbo {

using XTestRgb = std::array<uint8_t, 3>;

// A 4- or 8-bit uncompressed BMP; indices top-down, one per pixel. The colour
// table is written with 4 bytes per entry (2^bits entries, missing ones black)
// after an info header of headerSize bytes.
std::vector<uint8_t> XTestBmpIndexed(int bits, int width, int height, const std::vector<XTestRgb>& table,
                                     const std::vector<uint8_t>& indices, bool topDown = false,
                                     uint32_t headerSize = 40);
// An RLE8 BMP with the given encoded pixel data.
std::vector<uint8_t> XTestBmpRle8(int width, int height, const std::vector<XTestRgb>& table,
                                  const std::vector<uint8_t>& rle);
// A 24-bit BMP of width x height colours given top-down; topDown stores a
// negative height with rows top first.
std::vector<uint8_t> XTestBmp24(int width, int height, const std::vector<XTestRgb>& pixels, bool topDown = false);

// A TGA file: header, no ID, the colour map (entries at mapBits) when given,
// then the pixel bytes as they are.
std::vector<uint8_t> XTestTga(int type, int width, int height, int bits, bool topDown,
                              const std::vector<XDSPImageRecord>& map, int mapBits, const std::vector<uint8_t>& pixels);

bool XTestWriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> XTestReadFile(const std::string& path);

}  // namespace zarbo
