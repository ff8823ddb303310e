/*
 * Tests the drawing primitives (rectangle fill, horizontal and vertical lines, outlined and filled
 * rectangles, pixel reads) on plain, system-memory, video-memory and record-only surfaces, on
 * views and on ring views. The cases cover the tint modes on 565 and 555, how rectangles and lines
 * are clipped, including the caller's rectangle being rewritten, the return codes for lost
 * surfaces, refused locks, null surfaces and unsupported depths, and that locks end balanced.
 * DisplayScope supplies the headless display, whose lock refusals and lost flag some tests set.
 */
#include "zadu/primitives.h"

#include <gtest/gtest.h>

#include "support/display_scope.h"

namespace zarbo {
namespace {

// Locks only when the surface is not already locked, so it also works inside a locked stretch, and
// returns the low 16 bits of the pixel.
uint16_t Pixel(XDSPSurface* root, int x, int y) {
  const bool wasLocked = root->locked;
  if (!wasLocked) XDSPLockSurface(root);
  uint32_t v = 0;
  EXPECT_EQ(XDSPGetPixel(root, x, y, &v), 0);
  if (!wasLocked) XDSPUnlockSurface(root);
  return static_cast<uint16_t>(v);
}

class PrimitivesTest : public ::testing::Test {
 protected:
  // A plain-memory surface, 64x32 unless sizes are given.
  XDSPSurface* mPlain(int bits, int w = 64, int h = 32) {
    return XDSPCreateSurface(w, h, bits, XDSPCreate_PlainMemory);
  }
  DisplayScope mScope;
};

TEST_F(PrimitivesTest, FillModesOn565And555) {
  struct Case {
    const char* name;
    int bits;
    uint16_t start, colour;
    uint32_t mode;
    uint16_t fill, line;
  };
  // Each case fills the whole surface with start, then draws colour with mode; fill is the
  // expected pixel inside the box and line the expected pixel on the lines, which can differ: half
  // white over white gives 0xF7DE for the fill but 0xFFFF for the lines.
  const Case cases[] = {
      {"plain", 16, 0x1234, 0xABCD, 0, 0xABCD, 0xABCD},
      {"plain mode bit 8", 16, 0x1234, 0xABCD, 0x8, 0xABCD, 0xABCD},
      {"half white over white", 16, 0xFFFF, 0xFFFF, 0x10, 0xF7DE, 0xFFFF},
      {"half white over black", 16, 0x0000, 0xFFFF, 0x10, 0x7BEF, 0x7BEF},
      {"three quarter", 16, 0x0000, 0xFFFF, 0x400, 0xBDF7, 0xFFFF},
      {"darken", 16, 0xFFFF, 0x1234, 0x20, 0x7BEF, 0x7BEF},
      {"brighten", 16, 0x7BEF, 0x1234, 0x40, 0xF7DE, 0xF7DE},
      {"brighten saturates", 16, 0xFFFF, 0, 0x40, 0xF7DE, 0xF7DE},
      {"half first of several", 16, 0xFFFF, 0xFFFF, 0x30, 0xF7DE, 0xFFFF},
      {"555 half", 15, 0x7FFF, 0x7FFF, 0x10, 0x7BDE, 0x7FFF},
      {"555 darken", 15, 0x7FFF, 0, 0x20, 0x3DEF, 0x3DEF},
      {"555 brighten", 15, 0x3DEF, 0, 0x40, 0x7BDE, 0x7BDE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XDSPSurface* s = mPlain(c.bits);
    XDSPRect all{0, 0, 64, 32};
    ASSERT_EQ(XDSPFillRect(s, &all, c.start, 0), 0);
    // Box {2, 3, 4, 5} covers x 2..5 and y 3..7; the checks hit opposite corners and one pixel
    // past each side.
    XDSPRect box{2, 3, 4, 5};
    EXPECT_EQ(XDSPFillRect(s, &box, c.colour, c.mode), 0);
    EXPECT_EQ(Pixel(s, 2, 3), c.fill);
    EXPECT_EQ(Pixel(s, 5, 7), c.fill);
    EXPECT_EQ(Pixel(s, 6, 7), c.start);
    EXPECT_EQ(Pixel(s, 5, 8), c.start);
    // The line runs from x 10 to 12 inclusive on row 20, so 13 keeps the start colour.
    EXPECT_EQ(XDSPDrawHLine(s, 10, 12, 20, c.colour, c.mode), 0);
    EXPECT_EQ(Pixel(s, 11, 20), c.line);
    EXPECT_EQ(Pixel(s, 13, 20), c.start);
    // The endpoints 25 and 22 are given in reverse order, and the line still covers rows 22..25 of
    // column 30.
    EXPECT_EQ(XDSPDrawVLine(s, 25, 22, 30, c.colour, c.mode), 0);
    EXPECT_EQ(Pixel(s, 30, 22), c.line);
    EXPECT_EQ(Pixel(s, 30, 25), c.line);
    EXPECT_EQ(Pixel(s, 30, 26), c.start);
    XDSPDestroySurface(s);
  }
}

TEST_F(PrimitivesTest, FillCutsTheCallersRectangle) {
  XDSPSurface* s = mPlain(16, 100, 50);
  // x -10 with width 30 is cut to x 0 and width 20, written back into r.
  XDSPRect r{-10, 0, 30, 5};
  EXPECT_EQ(XDSPFillRect(s, &r, 0x1111, 0), 0);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.width, 20);
  EXPECT_EQ(Pixel(s, 19, 0), 0x1111);
  EXPECT_EQ(Pixel(s, 20, 0), 0);

  XDSPRect outside{100, 0, 5, 5};
  // x 100 on a 100-wide surface is wholly outside, so the fill returns 4.
  EXPECT_EQ(XDSPFillRect(s, &outside, 0x2222, 0), 4);
  XDSPRect edge{99, 10, 5, 5};
  EXPECT_EQ(XDSPFillRect(s, &edge, 0x2222, 0), 0);
  EXPECT_EQ(edge.width, 1);
  EXPECT_EQ(Pixel(s, 99, 10), 0x2222);
  EXPECT_EQ(Pixel(s, 0, 11), 0);  // nothing ran into the next row

  // Cut to nothing: nothing is drawn on any path.
  XDSPRect gone{-50, 20, 30, 5};
  // On plain memory a rectangle cut to nothing returns 0, for both the plain and the tinted fill.
  EXPECT_EQ(XDSPFillRect(s, &gone, 0x3333, 0), 0);
  EXPECT_EQ(XDSPFillRect(s, &gone, 0x3333, 0x10), 0);
  for (int x = 0; x < 100; ++x) ASSERT_EQ(Pixel(s, x, 20), 0) << x;
  XDSPSurface* system = XDSPCreateSurface(100, 50, 16, XDSPCreate_SystemMemory);
  XDSPRect goneAgain{-50, 20, 30, 5};
  EXPECT_EQ(XDSPFillRect(system, &goneAgain, 0x3333, 0), 4);  // the software fill
  for (int x = 0; x < 100; ++x) ASSERT_EQ(Pixel(system, x, 20), 0) << x;

  XDSPSurface* record = XDSPCreateSurface(10, 10, 16, XDSPCreate_RecordOnly);
  // A null rectangle means the whole surface; a record-only surface accepts the fill with 0, and a
  // null surface gives 3.
  EXPECT_EQ(XDSPFillRect(record, nullptr, 1, 0), 0);
  EXPECT_EQ(XDSPFillRect(nullptr, nullptr, 1, 0), 3);
}

TEST_F(PrimitivesTest, FillOnAViewAndARingView) {
  XDSPSurface* root = mPlain(16, 80, 60);
  // View at (10, 20): the view's (5, 5) lands at root (15, 25), and the 2x2 box covers 15..16 and
  // 25..26.
  XDSPSurface* view = XDSPCreateView(root, 10, 20, 30, 30, 0);
  XDSPRect r{5, 5, 2, 2};
  EXPECT_EQ(XDSPFillRect(view, &r, 0x0F0F, 0), 0);
  EXPECT_EQ(Pixel(root, 15, 25), 0x0F0F);
  EXPECT_EQ(Pixel(root, 16, 26), 0x0F0F);
  EXPECT_EQ(Pixel(root, 17, 26), 0);

  // A ring view's rectangle reaching past the root is cut at the root's edges.
  XDSPSurface* ring = XDSPCreateView(root, 70, 50, 0, 0, XDSPView_Ring);
  EXPECT_EQ(XDSPFillRect(ring, nullptr, 0x7777, 0x10), 0);
  EXPECT_EQ(XDSPFillRect(ring, nullptr, 0x7777, 0), 0);
  EXPECT_EQ(Pixel(root, 79, 59), 0x7777);
  EXPECT_EQ(Pixel(root, 70, 50), 0x7777);
  EXPECT_EQ(Pixel(root, 69, 59), 0);
  EXPECT_EQ(Pixel(root, 0, 0), 0);
  uint32_t v = 0;
  // The arithmetic behind the wrap: 70 + 15 = 85 mod 80 and 50 + 15 = 65 mod 60.
  ASSERT_EQ(XDSPGetPixel(ring, 15, 15, &v), 0);  // wraps to root (5, 5)
  EXPECT_EQ(v, 0u);
  ASSERT_EQ(XDSPGetPixel(ring, 0, 0, &v), 0);
  EXPECT_EQ(v, 0x7777u);
}

TEST_F(PrimitivesTest, HardwareFillAndRefusals) {
  XDSPSurface* video = XDSPCreateSurface(40, 40, 16, XDSPCreate_VideoMemory);
  ASSERT_TRUE(video->flags & XDSPSurface_VideoMemory);
  // The hardware fill is clipped too: from -5 with size 10 only 0..4 is filled.
  XDSPRect r{-5, -5, 10, 10};
  EXPECT_EQ(XDSPFillRect(video, &r, 0x4321, 0), 0);
  EXPECT_EQ(Pixel(video, 4, 4), 0x4321);
  EXPECT_EQ(Pixel(video, 5, 5), 0);
  XDSPRect empty{-20, 0, 10, 10};
  EXPECT_EQ(XDSPFillRect(video, &empty, 0x4321, 0), 4);
  // A lost surface makes both the fill and the line return 1.
  video->ddSurface->lost = true;
  EXPECT_EQ(XDSPFillRect(video, nullptr, 0x4321, 0), 1);
  EXPECT_EQ(XDSPDrawHLine(video, 0, 5, 5, 1, 0), 1);

  XDSPSurface* system = XDSPCreateSurface(40, 40, 16, XDSPCreate_SystemMemory);
  // One refused lock: the fill returns 1 and leaves the surface unlocked; the next fill works
  // because only one refusal was set.
  mScope.mDisplay.mRefuseLocks(1);
  EXPECT_EQ(XDSPFillRect(system, nullptr, 0x4321, 0), 1);
  EXPECT_EQ(system->locked, 0);
  XDSPFillRect(system, nullptr, 0x4321, 0);
  EXPECT_EQ(Pixel(system, 39, 39), 0x4321);
  EXPECT_EQ(system->locked, 0);

  XDSPSurface* eight = mPlain(8);
  // 8-bit surfaces are refused with 4 by the fill, the line and the rectangle.
  EXPECT_EQ(XDSPFillRect(eight, nullptr, 1, 0), 4);
  EXPECT_EQ(XDSPDrawHLine(eight, 0, 3, 0, 1, 0), 4);
  EXPECT_EQ(XDSPDrawRect(eight, 0, 0, 3, 3, 1, 0), 4);
}

TEST_F(PrimitivesTest, LinesAreClippedToTheRoot) {
  XDSPSurface* root = mPlain(16, 50, 20);
  XDSPSurface* view = XDSPCreateView(root, 10, 5, 10, 10, 0);
  // Row 0 of the view is root row 5; the endpoints -100..100 are cut to the root's 0..49, not the
  // view's 10..39.
  EXPECT_EQ(XDSPDrawHLine(view, -100, 100, 0, 0xAAAA, 0), 0);
  EXPECT_EQ(Pixel(root, 0, 5), 0xAAAA);  // the root, not the view, bounds the line
  EXPECT_EQ(Pixel(root, 49, 5), 0xAAAA);
  EXPECT_EQ(XDSPDrawVLine(root, -3, 500, 49, 0xBBBB, XDSPDraw_NoClip), 0);
  EXPECT_EQ(Pixel(root, 49, 19), 0xBBBB);
  // Lines wholly right of, left of or below the root each return 4.
  EXPECT_EQ(XDSPDrawHLine(root, 50, 60, 0, 1, 0), 4);
  EXPECT_EQ(XDSPDrawHLine(root, -9, -1, 0, 1, 0), 4);
  EXPECT_EQ(XDSPDrawHLine(root, 0, 5, 20, 1, 0), 4);
  EXPECT_EQ(XDSPDrawHLine(root, 5, 4, 1, 1, XDSPDraw_Ordered), 0);  // nothing to draw
  EXPECT_EQ(Pixel(root, 4, 1), 0);
}

TEST_F(PrimitivesTest, RectanglesOutlineAndFilled) {
  XDSPSurface* s = mPlain(16, 20, 20);
  // The outline runs from 2 to 8 inclusive on both axes, and the inside stays 0.
  EXPECT_EQ(XDSPDrawRect(s, 8, 8, 2, 2, 0x5555, 0), 0);  // corners in reverse order
  for (int i = 2; i <= 8; ++i) {
    EXPECT_EQ(Pixel(s, i, 2), 0x5555);
    EXPECT_EQ(Pixel(s, i, 8), 0x5555);
    EXPECT_EQ(Pixel(s, 2, i), 0x5555);
    EXPECT_EQ(Pixel(s, 8, i), 0x5555);
  }
  EXPECT_EQ(Pixel(s, 5, 5), 0);
  EXPECT_EQ(XDSPDrawRect(s, 12, 12, 10, 10, 0x6666, XDSPDraw_Ordered), 0);
  EXPECT_EQ(Pixel(s, 11, 11), 0);  // reversed with "ordered": no rectangle

  // Filled from (10, 10) to (12, 13) inclusive, so (13, 13) stays 0.
  EXPECT_EQ(XDSPDrawRect(s, 10, 10, 12, 13, 0x1234, XDSPDraw_Filled), 0);
  EXPECT_EQ(Pixel(s, 11, 12), 0x1234);
  EXPECT_EQ(Pixel(s, 12, 13), 0x1234);
  EXPECT_EQ(Pixel(s, 13, 13), 0);

  // Width 1: no horizontal lines, the same column twice, so a tint applies twice.
  XDSPRect all{0, 0, 20, 20};
  XDSPFillRect(s, &all, 0xFFFF, 0);
  // Column 15, rows 1..3: darkening twice takes 0xFFFF to 0x7BEF, then to 0x39E7.
  EXPECT_EQ(XDSPDrawRectSize(s, 15, 1, 1, 3, 0, XDSPDraw_Darken), 0);
  EXPECT_EQ(Pixel(s, 15, 2), 0x39E7);
  EXPECT_EQ(Pixel(s, 16, 2), 0xFFFF);
}

TEST_F(PrimitivesTest, GetPixelByDepth) {
  XDSPSurface* s24 = mPlain(24, 4, 4);
  // Rows of the 4-wide 24-bit surface take 12 bytes, so pixel (1, 1) starts at byte 12 + 3 = 15;
  // its bytes 11 22 33 read back as 0x112233.
  s24->pixels[3 * 5 + 0] = 0x11;
  s24->pixels[3 * 5 + 1] = 0x22;
  s24->pixels[3 * 5 + 2] = 0x33;
  uint32_t v = 0;
  EXPECT_EQ(XDSPGetPixel(s24, 1, 1, &v), 0);
  EXPECT_EQ(v, 0x112233u);
  // x 4 on a 4-wide surface is out of range: 4.
  EXPECT_EQ(XDSPGetPixel(s24, 4, 0, &v), 4);
  XDSPSurface* s8 = mPlain(8, 4, 4);
  // The 8-bit row is 4 bytes, so (2, 1) is byte 4 + 2.
  s8->pixels[4 + 2] = 9;
  EXPECT_EQ(XDSPGetPixel(s8, 2, 1, &v), 0);
  EXPECT_EQ(v, 9u);

  XDisplaySurfaceRequest request;
  request.caps = XDisplaySurface_OffScreen;
  request.width = request.height = 4;
  request.hasFormat = true;
  request.format = {24, false, false, 0xFF0000, 0xFF00, 0xFF, 0};
  XDSPSurface* dd24 = XDSPWrapSurface(mScope.mDisplay.mCreateSurface(request), 4, 4, 0, 0);
  ASSERT_EQ(XDSPLockSurface(dd24), 0);
  // A display-created 24-bit surface, once wrapped and locked, gives 7 on a read, unlike the plain
  // 24-bit surface above.
  EXPECT_EQ(XDSPGetPixel(dd24, 0, 0, &v), 7);
  XDSPUnlockSurface(dd24);
}

}  // namespace
}  // namespace zarbo
