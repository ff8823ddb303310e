// The sprite-set pool and the sprite-set file loader.
#include <gtest/gtest.h>

#include <functional>
#include "platform/dialogs.h"
#include "content/chunk_builder.h"
#include "content/image_files.h"
#include "support/screen_scope.h"
#include "content/sprite_encoder.h"
#include "content/sprite_set_file.h"
#include "support/temp_dir.h"
#include "zadu/sprite_set.h"

namespace zarbo {
namespace {

class SpriteSetFile : public testing::Test {
 protected:
  ScreenScope mScope{16};
  TempDir mDir;
  ContentRootScope mRoot{mDir.mPath().string()};

  // Two 16-bit frames: a raw 2 x 2 and a 3 x 1 of literal runs.
  SpriteSetFileContent mContent() {
    SpriteImage a(2, 2, 0x1234), b(3, 1);
    b.at(1, 0) = 0x0f0f;
    SpriteSetFileContent c;
    const auto rowsA = EncodeSpriteFrame(a, 1, 2);
    const auto rowsB = EncodeSpriteFrame(b, 2, 2);
    c.frames = {{2, 2, 1, 0}, {3, 1, 2, uint32_t(rowsA.size())}};
    c.data = rowsA;
    c.data.insert(c.data.end(), rowsB.begin(), rowsB.end());
    // One extra value per frame: 7 for frame 0 and -3 for frame 1.
    c.extras = {7, -3};
    return c;
  }
  XDSPSpriteSet* mLoad(const std::vector<uint8_t>& bytes, XDSPPalette* palette = nullptr) {
    XTestWriteFile(mDir.mFile("Iso0.bin"), bytes);
    // The file is written as "Iso0.bin" but loaded as "iso0.BIN", so the loader's lookup must
    // ignore case.
    return XDSPLoadSpriteSet("iso0.BIN", palette);
  }
  static size_t mCount(XList* list) {
    size_t n = 0;
    // A null list counts as zero nodes.
    for (XListNode* node = list ? list->first : nullptr; node; node = node->next) ++n;
    return n;
  }
};

TEST_F(SpriteSetFile, SixteenBitSetWithoutPalette) {
  const SpriteSetFileContent content = mContent();
  XDSPSpriteSet* set = mLoad(XTestSpriteSetFile(content));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->frameCount, 2);
  EXPECT_EQ(set->bytesPerPixel, 2);
  EXPECT_EQ(set->pixelFormat, 2);  // channel layout bits cleared
  EXPECT_EQ(set->palette, nullptr);
  EXPECT_EQ(set->pixelDataBytes, int32_t(content.data.size()));
  EXPECT_EQ(set->frames[0].data, set->pixelData);
  // Each frame's data pointer is the pixel block's base plus that frame's offset from the table.
  EXPECT_EQ(set->frames[1].data, set->pixelData + content.frames[1].offset);
  EXPECT_EQ(set->frames[1].set, set);
  EXPECT_EQ(set->frames[0].extra, 7);
  EXPECT_EQ(set->frames[1].extra, -3);
  EXPECT_EQ(set->frames[1].type, 2);
  EXPECT_NE(set->validSourceSizes, 0u);
  XDSPDestroySpriteSet(set);
}

TEST_F(SpriteSetFile, HeaderChunkAndUnknownChunksAreSkipped) {
  SpriteSetFileContent content = mContent();
  content.header = true;
  auto bytes = XTestSpriteSetFile(content);
  // A chunk with id 5 after the header chunk.
  ChunkBuilder five;
  five.mBegin(5).mU32(99).mEnd();
  const auto fiveBytes = five.mData();
  // An unknown chunk must be reported in the trace and skipped, and loading must carry on past it.
  bytes.insert(bytes.begin() + 300, fiveBytes.begin(), fiveBytes.end());
  XTraceCapture trace;
  XDSPSpriteSet* set = mLoad(bytes);
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(trace.mContains("Unrecognised Chunk - 5"));
  EXPECT_EQ(set->frameCount, 2);
  EXPECT_EQ(set->frames[1].extra, -3);
}

TEST_F(SpriteSetFile, EightBitSetTakesItsPaletteUnlessOneIsGiven) {
  SpriteSetFileContent content;
  SpriteImage glyph(2, 1, 5);
  content.pixelFormat = 1;
  content.data = EncodeSpriteFrame(glyph, 3, 1);
  content.frames = {{2, 1, 3, 0}};
  content.palette = {{0, 0, 0}, {255, 0, 0}};
  XDSPSpriteSet* own = mLoad(XTestSpriteSetFile(content));
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own->palette, nullptr);
  // rgba holds 4 bytes per entry, so index 4 is the first byte of entry 1, which the file's
  // palette sets to 255.
  EXPECT_EQ(own->palette->rgba[4], 255);
  EXPECT_EQ(own->paletteTable, own->palette->screen);
  EXPECT_EQ(own->bytesPerPixel, 1);

  XDSPPalette* given = XDSPCreatePalette(0, 0);
  XDSPSpriteSet* set = mLoad(XTestSpriteSetFile(content), given);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->palette, given);
  // When a palette is passed in, the file's own palette chunk (id 8) is not loaded into it, so the
  // same byte stays 0.
  EXPECT_EQ(given->rgba[4], 0);  // chunk 8 skipped
  const size_t palettes = mCount(own->palette->list);
  // own->palette->list is used as the palette pool's list; destroying set shortens it by exactly
  // one.
  XDSPDestroySpriteSet(set);  // takes its palette along
  EXPECT_EQ(mCount(own->palette->list), palettes - 1);
}

TEST_F(SpriteSetFile, ASecondPaletteChunkIsSkipped) {
  SpriteSetFileContent content;
  content.pixelFormat = 1;
  content.data = EncodeSpriteFrame(SpriteImage(2, 1, 1), 3, 1);
  content.frames = {{2, 1, 3, 0}};
  content.palette = {{0, 0, 0}, {255, 0, 0}};
  auto bytes = XTestSpriteSetFile(content);
  ChunkBuilder second;
  second.mBegin(8);
  // 256 entries, each with a third byte of 200.
  for (int i = 0; i < 256; ++i) second.mU8(0).mU8(0).mU8(200);
  second.mEnd();
  const auto secondBytes = second.mData();
  bytes.insert(bytes.end(), secondBytes.begin(), secondBytes.end());
  XDSPSpriteSet* set = mLoad(bytes);
  ASSERT_NE(set, nullptr);
  ASSERT_NE(set->palette, nullptr);
  EXPECT_EQ(set->palette->rgba[4], 255);  // the first palette's red
  // Entry 1 keeps the first palette's values, so the later chunk 8 has no effect.
  EXPECT_EQ(set->palette->rgba[6], 0);
  XDSPDestroySpriteSet(set);
}

TEST_F(SpriteSetFile, ClosedPalettePoolLeavesThePaletteAlone) {
  XDSPPalette* palette = XDSPCreatePalette(0, 0);
  XDSPSpriteSet* set = XDSPCreateSpriteSet(0, 0, 0);
  set->palette = palette;
  // The pool is closed while the set still points at a palette, then reopened so later tests find
  // it running.
  XDSPFreePalettes();
  XDSPDestroySpriteSet(set);  // must not touch the freed palette
  XDSPInitPalettes();
}

TEST_F(SpriteSetFile, ChunkOrderDoesNotMatter) {
  const SpriteSetFileContent content = mContent();
  ChunkBuilder b;
  // Extras, frame table and pixel data come before the count (chunk 2) and the size chunks (3 and
  // 4), so the loader must link frames to data only after all chunks are read.
  b.mBegin(9).mU16(7).mU16(uint16_t(-3)).mEnd();
  b.mBegin(6);
  for (const auto& f : content.frames) b.mU16(f.width).mU16(f.height).mU16(f.type).mU32(f.offset);
  b.mEnd();
  b.mBegin(7).mBytes(content.data).mEnd();
  b.mBegin(2).mU16(2).mEnd();
  b.mBegin(4).mU32(uint32_t(content.data.size())).mEnd();
  b.mBegin(3).mS32(2).mEnd();
  XDSPSpriteSet* set = mLoad(b.mData());
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->frames[1].data, set->pixelData + content.frames[1].offset);
  EXPECT_EQ(set->frames[0].extra, 7);
}

TEST_F(SpriteSetFile, UnsoundFilesAreRefused) {
  struct Case {
    const char* name;
    std::function<void(SpriteSetFileContent&)> damage;
  };
  const std::vector<Case> cases = {
      {"offset outside the data", [](SpriteSetFileContent& c) { c.frames[1].offset = 5000; }},
      {"rows past the data", [](SpriteSetFileContent& c) { c.frames[1].offset = uint32_t(c.data.size() - 2); }},
      {"frame taller than its rows", [](SpriteSetFileContent& c) { c.frames[0].height = 40; }},
      {"unknown encoding", [](SpriteSetFileContent& c) { c.frames[0].type = 9; }},
      {"short pixel data", [](SpriteSetFileContent& c) { c.data.resize(c.data.size() - 3); }},
  };
  for (const Case& c : cases) {
    SpriteSetFileContent content = mContent();
    c.damage(content);
    auto bytes = XTestSpriteSetFile(content);
    // XTestSpriteSetFile would state the shortened size. This case is built by hand so that chunk
    // 4 claims the full size while chunk 7 carries 3 bytes fewer.
    if (std::string(c.name) == "short pixel data") {
      // Chunk 4 still states the full size.
      const SpriteSetFileContent full = mContent();
      ChunkBuilder b;
      b.mBegin(2).mU16(2).mEnd().mBegin(3).mS32(2).mEnd().mBegin(4).mU32(uint32_t(full.data.size())).mEnd();
      b.mBegin(6);
      for (const auto& f : full.frames) b.mU16(f.width).mU16(f.height).mU16(f.type).mU32(f.offset);
      b.mEnd().mBegin(7).mBytes(content.data).mEnd();
      bytes = b.mData();
    }
    XTraceCapture trace;
    EXPECT_EQ(mLoad(bytes), nullptr) << c.name;
    // Each damaged file must both fail to load and explain why in the trace.
    EXPECT_TRUE(trace.mContains("refused")) << c.name;
  }
  // Frames without a table, extras without frames, a count above the table.
  ChunkBuilder noTable;
  noTable.mBegin(2).mU16(3).mEnd().mBegin(9).mU16(1).mU16(2).mU16(3).mEnd();
  EXPECT_EQ(mLoad(noTable.mData()), nullptr);
  ChunkBuilder twice;
  // The second count chunk (40) exceeds the one-frame table already given, so the file is refused.
  twice.mBegin(2).mU16(1).mEnd().mBegin(6).mU16(1).mU16(1).mU16(0).mU32(0).mEnd().mBegin(2).mU16(40).mEnd();
  EXPECT_EQ(mLoad(twice.mData()), nullptr);
  XTraceCapture trace;
  EXPECT_EQ(XDSPLoadSpriteSet("missing.bin", nullptr), nullptr);
  EXPECT_TRUE(trace.mContains("cannot open"));
}

TEST_F(SpriteSetFile, PoolMustBeStarted) {
  EXPECT_EQ(XDSPInitSpriteSets(), 6);
  // 3 frames, 10 bytes of pixel data and a reserve of 1024. The checks below show that both the
  // frame table and the pixel bytes start zeroed.
  XDSPSpriteSet* set = XDSPCreateSpriteSet(3, 10, 1024);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->frameCount, 3);
  EXPECT_EQ(set->frameTableBytes, 3 * int32_t(sizeof(XDSPSpriteFrame)));
  EXPECT_EQ(set->reserveBytes, 1024);
  EXPECT_EQ(set->frames[2].width, 0);
  EXPECT_EQ(set->pixelData[9], 0);
  // A negative frame count is refused with null.
  EXPECT_EQ(XDSPCreateSpriteSet(-1, 0, 0), nullptr);
}

}  // namespace
}  // namespace zarbo
