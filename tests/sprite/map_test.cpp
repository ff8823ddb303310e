// The map families on 16-bit surfaces, for 8-bit frames and for frames in
// the screen's format: every routine against the reference model with a map whose every cell holds its own
// byte and a palette whose every entry names its bank and index, the cursors' end state after every call, the
// families' cases drawn through the entry, and the refusals of maps that do not cover the walk.
#include <gtest/gtest.h>

#include "sprite_fixture.h"

namespace zarbo::test {
namespace {

constexpr int kW = 23;
constexpr int kH = 17;
constexpr int kPitch = 29;

// Entry i of bank b is b << 8 | i: every colour names its bank and index.
struct TaggedPalette {
  std::vector<uint16_t> screen;
  XDSPPalette palette;
  explicit TaggedPalette(int banks = 256) : screen(size_t(banks) * 256) {
    for (size_t e = 0; e < screen.size(); ++e) screen[e] = uint16_t(e);
    palette.entries = 256;
    palette.banks = banks;
    palette.screen = screen.data();
    palette.screenBytes = 2;
  }
};

// A map frame of raw rows of the given bytes, each row followed by a few
// bytes of padding that its length covers, so the walk has to follow the
// lengths; rowStart[r] is row r's offset from the map's first byte.
struct MapFrame {
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<size_t> rowStart;
  TestSpriteSet set{1};

  explicit MapFrame(std::vector<std::vector<uint8_t>> rows, int cutLastRow = 0) : bytes(std::move(rows)) {
    std::vector<uint8_t> data;
    for (size_t r = 0; r < bytes.size(); ++r) {
      rowStart.push_back(data.size());
      std::vector<uint8_t> body = bytes[r];
      if (r + 1 == bytes.size()) {
        body.resize(body.size() - size_t(cutLastRow));
      } else {
        body.insert(body.end(), r % 3, uint8_t(0xa5));
      }
      const std::vector<uint8_t> row = SpriteRow(body);
      data.insert(data.end(), row.begin(), row.end());
    }
    rowStart.push_back(data.size());
    set.mAddEncoded(int(bytes.empty() ? 0 : bytes[0].size()), int(bytes.size()), 1, data);
    set.mFinish();
  }
  XDSPSpriteFrame* mFrame() { return set.mFrame(0); }
  const uint8_t* mRow(int r) { return set.mSet()->pixelData + rowStart[size_t(r)]; }
};

// 16 x 16 cells holding every byte once, scattered.
std::vector<std::vector<uint8_t>> DistinctBytes() {
  std::vector<std::vector<uint8_t>> rows(16, std::vector<uint8_t>(16));
  for (int i = 0; i < 256; ++i) rows[size_t(i / 16)][size_t(i % 16)] = uint8_t((i * 167 + 13) % 256);
  return rows;
}

// n x n cells of one byte each.
std::vector<std::vector<uint8_t>> Uniform(int w, int h, uint8_t value) {
  return std::vector<std::vector<uint8_t>>(size_t(h), std::vector<uint8_t>(size_t(w), value));
}

// Source rows passed over and walked for a frame of h rows at y on a view of
// height rows: the first visible source row and the number of visible ones.
void RowsReached(int h, int y, bool flipY, int height, int& passed, int& walked) {
  passed = -1;
  walked = 0;
  for (int sy = 0; sy < h; ++sy) {
    const int vy = y + (flipY ? h - 1 - sy : sy);
    if (vy < 0 || vy >= height) continue;
    if (passed < 0) passed = sy;
    ++walked;
  }
  if (passed < 0) passed = 0;
}

struct MapCase {
  const char* name;
  uint32_t operation;
  RefOp ref;
  int bank;
  int mapCount;
  // Where the maps lie (one map: the first only).
  int x[3];
  int row[3];
};

const MapCase kCases[] = {
    {"alpha map", BlitOp_AlphaMap, RefOp::AlphaMap, 0, 1, {3, 0, 0}, {4, 0, 0}},
    {"alpha map, count 0", BlitOp_AlphaMap, RefOp::AlphaMap, 0, 0, {0, 0, 0}, {-2, 0, 0}},
    {"summed alpha maps", BlitOp_AlphaMap, RefOp::AlphaMaps, 0, 2, {5, 0, 0}, {0, 7, 0}},
    {"light map", BlitOp_LightMap, RefOp::LightMap, 0, 1, {5, 0, 0}, {7, 0, 0}},
    {"summed light maps", BlitOp_LightMap, RefOp::LightMaps, 0, 3, {1, 4, 0}, {2, 0, 6}},
    {"light map bank 5", BlitOp_LightMapBank, RefOp::LightMapBank, 5, 2, {2, 0, 0}, {3, 0, 0}},
    {"light map bank -3", BlitOp_LightMapBank, RefOp::LightMapBank, -3, 0, {4, 0, 0}, {1, 0, 0}},
};

class MapReference : public ::testing::Test {
 protected:
  void SetUp() override {
    const SpriteImage shapes[] = {PatternImage(11, 9, 5), PatternImage(1, 1, 3), PatternImage(5, 3, 4)};
    for (const SpriteImage& image : shapes) {
      for (int encoding = 1; encoding <= 3; ++encoding) {
        mImages.push_back(encoding == 1 ? Opaque(image) : image);
        mSet.mAdd(mImages.back(), encoding);
        mImages16.push_back(Wide16(mImages.back()));
        mSet16.mAdd(mImages16.back(), encoding);
      }
    }
    mSet.mFinish();
    mSet16.mFinish();
    ASSERT_EQ(XDSPValidateSpriteSet(mSet.mSet()), 0);
    ASSERT_EQ(XDSPValidateSpriteSet(mSet16.mSet()), 0);
  }

  // Frames stored in the screen's format (sixteen) blend their own values
  // under the alpha maps; under the light maps they draw nothing and only
  // move the cursors.
  void mCheck(const MapCase& c, bool everyPlace, bool sixteen = false) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(sixteen ? "16-bit frames" : "8-bit frames");
    TestSpriteSet& set = sixteen ? mSet16 : mSet;
    const std::vector<SpriteImage>& images = sixteen ? mImages16 : mImages;
    const bool light = c.ref == RefOp::LightMap || c.ref == RefOp::LightMaps || c.ref == RefOp::LightMapBank;
    const bool several = c.ref == RefOp::AlphaMaps || c.ref == RefOp::LightMaps;
    const int count = several ? c.mapCount : 1;
    GuardedTarget target(kW, kH, 2, kPitch);
    const std::vector<int> few = {-3, 4, 0};
    for (int f = 0; f < set.mSet()->frameCount; ++f) {
      XDSPSpriteFrame* frame = set.mFrame(f);
      const SpriteImage& image = images[size_t(f)];
      const std::vector<int> xs = everyPlace
                                      ? std::vector<int>{-image.width,     -image.width + 1, -3,     0, 4,
                                                         kW - image.width, kW - 4,           kW - 1, kW}
                                      : std::vector<int>{-3, 4, kW - 4};
      const std::vector<int> ys = everyPlace ? std::vector<int>{-image.height,
                                                                -image.height + 1,
                                                                -3,
                                                                0,
                                                                4,
                                                                kH - image.height,
                                                                kH - 4,
                                                                kH - 1,
                                                                kH}
                                             : std::vector<int>{-3, 4, kH - 4};
      for (const RefView& view : kViews) {
        for (int mirror = 0; mirror < 4; ++mirror) {
          for (int x : xs) {
            for (int y : ys) {
              target.mReset();
              XDSPBlitParams params{};
              params.bank = int16_t(c.bank);
              params.mapCount = c.mapCount;
              params.mapFrame = mMap.mFrame();
              params.mapX = c.x[0];
              params.mapRow = c.row[0];
              params.mapCursor = kSentinel;
              XDSPBlitMap records[3];
              for (int r = 0; r < 3; ++r) {
                records[r] = {mMap.mFrame(), c.x[r], c.row[r], kSentinel, kSentinel};
              }
              params.maps = records;
              const uint32_t flags = c.operation | (uint32_t(mirror) << 24);
              const int32_t result = DrawEntry(target.mTargetRecord(), view, frame, x, y, flags, &params);

              RefPicture pic = target.mInitialPicture();
              RefParams ref;
              ref.op = sixteen && light ? RefOp::NoDraw : c.ref;
              ref.source16 = sixteen;
              ref.screen = mPalette.screen.data();
              ref.bank = c.bank;
              ref.banks = mPalette.palette.banks;
              ref.encoding = frame->type;
              for (int r = 0; r < count; ++r) ref.maps.push_back({&mMap.bytes, c.x[r], c.row[r]});
              RefDraw(pic, view, image, x, y, (mirror & 1) != 0, (mirror & 2) != 0, ref);
              const bool visible = x < kW && y < kH && x + image.width > 0 && y + image.height > 0;
              ASSERT_EQ(result, visible ? 0 : 7);
              ASSERT_TRUE(target.mBuffer() == target.mExpected(pic))
                  << "encoding " << frame->type << " mirror " << mirror << " at " << x << "," << y
                  << " frame " << image.width << "x" << image.height << " ring " << view.ring << " origin "
                  << view.originX << "," << view.originY;

              // The cursors end at the start of the map row after the last
              // one reached; nothing moves when nothing is drawn.
              int passed = 0, walked = 0;
              RowsReached(image.height, y, (mirror & 2) != 0, kH, passed, walked);
              for (int r = 0; r < 3; ++r) {
                const bool used = several && r < count;
                const int row = (c.row[r] > 0 ? c.row[r] : 0) + passed + walked;
                const uint8_t* want = visible && used ? mMap.mRow(row) : kSentinel;
                ASSERT_EQ(records[r].cursor, want) << "record " << r << " at " << x << "," << y;
                ASSERT_EQ(records[r].next, want) << "record " << r << " at " << x << "," << y;
              }
              const int row = (c.row[0] > 0 ? c.row[0] : 0) + passed + walked;
              ASSERT_EQ(params.mapCursor, visible && !several ? mMap.mRow(row) : kSentinel)
                  << "at " << x << "," << y << " mirror " << mirror;
            }
          }
        }
      }
    }
  }

  static inline const uint8_t* const kSentinel = reinterpret_cast<const uint8_t*>(&kW);
  static constexpr RefView kViews[] = {
      {kW, kH, false, 0, 0}, {kW, kH, true, 0, 0},   {kW, kH, true, 15, 0},
      {kW, kH, true, 0, 11}, {kW, kH, true, 19, 13},
  };
  TaggedPalette mPalette;
  TestSpriteSet mSet{1, &mPalette.palette};
  TestSpriteSet mSet16{2};
  std::vector<SpriteImage> mImages, mImages16;
  MapFrame mMap{DistinctBytes()};
};

TEST_F(MapReference, EveryFamilyEveryPlace) {
  for (const MapCase& c : kCases) mCheck(c, c.mapCount != 0);
}

TEST_F(MapReference, FramesInTheScreensFormat) {
  for (const MapCase& c : kCases) mCheck(c, c.mapCount != 0, true);
}

TEST_F(MapReference, BanksHeldAtThePalettesLast) {
  mPalette = TaggedPalette(40);
  mPalette.palette.screen = mPalette.screen.data();
  for (const MapCase& c : kCases) {
    if (c.ref == RefOp::LightMap || c.ref == RefOp::LightMaps || c.ref == RefOp::LightMapBank)
      mCheck(c, false);
  }
}

// ---- The families' cases through the entry ---------------------------------

// One row of values drawn at (0, 0) of a 6 x 1 target preset to dest, with
// the maps' first rows under it; returns the target's pixels.
struct RowDraw {
  std::vector<int32_t> values;
  int encoding = 1;
  uint32_t operation = BlitOp_LightMap;
  int bank = 0;
  int mapCount = 1;
  std::vector<std::vector<uint8_t>> maps;  // one row of bytes each
  uint16_t dest = 0;
};

std::vector<uint16_t> Draw(const RowDraw& d, XDSPPalette* palette, XDSPBlitMap* recordsOut = nullptr) {
  SpriteImage image(int(d.values.size()), 1);
  for (size_t i = 0; i < d.values.size(); ++i) image.at(int(i), 0) = d.values[i];
  TestSpriteSet set(1, palette);
  set.mAdd(image, d.encoding);
  set.mFinish();
  EXPECT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  std::vector<std::unique_ptr<MapFrame>> maps;
  std::vector<XDSPBlitMap> records;
  for (const std::vector<uint8_t>& bytes : d.maps) {
    maps.push_back(std::make_unique<MapFrame>(std::vector<std::vector<uint8_t>>{bytes}));
    records.push_back({maps.back()->mFrame(), 0, 0, nullptr, nullptr});
  }
  XDSPBlitParams p{};
  p.bank = int16_t(d.bank);
  p.mapCount = d.mapCount;
  p.mapFrame = maps.empty() ? nullptr : maps[0]->mFrame();
  p.maps = records.empty() ? nullptr : records.data();
  std::vector<uint16_t> pixels(6, d.dest);
  XDSPBlitTarget target{reinterpret_cast<uint8_t*>(pixels.data()), 12, 6, 1, 0x42, 2};
  EXPECT_EQ(XDSPDrawSpriteOnTarget(target, 11, set.mFrame(0), 0, 0, d.operation, &p), 0);
  if (recordsOut != nullptr && !records.empty()) *recordsOut = records[0];
  return pixels;
}

TEST(MapTables, BanksOfTheLightMaps) {
  TaggedPalette pal;
  struct Case {
    const char* name;
    RowDraw draw;
    std::vector<uint16_t> want;
  };
  const Case cases[] = {
      {"byte 3 under index 17", {{17}, 1, BlitOp_LightMap, 0, 1, {{3}}}, {785, 0, 0, 0, 0, 0}},
      {"bank 5 plus byte 3", {{17}, 2, BlitOp_LightMapBank, 5, 1, {{3}}}, {2065, 0, 0, 0, 0, 0}},
      {"bytes 10 and 15", {{17}, 1, BlitOp_LightMap, 0, 2, {{10}, {15}}}, {6417, 0, 0, 0, 0, 0}},
      {"sum 40 held at 31", {{17}, 3, BlitOp_LightMap, 0, 2, {{20}, {20}}}, {31 * 256 + 17, 0, 0, 0, 0, 0}},
      {"sum 200 + 0 held at 31",
       {{17}, 1, BlitOp_LightMap, 0, 2, {{200}, {0}}},
       {31 * 256 + 17, 0, 0, 0, 0, 0}},
      {"count 0 draws as 1", {{17, 9}, 1, BlitOp_LightMap, 0, 0, {{3, 4}}}, {785, 0x0409, 0, 0, 0, 0}},
      {"count -1: bank 0", {{17, 9}, 2, BlitOp_LightMap, 0, -1, {{3, 4}}}, {17, 9, 0, 0, 0, 0}},
      {"count 2 sums", {{17, 9}, 1, BlitOp_LightMap, 0, 2, {{3, 4}, {1, 1}}}, {0x0411, 0x0509, 0, 0, 0, 0}},
      {"bank block whatever the count",
       {{17, 9}, 1, BlitOp_LightMapBank, 1, 2, {{3, 4}, {100, 100}}},
       {0x0411, 0x0509, 0, 0, 0, 0}},
      {"bank -3",
       {{1, 1, 1, 1, 1}, 2, BlitOp_LightMapBank, -3, 1, {{0, 1, 2, 3, 4}}},
       {1, 1, 1, 1, 0x0101, 0}},
      {"bank -40", {{1, 2, 3}, 3, BlitOp_LightMapBank, -40, 1, {{0, 39, 40}}}, {1, 2, 3, 0, 0, 0}},
      {"colour run over bytes 0 1 2 with bank 4",
       {{6, 6, 6}, 3, BlitOp_LightMapBank, 4, 1, {{0, 1, 2}}},
       {0x0406, 0x0506, 0x0606, 0, 0, 0}},
      {"literal gap keeps the destination",
       {{6, SpriteImage::kTransparent, 6}, 2, BlitOp_LightMap, 0, 1, {{1, 2, 3}}, 0x7777},
       {0x0106, 0x7777, 0x0306, 0x7777, 0x7777, 0x7777}},
  };
  for (const Case& c : cases) EXPECT_EQ(Draw(c.draw, &pal.palette), c.want) << c.name;
}

TEST(MapTables, LevelsOfTheAlphaMaps) {
  // Index 5 is white; the destination black or white.
  TaggedPalette pal(1);
  pal.screen[5] = 0xffff;
  const uint16_t M = 0x7bef;
  const std::vector<uint8_t> edges = {0, 31, 32, 63};
  // Raw and literal runs: 0 leaves, 31 stores, 32 blends at 0, 63 at 31.
  for (int encoding : {1, 2}) {
    EXPECT_EQ(
        Draw({{5, 5, 5, 5}, encoding, BlitOp_AlphaMap, 0, 1, {edges}, 0x0000}, &pal.palette),
        (std::vector<uint16_t>{0x0000, 0xffff, RefBlend(0xffff, 0, 0, M), RefBlend(0xffff, 0, 31, M), 0, 0}))
        << encoding;
    EXPECT_EQ(Draw({{5, 5, 5, 5}, encoding, BlitOp_AlphaMap, 0, 1, {edges}, 0xffff}, &pal.palette),
              (std::vector<uint16_t>{0xffff, 0xffff, 0xf7be, 0xf7be, 0xffff, 0xffff}))
        << encoding;
  }
  // Colour runs: every byte blends, 0 and 31 included.
  EXPECT_EQ(
      Draw({{5, 5, 5, 5}, 3, BlitOp_AlphaMap, 0, 1, {edges}, 0x0000}, &pal.palette),
      (std::vector<uint16_t>{0x0000, RefBlend(0xffff, 0, 31, M), 0x0000, RefBlend(0xffff, 0, 31, M), 0, 0}));
  EXPECT_EQ(Draw({{5, 5, 5, 5}, 3, BlitOp_AlphaMap, 0, 1, {edges}, 0xffff}, &pal.palette),
            (std::vector<uint16_t>{0xf7be, 0xf7be, 0xf7be, 0xf7be, 0xffff, 0xffff}));
  // Sums: 40 and 200 + 0 store exactly; 10 + 15 blends at 25; all 0 leaves.
  EXPECT_EQ(Draw({{5, 5, 5, 5}, 1, BlitOp_AlphaMap, 0, 2, {{20, 200, 10, 0}, {20, 0, 15, 0}}, 0x0841},
                 &pal.palette),
            (std::vector<uint16_t>{0xffff, 0xffff, RefBlend(0xffff, 0x0841, 25, M), 0x0841, 0x0841, 0x0841}));
  // A negative count reads no record: raw draws nothing, colour runs blend
  // at level 0.
  XDSPBlitMap record{};
  EXPECT_EQ(Draw({{5, 5}, 1, BlitOp_AlphaMap, 0, -1, {{31, 31}}, 0x1234}, &pal.palette, &record),
            (std::vector<uint16_t>(6, 0x1234)));
  EXPECT_EQ(record.cursor, nullptr);
  EXPECT_EQ(Draw({{5, 5}, 3, BlitOp_AlphaMap, 0, -1, {{31, 31}}, 0xffff}, &pal.palette),
            (std::vector<uint16_t>{0xf7be, 0xf7be, 0xffff, 0xffff, 0xffff, 0xffff}));
}

TEST(MapTables, MirroredColourRunTakesTheBytesOfItsOwnColumns) {
  TaggedPalette pal;
  TestSpriteSet set(1, &pal.palette);
  SpriteImage image(3, 1);
  for (int x = 0; x < 3; ++x) image.at(x, 0) = 6;
  set.mAdd(image, 3);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  MapFrame map({{0, 7, 1, 2, 0}});
  for (int x : {0, -1, 2}) {  // whole, cut on the left, cut on the right (mirrored)
    std::vector<uint16_t> pixels(4, 0);
    XDSPBlitTarget target{reinterpret_cast<uint8_t*>(pixels.data()), 8, 4, 1, 0x42, 2};
    XDSPBlitParams p{};
    p.mapFrame = map.mFrame();
    p.mapX = 1;
    ASSERT_EQ(XDSPDrawSpriteOnTarget(target, 11, set.mFrame(0), x, 0, BlitOp_LightMap | BlitFlag_FlipX, &p),
              0);
    // Source columns 0, 1, 2 take bytes 7, 1, 2 and land right to left.
    std::vector<uint16_t> want(4, 0);
    const uint16_t bySource[3] = {0x0706, 0x0106, 0x0206};
    for (int s = 0; s < 3; ++s) {
      const int column = x + 2 - s;
      if (column >= 0 && column < 4) want[size_t(column)] = bySource[s];
    }
    EXPECT_EQ(pixels, want) << x;
    EXPECT_EQ(p.mapCursor, map.mRow(1));
  }
}

// ---- Refusals ---------------------------------------------------------------

TEST(MapRefusals, MapsThatDoNotCoverTheWalk) {
  TaggedPalette pal;
  TestSpriteSet set(1, &pal.palette);
  set.mAdd(PatternImage(6, 4, 9), 2);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  MapFrame good(Uniform(8, 6, 3));
  MapFrame rowShort(Uniform(8, 4, 3));      // rows 2 to 5 needed at map row 2
  MapFrame byteShort(Uniform(8, 6, 3), 1);  // the last row one byte short of x + 6
  const uint8_t* const sentinel = good.mRow(1);

  struct Case {
    const char* name;
    uint32_t operation;
    XDSPSpriteFrame* map;
    int x, row, count;
    bool records;
    bool nullRecordFrame;
    int drawX;
  };
  const Case cases[] = {
      {"covering map draws", BlitOp_LightMap, good.mFrame(), 2, 2, 1, false, false, 0},
      {"one row short", BlitOp_LightMap, rowShort.mFrame(), 2, 2, 1, false, false, 0},
      {"one byte short", BlitOp_AlphaMap, byteShort.mFrame(), 2, 2, 0, false, false, 0},
      {"one byte short, bank", BlitOp_LightMapBank, byteShort.mFrame(), 2, 2, 5, false, false, 0},
      {"x of -1", BlitOp_LightMapBank, good.mFrame(), -1, 0, 0, false, false, 0},
      {"no map frame", BlitOp_AlphaMap, nullptr, 0, 0, 1, false, false, 0},
      {"no map frame, bank", BlitOp_LightMapBank, nullptr, 0, 0, 2, true, false, 0},
      {"null records", BlitOp_LightMap, good.mFrame(), 0, 0, 2, false, false, 0},
      {"record without frame", BlitOp_AlphaMap, good.mFrame(), 0, 0, 2, true, true, 0},
      {"summed, one row short", BlitOp_LightMap, rowShort.mFrame(), 0, 2, 2, true, false, 0},
      {"summed, one byte short", BlitOp_AlphaMap, byteShort.mFrame(), 2, 2, 2, true, false, 0},
      // Cut at the left edge the walk still reads from x + skip: one byte
      // short all the same.
      {"clipped, one byte short", BlitOp_LightMap, byteShort.mFrame(), 2, 2, 1, false, false, -2},
  };
  for (const Case& c : cases) {
    const bool drawn = &c == &cases[0];
    GuardedTarget target(10, 6, 2, 12);
    XDSPBlitParams p{};
    p.mapFrame = c.map;
    p.mapX = c.x;
    p.mapRow = c.row;
    p.mapCount = c.count;
    p.mapCursor = sentinel;
    XDSPBlitMap records[2] = {{c.map, c.x, c.row, sentinel, sentinel},
                              {good.mFrame(), 0, 0, sentinel, sentinel}};
    if (c.nullRecordFrame) records[1].frame = nullptr;
    p.maps = c.records ? records : nullptr;
    EXPECT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, set.mFrame(0), c.drawX, 1, c.operation, &p),
              drawn ? 0 : 7)
        << c.name;
    EXPECT_EQ(target.mUnchanged(), !drawn) << c.name;
    EXPECT_EQ(p.mapCursor == sentinel, !drawn) << c.name;
    EXPECT_EQ(records[0].cursor, sentinel) << c.name;
    EXPECT_EQ(records[1].next, sentinel) << c.name;
  }
}

TEST(MapRefusals, PalettesWhoseBanksCannotHoldEveryIndex) {
  // Four banks of 128 entries: the last bank's index 255 lies past the table.
  std::vector<uint16_t> screen(512, 0x1111);
  XDSPPalette narrow;
  narrow.entries = 128;
  narrow.banks = 4;
  narrow.screen = screen.data();
  narrow.screenBytes = 2;
  TestSpriteSet set(1, &narrow);
  set.mAdd(PatternImage(5, 3, 4), 1);
  set.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  MapFrame map(Uniform(5, 3, 9));
  GuardedTarget target(8, 4, 2, 8);
  for (uint32_t op : {BlitOp_LightMap, BlitOp_LightMapBank}) {
    XDSPBlitParams p{};
    p.mapFrame = map.mFrame();
    EXPECT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, set.mFrame(0), 0, 0, op, &p), 7) << op;
  }
  EXPECT_TRUE(target.mUnchanged());
  // The alpha map reads bank 0 only: 512 entries hold it.
  XDSPBlitParams p{};
  p.mapFrame = map.mFrame();
  EXPECT_EQ(XDSPDrawSpriteOnTarget(target.mTargetRecord(), 11, set.mFrame(0), 0, 0, BlitOp_AlphaMap, &p), 0);
}

TEST(MapRefusals, BankHeldAtTheLastOne) {
  TaggedPalette four(4);
  // Byte 9 asks for bank 9, bank 2 plus byte 200 for 202, bank 32767 plus 1
  // for 32768 (no 16-bit wrap to a negative bank): all give bank 3.
  EXPECT_EQ(Draw({{17}, 1, BlitOp_LightMap, 0, 1, {{9}}}, &four.palette),
            (std::vector<uint16_t>{0x0311, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Draw({{17}, 3, BlitOp_LightMapBank, 2, 1, {{200}}}, &four.palette),
            (std::vector<uint16_t>{0x0311, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Draw({{17}, 2, BlitOp_LightMapBank, 32767, 1, {{1}}}, &four.palette),
            (std::vector<uint16_t>{0x0311, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Draw({{17}, 1, BlitOp_LightMap, 0, 2, {{20}, {20}}}, &four.palette),
            (std::vector<uint16_t>{0x0311, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace zarbo::test
