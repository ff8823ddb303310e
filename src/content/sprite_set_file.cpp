/*
 * Builds the bytes of a chunked sprite-set file from a content record, and fills such a record
 * from a set already in memory so that a loaded set can be written back out. ChunkBuilder writes
 * the chunks in a fixed order: the optional header, the frame count, the pixel format, the data
 * size, the frame table and the pixel data, then the palette and the extra words only when they
 * are present.
 */
#include "content/sprite_set_file.h"

#include "content/chunk_builder.h"
#include "zadu/palette.h"

namespace zarbo {

std::vector<uint8_t> XTestSpriteSetFile(const SpriteSetFileContent& content) {
  ChunkBuilder b;
  if (content.header) b.mBegin(1).mBytes(std::vector<uint8_t>(294, 0x5a)).mEnd();
  b.mBegin(2).mU16(uint16_t(content.frames.size())).mEnd();
  b.mBegin(3).mS32(content.pixelFormat).mEnd();
  b.mBegin(4).mU32(uint32_t(content.data.size())).mEnd();
  b.mBegin(6);
  // Each frame entry is four fields back to back, and its offset is a byte position inside chunk
  // 7's data.
  for (const SpriteSetFileFrame& f : content.frames) b.mU16(f.width).mU16(f.height).mU16(f.type).mU32(f.offset);
  b.mEnd();
  b.mBegin(7).mBytes(content.data).mEnd();
  if (!content.palette.empty()) {
    // Always 256 RGB triples: entries past the palette's size stay zero, and entries past 256 are
    // dropped.
    std::vector<uint8_t> rgb(256 * 3, 0);
    for (size_t i = 0; i < content.palette.size() && i < 256; ++i)
      for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = content.palette[i][c];
    b.mBegin(8).mBytes(rgb).mEnd();
  }
  if (!content.extras.empty()) {
    b.mBegin(9);
    for (int16_t e : content.extras) b.mU16(uint16_t(e));
    b.mEnd();
  }
  return b.mData();
}

SpriteSetFileContent XTestSpriteSetContentOf(const XDSPSpriteSet* set) {
  SpriteSetFileContent c;
  c.pixelFormat = set->pixelFormat;
  c.data.assign(set->pixelData, set->pixelData + set->pixelDataBytes);
  for (int32_t i = 0; i < set->frameCount; ++i) {
    const XDSPSpriteFrame& f = set->frames[i];
    c.frames.push_back({uint16_t(f.width), uint16_t(f.height), uint16_t(f.type),
                        f.data ? uint32_t(f.data - set->pixelData) : 0u});
    c.extras.push_back(f.extra);
  }
  if (set->palette)
    for (int i = 0; i < 256; ++i)
      c.palette.push_back({set->palette->rgba[i * 4], set->palette->rgba[i * 4 + 1], set->palette->rgba[i * 4 + 2]});
  return c;
}

}  // namespace zarbo
