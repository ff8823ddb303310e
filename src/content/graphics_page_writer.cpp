/*
 * Serialises in-memory page specs into the byte layout of sprite, alpha and block page files, and
 * writes the level graphics list in either layout. Bytes is the sink each page builder fills in
 * file order: header, sub-palettes, frames, then the page's trailing tables. The list writers
 * instead feed a ChunkBuilder, and XBuildGraphicsListLevel wraps one of them in a level header and
 * chunk 1027.
 */
#include "content/graphics_page_writer.h"

#include <algorithm>
#include <cstring>

namespace zarbo {

namespace {

// Multi-byte values go low byte first, so mU16(0x1234) appends 0x34 then 0x12, and mU32 is two
// such halves.
class Bytes {
 public:
  void mU8(uint8_t v) { mData.push_back(v); }
  void mU16(uint16_t v) {
    mU8(static_cast<uint8_t>(v));
    mU8(static_cast<uint8_t>(v >> 8));
  }
  void mU32(uint32_t v) {
    mU16(static_cast<uint16_t>(v));
    mU16(static_cast<uint16_t>(v >> 16));
  }
  void mAppend(const std::vector<uint8_t>& bytes) { mData.insert(mData.end(), bytes.begin(), bytes.end()); }
  void mHeader(uint32_t version) {
    mU32(0xDEADBEEF);
    mU32(version);
  }
  // Each sub-palette is 256 four-byte colours (1024 bytes). Version 0 follows them with 4 zero
  // bytes; any other version follows them with the six values (12 bytes).
  void mSub(const PageSubPaletteSpec& sub, uint32_t version) {
    for (const auto& colour : sub.colours)
      for (uint8_t c : colour) mU8(c);
    if (version == 0) {
      mU32(0);
    } else {
      for (uint16_t v : sub.values) mU16(v);
    }
  }
  // Width, height and type take six bytes; a type other than 1, 2 or 3 writes nothing after them.
  // For type 1, pixels are read in order and padded with 0 when short, so Raw(2, 2, {5}) stores 5,
  // 0, 0, 0; extra pixels are dropped.
  void mFrame(const PageFrameSpec& frame) {
    mU16(static_cast<uint16_t>(frame.width));
    mU16(static_cast<uint16_t>(frame.height));
    mU16(static_cast<uint16_t>(frame.type));
    if (frame.type == 1) {
      // Each row's first two bytes are ignored by the reader.
      size_t at = 0;
      for (int y = 0; y < frame.height; ++y) {
        mU16(0xabcd);
        for (int x = 0; x < frame.width; ++x) mU8(at < frame.pixels.size() ? frame.pixels[at++] : 0);
      }
    } else if (frame.type == 2 || frame.type == 3) {
      // sizeField replaces only the stated length; encoded is still appended whole, so the two can
      // disagree.
      mU32(frame.sizeField.value_or(static_cast<uint32_t>(frame.encoded.size())));
      mAppend(frame.encoded);
    }
  }
  std::vector<uint8_t> mData;
};

// A name of "ab" becomes 'a', 'b' and 510 zeros; longer names are cut at 512 bytes with no
// terminator.
void WriteName(ChunkBuilder& builder, const std::string& name) {
  std::vector<uint8_t> field(512, 0);
  std::memcpy(field.data(), name.data(), std::min<size_t>(name.size(), 512));
  builder.mBytes(field);
}

}  // namespace

PageSubPaletteSpec PageGreys(uint8_t shift) {
  PageSubPaletteSpec sub;
  for (int i = 0; i < 256; ++i) {
    // The grey wraps mod 256: with shift 10, index 250 gets 4.
    const auto v = static_cast<uint8_t>(i + shift);
    sub.colours[static_cast<size_t>(i)] = {v, v, v, 0};
  }
  // Set after the loop, so index 0 keeps the key colour whatever the shift.
  sub.colours[0] = {255, 0, 255, 0};
  return sub;
}

PageGroupSpec PageGroup(const PageSubPaletteSpec& sub) {
  PageGroupSpec group;
  group.fill(sub);
  return group;
}

PageFrameSpec PageFrameSpec::Raw(int16_t width, int16_t height, std::vector<uint8_t> pixels) {
  PageFrameSpec frame;
  frame.width = width;
  frame.height = height;
  frame.type = 1;
  frame.pixels = std::move(pixels);
  return frame;
}

std::vector<uint8_t> XBuildSpritePage(const SpritePageSpec& page) {
  Bytes out;
  out.mHeader(page.version);
  for (const auto& group : page.groups)
    for (const auto& sub : group) out.mSub(sub, page.version);
  out.mU8(page.pageId);
  out.mU16(static_cast<uint16_t>(page.frames.size()));
  for (const auto& frame : page.frames) out.mFrame(frame);
  // animationCount changes only the written count; every entry of animations is still written,
  // each as 8 directions of count, delay and 12-byte frames.
  out.mU32(static_cast<uint32_t>(page.animationCount.value_or(static_cast<int32_t>(page.animations.size()))));
  for (const auto& animation : page.animations)
    for (const auto& direction : animation) {
      out.mU32(static_cast<uint32_t>(direction.frames.size()));
      out.mU32(direction.delay);
      for (const auto& anim : direction.frames) {
        out.mU16(static_cast<uint16_t>(anim.frame));
        out.mU16(static_cast<uint16_t>(anim.extra));
        out.mU8(static_cast<uint8_t>(anim.x));
        out.mU8(static_cast<uint8_t>(anim.y));
        out.mU32(anim.flags);
      }
    }
  return out.mData;
}

std::vector<uint8_t> XBuildAlphaPage(const AlphaPageSpec& page) {
  Bytes out;
  out.mHeader(page.version);
  for (const auto& group : page.groups)
    for (const auto& sub : group) out.mSub(sub, page.version);
  out.mU16(static_cast<uint16_t>(page.frames.size()));
  for (const auto& frame : page.frames) out.mFrame(frame);
  return out.mData;
}

// Unlike the sprite page, both counts come before the frames.
std::vector<uint8_t> XBuildBlockPage(const BlockPageSpec& page) {
  Bytes out;
  out.mHeader(page.version);
  for (const auto& sub : page.palette) out.mSub(sub, page.version);
  out.mU16(static_cast<uint16_t>(page.frames.size()));
  out.mU16(static_cast<uint16_t>(page.blocks.size()));
  for (const auto& frame : page.frames) out.mFrame(frame);
  for (const auto& block : page.blocks)
    for (int16_t n : block) out.mU16(static_cast<uint16_t>(n));
  out.mU32(static_cast<uint32_t>(page.cells.size()));
  for (const auto& cell : page.cells) {
    out.mU8(cell.width);
    out.mU8(cell.height);
    // cell.data goes in as given; its length is not checked against width × height × 8.
    out.mAppend(cell.data);
  }
  for (uint8_t b : page.table) out.mU8(b);
  return out.mData;
}

void XWriteGraphicsListChunked(ChunkBuilder& builder, const std::vector<GraphicsListEntry>& entries) {
  for (const auto& entry : entries) {
    builder.mBegin(entry.id);
    // Only 4100 to 4102 carry a value; every other id, including one outside 4097 to 4099, gets a
    // nested 4103 name chunk and the end-of-list marker.
    if (entry.id >= 4100 && entry.id <= 4102) {
      builder.mU32(entry.value);
    } else {
      builder.mBegin(4103).mString(entry.name.c_str()).mEnd().mEmpty(ChunkEndOfList);
    }
    builder.mEnd();
  }
}

void XWriteGraphicsListFlat(ChunkBuilder& builder, const FlatGraphicsList& list) {
  // The counts include slot 0, which is never used.
  builder.mS32(static_cast<int32_t>(list.sprites.size() + 1));
  builder.mS32(static_cast<int32_t>(list.blocks.size() + 1));
  // Two sprites, no blocks and an alpha name write 3, 1, 1.
  builder.mS32(list.alpha ? 1 : 0);
  // Each sprite takes 520 bytes (name and four palettes), each block 514, the alpha name 512.
  for (const auto& sprite : list.sprites) {
    WriteName(builder, sprite.name);
    for (uint16_t p : sprite.palettes) builder.mU16(p);
  }
  for (const auto& block : list.blocks) {
    WriteName(builder, block.name);
    builder.mU16(block.palette);
  }
  if (list.alpha) WriteName(builder, *list.alpha);
}

std::vector<uint8_t> XBuildGraphicsListLevel(bool chunked, const std::vector<GraphicsListEntry>& entries,
                                             const FlatGraphicsList& flat) {
  ChunkBuilder builder;
  builder.mU32(0xDEADBEEF).mU32(106);
  // The format marker is the only difference ahead of chunk 1027 between the two layouts.
  if (chunked) builder.mEmpty(ChunkFormatMarker);
  builder.mBegin(1027);
  if (chunked) {
    XWriteGraphicsListChunked(builder, entries);
  } else {
    XWriteGraphicsListFlat(builder, flat);
  }
  builder.mEnd();
  return builder.mData();
}

}  // namespace zarbo
