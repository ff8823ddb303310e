/*
 * Converts between BMP bytes and XDSPImageRecord pixels, and reads whole files into memory. The
 * decoder checks the file and info headers and builds a colour table for indexed depths. It then
 * fills width x height records, top row first, either from run-length pairs or from uncompressed
 * rows padded to four bytes, keeping every read inside the file size. The single-pixel readers and
 * writer share one record layout, and the encoder uses the writer to emit 24-bit bottom-up files
 * behind a 54-byte header.
 */
#include "zadu/image_bmp.h"

#include <cstdio>

#include "platform/dialogs.h"
#include "platform/files.h"

namespace zarbo {

namespace {

// Little-endian readers and writers, the byte order of every BMP field.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void PutLe16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}
void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// At 4 and 8 bits the index (the high nibble at 4) fills all four bytes. Each 5-bit field of a 15-
// or 16-bit pixel is shifted left 3, so 31 becomes 248, and bit 15 means full alpha only at 16
// bits. 24- and 32-bit pixels are stored blue first, and other depths give a zero record.
XDSPImageRecord ReadPixel(const uint8_t* bytes, int32_t bits) {
  XDSPImageRecord r;
  switch (bits) {
    case 4: {
      uint8_t v = uint8_t(bytes[0] >> 4);
      return {v, v, v, v};
    }
    case 8:
      return {bytes[0], bytes[0], bytes[0], bytes[0]};
    case 15:
    case 16: {
      uint16_t v = Le16(bytes);
      r.red = uint8_t(((v >> 10) & 31) << 3);
      r.green = uint8_t(((v >> 5) & 31) << 3);
      r.blue = uint8_t((v & 31) << 3);
      r.fourth = (bits == 16 && (v & 0x8000)) ? 255 : 0;
      return r;
    }
    case 24:
      return {bytes[2], bytes[1], bytes[0], 0};
    case 32:
      return {bytes[2], bytes[1], bytes[0], bytes[3]};
    default:
      return r;
  }
}

}  // namespace

// Limiting each side to 16384 and the product to 16M pixels also keeps width * height far from
// overflow in later size arithmetic.
bool XDSPImageSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= XDSPImageMaxSide && height <= XDSPImageMaxSide &&
         width * height <= XDSPImageMaxPixels;
}

XDSPImageRecord XDSPReadBmpPixel(const uint8_t* bytes, int32_t bits) { return ReadPixel(bytes, bits); }

// The 4-bit depth gives a zero record here.
XDSPImageRecord XDSPReadTgaPixel(const uint8_t* bytes, int32_t bits) {
  return bits == 4 ? XDSPImageRecord{} : ReadPixel(bytes, bits);
}

// Undoes ReadPixel, except that at 8 bits the red byte is stored, which holds the index of a
// palettised record. At 15 and 16 bits each colour loses its low 3 bits: 200 is stored as 25 and
// reads back as 200.
int32_t XDSPWriteBmpPixel(uint8_t* bytes, const XDSPImageRecord& record, int32_t bits) {
  switch (bits) {
    case 8:
      bytes[0] = record.red;
      return 1;
    case 15:
    case 16: {
      uint16_t v = uint16_t(((record.red >> 3) << 10) | ((record.green >> 3) << 5) | (record.blue >> 3));
      if (bits == 16 && record.fourth != 0) v |= 0x8000;
      bytes[0] = uint8_t(v);
      bytes[1] = uint8_t(v >> 8);
      return 2;
    }
    case 24:
      bytes[0] = record.blue;
      bytes[1] = record.green;
      bytes[2] = record.red;
      return 3;
    case 32:
      bytes[0] = record.blue;
      bytes[1] = record.green;
      bytes[2] = record.red;
      bytes[3] = record.fourth;
      return 4;
    default:
      return 0;
  }
}

bool XDSPDecodeBmp(const uint8_t* data, size_t size, bool palettised, XDSPDecodedImage& image) {
  image = XDSPDecodedImage{};
  // Eighteen bytes cover the signature, the pixel offset at 10 and the header size at 14. Once
  // this holds, size - 14 below cannot wrap.
  if (size < 18 || data[0] != 'B' || data[1] != 'M') {
    XTrace("BMP: not a BMP file\n");
    return false;
  }
  const uint32_t pixelOffset = Le32(data + 10);
  const uint32_t headerSize = Le32(data + 14);
  // The info header's fields up to the compression word need 40 bytes; the
  // header must lie inside the file.
  if (headerSize < 40 || headerSize > size - 14) {
    XTrace("BMP: info header of %u bytes refused\n", headerSize);
    return false;
  }
  // Both fields are signed 32-bit values. A negative height marks rows stored top to bottom, and
  // its magnitude is the row count.
  const int64_t width = int32_t(Le32(data + 18));
  int64_t height = int32_t(Le32(data + 22));
  const int32_t bits = Le16(data + 28);
  const uint32_t compression = Le32(data + 30);
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (!XDSPImageSizeAllowed(width, height)) {
    XTrace("BMP: image size %lld x %lld refused\n", (long long)width, (long long)height);
    return false;
  }
  // Only uncompressed 24, 8 and 4 bits and 8-bit run-length data are decoded; anything else is
  // refused before a pixel is touched.
  const bool rle8 = bits == 8 && compression == 1;
  if (!((bits == 24 || bits == 8 || bits == 4) && (compression == 0 || rle8))) {
    XTrace("BMP: %d bits per pixel with compression %u are not decoded\n", bits, compression);
    return false;
  }
  if (pixelOffset > size) {
    XTrace("BMP: pixel data offset %u lies past the end of the file\n", pixelOffset);
    return false;
  }
  const int32_t w = int32_t(width);
  const int32_t h = int32_t(height);
  image.width = w;
  image.height = h;
  image.bitsPerPixel = bits;
  image.indexed = bits <= 8;

  // Colour table: 4 bytes per entry (blue, green, red, unused) after an info
  // header of 40 bytes or more; entries past the end of the file stay black.
  if (bits <= 8) {
    // The table always has 2^bits entries (16 or 256), so any index the depth can express reads
    // inside it, whatever count the file declares.
    image.colourTable.resize(size_t(1) << bits);
    // The declared number of colours (0: all of them) never reaches past
    // what the pixel depth can name.
    const uint32_t declared = Le32(data + 46);
    if (declared > image.colourTable.size())
      XContentProblem("it declares %u colours, more than the %zu that %d bits a pixel can name; the first %zu are used",
                      declared, image.colourTable.size(), bits, image.colourTable.size());
    const size_t start = 14 + size_t(headerSize);
    for (size_t i = 0; i < image.colourTable.size(); ++i) {
      const size_t at = start + i * 4;
      // An entry needs only its three colour bytes inside the file; entries that do not fit stay
      // zero.
      if (at + 3 > size) break;
      image.colourTable[i] = {data[at + 2], data[at + 1], data[at], 0};
    }
  }
  auto indexRecord = [&](uint8_t v) -> XDSPImageRecord {
    if (palettised) return {v, v, v, v};
    return image.colourTable[v];  // the table has 2^bits entries, so any index of that depth fits
  };

  image.records.assign(size_t(w) * size_t(h), XDSPImageRecord{});
  // In a bottom-up file with h = 4, file row 0 is the bottom row and is stored at y = 3.
  auto row = [&](int32_t fileRow) -> XDSPImageRecord* {
    const int32_t y = topDown ? fileRow : h - 1 - fileRow;
    return image.records.data() + size_t(y) * size_t(w);
  };
  const uint8_t* pixels = data + pixelOffset;
  const size_t available = size - pixelOffset;

  // A nonzero count repeats the value that many times. A count of 0 with value 0 or 1 restarts the
  // current row at x = 0. A count of 0 with a larger value copies that many literal indices, plus
  // a pad byte when the number is odd. Pixels past the width are dropped. When the data run out,
  // the remaining records stay zero and decoding still succeeds.
  if (rle8) {
    size_t p = 0;
    for (int32_t i = 0; i < h && p < available; ++i) {
      XDSPImageRecord* out = row(i);
      int64_t x = 0;
      while (x < w) {
        if (p + 2 > available) {
          p = available;
          break;
        }
        const uint8_t count = pixels[p];
        const uint8_t value = pixels[p + 1];
        p += 2;
        if (count > 0) {
          for (int k = 0; k < count; ++k, ++x)
            if (x < w) out[x] = indexRecord(value);
        } else if (value <= 1) {
          x = 0;  // end of line or of bitmap: the row starts again
        } else {
          for (int k = 0; k < value && p < available; ++k, ++x, ++p)
            if (x < w) out[x] = indexRecord(pixels[p]);
          if (value & 1) ++p;
        }
      }
    }
    return true;
  }

  // Width 5 needs 15 data bytes at 24 bits (stride 16), 5 at 8 bits (stride 8) and 3 at 4 bits
  // (stride 4). The last row needs only its data, not its padding.
  const size_t rowData = bits == 24 ? size_t(w) * 3 : bits == 8 ? size_t(w) : (size_t(w) + 1) / 2;
  const size_t rowBytes = (rowData + 3) & ~size_t(3);
  if (size_t(h - 1) * rowBytes + rowData > available) {
    XTrace("BMP: pixel data is shorter than %d rows of %zu bytes\n", h, rowData);
    image = XDSPDecodedImage{};
    return false;
  }
  for (int32_t i = 0; i < h; ++i) {
    const uint8_t* in = pixels + size_t(i) * rowBytes;
    XDSPImageRecord* out = row(i);
    for (int32_t x = 0; x < w; ++x) {
      if (bits == 24) {
        out[x] = XDSPReadBmpPixel(in + size_t(x) * 3, 24);
      } else if (bits == 8) {
        out[x] = indexRecord(in[x]);
      } else {
        // Two pixels share a byte, the even column in the high nibble.
        const uint8_t byte = in[x / 2];
        out[x] = indexRecord((x & 1) ? uint8_t(byte & 15) : uint8_t(byte >> 4));
      }
    }
  }
  return true;
}

std::vector<uint8_t> XDSPEncodeBmp24(int32_t width, int32_t height, const XDSPImageRecord* records) {
  // Negative sizes give a 0 x 0 image, so the file is the header alone.
  if (width < 0 || height < 0) width = height = 0;
  const size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t(3);
  // 54 bytes hold the file and info headers. Fields not written, compression among them, stay
  // zero. Width 2 gives rows of 8 bytes: 6 of pixels and 2 of padding.
  const size_t total = 54 + rowBytes * size_t(height);
  std::vector<uint8_t> out(total, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutLe32(out, 2, uint32_t(total));
  PutLe32(out, 10, 54);
  PutLe32(out, 14, 40);
  PutLe32(out, 18, uint32_t(width));
  PutLe32(out, 22, uint32_t(height));
  PutLe16(out, 26, 1);
  PutLe16(out, 28, 24);
  for (int32_t y = 0; y < height; ++y) {
    // The height is stored positive, so the file is bottom-up and record row 0 goes to the file's
    // last row.
    uint8_t* dst = out.data() + 54 + size_t(height - 1 - y) * rowBytes;
    const XDSPImageRecord* src = records + size_t(y) * size_t(width);
    for (int32_t x = 0; x < width; ++x) dst += XDSPWriteBmpPixel(dst, src[x], 24);
  }
  return out;
}

// Measures the file by seeking to its end and refuses it when larger than maxBytes. It then needs
// the whole length in one read. Once opened, the file is closed on every path, and bytes is empty
// whenever false is returned.
bool XDSPReadWholeFile(std::string_view path, std::vector<uint8_t>& bytes, size_t maxBytes) {
  bytes.clear();
  FILE* file = XOpenFile(path, "rb");
  if (!file) {
    XTrace("Cannot open \"%.*s\"\n", int(path.size()), path.data());
    return false;
  }
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(file) : -1;
  ok = ok && length >= 0 && size_t(length) <= maxBytes && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(size_t(length));
    ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  std::fclose(file);
  if (!ok) {
    XTrace("Cannot read \"%.*s\"\n", int(path.size()), path.data());
    bytes.clear();
  }
  return ok;
}

}  // namespace zarbo
