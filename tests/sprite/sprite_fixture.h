// Shared pieces of the sprite tests: a guarded pixel buffer with a pitch wider
// than its rows, a palette whose screen entries encode their own bank and
// index, test images, and a draw through the entry's steps onto a plain or
// ring-shaped target.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "sprite/blit.h"
#include "sprite/draw_sprite.h"
#include "sprite/frame.h"
#include "sprite_reference.h"
#include "content/sprite_encoder.h"

namespace zarbo::test {

constexpr int kGuard = 64;

// Pixels of width x height with pitchPixels per row, guard bytes before and
// after, every byte preset to a known pattern.
class GuardedTarget {
 public:
  GuardedTarget(int width, int height, int bytesPerPixel, int pitchPixels, uint16_t format = 0x42)
      : mWidth(width), mHeight(height), mBpp(bytesPerPixel), mPitch(pitchPixels * bytesPerPixel) {
    mBytes.resize(size_t(kGuard) * 2 + size_t(mPitch) * height);
    uint32_t s = 12345;
    for (uint8_t& b : mBytes) {
      s = s * 1103515245u + 12345u;
      b = uint8_t(s >> 16);
    }
    mInitial = mBytes;
    mTarget.pixels = mBytes.data() + kGuard;
    mTarget.pitch = mPitch;
    mTarget.width = width;
    mTarget.height = height;
    mTarget.pixelFormat = format;
    mTarget.bytesPerPixel = uint16_t(bytesPerPixel);
  }

  void mReset() { mBytes = mInitial; }
  const XDSPBlitTarget& mTargetRecord() const { return mTarget; }
  uint16_t mPixel(int x, int y) const {
    const uint8_t* p = mBytes.data() + kGuard + size_t(y) * mPitch + size_t(x) * mBpp;
    return mBpp == 2 ? uint16_t(p[0] | (p[1] << 8)) : p[0];
  }

  // The picture of the initial pixels, for the reference model.
  RefPicture mInitialPicture() const {
    RefPicture pic{mWidth, mHeight, std::vector<uint16_t>(size_t(mWidth) * mHeight)};
    for (int y = 0; y < mHeight; ++y) {
      for (int x = 0; x < mWidth; ++x) {
        const uint8_t* p = mInitial.data() + kGuard + size_t(y) * mPitch + size_t(x) * mBpp;
        pic.at(x, y) = mBpp == 2 ? uint16_t(p[0] | (p[1] << 8)) : p[0];
      }
    }
    return pic;
  }

  // The whole buffer as it should be with the picture's pixels in place.
  std::vector<uint8_t> mExpected(const RefPicture& pic) const {
    std::vector<uint8_t> out = mInitial;
    for (int y = 0; y < mHeight; ++y) {
      for (int x = 0; x < mWidth; ++x) {
        uint8_t* p = out.data() + kGuard + size_t(y) * mPitch + size_t(x) * mBpp;
        p[0] = uint8_t(pic.pixels[size_t(y) * mWidth + x]);
        if (mBpp == 2) p[1] = uint8_t(pic.pixels[size_t(y) * mWidth + x] >> 8);
      }
    }
    return out;
  }

  const std::vector<uint8_t>& mBuffer() const { return mBytes; }
  bool mUnchanged() const { return mBytes == mInitial; }
  int mWidth, mHeight;

 private:
  int mBpp, mPitch;
  std::vector<uint8_t> mBytes, mInitial;
  XDSPBlitTarget mTarget;
};

// 256 entries per bank; entry i of bank b is 0x8000 | b << 8 | i.
// One operation of a sweep: the entry's operation, the reference model's,
// and the palette bank it draws from.
struct OpCase {
  const char* name;
  uint32_t operation;
  RefOp ref;
  int bank;
};

struct BankPalette {
  std::vector<uint16_t> screen;
  XDSPPalette palette;
  explicit BankPalette(int banks = 3) : screen(size_t(banks) * 256) {
    for (int b = 0; b < banks; ++b) {
      for (int i = 0; i < 256; ++i) screen[size_t(b) * 256 + i] = uint16_t(0x8000 | (b << 8) | i);
    }
    palette.entries = 256;
    palette.banks = banks;
    palette.screen = screen.data();
    palette.screenBytes = 2;
  }
};

// An image with transparent holes, runs of equal values (some equal to
// kKey), and transparent row ends; raw frames take it made opaque.
constexpr uint32_t kKey = 7;

inline SpriteImage PatternImage(int w, int h, uint32_t seed) {
  SpriteImage image(w, h);
  uint32_t s = seed;
  for (int y = 0; y < h; ++y) {
    int x = 0;
    while (x < w) {
      s = s * 1103515245u + 12345u;
      int n = 1 + int((s >> 16) % 6);
      int kind = int((s >> 8) % 4);
      int32_t v = kind == 0 ? int32_t(kKey) : int32_t(1 + ((s >> 20) % 200));
      for (int i = 0; i < n && x < w; ++i, ++x) {
        if (kind == 3) continue;  // transparent
        image.at(x, y) = kind == 2 ? int32_t(1 + ((s >> (i % 16)) % 250)) : v;
      }
    }
  }
  // One row ends early and one is fully transparent when the frame is tall enough.
  if (h > 3) {
    for (int x = w / 2; x < w; ++x) image.at(x, 1) = SpriteImage::kTransparent;
    for (int x = 0; x < w; ++x) image.at(x, 2) = SpriteImage::kTransparent;
  }
  return image;
}

// The image with its values spread over all 16 bits, for frames stored in the
// screen's format (every red, green and blue field occurs); the key value
// stays the key.
inline SpriteImage Wide16(const SpriteImage& image) {
  SpriteImage out = image;
  for (int32_t& v : out.pixels) {
    if (v != SpriteImage::kTransparent && v != int32_t(kKey)) v = int32_t((uint32_t(v) * 0x9e3779b1u) >> 16);
  }
  return out;
}

inline SpriteImage Opaque(const SpriteImage& image) {
  SpriteImage out = image;
  for (int32_t& v : out.pixels) {
    if (v == SpriteImage::kTransparent) v = 0;
  }
  return out;
}

// The entry's steps onto a plain or ring-shaped target.
inline int32_t DrawEntry(const XDSPBlitTarget& target, const RefView& view, XDSPSpriteFrame* frame, int32_t x,
                         int32_t y, uint32_t flags, XDSPBlitParams* params, uint32_t* clipOut = nullptr,
                         uint16_t redShift = 11) {
  if (!view.ring) return XDSPDrawSpriteOnTarget(target, redShift, frame, x, y, flags, params);
  XDSPBlitParams own{};
  XDSPBlitParams& p = params != nullptr ? *params : own;
  XDSPRingShape ring{view.originX, view.originY, target.width, target.height};
  uint32_t clip = 0;
  if (!XDSPClipSprite(view.width, view.height, &ring, frame->width, frame->height, x, y, flags, p, clip))
    return 7;
  if (clipOut != nullptr) *clipOut = clip;
  XDSPBlitChoice choice;
  int32_t result =
      XDSPChooseBlitRoutine(frame, target.pixelFormat, target.bytesPerPixel, redShift, flags, p, choice);
  if (result != 0) return result;
  return choice.routine(target, frame, x, y, choice.flags, &p, clip);
}

}  // namespace zarbo::test
