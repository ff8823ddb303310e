/*
 * Checks how the graphics manager reads a level's graphics list, chunk 1027, in its chunked and
 * flat forms, and how it loads the sprite, block and alpha pages that a list or a direct call
 * names. Each test writes page files and a level file holding only the list into a fresh
 * GraphicsTestScope. It reads the list through mReadList, then inspects slots, trace lines and
 * recorded message boxes. Between cases within one test, mFreeAll empties the store so later loads
 * start from nothing. Malformed page files and list names are expected to leave nothing stored and
 * to be reported in the trace or a box.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/graphics/graphics_manager.h"
#include "graphics_test_scope.h"
#include "platform/dialogs.h"
#include "zadu/chunk.h"
#include "zadu/storage_file.h"

namespace zarbo {
namespace {

// Holds one GraphicsTestScope per test, so files, loaded pages and recorded boxes never reach the
// next test.
class GraphicsPageFilesTest : public ::testing::Test {
 protected:
  GraphicsManager& gm() { return *scope.graphics; }

  // Reads chunk 1027 of a level file made of it alone.
  void mReadList(bool chunked, const std::vector<GraphicsListEntry>& entries,
                 const FlatGraphicsList& flat = {}) {
    // The level file keeps the same name on each call, so a second call within one test replaces
    // the first list's file.
    scope.mWrite("level.lvl", XBuildGraphicsListLevel(chunked, entries, flat));
    XFile file;
    // An ASSERT here ends only this helper, not the calling test, which then goes on to check
    // whatever state was left.
    ASSERT_EQ(XFileOpenForRead(file, "level.lvl", 0), 1);
    // The opener must detect the same form the builder wrote: mChunked is 1 for a chunked list and
    // 0 for a flat one.
    ASSERT_EQ(file.mChunked, chunked ? 1 : 0);
    XChunk block;
    // mBeginRead returns the id of the chunk it opened; the list is the file's only chunk, so
    // anything but 1027 stops the helper here.
    ASSERT_EQ(block.mBeginRead(file.mpFile), 1027);
    EXPECT_EQ(gm().mReadGraphicsList(file, block), 1);
    // The chunk is closed after the list read even when the read did not report 1, since EXPECT
    // does not leave the helper.
    block.mEndRead();
  }
  std::vector<std::string> mBoxes() {
    std::vector<std::string> texts;
    // Each box becomes "caption: text", so a whole sequence of boxes can be compared with one
    // expected vector.
    for (const XBoxRequest& box : scope.dialogs.mShown()) texts.push_back(box.caption + ": " + box.text);
    return texts;
  }
  // Builds a type 2 frame whose row bytes are passed already encoded, so a test can hand the
  // reader rows that need not add up.
  static PageFrameSpec Runs(int16_t width, int16_t height, std::vector<uint8_t> rows) {
    PageFrameSpec frame;
    frame.width = width;
    frame.height = height;
    frame.type = 2;
    frame.encoded = std::move(rows);
    return frame;
  }

  GraphicsTestScope scope;
};

TEST_F(GraphicsPageFilesTest, ChunkedListWarnsOnOverflowAndLoadsTheFirstAlphaPage) {
  AlphaPageSpec alpha;
  alpha.groups[0].fill(PageGreys());
  alpha.frames.push_back(PageFrameSpec::Raw(2, 2, {1, 2, 3, 4}));
  // The file is written as Alpha02.asp with forward slashes, while the list names alpha02.asp with
  // backslashes; the test expects that name to find it.
  scope.mWrite("Graphics/Sprites/Alpha02.asp", XBuildAlphaPage(alpha));
  std::vector<GraphicsListEntry> entries;
  // Fifty sprite-page names are more than the list takes: the expected boxes hold three
  // sprite-page overflow warnings.
  for (int i = 0; i < 50; ++i) entries.push_back({4097, "page" + std::to_string(i) + ".spr", 0});
  entries.push_back({4098, "block.bpj", 0});
  entries.push_back({4100, "", 7});
  entries.push_back({4099, "Graphics\\Sprites\\alpha02.asp", 0});
  // This second alpha entry finds no place: it draws the one alpha overflow box, and the first
  // alpha page stays loaded under its list name.
  entries.push_back({4099, "Graphics\\Sprites\\other.asp", 0});
  mReadList(true, entries);
  const std::vector<std::string> expected = {"Warning: Overflow iNoSpritePages > SpritePage_Amount",
                                             "Warning: Overflow iNoSpritePages > SpritePage_Amount",
                                             "Warning: Overflow iNoSpritePages > SpritePage_Amount",
                                             "Warning: Overflow iNoAlphaPages > AlphaSpritePage_Amount"};
  EXPECT_EQ(mBoxes(), expected);
  EXPECT_STREQ(gm().mAlphaPage().macName, "Graphics\\Sprites\\alpha02.asp");
  EXPECT_NE(gm().mAlphaPage().mu16Frames, 0);
  EXPECT_EQ(gm().mGet(GraphicsType_SpritePage), 1);  // sprite pages load on demand only
}

TEST_F(GraphicsPageFilesTest, NoPageNamesLoadNothing) {
  // A sprite file named Empty exists, yet the names Empty, Imported and the empty string are all
  // expected to load no page.
  scope.mWriteSprite("Empty", GreyPage(1, {PageFrameSpec::Raw(1, 1, {1})}));
  for (const char* name : {"Empty", "Imported", ""}) {
    SCOPED_TRACE(name);
    // Each name is tried twice: as a chunked alpha entry, then in every field of a flat list.
    mReadList(true, {{4099, name, 0}});
    FlatGraphicsList flat;
    flat.sprites.push_back({name, {1, 0, 0, 0}});
    flat.blocks.push_back({name, 1});
    flat.alpha = name;
    mReadList(false, {}, flat);
    // mGet gives 1 for each type here, the value these tests expect when nothing of that type is
    // stored.
    EXPECT_EQ(gm().mGet(GraphicsType_SpritePage), 1);
    EXPECT_EQ(gm().mGet(GraphicsType_BlockPage), 1);
    EXPECT_EQ(gm().mAlphaPage().mu16Frames, 0);
    EXPECT_EQ(gm().mGet(GraphicsType_Frame), 1);
    // Frees everything so the next name starts from an empty store.
    gm().mFreeAll();
  }
}

TEST_F(GraphicsPageFilesTest, FlatListLoadsItsPagesIntoTheirSlots) {
  BlockPageSpec block;
  block.palette = PageGroup(PageGreys());
  block.frames = {PageFrameSpec::Raw(2, 1, {0, 9}), PageFrameSpec::Raw(1, 1, {3})};
  block.blocks = {{1, 2, 0, 3, -1, 0, 0, 0}};
  block.cells.push_back({2, 1, std::vector<uint8_t>(16, 0x11)});
  block.table[255] = 42;
  // The block file is written as groad1.bpj while the list names Road1.bpj; the loaded path
  // GROAD1.BPJ shows a bare block name gets a leading G and is upper-cased.
  scope.mWrite("groad1.bpj", XBuildBlockPage(block));
  scope.mWrite("Levels/Old.Town/park.bpj", XBuildBlockPage(block));
  SpritePageSpec cop = GreyPage(7, {PageFrameSpec::Raw(1, 1, {1})});
  cop.groups[1] = PageGroup(PageGreys(1));
  scope.mWriteSprite("cop.spr", cop);
  AlphaPageSpec alpha;
  alpha.groups[1].fill(PageGreys());
  alpha.frames.push_back(PageFrameSpec::Raw(1, 1, {1}));
  scope.mWrite("night.asp", XBuildAlphaPage(alpha));

  FlatGraphicsList flat;
  flat.sprites.push_back({"Graphics\\Sprites\\cop.spr", {5, 500, 0, 0}});  // 500: found as without indices
  // A missing file leaves its slot empty and is reported in the trace, and the list read still
  // returns 1.
  flat.sprites.push_back({"Graphics\\Sprites\\missing.spr", {1, 0, 0, 0}});
  flat.sprites.push_back({"Graphics\\Sprites\\cop.spr", {0, 0, 0, 0}});  // no first palette: not loaded
  flat.blocks.push_back({"Road1.bpj", 2});
  flat.blocks.push_back({"Levels\\Old.Town\\Park.tga", 2});
  flat.alpha = "night.asp";
  XTraceCapture trace;
  // The progress is read just before the list, so the check counts only what this read adds.
  const int32_t progress = scope.app->miLoadingProgress;
  mReadList(false, {}, flat);
  EXPECT_EQ(scope.app->miLoadingProgress, progress + 21);
  EXPECT_TRUE(trace.mContains("Cannot Find Sprite Page, file Graphics\\Sprites\\missing.spr"));

  // Slots follow list order: the first sprite entry lands in slot 1, the missing file leaves slot
  // 2 unused, and the entry without a first palette leaves slot 3 unused. Page id 7 comes from the
  // file, not from the slot.
  const SpritePage& loaded = *gm().mSpritePage(1);
  EXPECT_EQ(loaded.mu8PageId, 7);
  // The first palette index is kept as the list gives it; the second, listed as 500, comes out as
  // 1.
  EXPECT_EQ(loaded.mau16Palettes[0], 5);
  EXPECT_EQ(loaded.mau16Palettes[1], 1);
  EXPECT_FALSE(gm().mSpritePage(2)->mInUse());
  EXPECT_FALSE(gm().mSpritePage(3)->mInUse());

  const BlockPage& road = *gm().mBlockPage(1);
  EXPECT_STREQ(road.macPath, "GROAD1.BPJ");
  EXPECT_NE(road.mu16Palette, 0);
  // Against the block spec {1, 2, 0, 3, -1, ...}, entries 1 and 2 come out as the page's first and
  // second frames, while 3 and -1 come out as 0 on this two-frame page.
  const GraphicsBlock& first = *gm().mBlock(road.mau16BlockTable[0]);
  EXPECT_EQ(first.mau16Frames[0], road.mu16Frames);
  EXPECT_EQ(first.mau16Frames[1], gm().mGetNthIndex(road.mu16Frames, 1, GraphicsType_Frame));
  EXPECT_EQ(first.mau16Frames[3], 0);  // frame 3 does not exist
  EXPECT_EQ(first.mau16Frames[4], 0);
  ASSERT_EQ(road.maoCells.size(), 1u);
  // The cell was written with 16 bytes of 0x11; the loaded cell holds 32 bytes, the given ones
  // first and 0xff right after them.
  EXPECT_EQ(road.maoCells[0].mData.size(), 32u);
  EXPECT_EQ(road.maoCells[0].mData[15], 0x11);
  EXPECT_EQ(road.maoCells[0].mData[16], 0xff);
  EXPECT_EQ(road.mau8Table[255], 42);
  // Only the file name's extension changes.
  EXPECT_STREQ(gm().mBlockPage(2)->macPath, "LEVELS\\OLD.TOWN\\PARK.BPJ");
  EXPECT_NE(gm().mAlphaPage().mu16Frames, 0);
  // Packing leaves a packed block page's frames drawable.
  gm().mPackAllFrames();
  EXPECT_EQ(gm().mFrame(road.mu16Frames)->moFrame.type, 2);
}

TEST_F(GraphicsPageFilesTest, HostileSpritePagesAreRefused) {
  // Every case starts from the same valid grey page and changes one thing, so each refusal can be
  // tied to that one change.
  auto page = [] { return GreyPage(1, {PageFrameSpec::Raw(2, 2, {1, 2, 3, 4})}); };
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  SpritePageSpec animations = page();
  animations.animations.resize(103);
  files.emplace_back("103 animations", XBuildSpritePage(animations));
  SpritePageSpec negative = page();
  negative.animationCount = -1;
  files.emplace_back("negative animation count", XBuildSpritePage(negative));
  SpritePageSpec width = page();
  width.frames[0].width = -2;
  files.emplace_back("negative width", XBuildSpritePage(width));
  SpritePageSpec huge = page();
  huge.frames[0] = Runs(4, 1, {7, 0, 2, 1, 1, 0});
  // Claims a frame size far past the end of the file.
  huge.frames[0].sizeField = 0x7fffffff;
  files.emplace_back("size past the end", XBuildSpritePage(huge));
  SpritePageSpec rows = page();
  rows.frames[0] = Runs(4, 2, {3, 0, 4, 2, 0, 0});  // a run past its row
  files.emplace_back("rows that do not add up", XBuildSpritePage(rows));
  std::vector<uint8_t> cut = XBuildSpritePage(page());
  cut.resize(cut.size() - 8);  // into the frame's rows
  files.emplace_back("truncated frame", cut);
  SpritePageSpec many = page();
  many.animations.resize(1);
  many.animations[0][0].frames.resize(3);
  std::vector<uint8_t> manyBytes = XBuildSpritePage(many);
  manyBytes.resize(manyBytes.size() - 10);
  files.emplace_back("animation frames past the end", manyBytes);

  // Every damaged file is written under the one name that sprite page (1, 1) resolves to, as the
  // expected trace line shows.
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    scope.mWrite("Graphics/Sprites/gang.spr", bytes);
    XTraceCapture trace;
    // The load must fail as a whole rather than keep part of a page.
    EXPECT_EQ(gm().mGetSpritePage(1, 1), nullptr);
    EXPECT_TRUE(trace.mContains("Cannot Find Sprite Page, file Graphics\\Sprites\\gang.spr"));
    EXPECT_EQ(gm().mGet(GraphicsType_SpritePage), 1);  // nothing of it stays
    // Clears the store so the next case starts from nothing.
    gm().mFreeAll();
  }
  // A sound page with 102 animations loads.
  SpritePageSpec most = page();
  most.animations.resize(102);
  // The last of the 102 animations gets a frame entry at index 7, so the limit case carries data
  // in its final animation too.
  most.animations[101][7].frames = {{0, 0, 0, 0, 0}};
  scope.mWrite("Graphics/Sprites/gang.spr", XBuildSpritePage(most));
  ASSERT_NE(gm().mGetSpritePage(1, 1), nullptr);
}

// A page file's version is 0 or 1. Another is named once, and the page is
// read on with version 1's palette records: its colours, values and frames
// come through whole.
TEST_F(GraphicsPageFilesTest, APageOfAnotherVersionIsNamedAndReadAsVersionOne) {
  for (const uint32_t version : {0u, 1u, 2u, 7u, 0xffffffffu}) {
    SCOPED_TRACE(version);
    // said is the expected tail of the trace line; it is empty for versions 0 and 1, and then no
    // named line is expected at all.
    const std::string said = version <= 1 ? ""
                                          : ": its version is " + std::to_string(version) +
                                                ", not 0 or 1; it is read as a version 1 page";
    // Each version's line is expected again, so earlier warnings are cleared before this version's
    // pages are written.
    XWarnReset();
    SpritePageSpec sprite = GreyPage(1, {PageFrameSpec::Raw(1, 1, {5})});
    // The sixth value of palette entry 3 shows how much of each palette record the chosen version
    // keeps.
    sprite.groups[0][3].values = {1, 2, 3, 4, 5, 6};
    sprite.version = version;
    scope.mWriteSprite("paged.spr", sprite);
    {
      XTraceCapture trace;
      ASSERT_EQ(gm().mLoadSpritePage(1, nullptr, "Graphics\\Sprites\\paged.spr", 0), 1);
      const SpritePage& page = *gm().mSpritePage(1);
      EXPECT_EQ(page.mu16FrameCount, 1);
      // Version 0 reads this value as 0, while version 1 and every other version keep the 6
      // written, in line with reading them as version 1.
      EXPECT_EQ(gm().mPalette(page.mau16Palettes[0])->maoSub[3].mau16Values[5], version == 0 ? 0 : 6);
      const std::string line = "zarbo: Graphics\\Sprites\\paged.spr" + said;
      EXPECT_EQ(trace.mNamedLines(), said.empty() ? std::vector<std::string>{} : std::vector<std::string>{line});
    }
    AlphaPageSpec alpha;
    alpha.version = version;
    alpha.groups[0].fill(PageGreys());
    alpha.frames.assign(3, PageFrameSpec::Raw(1, 1, {1}));
    scope.mWrite("paged.asp", XBuildAlphaPage(alpha));
    {
      XTraceCapture trace;
      ASSERT_EQ(gm().mLoadAlphaPage(0, "paged.asp", 0), 1);
      // The third frame of a three-frame alpha page must exist, so the frames after the palette
      // records were found.
      EXPECT_NE(gm().mGetNthIndex(gm().mAlphaPage().mu16Frames, 2, GraphicsType_Frame), 0);
      EXPECT_EQ(trace.mNamedLines(), said.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{"zarbo: paged.asp" + said});
    }
    BlockPageSpec block;
    block.version = version;
    block.palette = PageGroup(PageGreys());
    block.frames = {PageFrameSpec::Raw(1, 1, {3})};
    block.blocks.assign(2, {1, 0, 0, 0, 0, 0, 0, 0});
    scope.mWrite("paged.bpj", XBuildBlockPage(block));
    {
      XTraceCapture trace;
      ASSERT_EQ(gm().mLoadBlockPage(1, 1, "PAGED.BPJ", 1), 1);
      // The second of two blocks must exist, so the block records after the palette were read in
      // step.
      EXPECT_NE(gm().mGetNthIndex(gm().mBlockPage(1)->mu16Blocks, 1, GraphicsType_Block), 0);
      EXPECT_EQ(trace.mNamedLines(), said.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{"zarbo: paged.bpj" + said});
    }
    // Frees the three pages so the next version loads into empty slots.
    gm().mFreeAll();
  }
  // Leaves no warnings on record for later tests.
  XWarnReset();
}

TEST_F(GraphicsPageFilesTest, PagesPastTheirTablesAreLoadedButNotIndexed) {
  BlockPageSpec block;
  block.palette = PageGroup(PageGreys());
  block.frames = {PageFrameSpec::Raw(1, 1, {3})};
  // Three hundred blocks run past the page's block table: entry 255 still maps to the 256th block,
  // and block 299 is loaded though only mGetNthIndex reaches it.
  block.blocks.assign(300, {1, 0, 0, 0, 0, 0, 0, 0});
  scope.mWrite("big.bpj", XBuildBlockPage(block));
  ASSERT_EQ(gm().mLoadBlockPage(1, 1, "BIG.BPJ", 1), 1);
  const BlockPage& page = *gm().mBlockPage(1);
  EXPECT_EQ(page.mau16BlockTable[255], gm().mGetNthIndex(page.mu16Blocks, 255, GraphicsType_Block));
  EXPECT_NE(gm().mGetNthIndex(page.mu16Blocks, 299, GraphicsType_Block), 0);

  AlphaPageSpec alpha;
  alpha.groups[0].fill(PageGreys());
  alpha.frames.assign(300, PageFrameSpec::Raw(1, 1, {1}));
  scope.mWrite("big.asp", XBuildAlphaPage(alpha));
  ASSERT_EQ(gm().mLoadAlphaPage(0, "big.asp", 0), 1);
  // The light maps are checked after alpha palette 4 is selected.
  gm().mSelectAlphaPalette(4);
  const AlphaPage& light = gm().mAlphaPage();
  EXPECT_EQ(light.mau16LightMaps[263], gm().mGetNthIndex(light.mu16Frames, 263, GraphicsType_Frame));
  EXPECT_NE(gm().mGetNthIndex(light.mu16Frames, 299, GraphicsType_Frame), 0);
  // The header keeps the full frame count of 300.
  EXPECT_EQ(light.moHeader.frameCount, 300);
}

TEST_F(GraphicsPageFilesTest, HostileListNamesAreRefused) {
  BlockPageSpec block;
  block.palette = PageGroup(PageGreys());
  scope.mWrite("groad.bpj", XBuildBlockPage(block));
  FlatGraphicsList flat;
  flat.sprites.push_back({std::string(512, 'S'), {1, 0, 0, 0}});  // no terminator
  flat.blocks.push_back({"R" + std::string(511, 'x'), 1});        // no terminator
  flat.blocks.push_back({"R" + std::string(510, 'y'), 1});        // "G" no longer fits
  flat.blocks.push_back({"..\\..\\groad.bpj", 1});                // outside the content folder
  flat.alpha = std::string(512, 'A');
  XTraceCapture trace;
  mReadList(false, {}, flat);
  EXPECT_EQ(gm().mGet(GraphicsType_SpritePage), 1);
  EXPECT_EQ(gm().mGet(GraphicsType_BlockPage), 1);
  // One trace line about a long name is expected; the test does not check which of the long names
  // drew it.
  EXPECT_TRUE(trace.mContains("the name is too long"));
  // The path leading out of the content folder is reported the same way as a missing file.
  EXPECT_TRUE(trace.mContains("Cannot Find Block Page, file ..\\..\\groad.bpj"));

  // A chunked list's names are bounded by the chunk reader.
  mReadList(true, {{4099, std::string(600, 'a'), 0}, {4099, "/etc/passwd", 0}});
  // Neither alpha name is kept, so the alpha page name stays empty.
  EXPECT_STREQ(gm().mAlphaPage().macName, "");
  // Across both reads exactly one box is shown.
  EXPECT_EQ(mBoxes().size(), 1u);
}

}  // namespace
}  // namespace zarbo
