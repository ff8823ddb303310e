// The blending families on 16-bit surfaces: the level blend against its
// per-channel definition, every routine against the reference model, and the
// cases of the families' tables drawn through the entry.
#include "sprite/blend.h"

#include <gtest/gtest.h>

#include "sprite_fixture.h"

namespace zarbo::test {
namespace {

// ---- The level blend ------------------------------------------------------

TEST(BlendLevel, EveryLevelAndChannelPairMatchesTheDefinition) {
  // The families of frames in the screen's format blend through the same
  // function, so this grid serves both names.
  static_assert(&XDSPBlend16 == &XDSPBlendLevel);
  // Every 6-bit pair in green and every 5-bit pair in red and blue (5-6-5),
  // every 5-bit pair in all three channels with the spare top bit set (5-5-5).
  for (int level = 0; level < 64; ++level) {
    for (uint32_t s = 0; s < 64; ++s) {
      for (uint32_t d = 0; d < 64; ++d) {
        const uint16_t s565 = uint16_t((s % 32) << 11 | s << 5 | (31 - s % 32));
        const uint16_t d565 = uint16_t((d % 32) << 11 | d << 5 | (31 - d % 32));
        const uint16_t want565 =
            uint16_t(RefBlendChannel(s % 32, d % 32, level) << 11 | RefBlendChannel(s, d, level) << 5 |
                     RefBlendChannel(31 - s % 32, 31 - d % 32, level));
        ASSERT_EQ(XDSPBlendLevel(s565, d565, uint32_t(level), 0x7bef7bef), want565)
            << "level " << level << " pair " << s << "," << d;
        if (s >= 32 || d >= 32) continue;
        const uint16_t s555 = uint16_t(0x8000 | s << 10 | (31 - s) << 5 | s);
        const uint16_t d555 = uint16_t(0x8000 | d << 10 | (31 - d) << 5 | d);
        const uint16_t want555 =
            uint16_t(RefBlendChannel(s, d, level) << 10 | RefBlendChannel(31 - s, 31 - d, level) << 5 |
                     RefBlendChannel(s, d, level));
        ASSERT_EQ(XDSPBlendLevel(s555, d555, uint32_t(level), 0xbdefbdef), want555)
            << "level " << level << " pair " << s << "," << d;
      }
    }
  }
}

TEST(BlendLevel, WorkedExamples) {
  struct Case {
    uint16_t s, d;
    uint32_t level;
    uint16_t want;
  };
  const Case cases[] = {
      {0xffff, 0x0000, 16, 0x7bef}, {0xf800, 0x001f, 16, 0x780f}, {0xf800, 0x001f, 31, 0xf000},
      {0xf800, 0x001f, 0, 0x001e},  {0xffff, 0xffff, 0, 0xf7be},  {0xffff, 0xffff, 31, 0xf7be},
      {0xffff, 0x0000, 15, 0x7bcf}, {0xffff, 0x0000, 48, 0x7bef},  // only the five low bits count
      {0xcd07, 0x367e, 21, 0x8d4d}, {0x367e, 0xcd07, 10, 0x8d4d},  // swapped, at 31 - level
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XDSPBlendLevel(c.s, c.d, c.level, 0x7bef), c.want)
        << std::hex << c.s << " " << c.d << " " << c.level;
  }
}

// ---- Every routine against the reference model -----------------------------

constexpr int kW = 23;
constexpr int kH = 17;
constexpr int kPitch = 29;

// A palette of scattered colours in three banks; some entries carry a red
// field of 0 and some of 31 in both 16-bit layouts (bits 10 to 15 clear or
// set), so that the intensity blocks meet both ends.
struct MixedPalette {
  std::vector<uint16_t> screen;
  XDSPPalette palette;
  MixedPalette() : screen(3 * 256) {
    uint32_t s = 99;
    for (size_t i = 0; i < screen.size(); ++i) {
      s = s * 1103515245u + 12345u;
      uint16_t v = uint16_t(s >> 12);
      if (i % 7 == 0) v &= 0x03ff;
      if (i % 11 == 0) v |= 0xfc00;
      screen[i] = v;
    }
    palette.entries = 256;
    palette.banks = 3;
    palette.screen = screen.data();
    palette.screenBytes = 2;
  }
};

// Values at the alpha sprite's edges (0, 31, 32, 63) in literal and colour
// runs, with transparent gaps.
SpriteImage EdgeValueImage() {
  const int32_t values[] = {0, 31, 32, 63, 1, 16, 15, 64, 255, 30, 33, 0};
  SpriteImage image(14, 5);
  int k = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if ((x + 2 * y) % 5 == 4) continue;
      image.at(x, y) = values[size_t(k++ / 2) % std::size(values)];
    }
  }
  return image;
}

struct BlendCase {
  const char* name;
  uint32_t operation;
  RefOp ref;
  int level;
  int bank;
};

const BlendCase kCases[] = {
    {"translucent 21", BlitOp_Translucent, RefOp::Translucent, 21, 0},
    {"half blend", BlitOp_Translucent, RefOp::HalfBlend, 15, 0},
    {"intensity alpha", BlitOp_IntensityAlpha, RefOp::IntensityAlpha, 0, 0},
    {"intensity mix", BlitOp_IntensityMix, RefOp::IntensityMix, 0, 0},
    {"alpha sprite", BlitOp_AlphaSprite, RefOp::AlphaSprite, 9, 2},
    {"palette bank translucent 6", BlitOp_PaletteBankTranslucent, RefOp::PaletteBankTranslucent, 6, 2},
};

// Levels and banks beyond the first case of each family, over fewer places.
const BlendCase kLevels[] = {
    {"translucent 1", BlitOp_Translucent, RefOp::Translucent, 1, 0},
    {"translucent 31", BlitOp_Translucent, RefOp::Translucent, 31, 0},
    {"translucent 32", BlitOp_Translucent, RefOp::Translucent, 32, 0},
    {"translucent 47", BlitOp_Translucent, RefOp::Translucent, 47, 0},
    {"translucent 63", BlitOp_Translucent, RefOp::Translucent, 63, 0},
    {"translucent -1", BlitOp_Translucent, RefOp::Translucent, -1, 0},
    {"palette bank translucent 0", BlitOp_PaletteBankTranslucent, RefOp::PaletteBankTranslucent, 0, 1},
    {"palette bank translucent 31", BlitOp_PaletteBankTranslucent, RefOp::PaletteBankTranslucent, 31, 0},
    {"palette bank translucent 63", BlitOp_PaletteBankTranslucent, RefOp::PaletteBankTranslucent, 63, 1},
};

// Frames stored in the screen's format: every operation of their table that
// draws, and the ones that draw nothing for them.
const BlendCase kCases16[] = {
    {"copy", BlitOp_Copy, RefOp::Copy, 0, 0},
    {"colour key", BlitOp_ColourKey, RefOp::ColourKey, 0, 0},
    {"fill", BlitOp_Fill, RefOp::Fill, 0, 0},
    {"keyed fill", BlitOp_KeyedFill, RefOp::KeyedFill, 0, 0},
    {"translucent 21", BlitOp_Translucent, RefOp::Translucent, 21, 0},
    {"translucent 31", BlitOp_Translucent, RefOp::Translucent, 31, 0},
    {"translucent 63", BlitOp_Translucent, RefOp::Translucent, 63, 0},
    {"half blend", BlitOp_Translucent, RefOp::HalfBlend, 15, 0},
    {"intensity alpha", BlitOp_IntensityAlpha, RefOp::IntensityAlpha, 0, 0},
    {"intensity mix", BlitOp_IntensityMix, RefOp::IntensityMix, 0, 0},
    {"palette bank translucent 0", BlitOp_PaletteBankTranslucent, RefOp::PaletteBankTranslucent, 0, 2},
    {"palette bank translucent 15", BlitOp_PaletteBankTranslucent, RefOp::PaletteBankTranslucent, 15, 1},
    {"alpha sprite", BlitOp_AlphaSprite, RefOp::NoDraw, 9, 0},
    {"palette bank", BlitOp_PaletteBank, RefOp::NoDraw, 0, 1},
};

const RefView kViews[] = {
    {kW, kH, false, 0, 0}, {kW, kH, true, 0, 0},   {kW, kH, true, 15, 0},
    {kW, kH, true, 0, 11}, {kW, kH, true, 19, 13},
};

// Where an n-pixel side of a frame goes on a side of size pixels: wholly off
// either edge, cut by either edge, inside; or a few of these.
std::vector<int> Places(int n, int size, bool every) {
  if (!every) return {-3, 4, size - 4};
  return {-n, -n + 1, -3, 0, 4, size - n, size - 4, size - 1, size};
}

class BlendReference : public ::testing::Test {
 protected:
  void SetUp() override {
    const SpriteImage shapes[] = {PatternImage(13, 9, 1), PatternImage(30, 20, 2), PatternImage(1, 1, 3),
                                  EdgeValueImage()};
    for (const SpriteImage& image : shapes) {
      for (int encoding = 1; encoding <= 3; ++encoding) {
        mImages.push_back(encoding == 1 ? Opaque(image) : image);
        mSet.mAdd(mImages.back(), encoding);
        mImages16.push_back(Wide16(mImages.back()));
        // Rows of odd length are not padded: pixel values lie at odd
        // addresses in the rows after them.
        SpriteEncodeOptions unpadded;
        unpadded.padToEven = false;
        mSet16.mAdd(mImages16.back(), encoding, unpadded);
      }
    }
    mSet.mFinish();
    mSet16.mFinish();
    ASSERT_EQ(XDSPValidateSpriteSet(mSet.mSet()), 0);
    ASSERT_EQ(XDSPValidateSpriteSet(mSet16.mSet()), 0);
  }

  // Draws every frame in every mirroring at the given places of every view,
  // on a 5-6-5 or a 5-5-5 target, and compares with the model.
  // sixteen: the frames stored in the screen's format (their literal pixels
  // lie at odd addresses) instead of the palettised ones.
  void mCheck(const BlendCase& c, bool fiveFiveFive, bool everyPlace, bool sixteen = false) {
    SCOPED_TRACE(c.name);
    TestSpriteSet& set = sixteen ? mSet16 : mSet;
    const std::vector<SpriteImage>& images = sixteen ? mImages16 : mImages;
    const uint16_t format = fiveFiveFive ? 4 : 0x42;
    const int redShift = fiveFiveFive ? 10 : 11;
    GuardedTarget target(kW, kH, 2, kPitch, format);
    for (int f = 0; f < set.mSet()->frameCount; ++f) {
      XDSPSpriteFrame* frame = set.mFrame(f);
      const SpriteImage& image = images[size_t(f)];
      for (const RefView& view : kViews) {
        for (int mirror = 0; mirror < 4; ++mirror) {
          for (int x : Places(image.width, kW, everyPlace)) {
            for (int y : Places(image.height, kH, everyPlace)) {
              target.mReset();
              XDSPBlitParams params{};
              params.level = int16_t(c.level);
              params.bank = int16_t(c.bank);
              params.colour = 0xe71c;
              params.colour2 = 0x18e3;
              params.key = kKey;
              const uint32_t flags = c.operation | (uint32_t(mirror) << 24);
              const int32_t result = DrawEntry(target.mTargetRecord(), view, frame, x, y, flags, &params,
                                               nullptr, uint16_t(redShift));
              RefPicture pic = target.mInitialPicture();
              RefParams ref;
              ref.op = c.ref;
              ref.screen = mPalette.screen.data();
              ref.bank = c.bank;
              ref.level = c.level;
              ref.colour = 0xe71c;
              ref.colour2 = 0x18e3;
              ref.key = kKey;
              ref.source16 = sixteen;
              ref.redShift = redShift;
              ref.halfMask = fiveFiveFive ? 0xbdef : 0x7bef;
              ref.encoding = frame->type;
              RefDraw(pic, view, image, x, y, (mirror & 1) != 0, (mirror & 2) != 0, ref);
              const bool visible = x < kW && y < kH && x + image.width > 0 && y + image.height > 0;
              ASSERT_EQ(result, visible ? 0 : 7);
              ASSERT_TRUE(target.mBuffer() == target.mExpected(pic))
                  << "encoding " << frame->type << " mirror " << mirror << " at " << x << "," << y
                  << " frame " << image.width << "x" << image.height << " ring " << view.ring << " origin "
                  << view.originX << "," << view.originY << " 5-5-5 " << fiveFiveFive;
            }
          }
        }
      }
    }
  }

  MixedPalette mPalette;
  TestSpriteSet mSet{1, &mPalette.palette};
  TestSpriteSet mSet16{2};
  std::vector<SpriteImage> mImages, mImages16;
};

TEST_F(BlendReference, EveryFamilyOn565) {
  for (const BlendCase& c : kCases) mCheck(c, false, true);
}

TEST_F(BlendReference, EveryFamilyOn555) {
  for (const BlendCase& c : kCases) mCheck(c, true, true);
}

TEST_F(BlendReference, LevelsAndBanks) {
  for (const BlendCase& c : kLevels) mCheck(c, false, false);
}

TEST_F(BlendReference, FramesInTheScreensFormat) {
  for (const BlendCase& c : kCases16) {
    mCheck(c, false, true, true);
    mCheck(c, true, true, true);
  }
}

// ---- The families' tables through the entry --------------------------------

// One row of pixel values drawn at (0, 0) of a 6 x 1 target preset to dest;
// returns the target's pixels.
std::vector<uint16_t> DrawRow(const std::vector<int32_t>& values, int encoding, uint32_t flags,
                              XDSPBlitParams p, XDSPPalette* palette, uint16_t dest, uint16_t format = 0x42,
                              uint16_t redShift = 11) {
  SpriteImage image(int(values.size()), 1);
  for (size_t i = 0; i < values.size(); ++i) image.at(int(i), 0) = values[i];
  TestSpriteSet set(1, palette);
  set.mAdd(image, encoding);
  set.mFinish();
  EXPECT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  std::vector<uint16_t> pixels(6, dest);
  XDSPBlitTarget target{reinterpret_cast<uint8_t*>(pixels.data()), 12, 6, 1, format, 2};
  EXPECT_EQ(XDSPDrawSpriteOnTarget(target, redShift, set.mFrame(0), 0, 0, flags, &p), 0);
  return pixels;
}

// A palette whose every entry is one colour but for the ones set.
struct PlainPalette {
  std::vector<uint16_t> screen;
  XDSPPalette palette;
  explicit PlainPalette(int banks = 2, uint16_t fill = 0x0841) : screen(size_t(banks) * 256, fill) {
    palette.entries = 256;
    palette.banks = banks;
    palette.screen = screen.data();
    palette.screenBytes = 2;
  }
};

TEST(BlendTables, PaletteBankTranslucentLevels) {
  PlainPalette pal;
  pal.screen[256 + 5] = 0xffff;  // bank 1, index 5: white
  struct Case {
    int level;
    int encoding;
    uint16_t dest, want;
  };
  const Case cases[] = {
      {31, 1, 0x0000, 0xffff}, {31, 2, 0x0000, 0xffff}, {31, 3, 0x0000, 0xf7be},  // colour runs always blend
      {0, 1, 0xffff, 0xf7be},  {0, 3, 0xffff, 0xf7be},                            // level 0 still draws
      {15, 1, 0x0000, 0x7bcf}, {15, 3, 0x0000, 0x7bcf},  // no even mix for this block
      {16, 2, 0x0000, 0x7bef}, {63, 1, 0x0000, 0xf7be}, {63, 3, 0x0000, 0xf7be},  // 63 blends like 31
  };
  for (const Case& c : cases) {
    XDSPBlitParams p{};
    p.level = int16_t(c.level);
    p.bank = 1;
    const std::vector<uint16_t> got = DrawRow({5, 5, SpriteImage::kTransparent, 5}, c.encoding,
                                              BlitOp_PaletteBankTranslucent, p, &pal.palette, c.dest);
    // Raw frames draw the gap as index 0.
    const uint16_t gap = c.encoding != 1 ? c.dest
                         : c.level == 31 ? uint16_t(0x0841)
                                         : RefBlend(0x0841, c.dest, c.level, 0x7bef);
    EXPECT_EQ(got, (std::vector<uint16_t>{c.want, c.want, gap, c.want, c.dest, c.dest}))
        << "level " << c.level << " encoding " << c.encoding;
  }
}

TEST(BlendTables, TranslucentFastHalfAndLevelEdges) {
  PlainPalette pal;
  pal.screen[9] = 0xffff;
  struct Case {
    int level;
    int encoding;
    uint16_t dest, want;
  };
  const Case cases[] = {
      {15, 1, 0x0000, 0x7bef},  // the even mix, not the weighting by 15 (0x7bcf)
      {15, 3, 0xffff, 0xffff - 0x0821},
      {47, 1, 0x0000, 0x7bcf},  // weighed by 15: only exactly 15 takes the even mix
      {31, 1, 0x1234, 0xffff},
      {31, 3, 0x0000, 0xf7be},
      {32, 2, 0xffff, 0xf7be},  // the destination weighed by 31
      {16, 3, 0x0000, 0x7bef},
  };
  for (const Case& c : cases) {
    XDSPBlitParams p{};
    p.level = int16_t(c.level);
    const std::vector<uint16_t> got =
        DrawRow({9, 9}, c.encoding, BlitOp_Translucent, p, &pal.palette, c.dest);
    EXPECT_EQ(got, (std::vector<uint16_t>{c.want, c.want, c.dest, c.dest, c.dest, c.dest}))
        << "level " << c.level << " encoding " << c.encoding;
  }
}

TEST(BlendTables, AlphaSpriteValues) {
  PlainPalette pal(1, 0x5555);
  pal.screen[16] = 0xffff;
  pal.screen[31] = 0x1234;
  pal.screen[32] = 0xffff;
  XDSPBlitParams p{};
  p.level = 7;  // neither level nor bank changes the picture
  p.bank = 3;
  // Raw over black: 0 stays, 16 blends, 31 stores exactly, 32 is level 0.
  EXPECT_EQ(DrawRow({0, 16, 31, 32}, 1, BlitOp_AlphaSprite, p, &pal.palette, 0x0000),
            (std::vector<uint16_t>{0x0000, 0x7bef, 0x1234, 0x0000, 0, 0}));
  EXPECT_EQ(DrawRow({32, 0, 16}, 2, BlitOp_AlphaSprite, p, &pal.palette, 0xffff),
            (std::vector<uint16_t>{0xf7be, 0xffff, 0xf7be, 0xffff, 0xffff, 0xffff}));
  // Colour runs over white: a run of 0 and a run of 31 (entry white) both blend.
  pal.screen[31] = 0xffff;
  EXPECT_EQ(DrawRow({0, 0, 31, 31}, 3, BlitOp_AlphaSprite, p, &pal.palette, 0xffff),
            (std::vector<uint16_t>{0xf7be, 0xf7be, 0xf7be, 0xf7be, 0xffff, 0xffff}));
}

TEST(BlendTables, IntensityReadsTheRedFieldAtTheSurfacesShift) {
  PlainPalette pal(1, 0x0000);
  // Index 1: red 16 in 5-6-5 (bits 11-15); index 2: red 16 in 5-5-5 (bits
  // 10-14); index 3: red 31 in both; index 4: no red in either.
  pal.screen[1] = 0x8000 | 0x03ff;
  pal.screen[2] = 0x4000 | 0x03ff;
  pal.screen[3] = 0xfc00;
  pal.screen[4] = 0x03ff;
  XDSPBlitParams p{};
  p.colour = 0xffff;
  p.colour2 = 0x0000;
  p.level = 3;                                  // overwritten by the entry with the red shift
  const uint16_t h565 = 0x7bef, h555 = 0x3def;  // white over black at level 16
  // 5-6-5, red shift 11: index 2's red field reads 8.
  EXPECT_EQ(DrawRow({1, 2, 3, 4}, 1, BlitOp_IntensityAlpha, p, &pal.palette, 0x0000, 0x42, 11),
            (std::vector<uint16_t>{h565, RefBlend(0xffff, 0, 8, 0x7bef), 0xffff, 0x0000, 0, 0}));
  // 5-5-5, red shift 10: index 1's red field reads 0 (bits 10-14 clear).
  EXPECT_EQ(DrawRow({1, 2, 3, 4}, 1, BlitOp_IntensityAlpha, p, &pal.palette, 0x0000, 4, 10),
            (std::vector<uint16_t>{0x0000, h555, 0xffff, 0x0000, 0, 0}));
  // The mix: level 16 is h1 of the colour plus h2 to h5 of the second colour,
  // whatever lies under it; a colour run at level 0 paints the second colour
  // weighed by 31.
  p.colour2 = 0x001f;
  EXPECT_EQ(
      DrawRow({1, 4}, 2, BlitOp_IntensityMix, p, &pal.palette, 0x1111, 0x42, 11),
      (std::vector<uint16_t>{RefBlend(0xffff, 0x001f, 16, 0x7bef), 0x1111, 0x1111, 0x1111, 0x1111, 0x1111}));
  EXPECT_EQ(DrawRow({4, 4}, 3, BlitOp_IntensityMix, p, &pal.palette, 0x1111, 0x42, 11),
            (std::vector<uint16_t>{0x001e, 0x001e, 0x1111, 0x1111, 0x1111, 0x1111}));
}

TEST(BlendTables, MirroredColourRunsOfBlock6FollowTheIntensityRule) {
  // Index v's red field is 31 - v & 31, so the alpha sprite's rule (level v)
  // would give other pixels.
  PlainPalette pal(1);
  for (int v = 0; v < 256; ++v) pal.screen[size_t(v)] = uint16_t(((31 - v % 32) << 11) | (v << 3));
  SpriteImage image(9, 2);
  const int32_t values[9] = {3, 3, 3, 20, 20, -1, 40, 40, 8};
  for (int x = 0; x < 9; ++x) image.at(x, 0) = image.at(x, 1) = values[x];
  TestSpriteSet set(1, &pal.palette);
  set.mAdd(image, 3);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  for (uint32_t mirror : {BlitFlag_FlipX, BlitFlag_FlipX | BlitFlag_FlipY}) {
    for (int x : {0, -2, 3}) {  // whole and cut at either side
      GuardedTarget target(10, 2, 2, 12);
      XDSPBlitParams p{};
      p.colour = 0xe01f;
      ASSERT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, set.mFrame(0), x, 0,
                                       BlitOp_IntensityAlpha | mirror, &p),
                0);
      RefPicture intensity = target.mInitialPicture(), alpha = target.mInitialPicture();
      RefParams ref;
      ref.screen = pal.screen.data();
      ref.colour = 0xe01f;
      ref.encoding = 3;
      ref.op = RefOp::IntensityAlpha;
      RefDraw(intensity, RefView{10, 2}, image, x, 0, true, (mirror & BlitFlag_FlipY) != 0, ref);
      ref.op = RefOp::AlphaSprite;
      RefDraw(alpha, RefView{10, 2}, image, x, 0, true, (mirror & BlitFlag_FlipY) != 0, ref);
      EXPECT_TRUE(target.mBuffer() == target.mExpected(intensity)) << "mirror " << mirror << " at " << x;
      EXPECT_FALSE(target.mBuffer() == target.mExpected(alpha));
    }
  }
}

TEST(BlendTables, TaggedPaletteShowsItsBanks) {
  // At level 31 raw pixels are stored: each shows its own bank and index.
  BankPalette pal;
  XDSPBlitParams p{};
  p.level = 31;
  for (int bank = 0; bank < 3; ++bank) {
    p.bank = int16_t(bank);
    EXPECT_EQ(DrawRow({0, 1, 200, 255}, 1, BlitOp_PaletteBankTranslucent, p, &pal.palette, 0),
              (std::vector<uint16_t>{uint16_t(0x8000 | bank << 8), uint16_t(0x8001 | bank << 8),
                                     uint16_t(0x8000 | bank << 8 | 200), uint16_t(0x8000 | bank << 8 | 255),
                                     0, 0}));
  }
  p.bank = 2;  // plain translucency ignores the bank
  EXPECT_EQ(DrawRow({1, 200}, 2, BlitOp_Translucent, p, &pal.palette, 0),
            (std::vector<uint16_t>{0x8001, 0x80c8, 0, 0, 0, 0}));
}

TEST(BlendTables, EntryRefusesBanksAndTablesOutsideThePalette) {
  BankPalette three;
  TestSpriteSet set(1, &three.palette);
  set.mAdd(PatternImage(5, 3, 4), 2);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  GuardedTarget target(8, 4, 2, 8);
  for (int bank : {3, -1, 0x7fff}) {
    XDSPBlitParams p{};
    p.level = 20;
    p.bank = int16_t(bank);
    EXPECT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, set.mFrame(0), 1, 0,
                                     BlitOp_PaletteBankTranslucent, &p),
              7)
        << bank;
  }
  EXPECT_TRUE(target.mUnchanged());

  // A palette of 128 entries cannot serve every byte of an alpha sprite.
  std::vector<uint16_t> small(128, 0x1234);
  XDSPPalette half;
  half.entries = 128;
  half.banks = 1;
  half.screen = small.data();
  half.screenBytes = 2;
  TestSpriteSet halfSet(1, &half);
  halfSet.mAdd(PatternImage(5, 3, 4), 1);
  halfSet.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(halfSet.mSet()), 0);
  for (uint32_t op : {BlitOp_AlphaSprite, BlitOp_Translucent, BlitOp_IntensityAlpha}) {
    XDSPBlitParams p{};
    p.level = 20;
    EXPECT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, halfSet.mFrame(0), 1, 0, op, &p), 7) << op;
  }
  EXPECT_TRUE(target.mUnchanged());
}

}  // namespace
}  // namespace zarbo::test
