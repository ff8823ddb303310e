/*
 * Checks the palette module: creating palettes with default or given sizes, keeping the RGBA copy,
 * the 16-bit screen lookup table and the display palette in step, the range and null checks behind
 * the error codes, the first-match colour search, closing the palette pool, and loading JASC text
 * palettes from the content root. Each test opens a ScreenScope whose bit depth decides whether a
 * screen table exists at all.
 */
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "support/screen_scope.h"
#include "support/temp_dir.h"
#include "content/image_files.h"
#include "zadu/palette.h"

namespace zarbo {
namespace {

// Reads entry i of the screen table as 16-bit values; only usable on a 16-bit screen, because on 8
// bits the table is null.
uint16_t Screen16(const XDSPPalette* p, int i) { return static_cast<const uint16_t*>(p->screen)[i]; }

TEST(Palette, CreateDefaultsAndScreenTable) {
  ScreenScope scope(16);
  // Passing 0 and 0 gives the defaults checked next: 256 entries in 1 bank, every screen entry
  // starting at 0.
  XDSPPalette* p = XDSPCreatePalette(0, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->entries, 256);
  EXPECT_EQ(p->banks, 1);
  ASSERT_NE(p->screen, nullptr);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(Screen16(p, i), 0);
  const uint8_t white[1][4] = {{255, 255, 255, 0}};
  // The fourth byte is passed as 0, but the stored fourth byte reads 1 afterwards, which these
  // tests treat as the mark that an entry was set; the JASC test shows an unset entry keeping 0.
  EXPECT_EQ(XDSPSetPaletteEntries(p, white, 7, 1), 0);
  EXPECT_EQ(Screen16(p, 7), 0xffff);
  EXPECT_EQ(p->rgba[7 * 4 + 3], 1);
  EXPECT_EQ(p->ddPalette->entries[7][0], 255);
}

TEST(Palette, EightBitScreenHasNoScreenTable) {
  ScreenScope scope(8);
  // 16 entries in 2 banks give 32 slots, so index 31 is the last one in range.
  XDSPPalette* p = XDSPCreatePalette(16, 2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->screen, nullptr);
  const uint8_t c[1][4] = {{1, 2, 3, 0}};
  EXPECT_EQ(XDSPSetPaletteEntries(p, c, 31, 1), 0);
  EXPECT_EQ(p->rgba[31 * 4], 1);
}

TEST(Palette, EntriesBeyondTheDisplayPaletteAndBeyondTheTable) {
  ScreenScope scope(16);
  // 256 entries in 2 banks give 512 slots, so 255 + 2 fits the table though it passes the
  // 256-entry display palette.
  XDSPPalette* p = XDSPCreatePalette(256, 2);
  const uint8_t two[2][4] = {{10, 20, 30, 0}, {40, 50, 60, 0}};
  EXPECT_EQ(XDSPSetPaletteEntries(p, two, 255, 2), 0);
  // The second colour lands at index 256, the first slot of the second bank.
  EXPECT_EQ(p->rgba[256 * 4], 40);
  EXPECT_NE(Screen16(p, 256), 0);
  EXPECT_EQ(p->ddPalette->entries[255][0], 0);  // 255 + 2 > 256: the display palette is left alone

  XDSPPalette* small = XDSPCreatePalette(256, 1);
  XTraceCapture trace;
  // With one bank, 255 + 2 = 257 overflows, so the call fails with 4 and writes nothing, not even
  // entry 255, which would fit.
  EXPECT_EQ(XDSPSetPaletteEntries(small, two, 255, 2), 4);
  EXPECT_EQ(small->rgba[255 * 4], 0);
  EXPECT_EQ(XDSPSetPaletteEntries(small, two, -1, 1), 4);
  // A null palette gives 3, apart from the 4 of a range error.
  EXPECT_EQ(XDSPSetPaletteEntries(nullptr, two, 0, 1), 3);
  EXPECT_EQ(XDSPFindPaletteColour(nullptr, 0, 0, 0), 0xffff);
  uint8_t out[2][4] = {};
  // Reads are range-checked like writes.
  EXPECT_EQ(XDSPGetPaletteEntries(small, out, 255, 2), 4);
}

TEST(Palette, FindColourTakesTheFirstMatch) {
  ScreenScope scope(16);
  XDSPPalette* p = XDSPCreatePalette(0, 0);
  const uint8_t magenta[1][4] = {{255, 0, 255, 0}};
  XDSPSetPaletteEntries(p, magenta, 9, 1);
  XDSPSetPaletteEntries(p, magenta, 3, 1);
  // Magenta was set at 9 before 3, yet 3 comes back: the lowest matching index wins, not the
  // latest write.
  EXPECT_EQ(XDSPFindPaletteColour(p, 255, 0, 255), 3);
  EXPECT_EQ(XDSPFindPaletteColour(p, 1, 2, 3), 0xffff);
  // The miss value 0xffff read as a signed 16-bit value is -1.
  EXPECT_EQ(int16_t(XDSPFindPaletteColour(p, 1, 2, 3)), -1);
}

TEST(Palette, DestroyAfterThePoolClosedDoesNothing) {
  ScreenScope scope(16);
  XDSPPalette* p = XDSPCreatePalette(0, 0);
  XDSPPalette* kept = XDSPCreatePalette(0, 0);
  EXPECT_EQ(XDSPDestroyPalette(p), 0);
  XDSPFreePalettes();
  EXPECT_FALSE(XDSPPalettesLive());
  EXPECT_EQ(XDSPDestroyPalette(kept), 0);  // already gone with the pool; not touched
  // Once the pool is closed, creation fails.
  EXPECT_EQ(XDSPCreatePalette(0, 0), nullptr);
}

TEST(JascPaletteFile, SixteenColoursSetTheirEntriesOnly) {
  ScreenScope scope(16);
  TempDir dir;
  ContentRootScope root(dir.mPath().string());
  // Header lines for magic, version and colour count, each ending in CRLF, followed by one "r g b"
  // line per colour.
  std::string text = "JASC-PAL\r\n0100\r\n16\r\n";
  // Colour i has red i * 16, so entry 15 has red 240.
  for (int i = 0; i < 16; ++i) text += std::to_string(i * 16) + " 255 0\r\n";
  XTestWriteFile(dir.mFile("Sel.pal"), std::vector<uint8_t>(text.begin(), text.end()));
  // The file is written as "Sel.pal" and loaded as "sel.PAL"; the test expects the lookup to match
  // despite the different case.
  XDSPPalette* p = XDSPLoadJascPalette("sel.PAL");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->rgba[15 * 4], 240);
  EXPECT_EQ(p->rgba[15 * 4 + 3], 1);
  EXPECT_NE(Screen16(p, 15), 0);
  // Entries past the file's 16 stay unset: mark 0 and screen value 0.
  EXPECT_EQ(p->rgba[16 * 4 + 3], 0);
  EXPECT_EQ(Screen16(p, 16), 0);
  XTraceCapture trace;
  EXPECT_EQ(XDSPLoadJascPalette("missing.pal"), nullptr);
  EXPECT_TRUE(trace.mContains("missing.pal"));
  // Cut short: loaded as far as it goes, and said.
  XTestWriteFile(dir.mFile("Cut.pal"), std::vector<uint8_t>(text.begin(), text.begin() + 60));
  XDSPPalette* cut = XDSPLoadJascPalette("Cut.pal");
  ASSERT_NE(cut, nullptr);
  // Colour 2 keeps red 32, as in the full file.
  EXPECT_EQ(cut->rgba[2 * 4], 32);
  EXPECT_TRUE(trace.mContains("zarbo: Cut.pal: it holds 4 of its 16 colours; the missing colours repeat the last one read"));
}

}  // namespace
}  // namespace zarbo
