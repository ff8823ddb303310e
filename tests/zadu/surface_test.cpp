/*
 * Checks XDSP surfaces inside a display scope: plain-memory and display-backed surfaces, views cut
 * from a root, locking shared by a root and its views, pixel format words, and colour packing. A
 * view always hangs off the root, clipped to it. Its pixel pointer is the root's pointer plus y
 * times pitch plus x times bytes per pixel, and it is valid only while the root is locked.
 * Plain-memory surfaces are locked from creation and stay so; display surfaces lock through the
 * display device, which the scope can make refuse.
 */
#include "zadu/surface.h"

#include <gtest/gtest.h>

#include "support/display_scope.h"
#include "zadu/display_device.h"
#include "zadu/display_state.h"

namespace zarbo {
namespace {

class SurfaceTest : public ::testing::Test {
 protected:
  // Supplies the display device that non-plain surfaces are created on, and the switch that makes
  // it refuse locks.
  DisplayScope mScope;
};

TEST_F(SurfaceTest, PlainViewIsCutToItsRoot) {
  XDSPSurface* root = XDSPCreateSurface(800, 600, 16, XDSPCreate_PlainMemory);
  ASSERT_NE(root, nullptr);
  struct Case {
    int x, y, w, h;
    bool made;
    int width, height;
  };
  // Width is clipped to the root: 600 plus 300 keeps 800 - 600 = 200 columns, and x 800 still
  // makes a view 0 wide. An origin of 801, or any negative origin, makes no view. Height is
  // clipped the same way: 500 plus 200 keeps 100.
  const Case cases[] = {
      {600, 0, 300, 10, true, 200, 10}, {800, 0, 300, 10, true, 0, 10}, {801, 0, 10, 10, false, 0, 0},
      {0, 500, 10, 200, true, 10, 100}, {0, 601, 10, 10, false, 0, 0},  {-5, 0, 10, 10, false, 0, 0},
      {0, -1, 10, 10, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    XDSPSurface* view = XDSPCreateView(root, c.x, c.y, c.w, c.h, 0);
    ASSERT_EQ(view != nullptr, c.made);
    if (!view) continue;
    EXPECT_EQ(view->width, c.width);
    EXPECT_EQ(view->height, c.height);
    EXPECT_EQ(view->parent, root);
    EXPECT_EQ(view->flags, static_cast<uint32_t>(XDSPSurface_View));
    // A plain-memory root is always locked, so the view's pointer is at once valid.
    EXPECT_EQ(view->pixels, root->pixels + c.y * root->pitch + c.x * 2);
    XDSPDestroySurface(view);
  }
}

TEST_F(SurfaceTest, ViewsOfViewsAreMadeOnTheRoot) {
  XDSPSurface* root = XDSPCreateSurface(800, 600, 16, XDSPCreate_PlainMemory);
  XDSPSurface* outer = XDSPCreateView(root, 100, 50, 400, 300, 0);
  // Coordinates of a view taken from a view are added to the outer origin: 100 + 10 = 110 and 50 +
  // 20 = 70, with root as parent.
  XDSPSurface* inner = XDSPCreateView(outer, 10, 20, 30, 40, 0);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->parent, root);
  EXPECT_EQ(inner->x, 110);
  EXPECT_EQ(inner->y, 70);
}

TEST_F(SurfaceTest, RingViewSpansTheRootFromItsOrigin) {
  XDSPSurface* root = XDSPCreateSurface(800, 600, 16, XDSPCreate_PlainMemory);
  // A ring view keeps its origin but takes the root's full size, whatever width and height are
  // asked for.
  XDSPSurface* ring = XDSPCreateView(root, 700, 100, 5, 5, XDSPView_Ring);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->flags, static_cast<uint32_t>(XDSPSurface_View | XDSPSurface_RingView));
  EXPECT_EQ(ring->width, 800);
  EXPECT_EQ(ring->height, 600);
  EXPECT_EQ(ring->x, 700);
  EXPECT_EQ(ring->y, 100);
  EXPECT_EQ(XDSPCreateView(root, 801, 0, 0, 0, XDSPView_Ring), nullptr);
  // Moving a ring view changes only its origin and pixel pointer; the width stays 800.
  EXPECT_EQ(XDSPSetViewRect(ring, 10, 20, 1, 1), 0);
  EXPECT_EQ(ring->width, 800);
  EXPECT_EQ(ring->pixels, root->pixels + 20 * root->pitch + 10 * 2);
}

TEST_F(SurfaceTest, SetViewRectKeepsRefusesAndMovesThePointer) {
  XDSPSurface* root = XDSPCreateSurface(640, 480, 16, 0);
  ASSERT_NE(root, nullptr);
  XDSPSurface* view = XDSPCreateView(root, 10, 20, 100, 50, 0);
  // -1 for both coordinates keeps the origin, and with 0 for the size nothing changes.
  EXPECT_EQ(XDSPSetViewRect(view, -1, -1, 0, 0), 0);
  EXPECT_EQ(view->x, 10);
  EXPECT_EQ(view->y, 20);
  EXPECT_EQ(view->width, 100);
  EXPECT_EQ(view->height, 50);
  // Error 4 covers any other negative origin, an origin past the root's width, and a surface that
  // is not a view; a null surface gives 3. None of these moves the view.
  EXPECT_EQ(XDSPSetViewRect(view, -2, 0, 0, 0), 4);  // a negative origin other than "keep"
  EXPECT_EQ(XDSPSetViewRect(view, 0, -7, 0, 0), 4);
  EXPECT_EQ(XDSPSetViewRect(view, 641, 0, 0, 0), 4);
  EXPECT_EQ(XDSPSetViewRect(root, 0, 0, 0, 0), 4);  // not a view
  EXPECT_EQ(XDSPSetViewRect(nullptr, 0, 0, 0, 0), 3);
  EXPECT_EQ(view->x, 10);

  ASSERT_EQ(XDSPLockSurface(root), 0);
  // With the root locked the move succeeds, and the width comes to 40, the 640 - 600 columns left
  // in the root.
  EXPECT_EQ(XDSPSetViewRect(view, 600, 5, 0, 0), 0);
  EXPECT_EQ(view->width, 40);
  EXPECT_EQ(view->pixels, root->pixels + 5 * root->pitch + 600 * 2);
  XDSPUnlockSurface(root);
}

TEST_F(SurfaceTest, OneUnlockEndsTheLockOfRootAndEveryView) {
  XDSPSurface* root = XDSPCreateSurface(320, 200, 16, XDSPCreate_SystemMemory);
  ASSERT_NE(root, nullptr);
  XDSPSurface* a = XDSPCreateView(root, 10, 10, 50, 50, 0);
  XDSPSurface* b = XDSPCreateView(root, 100, 10, 50, 50, 0);
  // Locking a view locks its root; the second view then just shares the root's lock, with the
  // root's pitch.
  ASSERT_EQ(XDSPLockSurface(a), 0);
  ASSERT_EQ(XDSPLockSurface(b), 0);  // locks nothing more
  EXPECT_TRUE(root->ddSurface->locked);
  EXPECT_EQ(b->pixels, root->pixels + 10 * root->pitch + 100 * 2);
  EXPECT_EQ(b->pitch, root->pitch);

  // Unlocking any one view unlocks the root and clears every view's lock and pointer, so each view
  // has to be locked again before drawing.
  EXPECT_EQ(XDSPUnlockSurface(b), 0);
  EXPECT_FALSE(root->ddSurface->locked);
  EXPECT_EQ(root->locked, 0);
  // View a no longer holds the old pointer: drawing must lock it again.
  EXPECT_EQ(a->locked, 0);
  EXPECT_EQ(a->pixels, nullptr);
  EXPECT_EQ(b->locked, 0);

  // A view made while its root is locked is locked at once.
  ASSERT_EQ(XDSPLockSurface(root), 0);
  XDSPSurface* c = XDSPCreateView(root, 1, 2, 3, 4, 0);
  EXPECT_EQ(c->locked, 1);
  // Offset 2 rows and 1 pixel: 2 times pitch plus 1 times 2 bytes.
  EXPECT_EQ(c->pixels, root->pixels + 2 * root->pitch + 2);
  EXPECT_EQ(XDSPUnlockSurface(root), 0);
  EXPECT_EQ(c->pixels, nullptr);
}

TEST_F(SurfaceTest, RefusedLockLeavesTheSurfaceUnlocked) {
  XDSPSurface* s = XDSPCreateSurface(64, 64, 16, 0);
  mScope.mDisplay.mRefuseLocks(1);
  // Error 7 leaves the surface unlocked with no pointer; the refusal covers one lock only, so the
  // next lock succeeds.
  EXPECT_EQ(XDSPLockSurface(s), 7);
  EXPECT_EQ(s->locked, 0);
  EXPECT_EQ(s->pixels, nullptr);
  EXPECT_EQ(XDSPLockSurface(s), 0);
  EXPECT_EQ(XDSPUnlockSurface(s), 0);
  EXPECT_EQ(XDSPLockSurface(nullptr), 7);
  EXPECT_EQ(XDSPUnlockSurface(nullptr), 3);
  XDSPSurface* record = XDSPCreateSurface(8, 8, 16, XDSPCreate_RecordOnly);
  EXPECT_EQ(record->flags, static_cast<uint32_t>(XDSPSurface_OwnSurface | XDSPSurface_RecordOnly));
  // A record-only surface has nothing to lock, so it gives 7 like a refused lock.
  EXPECT_EQ(XDSPLockSurface(record), 7);
}

TEST_F(SurfaceTest, PixelFormatWords) {
  struct Case {
    const char* name;
    XDisplayPixelFormat format;
    XDSPPixelFormat word;
  };
  // Both custom formats keep 5-6-5 or 5-5-5 widths with red and blue swapped, and the word changes
  // with channel order, not only with depth.
  XDisplayPixelFormat bgr = {16, false, false, 0x001F, 0x07E0, 0xF800, 0};
  XDisplayPixelFormat green555 = {16, false, false, 0x03E0, 0x7C00, 0x001F, 0};
  const Case cases[] = {
      {"565", XDisplayFormat565(), 0x42}, {"555", XDisplayFormat555(), 4},
      {"565 blue highest", bgr, 0x542},   {"555 green highest", green555, 0x204},
      {"8-bit", XDisplayFormat8(), 1},    {"32-bit", XDisplayFormat32(), 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XDisplaySurfaceRequest request;
    request.caps = XDisplaySurface_OffScreen;
    request.width = 16;
    request.height = 16;
    request.hasFormat = true;
    request.format = c.format;
    XDisplaySurface* dd = mScope.mDisplay.mCreateSurface(request);
    ASSERT_NE(dd, nullptr);
    // Wrapping an existing display surface reads its format into the word and the byte size.
    XDSPSurface* s = XDSPWrapSurface(dd, 16, 16, 0, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pixelFormat, c.word);
    // Bytes per pixel round bits up to whole bytes: 16 gives 2 and 32 gives 4.
    EXPECT_EQ(s->bytesPerPixel, (c.format.bits + 7) / 8);
    XDSPDestroySurface(s);
  }
}

TEST_F(SurfaceTest, PlainSurfacesOfEveryDepth) {
  struct Case {
    int bits;
    XDSPPixelFormat word;
    uint16_t bytes;
    uint32_t redMask;
  };
  // A 15-bit plain surface has two bytes per pixel and the 5-5-5 masks.
  const Case cases[] = {
      {8, 1, 1, 0}, {15, 4, 2, 0x7C00}, {16, 0x42, 2, 0xF800}, {24, 8, 3, 0xFF0000}, {32, 16, 4, 0xFF0000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    XDSPSurface* s = XDSPCreateSurface(10, 4, c.bits, XDSPCreate_PlainMemory);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pixelFormat, c.word);
    EXPECT_EQ(s->bytesPerPixel, c.bytes);
    EXPECT_EQ(s->pitch, 10 * c.bytes);
    EXPECT_EQ(s->desc.format.redMask, c.redMask);
    EXPECT_EQ(s->locked, 1);
    EXPECT_EQ(XDSPGetBytesPerPixel(s), c.bytes);
    XDSPUnlockSurface(s);
    // Unlocking a plain-memory surface is accepted but leaves it locked.
    EXPECT_EQ(s->locked, 1);  // plain memory stays locked
    XDSPDestroySurface(s);
  }
  // 12 bits is not a depth these surfaces take, and a zero or negative width makes no surface.
  EXPECT_EQ(XDSPCreateSurface(10, 10, 12, XDSPCreate_PlainMemory), nullptr);
  EXPECT_EQ(XDSPCreateSurface(0, 10, 16, XDSPCreate_PlainMemory), nullptr);
  EXPECT_EQ(XDSPCreateSurface(-4, 10, 16, 0), nullptr);
}

TEST(PixelPacking, PackAndUnpack) {
  struct Case {
    XDSPPixelFormat word;
    uint8_t r, g, b;
    uint32_t packed;
  };
  const Case cases[] = {
      {0x42, 255, 255, 255, 0xFFFF}, {0x42, 255, 0, 0, 0xF800},
      {0x42, 0, 255, 0, 0x07E0},     {0x42, 0, 0, 255, 0x001F},
      {4, 255, 0, 0, 0x7C00},        {4, 0, 255, 0, 0x03E0},
      {0x542, 255, 0, 0, 0x001F},    {0x542, 0, 0, 255, 0xF800},
      {16, 1, 2, 3, 0x010203},       {1, 77, 1, 1, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word << " " << c.packed);
    // With the 0x542 word red and blue trade places, so pure red packs into the low bits. The
    // 32-bit word packs 1, 2, 3 into bytes, red highest, and the 8-bit word passes red through
    // unchanged.
    EXPECT_EQ(XDSPPackColour(c.word, c.r, c.g, c.b), c.packed);
  }
  uint8_t r = 1, g = 1, b = 1;
  // Unpacking shifts each field back up without filling the low bits: 31 shifted by 3 gives 248
  // and green's 63 shifted by 2 gives 252.
  EXPECT_EQ(XDSPUnpackColour(0xF800, 0x42, &r, &g, &b), 0);
  EXPECT_EQ(r, 248);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(XDSPUnpackColour(0x07E0, 0x42, &r, &g, &b), 0);
  EXPECT_EQ(g, 252);
  EXPECT_EQ(XDSPUnpackColour(0x7C00, 4, &r, &g, &b), 0);
  EXPECT_EQ(r, 248);
  // The 8-bit word 1 is not unpacked and gives 7.
  EXPECT_EQ(XDSPUnpackColour(5, 1, &r, &g, &b), 7);
}

TEST(PixelPacking, DitheredPackingStaysInRange) {
  XDSPSeedDither();
  for (XDSPPixelFormat word : {XDSPPixelFormat{0x42}, XDSPPixelFormat{4}}) {
    bool varied = false;
    for (int i = 0; i < 500; ++i) {
      uint8_t r, g, b;
      XDSPUnpackColour(XDSPPackColourDithered(word, 255, 255, 255), word, &r, &g, &b);
      // Dithering moves a channel by at most one step of 8: white stays within 240 to 248, black
      // at or under 8.
      EXPECT_LE(r, 248);  // never above the format's maximum
      EXPECT_GE(r, 240);
      EXPECT_GE(g, 240);
      XDSPUnpackColour(XDSPPackColourDithered(word, 0, 0, 0), word, &r, &g, &b);
      EXPECT_LE(r, 8);
      XDSPUnpackColour(XDSPPackColourDithered(word, 100, 100, 100), word, &r, &g, &b);
      EXPECT_GE(r, 88);
      EXPECT_LE(r, 104);
      // Plain packing would give 96 for 100, so any other value shows the dither changed the
      // result.
      if (r != 96) varied = true;
    }
    EXPECT_TRUE(varied);
  }
  // The generator is the plain linear congruence from its fixed seed.
  XDSPSeedDither();
  // The expected first draw is one step of the recurrence from the fixed seed, keeping bits 16 to
  // 30.
  uint32_t state = 9431459u * 1103515245u + 12345u;
  EXPECT_EQ(XDSPDitherRand(), (state >> 16) & 0x7fff);
}

TEST_F(SurfaceTest, MakeColourKeysAndRgb) {
  XDSPSurface* s16 = XDSPCreateSurface(4, 4, 16, XDSPCreate_PlainMemory);
  XDSPSurface* s8 = XDSPCreateSurface(4, 4, 8, XDSPCreate_PlainMemory);
  XDSPSurface* s15 = XDSPCreateSurface(4, 4, 15, XDSPCreate_PlainMemory);
  EXPECT_EQ(XDSPMakeColour(s16, 255, 0, 0), 0xF800u);
  EXPECT_EQ(XDSPMakeColour(s15, 0, 255, 0), 0x03E0u);
  EXPECT_EQ(XDSPMakeColour(s8, 200, 1, 2), 200u);
  uint8_t r = 0, g = 0, b = 0;
  XDSPGetColourRGB(s16, 0x07E0, &r, &g, &b);
  EXPECT_EQ(g, 252);
  EXPECT_EQ(r, 0);
  // Every new surface has the default key (black) set.
  EXPECT_EQ(s16->colourKeySet, 1);
  EXPECT_EQ(s16->colourKey, 0u);
  XDSPSurface* view = XDSPCreateView(s16, 1, 1, 2, 2, 0);
  // Setting a key through a view sets it on the root: magenta packs to 0xF800 | 0x001F = 0xF81F.
  EXPECT_EQ(XDSPSetColourKey(view, 255, 0, 255), 0);
  EXPECT_EQ(s16->colourKey, 0xF81Fu);
  XDSPSurface* dd = XDSPCreateSurface(4, 4, 16, 0);
  // On a display-backed surface the key is passed down to the display surface as well.
  EXPECT_EQ(XDSPSetColourKey(dd, 0, 0, 255), 0);
  EXPECT_TRUE(dd->ddSurface->hasKey);
  EXPECT_EQ(dd->ddSurface->key, 0x1Fu);
}

TEST_F(SurfaceTest, DestroyReleasesTheDisplaySurface) {
  const size_t before = mScope.mDisplay.mSurfaceCount();
  XDSPSurface* s = XDSPCreateSurface(32, 32, 16, XDSPCreate_VideoMemory);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->flags & XDSPSurface_VideoMemory);
  EXPECT_EQ(mScope.mDisplay.mSurfaceCount(), before + 1);
  // Destroy succeeds even while the surface is locked, and it returns the display surface to the
  // device's count.
  XDSPLockSurface(s);
  EXPECT_EQ(XDSPDestroySurface(s), 0);
  EXPECT_EQ(mScope.mDisplay.mSurfaceCount(), before);
}

}  // namespace
}  // namespace zarbo
