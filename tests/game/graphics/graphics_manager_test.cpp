/*
 * Exercises the graphics manager's store of numbered records of several kinds (frames, animation
 * frames, blocks, palettes, sprite pages), where index 0 means none and records link into lists
 * through next and prev indices. Tests check the order records are handed out, list insertion and
 * removal, and that freeing returns the store to its freshly built state. The GraphicsTestScope
 * writes sprite and alpha page files, which the manager loads by id through the page table or by
 * path. Further tests compare what is loaded and drawn: shared palettes, decoded animation frames,
 * packed against raw frame rows, the overlay taken at level preparation, and alpha palette groups
 * by day phase. Each test gets its own scope and store.
 */
#include "game/graphics/graphics_manager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/app/game_display.h"
#include "game/app/game_state.h"
#include "game/graphics/sprite_page_table.h"
#include "graphics_test_scope.h"
#include "sprite/converted_frames.h"
#include "sprite/sprite_fixture.h"
#include "content/graphics_content.h"
#include "zadu/primitives.h"

namespace zarbo {
namespace {

class GraphicsManagerTest : public ::testing::Test {
 protected:
  // The scope owns the manager, the screen and the directory the written page files go to.
  GraphicsManager& gm() { return *scope.graphics; }
  GraphicsTestScope scope;
};

TEST_F(GraphicsManagerTest, FramesRunOutAfterTheLastUsableIndex) {
  // Frames are handed out from 1 upward; 0 is the no-record answer, so after GraphicsFrame_Amount
  // − 1 gets the kind is exhausted.
  for (int32_t i = 1; i < GraphicsFrame_Amount; ++i) ASSERT_EQ(gm().mGet(GraphicsType_Frame), i);
  EXPECT_EQ(gm().mGet(GraphicsType_Frame), 0);
  // A released frame is the next one handed out.
  gm().mRelease(nullptr, 77, GraphicsType_Frame);
  EXPECT_EQ(gm().mGet(GraphicsType_Frame), 77);
  // For the alpha page and alpha palette kinds, mGet also answers 0.
  EXPECT_EQ(gm().mGet(GraphicsType_AlphaPage), 0);
  EXPECT_EQ(gm().mGet(GraphicsType_AlphaPalettes), 0);
}

TEST_F(GraphicsManagerTest, ListOperations) {
  uint16_t head = 0;
  const uint16_t a = gm().mGet(GraphicsType_AnimFrame), b = gm().mGet(GraphicsType_AnimFrame),
                 c = gm().mGet(GraphicsType_AnimFrame), d = gm().mGet(GraphicsType_AnimFrame);
  // The list is built step by step: [a], then b appended at position 9, c pushed to the front
  // giving [c, a, b], then d inserted at position 2 giving [c, a, d, b].
  gm().mInsert(head, a, GraphicsType_AnimFrame, -1);
  gm().mInsert(head, b, GraphicsType_AnimFrame, 9);  // past the end: appends
  gm().mPushFront(head, c, GraphicsType_AnimFrame);
  gm().mInsert(head, d, GraphicsType_AnimFrame, 2);  // before b
  const uint16_t expected[] = {c, a, d, b};
  for (int n = 0; n < 4; ++n) EXPECT_EQ(gm().mGetNthIndex(head, n, GraphicsType_AnimFrame), expected[n]) << n;
  // Position 4 is past the end of the four-entry list, so the index lookup gives 0 and the pointer
  // lookup gives null.
  EXPECT_EQ(gm().mGetNthIndex(head, 4, GraphicsType_AnimFrame), 0);
  EXPECT_EQ(gm().mGetNth(head, 4, GraphicsType_AnimFrame), nullptr);
  // Passing the head unlinks a as well as freeing it, leaving [c, d, b] with d's prev now pointing
  // at c.
  gm().mRelease(&head, a, GraphicsType_AnimFrame);
  EXPECT_EQ(gm().mGetNthIndex(head, 1, GraphicsType_AnimFrame), d);
  EXPECT_EQ(gm().mAnimFrame(d)->mu16Prev, c);
  EXPECT_EQ(gm().mIndexOf(gm().mAnimFrame(b), GraphicsType_AnimFrame), b);
  // Index 0 and index AnimFrame_Amount both give null, so valid indices run from 1 to
  // AnimFrame_Amount − 1.
  EXPECT_EQ(gm().mItemAt(0, GraphicsType_AnimFrame), nullptr);
  EXPECT_EQ(gm().mItemAt(AnimFrame_Amount, GraphicsType_AnimFrame), nullptr);
}

TEST_F(GraphicsManagerTest, PalettesAreSharedAndBlackGroupsStoreNone) {
  SpritePageSpec page = GreyPage(1, {PageFrameSpec::Raw(1, 1, {5})});
  page.groups[1] = PageGroup(PageGreys(3));  // group 2 stays black
  scope.mWriteSprite("a.spr", page);
  page.pageId = 2;
  scope.mWriteSprite("b.spr", page);
  ASSERT_EQ(gm().mLoadSpritePage(1, nullptr, "Graphics\\Sprites\\a.spr", 1), 1);
  // The upper-case path still loads the file that was written as b.spr.
  ASSERT_EQ(gm().mLoadSpritePage(2, nullptr, "Graphics\\Sprites\\B.SPR", 1), 1);
  const SpritePage& first = *gm().mSpritePage(1);
  const SpritePage& second = *gm().mSpritePage(2);
  // Both pages hold the same colours, so they share palette records rather than taking new ones.
  EXPECT_EQ(first.mau16Palettes, second.mau16Palettes);
  EXPECT_NE(first.mau16Palettes[0], first.mau16Palettes[1]);
  // Group 2 is black and stores no record (index 0), and the page counts 2 groups.
  EXPECT_EQ(first.mau16Palettes[2], 0);
  EXPECT_EQ(first.mu8Groups, 2);
  // Records 1 and 2 serve groups 0 and 1, so the next palette handed out is 3.
  EXPECT_EQ(gm().mGet(GraphicsType_Palette), 3);  // two records in use
  ASSERT_NE(gm().mPalette(first.mau16Palettes[0])->mpDisplay, nullptr);
  EXPECT_EQ(first.moHeader.palette, gm().mPalette(first.mau16Palettes[0])->mpDisplay);

  // Group 0 black: the page is not loaded.
  SpritePageSpec black = GreyPage(3, {PageFrameSpec::Raw(1, 1, {5})});
  // With group 0 black the load answers 0, and the page slot is left unused.
  black.groups[0] = {};
  black.groups[1] = PageGroup(PageGreys());
  scope.mWriteSprite("black.spr", black);
  EXPECT_EQ(gm().mLoadSpritePage(3, nullptr, "Graphics\\Sprites\\black.spr", 1), 0);
  EXPECT_FALSE(gm().mSpritePage(3)->mInUse());
}

// A palette record given new colours under its index keeps the display
// palette the pages already draw with, and shows the new colours.
TEST_F(GraphicsManagerTest, GivenPaletteIndexRewritesTheDisplayPaletteInPlace) {
  scope.mWriteSprite("a.spr", GreyPage(1, {PageFrameSpec::Raw(1, 1, {5})}));
  SpritePageSpec other = GreyPage(2, {PageFrameSpec::Raw(1, 1, {5})});
  // The second page's group 0 holds different greys, so loading it under the same given index 7
  // must rewrite that record's colours.
  other.groups[0] = PageGroup(PageGreys(40));
  scope.mWriteSprite("b.spr", other);
  const uint16_t given[4] = {7, 0, 0, 0};
  ASSERT_EQ(gm().mLoadSpritePage(1, given, "Graphics\\Sprites\\a.spr", 1), 1);
  XDSPPalette* display = gm().mSpritePage(1)->moHeader.palette;
  ASSERT_NE(display, nullptr);
  ASSERT_EQ(gm().mLoadSpritePage(2, given, "Graphics\\Sprites\\b.spr", 1), 1);
  EXPECT_EQ(gm().mSpritePage(2)->moHeader.palette, display);
  uint8_t entry[1][4];
  ASSERT_EQ(XDSPGetPaletteEntries(display, entry, 5, 1), 0);
  // The display pointer is unchanged, and entry 5 now reads 45: the 40 greys offset plus the
  // index, as this page's colours give.
  EXPECT_EQ(entry[0][0], 45);
}

TEST_F(GraphicsManagerTest, VersionsZeroAndOneGiveTheSameColours) {
  SpritePageSpec page = GreyPage(1, {PageFrameSpec::Raw(1, 1, {5})});
  // Sub-palette 3 gets its own values; the same page is written once as version 1 and once as
  // version 0.
  page.groups[0][3].values = {1, 2, 3, 4, 5, 6};
  scope.mWriteSprite("v1.spr", page);
  page.version = 0;
  scope.mWriteSprite("v0.spr", page);
  ASSERT_EQ(gm().mLoadSpritePage(1, nullptr, "Graphics\\Sprites\\v1.spr", 0), 1);
  const GraphicsPalette saved = *gm().mPalette(gm().mSpritePage(1)->mau16Palettes[0]);
  EXPECT_EQ(saved.maoSub[3].mau16Values[5], 6);
  // Freeing everything lets the version 0 load take the same records, so the two stored palettes
  // can be compared whole.
  gm().mFreeAll();
  ASSERT_EQ(gm().mLoadSpritePage(1, nullptr, "Graphics\\Sprites\\v0.spr", 0), 1);
  const GraphicsPalette& again = *gm().mPalette(gm().mSpritePage(1)->mau16Palettes[0]);
  for (int s = 0; s < 8; ++s)
    EXPECT_EQ(std::memcmp(saved.maoSub[s].mau8Colours, again.maoSub[s].mau8Colours, 1024), 0) << s;
}

TEST_F(GraphicsManagerTest, AnimationFramesFindTheirFramesAndKeepOnlyDrawingFlags) {
  SpritePageSpec page = GreyPage(1, {PageFrameSpec::Raw(1, 1, {5}), PageFrameSpec::Raw(1, 1, {6})});
  page.animations.resize(1);
  page.animations[0][2].delay = 0x1234;
  // Five entries test the decoding: a frame index, one past the page's frames, an alpha map second
  // index in range, one out of range, and 0x1ff on a translucent entry.
  page.animations[0][2].frames = {{1, 0, -3, 4, BlitFlag_NoClip | BlitFlag_FlipX | BlitOp_ColourKey},
                                  {2, 0, 0, 0, 0},                // beyond the frames
                                  {0, 1, 0, 0, BlitOp_AlphaMap},  // map frame 1
                                  {0, 5, 0, 0, BlitOp_AlphaMap},  // map out of range
                                  {0, 0x1ff, 0, 0, BlitOp_Translucent}};
  scope.mWriteSprite("anim.spr", page);
  ASSERT_EQ(gm().mLoadSpritePage(1, nullptr, "Graphics\\Sprites\\anim.spr", 1), 1);
  const SpritePage& loaded = *gm().mSpritePage(1);
  const AnimDirection& direction = loaded.maoAnims[0][2];
  // Only the low byte of the delay is kept: 0x1234 becomes 0x34.
  EXPECT_EQ(direction.mu16Delay, 0x34);
  const uint16_t second = gm().mGetNthIndex(loaded.mu16Frames, 1, GraphicsType_Frame);
  const AnimFrame* anim[5];
  for (int n = 0; n < 5; ++n)
    anim[n] = static_cast<AnimFrame*>(gm().mGetNth(direction.mu16First, n, GraphicsType_AnimFrame));
  EXPECT_EQ(anim[0]->mu16Frame, second);
  // The entry's frame 1 is the page's second frame, and the NoClip flag is dropped while FlipX and
  // the colour key op stay.
  EXPECT_EQ(anim[0]->mu32Flags, BlitFlag_FlipX | BlitOp_ColourKey);
  EXPECT_EQ(anim[0]->mi8X, -3);
  EXPECT_EQ(anim[1]->mu16Frame, 0);
  EXPECT_EQ(anim[2]->mu16Second, second);
  EXPECT_EQ(anim[3]->mu16Second, 0);
  // A frame past the end and a map out of range both give 0; the translucent 0x1ff keeps its low
  // byte, 0xff.
  EXPECT_EQ(anim[4]->mu16Second, 0xff);

  // Drawing: a missing map or frame draws nothing.
  XDSPSurface* screen = scope.screen.mScreen;
  XDSPPalette* palette = loaded.mapPalettes[0];
  ASSERT_NE(palette, nullptr);
  XDSPFillRect(screen, nullptr, 0, 0);
  // Drawn at 5,5, entry 1 has no frame and entry 3 has no map, so the cleared screen must stay 0
  // at the tested pixel.
  anim[1]->mDraw(screen, palette, 5, 5, ~0u, 0);
  anim[3]->mDraw(screen, palette, 5, 5, ~0u, 0);
  auto pixel = [screen] {
    uint32_t value = 0;
    XDSPLockSurface(screen);
    XDSPGetPixel(screen, 2, 9, &value);
    XDSPUnlockSurface(screen);
    return value;
  };
  EXPECT_EQ(pixel(), 0u);
  // The first frame draws through bank 0 of the page palette at the offset point.
  anim[0]->mDraw(screen, palette, 5, 5, ~0u, 0);
  // With the −3, 4 offset, drawing at 5,5 lands on pixel 2,9, which takes the screen colour of
  // entry 6 of the palette, the pixel value of the second frame.
  EXPECT_EQ(pixel(), static_cast<const uint16_t*>(palette->screen)[6]);
}

TEST_F(GraphicsManagerTest, FreeingOnlyTheTakenRecordsLeavesAFreshStore) {
  SpritePageSpec page = GreyPage(14, {PageFrameSpec::Raw(2, 1, {0, 5}), PageFrameSpec::Raw(1, 1, {6})});
  page.animations.resize(2);
  page.animations[1][3].frames = {{1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
  scope.mWriteSprite("p.spr", page);
  ASSERT_EQ(gm().mLoadSpritePage(1, nullptr, "Graphics\\Sprites\\p.spr", 1), 1);
  ASSERT_EQ(gm().mLoadSpritePage(2, nullptr, "Graphics\\Sprites\\p.spr", 1), 1);
  // Records go back out of order and are taken again.
  gm().mFreeItem(1, GraphicsType_SpritePage);
  ASSERT_EQ(gm().mLoadSpritePage(3, nullptr, "Graphics\\Sprites\\p.spr", 1), 1);
  const uint16_t blocks[] = {gm().mGet(GraphicsType_Block), gm().mGet(GraphicsType_Block)};
  gm().mRelease(nullptr, blocks[0], GraphicsType_Block);
  // Only records handed out are freed, including the block still taken after the other was
  // released.
  gm().mFreeAllTaken();

  GraphicsManager store;  // as made: reset
  for (uint32_t i = 1; i < GraphicsFrame_Amount; ++i) {
    // Every record's next and prev links must match a newly built store record by record, so the
    // free lists are back in their first order.
    ASSERT_EQ(gm().mFrame(i)->mu16Next, store.mFrame(i)->mu16Next) << i;
    ASSERT_EQ(gm().mFrame(i)->mu16Prev, store.mFrame(i)->mu16Prev) << i;
    ASSERT_EQ(gm().mFrame(i)->mpData, nullptr) << i;
  }
  for (uint32_t i = 1; i < AnimFrame_Amount; ++i) {
    ASSERT_EQ(gm().mAnimFrame(i)->mu16Next, store.mAnimFrame(i)->mu16Next) << i;
    ASSERT_EQ(gm().mAnimFrame(i)->mu16Prev, store.mAnimFrame(i)->mu16Prev) << i;
    ASSERT_EQ(gm().mAnimFrame(i)->mu16Frame, 0) << i;
  }
  for (uint32_t i = 1; i < GraphicsBlock_Amount; ++i) {
    ASSERT_EQ(gm().mBlock(i)->mu16Next, store.mBlock(i)->mu16Next) << i;
    ASSERT_EQ(gm().mBlock(i)->mu16Prev, store.mBlock(i)->mu16Prev) << i;
  }
  for (uint32_t s = 1; s < SpritePage_Amount; ++s) EXPECT_FALSE(gm().mSpritePage(s)->mInUse()) << s;
  for (uint32_t p = 1; p < GraphicsPalette_Amount; ++p) EXPECT_TRUE(gm().mPalette(p)->mIsEmpty()) << p;
  for (int32_t kind : {GraphicsType_Frame, GraphicsType_AnimFrame, GraphicsType_Block})
    for (uint16_t i = 1; i <= 4; ++i) EXPECT_EQ(gm().mGet(kind), i) << kind;
}

TEST_F(GraphicsManagerTest, ListedPagesStayRawOthersArePacked) {
  // Each listed id loads as page 1 in a fresh store; mFreeAll at the end of the loop frees slot 1
  // again.
  for (int id : {13, 19, 27, 82, 107, 109, 111, 112, 14}) {
    SpritePageSpec page = GreyPage(static_cast<uint8_t>(id), {PageFrameSpec::Raw(2, 1, {0, 5})});
    scope.mWriteSprite("p.spr", page);
    ASSERT_EQ(gm().mLoadSpritePage(1, nullptr, "Graphics\\Sprites\\p.spr", 0), 1);
    const SpritePage& loaded = *gm().mSpritePage(1);
    EXPECT_EQ(loaded.mu32Packed, 1u) << id;
    // The ids listed first keep raw frames (type 1); id 14 gets packed frames (type 2), yet every
    // page has mu32Packed set to 1.
    EXPECT_EQ(gm().mFrame(loaded.mu16Frames)->moFrame.type, id == 14 ? 2 : 1) << id;
    gm().mFreeAll();
  }
}

// The packed rows draw exactly what the raw rows draw with the transparent
// index keyed out, on a 5-6-5 target with guard bytes, clipped and not.
TEST_F(GraphicsManagerTest, PackedFramesDrawAsRawFramesDo) {
  auto fill = [](int w, int h, auto pixel) {
    std::vector<uint8_t> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = uint8_t(pixel(x, y));
    return p;
  };
  // The pattern makes transparent runs of three columns wherever (x / 3 + y) % 4 is 0, and opaque
  // values from 1 to 250 elsewhere.
  auto pattern = [](int x, int y) { return ((x / 3 + y) % 4 == 0) ? 0 : 1 + (x * 7 + y) % 250; };
  struct Case {
    const char* name;
    PageFrameSpec frame;
    int packedType;
  };
  // The last two cases straddle the packing limit: 16640 counted bytes still pack to type 2, while
  // 16641 leave the frame at type 1.
  const Case cases[] = {
      {"opaque rows of 300", PageFrameSpec::Raw(300, 3, fill(300, 3, [](int, int) { return 9; })), 2},
      {"all transparent", PageFrameSpec::Raw(200, 2, fill(200, 2, [](int, int) { return 0; })), 2},
      {"alternating", PageFrameSpec::Raw(255, 4, fill(255, 4, [](int x, int) { return x % 2 ? 0 : 200; })),
       2},
      {"width 1", PageFrameSpec::Raw(1, 5, fill(1, 5, [](int, int y) { return y % 2 ? 0 : 4; })), 2},
      {"16640 bytes", PageFrameSpec::Raw(280, 59, fill(280, 59, pattern)), 2},  // (280 + 2) × 59 + 2
      {"16641 bytes", PageFrameSpec::Raw(2375, 7, fill(2375, 7, pattern)), 1},  // (2375 + 2) × 7 + 2
  };
  std::vector<PageFrameSpec> pageFrames;
  for (const Case& c : cases) pageFrames.push_back(c.frame);
  scope.mWriteSprite("raw.spr", GreyPage(13, pageFrames));  // page 13 stays raw
  scope.mWriteSprite("packed.spr", GreyPage(14, pageFrames));
  ASSERT_EQ(gm().mLoadSpritePage(1, nullptr, "Graphics\\Sprites\\raw.spr", 1), 1);
  ASSERT_EQ(gm().mLoadSpritePage(2, nullptr, "Graphics\\Sprites\\packed.spr", 1), 1);
  test::BankPalette palette(1);
  for (size_t n = 0; n < std::size(cases); ++n) {
    SCOPED_TRACE(cases[n].name);
    auto* raw = static_cast<GraphicsFrame*>(gm().mGetNth(gm().mSpritePage(1)->mu16Frames, int(n), 0));
    auto* packed = static_cast<GraphicsFrame*>(gm().mGetNth(gm().mSpritePage(2)->mu16Frames, int(n), 0));
    ASSERT_TRUE(raw && packed);
    EXPECT_EQ(raw->moFrame.type, 1);
    ASSERT_EQ(packed->moFrame.type, cases[n].packedType);
    EXPECT_TRUE(XDSPValidateFrame(packed->moFrame, packed->mpData.get(), packed->mu32DataBytes, 1));
    // Packed frames need no colour key, as transparency is held in the packed rows; a type 1 frame
    // still uses the key.
    const uint32_t packedOp = cases[n].packedType == 2 ? BlitOp_Copy : BlitOp_ColourKey;
    // An x of 0 draws whole, −7 clips the left edge and 3 the right, or miss the target entirely
    // for narrow frames.
    for (int x : {0, -7, 3}) {
      const int w = raw->moFrame.width, h = raw->moFrame.height;
      test::GuardedTarget a(w + 1, h + 2, 2, w + 5), b(w + 1, h + 2, 2, w + 5);
      XDSPBlitParams pa{}, pb{};
      pa.palette = pb.palette = &palette.palette;
      const int32_t drawn = XDSPDrawSpriteOnTarget(a.mTargetRecord(), 11, &raw->moFrame, x, 1,
                                                   BlitFlag_Palette | BlitOp_ColourKey, &pa);
      // The draw answers 7 when the frame misses the target: for width 1, x = −7 gives −6 and x =
      // 3 is not below 2, so both expect 7.
      EXPECT_EQ(drawn, x + w > 0 && x < w + 1 ? 0 : 7);
      EXPECT_EQ(XDSPDrawSpriteOnTarget(b.mTargetRecord(), 11, &packed->moFrame, x, 1,
                                       BlitFlag_Palette | packedOp, &pb),
                drawn);
      // Comparing whole buffers, guard bytes included, catches any write outside the frame as well
      // as pixel differences.
      EXPECT_TRUE(a.mBuffer() == b.mBuffer()) << "x " << x;
    }
  }
}

// A page freed and another of the same frame sizes loaded into its slot draws
// its own pixels, also when its rows land where the old page's were (as a
// reused allocation does; kept alive here to make sure of it) and it draws
// with the same palette.
TEST_F(GraphicsManagerTest, APageLoadedIntoAFreedSlotDrawsItsOwnPixels) {
  constexpr int kW = 40, kH = 30;  // large enough to be drawn from converted rows
  scope.mWriteSprite("a.spr", GreyPage(13, {PageFrameSpec::Raw(kW, kH, std::vector<uint8_t>(kW * kH, 7))}));
  scope.mWriteSprite("b.spr", GreyPage(13, {PageFrameSpec::Raw(kW, kH, std::vector<uint8_t>(kW * kH, 9))}));
  test::BankPalette palette(1);
  auto frameOfSlot1 = [&] { return gm().mFrame(gm().mSpritePage(1)->mu16Frames); };
  auto drawnPixel = [&] {
    test::GuardedTarget target(kW, kH, 2, kW);
    XDSPBlitParams params{};
    params.palette = &palette.palette;
    EXPECT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, &frameOfSlot1()->moFrame, 0, 0,
                                     BlitFlag_Palette | BlitOp_Copy, &params),
              0);
    EXPECT_EQ(target.mPixel(kW - 1, kH - 1), target.mPixel(0, 0));
    return target.mPixel(0, 0);
  };
  // Each load of this page adds one converted frame, and freeing removes it.
  const size_t converted = XDSPConvertedFrameCount();
  ASSERT_EQ(gm().mLoadSpritePage(1, nullptr, "Graphics\\Sprites\\a.spr", 1), 1);
  EXPECT_EQ(drawnPixel(), palette.screen[7]);
  ASSERT_EQ(XDSPConvertedFrameCount(), converted + 1);
  // Moving the rows out keeps page a's allocation alive through the free.
  std::unique_ptr<uint8_t[]> oldRows = std::move(frameOfSlot1()->mpData);

  gm().mFreeAll();
  EXPECT_EQ(XDSPConvertedFrameCount(), converted);
  ASSERT_EQ(gm().mLoadSpritePage(1, nullptr, "Graphics\\Sprites\\b.spr", 1), 1);
  GraphicsFrame* frame = frameOfSlot1();
  // Page b's rows are copied into page a's old buffer and the frame is pointed at it, so the new
  // page draws from the same address.
  std::memcpy(oldRows.get(), frame->mpData.get(), frame->mu32DataBytes);
  frame->mpData = std::move(oldRows);
  frame->moFrame.data = frame->mpData.get();
  // Even from that address, the pixel must be entry 9, page b's colour, not page a's 7.
  EXPECT_EQ(drawnPixel(), palette.screen[9]);
}

TEST_F(GraphicsManagerTest, LevelPreparationTakesTheOverlayFromTheLightsPage) {
  SpritePageSpec lights = GreyPage(13, {PageFrameSpec::Raw(1, 1, {5})});
  lights.animations.resize(10);
  // Only animation 9, direction 0, is given a frame; the overlay must come from there.
  lights.animations[9][0].frames = {{0, 0, 0, 0, 0}};
  // Written in upper case, the file is found under the table's lower-case name.
  scope.mWriteSprite("LIGHTS.spr", lights);
  // No overlay exists before level preparation.
  EXPECT_EQ(gm().mGetOverlayAnimFrame(), nullptr);
  gm().mPrepareLevelGraphics();
  ASSERT_NE(gm().mpOverlayPage, nullptr);
  EXPECT_EQ(gm().mpOverlayPage->mu8PageId, 13);
  EXPECT_STREQ(gm().mpOverlayPage->macPath, "Graphics\\Sprites\\lights.spr");
  EXPECT_EQ(gm().miOverlayAnim, 9);
  EXPECT_EQ(gm().mGetOverlayAnimFrame(), gm().mAnimFrame(gm().mpOverlayPage->maoAnims[9][0].mu16First));
  // Preparation leaves the busy mouse pointer showing.
  EXPECT_EQ(scope.app->mDisplay().mCurrentPointer(), MousePointer_Busy);
  gm().mPackAllFrames();
  // Packing all frames leaves page 13's frame raw.
  EXPECT_EQ(gm().mFrame(gm().mpOverlayPage->mu16Frames)->moFrame.type, 1);
}

TEST_F(GraphicsManagerTest, AlphaPaletteGroupFollowsTheDayPhase) {
  AlphaPageSpec alpha;
  // Group g holds greys offset by 10 × g, so the value read tells which group the palette uses.
  for (int g = 0; g < 3; ++g) alpha.groups[g].fill(PageGreys(static_cast<uint8_t>(10 * g)));
  alpha.frames.push_back(PageFrameSpec::Raw(1, 1, {1}));
  scope.mWrite("Graphics/Sprites/Alpha01.asp", XBuildAlphaPage(alpha));
  ASSERT_EQ(gm().mLoadAlphaPage(0, "Graphics\\Sprites\\Alpha01.asp", 0), 1);
  // Phases 2, 3 and 6 use group 0, phase 4 group 1 and phase 5 group 2.
  const struct { int phase, group; } cases[] = {{2, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 0}};
  for (const auto& c : cases) {
    gm().mSelectAlphaPalette(c.phase);
    uint8_t entry[1][4];
    ASSERT_EQ(XDSPGetPaletteEntries(gm().mAlphaPage().mpDisplay, entry, 31 * 256 + 5, 1), 0);
    // The entry read from the alpha display palette must be 5 plus the selected group's offset.
    EXPECT_EQ(entry[0][0], 5 + 10 * c.group) << c.phase;
  }
  // Light map 0 is the head of the page's frame list.
  EXPECT_EQ(gm().mAlphaPage().mau16LightMaps[0], gm().mAlphaPage().mu16Frames);
}

TEST_F(GraphicsManagerTest, AnimPlayerWrapsOnEveryStepOfAOneFrameList) {
  SpritePageSpec page = GreyPage(1, {PageFrameSpec::Raw(1, 1, {5}), PageFrameSpec::Raw(1, 1, {6})});
  page.animations.resize(2);
  // Animation 1, direction 3, has a single entry; animation 0, direction 0, has two.
  page.animations[1][3].frames = {{1, 0, 0, 0, 0}};
  page.animations[0][0].frames = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}};
  scope.mWriteSprite("p.spr", page);
  ASSERT_EQ(gm().mLoadSpritePage(1, nullptr, "Graphics\\Sprites\\p.spr", 1), 1);
  SpritePage* loaded = gm().mSpritePage(1);
  AnimPlayer one;
  EXPECT_EQ(one.mStart(loaded, 1, 3), 1);
  // On the one-entry list, every step answers 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(one.mNextFrame(), 1);
  EXPECT_EQ(one.mpFrame, gm().mGetNth(loaded->mu16Frames, 1, GraphicsType_Frame));
  AnimPlayer two;
  two.mStart(loaded, 0, 0);
  // Starting a player a second time keeps it on the list it already plays, animation 0's two
  // entries.
  EXPECT_EQ(two.mStart(loaded, 1, 3), 1);  // already started: stays on its list
  EXPECT_EQ(two.mNextFrame(), 0);
  EXPECT_EQ(two.miFrames, 1);
  EXPECT_EQ(two.mNextFrame(), 1);
  two.mRestart(1);
  // Restarting at 1 puts the current frame on the page's second frame.
  EXPECT_EQ(two.mpFrame, gm().mGetNth(loaded->mu16Frames, 1, GraphicsType_Frame));
}

TEST_F(GraphicsManagerTest, SpritePageTable) {
  EXPECT_STREQ(SpritePageTable[13].file, "lights.spr");
  EXPECT_STREQ(SpritePageTable[86].file, "frontend icon.spr");
  EXPECT_STREQ(SpritePageTable[113].label, "BLANK");
  // Table rows run from 1 to 113; 0 and 114 give null.
  EXPECT_EQ(SpritePageTableRow(0), nullptr);
  EXPECT_EQ(SpritePageTableRow(114), nullptr);

  scope.mWriteSprite("OBSOLETE_Tree.spr", GreyPage(1, {PageFrameSpec::Raw(1, 1, {5})}));
  scope.mWriteSprite("Frontend Icon.SPR", GreyPage(1, {PageFrameSpec::Raw(1, 1, {5})}));
  for (int id = 65; id <= 76; ++id) ASSERT_NE(gm().mGetSpritePage(id, 1), nullptr) << id;
  for (int id = 65; id <= 76; ++id) {
    SpritePage* page = gm().mFindSpritePage(id);
    ASSERT_NE(page, nullptr);
    // Pages 65 to 76 take sprite page records 1 to 12 in order, so each sits at record id − 64.
    EXPECT_EQ(gm().mIndexOf(page, GraphicsType_SpritePage), id - 64);
  }
  // The table names frontend icon.spr, yet the file written as Frontend Icon.SPR loads.
  EXPECT_NE(gm().mGetSpritePage(86, 1), nullptr);
  // For a page already loaded, passing 0 returns that same page.
  EXPECT_EQ(gm().mGetSpritePage(65, 0), gm().mFindSpritePage(65));
  // Outside the table: nothing is loaded, whatever the files hold.
  EXPECT_EQ(gm().mGetSpritePage(0, 1), nullptr);
  EXPECT_EQ(gm().mGetSpritePage(114, 1), nullptr);
  EXPECT_EQ(gm().mGetSpritePage(-1, 1), nullptr);
  XTraceCapture trace;
  EXPECT_EQ(gm().mGetSpritePage(7, 1), nullptr);
  // Page 7's file was never written, so the load fails with a trace naming the file it looked for.
  EXPECT_TRUE(trace.mContains("Cannot Find Sprite Page, file Graphics\\Sprites\\cop.spr"));
  // Ids 65 to 76 took records 1 to 12 and id 86 took 13, so getting 14 shows that the failed load
  // freed its record.
  EXPECT_EQ(gm().mGet(GraphicsType_SpritePage), 14);  // the failed slot is free again
}

TEST_F(GraphicsManagerTest, FreeAllEmptiesTheStore) {
  scope.mWriteSprite("gang.spr", GreyPage(1, {PageFrameSpec::Raw(1, 1, {5})}));
  ASSERT_NE(gm().mGetSpritePage(1, 1), nullptr);
  gm().mFreeAll();
  EXPECT_EQ(gm().mFindSpritePage(1), nullptr);
  // After mFreeAll, palettes and frames are handed out from 1 again, and page 1 is no longer
  // found.
  EXPECT_EQ(gm().mGet(GraphicsType_Palette), 1);
  EXPECT_EQ(gm().mGet(GraphicsType_Frame), 1);
}

// The generated content's people: every page the crew, the law, the guards
// and the civilians ask for loads by its id under the table's file name, with
// four palette groups and the standing, walking, running and dying actions in
// all eight directions.
TEST_F(GraphicsManagerTest, GeneratedPeoplePagesLoadByIdInEveryDirection) {
  // The generated people pages are written into the scope's directory.
  ASSERT_TRUE(WritePeoplePages(scope.dir.mPath().string()));
  XTraceCapture trace;
  for (int id : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 31, 34, 35, 36, 42, 51, 54, 62, 63, 64, 85, 93, 94, 96, 97, 98, 99,
                 100, 101, 102}) {
    SpritePage* page = gm().mGetSpritePage(id, 1);
    ASSERT_NE(page, nullptr) << id;
    EXPECT_EQ(page->mu8Groups, 4) << id;
    for (int action : {0, 42, 52, 75})
      for (int direction = 0; direction < SpritePage_Directions; ++direction)
        EXPECT_NE(page->maoAnims[action][direction].mu16First, 0) << id << " " << action << " " << direction;
    // Freeing the store after each page lets the next one load into empty records.
    gm().mFreeAll();
  }
  // No load along the way traced a missing file.
  EXPECT_FALSE(trace.mContains("Cannot Find"));
}

}  // namespace
}  // namespace zarbo
