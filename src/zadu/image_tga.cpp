/*
 * Decodes TGA bytes into an XDSPDecodedImage. The 18-byte header is checked for type, depth and
 * size, the image ID is skipped, and the colour map is read into colourTable. Pixels are then read
 * raw or as run-length packets, passed through XDSPReadTgaPixel and, unless indices are kept,
 * through the map, and stored as top-down rows.
 */
#include "zadu/image_tga.h"

#include "platform/dialogs.h"

namespace zarbo {

namespace {

// Little-endian 16-bit field, the form of every multi-byte header number read here.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool PixelDepthKnown(int32_t bits) { return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

bool XDSPDecodeTga(const uint8_t* data, size_t size, bool palettised, XDSPDecodedImage& image) {
  image = XDSPDecodedImage{};
  if (size < 18) {
    XTrace("TGA: short header\n");
    return false;
  }
  const uint8_t idLength = data[0];
  const uint8_t mapType = data[1];
  const uint8_t type = data[2];
  const uint16_t mapLength = Le16(data + 5);
  const uint8_t mapBits = data[7];
  const int32_t width = Le16(data + 12);
  const int32_t height = Le16(data + 14);
  const int32_t bits = data[16];
  const bool topDown = (data[17] & 0x20) != 0;
  const int32_t kind = type & 7;  // 1 colour-mapped, 2 true-colour, 3 grey; +8 run-length
  if (!((type >= 1 && type <= 3) || (type >= 9 && type <= 11))) {
    XTrace("TGA: image type %u is not decoded\n", type);
    return false;
  }
  if (!PixelDepthKnown(bits) || (kind == 1 && bits != 8)) {
    XTrace("TGA: %d bits per pixel are not decoded for image type %u\n", bits, type);
    return false;
  }
  if (!XDSPImageSizeAllowed(width, height)) {
    XTrace("TGA: image size %d x %d refused\n", width, height);
    return false;
  }
  // Offset of the colour map, past the header and the ID field; the p > size checks keep size - p
  // from wrapping when the ID runs past the data.
  size_t p = 18 + size_t(idLength);
  if (mapType != 0) {
    if (!PixelDepthKnown(mapBits)) {
      XTrace("TGA: colour-map entries of %u bits are not decoded\n", mapBits);
      return false;
    }
    // Whole bytes per entry: 15 or 16 bits take 2, 24 take 3, 32 take 4.
    const size_t entryBytes = (size_t(mapBits) + 7) / 8;
    if (p > size || size_t(mapLength) * entryBytes > size - p) {
      XTrace("TGA: colour map runs past the end of the file\n");
      return false;
    }
    image.colourTable.resize(mapLength);
    for (size_t i = 0; i < mapLength; ++i, p += entryBytes) image.colourTable[i] = XDSPReadTgaPixel(data + p, mapBits);
  } else if (kind == 1) {
    XTrace("TGA: colour-mapped image without a colour map\n");
    return false;
  }
  if (p > size) {
    XTrace("TGA: image ID runs past the end of the file\n");
    return false;
  }
  image.width = width;
  image.height = height;
  image.bitsPerPixel = bits;
  image.indexed = kind == 1;

  const size_t pixelBytes = (size_t(bits) + 7) / 8;
  const size_t total = size_t(width) * size_t(height);
  const bool mapIndices = kind == 1 && !palettised;
  auto decoded = [&](const uint8_t* at) -> XDSPImageRecord {
    XDSPImageRecord r = XDSPReadTgaPixel(at, bits);
    // The index sits in red; an index beyond the map becomes a zero record.
    if (mapIndices) r = r.red < image.colourTable.size() ? image.colourTable[r.red] : XDSPImageRecord{};
    return r;
  };
  image.records.assign(total, XDSPImageRecord{});
  auto put = [&](size_t n, const XDSPImageRecord& r) {
    const size_t fileRow = n / size_t(width);
    // Maps file order to top-down rows: with width 4, height 3 and bottom-up data, pixel n = 1 is
    // file row 0, lands at y = 2, index 9.
    const size_t y = topDown ? fileRow : size_t(height) - 1 - fileRow;
    image.records[y * size_t(width) + n % size_t(width)] = r;
  };

  if (type < 9) {
    if (total * pixelBytes > size - p) {
      XTrace("TGA: pixel data is shorter than %d x %d pixels\n", width, height);
      // Clears the header fields and records already set, so a failed decode leaves nothing
      // behind.
      image = XDSPDecodedImage{};
      return false;
    }
    for (size_t n = 0; n < total; ++n, p += pixelBytes) put(n, decoded(data + p));
    return true;
  }
  // Packets run on across rows; they stop at the end of the image and of the data.
  size_t n = 0;
  while (n < total && p < size) {
    const uint8_t header = data[p++];
    // The low seven bits give 1 to 128 pixels; bit 7 means one value repeated count times, else
    // count raw values follow.
    const size_t count = size_t(header & 0x7f) + 1;
    if (header & 0x80) {
      if (pixelBytes > size - p) break;
      const XDSPImageRecord r = decoded(data + p);
      p += pixelBytes;
      for (size_t k = 0; k < count && n < total; ++k) put(n++, r);
    } else {
      for (size_t k = 0; k < count && n < total && pixelBytes <= size - p; ++k, p += pixelBytes)
        put(n++, decoded(data + p));
    }
  }
  // Reached even when the data ended early; pixels it did not reach stay zero records.
  return true;
}

}  // namespace zarbo
