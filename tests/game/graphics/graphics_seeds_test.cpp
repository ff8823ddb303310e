// The fuzz seeds of the graphics page readers are written by the page
// writers. With ZARBO_WRITE_GRAPHICS_SEEDS set to the corpus folder this test
// writes them there; it always checks that each seed is read as intended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics_test_scope.h"
#include "sprite/blit.h"
#include "zadu/chunk.h"
#include "zadu/storage_file.h"

namespace zarbo {
namespace {

// One fuzz seed: target is both the corpus subfolder it is written to and the choice of reader
// that checks it; name is its file name there and in the content folder.
struct Seed {
  std::string target;
  std::string name;
  std::vector<uint8_t> bytes;
};

// Builds every seed from its spec on each call, so the list branch of the test can call it again
// for the page bytes its lists name.
std::vector<Seed> Seeds() {
  std::vector<Seed> seeds;
  PageFrameSpec runs;
  runs.width = 3;
  runs.height = 2;
  runs.type = 2;
  runs.encoded = {6, 0, 2, 7, 8, 0, 4, 0, 0xfd, 0};
  // Page 14 holds one raw 3×2 frame and the run-encoded one, the two frames the test expects.
  SpritePageSpec page = GreyPage(14, {PageFrameSpec::Raw(3, 2, {0, 1, 2, 3, 0, 0}), runs});
  page.groups[1] = PageGroup(PageGreys(4));
  page.animations.resize(2);
  page.animations[1][0].delay = 3;
  page.animations[1][0].frames = {
      {0, 0, 1, -1, BlitOp_ColourKey}, {1, 0, 0, 0, BlitOp_AlphaMap}, {1, 0x80, 0, 0, BlitOp_Translucent}};
  seeds.push_back({"graphics_sprite_page", "v1.spr", XBuildSpritePage(page)});
  // The same spec is changed in place after each push, so order matters: v7 differs from v1 only
  // in version, and v0_raw also gets page id 13.
  page.version = 7;  // no version of the format: read as version 1
  seeds.push_back({"graphics_sprite_page", "v7.spr", XBuildSpritePage(page)});
  page.version = 0;
  page.pageId = 13;
  seeds.push_back({"graphics_sprite_page", "v0_raw.spr", XBuildSpritePage(page)});

  AlphaPageSpec alpha;
  for (int g = 0; g < 3; ++g) alpha.groups[g].fill(PageGreys(static_cast<uint8_t>(g)));
  alpha.frames = {PageFrameSpec::Raw(2, 2, {1, 2, 3, 4}), runs};
  seeds.push_back({"graphics_alpha_page", "lights.asp", XBuildAlphaPage(alpha)});

  BlockPageSpec block;
  block.palette = PageGroup(PageGreys());
  block.frames = {PageFrameSpec::Raw(2, 1, {0, 9}), runs};
  block.blocks = {{1, 2, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0, 1}};
  block.cells.push_back({2, 1, std::vector<uint8_t>(16, 3)});
  block.table[0] = 1;
  seeds.push_back({"graphics_block_page", "road.bpj", XBuildBlockPage(block)});

  seeds.push_back(
      {"graphics_list", "chunked.lvl",
       XBuildGraphicsListLevel(
           true, {{4097, "gang.spr", 0}, {4098, "road.bpj", 0}, {4099, "lights.asp", 0}, {4100, "", 3}},
           {})});
  FlatGraphicsList flat;
  flat.sprites.push_back({"gang.spr", {1, 2, 0, 0}});
  flat.sprites.push_back({"Empty", {}});
  flat.blocks.push_back({"Road.bpj", 1});
  flat.alpha = "lights.asp";
  seeds.push_back({"graphics_list", "flat.lvl", XBuildGraphicsListLevel(false, {}, flat)});
  return seeds;
}

TEST(GraphicsSeeds, WritersMakeWhatTheReadersLoad) {
  GraphicsTestScope scope;
  GraphicsManager& gm = *scope.graphics;
  // With the variable unset, seeds are only checked, not written.
  const char* folder = std::getenv("ZARBO_WRITE_GRAPHICS_SEEDS");
  for (const Seed& seed : Seeds()) {
    SCOPED_TRACE(seed.name);
    if (folder) {
      std::filesystem::create_directories(std::filesystem::path(folder) / seed.target);
      XWriteBytesToFile((std::filesystem::path(folder) / seed.target / seed.name).string(), seed.bytes);
    }
    // Every seed is also written into the scope's content folder under its own name and loaded
    // from there.
    scope.mWrite(seed.name, seed.bytes);
    if (seed.target == "graphics_sprite_page") {
      ASSERT_EQ(gm.mLoadSpritePage(1, nullptr, seed.name.c_str(), 1), 1);
      EXPECT_EQ(gm.mSpritePage(1)->mu16FrameCount, 2);
      EXPECT_NE(gm.mSpritePage(1)->maoAnims[1][0].mu16First, 0);
    } else if (seed.target == "graphics_alpha_page") {
      ASSERT_EQ(gm.mLoadAlphaPage(0, seed.name.c_str(), 1), 1);
      EXPECT_NE(gm.mGetNthIndex(gm.mAlphaPage().mu16Frames, 1, GraphicsType_Frame), 0);
    } else if (seed.target == "graphics_block_page") {
      ASSERT_EQ(gm.mLoadBlockPage(1, 1, seed.name.c_str(), 1), 1);
      EXPECT_NE(gm.mBlockPage(1)->mau16BlockTable[1], 0);
    } else {
      // The pages the lists name, then the list.
      for (const Seed& page : Seeds()) {
        // All three sprite seeds share a target, so only v1.spr is used for gang.spr.
        if (page.target == "graphics_sprite_page" && page.name == "v1.spr")
          scope.mWrite("gang.spr", page.bytes);
        // The flat list's Road.bpj is looked up as GROAD.BPJ, so the block seed is written as
        // groad.bpj.
        if (page.target == "graphics_block_page") scope.mWrite("groad.bpj", page.bytes);
        if (page.target == "graphics_alpha_page") scope.mWrite("lights.asp", page.bytes);
      }
      XFile file;
      ASSERT_EQ(XFileOpenForRead(file, seed.name.c_str(), 0), 1);
      XChunk chunk;
      ASSERT_EQ(chunk.mBeginRead(file.mpFile), 1027);
      EXPECT_EQ(gm.mReadGraphicsList(file, chunk), 1);
      EXPECT_NE(gm.mAlphaPage().mu16Frames, 0);
      // Only the flat list loads sprite and block pages at read time; a chunked list's sprite
      // pages load on demand, so only the alpha page is checked for both forms.
      if (!file.mChunked) {
        EXPECT_TRUE(gm.mSpritePage(1)->mInUse());
        EXPECT_STREQ(gm.mBlockPage(1)->macPath, "GROAD.BPJ");
      }
    }
    // Empties the store before the next seed.
    gm.mFreeAll();
  }
}

}  // namespace
}  // namespace zarbo
