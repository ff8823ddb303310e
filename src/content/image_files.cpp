/*
 * Builds small BMP and TGA files in memory byte by byte, and copies bytes to and from disk. The
 * three BMP builders share BmpHeaders, which lays out the file header, info header and colour
 * table with a zero file size. Each then appends its pixel rows and calls Finish last to patch the
 * real size in. The TGA builder writes its header, colour map and pixels in one pass.
 */
#include "content/image_files.h"

#include <fstream>
#include <iterator>

namespace zarbo {

namespace {

// Little-endian, the order both BMP and TGA store their fields in.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The pixel offset counts the 14-byte file header, the info header and the table. An 8-bit file
// with a 40-byte header starts its pixels at 14 + 40 + 1024 = 1078; a 4-bit one starts at 118.
std::vector<uint8_t> BmpHeaders(int bits, int width, int height, uint32_t compression, uint32_t headerSize,
                                const std::vector<XTestRgb>& table) {
  std::vector<uint8_t> out;
  const uint32_t tableBytes = bits <= 8 ? (4u << bits) : 0;
  out.push_back('B');
  out.push_back('M');
  // The file size is a placeholder for Finish; the next word is reserved.
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 14 + headerSize + tableBytes);
  Put32(out, headerSize);
  Put32(out, uint32_t(width));
  // A negative height, as the topDown callers pass, is stored in two's complement.
  Put32(out, uint32_t(height));
  Put16(out, 1);
  Put16(out, uint16_t(bits));
  Put32(out, compression);
  // Zero-fills the remaining info fields; with headerSize 40 the written fields end at byte 34,
  // and bytes 34 to 53 are zero.
  out.resize(14 + headerSize, 0);
  if (bits <= 8) {
    for (int i = 0; i < (1 << bits); ++i) {
      // Stored blue, green, red, zero. Entries past the given table are black, and any beyond
      // 2^bits are dropped.
      XTestRgb c = i < int(table.size()) ? table[i] : XTestRgb{0, 0, 0};
      out.push_back(c[2]);
      out.push_back(c[1]);
      out.push_back(c[0]);
      out.push_back(0);
    }
  }
  return out;
}

// Must run after every byte is appended, since it stores out.size() in bytes 2 to 5.
void Finish(std::vector<uint8_t>& out) {
  const uint32_t size = uint32_t(out.size());
  for (int i = 0; i < 4; ++i) out[2 + i] = uint8_t(size >> (8 * i));
}

}  // namespace

std::vector<uint8_t> XTestBmpIndexed(int bits, int width, int height, const std::vector<XTestRgb>& table,
                                     const std::vector<uint8_t>& indices, bool topDown, uint32_t headerSize) {
  std::vector<uint8_t> out = BmpHeaders(bits, width, topDown ? -height : height, 0, headerSize, table);
  const size_t rowData = bits == 8 ? size_t(width) : (size_t(width) + 1) / 2;
  // Rows pad to 4 bytes: a 4-bit row of width 5 needs 3 bytes and takes 4.
  const size_t rowBytes = (rowData + 3) & ~size_t(3);
  for (int i = 0; i < height; ++i) {
    // Bottom-up files store the last image row first; indices needs width × height entries either
    // way.
    const int y = topDown ? i : height - 1 - i;
    std::vector<uint8_t> row(rowBytes, 0);
    for (int x = 0; x < width; ++x) {
      const uint8_t v = indices[size_t(y) * width + x];
      // In 4-bit rows even x fills the high nibble and odd x the low one, so indices 1, 2 give
      // byte 0x12.
      if (bits == 8)
        row[x] = v;
      else
        row[x / 2] |= (x & 1) ? uint8_t(v & 15) : uint8_t(v << 4);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  Finish(out);
  return out;
}

std::vector<uint8_t> XTestBmpRle8(int width, int height, const std::vector<XTestRgb>& table,
                                  const std::vector<uint8_t>& rle) {
  // Always bottom-up with a 40-byte header and compression 1; the RLE bytes go in unpadded.
  std::vector<uint8_t> out = BmpHeaders(8, width, height, 1, 40, table);
  out.insert(out.end(), rle.begin(), rle.end());
  Finish(out);
  return out;
}

std::vector<uint8_t> XTestBmp24(int width, int height, const std::vector<XTestRgb>& pixels, bool topDown) {
  std::vector<uint8_t> out = BmpHeaders(24, width, topDown ? -height : height, 0, 40, {});
  // Width 5 needs 15 bytes, padded to 16.
  const size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t(3);
  for (int i = 0; i < height; ++i) {
    const int y = topDown ? i : height - 1 - i;
    std::vector<uint8_t> row(rowBytes, 0);
    for (int x = 0; x < width; ++x) {
      const XTestRgb& c = pixels[size_t(y) * width + x];
      row[x * 3] = c[2];
      row[x * 3 + 1] = c[1];
      row[x * 3 + 2] = c[0];
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  Finish(out);
  return out;
}

std::vector<uint8_t> XTestTga(int type, int width, int height, int bits, bool topDown,
                              const std::vector<XDSPImageRecord>& map, int mapBits, const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> out;
  out.push_back(0);
  // The map type is 1 only when entries are given, and the entry bits are 0 without a map.
  out.push_back(map.empty() ? 0 : 1);
  out.push_back(uint8_t(type));
  Put16(out, 0);
  Put16(out, uint16_t(map.size()));
  out.push_back(uint8_t(map.empty() ? 0 : mapBits));
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, uint16_t(width));
  Put16(out, uint16_t(height));
  out.push_back(uint8_t(bits));
  // Bit 0x20 marks rows stored top first.
  out.push_back(topDown ? 0x20 : 0);
  for (const XDSPImageRecord& r : map) {
    uint8_t bytes[4];
    // Each entry takes as many bytes as XDSPWriteBmpPixel reports for mapBits.
    const int n = XDSPWriteBmpPixel(bytes, r, mapBits);
    out.insert(out.end(), bytes, bytes + n);
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

bool XTestWriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // false when the file could not be opened or the write failed.
  return bool(out);
}

std::vector<uint8_t> XTestReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace zarbo
