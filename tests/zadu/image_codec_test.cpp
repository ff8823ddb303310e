// BMP and TGA decoding into working records, the 24-bit encoder and the
// JASC-PAL text reader, on bytes built in the test.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dialogs.h"
#include "content/image_files.h"
#include "zadu/image_bmp.h"
#include "zadu/image_tga.h"
#include "zadu/jasc_palette.h"

namespace zarbo {
namespace {

using Rec = XDSPImageRecord;

// Six colours for a 3 x 2 image, listed from the top row down; decoded record i must equal
// colours[i].
std::vector<XTestRgb> Colours3x2() {
  return {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
}

TEST(BmpDecode, TwentyFourBitBottomUpAndTopDownGiveTheSameImage) {
  const auto colours = Colours3x2();
  const auto bottomUp = XTestBmp24(3, 2, colours, false);
  const auto topDown = XTestBmp24(3, 2, colours, true);
  // 54 bytes are the 14-byte file header plus the 40-byte info header; each 3-pixel row is 9 bytes
  // padded to 12.
  EXPECT_EQ(bottomUp.size(), 54u + 2 * 12);  // 9 bytes of pixels and 3 of padding per row
  XDSPDecodedImage a, b;
  ASSERT_TRUE(XDSPDecodeBmp(bottomUp.data(), bottomUp.size(), false, a));
  ASSERT_TRUE(XDSPDecodeBmp(topDown.data(), topDown.size(), false, b));
  ASSERT_EQ(a.records.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(a.records[i], (Rec{colours[i][0], colours[i][1], colours[i][2], 0}));
  // The two files store rows in opposite order but decode to the same top-first records.
  EXPECT_EQ(a.records, b.records);
}

TEST(BmpDecode, EncoderRoundTrip) {
  std::vector<Rec> records;
  for (int i = 0; i < 5 * 3; ++i) records.push_back({uint8_t(i * 17), uint8_t(255 - i), uint8_t(i * 3), 0});
  const auto file = XDSPEncodeBmp24(5, 3, records.data());
  // Rows of 5 pixels take 15 bytes padded to 16, so the file is 54 + 48 = 102 bytes; bytes 2 and 3
  // hold the low half of the size field, and byte 10 holds the pixel offset.
  EXPECT_EQ(file.size(), 54u + 3 * 16);
  EXPECT_EQ(file[2] | (file[3] << 8), int(file.size()));
  EXPECT_EQ(file[10], 54);
  XDSPDecodedImage image;
  ASSERT_TRUE(XDSPDecodeBmp(file.data(), file.size(), false, image));
  EXPECT_EQ(image.width, 5);
  EXPECT_EQ(image.height, 3);
  EXPECT_EQ(image.records, records);
  // The padding bytes of each row are zero.
  for (int row = 0; row < 3; ++row) EXPECT_EQ(file[54 + row * 16 + 15], 0);
}

// A palettised target (true) keeps the raw index in all four fields, while otherwise the index is
// looked up in the table with a zero fourth field.
TEST(BmpDecode, IndexedKeepsIndicesForPalettisedTargetsAndMapsOtherwise) {
  const std::vector<XTestRgb> table = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  const std::vector<uint8_t> indices = {1, 2, 3, 0, 3, 2};
  for (int bits : {4, 8}) {
    // Each header size moves the colour table to a different place; the table must still be found
    // right after the header.
    for (uint32_t header : {40u, 56u, 64u, 108u, 124u}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, header " << header);
      const auto file = XTestBmpIndexed(bits, 3, 2, table, indices, false, header);
      XDSPDecodedImage keep, mapped;
      ASSERT_TRUE(XDSPDecodeBmp(file.data(), file.size(), true, keep));
      ASSERT_TRUE(XDSPDecodeBmp(file.data(), file.size(), false, mapped));
      // The table is sized by the depth, 16 or 256 entries, even though the file supplies only 4.
      ASSERT_EQ(keep.colourTable.size(), size_t(1) << bits);
      // Four bytes per table entry for every header of 40 bytes or more.
      EXPECT_EQ(keep.colourTable[3], (Rec{0, 0, 255, 0}));
      for (size_t i = 0; i < indices.size(); ++i) {
        const uint8_t v = indices[i];
        EXPECT_EQ(keep.records[i], (Rec{v, v, v, v}));
        EXPECT_EQ(mapped.records[i], (Rec{table[v][0], table[v][1], table[v][2], 0}));
      }
    }
  }
}

// A declared colour count the depth cannot name is noted, and the colours the
// depth can name are used.
TEST(BmpDecode, ColourCountBeyondTheDepthIsNotedAndHeldToIt) {
  const std::vector<XTestRgb> table = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  struct Case {
    int bits;
    uint32_t declared;
    const char* problem;  // null: none
  };
  for (const Case& c : {Case{8, 0, nullptr}, Case{8, 4, nullptr}, Case{8, 256, nullptr},
                        Case{8, 257, "it declares 257 colours, more than the 256 that 8 bits a pixel can name; the "
                                     "first 256 are used"},
                        Case{8, 0xFFFFFFFF, "it declares 4294967295 colours, more than the 256 that 8 bits a pixel"},
                        Case{4, 17, "it declares 17 colours, more than the 16 that 4 bits a pixel can name; the first 16 are used"}}) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.declared << " colours");
    auto file = XTestBmpIndexed(c.bits, 3, 2, table, {1, 2, 3, 0, 3, 2});
    // Bytes 46 to 49 are the declared colour count in the info header; 0 means the depth's default
    // and raises no problem.
    for (int i = 0; i < 4; ++i) file[46 + size_t(i)] = uint8_t(c.declared >> (8 * i));
    XTraceCapture trace;
    // Problems noted while decoding are counted against this file record, which mProblems reads
    // back.
    XContentFile account("picture.bmp", "");
    XDSPDecodedImage image;
    ASSERT_TRUE(XDSPDecodeBmp(file.data(), file.size(), false, image));
    EXPECT_EQ(image.colourTable.size(), size_t(1) << c.bits);
    EXPECT_EQ(image.records[2], (Rec{0, 0, 255, 0}));
    EXPECT_EQ(account.mProblems(), c.problem ? 1 : 0);
    if (c.problem) {
      EXPECT_TRUE(trace.mContains(c.problem));
    }
  }
  XWarnReset();
}

TEST(BmpDecode, Rle8RunsAbsoluteRunsAndRowEnds) {
  const std::vector<XTestRgb> table = {{0, 0, 0}, {9, 9, 9}};
  // Bottom row: run of 2 x index 5, absolute run 7 8 9 (odd: pad byte), end of line.
  // Top row: run of 9 x index 1 (clipped to the width of 5), end of bitmap.
  const std::vector<uint8_t> rle = {2, 5, 0, 3, 7, 8, 9, 0, 0, 0, 9, 1, 0, 1};
  const auto file = XTestBmpRle8(5, 2, table, rle);
  XDSPDecodedImage image;
  // True keeps indices, so each pixel's index is read from the fourth field.
  ASSERT_TRUE(XDSPDecodeBmp(file.data(), file.size(), true, image));
  const uint8_t expected[10] = {1, 1, 1, 1, 1, 5, 5, 7, 8, 9};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(image.records[i].fourth, expected[i]) << i;
}

TEST(BmpDecode, Rle8ThatNeverEndsStopsAtTheEndOfData) {
  // Only end-of-line pairs: the row never fills; decoding ends with the data.
  const auto file = XTestBmpRle8(4, 3, {}, {0, 0, 0, 0, 0, 0, 3, 2});
  XDSPDecodedImage image;
  ASSERT_TRUE(XDSPDecodeBmp(file.data(), file.size(), true, image));
  EXPECT_EQ(image.records[8].fourth, 2);  // bottom row, first three pixels
  EXPECT_EQ(image.records[11].fourth, 0);
}

TEST(BmpDecode, RefusesWhatItCannotDecodeSoundly) {
  const std::vector<XTestRgb> one = {{1, 2, 3}};
  auto good = XTestBmp24(1, 1, one);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto patch32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    return b;
  };
  auto patch16 = [](std::vector<uint8_t> b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
    return b;
  };
  // The patch offsets follow the standard BMP layout: 0 magic, 10 pixel offset, 14 header size, 18
  // width, 22 height, 28 bit count, 30 compression.
  cases.push_back({"magic", patch16(good, 0, 0x1234)});
  cases.push_back({"tiny header", patch32(good, 14, 12)});
  cases.push_back({"header past end", patch32(good, 14, 4000)});
  cases.push_back({"zero width", patch32(good, 18, 0)});
  cases.push_back({"negative width", patch32(good, 18, uint32_t(-5))});
  // A 2^30 by 2^30 image has a pixel count too large for the decoder to size.
  cases.push_back({"overflowing size", patch32(patch32(good, 18, 0x40000000), 22, 0x40000000)});
  cases.push_back({"most negative height", patch32(good, 22, 0x80000000u)});
  cases.push_back({"16 bits", patch16(good, 28, 16)});
  cases.push_back({"1 bit", patch16(good, 28, 1)});
  cases.push_back({"bitfields", patch32(good, 30, 3)});
  cases.push_back({"offset past end", patch32(good, 10, 5000)});
  // A height of 3 claims three rows while the file stores only one.
  cases.push_back({"truncated rows", patch32(good, 22, 3)});
  std::vector<uint8_t> shortFile(good.begin(), good.begin() + 17);
  cases.push_back({"short", shortFile});
  for (const Case& c : cases) {
    XTraceCapture trace;
    XDSPDecodedImage image;
    // Each refusal must leave no records and write at least one trace line.
    EXPECT_FALSE(XDSPDecodeBmp(c.bytes.data(), c.bytes.size(), false, image)) << c.name;
    EXPECT_TRUE(image.records.empty()) << c.name;
    EXPECT_FALSE(trace.mLines().empty()) << c.name;
  }
}

TEST(PixelReaders, TableOfDepths) {
  const uint8_t white15[2] = {0xff, 0x7f};
  const uint8_t alpha16[2] = {0x1f, 0x80};
  const uint8_t bgr[3] = {1, 2, 3};
  const uint8_t bgra[4] = {1, 2, 3, 4};
  const uint8_t nibbles[1] = {0xa5};
  // Fifteen bits 0x7FFF give 31 in every 5-bit field, widened to 31 << 3 = 248; the 16-bit top bit
  // becomes alpha 255.
  EXPECT_EQ(XDSPReadTgaPixel(white15, 15), (Rec{248, 248, 248, 0}));
  EXPECT_EQ(XDSPReadTgaPixel(alpha16, 16), (Rec{0, 0, 248, 255}));
  // Stored bytes are blue, green, red, but records hold red, green, blue, so {1, 2, 3} reads as
  // {3, 2, 1}.
  EXPECT_EQ(XDSPReadTgaPixel(bgr, 24), (Rec{3, 2, 1, 0}));
  EXPECT_EQ(XDSPReadTgaPixel(bgra, 32), (Rec{3, 2, 1, 4}));
  // At 4 bits the high nibble comes first: 0xa5 gives index 10, repeated in all four fields.
  EXPECT_EQ(XDSPReadBmpPixel(nibbles, 4), (Rec{10, 10, 10, 10}));
  EXPECT_EQ(XDSPReadBmpPixel(bgr, 8), (Rec{1, 1, 1, 1}));
  for (int bits : {15, 16, 24, 32}) {
    // 248, 128 and 8 are multiples of 8, so they survive the 5-bit fields unchanged; alpha
    // survives only at 16 bits (255) and 32 bits.
    const Rec r{248, 128, 8, bits == 16 ? uint8_t(255) : bits == 32 ? uint8_t(77) : uint8_t(0)};
    uint8_t bytes[4];
    // The writer returns the bytes used: 2 for 15 and 16 bits, 3 for 24 and 4 for 32.
    EXPECT_EQ(XDSPWriteBmpPixel(bytes, r, bits), (bits + 7) / 8);
    EXPECT_EQ(XDSPReadTgaPixel(bytes, bits), r) << bits;
  }
}

TEST(TgaDecode, RowOrderFollowsTheDescriptor) {
  // 2 x 2 true colour at 24 bits: stored rows A then B.
  const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (bool topDown : {false, true}) {
    const auto file = XTestTga(2, 2, 2, 24, topDown, {}, 0, pixels);
    XDSPDecodedImage image;
    ASSERT_TRUE(XDSPDecodeTga(file.data(), file.size(), false, image));
    const Rec firstStored{3, 2, 1, 0};
    // Bottom-up storage places the first stored row last, at record 2 of this 2 x 2 image.
    EXPECT_EQ(image.records[topDown ? 0 : 2], firstStored);
  }
}

TEST(TgaDecode, ColourMappedAndRunLengthWithBoundedIndicesAndPackets) {
  const std::vector<Rec> map = {{255, 0, 0, 0}, {0, 255, 0, 0}};
  // Type 9, 3 x 2 top-down: a run of 4 x index 1, a literal packet of 2 (index 0
  // and index 7, outside the map) and then a run of 100 that lies past the image.
  const std::vector<uint8_t> packets = {0x83, 1, 0x01, 0, 7, 0xe3, 1};
  const auto file = XTestTga(9, 3, 2, 8, true, map, 24, packets);
  XDSPDecodedImage mapped, kept;
  ASSERT_TRUE(XDSPDecodeTga(file.data(), file.size(), false, mapped));
  ASSERT_TRUE(XDSPDecodeTga(file.data(), file.size(), true, kept));
  EXPECT_EQ(mapped.records[3], map[1]);
  EXPECT_EQ(mapped.records[4], map[0]);
  EXPECT_EQ(mapped.records[5], Rec{});  // index 7 has no entry: black
  // Unmapped, index 7 is kept like any other index, even with no entry in the map.
  EXPECT_EQ(kept.records[5], (Rec{7, 7, 7, 7}));
  EXPECT_EQ(kept.colourTable, map);
}

TEST(TgaDecode, RefusesUndecodedTypesDepthsAndShortData) {
  const std::vector<uint8_t> pixels(2 * 2 * 3, 0);
  XTraceCapture trace;
  XDSPDecodedImage image;
  auto bad = [&](std::vector<uint8_t> file) { return !XDSPDecodeTga(file.data(), file.size(), false, image); };
  // These cases refuse type 4, a 12-bit depth, zero width, and 3 bytes of pixels where 12 are
  // needed.
  EXPECT_TRUE(bad(XTestTga(4, 2, 2, 24, false, {}, 0, pixels)));
  EXPECT_TRUE(bad(XTestTga(2, 2, 2, 12, false, {}, 0, pixels)));
  EXPECT_TRUE(bad(XTestTga(2, 0, 2, 24, false, {}, 0, pixels)));
  EXPECT_TRUE(bad(XTestTga(2, 2, 2, 24, false, {}, 0, {1, 2, 3})));
  EXPECT_TRUE(bad(XTestTga(1, 2, 2, 8, false, {}, 0, {0, 0, 0, 0})));  // colour-mapped, no map
  auto mapShort = XTestTga(1, 1, 1, 8, false, {{1, 2, 3, 0}}, 24, {0});
  // Byte 5 is the low byte of the colour map length in the TGA header.
  mapShort[5] = 200;  // the map claims 200 entries
  EXPECT_TRUE(bad(mapShort));
  // Three bytes cannot hold a TGA header.
  EXPECT_TRUE(bad({1, 2, 3}));
}

TEST(JascPalette, ReadsColoursAndClampsTheCount) {
  const char* text = "JASC-PAL\r\n0100\r\n3\r\n255 0 255\r\n1 2 3\r\n-1 256 300\r\n";
  uint8_t colours[256][4];
  // 0xee marks entries the parser must leave alone.
  std::memset(colours, 0xee, sizeof colours);
  EXPECT_EQ(XDSPParseJascPalette(reinterpret_cast<const uint8_t*>(text), std::strlen(text), colours), 3);
  EXPECT_EQ(colours[0][0], 255);
  EXPECT_EQ(colours[0][2], 255);
  EXPECT_EQ(colours[1][1], 2);
  EXPECT_EQ(colours[2][0], 255);  // low 8 bits
  EXPECT_EQ(colours[2][1], 0);
  // 300 keeps its low 8 bits, 300 - 256 = 44, and -1 gives 255.
  EXPECT_EQ(colours[2][2], 44);
  EXPECT_EQ(colours[3][0], 0xee);  // untouched beyond the count

  std::string many = "JASC-PAL\n0100\n99999999999\n";
  for (int i = 0; i < 300; ++i) many += "1 2 3\n";
  XTraceCapture trace;
  // The huge count is clamped to the 256 entries a palette holds, and the trace names that limit.
  EXPECT_EQ(XDSPParseJascPalette(reinterpret_cast<const uint8_t*>(many.data()), many.size(), colours), 256);
  EXPECT_TRUE(trace.mContains("256"));
  const char* negative = "JASC-PAL\n0100\n-4\n";
  EXPECT_EQ(XDSPParseJascPalette(reinterpret_cast<const uint8_t*>(negative), std::strlen(negative), colours), 0);
}

TEST(JascPalette, DamageIsToldWithWhatIsUsed) {
  std::string full = "JASC-PAL\r\n0100\r\n4\r\n";
  for (int i = 0; i < 4; ++i) full += "10 20 30\r\n";
  std::string flipped = full;
  for (size_t i = 0; i < 12; ++i) flipped[i] = char(~flipped[i]);
  std::string huge = "JASC-PAL\n0100\n4294967295\n";
  for (int i = 0; i < 256; ++i) huge += "1 2 3\n";
  struct Case {
    const char* name;
    std::string text;
    int32_t count;
    int32_t complete;
    const char* problem;  // empty: none
  };
  const Case cases[] = {
      {"whole", full, 4, 4, ""},
      {"no colours", "JASC-PAL\n0100\n0\n", 0, 0, ""},
      {"cut in the colours", full.substr(0, full.size() - 14), 4, 2,
       "it holds 2 of its 4 colours; the missing colours repeat the last one read"},
      {"cut before the colours", full.substr(0, 19), 4, 0, "it holds 0 of its 4 colours; the missing colours are black"},
      {"cut before the count", full.substr(0, 12), 0, 0,
       "its third line holds no colour count; the palette stays black"},
      // The inverted line end moves the count to the first colour's line.
      {"flipped", flipped, 10, 3,
       "its first line is not \"JASC-PAL\", it holds 3 of its 10 colours; the missing colours repeat the last one "
       "read"},
      {"huge count", huge, 256, 256,
       "it declares 4294967295 colours, more than the 256 a palette holds; the first 256 are used"},
      {"huge count, cut", huge.substr(0, 400), 256, 62, "it declares 4294967295 colours, more than the 256 a palette "
                                                        "holds, it holds 62 of its 256 colours; the first 256 are used, "
                                                        "the missing colours repeat the last one read"},
      {"negative count", "JASC-PAL\n0100\n-3\n1 2 3\n", 0, 0, "it declares -3 colours; the palette stays black"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t colours[256][4];
    XDSPJascPaletteRead read;
    EXPECT_EQ(XDSPParseJascPalette(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size(), colours, &read),
              c.count);
    EXPECT_EQ(read.count, c.count);
    EXPECT_EQ(read.complete, c.complete);
    EXPECT_EQ(XDSPJascPaletteProblem(read), c.problem);
  }
}

TEST(JascPalette, UnreadableColourKeepsThePreviousValues) {
  const char* text = "JASC-PAL\n0100\n3\n5 6 7\n8 x 9\n1 1 1\n";
  uint8_t colours[256][4] = {};
  // The count is still 3; reading stops at "x", so the second colour keeps the red 8 it read and
  // the earlier green and blue, and the third repeats it.
  EXPECT_EQ(XDSPParseJascPalette(reinterpret_cast<const uint8_t*>(text), std::strlen(text), colours), 3);
  EXPECT_EQ(colours[1][0], 8);
  EXPECT_EQ(colours[1][1], 6);  // the green of the colour before
  EXPECT_EQ(colours[1][2], 7);
  EXPECT_EQ(colours[2][0], 8);  // reading stops at the bad number
}

}  // namespace
}  // namespace zarbo
