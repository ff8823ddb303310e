// Fonts and formatted text, drawn on a headless 16-bit surface from a
// generated font sheet.
#include "zadu/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/dialogs.h"
#include "sprite/sprite_reference.h"
#include "support/font_sheet.h"
#include "support/screen_scope.h"
#include "support/sheet_files.h"
#include "support/temp_dir.h"
#include "zadu/sprite_builder.h"

namespace zarbo {
namespace {

// The 16-bit value that the sheet's red glyph pixels are expected to land as on the 16-bit test
// surface.
constexpr uint16_t kRed = 0xf800;

// Each test gets a 16-bit headless screen, a temporary directory serving as the content root, and
// a font loaded from a generated sheet that also becomes the default font.
class Text : public testing::Test {
 protected:
  ScreenScope mScope{16};
  TempDir mDir;
  // mRoot reads mDir's path, so it must stay declared after mDir; members initialise in
  // declaration order.
  ContentRootScope mRoot{mDir.mPath().string()};
  XDSPFont* mFont = nullptr;

  void SetUp() override {
    // Resets builder colours so that colours set by an earlier test cannot change how this sheet
    // is cut.
    XDSPResetBuilderColours();
    ASSERT_EQ(XDSPInitText(1), 0);
    // Boxes 5 rows high; 'a' 3 wide, 'b' 4, the space 3, every other code 1;
    // an 8-bit sheet built into 8-bit glyphs.
    XTestWriteFile(mDir.mFile("font.bmp"), mEightBitSheet(XTestFontSheet(128, 5, {{'a', 3}, {'b', 4}, {' ', 3}})));
    mFont = XDSPLoadFontEx("font.bmp", SpriteCut_OutlinedBoxes + SpriteCut_EightBit, 0, 0, XDSPFormat_Palettised);
    ASSERT_NE(mFont, nullptr);
    // With alignment 0, text starts at the pen position, which the run-mode half of
    // NewLinesInRunAndLineModes relies on.
    XDSPSetTextAlign(0);
  }
  void TearDown() override { XDSPShutdownText(); }

  // Maps '.' to palette index 1 (magenta), '#' to 2 (cyan) and every other character to 3 (red),
  // the glyph colour.
  static std::vector<uint8_t> mEightBitSheet(const std::vector<std::string>& rows) {
    std::vector<uint8_t> indices;
    for (const std::string& row : rows)
      for (char c : row) indices.push_back(c == '.' ? 1 : c == '#' ? 2 : 3);
    return XTestBmpIndexed(8, int(rows[0].size()), int(rows.size()), {{0, 0, 0}, {255, 0, 255}, {0, 255, 255}, {255, 0, 0}},
                           indices);
  }

  XDSPSurface* mSurface(int w, int h) { return XDSPCreateSurface(w, h, 16, XDSPCreate_SystemMemory); }
  // Pixels are read as little-endian 16-bit values; anything other than zero or kRed shows as '?'
  // so that stray colours appear in a failing diff.
  static std::vector<std::string> mPicture(XDSPSurface* s) {
    std::vector<std::string> rows;
    XDSPLockSurface(s);
    for (int y = 0; y < s->height; ++y) {
      std::string row;
      for (int x = 0; x < s->width; ++x) {
        const uint8_t* p = s->pixels + y * s->pitch + 2 * x;
        const uint16_t v = uint16_t(p[0] | (p[1] << 8));
        row += v == 0 ? '.' : v == kRed ? 'r' : '?';
      }
      rows.push_back(row);
    }
    XDSPUnlockSurface(s);
    return rows;
  }
  // Rows of glyph blocks: each (x, width) fills 5 rows from top.
  static void mBlocks(std::vector<std::string>& picture, int top, const std::vector<std::pair<int, int>>& blocks) {
    // All glyphs here are 5 rows high; each block must lie inside the picture, since indices are
    // not checked.
    for (auto [x, w] : blocks)
      for (int y = top; y < top + 5; ++y)
        for (int i = x; i < x + w; ++i) picture[size_t(y)][size_t(i)] = 'r';
  }
};

TEST_F(Text, FontFromASheet) {
  EXPECT_EQ(XDSPGetDefaultFont(), mFont);
  EXPECT_EQ(mFont->spriteSet->frameCount, 128);
  // Character widths are the glyph width plus one pixel of spacing: 'a' is 3 and reports 4, 'b' is
  // 4 and reports 5.
  EXPECT_EQ(XDSPGetCharWidth(mFont, 'a'), 4);
  EXPECT_EQ(XDSPGetCharWidth(mFont, 'b'), 5);
  EXPECT_EQ(XDSPGetCharWidth(mFont, 200), 8);  // no glyph
  // A null font falls back to the default font that SetUp made; once that is destroyed, the same
  // call gives 0, as ResultCodes checks.
  EXPECT_EQ(XDSPGetCharWidth(nullptr, 'a'), 4);
  EXPECT_EQ(XDSPGetFontHeight(nullptr), 6);
  // The text width 7 equals the bare glyphs 3 + 4, while the word width below is 8; end stops at
  // the space after "ab".
  EXPECT_EQ(XDSPGetTextWidth(mFont, "ab"), 7);
  const uint8_t* end = nullptr;
  const uint8_t word[] = "ab cd";
  EXPECT_EQ(XDSPGetWordWidth(mFont, word, &end), 8);
  EXPECT_EQ(end, word + 2);
}

TEST_F(Text, JustifiedLinesArePixelExact) {
  XDSPSurface* s = mSurface(31, 13);
  ASSERT_EQ(XDSPSetTextAlign(XDSPAlign_Justify), 0);
  ASSERT_EQ(XDSPPrintText(s, nullptr, 0, 0, "ab ab ab %s", "ab"), 0);
  std::vector<std::string> expected(13, std::string(31, '.'));
  // 3 words of 8 in 31: gaps (7 + 2) / 2 = 4, plus 1 for the first (7 mod 2).
  mBlocks(expected, 0, {{0, 3}, {3, 4}, {12, 3}, {15, 4}, {23, 3}, {26, 4}});
  // The fourth word wraps to y 6, one font height of 6 below.
  mBlocks(expected, 6, {{0, 3}, {3, 4}});  // the last line is not justified
  EXPECT_EQ(mPicture(s), expected);
}

TEST_F(Text, AlignmentModesPlaceTheLine) {
  struct Case {
    int32_t mode;
    int32_t penX;
    int expectedX;
  };
  // Widths use the word width 8: the right box edge 31 gives 23, pen 20 right-aligned gives 12,
  // (31 - 8) / 2 gives 11 and pen 20 centred gives 16.
  for (const Case& c : {Case{XDSPAlign_LeftBox, 9, 0}, Case{XDSPAlign_LeftPen, 9, 9}, Case{XDSPAlign_RightBox, 0, 23},
                        Case{XDSPAlign_RightPen, 20, 12}, Case{XDSPAlign_CentreBox, 0, 11}, Case{XDSPAlign_CentrePen, 20, 16}}) {
    XDSPSurface* s = mSurface(31, 6);
    XDSPSetTextAlign(c.mode);
    ASSERT_EQ(XDSPPrintText(s, mFont, c.penX, 0, "ab"), 0);
    std::vector<std::string> expected(6, std::string(31, '.'));
    mBlocks(expected, 0, {{c.expectedX, 3}, {c.expectedX + 3, 4}});
    EXPECT_EQ(mPicture(s), expected) << "mode " << c.mode;
    XDSPDestroySurface(s);
  }
}

TEST_F(Text, NewLinesInRunAndLineModes) {
  XDSPSurface* run = mSurface(20, 18);
  // In run mode 'a' starts at the pen x of 5, but the new line returns to x 0 rather than to the
  // pen, one line height of 6 lower.
  ASSERT_EQ(XDSPPrintText(run, mFont, 5, 0, "a\nb"), 0);
  std::vector<std::string> expected(18, std::string(20, '.'));
  mBlocks(expected, 0, {{5, 3}});
  mBlocks(expected, 6, {{0, 4}});
  EXPECT_EQ(mPicture(run), expected);

  XDSPSetTextAlign(XDSPAlign_LeftBox);
  XDSPSurface* lines = mSurface(20, 18);
  // In line mode a double new line ends the line, so only the final 'b' moves down to y 6.
  ASSERT_EQ(XDSPPrintText(lines, mFont, 0, 0, "a\nb\n\nb"), 0);
  expected.assign(18, std::string(20, '.'));
  mBlocks(expected, 0, {{0, 3}, {6, 4}});  // a single new line is a gap: the space glyph plus the spacing
  mBlocks(expected, 6, {{0, 4}});
  EXPECT_EQ(mPicture(lines), expected);
}

TEST_F(Text, OverlongWordsStandAloneAndNeverPassTheEnd) {
  XDSPSetTextAlign(XDSPAlign_LeftBox);
  XDSPSurface* s = mSurface(10, 12);
  // "bbb" measures 12, wider than the 10-pixel box, so it takes a line of its own and is cut to 2
  // columns at the edge.
  ASSERT_EQ(XDSPPrintText(s, mFont, 0, 0, "a bbb"), 0);
  const XDSPTextState& state = XDSPTextStateOf();
  // The cursor ends on the terminating zero with the last 'b' just behind it, so the whole string
  // was consumed without reading past its end.
  EXPECT_EQ(*state.cursor, 0);
  EXPECT_EQ(state.cursor[-1], 'b');
  std::vector<std::string> expected(12, std::string(10, '.'));
  mBlocks(expected, 0, {{0, 3}});
  mBlocks(expected, 6, {{0, 4}, {4, 4}, {8, 2}});  // overflows the box, cut at its edge
  EXPECT_EQ(mPicture(s), expected);

  // A control code whose operands are cut off by the end.
  XDSPSetTextAlign(XDSPAlign_Run);
  // The colour code takes three operand bytes, but only one follows here; the cursor must still
  // stop at the terminator.
  ASSERT_EQ(XDSPPrintText(s, mFont, 0, 0, "a\x01\xff"), 0);
  EXPECT_EQ(*XDSPTextStateOf().cursor, 0);
  EXPECT_EQ(XDSPTextStateOf().cursor[-1], 0xff);
  ASSERT_EQ(XDSPPrintText(s, mFont, 0, 0, "\xc8\xff"), 0);  // codes without a glyph
}

TEST_F(Text, ColourCodeTintsTheGlyph) {
  XDSPSurface* s = mSurface(8, 6);
  // The code 0x01 followed by three bytes sets the text colour to (255, 128, 64); with the tint
  // flag, glyph pixels take that colour instead of their own.
  ASSERT_EQ(XDSPPrintTextEx(s, mFont, 0, 0, XDSPText_Tint, "\x01\xff\x80\x40%s", "a"), 0);
  const uint32_t colour = XDSPMakeColour(s, 255, 128, 64);
  EXPECT_EQ(XDSPTextStateOf().colour, colour);
  XDSPLockSurface(s);
  EXPECT_EQ(s->pixels[0] | (s->pixels[1] << 8), int(colour));
  // Bytes 6 and 7 are pixel x 3, just past the 3-wide 'a', so they stay zero.
  EXPECT_EQ(s->pixels[6] | (s->pixels[7] << 8), 0);
  XDSPUnlockSurface(s);
}

// Intensity tints (0x11 over the destination, 0x13 between the two text
// colours): the red field of each glyph pixel's palette colour is its level.
TEST_F(Text, IntensityTintsArePixelExact) {
  // 'a' is 4 x 6 inside; its pixels cycle through four reds.
  std::vector<std::string> rows = XTestFontSheet(128, 6, {{'a', 4}});
  // The shade letters map to palette indices 3 to 6, whose reds 255, 128, 64 and 0 give 5-bit
  // levels 31, 16, 8 and 0.
  const char shades[] = "rstu";
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == 'r') rows[y][x] = shades[(x + 2 * y) % 4];
  std::vector<uint8_t> indices;
  for (const std::string& row : rows)
    for (char c : row)
      indices.push_back(c == '.' ? 1 : c == '#' ? 2 : uint8_t(3 + (std::strchr(shades, c) - shades)));
  XTestWriteFile(
      mDir.mFile("shades.bmp"),
      XTestBmpIndexed(
          8, int(rows[0].size()), int(rows.size()),
          {{0, 0, 0}, {255, 0, 255}, {0, 255, 255}, {255, 0, 0}, {128, 40, 0}, {64, 255, 0}, {0, 0, 255}},
          indices));
  XDSPFont* font =
      XDSPLoadFontEx("shades.bmp", SpriteCut_OutlinedBoxes + SpriteCut_EightBit, 0, 0, XDSPFormat_Palettised);
  ASSERT_NE(font, nullptr);
  XDSPSpriteFrame* glyph = &font->frames[size_t('a')];
  const auto* screen = static_cast<const uint16_t*>(font->spriteSet->palette->screen);
  for (uint32_t flags : {0x11u, 0x13u}) {
    XDSPSurface* s = mSurface(8, 7);
    XDSPLockSurface(s);
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x) {
        // The destination is filled with a gradient so that each pixel differs and any blending
        // with it shows up.
        const uint16_t v = uint16_t(0x1863 + 0x0841 * x + 0x2000 * y);
        s->pixels[y * s->pitch + 2 * x] = uint8_t(v);
        s->pixels[y * s->pitch + 2 * x + 1] = uint8_t(v >> 8);
      }
    // The expected picture starts as a copy of that background; RefDraw then applies the reference
    // operation over it.
    test::RefPicture expected{8, 7, std::vector<uint16_t>(56)};
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 8; ++x)
        expected.at(x, y) =
            uint16_t(s->pixels[y * s->pitch + 2 * x] | s->pixels[y * s->pitch + 2 * x + 1] << 8);
    XDSPUnlockSurface(s);
    // Colour (248, 252, 8), second colour (8, 64, 128).
    ASSERT_EQ(XDSPPrintTextEx(s, font, 0, 0, flags, "\x01\xf8\xfc\x08\x02\x08\x40\x80%s", "a"), 0);
    test::RefParams ref;
    // Flag 0x11 is checked against the IntensityAlpha reference and 0x13 against IntensityMix.
    ref.op = flags == 0x11 ? test::RefOp::IntensityAlpha : test::RefOp::IntensityMix;
    ref.screen = screen;
    ref.colour = uint16_t(XDSPMakeColour(s, 0xf8, 0xfc, 0x08));
    ref.colour2 = uint16_t(XDSPMakeColour(s, 0x08, 0x40, 0x80));
    ref.redShift = s->redShift;
    ref.encoding = glyph->type;
    test::RefDraw(expected, test::RefView{8, 7}, test::RefImageOf(glyph), 0, 0, false, false, ref);
    std::set<int> levels;
    for (int y = 0; y < glyph->height; ++y)
      for (int x = 0; x < glyph->width; ++x) {
        uint32_t v = 0;
        // The frame pixel is a palette index; its screen value's red field is the level that
        // drives the blend.
        if (XDSPGetFramePixel(glyph, x, y, &v, 0, 0)) levels.insert((screen[v] >> s->redShift) & 31);
      }
    // This confirms that the glyph holds all four levels, so both ends of the intensity range are
    // exercised.
    EXPECT_EQ(levels, (std::set<int>{0, 8, 16, 31}));
    XDSPLockSurface(s);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(s->pixels[y * s->pitch + 2 * x] | s->pixels[y * s->pitch + 2 * x + 1] << 8,
                  expected.at(x, y))
            << "flags " << flags << " at " << x << "," << y;
    XDSPUnlockSurface(s);
  }
}

TEST_F(Text, ResultCodes) {
  XDSPSurface* s = mSurface(8, 6);
  // Alignments 8 and -1 are both refused, so valid modes lie between them.
  EXPECT_EQ(XDSPSetTextAlign(8), XDSPText_BadAlignment);
  EXPECT_EQ(XDSPSetTextAlign(-1), XDSPText_BadAlignment);
  EXPECT_EQ(XDSPPrintText(s, mFont, 0, 0, "%s", ""), XDSPText_Empty);
  // An empty result is an error for XDSPPrintText but not for XDSPPrintTextEx with flags 0.
  EXPECT_EQ(XDSPPrintTextEx(s, mFont, 0, 0, 0, "%s", ""), 0);
  EXPECT_EQ(XDSPPrintText(nullptr, mFont, 0, 0, "a"), XDSPText_NoSurface);
  const std::string full(1024, 'a');
  // 1024 characters are refused while 1023 print, so the limit lies between them.
  EXPECT_EQ(XDSPPrintText(s, mFont, 0, 0, "%s", full.c_str()), XDSPText_TooLong);
  EXPECT_EQ(XDSPPrintText(s, mFont, 0, 0, "%s", full.c_str() + 1), 0);
  // Destroying the default font leaves no fallback, so the null-font calls that follow fail or
  // return 0.
  XDSPDestroyFont(mFont);
  EXPECT_EQ(XDSPPrintText(s, nullptr, 0, 0, "a"), XDSPText_NoFont);
  EXPECT_EQ(XDSPGetCharWidth(nullptr, 'a'), 0);
  EXPECT_EQ(XDSPGetFontHeight(nullptr), 0);
}

TEST_F(Text, SystemFontFromMarkedRows) {
  // Text is shut down first, so loading the system font must start text itself, as XDSPTextStarted
  // then shows.
  XDSPShutdownText();
  XTestWriteFile(mDir.mFile("System.bmp"), XTestSheet({"#.......", ".rr..r..", ".rr..r..", "#......."}, {{'r', {255, 0, 0}}}));
  // The system font is built in the screen's format.
  XDSPSurface* s = mSurface(8, 6);
  // The file is written as "System.bmp" and loaded as "system.BMP", so the name lookup ignores
  // case.
  EXPECT_EQ(XDSPLoadSystemFont("system.BMP", s), 1);
  EXPECT_TRUE(XDSPTextStarted());
  ASSERT_NE(XDSPGetDefaultFont(), nullptr);
  // Two frames come from the two '#' marker rows of the sheet.
  EXPECT_EQ(XDSPGetDefaultFont()->spriteSet->frameCount, 2);
  EXPECT_EQ(XDSPLoadSystemFont("nothing.bmp", s), 1);  // an empty set is still a font
}

}  // namespace
}  // namespace zarbo
