/*
 * Tests the headless display. Surfaces are created from requests, filled and blitted with an
 * optional colour key and stretch, locked and unlocked, and lost and restored. The primary
 * surface's change count and presented frames are also observed. A pixel model computes what each
 * blit must draw from a snapshot of the source, and whole pixel buffers are compared, including
 * the spare bytes between rows. Injected faults (refused locks, failed restores, lost surfaces)
 * drive the error codes.
 */
#include "platform/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/headless/headless_display.h"
#include "support/temp_dir.h"

namespace zarbo {
namespace {

// No format is set in the request; the first test reads these surfaces through At as 16-bit
// pixels.
XDisplaySurface* OffScreen(Display& display, uint32_t w, uint32_t h) {
  XDisplaySurfaceRequest request;
  request.caps = XDisplaySurface_OffScreen;
  request.width = w;
  request.height = h;
  return display.mCreateSurface(request);
}

// Locks to get the pixel pointer and pitch, then reads pixel x of row y. It unlocks again so the
// next lock or blit on the surface is not refused as busy.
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
  // Rectangles are left, top, right, bottom with right and bottom exclusive, so this is the single
  // source pixel (1,0).
  XDisplayRect one{1, 0, 2, 1};
  display.mBlit(src, &one, nullptr, nullptr, XDisplayBlit_ColourFill, 0x1234);
  display.mBlit(dst, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 0x5555);
  display.mSetColourKey(src, 0);
  // Stretching 2×2 to 4×4 copies source pixel (1,0) to destination x 2..3, y 0..1, which (3,1)
  // checks. The other source pixels are expected to hold 0, the key, so they leave the 0x5555
  // background, as (0,0) and (3,2) check.
  EXPECT_EQ(display.mBlit(dst, nullptr, src, nullptr, XDisplayBlit_KeySource), XDisplay_Ok);  // stretched 2×
  EXPECT_EQ(At(display, dst, 0, 0), 0x5555);
  EXPECT_EQ(At(display, dst, 3, 1), 0x1234);
  EXPECT_EQ(At(display, dst, 3, 2), 0x5555);
  // {3, 3, 5, 5} reaches past the 4×4 destination, so the blit is refused.
  XDisplayRect outside{3, 3, 5, 5};
  EXPECT_EQ(display.mBlit(dst, &outside, src, nullptr, 0), XDisplay_InvalidParams);
  XDisplaySurfaceDesc desc;
  ASSERT_EQ(display.mLock(dst, &desc), XDisplay_Ok);
  // While a surface is locked, a second lock and any blit into it both report Busy.
  EXPECT_EQ(display.mLock(dst, &desc), XDisplay_Busy);
  EXPECT_EQ(display.mBlit(dst, nullptr, src, nullptr, 0), XDisplay_Busy);
  display.mUnlock(dst);
  // Makes only the next lock fail; after it, failures come from the lost surfaces instead.
  display.mRefuseLocks(1);
  EXPECT_EQ(display.mLock(dst, &desc), XDisplay_LockRefused);
  display.mLoseAllSurfaces();
  EXPECT_EQ(display.mLock(dst, &desc), XDisplay_SurfaceLost);
  // The first restore fails. The second succeeds and makes the surface lockable again.
  display.mFailRestores(1);
  EXPECT_NE(display.mRestore(dst), XDisplay_Ok);
  EXPECT_EQ(display.mRestore(dst), XDisplay_Ok);
  EXPECT_EQ(display.mLock(dst, &desc), XDisplay_Ok);
}

// The blits against a pixel-by-pixel model of what they must draw (source
// pixel (x * sw / dw, y * sh / dh) of a snapshot of the source, left out when
// keyed and equal to the key), at every pixel size, keyed or not, stretched
// or not, and within one surface with the rectangles overlapping.
struct BlitCase {
  // Each case pairs a pixel size and key choice with source and destination rectangles; the model
  // sets the expected result.
  const char* name;
  uint32_t bits;
  bool keyed;
  bool same;  // source and destination are one surface
  XDisplayRect from, to;
  uint32_t width = 40, height = 30;  // of the surfaces
};

TEST(HeadlessDisplay, BlitsDrawWhatThePixelModelDraws) {
  const BlitCase cases[] = {
      {"8-bit copy", 8, false, false, {1, 2, 30, 20}, {3, 1, 32, 19}},
      {"16-bit keyed", 16, true, false, {0, 0, 37, 23}, {2, 3, 39, 26}},
      {"24-bit keyed", 24, true, false, {1, 1, 20, 9}, {0, 0, 19, 8}},
      {"32-bit keyed", 32, true, false, {5, 0, 40, 30}, {0, 0, 35, 30}},
      {"16-bit stretch up", 16, false, false, {3, 4, 13, 11}, {0, 1, 37, 29}},
      {"16-bit keyed stretch down", 16, true, false, {0, 0, 40, 30}, {5, 5, 18, 16}},
      {"24-bit stretch", 24, false, false, {0, 0, 7, 5}, {1, 1, 30, 22}},
      {"scroll down, same surface", 16, false, true, {0, 0, 40, 25}, {0, 5, 40, 30}},
      {"scroll up and left", 16, false, true, {3, 4, 40, 30}, {0, 0, 37, 26}},
      {"scroll right within rows", 8, false, true, {0, 2, 30, 20}, {7, 2, 37, 20}},
      {"keyed, same surface, overlapping", 32, true, true, {0, 0, 30, 20}, {4, 3, 34, 23}},
      {"stretch within one surface", 16, true, true, {2, 2, 12, 12}, {0, 0, 40, 30}},
      // Whole rows of tall surfaces, moved band by band with the spare bytes
      // between the rows kept.
      {"whole rows over several bands", 16, false, false, {0, 0, 37, 150}, {0, 3, 37, 153}, 37, 160},
      {"scroll down whole rows over bands", 16, false, true, {0, 0, 37, 150}, {0, 9, 37, 159}, 37, 160},
      {"scroll up whole rows over bands", 24, false, true, {0, 10, 37, 160}, {0, 0, 37, 150}, 37, 160},
  };
  for (const BlitCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDisplay display;
    XDisplaySurfaceRequest request;
    request.caps = XDisplaySurface_OffScreen;
    request.width = c.width;
    request.height = c.height;
    request.hasFormat = true;
    request.format = c.bits == 8    ? XDisplayFormat8()
                     : c.bits == 16 ? XDisplayFormat565()
                     : c.bits == 32 ? XDisplayFormat32()
                                    : XDisplayPixelFormat{24, false, false, 0xFF0000, 0xFF00, 0xFF, 0};
    XDisplaySurface* src = display.mCreateSurface(request);
    // Using one surface for both source and destination is what lets the scroll cases overlap
    // their rectangles.
    XDisplaySurface* dst = c.same ? src : display.mCreateSurface(request);
    ASSERT_TRUE(src && dst);
    const uint32_t bytes = c.bits / 8;
    // The seed depends on the pixel size and key choice, so each case gets different but
    // reproducible noise. The low 8 bits are dropped because they repeat quickly in this kind of
    // generator.
    uint32_t seed = c.bits * 7 + (c.keyed ? 1 : 0);
    auto random = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return seed >> 8;
    };
    // Noise fills the padding bytes between rows too, so any write outside the rectangle or into
    // the padding changes bytes that the expected buffer keeps as they were.
    for (XDisplaySurface* s : {src, dst})
      for (auto& b : s->pixels) b = static_cast<uint8_t>(random());
    // About a third of the source pixels hold the key.
    const uint32_t key = 0x00A5C3E1u & (bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1);
    for (uint32_t y = 0; y < src->height; ++y)
      for (uint32_t x = 0; x < src->width; ++x)
        if (random() % 3 == 0)
          for (uint32_t i = 0; i < bytes; ++i)
            src->pixels[y * src->pitch + x * bytes + i] = uint8_t(key >> (8 * i));
    display.mSetColourKey(src, key);
    // The model reads this snapshot, not the live source, so in the same-surface cases the blit
    // must also behave as if it read the source before writing anything.
    const std::vector<uint8_t> before = src->pixels;
    std::vector<uint8_t> expected = dst->pixels;
    const int32_t sw = c.from.right - c.from.left, sh = c.from.bottom - c.from.top;
    const int32_t dw = c.to.right - c.to.left, dh = c.to.bottom - c.to.top;
    for (int32_t y = 0; y < dh; ++y) {
      for (int32_t x = 0; x < dw; ++x) {
        // Picks the nearest source pixel with truncation. In "16-bit stretch up", sw is 10 and dw
        // is 37, so x = 36 gives 3 + 360 / 37 = 12, the last column of the source rectangle.
        const size_t sx = size_t(c.from.left + x * sw / dw), sy = size_t(c.from.top + y * sh / dh);
        const uint8_t* p = &before[sy * src->pitch + sx * bytes];
        uint32_t v = 0;
        for (uint32_t i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
        // A keyed source pixel is skipped, so the destination noise underneath stays in the
        // expected buffer.
        if (c.keyed && v == key) continue;
        std::copy(p, p + bytes, &expected[size_t(c.to.top + y) * dst->pitch + size_t(c.to.left + x) * bytes]);
      }
    }
    ASSERT_EQ(display.mBlit(dst, &c.to, src, &c.from, c.keyed ? XDisplayBlit_KeySource : 0u), XDisplay_Ok);
    // The whole buffer is compared, padding included, not just the destination rectangle.
    EXPECT_EQ(dst->pixels, expected);
  }
}

TEST(HeadlessDisplay, FillsEveryPixelSizeWithTheValuesBytes) {
  for (uint32_t bits : {8u, 16u, 24u, 32u}) {
    for (uint32_t value : {0x00000000u, 0x12345678u, 0xABABABABu}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, value " << std::hex << value);
      HeadlessDisplay display;
      XDisplaySurfaceRequest request;
      request.caps = XDisplaySurface_OffScreen;
      request.width = 33;
      request.height = 7;
      request.hasFormat = true;
      request.format = {bits, bits == 8, false, 0, 0, 0, 0};
      XDisplaySurface* s = display.mCreateSurface(request);
      ASSERT_NE(s, nullptr);
      // Part of each row, then whole rows (the bytes past each row's pixels,
      // up to the pitch, stay as they were).
      for (const XDisplayRect area : {XDisplayRect{3, 1, 32, 6}, XDisplayRect{0, 1, 33, 6}}) {
        // Resetting to 0x5A before each area lets a stray write be told apart from the fill.
        std::fill(s->pixels.begin(), s->pixels.end(), uint8_t{0x5A});
        std::vector<uint8_t> expected = s->pixels;
        const uint32_t bytes = bits / 8;
        for (int32_t y = area.top; y < area.bottom; ++y)
          for (int32_t x = area.left; x < area.right; ++x)
            for (uint32_t i = 0; i < bytes; ++i)
              expected[size_t(y) * s->pitch + size_t(x) * bytes + i] = uint8_t(value >> (8 * i));
        ASSERT_EQ(display.mBlit(s, &area, nullptr, nullptr, XDisplayBlit_ColourFill, value), XDisplay_Ok);
        EXPECT_EQ(s->pixels, expected) << "from column " << area.left;
      }
    }
  }
}

// A refresh shows the primary again only when this count has moved.
TEST(HeadlessDisplay, CountsChangesToThePrimaryOnly) {
  HeadlessDisplay display;
  ASSERT_EQ(display.mSetCooperativeLevel(XDisplayLevel_FullScreen), XDisplay_Ok);
  XDisplaySurface* other = OffScreen(display, 4, 4);
  uint64_t count = display.mPrimaryChanges();
  // Reports whether the count moved since the last call and then takes the new count as the
  // baseline, so each check covers only the step just before it.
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
  // Fills of an off-screen surface or of the back buffer, and locking another surface, do not
  // count.
  EXPECT_FALSE(moved()) << "other surfaces";
  EXPECT_EQ(display.mBlit(primary, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 2), XDisplay_Ok);
  EXPECT_TRUE(moved()) << "fill";
  const XDisplayRect part{0, 0, 4, 4};
  EXPECT_EQ(display.mBlit(primary, &part, other, nullptr, 0), XDisplay_Ok);
  EXPECT_TRUE(moved()) << "blit";
  ASSERT_EQ(display.mLock(primary, &desc), XDisplay_Ok);
  // The change is counted when the primary is unlocked, not when it is locked.
  EXPECT_FALSE(moved()) << "lock";
  EXPECT_EQ(display.mBlit(primary, nullptr, nullptr, nullptr, XDisplayBlit_ColourFill, 3), XDisplay_Busy);
  // A fill refused because the primary is locked changes nothing, so it is not counted.
  EXPECT_FALSE(moved()) << "refused fill";
  ASSERT_EQ(display.mUnlock(primary), XDisplay_Ok);
  EXPECT_TRUE(moved()) << "unlock";
  EXPECT_EQ(display.mFlip(primary), XDisplay_Ok);
  EXPECT_TRUE(moved()) << "flip";
}

TEST(HeadlessDisplay, KeepsPresentedFramesAndSavesThem) {
  HeadlessDisplay display;
  // Keeps only the two most recent presented frames; mFrameCount still counts every frame.
  display.mSetFramesKept(2);
  // Setting the mode before taking the full-screen level is refused, and a width of 641 is refused
  // as unsupported.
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
  // A second primary request is refused while the first exists.
  EXPECT_EQ(display.mCreateSurface(request), nullptr);  // one primary at a time
  XDisplaySurface* back = display.mAttachedBackBuffer(primary);
  // Fills the back buffer with 565 red, green and blue, flipping after each. With two frames kept,
  // frames[0] is green and frames[1] is blue.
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
  // The file is a 54-byte header plus 640 pixels × 3 bytes × 480 rows. Rows of 1920 bytes are
  // already a multiple of 4, so they need no padding.
  ASSERT_EQ(bytes.size(), 54u + 640u * 3 * 480);
  EXPECT_EQ(bytes[0], 'B');
  // Bitmap rows are stored bottom row first, with blue, green, red byte order, so byte 54 is the
  // blue byte of the bottom-left pixel.
  EXPECT_EQ(bytes[54], 255);  // blue of the bottom-left pixel
  EXPECT_EQ(bytes[56], 0);
  display.mRelease(primary);
  // Releasing the primary leaves no surfaces, so its attached back buffer goes with it.
  EXPECT_EQ(display.mSurfaceCount(), 0u);
}

}  // namespace
}  // namespace zarbo
