// BMP images: the working pixel records every image reader decodes into, the
// pixel readers and writer, the BMP decoder and the 24-bit BMP encoder.
//
// The decoders work on bytes in memory and never trust the file: every
// header field, size, offset and index is bounded before use, truncated
// uncompressed pixel data is refused, run-length data stops at the end of the
// data and of the image, and depths that are not decoded are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zarbo {

// One decoded pixel. The fourth byte is the alpha of 16- and 32-bit pixels,
// and for indexed pixels bound for a palettised target the palette index (the
// index is then in all four bytes).
struct XDSPImageRecord {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t fourth = 0;
  bool operator==(const XDSPImageRecord&) const = default;
};

// A decoded image: width x height records, rows top to bottom.
struct XDSPDecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;  // of the file's pixels
  bool indexed = false;      // pixels are palette indices
  std::vector<XDSPImageRecord> records;
  // The file's colour table or colour map (red, green, blue; fourth 0);
  // empty when it has none.
  std::vector<XDSPImageRecord> colourTable;
};

// Images larger than this (in either direction, or in pixels) are refused.
constexpr int32_t XDSPImageMaxSide = 16384;
constexpr int64_t XDSPImageMaxPixels = 16 * 1024 * 1024;

// True when width x height is a size the readers accept.
bool XDSPImageSizeAllowed(int64_t width, int64_t height);

// One stored pixel of the given depth (8, 15, 16, 24, 32; 4 reads the high
// nibble) as a record. `bytes` holds at least (bits + 7) / 8 bytes.
XDSPImageRecord XDSPReadBmpPixel(const uint8_t* bytes, int32_t bits);
XDSPImageRecord XDSPReadTgaPixel(const uint8_t* bytes, int32_t bits);
// The stored form of a record at 8 (the first byte), 15, 16, 24 or 32 bits;
// returns the bytes written (0 for other depths).
int32_t XDSPWriteBmpPixel(uint8_t* bytes, const XDSPImageRecord& record, int32_t bits);

// Decodes a BMP file's bytes. With `palettised`, indexed pixels keep their
// index in all four bytes; otherwise they become their colour with fourth 0.
// Returns false (with a trace) for anything that cannot be decoded soundly.
bool XDSPDecodeBmp(const uint8_t* data, size_t size, bool palettised, XDSPDecodedImage& image);

// The bytes of a 24-bit bottom-up BMP file of width x height records (rows
// top to bottom).
std::vector<uint8_t> XDSPEncodeBmp24(int32_t width, int32_t height, const XDSPImageRecord* records);

// Reads a whole file through the path resolver; false when it cannot be
// opened or read, or is larger than maxBytes.
bool XDSPReadWholeFile(std::string_view path, std::vector<uint8_t>& bytes, size_t maxBytes = 256u << 20);

}  // namespace zarbo
