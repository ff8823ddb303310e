// 8-bit frames on 8-bit surfaces: the cases the reference sweep and the audit
// do not reach: the bank key's banks, the fallback's placement and pattern,
// shared routines, and the map cursors' end states.
#include <gtest/gtest.h>

#include "sprite_fixture.h"

namespace zarbo::test {
namespace {

const XDSPBlitSlot& Slot(int block, int mirror, int encoding) {
  return XDSPGetBlitTables().blocks[XDSPBlitTable8On8][block].slots[mirror][encoding];
}

// Draws frame unclipped at (x, y) through a slot of the 8-on-8 table.
int32_t DrawAt(GuardedTarget& target, int block, int mirror, XDSPSpriteFrame* frame, int x, int y,
               XDSPBlitParams& params, uint32_t clip = 0) {
  return Slot(block, mirror, frame->type)
      .routine(target.mTargetRecord(), frame, x, y, uint32_t(mirror) << 24, &params, clip);
}

uint8_t PixelAt(const GuardedTarget& target, int x, int y) {
  return target.mTargetRecord().pixels[y * target.mTargetRecord().pitch + x];
}

TEST(Dest8, RawAndLiteralSlotsShareTheirRoutines) {
  for (int m = 0; m < 4; ++m) {
    for (int e = 1; e <= 2; ++e) {
      EXPECT_EQ(Slot(17, m, e).routine, Slot(1, m, e).routine);
      for (int block : {4, 5, 6, 7, 12, 13, 16}) {
        if ((m & 1) == 0) {
          EXPECT_EQ(Slot(block, m, e).routine, Slot(0, m, e).routine) << block;
        }
      }
    }
  }
}

TEST(Dest8, BankKeyMovesColourRunsByWholeBanks) {
  struct Case {
    int entries, bank, value, key;
    int expected;  // -1: untouched
  };
  const Case cases[] = {
      {16, 2, 5, 0, 37}, {16, 2, 5, 5, -1}, {100, 3, 20, 0, 64}, {256, 3, 20, 0, 20}, {0, 0, 9, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.entries << " " << c.bank << " " << c.value);
    SpriteImage image(4, 2);
    for (int32_t& v : image.pixels) v = c.value;
    XDSPPalette palette;
    palette.entries = c.entries;
    palette.banks = 4;
    TestSpriteSet set(1);
    set.mAdd(image, 3);
    set.mFinish();
    ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
    GuardedTarget target(8, 4, 1, 11, 1);
    XDSPBlitParams params{};
    params.key = uint16_t(c.key);
    params.bank = int16_t(c.bank);
    // entries 0 stands for a set without a palette.
    params.activePalette = c.entries > 0 ? &palette : nullptr;
    EXPECT_EQ(DrawAt(target, 17, 0, set.mFrame(0), 2, 1, params), 0);
    if (c.expected < 0) {
      EXPECT_TRUE(target.mUnchanged());
    } else {
      EXPECT_EQ(PixelAt(target, 2, 1), c.expected);
      EXPECT_EQ(PixelAt(target, 5, 2), c.expected);
    }
  }
}

TEST(Dest8, FallbackPlacesUnmirroredAndKeepsItsOwnPattern) {
  SpriteImage image(10, 1);
  for (int x = 0; x < 10; ++x) image.at(x, 0) = 100 + x;
  TestSpriteSet set(1);
  set.mAdd(image, 2);
  SpriteImage runs(3, 1);
  for (int32_t& v : runs.pixels) v = 9;
  set.mAdd(runs, 3);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);

  // Cut by the right edge, mirrored in X: the columns a mirrored draw shows
  // (6 to 9), unmirrored.
  GuardedTarget target(12, 2, 1, 12, 1);
  XDSPBlitParams params{};
  int32_t x = 8, y = 0;
  uint32_t clip = 0;
  ASSERT_TRUE(XDSPClipSprite(12, 2, nullptr, 10, 1, x, y, BlitFlag_FlipX, params, clip));
  EXPECT_EQ(DrawAt(target, 3, 1, set.mFrame(0), x, y, params, clip), 0);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(PixelAt(target, 8 + c, 0), 106 + c);

  // The pattern goes on over two calls, apart from the 16-bit table's counter.
  XDSPDebugPatternCounter().store(0x4444);
  XDSPDebugPattern8Counter().store(0x0102);
  XDSPBlitParams none{};
  EXPECT_EQ(DrawAt(target, 3, 1, set.mFrame(1), 0, 1, none), 0);
  EXPECT_EQ(DrawAt(target, 3, 0, set.mFrame(1), 3, 1, none), 0);
  const uint8_t expected[] = {0x02, 0x13, 0x24, 0x35, 0x46, 0x57};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(PixelAt(target, c, 1), expected[c]) << c;
  EXPECT_EQ(XDSPDebugPattern8Counter().load(), uint16_t(0x0102 + 6 * 0x1111));
  EXPECT_EQ(XDSPDebugPatternCounter().load(), 0x4444);
}

// A map of rows raw rows of 4 bytes.
struct MapOf {
  TestSpriteSet set{1};
  explicit MapOf(int rows) {
    SpriteImage image(4, rows);
    for (int32_t& v : image.pixels) v = 31;
    set.mAdd(image, 1);
    set.mFinish();
  }
  XDSPSpriteFrame* frame() { return set.mFrame(0); }
  const uint8_t* row(int r) { return frame()->data + r * 6; }
};

// One table for both map Parts: a frame of height 6 walked whole, or clipped
// (skipY 3, 4 rows) in the four ring cases; the cursors end at the row after
// the last, or at the end of a map that is one row short.
TEST(Dest8, MapCursorsEndAfterTheRowsReached) {
  struct Case {
    const char* name;
    int originX, originY;  // ring origin; -1: plain surface
    int y;
    int mapRows;
    int expectedRow;
  };
  const Case cases[] = {
      {"whole", -1, 0, 0, 12, 8},      {"one row short", -1, 0, 0, 7, 7}, {"clipped", -1, 0, -3, 12, 9},
      {"ring right", 6, 0, -3, 12, 9}, {"ring bottom", 0, 4, -3, 12, 9},  {"ring both", 6, 4, -3, 12, 9},
  };
  // Height 6 walked whole; height 7 at y -3 leaves skipY 3 and 4 rows.
  TestSpriteSet set(1);
  for (int h : {6, 7}) {
    SpriteImage image(5, h);
    for (int32_t& v : image.pixels) v = 40;
    for (int e = 1; e <= 3; ++e) set.mAdd(image, e);
  }
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  for (const Case& c : cases) {
    MapOf map(c.mapRows);
    MapOf other(14);
    for (int block : {9, 10, 11, 14, 15}) {
      for (int m = 0; m < 4; ++m) {
        for (int e = 1; e <= 3; ++e) {
          SCOPED_TRACE(::testing::Message()
                       << c.name << " block " << block << " mirror " << m << " enc " << e);
          GuardedTarget target(8, 7, 1, 9, 1);
          XDSPBlitParams params{};
          XDSPBlitMap records[2] = {{map.frame(), 0, 2, nullptr, nullptr},
                                    {other.frame(), 3, 5, nullptr, nullptr}};
          params.mapFrame = map.frame();
          params.mapRow = 2;
          params.mapCount = 2;
          params.maps = records;
          int32_t x = 1, y = c.y;
          uint32_t clip = 0;
          XDSPRingShape ring{c.originX, c.originY, 8, 7};
          const int h = c.y < 0 ? 7 : 6;
          ASSERT_TRUE(XDSPClipSprite(8, 7, c.originX < 0 ? nullptr : &ring, 5, h, x, y, uint32_t(m) << 24,
                                     params, clip));
          // Mirrored in Y the cut rows are the last stored ones: none passed.
          const bool flipY = (m & 2) != 0;
          if (c.y < 0) {
            ASSERT_EQ(params.skipY, flipY ? 0 : 3);
            ASSERT_EQ(params.visibleHeight, 4);
          }
          XDSPSpriteFrame* frame = set.mFrame((c.y < 0 ? 3 : 0) + e - 1);
          EXPECT_EQ(DrawAt(target, block, m, frame, x, y, params, clip), 0);
          const int walked = c.y < 0 ? (flipY ? 4 : 3 + 4) : 6;
          const int want = c.y < 0 && flipY ? 6 : c.expectedRow;
          if (block < 14) {
            EXPECT_EQ(params.mapCursor, map.row(want));
          } else {
            EXPECT_EQ(records[0].cursor, map.row(want));
            EXPECT_EQ(records[0].next, map.row(want));
            EXPECT_EQ(records[1].cursor, other.row(5 + walked));
          }
          const bool copies = (m & 1) == 0 && e != 3;
          EXPECT_EQ(target.mUnchanged(), !copies);
        }
      }
    }
  }
}

TEST(Dest8, MapSlotsRefuseMissingMaps) {
  SpriteImage image(3, 2);
  for (int32_t& v : image.pixels) v = 40;
  TestSpriteSet set(1);
  set.mAdd(image, 1);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  GuardedTarget target(6, 4, 1, 6, 1);
  XDSPBlitParams params{};
  EXPECT_EQ(DrawAt(target, 9, 0, set.mFrame(0), 0, 0, params), 7);
  params.mapCount = 2;
  EXPECT_EQ(DrawAt(target, 14, 0, set.mFrame(0), 0, 0, params), 7);
  XDSPBlitMap records[2] = {};
  params.maps = records;
  EXPECT_EQ(DrawAt(target, 15, 0, set.mFrame(0), 0, 0, params), 7);
  EXPECT_TRUE(target.mUnchanged());
  // A negative count reads no record; the copy slot still copies.
  params.mapCount = -1;
  params.maps = nullptr;
  EXPECT_EQ(DrawAt(target, 14, 0, set.mFrame(0), 0, 0, params), 0);
  EXPECT_EQ(PixelAt(target, 2, 1), 40);
}

// The blending and map operations on 8-bit surfaces, through the entry on
// plain and ring views: unmirrored and Y-mirrored raw and literal-run frames
// come out byte for byte as a copy does, everything else leaves the surface
// as it was, and every call reports the frame drawn.
TEST(Dest8, BlendingOperationsCopyOrDrawNothing) {
  struct Op {
    const char* name;
    uint32_t operation;
    int16_t level;
    int32_t mapCount;
  };
  const Op ops[] = {
      {"translucent", BlitOp_Translucent, 21, 0},
      {"half blend", BlitOp_Translucent, 15, 0},
      {"intensity alpha", BlitOp_IntensityAlpha, 0, 0},
      {"intensity mix", BlitOp_IntensityMix, 0, 0},
      {"alpha sprite", BlitOp_AlphaSprite, 0, 0},
      {"palette bank", BlitOp_PaletteBank, 0, 0},
      {"palette bank translucent", BlitOp_PaletteBankTranslucent, 9, 0},
      {"alpha map", BlitOp_AlphaMap, 0, 1},
      {"alpha maps", BlitOp_AlphaMap, 0, 2},
      {"light map", BlitOp_LightMap, 0, 1},
      {"light maps", BlitOp_LightMap, 0, 2},
      {"light map bank", BlitOp_LightMapBank, 0, 1},
  };
  const RefView views[] = {
      {15, 11, false, 0, 0}, {15, 11, true, 9, 0}, {15, 11, true, 0, 7}, {15, 11, true, 9, 7}};
  BankPalette palette;
  TestSpriteSet set(1, &palette.palette);
  for (int e = 1; e <= 3; ++e) set.mAdd(e == 1 ? Opaque(PatternImage(9, 6, 21)) : PatternImage(9, 6, 21), e);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  MapOf map(20);
  for (const Op& op : ops) {
    for (const RefView& view : views) {
      for (int m = 0; m < 4; ++m) {
        for (int e = 1; e <= 3; ++e) {
          for (int x : {-3, 4, 10}) {
            for (int y : {-2, 3, 8}) {
              SCOPED_TRACE(::testing::Message()
                           << op.name << " mirror " << m << " enc " << e << " at " << x << "," << y
                           << " origin " << view.originX << "," << view.originY);
              GuardedTarget copied(15, 11, 1, 17, 1);
              XDSPBlitParams plain{};
              const uint32_t mirror = uint32_t(m) << 24;
              ASSERT_EQ(DrawEntry(copied.mTargetRecord(), view, set.mFrame(e - 1), x, y, BlitOp_Copy | mirror,
                                  &plain),
                        0);
              GuardedTarget target(15, 11, 1, 17, 1);
              XDSPBlitParams p{};
              p.level = op.level;
              p.colour = 0x4321;
              p.colour2 = 0x1234;
              XDSPBlitMap records[2] = {{map.frame(), 0, 1, nullptr, nullptr},
                                        {map.frame(), 0, 0, nullptr, nullptr}};
              p.mapFrame = map.frame();
              p.mapCount = op.mapCount;
              p.maps = records;
              EXPECT_EQ(
                  DrawEntry(target.mTargetRecord(), view, set.mFrame(e - 1), x, y, op.operation | mirror, &p),
                  0);
              const bool copies = (m & 1) == 0 && e != 3;
              if (copies) {
                EXPECT_TRUE(target.mBuffer() == copied.mBuffer());
              } else {
                EXPECT_TRUE(target.mUnchanged());
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zarbo::test
