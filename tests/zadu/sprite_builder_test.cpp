// The sprite-set builder: cut kinds, encoding choice, run layout, colours.
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "support/screen_scope.h"
#include "support/sheet_files.h"
#include "content/sprite_encoder.h"
#include "support/temp_dir.h"
#include "zadu/primitives.h"
#include "zadu/sprite_builder.h"

namespace zarbo {
namespace {

constexpr uint32_t kRed565 = 0xf800, kBlue565 = 0x001f;

class SpriteBuilder : public testing::Test {
 protected:
  ScreenScope mScope{16};
  TempDir mDir;
  ContentRootScope mRoot{mDir.mPath().string()};
  void SetUp() override {
    XDSPResetBuilderColours();
    XDSPSeedDither();
  }

  XDSPSpriteSet* mBuild(const std::vector<std::string>& rows, int32_t kind, int32_t cw = 0, int32_t ch = 0,
                        int32_t format = 0) {
    XTestWriteFile(mDir.mFile("sheet.bmp"), XTestSheet(rows, {{'r', {255, 0, 0}}, {'b', {0, 0, 255}}}));
    XDSPSpriteSource sources[2] = {{"sheet.bmp", kind, cw, ch, nullptr}, {}};
    return XDSPBuildSpriteSet(sources, format);
  }
  static std::vector<uint8_t> mRows(const XDSPSpriteSet* set, int frame) {
    const XDSPSpriteFrame& f = set->frames[frame];
    const uint8_t* end = frame + 1 < set->frameCount && set->frames[frame + 1].data ? set->frames[frame + 1].data
                                                                                   : set->pixelData + set->pixelDataBytes;
    return std::vector<uint8_t>(static_cast<const uint8_t*>(f.data), end);
  }
};

TEST_F(SpriteBuilder, EncodingFollowsTheColoursOfTheFrame) {
  // Four 4 x 2 grid cells: one colour; two colours with a gap; two colours
  // without one; nothing.
  XDSPSpriteSet* set = mBuild({"r.rrrb.bbrbr....",
                               "rrr.b.bbbrbr...."},
                              SpriteCut_Grid, 4, 2);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->frameCount, 4);
  EXPECT_EQ(set->pixelFormat, 2);
  EXPECT_EQ(set->bytesPerPixel, 2);
  EXPECT_EQ(set->frames[0].type, 3);
  EXPECT_EQ(set->frames[1].type, 2);
  EXPECT_EQ(set->frames[2].type, 1);
  EXPECT_EQ(set->frames[3].type, 0);
  EXPECT_EQ(set->frames[3].data, nullptr);
  EXPECT_EQ(set->frames[0].set, set);
  EXPECT_EQ(set->frames[0].extra, 0);
  EXPECT_NE(set->validSourceSizes, 0u);
  XDSPDestroySpriteSet(set);
}

TEST_F(SpriteBuilder, FramesMatchTheHandEncodedOnes) {
  // Every frame begins at an even offset here, so the builder's pad bytes
  // (counted from the block) fall where the encoder (counting from the frame) puts them.
  XDSPSpriteSet* set = mBuild({"r.rrrb.bbrbr", "rrr.b.bbbrbr", "..r.bb..rbrb"}, SpriteCut_Grid, 4, 3);
  ASSERT_NE(set, nullptr);
  const char* cells[3] = {"r.rrrrr...r.", "rb.bb.bbbb..", "brbrbrbrrbrb"};
  for (int i = 0; i < 3; ++i) {
    SpriteImage image(4, 3);
    for (int p = 0; p < 12; ++p)
      if (cells[i][p] != '.') image.pixels[p] = int32_t(cells[i][p] == 'r' ? kRed565 : kBlue565);
    std::vector<uint8_t> expected = EncodeSpriteFrame(image, set->frames[i].type, 2);
    // The builder's last row has a length of 0, and its pad bytes are 0.
    size_t row = 0;
    for (int r = 0; r < 3; ++r) {
      const size_t length = expected[row] | (expected[row + 1] << 8);
      if (set->frames[i].type != 1 && (length & 1) == 0 && expected[row + length - 1] == 0xee) expected[row + length - 1] = 0;
      if (r == 2) expected[row] = expected[row + 1] = 0;
      row += length;
    }
    EXPECT_EQ(mRows(set, i), expected) << "frame " << i;
  }
  XDSPDestroySpriteSet(set);
}

TEST_F(SpriteBuilder, LongRunsSplitAndTrailingGapBecomesTheEndMark) {
  std::string row(201, 'r');
  for (int i = 1; i < 200; i += 2) row[i] = 'b';
  row[200] = '.';
  XDSPSpriteSet* set = mBuild({row}, SpriteCut_WholeImage);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->frames[0].type, 2);
  const auto bytes = mRows(set, 0);
  ASSERT_EQ(bytes.size(), 2 + 1 + 127 * 2 + 1 + 73 * 2 + 1 + 1u);  // with one pad byte
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 0);  // the last row's length
  EXPECT_EQ(bytes[2], 127);
  EXPECT_EQ(bytes[3 + 127 * 2], 73);
  EXPECT_EQ(bytes[4 + 127 * 2 + 73 * 2], 0);  // end mark in place of the transparent run
}

TEST_F(SpriteBuilder, MarkedRowsTrimGlyphsAndKeepTheLastColumn) {
  XDSPSpriteSet* set = mBuild({"#...........",
                               "............",
                               "..rr.......r",
                               "..rr...b...r",
                               ".......b....",
                               "#...........",
                               ".r.........."},
                              SpriteCut_MarkedRows);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->frameCount, 3);
  EXPECT_EQ(set->frames[0].width, 2);
  EXPECT_EQ(set->frames[0].height, 2);
  EXPECT_EQ(set->frames[1].width, 1);
  EXPECT_EQ(set->frames[1].height, 2);
  EXPECT_EQ(set->frames[2].width, 1);  // touches the right edge: a frame with the last column
  EXPECT_EQ(set->frames[2].height, 2);
  XDSPDestroySpriteSet(set);
}

TEST_F(SpriteBuilder, StripsDropGlyphsAtTheirRightEdge) {
  XDSPSpriteSet* set = mBuild({".r...b",
                               ".r...b",
                               "......",
                               "######"},
                              SpriteCut_Strips);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->frameCount, 1);
  EXPECT_EQ(set->frames[0].width, 1);
  EXPECT_EQ(set->frames[0].height, 2);
  XDSPDestroySpriteSet(set);
}

TEST_F(SpriteBuilder, OutlinedBoxTakesItsRightAndBottomEdges) {
  std::vector<std::string> rows(12, std::string(14, '.'));
  for (int x = 1; x <= 12; ++x) rows[1][x] = rows[10][x] = '#';
  for (int y = 1; y <= 10; ++y) rows[y][1] = rows[y][12] = '#';
  rows[5][5] = 'r';
  XDSPSpriteSet* set = mBuild(rows, SpriteCut_OutlinedBoxes);
  ASSERT_NE(set, nullptr);
  ASSERT_GE(set->frameCount, 1);
  EXPECT_EQ(set->frames[0].width, 11);
  EXPECT_EQ(set->frames[0].height, 9);
  EXPECT_EQ(set->frames[0].type, 3);
  XDSPDestroySpriteSet(set);
}

TEST_F(SpriteBuilder, CellTableLeavesEmptyRecordsForZeroCells) {
  XTestWriteFile(mDir.mFile("cells.bmp"), XTestSheet({"rrbb", "rrbb"}));
  uint8_t table[XDSPCellTableRecords * 4] = {};
  table[4] = 2;  // record 1 at (2, 0), value -5
  table[6] = uint8_t(-5);
  XDSPSpriteSource sources[2] = {{"cells.bmp", SpriteCut_CellTable, 2, 2, table}, {}};
  XDSPSpriteSet* set = XDSPBuildSpriteSet(sources, 0);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->frameCount, 128);
  EXPECT_EQ(set->frames[0].type, 0);
  EXPECT_EQ(set->frames[0].width, 0);
  EXPECT_EQ(set->frames[1].width, 2);
  EXPECT_EQ(set->frames[1].type, 3);
  EXPECT_EQ(set->frames[2].type, 0);
  ASSERT_NE(set->cellValues, nullptr);
  EXPECT_EQ(set->cellValues[0], 0);
  EXPECT_EQ(set->cellValues[1], -5);
  EXPECT_EQ(set->cellValues[2], 0);
  XDSPDestroySpriteSet(set);
}

TEST_F(SpriteBuilder, EightBitSheetsFindTheirKeysInThePalette) {
  // Palette without cyan: pure green marks the rows.
  const std::vector<XTestRgb> table = {{9, 9, 9}, {255, 0, 255}, {0, 255, 0}, {200, 0, 0}};
  const std::vector<uint8_t> indices = {2, 1, 1, 1,  //
                                        1, 3, 3, 1,  //
                                        2, 1, 1, 1};
  XTestWriteFile(mDir.mFile("eight.bmp"), XTestBmpIndexed(8, 4, 3, table, indices));
  XDSPSpriteSource sources[2] = {{"eight.bmp", SpriteCut_MarkedRows + SpriteCut_EightBit, 0, 0, nullptr}, {}};
  XDSPSpriteSet* set = XDSPBuildSpriteSet(sources, XDSPFormat_Palettised);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->pixelFormat, 1);
  ASSERT_NE(set->palette, nullptr);
  EXPECT_EQ(set->palette->rgba[3 * 4], 200);
  EXPECT_EQ(set->paletteTable, set->palette->screen);
  ASSERT_EQ(set->frameCount, 1);
  EXPECT_EQ(set->frames[0].width, 2);
  EXPECT_EQ(set->frames[0].type, 3);
  XDSPDestroySpriteSet(set);

  // A grey TGA has no palette at all: index 0 is the key and the delimiter.
  const std::vector<uint8_t> grey = {0, 0, 0, 0, 0, 7, 7, 0, 0, 0, 0, 0};
  XTestWriteFile(mDir.mFile("grey.tga"), XTestTga(3, 4, 3, 8, true, {}, 0, grey));
  XDSPSpriteSource tga[2] = {{"grey.tga", SpriteCut_WholeImage + SpriteCut_EightBit, 0, 0, nullptr}, {}};
  XDSPSpriteSet* plain = XDSPBuildSpriteSet(tga, XDSPFormat_Palettised);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->palette, nullptr);
  XDSPDestroySpriteSet(plain);
}

TEST_F(SpriteBuilder, ZeroCellsAndMissingFilesAddNothing) {
  XTraceCapture trace;
  XDSPSpriteSet* set = mBuild({"rr", "rr"}, SpriteCut_Grid, 0, 2);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->frameCount, 0);
  EXPECT_TRUE(trace.mContains("cells of 0 x 2"));
  XDSPDestroySpriteSet(set);
  XDSPSpriteSource missing[2] = {{"none.bmp", SpriteCut_WholeImage, 0, 0, nullptr}, {}};
  set = XDSPBuildSpriteSet(missing, 0);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->frameCount, 0);
  XDSPDestroySpriteSet(set);
}

TEST_F(SpriteBuilder, MoreFramesThanTheOldWorkingAllocation) {
  std::vector<std::string> rows(30, std::string(40, 'r'));
  XDSPSpriteSet* set = mBuild(rows, SpriteCut_Grid, 1, 1);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->frameCount, 1200);
  EXPECT_EQ(set->frames[1199].type, 3);
  XDSPDestroySpriteSet(set);
}

TEST_F(SpriteBuilder, OtherFormatsAreConvertedAndRawIsForced) {
  XDSPSpriteSet* set = mBuild({"r.", "rb"}, SpriteCut_WholeImage | SpriteCut_ForceRaw, 0, 0, XDSPFormat_555);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->pixelFormat, XDSPFormat_555);
  EXPECT_EQ(set->frames[0].type, 1);
  const auto bytes = mRows(set, 0);
  EXPECT_EQ(bytes[2] | (bytes[3] << 8), 0x7c00);  // red in 5-5-5
  XDSPDestroySpriteSet(set);
}

// 24-bit pixels are stored most significant byte first, as the pixel reader
// reads them: red stays red, not blue.
TEST_F(SpriteBuilder, TwentyFourBitFramesReadBackAsTheSheet) {
  struct Case {
    int32_t kind;
    size_t offset;  // of the pixel in the frame's rows
    uint32_t value;
  };
  const Case cases[] = {
      {SpriteCut_WholeImage | SpriteCut_ForceRaw, 2, 0xff0000},  // raw: both pixels
      {SpriteCut_WholeImage | SpriteCut_ForceRaw, 5, 0xff00ff},
      {SpriteCut_WholeImage, 3, 0xff0000},  // colour run: its count byte, then red
  };
  for (const Case& c : cases) {
    XDSPSpriteSet* set = mBuild({"r."}, c.kind, 0, 0, XDSPFormat_24);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->bytesPerPixel, 3);
    ASSERT_EQ(set->frameCount, 1);
    const auto bytes = mRows(set, 0);
    ASSERT_GE(bytes.size(), c.offset + 3);
    EXPECT_EQ(XDSPReadPixelValue(bytes.data() + c.offset, XDSPFormat_24), c.value)
        << "kind " << c.kind << " offset " << c.offset;
    XDSPDestroySpriteSet(set);
  }
}

// Sheets of nothing but delimiter pixels: every pixel but the last row and
// column is a box corner. Each cut reads every pixel a bounded number of
// times, so these build at once (they used to take minutes, or hang).
TEST_F(SpriteBuilder, OutlinedBoxesOnASheetOfDelimitersAreEmptyFrames) {
  XDSPSpriteSet* set = mBuild(std::vector<std::string>(1024, std::string(32, '#')), SpriteCut_OutlinedBoxes);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->frameCount, 31 * 1023);
  EXPECT_EQ(set->frames[0].width, 31);
  EXPECT_EQ(set->frames[0].height, 1023);
  EXPECT_EQ(set->frames[40].width, 31 - 9);  // the corner at (9, 1)
  EXPECT_EQ(set->frames[40].height, 1022);
  for (int32_t i = 0; i < set->frameCount; ++i) ASSERT_EQ(set->frames[i].type, 0) << i;
  XDSPDestroySpriteSet(set);

  // An 8-bit sheet without a palette keys and delimits on index 0.
  XTestWriteFile(mDir.mFile("black.tga"), XTestTga(3, 256, 256, 8, true, {}, 0, std::vector<uint8_t>(256 * 256, 0)));
  XDSPSpriteSource sources[2] = {{"black.tga", SpriteCut_OutlinedBoxes + SpriteCut_EightBit, 0, 0, nullptr}, {}};
  set = XDSPBuildSpriteSet(sources, XDSPFormat_Palettised);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->frameCount, 255 * 255);
  EXPECT_EQ(set->pixelDataBytes, 0);
  XDSPDestroySpriteSet(set);
}

// Boxes that overlap may cover far more pixels than the sheet has: the cut
// stops at a budget in proportion to the sheet, with one line on stderr, and
// what it kept is sound.
TEST_F(SpriteBuilder, OverlappingBoxesStopAtThePixelBudget) {
  std::vector<std::string> rows(256, std::string(256, '#'));
  for (int y = 1; y < 256; y += 2)
    for (int x = 1; x < 256; x += 2) rows[size_t(y)][size_t(x)] = 'r';
  XWarnReset();
  testing::internal::CaptureStderr();
  XDSPSpriteSet* set = mBuild(rows, SpriteCut_OutlinedBoxes);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(set, nullptr);
  EXPECT_GT(set->frameCount, 0);
  EXPECT_LT(set->frameCount, 128 * 128);
  EXPECT_EQ(set->frames[0].width, 255);
  EXPECT_EQ(set->frames[0].type, 3);
  EXPECT_NE(err.find("sheet.bmp: its frames overlap too much"), std::string::npos) << err;
  XDSPDestroySpriteSet(set);
}

TEST_F(SpriteBuilder, AnUnreadableSheetSaysSoOnce) {
  XTestWriteFile(mDir.mFile("broken.bmp"), {'B', 'M', 1, 2, 3});
  XDSPSpriteSource sources[3] = {{"broken.bmp", SpriteCut_WholeImage, 0, 0, nullptr},
                                 {"broken.bmp", SpriteCut_Grid, 1, 1, nullptr},
                                 {}};
  XWarnReset();
  testing::internal::CaptureStderr();
  XDSPSpriteSet* set = XDSPBuildSpriteSet(sources, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->frameCount, 0);
  const size_t at = err.find("zarbo: broken.bmp: ");
  ASSERT_NE(at, std::string::npos) << err;
  EXPECT_EQ(err.find("broken.bmp", at + 1 + std::string("zarbo: broken.bmp").size()), std::string::npos) << err;
  XDSPDestroySpriteSet(set);
}

}  // namespace
}  // namespace zarbo
