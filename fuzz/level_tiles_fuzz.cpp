// The level tile store: tile pages whose frames carry any tile id in their
// extra words, and vis tables of any content and length. Every place is
// looked up; a tile found must be a frame of a loaded page whose extra word
// is that page's number. Then a small cell grid on a ring view is built over
// the first place with a tile, drawn by day and at night under lights of
// every kind, and picked at every pixel.
#include <algorithm>
#include <cstring>

#include "game/world/world.h"
#include "game/graphics/cell_grid.h"
#include "game/graphics/level_block_graphics.h"
#include "game/graphics/level_block_view.h"
#include "graphics_fuzz.h"
#include "sprite/draw_sprite.h"
#include "content/chunk_builder.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"

namespace {

constexpr int kTileRowBytes = 2 + 32;

// An 8-bit page of 32 × 16 tiles (raw rows, all sharing one picture with a
// transparent stripe) with the given extra words.
std::vector<uint8_t> TilePage(const std::vector<uint16_t>& ids) {
  std::vector<uint8_t> rows;
  for (int y = 0; y < 16; ++y) {
    rows.push_back(kTileRowBytes);
    rows.push_back(0);
    for (int x = 0; x < 32; ++x) rows.push_back(uint8_t(x < 4 ? 0 : x * 8 + y));
  }
  zarbo::ChunkBuilder b;
  b.mBegin(2).mU16(uint16_t(ids.size())).mEnd();
  b.mBegin(3).mS32(1).mEnd();
  b.mBegin(4).mU32(uint32_t(rows.size())).mEnd();
  b.mBegin(6);
  for (size_t i = 0; i < ids.size(); ++i) b.mU16(32).mU16(16).mU16(1).mU32(0);
  b.mEnd();
  b.mBegin(7).mBytes(rows).mEnd();
  b.mBegin(8).mBytes(std::vector<uint8_t>(768, 0x40)).mEnd();
  b.mBegin(9);
  for (uint16_t id : ids) b.mU16(id);
  b.mEnd();
  return b.mData();
}

// The light maps of kinds 1-4 (raw rows of growing banks) and a 32-bank
// palette for them, made once.
struct LightMaps {
  zarbo::XDSPSpriteSet* set = nullptr;
  zarbo::XDSPPalette* palette = nullptr;

  LightMaps() {
    using namespace zarbo;
    size_t bytes = 0;
    for (int32_t kind = 1; kind < LightKind_Amount; ++kind) {
      const LightSize size = LightSizeOf(kind);
      bytes += size_t(size.width + 2) * size_t(size.height);
    }
    set = XDSPCreateSpriteSet(LightKind_Amount - 1, int32_t(bytes), 0);
    palette = XDSPCreatePalette(256, 32);
    if (!set || !palette) std::abort();
    set->frameCount = LightKind_Amount - 1;
    set->pixelFormat = 1;
    uint8_t* at = set->pixelData;
    for (int32_t kind = 1; kind < LightKind_Amount; ++kind) {
      const LightSize size = LightSizeOf(kind);
      XDSPSpriteFrame& frame = set->frames[kind - 1];
      frame = {int16_t(size.width), int16_t(size.height), 1, 0, at, set};
      for (int32_t y = 0; y < size.height; ++y) {
        at[0] = uint8_t((size.width + 2) & 0xff);
        at[1] = uint8_t((size.width + 2) >> 8);
        for (int32_t x = 0; x < size.width; ++x) at[2 + x] = uint8_t((x + y) % 40);
        at += size.width + 2;
      }
    }
  }
};

// Draws the grid's tiles over the first place that has one.
void DrawGrid(uint32_t firstPlace, const uint8_t* data, size_t size) {
  using namespace zarbo;
  static LightMaps lights;
  constexpr int32_t Columns = 5, Rows = 4;
  XDSPSurface* root = XDSPCreateSurface(Columns * Cell_Width, Rows * Cell_Height, 16, XDSPCreate_PlainMemory);
  XDSPSurface* ring = root ? XDSPCreateView(root, 40, 24, 0, 0, XDSPView_Ring) : nullptr;
  if (!ring) std::abort();
  CellGrid grid;
  if (!grid.mAllocate(Columns * Cell_Width, Rows * Cell_Height)) std::abort();
  const int32_t half = int32_t(firstPlace / 8 % 2);
  const int32_t cell = int32_t(firstPlace / 16);
  CellGridOrigin origin;
  origin.ground.point = FixedVector3(XFixed((cell % 128) << 16), XFixed((cell / 128) << 16), XFixed(0));
  origin.ground.state = size ? data[size - 1] % 8 : 0;
  origin.climbed.point = origin.ground.point;
  origin.climbed.state = half;
  grid.mRebuildAll(origin);

  LevelBlockView view;
  view.mpGrid = &grid;
  view.mpView = ring;
  view.mpAlphaPalette = lights.palette;
  for (int32_t kind = 1; kind < LightKind_Amount; ++kind)
    view.mapLightMaps[size_t(kind)] = &lights.set->frames[kind - 1];
  for (int32_t night = 0; night < 2; ++night) {
    view.miNight = night;
    view.miLightIndex = night ? 4 : 1;
    grid.mResetAll();
    // World (64, 64) is iso-plane pixel (4096, 2048); lights of every kind
    // around the view, the input's bytes moving them.
    const FixedVector3 centre(XFixed(64 << 16), XFixed(64 << 16), XFixed(0));
    for (int32_t i = 0; i < 12; ++i) {
      const int32_t shiftX = size > size_t(i) ? int32_t(data[i]) - 128 : 0;
      const int32_t shiftY = size > size_t(i + 12) ? int32_t(data[i + 12]) - 128 : 0;
      view.mPlaceLight(centre, i % 5, 4096 - 80 + shiftX, 2048 - 32 + shiftY);
    }
    view.mDrawBlocksUnder(1, 1, 3, 2, size > 24 ? data[24] % 8 : 0, night);
    view.mFinishCells();
    for (int32_t row = 0; row < Rows; ++row) {
      for (int32_t column = 0; column < Columns; ++column) {
        const CellRecord& record = *grid.mCellAt(column, row);
        if (record.depth != Cell_DepthComplete || record.nextLayer != Cell_Layers) std::abort();
        if (record.lightCount < 0 || record.lightCount > Cell_Lights) std::abort();
      }
    }
  }
  grid.mShift(size > 25 ? data[25] % 5 - 2 : 1, size > 26 ? data[26] % 5 - 2 : -1, origin);
  for (int32_t y = -1; y <= Rows * Cell_Height; y += 3) {
    for (int32_t x = -1; x <= Columns * Cell_Width; x += 5) {
      const BlockPick pick = view.mPickAtMouse(XWorld().moMap, x, y);
      if (pick.picked && (pick.climbs <= 0 || !pick.cell)) std::abort();
    }
  }
  XDSPDestroySurface(ring);
  XDSPDestroySurface(root);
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
  uint32_t firstPlace = 0;
  bool found = false;
  // Places past the entries vis0 holds have none (a few of them are looked up too).
  const uint32_t places = std::min<uint32_t>(uint32_t(LevelVis_Places), uint32_t(third / 2 + 8));
  for (uint32_t place = 0; place < places; ++place) {
    const LevelTile tile = LevelBlockGraphics::mGetTile(place);
    if (!tile.frame) continue;
    if (!found) firstPlace = place & ~7u;
    found = true;
    if (tile.frame->extra < 0 || tile.frame->extra >= count || !tile.frame->set) std::abort();
    if (tile.height != LevelBlockGraphics::mGetHeights(place & ~7u)[place & 7u]) std::abort();
  }
  DrawGrid(firstPlace, data, size);
  LevelBlockGraphics::mFree();
  return 0;
}
