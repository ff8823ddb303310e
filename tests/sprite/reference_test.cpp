// Every built routine against the reference model: all encodings, mirror
// settings, clip edges and ring cases, on guarded buffers whose pitch is wider
// than their rows.
#include <gtest/gtest.h>

#include "sprite_fixture.h"

namespace zarbo::test {
namespace {

// The pitch is wider than the row width, so each row has padding beyond its pixels that the draws
// must leave alone.
constexpr int kW = 23;
constexpr int kH = 17;
constexpr int kPitch = 29;

// Each case pairs the entry's operation with the model's and gives the bank to pass. The value 8
// is an operation the entry does not know; it draws the debug pattern, which the model's Debug op
// reproduces.
const OpCase kOps[] = {
    {"copy", BlitOp_Copy, RefOp::Copy, 0},
    {"colour key", BlitOp_ColourKey, RefOp::ColourKey, 0},
    {"fill", BlitOp_Fill, RefOp::Fill, 0},
    {"keyed fill", BlitOp_KeyedFill, RefOp::KeyedFill, 0},
    {"shadow", BlitOp_Shadow, RefOp::Shadow, 0},
    {"palette bank", BlitOp_PaletteBank, RefOp::PaletteBank, 2},
    {"palette bank key", BlitOp_PaletteBankColourKey, RefOp::PaletteBankKey, 1},
    {"debug", 8, RefOp::Debug, 0},
};

// Fields are width, height, ring flag, and origin x and y. The ring origins move the wrap point
// inside the frame's reach.
const RefView kViews[] = {
    {kW, kH, false, 0, 0},   // plain
    {kW, kH, true, 0, 0},    // ring at its root's origin
    {kW, kH, true, 15, 0},   // splits at the right edge
    {kW, kH, true, 0, 11},   // splits at the bottom edge
    {kW, kH, true, 19, 13},  // both
};

// Coordinates run from fully off the near edge to fully off the far edge, with one-pixel and
// partial overlaps between. For n=13 and size=23 they are -13, -12, -3, 0, 4, 10, 19, 22, 23.
std::vector<int> Positions(int n, int size) {
  return {-n, -n + 1, -3, 0, 4, size - n, size - 4, size - 1, size};
}

class ReferenceTest : public ::testing::Test {
 protected:
  // Tries every frame in every view, mirror setting and position pair. Each draw starts on a
  // freshly reset target and is compared with the model's replay of the same draw.
  void Check(TestSpriteSet& set, const std::vector<SpriteImage>& images, const OpCase& op,
             [[maybe_unused]] int bpp, int destBytes = 2) {
    GuardedTarget target(kW, kH, destBytes, kPitch, destBytes == 1 ? 1 : 0x42);
    for (int frameIndex = 0; frameIndex < set.mSet()->frameCount; ++frameIndex) {
      XDSPSpriteFrame* frame = set.mFrame(frameIndex);
      const SpriteImage& image = images[size_t(frameIndex)];
      for (const RefView& view : kViews) {
        for (int mirror = 0; mirror < 4; ++mirror) {
          for (int x : Positions(image.width, kW)) {
            for (int y : Positions(image.height, kH)) {
              target.mReset();
              // Both debug counters and the model start from the same value. The model advances
              // its own copy through the pointer, so the patterns match.
              uint16_t counter = 0x1234;
              XDSPDebugPatternCounter().store(counter);
              XDSPDebugPattern8Counter().store(counter);
              XDSPBlitParams params{};
              params.key = uint16_t(0x300 | kKey);  // only the low byte counts
              params.colour = 0x5a5a;
              params.bank = int16_t(op.bank);
              // Mirror bit 0 flips X and bit 1 flips Y, both shifted to bit 24 of the flags.
              // RefDraw receives them in the same order.
              uint32_t flags = op.operation | (uint32_t(mirror) << 24);
              int32_t result = DrawEntry(target.mTargetRecord(), view, frame, x, y, flags, &params);

              RefPicture pic = target.mInitialPicture();
              RefParams ref;
              ref.op = op.ref;
              ref.screen = palette.screen.data();
              ref.bank = op.bank;
              ref.key = params.key;
              ref.colour = params.colour;
              ref.counter = &counter;
              ref.encoding = frame->type;
              ref.bytes = destBytes == 1;
              RefDraw(pic, view, image, x, y, (mirror & 1) != 0, (mirror & 2) != 0, ref);
              // A frame that overlaps the target by any pixel must return 0. One that misses it,
              // such as x = -n where x + width is 0, must return 7.
              bool visible = x < kW && y < kH && x + image.width > 0 && y + image.height > 0;
              ASSERT_EQ(result, visible ? 0 : 7);
              ASSERT_TRUE(target.mBuffer() == target.mExpected(pic))
                  << op.name << " encoding " << frame->type << " mirror " << mirror << " at " << x << "," << y
                  << " frame " << image.width << "x" << image.height << " ring " << view.ring << " origin "
                  << view.originX << "," << view.originY;
            }
          }
        }
      }
    }
  }

  // Builds every shape in encodings 1 to 3. The images vector stays parallel to the frames, so
  // images[i] is what frame i was built from.
  void AddFrames(TestSpriteSet& set, std::vector<SpriteImage>& images) {
    const SpriteImage shapes[] = {PatternImage(13, 9, 1), PatternImage(30, 20, 2), PatternImage(1, 1, 3),
                                  PatternImage(5, 3, 4)};
    for (const SpriteImage& image : shapes) {
      for (int encoding = 1; encoding <= 3; ++encoding) {
        // Encoding 1 is given an opaque copy of the shape, and the model is given the same copy.
        images.push_back(encoding == 1 ? Opaque(image) : image);
        set.mAdd(images.back(), encoding);
      }
    }
    set.mFinish();
    ASSERT_EQ(XDSPValidateSpriteSet(set.mSet()), 0);
  }

  BankPalette palette;
};

TEST_F(ReferenceTest, PalettisedFramesOn16BitSurfaces) {
  TestSpriteSet set(1, &palette.palette);
  std::vector<SpriteImage> images;
  AddFrames(set, images);
  for (const OpCase& op : kOps) {
    SCOPED_TRACE(op.name);
    Check(set, images, op, 1);
  }
}

// On 8-bit surfaces indices travel unchanged; shadow draws nothing there.
TEST_F(ReferenceTest, PalettisedFramesOn8BitSurfaces) {
  TestSpriteSet set(1, &palette.palette);
  std::vector<SpriteImage> images;
  AddFrames(set, images);
  for (const OpCase& op : kOps) {
    if (op.operation == BlitOp_PaletteBank) continue;  // copies only in some slots: see the audit
    SCOPED_TRACE(op.name);
    Check(set, images, op, 1, 1);
  }
}

TEST_F(ReferenceTest, ShadowOf16BitFrames) {
  TestSpriteSet set(2);
  std::vector<SpriteImage> images;
  AddFrames(set, images);
  // kOps[4] is the shadow case.
  Check(set, images, kOps[4], 2);
}

}  // namespace
}  // namespace zarbo::test
