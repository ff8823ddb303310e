// The audit of the dispatch tables: every slot of the three tables holds the
// behaviour it should, and a probe drawn through each slot's routine matches
// the reference model of that behaviour. Slots of families that are not built
// yet hold the fallback and are listed as pending.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "sprite_fixture.h"

namespace zarbo::test {
namespace {

using B = XDSPBlitBehaviour;

// The blocks that hold the same behaviour in all three tables.
std::optional<B> ExpectedInEveryTable(int block) {
  switch (block) {
    case 0:
      return B::Copy;
    case 1:
      return B::ColourKey;
    case 2:
      return B::Fill;
    case 3:
      return B::Debug;
    case 17:
      return B::PaletteBankColourKey;
    case 18:
      return B::KeyedFill;
    default:
      return std::nullopt;
  }
}

// On 8-bit surfaces the blending and map operations copy unmirrored and
// Y-mirrored raw and literal-run frames and draw nothing otherwise.
B Expected8On8(int block, int mirror, int encoding) {
  if (const std::optional<B> common = ExpectedInEveryTable(block)) return *common;
  if (block == 8) return B::NoDraw;
  return ((mirror & 1) == 0 && encoding != 3) ? B::Copy : B::NoDraw;
}

// The behaviour each slot (table, block, mirroring, encoding) is to hold once
// every family is built, and the slots built so far.
B Expected(int table, int block, int mirror, int encoding) {
  if (table == XDSPBlitTable8On8) return Expected8On8(block, mirror, encoding);
  if (table == XDSPBlitTable8On16) {
    if (const std::optional<B> common = ExpectedInEveryTable(block)) return *common;
    switch (block) {
      case 4:
        return B::Translucent;
      case 5:
        return B::HalfBlend;
      case 6:
        return B::IntensityAlpha;
      case 7:
        return B::IntensityMix;
      case 8:
        return B::Shadow;
      case 9:
        return B::AlphaMap;
      case 10:
        return B::LightMap;
      case 11:
        return B::LightMapBank;
      case 12:
        return B::AlphaSprite;
      case 13:
        return B::PaletteBank;
      case 14:
        return B::AlphaMaps;
      case 15:
        return B::LightMaps;
      case 16:
        return B::PaletteBankTranslucent;
      default:
        return B::Pending;
    }
  }
  if (table == XDSPBlitTable16) {
    if (const std::optional<B> common = ExpectedInEveryTable(block)) return *common;
    switch (block) {
      case 4:
        return B::Translucent;
      case 5:
        return B::HalfBlend;
      case 6:
        return B::IntensityAlpha;
      case 7:
        return B::IntensityMix;
      case 8:
        return B::Shadow;
      case 9:
        return B::AlphaMap;
      case 14:
        return B::AlphaMaps;
      case 16:
        return B::PaletteBankTranslucent;
      default:
        // Light maps, alpha sprites and palette banks need palette indices.
        return B::NoDraw;
    }
  }
  return B::Pending;
}

RefOp RefOf(B behaviour) {
  switch (behaviour) {
    case B::Copy:
      return RefOp::Copy;
    case B::ColourKey:
      return RefOp::ColourKey;
    case B::Fill:
      return RefOp::Fill;
    case B::KeyedFill:
      return RefOp::KeyedFill;
    case B::Shadow:
      return RefOp::Shadow;
    case B::PaletteBank:
      return RefOp::PaletteBank;
    case B::PaletteBankColourKey:
      return RefOp::PaletteBankKey;
    case B::Translucent:
      return RefOp::Translucent;
    case B::HalfBlend:
      return RefOp::HalfBlend;
    case B::IntensityAlpha:
      return RefOp::IntensityAlpha;
    case B::IntensityMix:
      return RefOp::IntensityMix;
    case B::AlphaSprite:
      return RefOp::AlphaSprite;
    case B::PaletteBankTranslucent:
      return RefOp::PaletteBankTranslucent;
    case B::AlphaMap:
      return RefOp::AlphaMap;
    case B::AlphaMaps:
      return RefOp::AlphaMaps;
    case B::LightMap:
      return RefOp::LightMap;
    case B::LightMaps:
      return RefOp::LightMaps;
    case B::LightMapBank:
      return RefOp::LightMapBank;
    case B::NoDraw:
      return RefOp::NoDraw;
    default:
      return RefOp::Debug;
  }
}

TEST(BlitAudit, EverySlotHoldsItsBehaviour) {
  const XDSPBlitTables& tables = XDSPGetBlitTables();
  BankPalette palette;
  TestSpriteSet set8(1, &palette.palette);
  TestSpriteSet set16(2);
  SpriteImage image = PatternImage(9, 6, 77);
  std::vector<SpriteImage> images, images16;
  for (int encoding = 1; encoding <= 3; ++encoding) {
    images.push_back(encoding == 1 ? Opaque(image) : image);
    images16.push_back(Wide16(images.back()));
    set8.mAdd(images.back(), encoding);
    set16.mAdd(images16.back(), encoding);
  }
  set8.mFinish();
  set16.mFinish();
  // Maps for the map blocks: bytes 0 to 63 scattered over 12 x 10 cells, laid
  // one column and one row in (the one map) or at two places (the records).
  std::vector<std::vector<uint8_t>> mapBytes(10, std::vector<uint8_t>(12));
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 12; ++c) mapBytes[size_t(r)][size_t(c)] = uint8_t((r * 29 + c * 11) % 64);
  }
  SpriteImage mapImage(12, 10);
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 12; ++c) mapImage.at(c, r) = mapBytes[size_t(r)][size_t(c)];
  }
  TestSpriteSet mapSet(1);
  mapSet.mAdd(mapImage, 1);
  mapSet.mFinish();
  ASSERT_EQ(XDSPValidateSpriteSet(set8.mSet()), 0);
  ASSERT_EQ(XDSPValidateSpriteSet(set16.mSet()), 0);

  std::ostringstream listing;
  int pending = 0;
  const char* tableNames[] = {"8-on-8", "8-on-16", "16"};
  for (int t = 0; t < XDSPBlitTableCount; ++t) {
    const int destBytes = t == XDSPBlitTable8On8 ? 1 : 2;
    TestSpriteSet& set = t == XDSPBlitTable16 ? set16 : set8;
    listing << tableNames[t] << ":";
    for (int b = 0; b < XDSPBlitBlockCount; ++b) {
      listing << (b ? ", " : " ") << b << " " << XDSPBlitBehaviourName(Expected(t, b, 0, 1));
      for (int m = 0; m < 4; ++m) {
        const XDSPBlitSlot& empty = tables.blocks[t][b].slots[m][0];
        EXPECT_EQ(empty.routine, nullptr);
        EXPECT_EQ(empty.behaviour, B::Empty);
        for (int e = 1; e <= 3; ++e) {
          SCOPED_TRACE(::testing::Message()
                       << tableNames[t] << " block " << b << " mirror " << m << " encoding " << e);
          const B expected = Expected(t, b, m, e);
          if (expected == B::Pending) ++pending;
          const XDSPBlitSlot& slot = tables.blocks[t][b].slots[m][e];
          ASSERT_NE(slot.routine, nullptr);
          EXPECT_EQ(slot.behaviour, expected) << XDSPBlitBehaviourName(slot.behaviour);

          // The probe: the frame drawn whole at (3, 2) on a 5-6-5 target, or
          // clipped at the top-left corner.
          for (int clipped = 0; clipped < 2; ++clipped) {
            GuardedTarget target(16, 12, destBytes, 19);
            XDSPBlitParams params{};
            params.key = kKey;
            params.colour = 0x4321;
            params.colour2 = 0x1c3d;
            // The intensity blocks find the red shift in the level field.
            const bool intensity = expected == B::IntensityAlpha || expected == B::IntensityMix;
            params.level = int16_t(intensity ? 11 : 21);
            params.bank = 1;
            params.halfMask = 0x7bef7bef;
            params.lookup = palette.screen.data();
            params.activePalette = &palette.palette;
            XDSPBlitMap records[2] = {{mapSet.mFrame(0), 2, 3, nullptr, nullptr},
                                      {mapSet.mFrame(0), 0, 0, nullptr, nullptr}};
            params.mapFrame = mapSet.mFrame(0);
            params.mapX = 1;
            params.mapRow = 1;
            params.mapCount = 2;
            params.maps = records;
            XDSPSpriteFrame* frame = set.mFrame(e - 1);
            int32_t x = clipped ? -2 : 3;
            int32_t y = clipped ? -1 : 2;
            uint32_t flags = uint32_t(m) << 24;
            uint32_t clip = 0;
            ASSERT_TRUE(
                XDSPClipSprite(16, 12, nullptr, frame->width, frame->height, x, y, flags, params, clip));
            XDSPDebugPatternCounter().store(0x0101);
            XDSPDebugPattern8Counter().store(0x0101);
            XDSPDebugPattern16Counter().store(0x0101);
            XDSPDebugPattern16RunCounter().store(0x2323);
            uint16_t counter = 0x0101;
            uint16_t runCounter = 0x2323;
            EXPECT_EQ(slot.routine(target.mTargetRecord(), frame, x, y, flags, &params, clip), 0);

            RefPicture pic = target.mInitialPicture();
            RefParams ref;
            ref.op = RefOf(expected);
            ref.screen = palette.screen.data();
            ref.bank = 1;
            ref.key = kKey;
            ref.colour = 0x4321;
            ref.colour2 = 0x1c3d;
            ref.level = 21;
            ref.counter = &counter;
            ref.encoding = e;
            ref.banks = palette.palette.banks;
            ref.bytes = destBytes == 1;
            if (t == XDSPBlitTable16) {
              ref.source16 = true;
              // The fallback of pending slots paints colour runs 0.
              if (expected == B::Debug) ref.runCounter = &runCounter;
            }
            if (expected == B::AlphaMaps || expected == B::LightMaps) {
              ref.maps = {{&mapBytes, 2, 3}, {&mapBytes, 0, 0}};
            } else {
              ref.maps = {{&mapBytes, 1, 1}};
            }
            RefDraw(pic, RefView{16, 12}, (t == XDSPBlitTable16 ? images16 : images)[size_t(e - 1)],
                    clipped ? -2 : 3, clipped ? -1 : 2, (m & 1) != 0, (m & 2) != 0, ref);
            EXPECT_TRUE(target.mBuffer() == target.mExpected(pic)) << "clipped " << clipped;
          }
        }
      }
    }
    listing << "\n";
  }
  EXPECT_EQ(pending, 0);
  std::cout << listing.str();
}

}  // namespace
}  // namespace zarbo::test
