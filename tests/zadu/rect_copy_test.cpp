/*
 * Tests rectangle copies between surfaces: clipping against the destination and the source with
 * the other rectangle shifted to match, views resolved to their roots, record-only destinations
 * and the copy-nothing flag, colour-keyed copies by display blit and by software, 8-bit sources
 * mapped through a palette's screen table, 24-bit sources converted to 16 and 15 bits, and the
 * same-format copy's handling of rows past the bottom and of refused locks. Numbered sources carry
 * a distinct value per pixel, so each destination pixel shows which source pixel reached it.
 */
#include "zadu/rect_copy.h"

#include <gtest/gtest.h>

#include <array>

#include "support/display_scope.h"
#include "zadu/palette.h"
#include "zadu/primitives.h"

namespace zarbo {
namespace {

// Locks only if needed; starting from 0xDEAD makes a failed read stand out.
uint32_t Get(XDSPSurface* s, int x, int y) {
  const bool wasLocked = s->locked;
  if (!wasLocked) XDSPLockSurface(s);
  uint32_t v = 0xDEAD;
  EXPECT_EQ(XDSPGetPixel(s, x, y, &v), 0);
  if (!wasLocked) XDSPUnlockSurface(s);
  return v;
}

// A 16-bit source whose pixel at (x, y) is x + 100 * y + 1.
XDSPSurface* Numbered(int w, int h, uint32_t flags = XDSPCreate_PlainMemory) {
  // The + 1 keeps every source value above 0, so a destination 0 means untouched; (3, 3) is 3 +
  // 300 + 1 = 304.
  XDSPSurface* s = XDSPCreateSurface(w, h, 16, flags);
  XDSPLockSurface(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pitch counts bytes, so the row start is found before the pointer is taken as 16-bit.
      auto* p = reinterpret_cast<uint16_t*>(s->pixels + y * s->pitch) + x;
      *p = static_cast<uint16_t>(x + 100 * y + 1);
    }
  XDSPUnlockSurface(s);
  return s;
}

class RectCopyTest : public ::testing::Test {
 protected:
  DisplayScope mScope;
};

TEST_F(RectCopyTest, ClipsAgainstTheDestination) {
  XDSPSurface* src = Numbered(50, 10);
  XDSPSurface* dst = XDSPCreateSurface(100, 20, 16, XDSPCreate_PlainMemory);
  // The first 10 columns fall off the left, so the copy becomes 40 wide from source column 10:
  // (39, 9) holds source (49, 9) = 49 + 900 + 1.
  XDSPRect d{-10, 0, 50, 10};
  EXPECT_EQ(XDSPCopyRect(dst, &d, src, nullptr, 0), 0);
  EXPECT_EQ(Get(dst, 0, 0), 11u);  // source column 10
  EXPECT_EQ(Get(dst, 39, 9), 50u + 900);
  EXPECT_EQ(Get(dst, 40, 0), 0u);

  XDSPSurface* dst2 = XDSPCreateSurface(100, 20, 16, XDSPCreate_PlainMemory);
  XDSPRect edge{50, 10, 50, 10};  // touches the right and bottom edges exactly
  EXPECT_EQ(XDSPCopyRect(dst2, &edge, src, nullptr, 0), 0);
  EXPECT_EQ(Get(dst2, 50, 10), 1u);
  EXPECT_EQ(Get(dst2, 99, 19), 50u + 900);

  // A zero width and height take the source's 50x10, cut here to the rows 15..19 that fit; (0, 19)
  // holds source row 4.
  XDSPRect below{0, 15, 0, 0};  // hangs over the bottom: cut to 5 rows
  EXPECT_EQ(XDSPCopyRect(dst2, &below, src, nullptr, 0), 0);
  EXPECT_EQ(Get(dst2, 0, 19), 1u + 400);
}

TEST_F(RectCopyTest, ClipsAgainstTheSource) {
  XDSPSurface* src = Numbered(40, 10);
  XDSPSurface* dst = XDSPCreateSurface(100, 20, 16, XDSPCreate_PlainMemory);
  // Cut to source columns 30..39 and rows 5..9; the zero-sized destination takes that 10x5 at (0,
  // 0), so (9, 4) is source (39, 9) = 940.
  XDSPRect s{30, 5, 50, 50};  // reaches past the source's right and bottom edges
  XDSPRect d{0, 0, 0, 0};
  EXPECT_EQ(XDSPCopyRect(dst, &d, src, &s, 0), 0);
  EXPECT_EQ(Get(dst, 9, 4), 40u + 900);
  EXPECT_EQ(Get(dst, 10, 0), 0u);
  EXPECT_EQ(Get(dst, 0, 5), 0u);
  // Cut to 5x8 from source (0, 0), with the destination moved by (5, 2): (5, 2) holds 1 and (9, 9)
  // holds source (4, 7) = 705.
  XDSPRect before{-5, -2, 10, 10};  // starts before the source: the destination moves along
  XDSPSurface* dst2 = XDSPCreateSurface(100, 20, 16, XDSPCreate_PlainMemory);
  EXPECT_EQ(XDSPCopyRect(dst2, &d, src, &before, 0), 0);
  EXPECT_EQ(Get(dst2, 4, 1), 0u);
  EXPECT_EQ(Get(dst2, 5, 2), 1u);
  EXPECT_EQ(Get(dst2, 9, 9), 5u + 700);
  // A source rectangle wholly outside still returns 0.
  EXPECT_EQ(XDSPCopyRectAt(dst2, 0, 0, src, 45, 0, 10, 10, 0), 0);  // wholly outside the source
}

TEST_F(RectCopyTest, NothingForRecordOnlyOrFlagOne) {
  XDSPSurface* src = Numbered(8, 8);
  XDSPSurface* record = XDSPCreateSurface(8, 8, 16, XDSPCreate_RecordOnly);
  // A record-only destination is refused with 4.
  EXPECT_EQ(XDSPCopyRect(record, nullptr, src, nullptr, 0), 4);
  XDSPSurface* dst = XDSPCreateSurface(8, 8, 16, XDSPCreate_PlainMemory);
  // XDSPCopy_Nothing returns 0 and copies nothing.
  EXPECT_EQ(XDSPCopyRect(dst, nullptr, src, nullptr, XDSPCopy_Nothing), 0);
  EXPECT_EQ(Get(dst, 3, 3), 0u);
  EXPECT_EQ(XDSPCopyRect(dst, nullptr, src, nullptr, 0), 0);
  EXPECT_EQ(Get(dst, 3, 3), 304u);
}

TEST_F(RectCopyTest, ViewsAreResolvedToTheirRoots) {
  XDSPSurface* src = Numbered(20, 20);
  XDSPSurface* srcView = XDSPCreateView(src, 5, 6, 10, 10, 0);
  XDSPSurface* dst = XDSPCreateSurface(50, 50, 16, XDSPCreate_PlainMemory);
  XDSPSurface* view = XDSPCreateView(dst, 10, 20, 30, 30, 0);
  // Destination (2, 3) in the view is root (12, 23); source (1, 1) in its view is root (6, 7) =
  // 707; the 4x4 copy ends at (15, 26), which holds source (9, 10) = 1010.
  EXPECT_EQ(XDSPCopyRectAt(view, 2, 3, srcView, 1, 1, 4, 4, 0), 0);
  EXPECT_EQ(Get(dst, 12, 23), 7u + 700);  // source (6, 7)
  EXPECT_EQ(Get(dst, 15, 26), 10u + 1000);
  EXPECT_EQ(Get(dst, 16, 26), 0u);
}

TEST_F(RectCopyTest, KeyedSameFormatAndHardwareBlit) {
  XDSPSurface* src = Numbered(10, 10, XDSPCreate_SystemMemory);
  ASSERT_FALSE(src->flags & XDSPSurface_PlainMemory);
  src->colourKey = 0;
  XDSPSetColourKey(src, 0, 0, 0);
  XDSPRect hole{2, 2, 3, 3};
  // Fills source x and y 2..4 with the key value 0.
  XDSPFillRect(src, &hole, 0, 0);  // key-coloured pixels
  XDSPSurface* dst = XDSPCreateSurface(10, 10, 16, XDSPCreate_SystemMemory);
  XDSPFillRect(dst, nullptr, 0x7777, 0);
  // Neither locked: the display blits.
  EXPECT_EQ(XDSPCopyRect(dst, nullptr, src, nullptr, XDSPCopy_Key), 0);
  // (3, 3) lies in the keyed hole and keeps 0x7777; (1, 1) is 1 + 100 + 1.
  EXPECT_EQ(Get(dst, 3, 3), 0x7777u);
  EXPECT_EQ(Get(dst, 1, 1), 102u);
  // Locked: the software copy, with the same result.
  XDSPSurface* dst2 = XDSPCreateSurface(10, 10, 16, XDSPCreate_PlainMemory);
  XDSPFillRect(dst2, nullptr, 0x7777, 0);
  EXPECT_EQ(XDSPCopyRect(dst2, nullptr, src, nullptr, XDSPCopy_Key), 0);
  EXPECT_EQ(Get(dst2, 3, 3), 0x7777u);
  EXPECT_EQ(Get(dst2, 5, 5), 506u);
  // Unkeyed, the hole's 0 is copied over.
  EXPECT_EQ(XDSPCopyRect(dst2, nullptr, src, nullptr, 0), 0);
  EXPECT_EQ(Get(dst2, 3, 3), 0u);
}

TEST_F(RectCopyTest, KeyedEightBitCopyLeavesTheKeyOut) {
  XDSPSurface* src = XDSPCreateSurface(19, 3, 8, XDSPCreate_PlainMemory);
  XDSPSurface* dst = XDSPCreateSurface(19, 3, 8, XDSPCreate_PlainMemory);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 19; ++x) {
      src->pixels[y * src->pitch + x] = static_cast<uint8_t>((x * 7 + y) % 5);  // 0 .. 4, 2 the key
      dst->pixels[y * dst->pitch + x] = 0xEE;
    }
  src->colourKey = 2;
  // (XDSPCopyRect takes an 8-bit source as palettised; the same-format copy
  // serves 8-bit surfaces of one format.)
  const XDisplayRect all{0, 0, 19, 3};
  // Source pixels equal to key 2 are skipped and the others copied; the loop checks every pixel.
  XDSPCopyRectSameFormat(dst, &all, src, &all, XDSPBlit_KeySource);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 19; ++x) {
      const uint8_t v = static_cast<uint8_t>((x * 7 + y) % 5);
      EXPECT_EQ(dst->pixels[y * dst->pitch + x], v == 2 ? 0xEE : v) << x << "," << y;
    }
}

TEST_F(RectCopyTest, PalettisedSourceThroughTheScreenTable) {
  XDSPSurface* src = XDSPCreateSurface(4, 2, 8, XDSPCreate_PlainMemory);
  // Indices 0..7 in two rows of 4.
  for (int i = 0; i < 8; ++i) src->pixels[(i / 4) * src->pitch + i % 4] = static_cast<uint8_t>(i);
  XDSPSurface* dst = XDSPCreateSurface(8, 8, 16, XDSPCreate_PlainMemory);
  XDSPFillRect(dst, nullptr, 0x5555, 0);
  // Without a palette nothing is copied.
  EXPECT_EQ(XDSPCopyRect(dst, nullptr, src, nullptr, 0), 0);
  EXPECT_EQ(Get(dst, 1, 0), 0x5555u);

  std::array<uint16_t, 256> screen{};
  // Entry i is 0x1000 + i, so each output shows the index it came from.
  for (int i = 0; i < 256; ++i) screen[i] = static_cast<uint16_t>(0x1000 + i);
  XDSPPalette palette;
  palette.entries = 256;
  palette.banks = 1;
  palette.screen = screen.data();
  src->palette = &palette;
  XDSPSetColourKey(src, 3, 0, 0);
  // The zero size copies the whole 4x2 to (2, 2): (4, 2) is index 2, (5, 2) is index 3, the key,
  // and (5, 3) is index 7.
  EXPECT_EQ(XDSPCopyRectAt(dst, 2, 2, src, 0, 0, 0, 0, XDSPCopy_Key), 0);
  EXPECT_EQ(Get(dst, 2, 2), 0x1000u);
  EXPECT_EQ(Get(dst, 4, 2), 0x1002u);
  EXPECT_EQ(Get(dst, 5, 2), 0x5555u);  // the key index
  EXPECT_EQ(Get(dst, 5, 3), 0x1007u);
  // Drops the pointer to the stack-local palette before it goes out of scope.
  src->palette = nullptr;
}

// Palettised rows of every width up to a few words from every source column
// within a word, unkeyed and keyed, over rows where the key index is
// nowhere, alone, in runs and filling whole words: each pixel is the screen
// colour of its index, or where keyed what lay under it, and nothing beside
// the rectangle changes.
TEST_F(RectCopyTest, PalettisedRowsPixelByPixel) {
  constexpr int kW = 40, kH = 4;
  constexpr uint8_t kKey = 3;
  XDSPSurface* src = XDSPCreateSurface(kW, kH, 8, XDSPCreate_PlainMemory);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool key =
          (y == 1 && x % 5 == 2) || (y == 2 && (x / 8 == 2 || x % 7 == 0)) || (y == 3 && x % 9 != 4);
      // Non-key indices run 4..255, so none equals the key.
      src->pixels[y * src->pitch + x] = key ? kKey : static_cast<uint8_t>(kKey + 1 + (x * 37 + y * 11) % 252);
    }
  std::array<uint16_t, 256> screen{};
  // 0x9000 + 257 * i stays distinct mod 65536 for i up to 255, since 257 * 255 = 65535.
  for (int i = 0; i < 256; ++i) screen[i] = static_cast<uint16_t>(0x9000 + i * 0x0101);
  XDSPPalette palette;
  palette.entries = 256;
  palette.banks = 1;
  palette.screen = screen.data();
  src->palette = &palette;
  XDSPSetColourKey(src, kKey, 0, 0);
  XDSPSurface* dst = XDSPCreateSurface(kW, kH, 16, XDSPCreate_PlainMemory);
  for (const bool keyed : {false, true}) {
    for (int left = 0; left < 8; ++left) {
      for (int w = 1; left + w <= kW; ++w) {
        SCOPED_TRACE(testing::Message()
                     << (keyed ? "keyed" : "unkeyed") << ", from " << left << ", " << w << " wide");
        // Refilled each round, so every copy is checked against a known background.
        XDSPFillRect(dst, nullptr, 0x5555, 0);
        ASSERT_EQ(XDSPCopyRectAt(dst, left, 0, src, left, 0, w, kH, keyed ? XDSPCopy_Key : 0u), 0);
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            const uint8_t index = src->pixels[y * src->pitch + x];
            const bool inside = x >= left && x < left + w;
            const uint32_t want = inside && !(keyed && index == kKey) ? screen[index] : 0x5555u;
            ASSERT_EQ(Get(dst, x, y), want) << "at " << x << ", " << y;
          }
      }
    }
  }
  // Drops the pointer to the stack-local palette, as above.
  src->palette = nullptr;
}

TEST_F(RectCopyTest, TwentyFourBitsOntoSixteen) {
  XDSPSurface* src = XDSPCreateSurface(3, 1, 24, XDSPCreate_PlainMemory);
  // By the comment's colours each pixel's bytes run blue, green, red, so 00 00 FF is red.
  const uint8_t bytes[9] = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};  // red, magenta, green
  std::copy(bytes, bytes + 9, src->pixels);
  // The key is magenta, the middle pixel.
  XDSPSetColourKey(src, 255, 0, 255);
  for (int bits : {16, 15}) {
    SCOPED_TRACE(bits);
    XDSPSurface* dst = XDSPCreateSurface(3, 1, bits, XDSPCreate_PlainMemory);
    XDSPFillRect(dst, nullptr, 0x0001, 0);
    EXPECT_EQ(XDSPCopyRect(dst, nullptr, src, nullptr, XDSPCopy_Key), 0);
    // Red is 0xF800 in 565 and 0x7C00 in 555; green, two lines down, is 0x07E0 and 0x03E0.
    EXPECT_EQ(Get(dst, 0, 0), bits == 16 ? 0xF800u : 0x7C00u);
    EXPECT_EQ(Get(dst, 1, 0), 0x0001u);  // key pixel left alone
    EXPECT_EQ(Get(dst, 2, 0), bits == 16 ? 0x07E0u : 0x03E0u);
    EXPECT_EQ(XDSPCopyRect(dst, nullptr, src, nullptr, 0), 0);
    // Unkeyed, magenta is converted too: 0xF81F and 0x7C1F.
    EXPECT_EQ(Get(dst, 1, 0), bits == 16 ? 0xF81Fu : 0x7C1Fu);
  }
}

TEST_F(RectCopyTest, SoftwareCopyPastTheBottomCopiesNothing) {
  XDSPSurface* src = Numbered(4, 4);
  XDSPSurface* dst = XDSPCreateSurface(4, 4, 16, XDSPCreate_PlainMemory);
  // Rows 1..5 on a 4-row destination: the same-format copy does not cut it and copies nothing, so
  // (0, 1) stays 0.
  XDisplayRect d{0, 1, 4, 5};
  XDisplayRect s{0, 0, 4, 4};
  XDSPCopyRectSameFormat(dst, &d, src, &s, XDSPBlit_Wait);
  EXPECT_EQ(Get(dst, 0, 1), 0u);
  XDisplayRect fits{0, 0, 4, 4};
  XDSPCopyRectSameFormat(dst, &fits, src, &s, XDSPBlit_Wait);
  EXPECT_EQ(Get(dst, 3, 3), 304u);
  mScope.mDisplay.mRefuseLocks(1);
  // A display surface (flags 0) whose next lock is refused.
  XDSPSurface* dd = XDSPCreateSurface(4, 4, 16, 0);
  XDSPCopyRectSameFormat(dd, &fits, src, &s, XDSPBlit_Wait);  // lock refused: nothing, nothing left locked
  EXPECT_EQ(dd->locked, 0);
  EXPECT_EQ(Get(dd, 3, 3), 0u);
}

}  // namespace
}  // namespace zarbo
