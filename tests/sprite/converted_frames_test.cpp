// Frames drawn from their converted rows against the reference model, and
// the cache's renewal when the palette's colours change or the set is
// validated again.
#include "sprite/converted_frames.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sprite/frame.h"
#include "sprite_fixture.h"
#include "zadu/sprite_set.h"

namespace zarbo::test {
namespace {

constexpr int kW = 61;
constexpr int kH = 41;
constexpr int kPitch = 67;

// The operations the cache serves (the blends for raw and literal-run
// frames; colour-run frames draw them through the table as before).
struct CachedCase {
  const char* name;
  uint32_t operation;
  RefOp ref;
  int bank;
  int level;
};
const CachedCase kOps[] = {
    {"copy", BlitOp_Copy, RefOp::Copy, 0, 0},
    {"colour key", BlitOp_ColourKey, RefOp::ColourKey, 0, 0},
    {"palette bank", BlitOp_PaletteBank, RefOp::PaletteBank, 2, 0},
    {"palette bank key", BlitOp_PaletteBankColourKey, RefOp::PaletteBankKey, 1, 0},
    {"translucent 21", BlitOp_Translucent, RefOp::Translucent, 0, 21},
    {"translucent 31", BlitOp_Translucent, RefOp::Translucent, 0, 31},
    {"half blend", BlitOp_Translucent, RefOp::HalfBlend, 0, 15},
    {"palette bank translucent 6", BlitOp_PaletteBankTranslucent, RefOp::PaletteBankTranslucent, 2, 6},
};

const RefView kViews[] = {
    {kW, kH, false, 0, 0},   // plain
    {kW, kH, true, 37, 0},   // splits at the right edge
    {kW, kH, true, 20, 29},  // both edges
};

// The entry's steps, drawing through the cache as XDSPDrawSprite does (ring
// views included).
int32_t DrawCached(const XDSPBlitTarget& target, const RefView& view, XDSPSpriteFrame* frame, int32_t x,
                   int32_t y, uint32_t flags, XDSPBlitParams& p) {
  XDSPRingShape ring{view.originX, view.originY, target.width, target.height};
  uint32_t clip = 0;
  if (!XDSPClipSprite(view.width, view.height, view.ring ? &ring : nullptr, frame->width, frame->height, x, y,
                      flags, p, clip))
    return 7;
  XDSPBlitChoice choice;
  int32_t result =
      XDSPChooseBlitRoutine(frame, target.pixelFormat, target.bytesPerPixel, 11, flags, p, choice);
  if (result != 0) return result;
  if (XDSPDrawConvertedFrame(target, frame, x, y, choice, p, clip)) return 0;
  return choice.routine(target, frame, x, y, choice.flags, &p, clip);
}

class ConvertedFramesTest : public ::testing::Test {
 protected:
  // The set goes with the test: so do its converted frames.
  void TearDown() override { XDSPDropConvertedFrames(set.mSet()); }

  void AddFrames() {
    // Larger than the cache's least size; the second has long rows of one
    // colour and runs longer than a run token holds.
    SpriteImage big = PatternImage(48, 32, 9);
    SpriteImage wide(kW - 1, 20);
    for (int y = 0; y < wide.height; ++y)
      for (int x = 0; x < wide.width; ++x) wide.at(x, y) = y % 5 == 0 ? int32_t(kKey) : 1 + (x / 30 + y) % 9;
    for (const SpriteImage& image : {big, wide}) {
      ASSERT_GE(image.width * image.height, XDSPConvertedFrameMinPixels);
      for (int encoding = 1; encoding <= 3; ++encoding) {
        images.push_back(encoding == 1 ? Opaque(image) : image);
        set.mAdd(images.back(), encoding);
      }
    }
    set.mFinish();
    ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  }

  // Draws every frame (or the first ones) with every served operation, mirror setting and view at
  // clipped and unclipped places, twice (converting, then from the cache),
  // and compares with the model.
  void CheckAll(int frames = 1 << 30) {
    GuardedTarget target(kW, kH, 2, kPitch);
    for (int f = 0; f < set.mSet()->frameCount && f < frames; ++f) {
      XDSPSpriteFrame* frame = set.mFrame(f);
      const SpriteImage& image = images[size_t(f)];
      for (const CachedCase& op : kOps) {
        for (const RefView& view : kViews) {
          for (int mirror = 0; mirror < 4; ++mirror) {
            for (int x : {-image.width + 3, 0, kW - image.width, kW - 7}) {
              for (int y : {-image.height + 2, 5, kH - image.height, kH - 4}) {
                for (int pass = 0; pass < 2; ++pass) {
                  target.mReset();
                  XDSPBlitParams params{};
                  params.key = uint16_t(0x300 | kKey);
                  params.bank = int16_t(op.bank);
                  params.level = int16_t(op.level);
                  const uint32_t flags = op.operation | (uint32_t(mirror) << 24);
                  ASSERT_EQ(DrawCached(target.mTargetRecord(), view, frame, x, y, flags, params), 0);
                  RefPicture pic = target.mInitialPicture();
                  RefParams ref;
                  ref.op = op.ref;
                  ref.screen = palette.screen.data();
                  ref.bank = op.bank;
                  ref.level = op.level;
                  ref.key = params.key;
                  ref.encoding = frame->type;
                  RefDraw(pic, view, image, x, y, (mirror & 1) != 0, (mirror & 2) != 0, ref);
                  ASSERT_TRUE(target.mBuffer() == target.mExpected(pic))
                      << op.name << " encoding " << frame->type << " mirror " << mirror << " at " << x << ","
                      << y << " frame " << image.width << "x" << image.height << " ring " << view.ring
                      << " pass " << pass;
                }
              }
            }
          }
        }
      }
    }
  }

  BankPalette palette;
  TestSpriteSet set{1, &palette.palette};
  std::vector<SpriteImage> images;
};

TEST_F(ConvertedFramesTest, DrawTheModelsPixels) {
  const size_t before = XDSPConvertedFrameCount();
  AddFrames();
  CheckAll();
  EXPECT_GT(XDSPConvertedFrameCount(), before);
}

TEST_F(ConvertedFramesTest, BlendsConvertRawAndLiteralFramesOnly) {
  AddFrames();
  GuardedTarget target(kW, kH, 2, kPitch);
  // Frames 0 to 2: the first picture raw, as literal runs, as colour runs.
  const struct {
    int frame;
    uint32_t operation;
    int level;
    size_t added;
  } cases[] = {
      {0, BlitOp_Translucent, 21, 1},
      {1, BlitOp_Translucent, 15, 1},
      {1, BlitOp_PaletteBankTranslucent, 6, 1},
      {2, BlitOp_Translucent, 21, 0},
  };
  for (const auto& c : cases) {
    const size_t before = XDSPConvertedFrameCount();
    XDSPBlitParams params{};
    params.level = int16_t(c.level);
    params.bank = 2;
    ASSERT_EQ(DrawCached(target.mTargetRecord(), kViews[0], set.mFrame(c.frame), 3, 4, c.operation, params),
              0);
    EXPECT_EQ(XDSPConvertedFrameCount() - before, c.added) << "frame " << c.frame << " level " << c.level;
  }
}

TEST_F(ConvertedFramesTest, NewColoursAndRevalidationRenewTheFrames) {
  const size_t before = XDSPConvertedFrameCount(), beforeBytes = XDSPConvertedFrameBytes();
  AddFrames();
  CheckAll(3);
  // The palette's colours change in place: the next draws show the new ones.
  for (uint16_t& c : palette.screen) c = uint16_t(c ^ 0x2A5);
  CheckAll(3);
  // Validating the set again drops its converted frames.
  ASSERT_GT(XDSPConvertedFrameCount(), before);
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  EXPECT_EQ(XDSPConvertedFrameCount(), before);
  EXPECT_EQ(XDSPConvertedFrameBytes(), beforeBytes);
  CheckAll(3);
}

// Frames stored in the screen's format, drawn with the colour key: their
// converted rows leave the key's pixels out, for each key a draw names.
TEST(ConvertedFrames16, KeyedFramesDrawTheModelsPixels) {
  TestSpriteSet set(2);
  std::vector<SpriteImage> images;
  for (const SpriteImage& image : {Wide16(PatternImage(48, 32, 5)), Wide16(PatternImage(kW - 1, 20, 8))}) {
    ASSERT_GE(image.width * image.height, XDSPConvertedFrameMinPixels);
    for (int encoding = 1; encoding <= 3; ++encoding) {
      images.push_back(encoding == 1 ? Opaque(image) : image);
      set.mAdd(images.back(), encoding);
    }
  }
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  const size_t before = XDSPConvertedFrameCount();
  GuardedTarget target(kW, kH, 2, kPitch);
  for (int f = 0; f < set.mSet()->frameCount; ++f) {
    XDSPSpriteFrame* frame = set.mFrame(f);
    const SpriteImage& image = images[size_t(f)];
    for (uint32_t operation : {BlitOp_ColourKey, BlitOp_PaletteBankColourKey}) {
      // The pattern's key, and a value no pixel has (raw frames: 0 is one).
      for (uint16_t key : {uint16_t(kKey), uint16_t(0xffff), uint16_t(0)}) {
        for (const RefView& view : kViews) {
          for (int mirror = 0; mirror < 4; ++mirror) {
            for (int x : {-image.width + 3, 0, kW - image.width, kW - 7}) {
              for (int y : {-image.height + 2, 5, kH - 4}) {
                for (int pass = 0; pass < 2; ++pass) {
                  target.mReset();
                  XDSPBlitParams params{};
                  params.key = key;
                  params.bank = 1;
                  const uint32_t flags = operation | (uint32_t(mirror) << 24);
                  ASSERT_EQ(DrawCached(target.mTargetRecord(), view, frame, x, y, flags, params), 0);
                  RefPicture pic = target.mInitialPicture();
                  RefParams ref;
                  ref.op = operation == BlitOp_ColourKey ? RefOp::ColourKey : RefOp::PaletteBankKey;
                  ref.source16 = true;
                  ref.bank = 1;
                  ref.key = key;
                  ref.encoding = frame->type;
                  RefDraw(pic, view, image, x, y, (mirror & 1) != 0, (mirror & 2) != 0, ref);
                  ASSERT_TRUE(target.mBuffer() == target.mExpected(pic))
                      << "key " << key << " encoding " << frame->type << " mirror " << mirror << " at " << x
                      << "," << y << " ring " << view.ring << " pass " << pass;
                }
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(XDSPConvertedFrameCount(), before);
  XDSPDropConvertedFrames(set.mSet());
  EXPECT_EQ(XDSPConvertedFrameCount(), before);
}

// A set whose pixels are rewritten in place between draws (a render buffer)
// is drawn from its own rows: each draw shows the pixels it finds.
TEST_F(ConvertedFramesTest, FramesRewrittenInPlaceAreNeverConverted) {
  const size_t before = XDSPConvertedFrameCount();
  AddFrames();
  set.mSet()->pixelsRewritten = true;
  CheckAll(1);
  // New pixels in the raw frame's rows, at the same size.
  XDSPSpriteFrame* frame = set.mFrame(0);
  SpriteImage& image = images[0];
  ASSERT_EQ(frame->type, XDSPFrame_Raw);
  uint8_t* row = frame->data;
  for (int y = 0; y < image.height; ++y, row += XDSPRowLength(row))
    for (int x = 0; x < image.width; ++x) row[2 + x] = uint8_t(image.at(x, y) = 20 + (x + 2 * y) % 30);
  CheckAll(1);
  EXPECT_EQ(XDSPConvertedFrameCount(), before);
}

// A set made in the sprite-set pool and destroyed takes its converted frames
// with it: a later set at the same place never finds them.
TEST_F(ConvertedFramesTest, ADestroyedSetLeavesNoConvertedFrames) {
  const bool started = XDSPSpriteSetsStarted();
  if (!started) {
    ASSERT_EQ(XDSPInitSpriteSets(), 0);
  }
  AddFrames();
  const size_t before = XDSPConvertedFrameCount(), beforeBytes = XDSPConvertedFrameBytes();
  const XDSPSpriteSet& source = *set.mSet();
  XDSPSpriteSet* made = XDSPCreateSpriteSet(source.frameCount, source.pixelDataBytes, 0);
  ASSERT_NE(made, nullptr);
  made->pixelFormat = source.pixelFormat;
  made->bytesPerPixel = source.bytesPerPixel;
  made->palette = source.palette;
  std::copy(source.pixelData, source.pixelData + source.pixelDataBytes, made->pixelData);
  for (int32_t f = 0; f < source.frameCount; ++f) {
    made->frames[f] = source.frames[f];
    made->frames[f].set = made;
    made->frames[f].data = made->pixelData + (source.frames[f].data - source.pixelData);
  }
  ASSERT_EQ(XDSPValidateSpriteSet(made), 0);
  GuardedTarget target(kW, kH, 2, kPitch);
  for (int32_t f = 0; f < made->frameCount; ++f) {
    XDSPBlitParams params{};
    ASSERT_EQ(DrawCached(target.mTargetRecord(), kViews[0], &made->frames[f], 0, 0, BlitOp_Copy, params), 0);
  }
  EXPECT_EQ(XDSPConvertedFrameCount(), before + size_t(made->frameCount));
  made->palette = nullptr;  // the palette is the test's own
  XDSPDestroySpriteSet(made);
  EXPECT_EQ(XDSPConvertedFrameCount(), before);
  EXPECT_EQ(XDSPConvertedFrameBytes(), beforeBytes);
  if (!started) XDSPShutdownSpriteSets();
}

}  // namespace
}  // namespace zarbo::test
