// The level tile store: tile pages whose frames carry any tile id in their
// extra words, and vis tables of any content and length. Every place is
// looked up; a tile found must be a frame of a loaded page whose extra word
// is that page's number.
#include <algorithm>

#include "game/render/level_block_graphics.h"
#include "graphics_fuzz.h"
#include "support/chunk_builder.h"
#include "zadu/sprite_set.h"

namespace {

// An 8-bit page of empty 1 × 1 frames with the given extra words.
std::vector<uint8_t> TilePage(const std::vector<uint16_t>& ids) {
  zarbo::ChunkBuilder b;
  b.mBegin(2).mU16(uint16_t(ids.size())).mEnd();
  b.mBegin(3).mS32(1).mEnd();
  b.mBegin(4).mU32(0).mEnd();
  b.mBegin(6);
  for (size_t i = 0; i < ids.size(); ++i) b.mU16(1).mU16(1).mU16(0).mU32(0);
  b.mEnd();
  b.mBegin(7).mEnd();
  b.mBegin(8).mBytes(std::vector<uint8_t>(768, 0x40)).mEnd();
  b.mBegin(9);
  for (uint16_t id : ids) b.mU16(id);
  b.mEnd();
  return b.mData();
}

}  // namespace

// Input: page count (byte, 0-3), frames per page (byte, 0-15), the frames'
// extra words (16-bit each), then the rest split in three for vis0, vis1, vis2.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zarbo;
  static GraphicsFuzzScope scope;
  XDSPInitSpriteSets();
  if (size < 2) return 0;
  const int32_t pages = data[0] % 4, frames = data[1] % 16;
  size_t at = 2;
  std::filesystem::create_directories(std::filesystem::path(XContentRoot()) / "lvl");
  for (int32_t n = 0; n < 4; ++n) {
    const std::string name = "lvl/Iso" + std::to_string(n) + ".bin";
    XDeleteFile(name);
    if (n >= pages) continue;
    std::vector<uint16_t> ids;
    for (int32_t f = 0; f < frames; ++f, at += 2)
      ids.push_back(at + 1 < size ? uint16_t(data[at] | (data[at + 1] << 8)) : uint16_t(f));
    const auto bytes = TilePage(ids);
    scope.mWrite(name.c_str(), bytes.data(), bytes.size());
  }
  const size_t rest = size > at ? size - at : 0, third = rest / 3;
  const char* names[3] = {"lvl/vis0.bin", "lvl/vis1.bin", "lvl/vis2.bin"};
  for (int32_t t = 0; t < 3; ++t) scope.mWrite(names[t], data + std::min(size, at + t * third), third);

  LevelBlockGraphics::mLoad("lvl.LVL");
  const int32_t count = LevelBlockGraphics::mPageCount();
  for (uint32_t place = 0; place < uint32_t(LevelVis_Places); ++place) {
    const LevelTile tile = LevelBlockGraphics::mGetTile(place);
    if (!tile.frame) continue;
    if (tile.frame->extra < 0 || tile.frame->extra >= count || !tile.frame->set) std::abort();
    if (tile.height != LevelBlockGraphics::mGetHeights(place & ~7u)[place & 7u]) std::abort();
  }
  LevelBlockGraphics::mFree();
  return 0;
}
