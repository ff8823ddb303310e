// Builds sprite frames for tests: an image of pixel values (or transparent
// pixels) is encoded as raw rows, literal runs or colour runs, and frames are
// gathered into a sprite set whose pixel block this object owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zadu/sprite_set.h"

namespace zarbo {

// width x height pixels, row by row; kTransparent marks a transparent pixel.
struct SpriteImage {
  static constexpr int32_t kTransparent = -1;
  int width = 0;
  int height = 0;
  std::vector<int32_t> pixels;

  SpriteImage() = default;
  SpriteImage(int w, int h, int32_t fill = kTransparent) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  int32_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  int32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
  bool opaque(int x, int y) const { return at(x, y) != kTransparent; }
};

struct SpriteEncodeOptions {
  int maxRun = 127;                  // longest opaque run before a new one starts
  int maxGap = 128;                  // longest transparent run
  bool trailingGapAsEndMark = true;  // a row ending in transparent pixels ends with the end mark
  bool endMarkWhenFull = true;       // an end mark also after a row whose runs reach the width
  bool padToEven = true;             // pad byte so that the next row starts at an even offset
};

// Encodes the image's rows (encoding 1, 2 or 3; pixelSize 1 or 2 bytes per
// value). Raw rows take transparent pixels as value 0.
std::vector<uint8_t> EncodeSpriteFrame(const SpriteImage& image, int encoding, int pixelSize,
                                       const SpriteEncodeOptions& options = {});

// A row of hand-written bytes after its length field (for odd layouts); the
// length is filled in.
std::vector<uint8_t> SpriteRow(const std::vector<uint8_t>& body);

class TestSpriteSet {
 public:
  // pixelFormat: 1 for 8-bit palettised sets, 2 or 4 for 16-bit ones.
  explicit TestSpriteSet(int32_t pixelFormat, XDSPPalette* palette = nullptr);
  TestSpriteSet(const TestSpriteSet&) = delete;
  TestSpriteSet& operator=(const TestSpriteSet&) = delete;

  // Adds a frame; returns its number.
  int mAdd(const SpriteImage& image, int encoding, const SpriteEncodeOptions& options = {});
  int mAddEncoded(int width, int height, int encoding, const std::vector<uint8_t>& data);

  // Lays out the pixel block and the frame table; frames and the set stay put
  // from here on. Call before drawing, then validate the set.
  XDSPSpriteSet* mFinish();
  XDSPSpriteSet* mSet() { return &mSetRecord; }
  XDSPSpriteFrame* mFrame(int index) { return &mFrames[size_t(index)]; }
  int mPixelSize() const { return mPixelSize_; }

 private:
  struct Pending {
    int width, height, encoding;
    std::vector<uint8_t> data;
  };
  XDSPSpriteSet mSetRecord{};
  int mPixelSize_;
  std::vector<Pending> mPending;
  std::vector<XDSPSpriteFrame> mFrames;
  std::vector<uint8_t> mBlock;
};

}  // namespace zarbo
