/*
 * Tests the level block view, which draws each cell's stacked tiles into a 4 x 3 grid seen through
 * a ring view. At night it lights ground tiles by summing light maps into a bank of an alpha
 * palette, and it also places lights over cells, draws the tiles under an item and picks the top
 * opaque layer under the mouse. The fixture writes a one-page tile set into a temporary Level
 * folder. Tests record tiles with mPut, and mLoad then writes the three vis files from those
 * placements and loads them. Pixels are read back from the root surface through the ring's origin.
 */
#include "game/graphics/level_block_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/map/map.h"
#include "game/graphics/graphics_test_scope.h"
#include "game/graphics/level_block_graphics.h"
#include "sprite/frame.h"
#include "content/image_files.h"
#include "content/sprite_encoder.h"
#include "content/sprite_set_file.h"
#include "zadu/palette.h"
#include "zadu/surface.h"

namespace zarbo {
namespace {

// Fixed-point one with 16 fractional bits: 20 * C is world coordinate 20, and `raw >> 16` recovers
// it.
constexpr int32_t C = 0x10000;
constexpr int32_t Columns = 4, Rows = 3;
// Tile ids of the level's one page: solid 10, solid 20, and 30 on the right
// half only (the left half transparent).
constexpr uint16_t Tile10 = 1, Tile20 = 2, TileHalf30 = 3;

// Builds a sprite-set file of three 32 x 16 frames, each filled with its palette index (10, 20,
// 30); the third has its left 16 columns transparent. The extras list maps frame order to tile ids
// 1, 2 and 3.
std::vector<uint8_t> TilePage() {
  SpriteSetFileContent content;
  content.pixelFormat = 1;
  for (int32_t value : {10, 20, 30}) {
    SpriteImage image(32, 16, value);
    if (value == 30) {
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) image.at(x, y) = SpriteImage::kTransparent;
      }
    }
    const auto rows = EncodeSpriteFrame(image, 2, 1);
    // The offset is taken before this frame's rows are appended, so it points at the start of its
    // own rows.
    content.frames.push_back({32, 16, 2, uint32_t(content.data.size())});
    content.data.insert(content.data.end(), rows.begin(), rows.end());
  }
  content.extras = {int16_t(Tile10), int16_t(Tile20), int16_t(TileHalf30)};
  for (int i = 0; i < 256; ++i) content.palette.push_back({uint8_t(i), uint8_t(255 - i), 7});
  return XTestSpriteSetFile(content);
}

// A 4 x 3 cell grid on a ring view whose origin lies inside its root, over
// a level whose tiles are placed per cell and layer.
class BlockView : public testing::Test {
 protected:
  BlockView() {
    std::filesystem::create_directories(scope.dir.mPath() / "Level");
    EXPECT_TRUE(XTestWriteFile(scope.dir.mFile("Level/Iso0.bin"), TilePage()));
    // The root surface is exactly the grid in pixels: 128 x 48 at 16 bits.
    root = XDSPCreateSurface(Columns * 32, Rows * 16, 16, XDSPCreate_PlainMemory);
    // The ring's origin (72, 20) lies inside the root, so view pixels wrap around the root's
    // edges; mPixel undoes this.
    ring = XDSPCreateView(root, 72, 20, 0, 0, XDSPView_Ring);
    EXPECT_NE(ring, nullptr);
    EXPECT_EQ(grid.mAllocate(Columns * 32, Rows * 16), 1);
    CellGridOrigin origin;
    // The picking test relies on ground state 7 at world (20, 30).
    origin.ground.point = FixedVector3(XFixed(20 * C), XFixed(30 * C), XFixed(0));
    origin.ground.state = 7;
    origin.climbed.point = FixedVector3(XFixed(21 * C), XFixed(30 * C), XFixed(0));
    origin.climbed.state = 0;
    grid.mRebuildAll(origin);
    view.mpGrid = &grid;
    view.mpView = ring;

    // 32 banks of 256 entries; bank b, entry i has colour (8b, i, 200), so one index gives a
    // different screen value in each bank and a test can tell the bank from its pixel.
    alpha = XDSPCreatePalette(256, 32);
    for (int32_t bank = 0; bank < 32; ++bank) {
      uint8_t colours[256][4] = {};
      for (int i = 0; i < 256; ++i) {
        colours[i][0] = uint8_t(bank * 8);
        colours[i][1] = uint8_t(i);
        colours[i][2] = 200;
      }
      XDSPSetPaletteEntries(alpha, colours, bank * 256, 256);
    }
    // Kind 1 and 4 maps hold 5 everywhere, kind 2 holds 7, kind 3 holds (x + y) mod 8.
    const int32_t sizes[5][2] = {{0, 0}, {240, 113}, {152, 73}, {108, 52}, {240, 113}};
    // Index 0 of sizes is unused because kind 0 gets no map; kinds 1 to 4 become frames 0 to 3.
    for (int32_t kind = 1; kind < 5; ++kind) {
      SpriteImage map(sizes[kind][0], sizes[kind][1]);
      for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) map.at(x, y) = kind == 2 ? 7 : kind == 3 ? (x + y) % 8 : 5;
      }
      maps.mAdd(map, XDSPFrame_Raw);
    }
    // mFinish must come before mFrame hands out the frames below.
    maps.mFinish();
    view.mpAlphaPalette = alpha;
    for (int32_t kind = 1; kind < 5; ++kind) view.mapLightMaps[size_t(kind)] = maps.mFrame(kind - 1);
  }
  // Releases what mLoad loaded, so no test sees another's tiles.
  ~BlockView() override { LevelBlockGraphics::mFree(); }

  // Layer `layer` of cell (column, row) shows the tile at that height.
  void mPut(int32_t column, int32_t row, int32_t layer, uint16_t tile, uint8_t height) {
    // The place is the cell's visBase plus the layer; a second mPut at the same place replaces the
    // first, which lets a test change one layer per case.
    mPlaced[grid.mCellAt(column, row)->visBase + uint32_t(layer)] = {tile, height};
  }
  // vis0 holds a 16-bit little-endian record number for each place, vis1 its height, and vis2 four
  // bytes per record with the tile id's low byte first. Records are numbered from 1 in ascending
  // place order, and unplaced places keep the zero fill. mPut calls made after this are not seen
  // until it runs again.
  void mLoad() {
    std::vector<uint8_t> vis0(LevelVis_Places * 2), vis1(LevelVis_Places), vis2(LevelTile_Amount * 4);
    uint16_t record = 1;
    for (const auto& [place, entry] : mPlaced) {
      vis0[2 * place] = uint8_t(record);
      vis0[2 * place + 1] = uint8_t(record >> 8);
      vis1[place] = entry.second;
      vis2[4 * record] = uint8_t(entry.first);
      ++record;
    }
    EXPECT_TRUE(XTestWriteFile(scope.dir.mFile("Level/vis0.bin"), vis0));
    EXPECT_TRUE(XTestWriteFile(scope.dir.mFile("Level/vis1.bin"), vis1));
    EXPECT_TRUE(XTestWriteFile(scope.dir.mFile("Level/vis2.bin"), vis2));
    LevelBlockGraphics::mLoad("Level.lvl");
  }

  // The pixel at view point (x, y), through the ring.
  uint16_t mPixel(int32_t x, int32_t y) const {
    // For view (37, 25): rx = 109 % 128 = 109 and ry = 45 % 48 = 45; for x = 63, rx = 135 % 128 =
    // 7 wraps to the root's left side.
    const int32_t rx = (72 + x) % root->width, ry = (20 + y) % root->height;
    uint16_t value;
    // Two bytes per 16-bit pixel; memcpy reads it without an aligned access.
    std::memcpy(&value, root->pixels + ry * root->pitch + rx * 2, 2);
    return value;
  }
  // The screen value of a palette entry.
  static uint16_t Screen(const XDSPPalette* palette, int32_t bank, int32_t index) {
    return static_cast<const uint16_t*>(palette->screen)[bank * 256 + index];
  }
  uint16_t mShaded(int32_t index) const {
    // Uses the tile of the lowest placed place (the map's first key) and its palette at the view's
    // light index, which gives the unlit screen value of an index.
    const LevelTile tile = LevelBlockGraphics::mGetTile(mPlaced.begin()->first);
    return Screen((*tile.palettes)[size_t(view.miLightIndex)], 0, index);
  }

  GraphicsTestScope scope;
  XDSPSurface* root = nullptr;
  XDSPSurface* ring = nullptr;
  CellGrid grid;
  LevelBlockView view;
  XDSPPalette* alpha = nullptr;
  TestSpriteSet maps{1};
  std::map<uint32_t, std::pair<uint16_t, uint8_t>> mPlaced;
};

// Kind 1 maps hold 5 and kind 2 maps hold 7, so one light gives bank 5 or 7, both give 12, and six
// kind-2 lights give 42, held at 31. With dx 230 the 240-wide kind-1 map ends 22 pixels into the
// 32-wide tile.
TEST_F(BlockView, GroundTilesAreLitAtNightAndShadedOtherwise) {
  struct Case {
    const char* name;
    uint8_t height;
    int32_t night;
    std::vector<int32_t> kinds;
    int32_t bank;  // -1: shaded
    int32_t dx = 0;
  } cases[] = {
      {"height 3 at night, one light", 3, 1, {1}, 5},
      {"height 2 at night, one light", 2, 1, {2}, 7},
      {"two lights sum their maps", 3, 1, {1, 2}, 12},
      {"six lights are held at the last bank", 3, 1, {2, 2, 2, 2, 2, 2}, 31},
      {"height 4", 4, 1, {1}, -1},
      {"day", 3, 0, {1}, -1},
      {"no light", 3, 1, {}, -1},
      {"a map short of the tile leaves it shaded", 3, 1, {1}, -1, 230},
  };
  // Layer 0 stays fixed; each case replaces only layer 1 before reloading.
  mPut(1, 1, 0, Tile20, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mPut(1, 1, 1, Tile10, c.height);
    mLoad();
    // Light index 4 at night and 1 by day, the same index mShaded reads the palette at.
    view.miLightIndex = c.night ? 4 : 1;
    view.miNight = c.night;
    CellRecord& cell = *grid.mCellAt(1, 1);
    // Clears the previous case's light entries, which would otherwise add up across cases.
    CellGrid::mResetCell(cell);
    for (int32_t kind : c.kinds) CellGrid::mAddLightEntry(cell, kind, c.dx, 0);
    // (32, 16) is the pixel origin of cell (1, 1): column 1 * 32, row 1 * 16.
    view.mDrawBlockColumn(cell, 32, 16);
    const uint16_t expected = c.bank < 0 ? mShaded(10) : Screen(alpha, c.bank, 10);
    // The first and last corners of the tile both check the whole tile is covered by one bank.
    EXPECT_EQ(mPixel(32 + 5, 16 + 9), expected);
    EXPECT_EQ(mPixel(32 + 31, 16 + 15), expected);
    // A full column leaves depth 64 and next layer 8, the same values mFinishCells leaves.
    EXPECT_EQ(cell.depth, 64);
    EXPECT_EQ(cell.nextLayer, 8);
  }
}

TEST_F(BlockView, PlacedLightsLayTheirMapOverTheCells) {
  mPut(1, 0, 0, Tile10, 3);
  mPut(2, 1, 0, Tile10, 3);
  mLoad();
  view.miNight = 1;
  view.miLightIndex = 4;
  // World (64, 64) is iso-plane pixel (4096, 2048): view pixel (64, 24).
  const FixedVector3 point(XFixed(64 * C), XFixed(64 * C), XFixed(0));
  // The aligned origin is the iso-plane pixel minus the view pixel, and mPlaceLight returns 1 when
  // the light is laid over at least one cell.
  ASSERT_EQ(view.mPlaceLight(point, 3, 4096 - 64, 2048 - 24), 1);
  // Kind 3 (108 x 52) covers columns 1-2 and rows 0-2; its map starts at view (10, -2).
  for (int32_t row = 0; row < Rows; ++row) {
    for (int32_t column = 0; column < Columns; ++column) {
      const CellRecord& cell = *grid.mCellAt(column, row);
      // The 108-wide map spans view x 10 to 117, so columns 0 (x 0 to 31) and 3 (x 96 to 127) are
      // cut by its edges and get no entry.
      EXPECT_EQ(cell.lightCount, column >= 1 && column <= 2 ? 1 : 0) << column << ", " << row;
    }
  }
  // Cell (1, 0) starts at view (32, 0), and the map starts at (10, -2), so the entry's offset is
  // (32 - 10, 0 + 2) = (22, 2).
  EXPECT_EQ(grid.mCellAt(1, 0)->lights[0].dx, 22);
  EXPECT_EQ(grid.mCellAt(1, 0)->lights[0].dy, 2);
  view.mFinishCells();
  for (auto [x, y] : {std::pair{32, 0}, {40, 7}, {63, 15}, {64, 16}, {95, 31}}) {
    // The kind-3 value at map position (x - 10, y + 2) picks the bank; at (40, 7) it is (30 + 9) %
    // 8 = 7.
    EXPECT_EQ(mPixel(x, y), Screen(alpha, ((x - 10) + (y + 2)) % 8, 10)) << x << ", " << y;
  }

  // A seventh light finds the cell full; lights wholly outside the view are skipped.
  for (int32_t i = 0; i < 6; ++i) view.mPlaceLight(point, 1, 4096 - 64, 2048 - 24);
  EXPECT_EQ(grid.mCellAt(1, 0)->lightCount, 6);
  EXPECT_EQ(grid.mCellAt(1, 0)->lights[5].kind, 1);
  // Clears the counts so the refusals below are seen from zero.
  grid.mResetLitCells();
  const struct {
    int32_t alignedX, alignedY;
  } outside[] = {{4096 - 64 - 200, 2048 - 24},
                 {4096 - 64 + 200, 2048 - 24},
                 {4096 - 64, 2048 - 24 + 60},
                 {4096 - 64, 2048 - 24 - 90}};
  // Lowering aligned x by 200 moves the map to view x 210, past the 128-pixel grid; the other
  // offsets push it past the left, top or bottom edge in the same way.
  for (const auto& o : outside) EXPECT_EQ(view.mPlaceLight(point, 3, o.alignedX, o.alignedY), 0);
  // Kinds 0 and 5 lie outside the kinds 1 to 4 given maps in the fixture, and place nothing.
  EXPECT_EQ(view.mPlaceLight(point, 0, 4096 - 64, 2048 - 24), 0);
  EXPECT_EQ(view.mPlaceLight(point, 5, 4096 - 64, 2048 - 24), 0);
  for (int32_t row = 0; row < Rows; ++row) {
    for (int32_t column = 0; column < Columns; ++column) EXPECT_EQ(grid.mCellAt(column, row)->lightCount, 0);
  }
}

// With bottom row 2, row 2 is drawn up to height 4 (top tile 20) and row 1, one row higher, up to
// height 6 (tile 10); bottom row 3 lifts each row by one more layer. onTop draws both rows to
// height 8, and row 0 is drawn in none of the cases.
TEST_F(BlockView, TilesUnderAnItemRiseByRowAndTheRestFinish) {
  // Every cell: heights 2, 4, 6, 8 with tiles 10, 20, 10, 20.
  for (int32_t row = 0; row < Rows; ++row) {
    for (int32_t column = 0; column < Columns; ++column) {
      for (int32_t layer = 0; layer < 4; ++layer)
        mPut(column, row, layer, layer % 2 ? Tile20 : Tile10, uint8_t(2 * layer + 2));
    }
  }
  mLoad();
  struct Case {
    int32_t height, onTop, bottom;
    int32_t depth[Rows];  // of columns 1-2
    int32_t top[Rows];    // the value on top, 0 for nothing drawn
  } cases[] = {
      {0, 0, 2, {0, 6, 4}, {0, 10, 20}},
      {0, 0, 3, {0, 8, 6}, {0, 20, 10}},  // row 3 lies below the grid and still counts
      {0, 1, 2, {0, 8, 8}, {0, 20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.onTop << " " << c.bottom);
    // Clearing the root makes cells that were not drawn read 0.
    std::memset(root->pixels, 0, size_t(root->pitch) * size_t(root->height));
    // Resets every cell's depth so the cases do not build on each other.
    grid.mResetAll();
    view.mDrawBlocksUnder(1, 1, 2, c.bottom, c.height, c.onTop);
    for (int32_t row = 0; row < Rows; ++row) {
      for (int32_t column = 0; column < Columns; ++column) {
        const bool under = column >= 1 && column <= 2;
        EXPECT_EQ(grid.mCellAt(column, row)->depth, under ? c.depth[row] : 0) << column << ", " << row;
        const uint16_t top = under && c.top[row] ? mShaded(c.top[row]) : 0;
        EXPECT_EQ(mPixel(column * 32 + 3, row * 16 + 3), top) << column << ", " << row;
      }
    }
  }
  // mFinishCells completes every cell, drawn or not, so each shows its top layer, tile 20 at
  // height 8.
  view.mFinishCells();
  for (int32_t row = 0; row < Rows; ++row) {
    for (int32_t column = 0; column < Columns; ++column) {
      EXPECT_EQ(grid.mCellAt(column, row)->depth, 64);
      EXPECT_EQ(grid.mCellAt(column, row)->nextLayer, 8);
      EXPECT_EQ(mPixel(column * 32 + 31, row * 16), mShaded(20));
    }
  }
}

TEST_F(BlockView, LightMapsAreTheAlphaPagesFirstFrames) {
  AlphaPageSpec page;
  page.groups[0].fill(PageGreys());
  // Frame n holds the single value n; the check below shows that kind k takes frame k and that
  // frame 0 is left to no kind.
  for (uint8_t n = 0; n < 6; ++n) page.frames.push_back(PageFrameSpec::Raw(1, 1, {n}));
  scope.mWrite("lights.asp", XBuildAlphaPage(page));
  GraphicsManager& graphics = *scope.graphics;
  ASSERT_EQ(graphics.mLoadAlphaPage(0, "lights.asp", 0), 1);
  graphics.mSelectAlphaPalette(4);
  view.mTakeAlphaPage(graphics);
  const AlphaPage& alpha = graphics.mAlphaPage();
  EXPECT_EQ(view.mpAlphaPalette, alpha.mpDisplay);
  EXPECT_EQ(view.mapLightMaps[0], nullptr);
  for (int32_t kind = 1; kind < LightKind_Amount; ++kind) {
    ASSERT_NE(view.mapLightMaps[size_t(kind)], nullptr);
    // data[2] skips the two-byte row length that begins the frame's data.
    EXPECT_EQ(view.mapLightMaps[size_t(kind)]->data[2], kind);  // the first pixel after the row length
  }
}

// The light maps as the game has them: frames of the alpha page read by the
// graphics store, each keeping its own rows.
TEST_F(BlockView, AlphaPageLightMapsLightTheTilesUnderThem) {
  AlphaPageSpec page;
  for (auto& group : page.groups)
    for (int32_t bank = 0; bank < 32; ++bank) group[size_t(bank)] = PageGreys(uint8_t(4 * bank));
  // Frame 0 is a 1 x 1 filler; the light maps are frames 1 to 3.
  page.frames.push_back(PageFrameSpec::Raw(1, 1, {0}));
  // Kinds 1 and 2 hold 5 and 7 over their whole size; kind 3 is shorter
  // than a tile (31 x 15).
  const int32_t sizes[3][3] = {{240, 113, 5}, {152, 73, 7}, {31, 15, 5}};
  for (const auto& size : sizes) {
    page.frames.push_back(
        PageFrameSpec::Raw(int16_t(size[0]), int16_t(size[1]),
                           std::vector<uint8_t>(size_t(size[0] * size[1]), uint8_t(size[2]))));
  }
  scope.mWrite("lights.asp", XBuildAlphaPage(page));
  GraphicsManager& graphics = *scope.graphics;
  ASSERT_EQ(graphics.mLoadAlphaPage(0, "lights.asp", 0), 1);
  graphics.mSelectAlphaPalette(4);
  view.mTakeAlphaPage(graphics);
  ASSERT_NE(view.mpAlphaPalette, nullptr);

  // Kind 2 is 152 x 73, so offset (120, 57) fits a 32 x 16 tile exactly. 209 + 32 = 241 is one
  // column past the 240-wide kind 1, and 58 + 16 = 74 is one row past kind 2. A map too short
  // leaves the tile shaded even when the other map fits.
  struct Case {
    const char* name;
    std::vector<int32_t> kinds;
    int32_t bank;  // -1: shaded
    int32_t dx = 0, dy = 0;
  } cases[] = {
      {"one light", {1}, 5},
      {"two lights sum their maps", {1, 2}, 12},
      {"laid inside the map", {2}, 7, 120, 57},
      {"a map shorter than the tile", {3}, -1},
      {"a map one column short", {1}, -1, 209},
      {"a map one row short", {2}, -1, 0, 58},
      {"one of two maps short", {1, 3}, -1},
  };
  mPut(1, 1, 0, Tile10, 3);
  mLoad();
  view.miLightIndex = 4;
  view.miNight = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(root->pixels, 0, size_t(root->pitch) * size_t(root->height));
    CellRecord& cell = *grid.mCellAt(1, 1);
    CellGrid::mResetCell(cell);
    for (int32_t kind : c.kinds) CellGrid::mAddLightEntry(cell, kind, c.dx, c.dy);
    view.mDrawBlockColumn(cell, 32, 16);
    const uint16_t expected = c.bank < 0 ? mShaded(10) : Screen(view.mpAlphaPalette, c.bank, 10);
    if (c.bank >= 0) {
      // Confirms that lit and shaded values differ, so a lit case cannot pass by giving the shaded
      // value.
      EXPECT_NE(expected, mShaded(10));
    }
    EXPECT_EQ(mPixel(32 + 5, 16 + 9), expected);
    EXPECT_EQ(mPixel(32 + 31, 16 + 15), expected);
  }
}

TEST_F(BlockView, ALayerWithoutItsTileStopsTheColumn) {
  mPut(0, 0, 0, Tile10, 2);
  // Tile id 99 is not on the page.
  mPut(0, 0, 1, 99, 3);  // no such tile
  mPut(0, 0, 2, Tile20, 4);
  mLoad();
  CellRecord& cell = *grid.mCellAt(0, 0);
  // Drawing stops at the layer whose tile is missing: depth 3 and next layer 1 are that layer's
  // height and index.
  view.mDrawBlocksUpTo(cell, 10, 0, 0);
  EXPECT_EQ(cell.depth, 3);
  EXPECT_EQ(cell.nextLayer, 1);
  view.mDrawBlockColumn(cell, 0, 0);
  // Layer 2's tile 20 is never drawn over tile 10.
  EXPECT_EQ(mPixel(0, 0), mShaded(10));
}

TEST_F(BlockView, PickingFindsTheTopOpaqueLayer) {
  mPut(1, 1, 0, Tile10, 2);
  mPut(1, 1, 1, TileHalf30, 4);
  mLoad();
  Map& map = scope.world->moMap;
  const CellRecord& cell = *grid.mCellAt(1, 1);
  struct Case {
    int32_t x, y, climbs;
  } cases[] = {{32 + 20, 16 + 3, 4}, {32 + 3, 16 + 3, 2}, {0, 0, 0}, {-1, 20, 0}, {40, 48, 0}, {128, 20, 0}};
  // (52, 19) lies in the opaque right half of tile 30 at height 4. (35, 19) falls through its
  // transparent left half to layer 0 at height 2. (0, 0) is an empty cell, and the last three
  // points lie left of, below or right of the grid.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    const BlockPick pick = view.mPickAtMouse(map, c.x, c.y);
    EXPECT_EQ(pick.climbs, c.climbs);
    EXPECT_EQ(pick.picked, c.climbs ? 1 : 0);
    if (!c.climbs) {
      EXPECT_EQ(pick.cell, nullptr);
      continue;
    }
    // From ground state 7 four climbs rise a cell and move (+1, +1); two move (+1, +1) only.
    const int32_t x = (cell.ground.point.x.raw >> 16) + 1, y = (cell.ground.point.y.raw >> 16) + 1;
    EXPECT_EQ(pick.point.x.raw, x * C);
    EXPECT_EQ(pick.point.y.raw, y * C);
    EXPECT_EQ(pick.point.z.raw, c.climbs == 4 ? C : 0);
    // The picked cell is the map's cell at the picked point.
    EXPECT_EQ(pick.cell, map.mGetCell(x, y));
    EXPECT_EQ(pick.building, nullptr);
  }
}

}  // namespace
}  // namespace zarbo
