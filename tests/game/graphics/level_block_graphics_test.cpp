/*
 * Checks LevelBlockGraphics, which loads a level's tile pages Iso0.bin, Iso1.bin and so on, plus
 * its vis0, vis1 and vis2 tables, from the folder named like the level file without its extension.
 * It then answers tile and height lookups by place. The tests cover where page loading stops, ids
 * or indices that name no tile, short, missing and overlong tables, and pages that hold nothing.
 * Its state is reached through static calls and lasts until mFree, so the fixture frees it after
 * each test. The shading tests compare mShadePalette and a block page's eight tinted palettes with
 * a double-precision reference, and check which palette and sprite bank each phase picks.
 */
#include "game/graphics/level_block_graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/world/level_record.h"
#include "game/graphics/graphics_test_scope.h"
#include "content/image_files.h"
#include "content/sprite_encoder.h"
#include "content/sprite_set_file.h"
#include "platform/dialogs.h"
#include "zadu/palette.h"
#include "zadu/sprite_set.h"

namespace zarbo {
namespace {

// An 8-bit tile page of 2 × 2 frames, one per tile id.
std::vector<uint8_t> TilePage(const std::vector<int16_t>& ids) {
  // Each frame is the same encoded 2×2 image, its data offset taken from the bytes added so far;
  // the ids become the frames' extra words, one per frame, and the palette is 256 greys.
  SpriteSetFileContent content;
  content.pixelFormat = 1;
  for (size_t i = 0; i < ids.size(); ++i) {
    const auto rows = EncodeSpriteFrame(SpriteImage(2, 2, 5), 1, 1);
    content.frames.push_back({2, 2, 1, uint32_t(content.data.size())});
    content.data.insert(content.data.end(), rows.begin(), rows.end());
  }
  content.extras = ids;
  for (int i = 0; i < 256; ++i) content.palette.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
  return XTestSpriteSetFile(content);
}

class LevelTiles : public testing::Test {
 protected:
  // LevelBlockGraphics is used through static calls, so freeing here keeps one test's pages and
  // tables out of the next.
  ~LevelTiles() override { LevelBlockGraphics::mFree(); }

  void mWrite(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(XTestWriteFile(scope.dir.mFile("Level/" + name), bytes));
  }
  // vis tables with one tile per (place, vis2 record, tile id, height).
  struct Entry {
    uint32_t place;
    uint16_t record;
    uint16_t id;
    uint8_t height;
  };
  void mWriteVis(const std::vector<Entry>& entries) {
    // vis0 holds a two-byte record index per place, vis1 one height byte per place, and vis2 four
    // bytes per record, the first two being the tile id; places not listed stay 0.
    std::vector<uint8_t> vis0(LevelVis_Places * 2), vis1(LevelVis_Places), vis2(LevelTile_Amount * 4);
    for (const Entry& e : entries) {
      vis0[2 * e.place] = uint8_t(e.record);
      vis0[2 * e.place + 1] = uint8_t(e.record >> 8);
      vis1[e.place] = e.height;
      // Record indices at or past LevelTile_Amount are written to vis0 only, so the loader meets
      // an index with no vis2 entry.
      if (e.record < LevelTile_Amount) {
        vis2[4 * e.record] = uint8_t(e.id);
        vis2[4 * e.record + 1] = uint8_t(e.id >> 8);
      }
    }
    mWrite("vis0.bin", vis0);
    mWrite("vis1.bin", vis1);
    mWrite("vis2.bin", vis2);
  }

  GraphicsTestScope scope;
};

TEST_F(LevelTiles, PagesLoadUpToTheFirstMissingAndExtraWordsBecomePageNumbers) {
  std::filesystem::create_directories(scope.dir.mPath() / "Level");
  // Iso5.bin is left out, so Iso6.bin sits past the gap.
  for (int n : {0, 1, 2, 3, 4, 6}) mWrite("Iso" + std::to_string(n) + ".bin", TilePage({int16_t(100 + n)}));
  mWriteVis({{LevelVisPlace(3, 4, 1, 2), 7, 102, 3}, {LevelVisPlace(5, 5, 0, 0), 8, 106, 2}});
  EXPECT_EQ(LevelBlockGraphics::mLoad("LEVEL.LVL"), 1);
  // Loading stops at the first missing page, so pages 0 to 4 make five.
  EXPECT_EQ(LevelBlockGraphics::mPageCount(), 5);

  const LevelTile tile = LevelBlockGraphics::mGetTile(LevelVisPlace(3, 4, 1, 2));
  ASSERT_NE(tile.frame, nullptr);
  // Id 102 is on Iso2.bin, and the frame's extra now reads 2, its page number, in place of the id.
  EXPECT_EQ(tile.frame->extra, 2);
  EXPECT_EQ(tile.height, 3);
  ASSERT_NE(tile.palettes, nullptr);
  for (XDSPPalette* palette : *tile.palettes) EXPECT_NE(palette, nullptr);
  const auto heights = LevelBlockGraphics::mGetHeights(LevelVisPlace(3, 4, 1, 0));
  // The eight heights start at the given place: the tile stored with last coordinate 2 and height
  // 3 shows at index 2.
  EXPECT_EQ(heights, (std::array<uint8_t, 8>{0, 0, 3, 0, 0, 0, 0, 0}));
  // Page 6 is past the missing page 5: its tile is not there.
  EXPECT_EQ(LevelBlockGraphics::mGetTile(LevelVisPlace(5, 5, 0, 0)).frame, nullptr);
  // This place has record 0, whose id 0 is on no page.
  EXPECT_EQ(LevelBlockGraphics::mGetTile(LevelVisPlace(0, 0, 0, 0)).frame, nullptr);
  // Starting four places before the end, only indices 0 to 3 lie inside the table; index 3, the
  // last place, reads 0 because nothing was written there.
  EXPECT_EQ(LevelBlockGraphics::mGetHeights(LevelVis_Places - 4)[3], 0);  // the rest lies outside

  LevelBlockGraphics::mFree();
  EXPECT_EQ(LevelBlockGraphics::mPageCount(), 0);
  EXPECT_EQ(LevelBlockGraphics::mGetTile(LevelVisPlace(3, 4, 1, 2)).frame, nullptr);
}

TEST_F(LevelTiles, GarbageIdsAndIndicesMeanNoTile) {
  std::filesystem::create_directories(scope.dir.mPath() / "Level");
  // The page's extra words are -1, 20480 and 9; only 9 is reached by a vis entry whose record is
  // also valid.
  mWrite("Iso0.bin", TilePage({-1, 20480, 9}));
  // Place 0 points at record 0xffff, past vis2; place 1's record holds id 0xffff, place 2's holds
  // 20480 and place 3's holds 9.
  mWriteVis({{0, 0xffff, 0, 1}, {1, 3, 0xffff, 1}, {2, 4, 20480, 1}, {3, 5, 9, 1}});
  XTraceCapture trace;
  LevelBlockGraphics::mLoad("Level.lvl");
  for (uint32_t place : {0u, 1u, 2u}) EXPECT_EQ(LevelBlockGraphics::mGetTile(place).frame, nullptr) << place;
  EXPECT_NE(LevelBlockGraphics::mGetTile(3).frame, nullptr);
  // LevelVis_Places itself is one past the last place and gives no tile.
  EXPECT_EQ(LevelBlockGraphics::mGetTile(LevelVis_Places).frame, nullptr);
  EXPECT_TRUE(trace.mContains("tile id 65535 outside the table"));
  EXPECT_TRUE(trace.mContains("vis0 entry 65535 outside vis2"));
  EXPECT_TRUE(trace.mContains("vis2 tile id 65535"));
}

TEST_F(LevelTiles, ShortTablesAreZeroFilledAndMissingOnesCleared) {
  std::filesystem::create_directories(scope.dir.mPath() / "Level");
  std::filesystem::create_directories(scope.dir.mPath() / "Second");
  mWrite("Iso0.bin", TilePage({9}));
  mWriteVis({{LevelVisPlace(0, 0, 0, 0), 5, 9, 2}, {LevelVisPlace(127, 127, 1, 7), 6, 9, 4}});
  LevelBlockGraphics::mLoad("Level.lvl");
  ASSERT_NE(LevelBlockGraphics::mGetTile(LevelVisPlace(127, 127, 1, 7)).frame, nullptr);
  // A short vis1: the last place reads height 0.
  mWrite("vis1.bin", std::vector<uint8_t>(100, 2));
  LevelBlockGraphics::mLoad("Level.lvl");
  EXPECT_EQ(LevelBlockGraphics::mGetTile(LevelVisPlace(0, 0, 0, 0)).height, 2);
  EXPECT_EQ(LevelBlockGraphics::mGetTile(LevelVisPlace(127, 127, 1, 7)).height, 0);

  // A second level with the same page but no vis files shows none of the first's tiles.
  ASSERT_TRUE(XTestWriteFile(scope.dir.mFile("Second/Iso0.bin"), TilePage({9})));
  // The second level's folder has a page but no vis files, so the tables read for the first level
  // must not carry over.
  LevelBlockGraphics::mLoad("second.lvl");
  EXPECT_EQ(LevelBlockGraphics::mPageCount(), 1);
  EXPECT_EQ(LevelBlockGraphics::mGetTile(LevelVisPlace(0, 0, 0, 0)).frame, nullptr);
  EXPECT_EQ(LevelBlockGraphics::mGetHeights(LevelVisPlace(0, 0, 0, 0))[0], 0);
}

// A tile page that holds no tiles and a table longer than its kind are said,
// with what the level does instead; the tables' first bytes are used.
TEST_F(LevelTiles, EmptyPagesAndOverlongTablesAreNamed) {
  std::filesystem::create_directories(scope.dir.mPath() / "Level");
  // Five times a full vis1, every byte 1 except the checked place, which is 6; at 262144 places
  // that makes the 1310720 bytes the message names.
  std::vector<uint8_t> vis1(LevelVis_Places * 5, 1);
  vis1[LevelVisPlace(2, 3, 0, 0)] = 6;
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* line;
  };
  const Case cases[] = {
      {"empty page", [&] { mWrite("Iso0.bin", {}); },
       "zarbo: Level\\Iso0.bin: holds no tiles; the level is drawn without its tiles"},
      {"folder as page",
       [&] {
         std::filesystem::remove(scope.dir.mFile("Level/Iso0.bin"));
         std::filesystem::create_directories(scope.dir.mPath() / "Level" / "Iso0.bin");
       },
       "zarbo: Level\\Iso0.bin: a folder is there, not a file; the game goes on as if it were missing"},
      {"long visibility table", [&] { mWrite("vis1.bin", vis1); },
       "zarbo: Level\\vis1.bin: holds 1310720 bytes, more than the 262144 of its table; the first 262144 are used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder case leaves a directory named Iso0.bin, so each case removes it with remove_all
    // before writing the page again.
    std::filesystem::remove_all(scope.dir.mPath() / "Level" / "Iso0.bin");
    mWrite("Iso0.bin", TilePage({9}));
    mWriteVis({{LevelVisPlace(2, 3, 0, 0), 5, 9, 6}});
    c.damage();
    // Clears earlier warnings so each case's line can be said again.
    XWarnReset();
    XTraceCapture trace;
    // Each damage still lets the load succeed; the checked height of 6 comes from the first 262144
    // bytes in the long case and from the normal vis1 otherwise.
    EXPECT_EQ(LevelBlockGraphics::mLoad("Level.lvl"), 1);
    EXPECT_TRUE(trace.mContains(c.line));
    EXPECT_EQ(LevelBlockGraphics::mGetHeights(LevelVisPlace(2, 3, 0, 0))[0], 6);
  }
  XWarnReset();
}

TEST(LevelTileShading, MatchesTheDoubleReference) {
  ScreenScope screen;
  uint8_t source[256][4] = {};
  // The source is grey except entry 255, whose red is 200, to show that entry 255 is not shaded
  // from its source.
  for (int i = 0; i < 256; ++i) source[i][0] = source[i][1] = source[i][2] = uint8_t(i);
  source[255][0] = 200;
  for (int32_t pct : {-100, -37, 0, 13, 50, 100}) {
    XDSPPalette* palette = XDSPCreatePalette(256, 1);
    ASSERT_NE(palette, nullptr);
    // Red is shaded by pct, green by 0 and blue by -100, so green keeps i and blue drops to 0.
    LevelBlockGraphics::mShadePalette(source, palette, pct, 0, -100);
    uint8_t out[256][4] = {};
    XDSPGetPaletteEntries(palette, out, 0, 256);
    for (int i = 0; i < 255; ++i) {
      // The reference widens the float 0.01f to double, clamps the result to 0..255 and truncates
      // toward zero.
      const double v = double(i) + double(pct) * (double(i) * double(0.01f));
      const int expected = v <= 0 ? 0 : v >= 255 ? 255 : int(v);
      ASSERT_EQ(out[i][0], expected) << "entry " << i << " at " << pct << "%";
      ASSERT_EQ(out[i][1], i);
      ASSERT_EQ(out[i][2], 0);
    }
    // Entry 255 comes out black in every channel, whatever its source.
    EXPECT_EQ(out[255][0] | out[255][1] | out[255][2], 0);
    if (pct == 100) {
      // At 100%, entry 100 gives 100 + 100 × (100 × 0.01f); 0.01f is slightly below 0.01, so v is
      // just under 200 and truncates to 199. Entry 128 gives just under 256, which clamps to 255.
      EXPECT_EQ(out[100][0], 199);
      EXPECT_EQ(out[128][0], 255);
    }
    if (pct == 50) {
      // At 50%, entry 3 gives 3 + 50 × (3 × 0.01f), just under 4.5, which truncates to 4.
      EXPECT_EQ(out[3][0], 4);
    }
    XDSPDestroyPalette(palette);
  }
}

TEST(LevelTileShading, BlockPagesGetEightTintedPalettesFreedWithThePage) {
  GraphicsTestScope scope;
  // Level record 0 supplies the red, green and blue tint of each of the eight phases.
  scope.world->moPlayer.miLevelIndex = 0;
  const LevelRecord& level = *GetLevelRecord(0);
  BlockPageSpec block;
  block.palette = PageGroup(PageGreys());
  block.frames = {PageFrameSpec::Raw(1, 1, {3})};
  scope.mWrite("road.bpj", XBuildBlockPage(block));
  GraphicsManager& graphics = *scope.graphics;
  ASSERT_EQ(graphics.mLoadBlockPage(1, 1, "ROAD.BPJ", 1), 1);
  BlockPage& page = *graphics.mBlockPage(1);
  // The reference starts from sub-palette 0 of the page's own palette.
  const uint8_t(*grey)[4] = graphics.mPalette(page.mu16Palette)->maoSub[0].mau8Colours;
  for (int32_t phase = 0; phase < 8; ++phase) {
    ASSERT_NE(page.mapShaded[size_t(phase)], nullptr);
    uint8_t out[256][4] = {};
    XDSPGetPaletteEntries(page.mapShaded[size_t(phase)], out, 0, 256);
    const int32_t tints[3] = {level.redTint[phase], level.greenTint[phase], level.blueTint[phase]};
    for (int32_t c = 0; c < 3; ++c) {
      // This is the shading reference again, with each channel of entry 100 tinted by that phase's
      // percent.
      const double v = double(grey[100][c]) + double(tints[c]) * (double(grey[100][c]) * double(0.01f));
      EXPECT_EQ(out[100][c], v <= 0 ? 0 : v >= 255 ? 255 : int(v)) << phase << " " << c;
      EXPECT_EQ(out[255][c], 0);
    }
  }
  // Preparing the level again refills the same palettes.
  const auto made = page.mapShaded;
  // Pointers are compared, so preparing again must refill the same palettes rather than make new
  // ones.
  graphics.mPrepareLevelGraphics();
  EXPECT_EQ(page.mapShaded, made);
  // Freeing the page leaves all eight shaded palette pointers null, read here through the same
  // page reference.
  graphics.mFreeItem(1, GraphicsType_BlockPage);
  for (XDSPPalette* palette : page.mapShaded) EXPECT_EQ(palette, nullptr);
}

TEST(LevelTileShading, APageWithoutShadedPalettesDrawsWithItsOwn) {
  XDSPPalette own, shaded[8];
  XDSPSpriteSet set;
  set.palette = &own;
  XDSPSpriteFrame frame;
  frame.set = &set;
  ShadedPalettes palettes{};
  for (int32_t p = 0; p < 8; ++p) palettes[size_t(p)] = &shaded[p];
  LevelTile tile;
  tile.frame = &frame;
  // With no shaded palettes, the tile uses the palette of its frame's set.
  EXPECT_EQ(LevelTilePalette(tile, 3), &own);
  tile.palettes = &palettes;
  EXPECT_EQ(LevelTilePalette(tile, 3), &shaded[3]);
  // Phase 9 picks the eighth shaded palette.
  EXPECT_EQ(LevelTilePalette(tile, 9), &shaded[7]);
}

TEST(LevelTileShading, SpriteBankByPhase) {
  const int32_t expected[8] = {7, 0, 1, 4, 4, 4, 5, 6};
  // Each of the eight phases is checked against the expected bank table, in which three phases
  // share bank 4.
  for (int32_t phase = 0; phase < 8; ++phase) EXPECT_EQ(SpriteBankForPhase(phase), expected[phase]) << phase;
}

}  // namespace
}  // namespace zarbo
