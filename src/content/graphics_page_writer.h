// Writes the graphics page files (sprite page ".spr", alpha page ".asp",
// block page ".bpj") and the level's graphics list (level chunk 1027, both
// layouts) for tests, fuzz seeds and the content tool.
//
//   SpritePageSpec page;
//   page.groups[0] = PageGroup(PageGreys());
//   page.frames.push_back(PageFrame::Raw(2, 1, {1, 2}));
//   page.animations.resize(1);
//   page.animations[0][0].frames.push_back({0, 0, 0, 0, 0});
//   XWriteBytesToFile(path, XBuildSpritePage(page));
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/chunk_builder.h"

namespace zarbo {

struct PageSubPaletteSpec {
  std::array<std::array<uint8_t, 4>, 256> colours{};
  std::array<uint16_t, 6> values{};  // version 1 only
};
using PageGroupSpec = std::array<PageSubPaletteSpec, 8>;

// A sub-palette of greys with index 0 the key colour (255, 0, 255).
PageSubPaletteSpec PageGreys(uint8_t shift = 0);
// Eight copies of one sub-palette.
PageGroupSpec PageGroup(const PageSubPaletteSpec& sub);

struct PageFrameSpec {
  int16_t width = 0;
  int16_t height = 0;
  int16_t type = 1;
  std::vector<uint8_t> pixels;        // type 1: width × height indices
  std::vector<uint8_t> encoded;       // types 2, 3: the rows as stored
  std::optional<uint32_t> sizeField;  // types 2, 3: a size other than encoded's

  static PageFrameSpec Raw(int16_t width, int16_t height, std::vector<uint8_t> pixels);
};

struct PageAnimFrameSpec {
  int16_t frame = 0;
  int16_t extra = 0;
  int8_t x = 0;
  int8_t y = 0;
  uint32_t flags = 0;
};

struct PageDirectionSpec {
  uint32_t delay = 0;
  std::vector<PageAnimFrameSpec> frames;
};

struct SpritePageSpec {
  uint32_t version = 1;
  std::array<PageGroupSpec, 4> groups{};
  uint8_t pageId = 1;
  std::vector<PageFrameSpec> frames;
  std::vector<std::array<PageDirectionSpec, 8>> animations;
  std::optional<int32_t> animationCount;  // a count other than animations.size()
};

struct AlphaPageSpec {
  uint32_t version = 1;
  std::array<std::array<PageSubPaletteSpec, 32>, 3> groups{};
  std::vector<PageFrameSpec> frames;
};

struct BlockPageSpec {
  uint32_t version = 1;
  PageGroupSpec palette{};
  std::vector<PageFrameSpec> frames;
  std::vector<std::array<int16_t, 8>> blocks;  // 1-based frame numbers, 0 none
  struct Cell {
    uint8_t width = 0;
    uint8_t height = 0;
    std::vector<uint8_t> data;  // width × height × 8
  };
  std::vector<Cell> cells;
  std::array<uint8_t, 256> table{};
};

std::vector<uint8_t> XBuildSpritePage(const SpritePageSpec& page);
std::vector<uint8_t> XBuildAlphaPage(const AlphaPageSpec& page);
std::vector<uint8_t> XBuildBlockPage(const BlockPageSpec& page);

// The payload of level chunk 1027 in the chunked layout: entries in order.
struct GraphicsListEntry {
  uint16_t id = 4097;  // 4097 sprite, 4098 block, 4099 alpha, 4100-4102 a value
  std::string name;
  uint32_t value = 0;
};
void XWriteGraphicsListChunked(ChunkBuilder& builder, const std::vector<GraphicsListEntry>& entries);

// The older flat layout. Names are written into 512-byte fields; a name of
// 512 characters fills its field without a terminator.
struct FlatGraphicsList {
  struct Sprite {
    std::string name;
    std::array<uint16_t, 4> palettes{};
  };
  struct Block {
    std::string name;
    uint16_t palette = 0;
  };
  std::vector<Sprite> sprites;  // slots 1..
  std::vector<Block> blocks;    // slots 1..
  std::optional<std::string> alpha;
};
void XWriteGraphicsListFlat(ChunkBuilder& builder, const FlatGraphicsList& list);

// A level file holding only chunk 1027 (with the format marker when chunked).
std::vector<uint8_t> XBuildGraphicsListLevel(bool chunked, const std::vector<GraphicsListEntry>& entries,
                                             const FlatGraphicsList& flat);

}  // namespace zarbo
