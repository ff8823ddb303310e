// Frames in the screen's 16-bit format drawn through the entry: the debug
// pattern's two counters, the key's upper bits, the half blend's pairs, the
// intensity tables, and the map slots that walk without drawing.
#include <gtest/gtest.h>

#include "sprite/blend.h"
#include "sprite_fixture.h"

namespace zarbo::test {
namespace {

// An operation the entry does not know lands in block 3.
constexpr uint32_t kUnknownOp = 8;

TEST(Source16, DebugPatternKeepsOneCounterPerKind) {
  TestSpriteSet set(2);
  SpriteImage square(2, 2);
  for (int32_t& v : square.pixels) v = 0x1234;
  set.mAdd(square, 1);
  set.mAdd(square, 3);
  set.mAdd(square, 1);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  XDSPDebugPattern16Counter().store(0);
  XDSPDebugPattern16RunCounter().store(0);
  XDSPDebugPatternCounter().store(0x5555);
  GuardedTarget target(8, 4, 2, 8);
  const RefView view{8, 4};
  ASSERT_EQ(DrawEntry(target.mTargetRecord(), view, set.mFrame(0), 0, 0, kUnknownOp, nullptr), 0);
  ASSERT_EQ(DrawEntry(target.mTargetRecord(), view, set.mFrame(1), 2, 0, kUnknownOp, nullptr), 0);
  ASSERT_EQ(DrawEntry(target.mTargetRecord(), view, set.mFrame(2), 4, 0, kUnknownOp, nullptr), 0);
  const uint16_t want[3][4] = {
      {0x0000, 0x1111, 0x2222, 0x3333}, {0x0000, 0x1111, 0x2222, 0x3333}, {0x4444, 0x5555, 0x6666, 0x7777}};
  for (int f = 0; f < 3; ++f) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(target.mPixel(f * 2 + i % 2, i / 2), want[f][i]) << f << " " << i;
  }
  EXPECT_EQ(XDSPDebugPattern16Counter().load(), 0x8888);
  EXPECT_EQ(XDSPDebugPattern16RunCounter().load(), 0x4444);
  // The fallback counter of the other table is not touched.
  EXPECT_EQ(XDSPDebugPatternCounter().load(), 0x5555);
}

TEST(Source16, KeyComparesTheLowSixteenBits) {
  TestSpriteSet set(2);
  SpriteImage row(4, 1);
  row.pixels = {0xabcd, 0x0001, 0xabcd, 0x0001};
  for (int e = 1; e <= 3; ++e) set.mAdd(row, e);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  for (uint32_t op : {BlitOp_ColourKey, BlitOp_PaletteBankColourKey}) {
    for (int e = 0; e < 3; ++e) {
      GuardedTarget target(6, 2, 2, 7);
      XDSPBlitParams params{};
      params.key = 0xabcd;
      params.bank = 3;
      ASSERT_EQ(DrawEntry(target.mTargetRecord(), RefView{6, 2}, set.mFrame(e), 1, 1, op, &params), 0);
      RefPicture before = target.mInitialPicture();
      EXPECT_EQ(target.mPixel(1, 1), before.at(1, 1)) << op << " " << e;
      EXPECT_EQ(target.mPixel(2, 1), 0x0001) << op << " " << e;
      EXPECT_EQ(target.mPixel(3, 1), before.at(3, 1)) << op << " " << e;
      EXPECT_EQ(target.mPixel(4, 1), 0x0001) << op << " " << e;
    }
  }
}

// One row of 16-bit values (encoding, unpadded) drawn at column x of a target
// of width pixels preset to dest; returns the row.
std::vector<uint16_t> DrawRow16(const std::vector<int32_t>& values, int encoding, uint32_t flags,
                                XDSPBlitParams p, const std::vector<uint16_t>& dest, int x = 0,
                                uint16_t format = 0x42, uint16_t redShift = 11) {
  SpriteImage image(int(values.size()), 1);
  for (size_t i = 0; i < values.size(); ++i) image.at(int(i), 0) = values[i];
  TestSpriteSet set(2);
  SpriteEncodeOptions unpadded;
  unpadded.padToEven = false;
  set.mAdd(image, encoding, unpadded);
  set.mFinish();
  EXPECT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  std::vector<uint16_t> pixels = dest;
  XDSPBlitTarget target{reinterpret_cast<uint8_t*>(pixels.data()),
                        int32_t(2 * pixels.size()),
                        int32_t(pixels.size()),
                        1,
                        format,
                        2};
  EXPECT_EQ(XDSPDrawSpriteOnTarget(target, redShift, set.mFrame(0), x, 0, flags, &p), 0);
  return pixels;
}

uint16_t HalfOf(uint16_t s, uint16_t d, uint16_t mask) {
  return uint16_t(((s >> 1) & mask) + ((d >> 1) & mask));
}

// Unmirrored stretches of 1 to 8 pixels go two pixels to a word: at either
// alignment of the destination, on both layouts, the pairs give what single
// pixels give. Values with bit 0 and bit 15 set meet at every pair seam.
TEST(Source16, HalfBlendPairsEqualSinglePixels) {
  const int32_t values[] = {0x0001, 0x8001, 0xffff, 0x7bef, 0x0421, 0x8000, 0x1235, 0xfffe};
  const uint16_t under[] = {0x0001, 0x0001, 0x8421, 0xffff, 0x0000, 0x7fff, 0x5a5b, 0x0001, 0x8001, 0x3333};
  for (uint16_t format : {uint16_t(0x42), uint16_t(4)}) {
    const uint16_t mask = format == 4 ? 0xbdef : 0x7bef;
    for (int n = 1; n <= 8; ++n) {
      for (int x : {0, 1}) {
        for (int encoding : {1, 2}) {
          SCOPED_TRACE(::testing::Message()
                       << "format " << format << " n " << n << " x " << x << " enc " << encoding);
          XDSPBlitParams p{};
          p.level = 15;
          const std::vector<uint16_t> dest(std::begin(under), std::end(under));
          const std::vector<uint16_t> got = DrawRow16(std::vector<int32_t>(values, values + n), encoding,
                                                      BlitOp_Translucent, p, dest, x, format);
          for (int c = 0; c < 10; ++c) {
            const bool drawn = c >= x && c < x + n;
            EXPECT_EQ(got[size_t(c)],
                      drawn ? HalfOf(uint16_t(values[c - x]), dest[size_t(c)], mask) : dest[size_t(c)])
                << "column " << c;
          }
        }
      }
    }
  }
  // The cases of the half blend on 5-5-5: a pair of 0x0001 over 0x0001 and
  // over 0x0000 gives 0 in both pixels, as single pixels do.
  XDSPBlitParams p{};
  p.level = 15;
  EXPECT_EQ(DrawRow16({1, 1}, 1, BlitOp_Translucent, p, {1, 1}, 0, 4), (std::vector<uint16_t>{0, 0}));
  EXPECT_EQ(DrawRow16({1, 1}, 1, BlitOp_Translucent, p, {0, 0}, 0, 4), (std::vector<uint16_t>{0, 0}));
  // 5-6-5 examples.
  EXPECT_EQ(DrawRow16({0xffff, 0xffff, 1}, 1, BlitOp_Translucent, p, {0x0000, 0xffff, 1}),
            (std::vector<uint16_t>{0x7bef, 0xf7de, 0x0000}));
}

// Long stretches go through wider groups than single pixels, the last group
// of a stretch overlapping the one before it. Stretches of every length 1 to
// 40, raw (even source addresses) and literal (odd ones), at both alignments
// of the destination: the key leaves exactly the key pixels (none, some at
// every spacing, all), and the level blend and the half blend give each
// pixel's own blend on both layouts.
TEST(Source16, LongStretchesMatchSinglePixels) {
  constexpr uint16_t key = 0xf81f;
  auto source = [](int n, int spacing) {
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i)
      v.push_back(spacing != 0 && i % spacing == spacing / 2 ? key
                                                             : int32_t((i * 0x9e37u + 0x1235u) & 0xffff));
    return v;
  };
  std::vector<uint16_t> dest;
  for (int c = 0; c < 44; ++c) dest.push_back(uint16_t((c * 0x7a31u + 0x0421u) ^ (c & 1 ? 0x8001u : 0u)));
  for (int n = 1; n <= 40; ++n) {
    for (int x : {0, 1}) {
      for (int encoding : {1, 2}) {
        for (int spacing : {0, 1, 3, 7, 16}) {
          SCOPED_TRACE(::testing::Message()
                       << "key n " << n << " x " << x << " enc " << encoding << " spacing " << spacing);
          const std::vector<int32_t> values = source(n, spacing);
          XDSPBlitParams p{};
          p.key = key;
          const std::vector<uint16_t> got = DrawRow16(values, encoding, BlitOp_ColourKey, p, dest, x);
          for (int c = 0; c < 44; ++c) {
            const bool drawn = c >= x && c < x + n && values[size_t(c - x)] != key;
            ASSERT_EQ(got[size_t(c)], drawn ? uint16_t(values[size_t(c - x)]) : dest[size_t(c)])
                << "column " << c;
          }
        }
        for (uint16_t format : {uint16_t(0x42), uint16_t(4)}) {
          const uint16_t mask = format == 4 ? 0xbdef : 0x7bef;
          for (int level : {1, 15, 21, 30}) {
            SCOPED_TRACE(::testing::Message() << "blend n " << n << " x " << x << " enc " << encoding
                                              << " format " << format << " level " << level);
            const std::vector<int32_t> values = source(n, 0);
            XDSPBlitParams p{};
            p.level = int16_t(level);
            const std::vector<uint16_t> got =
                DrawRow16(values, encoding, BlitOp_Translucent, p, dest, x, format);
            for (int c = 0; c < 44; ++c) {
              if (c < x || c >= x + n) {
                ASSERT_EQ(got[size_t(c)], dest[size_t(c)]) << "column " << c;
                continue;
              }
              // Level 15 is the half blend.
              const uint16_t s = uint16_t(values[size_t(c - x)]);
              ASSERT_EQ(got[size_t(c)], level == 15 ? HalfOf(s, dest[size_t(c)], mask)
                                                    : XDSPBlend16(s, dest[size_t(c)], uint32_t(level), mask))
                  << "column " << c;
            }
          }
        }
      }
    }
  }
}

// The intensity tables on 5-6-5: each source pixel's red field is the level
// of the colour (intensity alpha, over the destination) or of the mix of the
// two colours (intensity mix, the destination never read).
TEST(Source16, IntensityTables) {
  struct AlphaCase {
    int32_t source;
    uint16_t dest, want;
  };
  const AlphaCase alpha[] = {
      {0x07ff, 0x1234, 0x1234}, {0xf800, 0x5a5a, 0xffff}, {0xa800, 0x0000, 0xa534}, {0xa800, 0x367e, 0xaf3d},
      {0xa800, 0xffff, 0xf7be}, {0x8000, 0x0000, 0x7bef}, {0x7800, 0x0000, 0x7bcf},
  };
  for (const AlphaCase& c : alpha) {
    for (int encoding : {1, 2}) {
      XDSPBlitParams p{};
      p.colour = 0xffff;
      EXPECT_EQ(DrawRow16({c.source}, encoding, BlitOp_IntensityAlpha, p, {c.dest})[0], c.want)
          << std::hex << c.source << " over " << c.dest << " enc " << encoding;
    }
  }
  // Intensity mix: the same drawn pixels over black, white and a pattern;
  // intensity 0 keeps what lay there.
  const int32_t sources[] = {0x07ff, 0xf800, 0xa800, 0x8000, 0x4000, 0x0800};
  const uint16_t mixed[] = {0, 0xffff, 0xa53e, 0x7bfe, 0x421e, 0x085e};
  for (const std::vector<uint16_t>& dest :
       {std::vector<uint16_t>(6, 0x0000), std::vector<uint16_t>(6, 0xffff),
        std::vector<uint16_t>{0x1234, 0xa5a5, 0x0f0f, 0x5555, 0xf00d, 0x0001}}) {
    XDSPBlitParams p{};
    p.colour = 0xffff;
    p.colour2 = 0x001f;
    const std::vector<uint16_t> got = DrawRow16(std::vector<int32_t>(std::begin(sources), std::end(sources)),
                                                1, BlitOp_IntensityMix, p, dest);
    for (size_t i = 0; i < 6; ++i)
      EXPECT_EQ(got[i], i == 0 ? dest[0] : mixed[i]) << i << " " << std::hex << dest[i];
  }
  // 5-5-5: red 21 gives 0x5294 under both operations; bit 15 alone is not
  // drawn.
  for (uint32_t op : {BlitOp_IntensityAlpha, BlitOp_IntensityMix}) {
    XDSPBlitParams p{};
    p.colour = 0x7fff;
    EXPECT_EQ(DrawRow16({0x5400, 0x8000}, 1, op, p, {0x0000, 0x1234}, 0, 4, 10),
              (std::vector<uint16_t>{0x5294, 0x1234}))
        << op;
  }
  // Colour runs blend at every intensity: red 0 lowers the destination (or
  // the second colour) one step, red 31 does not write the colour exactly.
  XDSPBlitParams p{};
  p.colour = 0xffff;
  p.colour2 = 0xffff;
  EXPECT_EQ(DrawRow16({0x07ff, 0x07ff, 0xf800}, 3, BlitOp_IntensityAlpha, p, {0xffff, 0x1234, 0x0000}),
            (std::vector<uint16_t>{0xf7be, 0x0a13, 0xf7be}));
  EXPECT_EQ(DrawRow16({0x07ff, 0xf800}, 3, BlitOp_IntensityMix, p, {0x0000, 0x0000}),
            (std::vector<uint16_t>{0xf7be, 0xf7be}));
}

// The routines take the red shift's five low bits: 43 shifts as 11 does, and
// shifts of 16 to 31 read intensity 0 (raw pixels are not drawn, colour runs
// blend at 0).
TEST(Source16, IntensityShiftTakesTheFiveLowBits) {
  SpriteImage image(2, 1);
  image.pixels = {0xf800, 0xf800};
  TestSpriteSet set(2);
  set.mAdd(image, 1);
  set.mAdd(image, 3);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  struct Case {
    int16_t shift;
    int encoding;
    uint16_t want;
  };
  const Case cases[] = {{43, 1, 0xffff}, {16, 1, 0x1234}, {31, 1, 0x1234}, {-1, 1, 0x1234}, {27, 3, 0x0a13}};
  for (int block : {6, 7}) {
    for (const Case& c : cases) {
      uint16_t pixels[2] = {0x1234, 0x1234};
      XDSPBlitTarget target{reinterpret_cast<uint8_t*>(pixels), 4, 2, 1, 0x42, 2};
      XDSPBlitParams p{};
      p.colour = 0xffff;
      p.colour2 = 0x1234;
      p.level = c.shift;
      p.halfMask = 0x7bef7bef;
      const XDSPBlitRoutine routine =
          XDSPGetBlitTables().blocks[XDSPBlitTable16][block].slots[0][c.encoding].routine;
      EXPECT_EQ(routine(target, set.mFrame(c.encoding == 1 ? 0 : 1), 0, 0, 0, &p, 0), 0);
      EXPECT_EQ(pixels[0], c.want) << "block " << block << " shift " << c.shift;
      EXPECT_EQ(pixels[1], c.want) << "block " << block << " shift " << c.shift;
    }
  }
}

// Light maps, alpha sprites and palette banks draw nothing for these frames
// and report them drawn; the light-map slots still move the cursors, and stop
// at the end of a map one row short. The alpha maps refuse such a map.
TEST(Source16, WalkOnlySlotsAndShortMaps) {
  SpriteImage image(5, 6);
  for (int32_t& v : image.pixels) v = 0xf81f;
  TestSpriteSet set(2);
  for (int e = 1; e <= 3; ++e) set.mAdd(image, e);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  SpriteImage mapImage(5, 7);
  for (int32_t& v : mapImage.pixels) v = 31;
  TestSpriteSet mapSet(1);
  mapSet.mAdd(mapImage, 1);
  mapSet.mFinish();
  XDSPSpriteFrame* map = mapSet.mFrame(0);
  const uint8_t* end = map->data + 7 * 7;  // seven rows of 2 + 5 bytes
  struct Case {
    uint32_t operation;
    int mapCount;
    int32_t result;
  };
  const Case cases[] = {{BlitOp_LightMap, 1, 0},    {BlitOp_LightMapBank, 0, 0}, {BlitOp_LightMap, 2, 0},
                        {BlitOp_AlphaSprite, 0, 0}, {BlitOp_PaletteBank, 0, 0},  {BlitOp_AlphaMap, 1, 7},
                        {BlitOp_AlphaMap, 2, 7}};
  for (const Case& c : cases) {
    for (int m = 0; m < 4; ++m) {
      for (int e = 0; e < 3; ++e) {
        SCOPED_TRACE(::testing::Message() << "op " << c.operation << " count " << c.mapCount << " mirror "
                                          << m << " enc " << e + 1);
        GuardedTarget target(8, 8, 2, 9);
        XDSPBlitParams p{};
        XDSPBlitMap records[2] = {{map, 0, 2, nullptr, nullptr}, {map, 0, 0, nullptr, nullptr}};
        p.mapFrame = map;
        p.mapRow = 2;
        p.mapCount = c.mapCount;
        p.maps = records;
        EXPECT_EQ(DrawEntry(target.mTargetRecord(), RefView{8, 8}, set.mFrame(e), 1, 1,
                            c.operation | uint32_t(m) << 24, &p),
                  c.result);
        EXPECT_TRUE(target.mUnchanged());
        if (c.result != 0) continue;
        if (c.operation == BlitOp_LightMap && c.mapCount == 2) {
          EXPECT_EQ(records[0].cursor, end);
          EXPECT_EQ(records[0].next, end);
          EXPECT_EQ(records[1].cursor, map->data + 6 * 7);
        } else if (c.operation != BlitOp_AlphaSprite && c.operation != BlitOp_PaletteBank) {
          EXPECT_EQ(p.mapCursor, end);
        }
      }
    }
  }
}

}  // namespace
}  // namespace zarbo::test
