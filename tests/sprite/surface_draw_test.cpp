// The entry on display surfaces: locks, views and ring views.
#include <gtest/gtest.h>

#include "sprite/draw_sprite.h"
#include "sprite_fixture.h"
#include "support/display_scope.h"
#include "zadu/surface.h"

namespace zarbo::test {
namespace {

// Reads the 16-bit pixel at (x, y) straight from the surface's bytes, stepping y rows of pitch and
// 2 bytes per column; it assumes a 16-bit surface whose pixels are reachable (locked, or plain
// memory).
uint16_t PixelAt(const XDSPSurface* s, int x, int y) {
  uint16_t v;
  std::memcpy(&v, s->pixels + size_t(y) * s->pitch + size_t(x) * 2, 2);
  return v;
}

class SurfaceDraw : public ::testing::Test {
 protected:
  // Frames 0 to 2 share one 13x9 pattern in encodings 1, 2 and 3, and encoding 1 takes it made
  // opaque; frame 3 is an opaque 40x3 strip for the ring test. images[n] always matches frame n,
  // which the reference comparison relies on.
  void SetUp() override {
    for (int encoding = 1; encoding <= 3; ++encoding) {
      images.push_back(encoding == 1 ? Opaque(PatternImage(13, 9, 5)) : PatternImage(13, 9, 5));
      set.mAdd(images.back(), encoding);
    }
    images.push_back(Opaque(PatternImage(40, 3, 6)));
    set.mAdd(images.back(), 1);
    set.mFinish();
    ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  }

  // Declared first so it is destroyed last, after the set; its destructor removes every surface
  // the tests create and leave behind. palette must come before set, which keeps a pointer to
  // palette.palette.
  DisplayScope mScope;
  BankPalette palette{3};
  TestSpriteSet set{1, &palette.palette};
  std::vector<SpriteImage> images;
};

TEST_F(SurfaceDraw, TheEntryUnlocksOnlyWhatItLocked) {
  XDSPSurface* s = XDSPCreateSurface(64, 48, 16, XDSPCreate_SystemMemory);
  ASSERT_NE(s, nullptr);
  XDSPSpriteFrame* frame = set.mFrame(0);
  // With the surface unlocked, the entry takes its own lock and must drop it again; the checks
  // below show neither the surface nor its underlying surface stays locked.
  ASSERT_EQ(XDSPDrawSprite(s, frame, 3, 4, 0, nullptr), 0);
  EXPECT_EQ(s->locked, 0);
  EXPECT_FALSE(s->ddSurface->locked);

  ASSERT_EQ(XDSPLockSurface(s), 0);
  // Image 0 is opaque, so surface pixel (3, 4) is frame pixel (0, 0) mapped through bank 0 of the
  // screen table.
  EXPECT_EQ(PixelAt(s, 3, 4), palette.screen[size_t(images[0].at(0, 0))]);
  XDSPBlitParams p{};
  p.colour = 0x1234;
  ASSERT_EQ(XDSPDrawSprite(s, frame, 3, 4, BlitOp_Fill, &p), 0);
  EXPECT_EQ(s->locked, 1);  // the caller's lock stays
  EXPECT_EQ(PixelAt(s, 3, 4), 0x1234);
  XDSPUnlockSurface(s);

  // A refused lock draws nothing and reports 1; frames that draw nothing
  // never lock.
  mScope.mDisplay.mRefuseLocks(1);
  // Refused locks come after this point, so each 7 here shows that a frame clipped away entirely
  // (x = 64 on a 64-wide surface) or one with type 0 returns before any lock is tried.
  EXPECT_EQ(XDSPDrawSprite(s, frame, 64, 4, BlitOp_Fill, &p), 7);
  set.mFrame(0)->type = 0;
  EXPECT_EQ(XDSPDrawSprite(s, frame, 3, 4, BlitOp_Fill, &p), 7);
  set.mFrame(0)->type = 1;
  p.colour = 0x4321;
  // Only this draw reaches the lock, which is refused; the result is 1 and the pixel keeps the
  // earlier 0x1234.
  EXPECT_EQ(XDSPDrawSprite(s, frame, 3, 4, BlitOp_Fill, &p), 1);
  EXPECT_EQ(s->locked, 0);
  ASSERT_EQ(XDSPLockSurface(s), 0);
  EXPECT_EQ(PixelAt(s, 3, 4), 0x1234);
  XDSPUnlockSurface(s);
}

// The view sits at root (10, 5) and is 30x20, so view (0, 0) is root (10, 5).
TEST_F(SurfaceDraw, ViewsDrawAtTheirOriginAndKeepTheCallersLock) {
  XDSPSurface* root = XDSPCreateSurface(64, 48, 16, XDSPCreate_SystemMemory);
  XDSPSurface* view = XDSPCreateView(root, 10, 5, 30, 20, 0);
  ASSERT_NE(view, nullptr);
  XDSPBlitParams p{};
  p.colour = 0x0f0f;
  ASSERT_EQ(XDSPDrawSprite(view, set.mFrame(0), 0, 0, BlitOp_Fill, &p), 0);
  EXPECT_EQ(root->locked, 0);
  EXPECT_EQ(view->locked, 0);
  ASSERT_EQ(XDSPLockSurface(view), 0);
  EXPECT_EQ(PixelAt(root, 10, 5), 0x0f0f);
  EXPECT_NE(PixelAt(root, 9, 5), 0x0f0f);
  // Cut at the view's right edge, not the root's.
  ASSERT_EQ(XDSPDrawSprite(view, set.mFrame(0), 25, 0, BlitOp_Fill, &p), 0);
  EXPECT_EQ(view->locked, 1);
  EXPECT_EQ(root->locked, 1);
  EXPECT_EQ(PixelAt(root, 39, 5), 0x0f0f);
  EXPECT_NE(PixelAt(root, 40, 5), 0x0f0f);
  XDSPUnlockSurface(view);
}

TEST_F(SurfaceDraw, RingViewWrapsAtTheRootsEdges) {
  XDSPSurface* root = XDSPCreateSurface(800, 600, 16, XDSPCreate_PlainMemory);
  XDSPSurface* ring = XDSPCreateView(root, 700, 0, 0, 0, XDSPView_Ring);
  ASSERT_NE(ring, nullptr);
  XDSPBlitParams p{};
  p.colour = 0x7777;
  // The ring's origin is root column 700, so view x 90 lands on root 790; of the 40 columns, 10
  // fit before the edge at 800 and the other 30 wrap to columns 0 to 29.
  ASSERT_EQ(XDSPDrawSprite(ring, set.mFrame(3), 90, 20, BlitOp_Fill | BlitFlag_NoClip, &p), 0);
  EXPECT_EQ(p.destX, 790);
  EXPECT_EQ(p.ringWidth, 10);
  for (int x = 0; x < 800; ++x) {
    bool drawn = x >= 790 || x < 30;
    EXPECT_EQ(PixelAt(root, x, 21) == 0x7777, drawn) << x;
  }
}

TEST_F(SurfaceDraw, ShadowFollowsTheSurfacesPixelFormat) {
  struct Case {
    int bits;
    uint16_t white, shadow;
    uint32_t mask;
  };
  // Halving white and masking off each field's carried bit: 0xffff >> 1 = 0x7fff, & 0x7bef gives
  // 0x7bef on 5-6-5; 0x7fff >> 1 = 0x3fff, & 0xbdef gives 0x3def on 5-5-5. The expected mask is
  // the 16-bit mask doubled into 32 bits.
  for (Case c : {Case{16, 0xffff, 0x7bef, 0x7bef7bef}, Case{15, 0x7fff, 0x3def, 0xbdefbdef}}) {
    XDSPSurface* s = XDSPCreateSurface(16, 12, c.bits, XDSPCreate_PlainMemory);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 16; ++x) std::memcpy(s->pixels + y * s->pitch + x * 2, &c.white, 2);
    }
    XDSPBlitParams p{};
    ASSERT_EQ(XDSPDrawSprite(s, set.mFrame(0), 2, 1, BlitOp_Shadow, &p), 0);
    EXPECT_EQ(p.halfMask, c.mask) << c.bits;
    EXPECT_EQ(PixelAt(s, 2, 1), c.shadow) << c.bits;
    // Column 1 lies left of the frame drawn at x = 2, so it must stay white.
    EXPECT_EQ(PixelAt(s, 1, 1), c.white) << c.bits;
    XDSPDestroySurface(s);
  }
}

// The reference comparison through real surfaces: a plain view inside a
// larger root (the rest of the root is the guard) and ring views.
TEST_F(SurfaceDraw, MatchesTheReferenceOnViewsAndRingViews) {
  struct Shape {
    int rootW, rootH, x, y, w, h;
    bool ring;
  };
  // A 23x17 view at (5, 3) inside a 40x30 root, where the root's border is the guard, and two ring
  // views on a 23x17 root with origins (15, 11) and (0, 0).
  const Shape shapes[] = {
      {40, 30, 5, 3, 23, 17, false}, {23, 17, 15, 11, 0, 0, true}, {23, 17, 0, 0, 0, 0, true}};
  const uint32_t ops[] = {BlitOp_Copy, BlitOp_ColourKey, BlitOp_Shadow, BlitOp_KeyedFill};
  const RefOp refs[] = {RefOp::Copy, RefOp::ColourKey, RefOp::Shadow, RefOp::KeyedFill};
  for (const Shape& shape : shapes) {
    XDSPSurface* root = XDSPCreateSurface(shape.rootW, shape.rootH, 16, XDSPCreate_SystemMemory);
    XDSPSurface* view =
        XDSPCreateView(root, shape.x, shape.y, shape.w, shape.h, shape.ring ? uint32_t(XDSPView_Ring) : 0u);
    ASSERT_NE(view, nullptr);
    const RefView refView{view->width, view->height, shape.ring, shape.x, shape.y};
    for (int op = 0; op < 4; ++op) {
      for (int e = 0; e < 3; ++e) {
        for (int mirror = 0; mirror < 4; ++mirror) {
          // Each x is fully off the left (-13 equals the frame width), partly off, inside, cut at
          // the right edge, or fully off the right.
          for (int x : {-13, -4, 0, 7, view->width - 5, view->width}) {
            for (int y : {-9, -2, 0, view->height - 3}) {
              ASSERT_EQ(XDSPLockSurface(root), 0);
              RefPicture pic{shape.rootW, shape.rootH,
                             std::vector<uint16_t>(size_t(shape.rootW) * shape.rootH)};
              for (int py = 0; py < shape.rootH; ++py) {
                for (int px = 0; px < shape.rootW; ++px) {
                  // The background depends on position, op and encoding, so a wrong or missing
                  // write shows up as a changed value.
                  uint16_t v = uint16_t(px * 31 + py * 977 + op + e);
                  std::memcpy(root->pixels + size_t(py) * root->pitch + size_t(px) * 2, &v, 2);
                  pic.at(px, py) = v;
                }
              }
              XDSPUnlockSurface(root);
              XDSPBlitParams p{};
              p.key = kKey;
              p.colour = 0x2468;
              int32_t result =
                  XDSPDrawSprite(view, set.mFrame(e), x, y, ops[op] | (uint32_t(mirror) << 24), &p);
              EXPECT_EQ(root->locked, 0);
              RefParams ref;
              ref.op = refs[op];
              ref.screen = palette.screen.data();
              ref.key = kKey;
              ref.colour = 0x2468;
              ref.encoding = e + 1;
              RefDraw(pic, refView, images[size_t(e)], x, y, (mirror & 1) != 0, (mirror & 2) != 0, ref);
              // The 13x9 frame overlaps the view unless it starts at or past the far edge or ends
              // at or before 0; x = -13 gives x + 13 = 0, so it is not visible and the result must
              // be 7.
              bool visible = x < view->width && y < view->height && x + 13 > 0 && y + 9 > 0;
              ASSERT_EQ(result, visible ? 0 : 7);
              ASSERT_EQ(XDSPLockSurface(root), 0);
              // The whole root is compared, so on the plain view any write outside the view also
              // fails.
              for (int py = 0; py < shape.rootH; ++py) {
                for (int px = 0; px < shape.rootW; ++px) {
                  ASSERT_EQ(PixelAt(root, px, py), pic.at(px, py))
                      << "op " << op << " encoding " << e + 1 << " mirror " << mirror << " at " << x << ","
                      << y << " pixel " << px << "," << py << " ring " << shape.ring;
                }
              }
              XDSPUnlockSurface(root);
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zarbo::test
