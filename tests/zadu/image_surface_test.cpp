// Images on surfaces: reading into display surfaces and buffers, writing
// surfaces as 24-bit BMP files, loading and saving framework surfaces.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/dialogs.h"
#include "content/image_files.h"
#include "support/screen_scope.h"
#include "support/temp_dir.h"
#include "zadu/display_device.h"
#include "zadu/image_surface.h"
#include "zadu/memory.h"

namespace zarbo {
namespace {

class ImageSurface : public testing::Test {
 protected:
  ScreenScope mScope{16};
  TempDir mDir;
  ContentRootScope mRoot{mDir.mPath().string()};

  std::string mWrite(const std::string& name, const std::vector<uint8_t>& bytes) {
    XTestWriteFile(mDir.mFile(name), bytes);
    return name;
  }
  static size_t mSurfaceCount() {
    size_t n = 0;
    for (XListNode* node = XDSPSurfaceList()->first; node; node = node->next) ++n;
    return n;
  }
};

const std::vector<XTestRgb> kTable = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}};
const std::vector<uint8_t> kIndices = {1, 2, 3, 0, 3, 1};

TEST_F(ImageSurface, EightBitIntoPalettisedAndSixteenBitTargets) {
  const std::string file = mWrite("eight.bmp", XTestBmpIndexed(8, 3, 2, kTable, kIndices));
  XDisplaySurfaceDesc desc;
  auto* pal = static_cast<XDisplaySurface*>(XDSPReadBmp(file, nullptr, &desc, XDSPRead_Palettised));
  ASSERT_NE(pal, nullptr);
  EXPECT_TRUE(desc.format.palettised);
  ASSERT_NE(pal->palette, nullptr);
  EXPECT_EQ(pal->palette->entries[1][0], 255);
  EXPECT_EQ(pal->palette->entries[3][3], 1);
  EXPECT_EQ(pal->palette->entries[200][0], 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pal->pixels[size_t(i / 3) * pal->pitch + i % 3], kIndices[i]);

  auto* wide = static_cast<XDisplaySurface*>(XDSPReadBmp(file, nullptr, &desc, 0));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(desc.format.bits, 16u);
  auto pixel = [&](int x, int y) { return wide->pixels[y * wide->pitch + 2 * x] | (wide->pixels[y * wide->pitch + 2 * x + 1] << 8); };
  EXPECT_EQ(pixel(0, 0), 31 << 11);  // red 255 becomes 31
  EXPECT_EQ(pixel(1, 0), 63 << 5);
  EXPECT_EQ(pixel(2, 0), 0xffff);
}

TEST_F(ImageSurface, FourBitIntoPalettisedKeepsNibbles) {
  const std::string file = mWrite("four.bmp", XTestBmpIndexed(4, 3, 2, kTable, {15, 14, 1, 0, 9, 3}));
  auto* s = static_cast<XDisplaySurface*>(XDSPReadBmp(file, nullptr, nullptr, XDSPRead_Palettised));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pixels[0], 15);
  EXPECT_EQ(s->pixels[1], 14);
  EXPECT_EQ(s->pixels[s->pitch + 1], 9);
}

TEST_F(ImageSurface, TargetSmallerThanTheImageIsRefused) {
  const std::string file = mWrite("big.bmp", XTestBmpIndexed(8, 3, 2, kTable, kIndices));
  XDisplaySurface* small = XDSPCreateDDSurface(2, 2, XDSPDD_SystemMemory);
  XTraceCapture trace;
  EXPECT_EQ(XDSPReadBmp(file, small, nullptr, 0), nullptr);
  EXPECT_TRUE(trace.mContains("smaller"));
  XDisplaySurface* fits = XDSPCreateDDSurface(4, 4, XDSPDD_SystemMemory);
  EXPECT_EQ(XDSPReadBmp(file, fits, nullptr, 0), fits);
}

TEST_F(ImageSurface, BufferFormIsThirtyTwoBit) {
  const std::string file = mWrite("buf.tga", XTestTga(2, 1, 1, 24, false, {}, 0, {3, 2, 1}));
  XDisplaySurfaceDesc desc;
  auto* buffer = static_cast<uint32_t*>(XDSPReadTga(file, nullptr, &desc, XDSPRead_Buffer));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer[0], 0x010203u);
  EXPECT_EQ(desc.pitch, 4);
  EXPECT_EQ(desc.format.redMask, 0xff0000u);
  XMemFree(buffer);
}

TEST_F(ImageSurface, WriterScalesChannelsAndPadsRows) {
  XDisplaySurface* s = XDSPCreateDDSurface(4, 2, XDSPDD_SystemMemory);
  XDisplaySurfaceDesc locked;
  ASSERT_EQ(XDSPLockDDSurface(s, 0, &locked), 0);
  for (int i = 0; i < 8; ++i) locked.pixels[(i / 4) * locked.pitch + (i % 4) * 2] = locked.pixels[(i / 4) * locked.pitch + (i % 4) * 2 + 1] = 0xff;
  XDSPUnlockDDSurface(s);
  const XDisplayRect rect{1, 0, 4, 2};
  ASSERT_EQ(XDSPWriteBmp("white.bmp", s, &rect), 0);
  const auto bytes = XTestReadFile(mDir.mFile("white.bmp"));
  ASSERT_EQ(bytes.size(), 54u + 2 * 12);
  EXPECT_EQ(uint32_t(bytes[2] | (bytes[3] << 8) | (bytes[4] << 16)), bytes.size());
  EXPECT_EQ(bytes[54], 248);
  EXPECT_EQ(bytes[55], 252);
  EXPECT_EQ(bytes[56], 248);
  EXPECT_EQ(bytes[54 + 9], 0);  // 3 padding bytes per row
  EXPECT_EQ(bytes[54 + 11], 0);

  const XDisplayRect outside{2, 0, 9, 2};
  EXPECT_EQ(XDSPWriteBmp("bad.bmp", s, &outside), 7);
  XDisplaySurface* eight = XDSPCreateDDSurface(2, 2, XDSPDD_SystemMemory | XDSPDD_Palettised);
  EXPECT_EQ(XDSPWriteBmp("nopal.bmp", eight, nullptr), 7);  // no palette attached
  EXPECT_EQ(XDSPWriteBmp("no/such/folder/x.bmp", s, nullptr), 7);
}

TEST_F(ImageSurface, RoundTripThroughLoadAndSave) {
  std::vector<XTestRgb> colours;
  for (int i = 0; i < 5 * 3; ++i) colours.push_back({uint8_t(i * 16), uint8_t(200 - i), uint8_t(i * 7)});
  const auto original = XTestBmp24(5, 3, colours);
  const std::string file = mWrite("in.bmp", original);
  XDSPSurface* plain = XDSPLoadImage(nullptr, file, XDSPImage_PlainMemory);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->bitsPerPixel, 32);
  ASSERT_EQ(XDSPSaveImage(plain, "out.bmp", nullptr), 0);
  EXPECT_EQ(XTestReadFile(mDir.mFile("out.bmp")), original);

  // A view saves its own rectangle of the root.
  XDSPSurface* view = XDSPCreateView(plain, 1, 1, 2, 2, 0);
  ASSERT_EQ(XDSPSaveImage(view, "view.bmp", nullptr), 0);
  XDSPDecodedImage image;
  const auto saved = XTestReadFile(mDir.mFile("view.bmp"));
  ASSERT_TRUE(XDSPDecodeBmp(saved.data(), saved.size(), false, image));
  EXPECT_EQ(image.records[0], (XDSPImageRecord{colours[6][0], colours[6][1], colours[6][2], 0}));
}

TEST_F(ImageSurface, SaveReportsWriteFailuresAndLockedSurfaces) {
  XDSPSurface* s = XDSPCreateSurface(4, 4, 16, XDSPCreate_SystemMemory);
  ASSERT_NE(s, nullptr);
  {
    XTraceCapture trace;
    errno = 0;
    EXPECT_EQ(XDSPSaveImage(s, "/dev/full", nullptr), 7);  // a device is no file to save to
    EXPECT_EQ(errno, ENODEV) << "the reason is kept for the caller";
    EXPECT_TRUE(trace.mContains("Cannot write"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "what was written to is not removed";
  }
  EXPECT_EQ(XDSPSaveImage(s, "ok.bmp", nullptr), 0);
  XDSPLockSurface(s);
  EXPECT_EQ(XDSPSaveImage(s, "locked.bmp", nullptr), 7);
  XDSPUnlockSurface(s);
}

TEST_F(ImageSurface, LoadImageIntoANewSurfaceAndIntoAView) {
  const std::string file = mWrite("pic.bmp", XTestBmpIndexed(8, 3, 2, kTable, kIndices));
  XDSPSurface* s = XDSPLoadImage(nullptr, file, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, 3);
  XDSPSurface* pal = XDSPLoadImage(nullptr, file, XDSPImage_Palettised);
  ASSERT_NE(pal, nullptr);
  ASSERT_NE(pal->palette, nullptr);
  EXPECT_EQ(pal->bitsPerPixel, 8);
  EXPECT_EQ(pal->palette->rgba[4], 255);
  EXPECT_EQ(pal->ddSurface->pixels[0], 1);

  XDSPSurface* big = XDSPCreateSurface(8, 8, 16, XDSPCreate_SystemMemory);
  XDSPSurface* view = XDSPCreateView(big, 2, 3, 2, 5, 0);
  ASSERT_EQ(XDSPLoadImage(view, file, 0), big);
  auto px = [&](int x, int y) {
    return big->ddSurface->pixels[y * big->ddSurface->pitch + 2 * x] | (big->ddSurface->pixels[y * big->ddSurface->pitch + 2 * x + 1] << 8);
  };
  EXPECT_EQ(px(2, 3), 31 << 11);
  EXPECT_EQ(px(3, 3), 63 << 5);
  EXPECT_EQ(px(4, 3), 0);  // cut to the view's width of 2
}

TEST_F(ImageSurface, RefusedFinalBlitLeavesNothingBehind) {
  // A 24-bit file asked for as 8-bit: the 8-bit surface cannot take the 16-bit decode.
  const std::string file = mWrite("rgb.bmp", XTestBmp24(2, 2, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}}));
  const size_t surfaces = mSurfaceCount();
  const size_t display = mScope.mDisplay.mDisplay.mSurfaceCount();
  XTraceCapture trace;
  EXPECT_EQ(XDSPLoadImage(nullptr, file, XDSPImage_Palettised), nullptr);
  EXPECT_TRUE(trace.mContains("could not be copied"));
  EXPECT_EQ(mSurfaceCount(), surfaces);
  EXPECT_EQ(mScope.mDisplay.mDisplay.mSurfaceCount(), display);
  EXPECT_EQ(XDSPLoadImage(nullptr, "missing.bmp", 0), nullptr);
}

TEST_F(ImageSurface, TgaImageWithDividedIndicesPacksThePalette) {
  std::vector<XDSPImageRecord> map(256);
  for (int i = 0; i < 256; ++i) map[i] = {uint8_t(i), uint8_t(255 - i), 0, 0};
  const std::string file = mWrite("ix.tga", XTestTga(1, 2, 1, 8, true, map, 24, {16, 248}));
  XDSPSurface* s = XDSPLoadTgaImage(nullptr, file, XDSPImage_Palettised | XDSPImage_DivideIndices);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->palette, nullptr);
  EXPECT_EQ(s->ddSurface->pixels[0], 2);
  EXPECT_EQ(s->ddSurface->pixels[1], 31);
  EXPECT_EQ(s->palette->rgba[2 * 4], 16);  // entry 2 is the old entry 16
  EXPECT_EQ(s->palette->rgba[31 * 4], 248);
}

}  // namespace
}  // namespace zarbo
