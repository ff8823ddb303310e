// Frames in the screen's 16-bit format drawn through the entry: the debug
// pattern's two counters and the key's upper bits.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zarbo::test
