// Small translucent frames in the screen's format drawn from their blocks of
// eight against the reference model, and the blocks' renewal when the rows
// change and the set is validated again.
#include "sprite/prepared_frames.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sprite_fixture.h"
#include "zadu/sprite_set.h"

namespace zarbo::test {
namespace {

constexpr int kW = 40;
constexpr int kH = 20;
constexpr int kPitch = 44;

// The model's picture of the image blended at level over the target's
// initial pixels at (x, y), unclipped and unmirrored.
std::vector<uint8_t> Expected(const GuardedTarget& target, const SpriteImage& image, int x, int y, int level,
                              uint16_t halfMask) {
  RefPicture pic = target.mInitialPicture();
  for (int sy = 0; sy < image.height; ++sy)
    for (int sx = 0; sx < image.width; ++sx)
      if (image.opaque(sx, sy))
        pic.at(x + sx, y + sy) =
            RefBlend(uint16_t(image.at(sx, sy)), pic.at(x + sx, y + sy), level, halfMask);
  return target.mExpected(pic);
}

// Widths that fill whole blocks and widths whose last block overlaps the one
// before, at the target's corner and against its right and bottom edges; on
// 5-6-5 and 5-5-5, at levels whose steps differ (53 blends at its five low
// bits). One set draws at every level in turn, so the source's parts are
// made again at each.
TEST(PreparedFrames, BlocksDrawTheModelsPixels) {
  for (uint16_t format : {uint16_t(0x42), uint16_t(4)}) {
    const uint16_t halfMask = format == 4 ? 0xbdef : 0x7bef;
    for (int w : {8, 9, 13, 16, 21, 30}) {
      for (int h : {1, 5, 12}) {
        const SpriteImage image = Wide16(PatternImage(w, h, uint32_t(w * 31 + h)));
        TestSpriteSet set(2);
        set.mAdd(image, XDSPFrame_Runs);
        set.mFinish();
        ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
        XDSPSpriteFrame* frame = set.mFrame(0);
        for (int level : {1, 7, 21, 30, 53}) {
          for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 2}, std::pair{kW - w, kH - h}}) {
            SCOPED_TRACE(::testing::Message() << "format " << format << " " << w << "x" << h << " level "
                                              << level << " at " << x << "," << y);
            GuardedTarget target(kW, kH, 2, kPitch, format);
            XDSPBlitParams p{};
            p.level = int16_t(level);
            ASSERT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, frame, x, y, BlitOp_Translucent, &p),
                      0);
            EXPECT_TRUE(XDSPFrameIsPrepared(frame));
            ASSERT_EQ(target.mBuffer(), Expected(target, image, x, y, level & 31, halfMask));
          }
        }
      }
    }
  }
}

// Draws the blocks do not serve: narrower than a block, mirrored, clipped, a
// level of exactly 31 (a store), colour runs, and large frames.
TEST(PreparedFrames, OtherDrawsLeaveNoBlocks) {
  struct Draw {
    int w, h, encoding, x, level;
    uint32_t flags;
  };
  for (const Draw& d :
       {Draw{7, 5, XDSPFrame_Runs, 2, 21, 0}, Draw{12, 5, XDSPFrame_Runs, 2, 21, BlitFlag_FlipX},
        Draw{12, 5, XDSPFrame_Runs, 2, 21, BlitFlag_FlipY}, Draw{12, 5, XDSPFrame_Runs, -3, 21, 0},
        Draw{12, 5, XDSPFrame_Runs, 2, 31, 0}, Draw{12, 5, XDSPFrame_ColourRuns, 2, 21, 0},
        Draw{12, 5, XDSPFrame_Raw, 2, 21, 0}, Draw{40, 26, XDSPFrame_Runs, 0, 21, 0}}) {
    SCOPED_TRACE(::testing::Message() << d.w << "x" << d.h << " encoding " << d.encoding << " x " << d.x
                                      << " level " << d.level << " flags " << d.flags);
    TestSpriteSet set(2);
    set.mAdd(Wide16(PatternImage(d.w, d.h, 5)), d.encoding);
    set.mFinish();
    ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
    GuardedTarget target(kW, 30, 2, kPitch);
    XDSPBlitParams p{};
    p.level = int16_t(d.level);
    ASSERT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, set.mFrame(0), d.x, 1,
                                     BlitOp_Translucent | d.flags, &p),
              0);
    EXPECT_FALSE(target.mUnchanged());
    EXPECT_FALSE(XDSPFrameIsPrepared(set.mFrame(0)));
  }
}

// Rows drawn anew in place (as the mesh renderer's slots are) and the set
// validated again: the next draw lays the frame out afresh and draws the new
// pixels.
TEST(PreparedFrames, RowsRewrittenInPlaceAreDrawnAfterValidation) {
  const SpriteImage before = Wide16(PatternImage(13, 6, 9));
  SpriteImage after = before;
  for (int32_t& v : after.pixels)
    if (v != SpriteImage::kTransparent) v = int32_t(uint32_t(v) ^ 0x5a5au);
  TestSpriteSet set(2), other(2);
  set.mAdd(before, XDSPFrame_Runs);
  set.mFinish();
  other.mAdd(after, XDSPFrame_Runs);
  other.mFinish();
  ASSERT_EQ(set.mSet()->pixelDataBytes, other.mSet()->pixelDataBytes);
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  XDSPBlitParams p{};
  p.level = 21;
  GuardedTarget target(kW, kH, 2, kPitch);
  ASSERT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, set.mFrame(0), 4, 3, BlitOp_Translucent, &p),
            0);
  ASSERT_EQ(target.mBuffer(), Expected(target, before, 4, 3, 21, 0x7bef));
  ASSERT_TRUE(XDSPFrameIsPrepared(set.mFrame(0)));

  std::memcpy(set.mSet()->pixelData, other.mSet()->pixelData, size_t(other.mSet()->pixelDataBytes));
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  EXPECT_FALSE(XDSPFrameIsPrepared(set.mFrame(0)));
  target.mReset();
  ASSERT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, set.mFrame(0), 4, 3, BlitOp_Translucent, &p),
            0);
  EXPECT_EQ(target.mBuffer(), Expected(target, after, 4, 3, 21, 0x7bef));
}

}  // namespace
}  // namespace zarbo::test
