#include "platform/display.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/headless/headless_display.h"
#include "support/temp_dir.h"

namespace zarbo {
namespace {

XDisplaySurface* OffScreen(Display& display, uint32_t w, uint32_t h) {
  XDisplaySurfaceRequest request;
  request.caps = XDisplaySurface_OffScreen;
  request.width = w;
  request.height = h;
  return display.mCreateSurface(request);
}

uint16_t At(Display& display, XDisplaySurface* s, int x, int y) {
  XDisplaySurfaceDesc desc;
  EXPECT_EQ(display.mLock(s, &desc), XDisplay_Ok);
  const uint16_t v = reinterpret_cast<uint16_t*>(desc.pixels + y * desc.pitch)[x];
  display.mUnlock(s);
  return v;
}

TEST(HeadlessDisplay, BlitsWithKeyAndStretch) {
  HeadlessDisplay display;
  XDisplaySurface* src = OffScreen(display, 2, 2);
  XDisplaySurface* dst = OffScreen(display, 4, 4);
  XDisplayRect one{1, 0, 2, 1};
  display.mBlit(src, &one, nullptr, nullptr, XDisplayBlit_ColourFill, 0x1234);
  display.mBlit(dst, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 0x5555);
  display.mSetColourKey(src, 0);
  EXPECT_EQ(display.mBlit(dst, nullptr, src, nullptr, XDisplayBlit_KeySource), XDisplay_Ok);  // stretched 2×
  EXPECT_EQ(At(display, dst, 0, 0), 0x5555);
  EXPECT_EQ(At(display, dst, 3, 1), 0x1234);
  EXPECT_EQ(At(display, dst, 3, 2), 0x5555);
  XDisplayRect outside{3, 3, 5, 5};
  EXPECT_EQ(display.mBlit(dst, &outside, src, nullptr, 0), XDisplay_InvalidParams);
  XDisplaySurfaceDesc desc;
  ASSERT_EQ(display.mLock(dst, &desc), XDisplay_Ok);
  EXPECT_EQ(display.mLock(dst, &desc), XDisplay_Busy);
  EXPECT_EQ(display.mBlit(dst, nullptr, src, nullptr, 0), XDisplay_Busy);
  display.mUnlock(dst);
  display.mRefuseLocks(1);
  EXPECT_EQ(display.mLock(dst, &desc), XDisplay_LockRefused);
  display.mLoseAllSurfaces();
  EXPECT_EQ(display.mLock(dst, &desc), XDisplay_SurfaceLost);
  display.mFailRestores(1);
  EXPECT_NE(display.mRestore(dst), XDisplay_Ok);
  EXPECT_EQ(display.mRestore(dst), XDisplay_Ok);
  EXPECT_EQ(display.mLock(dst, &desc), XDisplay_Ok);
}

// A refresh shows the primary again only when this count has moved.
TEST(HeadlessDisplay, CountsChangesToThePrimaryOnly) {
  HeadlessDisplay display;
  ASSERT_EQ(display.mSetCooperativeLevel(XDisplayLevel_FullScreen), XDisplay_Ok);
  XDisplaySurface* other = OffScreen(display, 4, 4);
  uint64_t count = display.mPrimaryChanges();
  auto moved = [&] {
    const bool changed = display.mPrimaryChanges() != count;
    count = display.mPrimaryChanges();
    return changed;
  };
  XDisplaySurfaceRequest request;
  request.caps = XDisplaySurface_Primary | XDisplaySurface_Flip;
  request.backBufferCount = 1;
  XDisplaySurface* primary = display.mCreateSurface(request);
  ASSERT_NE(primary, nullptr);
  EXPECT_TRUE(moved()) << "created";
  XDisplaySurface* back = display.mAttachedBackBuffer(primary);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(display.mBlit(other, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 1), XDisplay_Ok);
  EXPECT_EQ(display.mBlit(back, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 1), XDisplay_Ok);
  XDisplaySurfaceDesc desc;
  ASSERT_EQ(display.mLock(other, &desc), XDisplay_Ok);
  ASSERT_EQ(display.mUnlock(other), XDisplay_Ok);
  EXPECT_FALSE(moved()) << "other surfaces";
  EXPECT_EQ(display.mBlit(primary, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 2), XDisplay_Ok);
  EXPECT_TRUE(moved()) << "fill";
  const XDisplayRect part{0, 0, 4, 4};
  EXPECT_EQ(display.mBlit(primary, &part, other, nullptr, 0), XDisplay_Ok);
  EXPECT_TRUE(moved()) << "blit";
  ASSERT_EQ(display.mLock(primary, &desc), XDisplay_Ok);
  EXPECT_FALSE(moved()) << "lock";
  EXPECT_EQ(display.mBlit(primary, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 3), XDisplay_Busy);
  EXPECT_FALSE(moved()) << "refused fill";
  ASSERT_EQ(display.mUnlock(primary), XDisplay_Ok);
  EXPECT_TRUE(moved()) << "unlock";
  EXPECT_EQ(display.mFlip(primary), XDisplay_Ok);
  EXPECT_TRUE(moved()) << "flip";
}

TEST(HeadlessDisplay, KeepsPresentedFramesAndSavesThem) {
  HeadlessDisplay display;
  display.mSetFramesKept(2);
  EXPECT_EQ(display.mSetDisplayMode(0, 640, 480, 16), XDisplay_NoExclusive);
  display.mSetCooperativeLevel(XDisplayLevel_FullScreen);
  EXPECT_EQ(display.mSetDisplayMode(0, 641, 480, 16), XDisplay_Unsupported);
  ASSERT_EQ(display.mSetDisplayMode(0, 640, 480, 16), XDisplay_Ok);
  XDisplaySurfaceRequest request;
  request.caps = XDisplaySurface_Primary | XDisplaySurface_Flip;
  request.backBufferCount = 1;
  XDisplaySurface* primary = display.mCreateSurface(request);
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(primary->width, 640u);
  EXPECT_EQ(display.mCreateSurface(request), nullptr);  // one primary at a time
  XDisplaySurface* back = display.mAttachedBackBuffer(primary);
  for (uint16_t colour : {0xF800, 0x07E0, 0x001F}) {
    display.mBlit(back, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, colour);
    ASSERT_EQ(display.mFlip(primary), XDisplay_Ok);
  }
  EXPECT_EQ(display.mFrameCount(), 3u);
  const auto frames = display.mFrames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].mPixel(5, 5), 0x07E0u);
  EXPECT_EQ(frames[1].mPixel(639, 479), 0x001Fu);

  TempDir dir;
  ASSERT_TRUE(frames[1].mSave(dir.mFile("frame.bmp")));
  std::ifstream in(dir.mFile("frame.bmp"), std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(bytes.size(), 54u + 640u * 3 * 480);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[54], 255);  // blue of the bottom-left pixel
  EXPECT_EQ(bytes[56], 0);
  display.mRelease(primary);
  EXPECT_EQ(display.mSurfaceCount(), 0u);
}

}  // namespace
}  // namespace zarbo
