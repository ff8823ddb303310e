// The entry's clipping, ring mapping, routine choice and refusals.
#include <gtest/gtest.h>

#include <utility>

#include "support/display_scope.h"
#include "zadu/palette.h"

#include "sprite_fixture.h"

namespace zarbo::test {
namespace {

// One row of the worked clip table: the surface size, whether it is a ring and the ring's origin,
// the frame's size and position, and the draw flags, followed by the expected results. Those
// results are the drawn flag and clip bits, then the per-axis skip, visible size and destination.
// The ring sizes are checked only when the matching ring bit is set.
struct ClipCase {
  const char* name;
  int W, H;
  bool ring;
  int originX, originY;
  int w, h, x, y;
  uint32_t flags;
  bool drawn;
  uint32_t clip;
  int skipX, visibleWidth, destX, ringWidth;
  int skipY, visibleHeight, destY, ringHeight;
};

// Worked example: a 10-wide frame at x = -3 on a 100-wide surface loses 3 columns, so it gets
// skipX 3, visibleWidth 7 and destX 0. Mirrored, the cut columns are the last stored ones, so
// skipX is 0. On the 800-wide ring with origin 700, a frame at x = 90 lands at column 790, and
// ringWidth 10 (800 - 790) columns fit before the wrap.
TEST(SpriteClip, WorkedCases) {
  const ClipCase cases[] = {
      {"right edge at column 0", 100, 50, false, 0, 0, 10, 5, -10, 3, 0, false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"left edge at the width", 100, 50, false, 0, 0, 10, 5, 100, 3, 0, false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"above", 100, 50, false, 0, 0, 10, 5, 3, -5, 0, false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"below", 100, 50, false, 0, 0, 10, 5, 3, 50, 0, false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"left cut", 100, 50, false, 0, 0, 10, 5, -3, 0, 0, true, BlitClip_Left, 3, 7, 0, 0, 0, 5, 0, 0},
      {"left cut mirrored", 100, 50, false, 0, 0, 10, 5, -3, 0, BlitFlag_FlipX, true,
       BlitClip_Left,       0,   7,  0,     0, 0, 5,  0, 0},
      {"right cut mirrored", 100, 50, false, 0, 0, 10, 5, 96, 0, BlitFlag_FlipX, true,
       BlitClip_Right,       6,   4,  96,    0, 0, 5,  0, 0},
      {"right cut", 100, 50, false, 0, 0, 10, 5, 96, 0, 0, true, BlitClip_Right, 0, 4, 96, 0, 0, 5, 0, 0},
      {"both sides", 10, 50, false, 0, 0, 16, 5, -2, 0, 0, true, BlitClip_Left | BlitClip_Right, 2,
       10,           0,  0,  0,     5, 0, 0},
      {"both sides mirrored",          10, 50, false, 0, 0, 16, 5, -2, 0, BlitFlag_FlipX, true,
       BlitClip_Left | BlitClip_Right, 4,  10, 0,     0, 0, 5,  0, 0},
      {"top cut mirrored in Y",
       100,
       50,
       false,
       0,
       0,
       10,
       5,
       0,
       -2,
       BlitFlag_FlipY,
       true,
       BlitClip_Top,
       0,
       10,
       0,
       0,
       0,
       3,
       0,
       0},
      {"bottom cut", 100, 50, false, 0, 0, 10, 5, 0, 47, 0, true, BlitClip_Bottom, 0, 10, 0, 0, 0, 3, 47, 0},
      {"bottom cut mirrored in Y",
       100,
       50,
       false,
       0,
       0,
       10,
       5,
       0,
       47,
       BlitFlag_FlipY,
       true,
       BlitClip_Bottom,
       0,
       10,
       0,
       0,
       2,
       3,
       47,
       0},
      {"ring 700 of 800, frame 40 at 90",
       800,
       600,
       true,
       700,
       0,
       40,
       10,
       90,
       20,
       0,
       true,
       BlitClip_RingRight,
       0,
       40,
       790,
       10,
       0,
       10,
       20,
       0},
      {"ring split both ways",
       800,
       600,
       true,
       700,
       500,
       40,
       10,
       90,
       95,
       0,
       true,
       BlitClip_RingRight | BlitClip_RingBottom,
       0,
       40,
       790,
       10,
       0,
       10,
       595,
       5},
      {"ring clipped at the view's left",  800, 600, true, 790, 0, 40, 10, -5, 0, 0, true,
       BlitClip_Left | BlitClip_RingRight, 5,   35,  790,  10,  0, 10, 0,  0},
      {"ring ignores no-clip", 800, 600, true, 700, 0, 40, 10, 90, 20, BlitFlag_NoClip, true,
       BlitClip_RingRight,     0,   40,  790,  10,  0, 10, 20, 0},
      {"no-clip taken at its word when inside",
       100,
       50,
       false,
       0,
       0,
       10,
       5,
       3,
       3,
       BlitFlag_NoClip,
       true,
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       0},
      {"no-clip outside is clipped",
       100,
       50,
       false,
       0,
       0,
       10,
       5,
       -3,
       3,
       BlitFlag_NoClip,
       true,
       BlitClip_Left,
       3,
       7,
       0,
       0,
       0,
       5,
       3,
       0},
      {"no-clip wholly outside draws nothing",
       100,
       50,
       false,
       0,
       0,
       10,
       5,
       200,
       3,
       BlitFlag_NoClip,
       false,
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       0},
  };
  // Each case starts from fresh parameters and fresh copies of x and y, because XDSPClipSprite
  // writes through all of them.
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    XDSPBlitParams p{};
    p.skipX = -99;  // untouched unless written
    // A sentinel value that proves the clip word is written on every drawn call, including the
    // all-inside case where it becomes 0.
    uint32_t clip = 0xdead;
    int32_t x = c.x, y = c.y;
    XDSPRingShape ring{c.originX, c.originY, c.W, c.H};
    bool drawn = XDSPClipSprite(c.W, c.H, c.ring ? &ring : nullptr, c.w, c.h, x, y, c.flags, p, clip);
    ASSERT_EQ(drawn, c.drawn);
    // A refused draw promises nothing about the outputs, so nothing past the flag is checked.
    if (!drawn) continue;
    EXPECT_EQ(clip, c.clip);
    // A clip of 0 means the frame lies wholly inside the surface, and the parameter record is left
    // as it was.
    if (clip == 0) {
      EXPECT_EQ(p.skipX, -99);
      continue;
    }
    EXPECT_EQ(p.skipX, c.skipX);
    EXPECT_EQ(p.visibleWidth, c.visibleWidth);
    // The draw sizes start equal to the visible sizes in every clipped case.
    EXPECT_EQ(p.drawWidth, c.visibleWidth);
    EXPECT_EQ(p.destX, c.destX);
    EXPECT_EQ(p.skipY, c.skipY);
    EXPECT_EQ(p.visibleHeight, c.visibleHeight);
    EXPECT_EQ(p.drawHeight, c.visibleHeight);
    EXPECT_EQ(p.destY, c.destY);
    // ringWidth and ringHeight are only meaningful when the frame wraps on that axis.
    if (clip & BlitClip_RingRight) {
      EXPECT_EQ(p.ringWidth, c.ringWidth);
    }
    if (clip & BlitClip_RingBottom) {
      EXPECT_EQ(p.ringHeight, c.ringHeight);
    }
  }
}

TEST(SpriteClip, MirroredColumnsLandWhereTheyShould) {
  // A 10-wide raw frame at x = -3 with FlipX: source column 0 at column 6 and
  // column 6 at column 0; unmirrored source column 3 lands at column 0.
  BankPalette palette(1);
  TestSpriteSet set(1, &palette.palette);
  SpriteImage image(10, 1);
  for (int x = 0; x < 10; ++x) image.at(x, 0) = 100 + x;
  set.mAdd(image, 1);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  // A 20-by-1 surface of two bytes per pixel. The expectations take this palette to map index i to
  // 0x8000 | i, so each pixel shows the source index drawn there.
  GuardedTarget target(20, 1, 2, 21);
  ASSERT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, set.mFrame(0), -3, 0, BlitFlag_FlipX, nullptr),
            0);
  EXPECT_EQ(target.mPixel(6, 0), 0x8000 | 100);
  EXPECT_EQ(target.mPixel(0, 0), 0x8000 | 106);
  // The same position unmirrored: the 3 columns cut at the left are the first stored ones, so
  // column 0 shows source column 3.
  ASSERT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, set.mFrame(0), -3, 0, 0, nullptr), 0);
  EXPECT_EQ(target.mPixel(0, 0), 0x8000 | 103);
  // At x = W - 4 mirrored, source column 6 lands at the last column.
  ASSERT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, set.mFrame(0), 16, 0, BlitFlag_FlipX, nullptr),
            0);
  EXPECT_EQ(target.mPixel(19, 0), 0x8000 | 106);
  // The mirrored right cut keeps stored columns 6 to 9 in reverse, so column 16 shows source
  // column 9.
  EXPECT_EQ(target.mPixel(16, 0), 0x8000 | 109);
}

// Checks how operation bits, level and map count pick a table block. Translucent level 15 goes to
// block 5 and level 14 to block 4. The extra bits 0x1c000000, the palette flag and FlipX leave
// colour key in block 1, but 0x20000000 moves it to block 3. A map count of 1 or 0 picks the
// single-map blocks 9 and 10, while 2 or -1 picks the multi-map blocks 14 and 15. Format 3 has no
// pixel size and reports 0.
TEST(SpriteEntry, BlockChoice) {
  EXPECT_EQ(XDSPBlitBlockOf(BlitOp_Translucent, 15, 0), 5);
  EXPECT_EQ(XDSPBlitBlockOf(BlitOp_Translucent, 14, 0), 4);
  EXPECT_EQ(XDSPBlitBlockOf(BlitOp_ColourKey | 0x1c000000 | BlitFlag_Palette | BlitFlag_FlipX, 0, 0), 1);
  EXPECT_EQ(XDSPBlitBlockOf(BlitOp_ColourKey | 0x20000000, 0, 0), 3);
  EXPECT_EQ(XDSPBlitBlockOf(8, 0, 0), 3);
  EXPECT_EQ(XDSPBlitBlockOf(BlitOp_AlphaMap, 0, 1), 9);
  EXPECT_EQ(XDSPBlitBlockOf(BlitOp_AlphaMap, 0, 2), 14);
  EXPECT_EQ(XDSPBlitBlockOf(BlitOp_LightMap, 0, 0), 10);
  EXPECT_EQ(XDSPBlitBlockOf(BlitOp_LightMap, 0, -1), 15);
  EXPECT_EQ(XDSPBlitBlockOf(BlitOp_KeyedFill, 0, 0), 18);
  EXPECT_EQ(XDSPBlitBlockOf(BlitOp_PaletteBankColourKey, 0, 0), 17);
  EXPECT_EQ(XDSPFormatBitsPerPixel(1), 8);
  EXPECT_EQ(XDSPFormatBitsPerPixel(0x42), 16);
  EXPECT_EQ(XDSPFormatBitsPerPixel(4), 16);
  EXPECT_EQ(XDSPFormatBitsPerPixel(8), 24);
  EXPECT_EQ(XDSPFormatBitsPerPixel(0x510), 32);
  EXPECT_EQ(XDSPFormatBitsPerPixel(3), 0);
}

// Gives each test two 8-bit frames of 4 by 3 with a three-bank palette: a raw frame and a
// literal-run frame. Most pixels hold 5, (1,1) holds 0 and (2,1) holds kKey. The run frame also
// has a transparent pixel at (3,0). set16 holds the raw image as a 16-bit frame with no palette.
class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SpriteImage image(4, 3, 5);
    image.at(1, 1) = 0;
    image.at(2, 1) = kKey;
    set.mAdd(image, 1);
    SpriteImage runs = image;
    runs.at(3, 0) = SpriteImage::kTransparent;
    set.mAdd(runs, 3);
    set.mFinish();
    ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
    set16.mAdd(image, 1);
    set16.mFinish();
    ASSERT_EQ(XDSPValidateSpriteSet(set16.mSet()), 0);
  }

  // Every draw goes through the entry with format 11. The target's own record supplies the
  // surface.
  int32_t Draw(GuardedTarget& target, XDSPSpriteFrame* frame, int x, int y, uint32_t flags,
               XDSPBlitParams* p) {
    return XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, frame, x, y, flags, p);
  }

  BankPalette palette{3};
  TestSpriteSet set{1, &palette.palette};
  TestSpriteSet set16{2};
};

TEST_F(EntryTest, DepthPairsOtherThanTheThreeAreRefused) {
  GuardedTarget eight(8, 6, 1, 9);
  EXPECT_EQ(Draw(eight, set16.mFrame(0), 1, 1, 0, nullptr), 7);  // 16-bit frame on an 8-bit surface
  EXPECT_TRUE(eight.mUnchanged());
  GuardedTarget wide(8, 6, 4, 9, 16);
  EXPECT_EQ(Draw(wide, set.mFrame(0), 1, 1, 0, nullptr), 7);  // 8-bit frame on a 32-bit surface
  EXPECT_TRUE(wide.mUnchanged());
  // A 3-byte set on a 2-byte surface is a third pair outside the accepted three. It is restored
  // below so the same surface can show a pair that draws.
  set16.mSet()->bytesPerPixel = 3;
  GuardedTarget sixteen(8, 6, 2, 9);
  EXPECT_EQ(Draw(sixteen, set16.mFrame(0), 1, 1, 0, nullptr), 7);
  EXPECT_TRUE(sixteen.mUnchanged());
  // The three pairs draw (8-on-8 and 16 through their fallbacks for now).
  EXPECT_EQ(Draw(eight, set.mFrame(0), 1, 1, 0, nullptr), 0);
  set16.mSet()->bytesPerPixel = 2;
  EXPECT_EQ(Draw(sixteen, set16.mFrame(0), 1, 1, 0, nullptr), 0);
  // Both surfaces changed, which shows these calls drew pixels and did not just return 0.
  EXPECT_FALSE(eight.mUnchanged());
  EXPECT_FALSE(sixteen.mUnchanged());
}

// Frame types 4, -1 and 0x7fff lie outside the slot tables and are refused with 7 before anything
// is written. gtest builds a fresh fixture for each test, so the rewritten type does not leak into
// other tests.
TEST_F(EntryTest, EncodingsOutsideTheTablesAreRefused) {
  GuardedTarget target(8, 6, 2, 9);
  for (int16_t type : {int16_t(4), int16_t(-1), int16_t(0x7fff)}) {
    set.mFrame(0)->type = type;
    EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, 0, nullptr), 7);
  }
  set.mFrame(0)->type = 0;  // empty frame: no routine
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, 0, nullptr), 7);
  EXPECT_TRUE(target.mUnchanged());
}

TEST_F(EntryTest, WithoutARecordTheEntryUsesAZeroedOneOfItsOwn) {
  GuardedTarget target(8, 6, 2, 9);
  // Colour key with no record: key 0, so index 0 stays.
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, BlitOp_ColourKey, nullptr), 0);
  // Target (2,2) lies over source (1,1), which holds index 0 and matches the zeroed key, so the
  // surface keeps its first picture. Target (3,2) holds kKey and is drawn.
  EXPECT_EQ(target.mPixel(2, 2), target.mInitialPicture().at(2, 2));
  EXPECT_EQ(target.mPixel(3, 2), 0x8000 | kKey);
  EXPECT_EQ(target.mPixel(1, 1), 0x8000 | 5);
  // Fill with no record: colour 0.
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, BlitOp_Fill, nullptr), 0);
  EXPECT_EQ(target.mPixel(2, 2), 0);
  // Shadow with no record still gets its mask.
  target.mReset();
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, BlitOp_Shadow, nullptr), 0);
  uint16_t before = target.mInitialPicture().at(1, 1);
  EXPECT_EQ(target.mPixel(1, 1), uint16_t((before >> 1) & 0x7bef));
}

TEST_F(EntryTest, BanksOutsideThePaletteAreRefused) {
  GuardedTarget target(8, 6, 2, 9);
  // The fixture's palette has three banks, so only banks 0 to 2 are accepted. Both bank operations
  // refuse a negative bank or a bank past the end.
  for (int16_t bank : {int16_t(3), int16_t(-1), int16_t(0x7fff)}) {
    for (uint32_t op : {BlitOp_PaletteBank, BlitOp_PaletteBankColourKey}) {
      XDSPBlitParams p{};
      p.bank = bank;
      EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, op, &p), 7) << bank;
    }
  }
  EXPECT_TRUE(target.mUnchanged());
  XDSPBlitParams p{};
  p.bank = 2;  // index 5 of bank 2 is entry 517
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, BlitOp_PaletteBank, &p), 0);
  EXPECT_EQ(target.mPixel(1, 1), palette.screen[517]);
}

TEST_F(EntryTest, PalettisedFramesNeedATableCoveringEveryIndex) {
  GuardedTarget target(8, 6, 2, 9);
  // With no palette, a copy has no way to turn indices into colours and is refused.
  set.mSet()->palette = nullptr;
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, BlitOp_Copy, nullptr), 7);
  EXPECT_TRUE(target.mUnchanged());
  // Operations that read no colour still draw.
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, BlitOp_Fill, nullptr), 0);
  // A hand-built record of 16 entries in one bank is refused for copy. This differs from the
  // 16-by-6 palette from XDSPCreatePalette in the next test.
  XDSPPalette small;
  small.entries = 16;
  small.banks = 1;
  small.screen = palette.screen.data();
  small.screenBytes = 2;
  set.mSet()->palette = &small;
  target.mReset();
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, BlitOp_Copy, nullptr), 7);
  EXPECT_TRUE(target.mUnchanged());
}

// Palettes with fewer than 256 entries per bank (16 x 6, 32 x 4) are valid:
// a copy reads the first bank, a bank draw the bank asked for; only a bank
// outside the palette is refused.
TEST_F(EntryTest, PalettesOfSmallBanksDraw) {
  // Palettes from XDSPCreatePalette need the display scope and XDSPInitPalettes first. They are
  // all released by XDSPFreePalettes at the end.
  DisplayScope display;
  XDSPInitPalettes();
  for (auto [entries, banks] : {std::pair{16, 6}, std::pair{32, 4}}) {
    XDSPPalette* small = XDSPCreatePalette(entries, banks);
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(small->screenBytes, 2);
    auto* table = static_cast<uint16_t*>(small->screen);
    // Each table entry records its own index, so a drawn pixel shows which entry was read.
    for (int i = 0; i < entries * banks; ++i) table[i] = uint16_t(0x8000 | i);
    set.mSet()->palette = small;
    GuardedTarget target(8, 6, 2, 9);
    EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, BlitOp_Copy, nullptr), 0) << entries;
    EXPECT_EQ(target.mPixel(1, 1), 0x8000 | 5);
    XDSPBlitParams p{};
    p.bank = int16_t(banks - 1);
    EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, BlitOp_PaletteBank, &p), 0) << entries;
    // Bank b reads entry b * entries + 5. For 16 by 6, bank 5 gives entry 85.
    EXPECT_EQ(target.mPixel(1, 1), 0x8000 | ((banks - 1) * entries + 5));
    p.bank = int16_t(banks);
    target.mReset();
    EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, BlitOp_PaletteBank, &p), 7);
    EXPECT_TRUE(target.mUnchanged());
  }
  // The set is pointed back at the fixture's palette before XDSPFreePalettes releases the small
  // ones.
  set.mSet()->palette = &palette.palette;
  XDSPFreePalettes();
}

TEST_F(EntryTest, PaletteFlagTakesTheRecordsPalette) {
  GuardedTarget target(8, 6, 2, 9);
  BankPalette other(1);
  // Flipping bit 0x4000 makes a colour read from this palette tell itself apart, so 0x8000 | 5
  // shows up as 0xc000 | 5.
  for (uint16_t& v : other.screen) v = uint16_t(v ^ 0x4000);
  XDSPBlitParams p{};
  p.palette = &other.palette;
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, BlitFlag_Palette, &p), 0);
  EXPECT_EQ(target.mPixel(1, 1), 0xc000 | 5);
  // The entry writes back the palette it chose and that palette's screen table into the caller's
  // record.
  EXPECT_EQ(p.activePalette, &other.palette);
  EXPECT_EQ(p.lookup, other.screen.data());
  // Only the first bank is used by copy, whatever the number of banks.
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, 0, &p), 0);
  EXPECT_EQ(target.mPixel(1, 1), 0x8000 | 5);
  // Without the flag, the chosen palette goes back to the set's own palette even though the record
  // still names the other.
  EXPECT_EQ(p.activePalette, &palette.palette);
}

TEST_F(EntryTest, UnknownBytesPerPixelIsSettledOnce) {
  // A set of an unknown format: its rows are long enough for either pixel size.
  std::vector<uint8_t> rows = SpriteRow({5, 5, 5, 5, 5, 5, 5, 5});
  // Doubling the row bytes makes the frame long enough for either one or two bytes per pixel, so
  // either choice validates.
  rows.insert(rows.end(), rows.begin(), rows.end());
  for (uint32_t flags : {BlitFlag_Palette, BlitOp_Shadow}) {
    GuardedTarget target(8, 6, 2, 9);
    TestSpriteSet unknown(0);
    unknown.mAddEncoded(4, 2, 1, rows);
    unknown.mFinish();
    unknown.mSet()->bytesPerPixel = 0;
    ASSERT_EQ(XDSPValidateSpriteSet(unknown.mSet()), 0);
    XDSPBlitParams p{};
    p.palette = &palette.palette;
    EXPECT_EQ(Draw(target, unknown.mFrame(0), 1, 1, flags, &p), 0);
    // The first draw settles the unknown size and writes it into the set: the palette flag gives
    // one byte, and shadow without it gives two.
    EXPECT_EQ(unknown.mSet()->bytesPerPixel, flags == BlitFlag_Palette ? 1 : 2);
    // The other choice of the palette flag no longer changes it.
    EXPECT_EQ(Draw(target, unknown.mFrame(0), 1, 1,
                   BlitOp_Fill | ((flags & BlitFlag_Palette) ^ BlitFlag_Palette), &p),
              0);
    EXPECT_EQ(unknown.mSet()->bytesPerPixel, flags == BlitFlag_Palette ? 1 : 2);
  }
}

// A set of an unknown format whose raw frames hold 8-bit pixels only is not
// refused whole: it draws when the first draw settles on one byte per pixel.
TEST_F(EntryTest, UnknownBytesPerPixelKeepsTheSizesItsFramesHold) {
  // Doubled 4-byte rows give 8 bytes for a 4-by-2 frame. That is enough only at one byte per
  // pixel, so the valid sizes hold just bit 1.
  std::vector<uint8_t> rows = SpriteRow({5, 5, 5, 5});
  rows.insert(rows.end(), rows.begin(), rows.end());
  for (uint32_t flags : {BlitFlag_Palette, 0u}) {
    GuardedTarget target(8, 6, 2, 9);
    TestSpriteSet eight(0);
    eight.mAddEncoded(4, 2, 1, rows);
    eight.mFinish();
    eight.mSet()->bytesPerPixel = 0;
    ASSERT_EQ(XDSPValidateSpriteSet(eight.mSet()), 0);
    EXPECT_EQ(eight.mSet()->validSourceSizes, 1u << 1);
    XDSPBlitParams p{};
    p.palette = &palette.palette;
    if (flags == BlitFlag_Palette) {
      EXPECT_EQ(Draw(target, eight.mFrame(0), 1, 1, flags, &p), 0);
      // Target (4,2) is source (3,1), which holds index 5.
      EXPECT_EQ(target.mPixel(4, 2), palette.screen[5]);
    } else {
      EXPECT_EQ(Draw(target, eight.mFrame(0), 1, 1, flags, &p), 7);  // two bytes a pixel: not what it holds
      EXPECT_TRUE(target.mUnchanged());
    }
  }
}

TEST_F(EntryTest, HalfMaskAndShadowValues) {
  struct Case {
    uint16_t format;
    uint16_t white, shadow;
    uint32_t mask;
  };
  // Each format's half mask is its 16-bit mask repeated twice in 32 bits. For example, 0x7fff >> 1
  // = 0x3fff, and masked with 0xbdef that gives 0x3def, while 0xffff >> 1 masked with 0x7bef gives
  // 0x7bef.
  for (Case c : {Case{0x42, 0xffff, 0x7bef, 0x7bef7bef}, Case{4, 0x7fff, 0x3def, 0xbdefbdef}}) {
    GuardedTarget target(8, 6, 2, 9, c.format);
    XDSPBlitTarget t = target.mTargetRecord();
    std::vector<uint16_t> pixels(8 * 6, c.white);
    pixels[0] = 0;
    // A local buffer of 8 pixels a row, hence a pitch of 16 bytes, all white except a black pixel
    // 0. It stands in for the guarded surface so the exact shadow values can be read.
    t.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    t.pitch = 16;
    XDSPBlitParams p{};
    EXPECT_EQ(XDSPDrawSpriteOnTarget(t, 10, set.mFrame(0), 0, 0, BlitOp_Shadow, &p), 0);
    EXPECT_EQ(p.halfMask, c.mask);
    EXPECT_EQ(pixels[1], c.shadow);
    EXPECT_EQ(pixels[0], 0);  // black stays black
    EXPECT_EQ(XDSPDrawSpriteOnTarget(t, 10, set.mFrame(0), 0, 0, BlitOp_Shadow, &p), 0);
    EXPECT_EQ(pixels[1], uint16_t((c.shadow >> 1) & c.mask));  // twice: a quarter
    EXPECT_EQ(pixels[4], c.white);                             // past the frame
  }
  GuardedTarget eight(8, 6, 1, 9);
  XDSPBlitParams p{};
  EXPECT_EQ(Draw(eight, set.mFrame(0), 0, 0, BlitOp_Shadow, &p), 0);
  // On an 8-bit surface shadow leaves the half mask at 0.
  EXPECT_EQ(p.halfMask, 0u);
}

TEST_F(EntryTest, TranslucentAtLevelZeroDrawsNothing) {
  GuardedTarget target(8, 6, 2, 9);
  XDSPBlitParams p{};
  // Translucent at level 0 is refused with 7 and writes nothing.
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, BlitOp_Translucent, &p), 7);
  EXPECT_TRUE(target.mUnchanged());
  p.level = 9;  // pending family: the fallback draws
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, BlitOp_Translucent, &p), 0);
  // A drawn translucent call fills in the 16-bit half mask, just as shadow does.
  EXPECT_EQ(p.halfMask, 0x7bef7befu);
  p.level = 0;
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, BlitOp_IntensityAlpha, &p), 0);
  EXPECT_EQ(p.level, 11);  // the surface's red shift
}

TEST_F(EntryTest, DebugPatternMovesOnAndColourRunsArePaintedZero) {
  GuardedTarget target(8, 6, 2, 9);
  XDSPDebugPatternCounter().store(0);
  // Operation 8 paints the debug pattern: each drawn pixel takes the counter, and the counter then
  // moves on by 0x1111. The 12 pixels of the 4-by-3 frame leave the counter at 12 * 0x1111.
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, 8, nullptr), 0);
  EXPECT_EQ(target.mPixel(1, 1), 0);
  EXPECT_EQ(target.mPixel(2, 1), 0x1111);
  EXPECT_EQ(XDSPDebugPatternCounter().load(), uint16_t(12 * 0x1111));
  EXPECT_EQ(Draw(target, set.mFrame(0), 1, 1, 8, nullptr), 0);
  // The counter carries over between calls, so the second draw's first pixel is 12 * 0x1111.
  EXPECT_EQ(target.mPixel(1, 1), uint16_t(12 * 0x1111));
  EXPECT_EQ(Draw(target, set.mFrame(1), 1, 1, 8 | BlitFlag_FlipX, nullptr), 0);
  EXPECT_EQ(target.mPixel(1, 1), 0);
  EXPECT_EQ(target.mPixel(4, 1), uint16_t(12 * 0x1111 + 3 * 0x1111));  // transparent: left alone
  EXPECT_EQ(XDSPDebugPatternCounter().load(), uint16_t(24 * 0x1111));
}

}  // namespace
}  // namespace zarbo::test
