// Sprite drawing from two threads: the software pointer may be drawn on the
// timer thread while the main thread draws. They share the dispatch tables'
// first use and the fallback's pattern counter, and nothing else.
#include <gtest/gtest.h>

#include <thread>

#include "sprite/sprite_fixture.h"

namespace zarbo::test {
namespace {

TEST(SpriteThreads, TwoThreadsDrawWithoutRaces) {
  BankPalette palette(1);
  TestSpriteSet set(1, &palette.palette);
  SpriteImage image(4, 3, 5);
  set.mAdd(image, 1);
  set.mAdd(image, 3);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  GuardedTarget a(8, 6, 2, 9), b(8, 6, 2, 9);
  auto draw = [&](GuardedTarget* t) {
    for (int i = 0; i < 200; ++i) {
      XDSPDrawSpriteOnTarget(t->mTargetRecord(), 11, set.mFrame(i & 1), 1, 1, 8, nullptr);
      XDSPDrawSpriteOnTarget(t->mTargetRecord(), 11, set.mFrame(0), 1, 1, BlitOp_Copy, nullptr);
    }
  };
  std::thread other(draw, &b);
  draw(&a);
  other.join();
  EXPECT_EQ(a.mPixel(1, 1), 0x8000 | 5);
  EXPECT_EQ(b.mPixel(1, 1), 0x8000 | 5);
}

}  // namespace
}  // namespace zarbo::test
