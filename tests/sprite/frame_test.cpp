// Frame encodings: the clipped row walk's worked cases, the pixel readers and
// the validation of frames from untrusted data.
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "sprite_fixture.h"

namespace zarbo::test {
namespace {

// One-row frames drawn by the copy routine with explicit clip fields onto a
// 40 x 2 target; returns the row's pixels as palette indices (0xffff where
// untouched, the palette maps index i to 0x8000 | i).
class RowWalk : public ::testing::Test {
 protected:
  std::vector<int> Draw(int width, int encoding, const std::vector<uint8_t>& body, int skipX, int visible,
                        int destX, uint32_t clip = BlitClip_Left, int ringWidth = 0, uint32_t mirror = 0) {
    TestSpriteSet set(1, &palette.palette);
    set.mAddEncoded(width, 1, encoding, SpriteRow(body));
    set.mFinish();
    EXPECT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
    GuardedTarget target(kWidth, 2, 2, kWidth + 3);
    XDSPBlitParams p{};
    p.lookup = palette.screen.data();
    p.activePalette = &palette.palette;
    p.skipX = skipX;
    p.visibleWidth = p.drawWidth = visible;
    p.visibleHeight = p.drawHeight = 1;
    p.destX = destX;
    p.ringWidth = ringWidth;
    const XDSPBlitSlot& slot = XDSPGetBlitTables().blocks[XDSPBlitTable8On16][0].slots[mirror][encoding];
    slot.routine(target.mTargetRecord(), set.mFrame(0), 0, 0, mirror << 24, &p, clip);
    std::vector<int> row;
    for (int x = 0; x < kWidth; ++x) {
      uint16_t v = target.mPixel(x, 0);
      row.push_back(v == target.mInitialPicture().at(x, 0) ? -1 : v & 0xff);
    }
    return row;
  }

  static constexpr int kWidth = 40;
  BankPalette palette{1};
};

std::vector<int> Row(std::initializer_list<std::pair<int, int>> at) {
  std::vector<int> row(40, -1);
  for (auto [x, v] : at) row[size_t(x)] = v;
  return row;
}

TEST_F(RowWalk, SkipEndingAtARunsEndStartsWithTheNextRun) {
  // 3 opaque, 2 transparent, 4 opaque: a skip of 5 starts with the 4-pixel run.
  std::vector<uint8_t> body{3, 11, 12, 13, 0xfe, 4, 21, 22, 23, 24, 0};
  EXPECT_EQ(Draw(9, 2, body, 5, 4, 10), Row({{10, 21}, {11, 22}, {12, 23}, {13, 24}}));
  // A skip of 4 leaves a gap of 1 first.
  EXPECT_EQ(Draw(9, 2, body, 4, 5, 10), Row({{11, 21}, {12, 22}, {13, 23}, {14, 24}}));
}

TEST_F(RowWalk, CutRunsWriteExactlyTheVisibleWidth) {
  std::vector<uint8_t> body{127};
  for (int i = 0; i < 127; ++i) body.push_back(uint8_t(1 + i % 100));
  body.push_back(20);
  for (int i = 0; i < 20; ++i) body.push_back(200);
  body.push_back(0);
  // 147 pixels wide; 30 visible from column 5 of the first run.
  std::vector<int> row = Draw(147, 2, body, 5, 30, 2);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(row[size_t(x)], x >= 2 && x < 32 ? 1 + (x - 2 + 5) % 100 : -1) << x;
}

TEST_F(RowWalk, ColourRunSkipMovesPastTheRunsValue) {
  std::vector<uint8_t> body{5, 31, 6, 32, 0};
  EXPECT_EQ(Draw(11, 3, body, 5, 6, 0), Row({{0, 32}, {1, 32}, {2, 32}, {3, 32}, {4, 32}, {5, 32}}));
}

TEST_F(RowWalk, RowEndingEarlyLeavesTheRestUntouched) {
  std::vector<uint8_t> body{2, 41, 42, 0};
  EXPECT_EQ(Draw(8, 2, body, 0, 8, 3, 0x0), Row({{0, 41}, {1, 42}}));  // unclipped at (0, 0)
  EXPECT_EQ(Draw(8, 2, body, 1, 7, 3), Row({{3, 42}}));
}

TEST_F(RowWalk, RingSplitAfterATransparentRunContinuesAtTheLeftEdge) {
  // A gap of 3 then 4 opaque pixels, drawn from column 37 of the 40-wide root:
  // the gap fills 37..39 and the run starts at column 0.
  std::vector<uint8_t> body{0xfd, 4, 51, 52, 53, 54, 0};
  EXPECT_EQ(Draw(7, 2, body, 0, 7, 37, BlitClip_RingRight, 3), Row({{0, 51}, {1, 52}, {2, 53}, {3, 54}}));
  // Mirrored: the first 4 source pixels (the gap and the run's first pixel)
  // go right to left from column 3, the remaining 3 from column 39 down to 37.
  EXPECT_EQ(Draw(7, 2, body, 0, 7, 37, BlitClip_RingRight, 3, 1),
            Row({{0, 51}, {39, 52}, {38, 53}, {37, 54}}));
  // A colour run crossing the split continues on the other side with its rest.
  std::vector<uint8_t> runs{0xff, 5, 61, 0};
  EXPECT_EQ(Draw(6, 3, runs, 0, 6, 37, BlitClip_RingRight, 3),
            Row({{38, 61}, {39, 61}, {0, 61}, {1, 61}, {2, 61}}));
}

class FrameReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    // Row 0: gap 2, literal 3 (5, 6, 7), end. Row 1: raw would not fit, so a
    // second frame holds raw rows.
    SpriteImage runs(6, 2);
    runs.at(2, 0) = 5;
    runs.at(3, 0) = 6;
    runs.at(4, 0) = 7;
    runs.at(0, 1) = 9;
    runs.at(1, 1) = 9;
    SpriteImage raw(3, 2, 4);
    raw.at(1, 1) = kKey;
    set.mAdd(runs, 2);
    set.mAdd(runs, 3);
    set.mAdd(raw, 1);
    set.mAdd(runs, 0);
    set.mFinish();
    ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  }
  TestSpriteSet set{1};
};

TEST_F(FrameReaders, RunReaderFollowsTheRuns) {
  uint32_t v = 99;
  XDSPSpriteFrame* f = set.mFrame(0);
  EXPECT_EQ(XDSPGetFramePixel(f, 1, 0, &v, 0, 0), 0);  // in the gap
  EXPECT_EQ(XDSPGetFramePixel(f, 2, 0, &v, 0, 0), 1);  // first pixel after a gap of 2
  EXPECT_EQ(v, 5u);
  EXPECT_EQ(XDSPGetFramePixel(f, 4, 0, &v, 0, 0), 1);
  EXPECT_EQ(v, 7u);
  EXPECT_EQ(XDSPGetFramePixel(f, 5, 0, &v, 0, 0), 0);  // the sum of the run lengths: end mark
  EXPECT_EQ(XDSPGetFramePixel(f, 1, 1, &v, 0, 0), 1);
  EXPECT_EQ(v, 9u);
  EXPECT_EQ(XDSPGetFramePixel(set.mFrame(1), 3, 0, &v, 0, 0), 1);  // colour runs
  EXPECT_EQ(v, 6u);
  EXPECT_EQ(XDSPGetFramePixel(set.mFrame(3), 3, 0, &v, 0, 0), 0);  // encoding 0
}

TEST_F(FrameReaders, RawReaderHonoursTheKeyBit) {
  uint32_t v = 99;
  XDSPSpriteFrame* f = set.mFrame(2);
  EXPECT_EQ(XDSPGetFramePixel(f, 1, 1, &v, kKey, 0), 1);
  EXPECT_EQ(v, kKey);
  v = 99;
  EXPECT_EQ(XDSPGetFramePixel(f, 1, 1, &v, kKey, BlitOp_ColourKey), 0);
  EXPECT_EQ(v, 99u);
  EXPECT_EQ(XDSPGetFramePixel(f, 0, 1, &v, kKey, BlitOp_ColourKey), 1);
  EXPECT_EQ(v, 4u);
}

TEST_F(FrameReaders, PixelsOutsideTheFrameReadAsTransparent) {
  uint32_t v = 99;
  for (int i = 0; i < 3; ++i) {
    XDSPSpriteFrame* f = set.mFrame(i);
    EXPECT_EQ(XDSPGetFramePixel(f, -1, 0, &v, 0, 0), 0);
    EXPECT_EQ(XDSPGetFramePixel(f, f->width, 0, &v, 0, 0), 0);
    EXPECT_EQ(XDSPGetFramePixel(f, 0, -1, &v, 0, 0), 0);
    EXPECT_EQ(XDSPGetFramePixel(f, 0, f->height, &v, 0, 0), 0);
    EXPECT_EQ(XDSPGetFramePixel(f, 0, 1 << 30, &v, 0, 0), 0);
  }
  EXPECT_EQ(v, 99u);
}

TEST(FrameReaders16, ValuesAreTwoBytes) {
  TestSpriteSet set(2);
  SpriteImage image(2, 1, 0xbeef);
  set.mAdd(image, 1);
  set.mAdd(image, 2);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  uint32_t v = 0;
  EXPECT_EQ(XDSPGetFramePixel(set.mFrame(0), 1, 0, &v, 0, 0), 1);
  EXPECT_EQ(v, 0xbeefu);
  v = 0;
  EXPECT_EQ(XDSPGetFramePixel(set.mFrame(1), 1, 0, &v, 0, 0), 1);
  EXPECT_EQ(v, 0xbeefu);
}

struct BadFrame {
  const char* name;
  int width, height, type, pixelSize;
  std::vector<uint8_t> data;
  bool sound;
};

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(FrameValidation, RefusesEveryUnsoundFrame) {
  const BadFrame cases[] = {
      {"negative width", -1, 1, 1, 1, SpriteRow({}), false},
      {"negative height", 1, -2, 1, 1, SpriteRow({1}), false},
      {"encoding 4", 1, 1, 4, 1, SpriteRow({1}), false},
      {"encoding -1", 1, 1, -1, 1, SpriteRow({1}), false},
      {"raw row too short", 4, 1, 1, 1, SpriteRow({1, 2, 3}), false},
      {"raw 16-bit row too short", 2, 1, 1, 2, SpriteRow({1, 2, 3}), false},
      {"row length 0", 1, 2, 1, 1, Cat({{0, 0, 1}, SpriteRow({1})}), false},
      {"row length past the block", 1, 2, 1, 1, Cat({{200, 0, 1}, SpriteRow({1})}), false},
      {"literal run past its row", 5, 2, 2, 1, Cat({SpriteRow({5, 1, 2}), SpriteRow({0})}), false},
      {"literal run past the block", 5, 1, 2, 1, SpriteRow({5, 1, 2}), false},
      {"colour run without its value", 3, 2, 3, 1, Cat({SpriteRow({3}), SpriteRow({0})}), false},
      {"no end mark before the row's end", 5, 2, 2, 1, Cat({SpriteRow({2, 1, 2}), SpriteRow({0})}), false},
      {"16-bit literal pixels cut", 2, 1, 2, 2, SpriteRow({2, 1, 2, 3}), false},
      {"empty frame", 5, 5, 0, 1, {}, true},
      {"last row's length unused", 2, 2, 1, 1, Cat({SpriteRow({1, 2}), {0xff, 0xff, 3, 4}}), true},
      {"runs reaching the width need no end mark", 3, 2, 2, 1,
       Cat({SpriteRow({3, 1, 2, 3}), SpriteRow({0xfd})}), true},
      {"a run past the width is cut there", 3, 1, 2, 1, SpriteRow({5, 1, 2, 3}), true},
      {"zero width", 0, 2, 2, 1, Cat({SpriteRow({}), SpriteRow({})}), true},
  };
  for (const BadFrame& c : cases) {
    XDSPSpriteFrame frame;
    frame.width = int16_t(c.width);
    frame.height = int16_t(c.height);
    frame.type = int16_t(c.type);
    std::vector<uint8_t> block = c.data;
    block.push_back(0xaa);  // one byte past the frame, so that "past the block" means past this
    frame.data = block.data();
    EXPECT_EQ(XDSPValidateFrame(frame, block.data(), c.data.size(), c.pixelSize), c.sound) << c.name;
  }
}

TEST(FrameValidation, DataOutsideTheBlockIsRefused) {
  std::vector<uint8_t> block = SpriteRow({1});
  XDSPSpriteFrame frame;
  frame.width = 1;
  frame.height = 1;
  frame.type = 1;
  frame.data = block.data() + 1;
  EXPECT_TRUE(XDSPValidateFrame(frame, block.data() + 1, block.size() - 1, 1) == false);
  frame.data = block.data();
  EXPECT_FALSE(XDSPValidateFrame(frame, block.data() + 1, block.size() - 1, 1));
  EXPECT_TRUE(XDSPValidateFrame(frame, block.data(), block.size(), 1));
}

TEST(FrameValidation, ASetIsRefusedWholeAndThenDrawsNothing) {
  BankPalette palette(1);
  TestSpriteSet set(1, &palette.palette);
  set.mAdd(SpriteImage(2, 1, 3), 1);
  set.mAddEncoded(5, 1, 2, SpriteRow({5, 1, 2}));
  set.mFinish();
  XTraceCapture trace;
  EXPECT_EQ(XDSPValidateSpriteSet(set.mSet()), 7);
  EXPECT_EQ(set.mSet()->validSourceSizes, 0u);
  GuardedTarget target(8, 4, 2, 9);
  EXPECT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, set.mFrame(0), 0, 0, 0, nullptr), 7);
  EXPECT_TRUE(target.mUnchanged());
}

TEST(FrameValidation, UnknownPixelSizeIsCheckedForBothSizes) {
  // Sound with 1-byte pixels, but with 2-byte pixels the literal run's
  // pixels run past the row: only the 1-byte size is kept.
  TestSpriteSet set(0);
  set.mAddEncoded(2, 1, 2, SpriteRow({2, 1, 2, 0}));
  set.mFinish();
  set.mSet()->bytesPerPixel = 0;
  EXPECT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  EXPECT_EQ(set.mSet()->validSourceSizes, 1u << 1);
  TestSpriteSet neither(0);  // a literal run past the row at either size
  neither.mAddEncoded(2, 1, 2, SpriteRow({2, 1}));
  neither.mFinish();
  neither.mSet()->bytesPerPixel = 0;
  EXPECT_EQ(XDSPValidateSpriteSet(neither.mSet()), 7);
  TestSpriteSet sound(0);
  sound.mAddEncoded(2, 1, 2, SpriteRow({2, 1, 2, 3, 4, 0}));
  sound.mFinish();
  sound.mSet()->bytesPerPixel = 0;
  EXPECT_EQ(XDSPValidateSpriteSet(sound.mSet()), 0);
  EXPECT_EQ(sound.mSet()->validSourceSizes, (1u << 1) | (1u << 2));
}

}  // namespace
}  // namespace zarbo::test
