// The reference model of sprite drawing: per frame pixel, where it lands and
// what it becomes, written without the row walker. Tests compare every member
// routine with it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sprite/frame.h"
#include "content/sprite_encoder.h"

namespace zarbo::test {

enum class RefOp {
  Copy,
  ColourKey,
  Fill,
  KeyedFill,
  Shadow,
  PaletteBank,
  PaletteBankKey,
  Debug,
  Translucent,
  HalfBlend,
  IntensityAlpha,
  IntensityMix,
  AlphaSprite,
  PaletteBankTranslucent,
  AlphaMap,
  AlphaMaps,
  LightMap,
  LightMaps,
  LightMapBank,
  NoDraw,
};

// A map laid over the frame: bytes[r][c] is map row r, map column c; column x
// lies under source column 0 and row max(row, 0) under source row 0.
struct RefMap {
  const std::vector<std::vector<uint8_t>>* bytes = nullptr;
  int x = 0;
  int row = 0;
  uint32_t under(int sx, int sy) const { return (*bytes)[size_t((row > 0 ? row : 0) + sy)][size_t(x + sx)]; }
};

struct RefParams {
  RefOp op = RefOp::Copy;
  const uint16_t* screen = nullptr;  // palette screen table
  int entries = 256;
  int bank = 0;
  uint32_t key = 0;
  uint16_t colour = 0;
  uint16_t colour2 = 0;
  int level = 0;                // translucency level as the caller gave it
  int redShift = 11;            // the intensity operations' level source
  uint16_t halfMask = 0x7bef;   // 0xbdef on 5-5-5 surfaces
  uint16_t* counter = nullptr;  // debug pattern
  int encoding = 1;
  int banks = 1;             // the palette's banks, for the light maps
  std::vector<RefMap> maps;  // the one map, or the summed ones
  bool bytes = false;        // 1-byte destination: indices travel unchanged
  // Frames in the screen's 16-bit format: pixel values are colours (no
  // palette, no bank), keys compare all 16 bits, and colour runs paint the
  // debug pattern from their own counter.
  bool source16 = false;
  uint16_t* runCounter = nullptr;
  uint16_t colourOf(uint32_t v) const { return source16 ? uint16_t(v) : screen[v]; }
  uint32_t keyValue() const { return key & (source16 ? 0xffffu : 0xffu); }
};

// One pixel on a 1-byte destination, where pixels are palette indices. The
// fallback (Debug) copies raw and literal pixels and paints colour runs with
// the counter's low byte.
inline void RefBytePixel(uint16_t& d, uint32_t v, const RefParams& p) {
  const uint32_t key = p.key & 0xff;
  switch (p.op) {
    case RefOp::Copy:
      d = uint16_t(v);
      break;
    case RefOp::ColourKey:
      if (v != key) d = uint16_t(v);
      break;
    case RefOp::PaletteBankKey:
      if (v != key)
        d = uint16_t(p.encoding == 3 ? (uint32_t(p.entries) * uint32_t(p.bank & 0xff) + v) & 0xff : v);
      break;
    case RefOp::Fill:
      d = p.colour & 0xff;
      break;
    case RefOp::KeyedFill:
      if (v != key) d = p.colour & 0xff;
      break;
    case RefOp::Debug:
      if (p.encoding == 3) {
        d = *p.counter & 0xff;
        *p.counter = uint16_t(*p.counter + 0x1111);
      } else {
        d = uint16_t(v);
      }
      break;
    default:
      break;  // the other operations draw nothing on these surfaces
  }
}

// The maps' value under a source pixel: the one map's byte, or the sum of
// every map's byte held at 31 (0 without maps).
inline uint32_t RefMapValue(const RefParams& p, int sx, int sy) {
  if (p.op == RefOp::AlphaMap || p.op == RefOp::LightMap || p.op == RefOp::LightMapBank) {
    return p.maps.at(0).under(sx, sy);
  }
  uint32_t sum = 0;
  for (const RefMap& m : p.maps) sum += m.under(sx, sy);
  return sum > 31 ? 31 : sum;
}

// The channels of a 16-bit colour: 5-5-5 when the half mask says so, else
// 5-6-5. Each is {shift, bits}.
struct RefChannel {
  int shift, bits;
};
inline std::array<RefChannel, 3> RefChannels(uint16_t halfMask) {
  if (halfMask == 0xbdef) return {{{10, 5}, {5, 5}, {0, 5}}};
  return {{{11, 5}, {5, 6}, {0, 5}}};
}

// The level blend of one channel by its definition: five steps, each taking
// half (rounded down) of what is left of the source and of the destination;
// level bit 4 picks the source's first half over the destination's, bit 3 the
// second, and so on.
inline uint32_t RefBlendChannel(uint32_t s, uint32_t d, int level) {
  uint32_t sum = 0;
  for (int step = 1; step <= 5; ++step) {
    const uint32_t hs = s / 2, hd = d / 2;
    s -= hs;
    d -= hd;
    sum += ((level >> (5 - step)) & 1) ? hs : hd;
  }
  return sum;
}

// Channel by channel: the level blend of s over d, or the even mix.
inline uint16_t RefBlend(uint16_t s, uint16_t d, int level, uint16_t halfMask, bool even = false) {
  uint32_t out = 0;
  for (const RefChannel& c : RefChannels(halfMask)) {
    const uint32_t top = (1u << c.bits) - 1;
    const uint32_t cs = (s >> c.shift) & top, cd = (d >> c.shift) & top;
    out |= (even ? cs / 2 + cd / 2 : RefBlendChannel(cs, cd, level)) << c.shift;
  }
  return uint16_t(out);
}

// A 16-bit picture of root width x height pixels.
struct RefPicture {
  int width, height;
  std::vector<uint16_t> pixels;
  uint16_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
};

struct RefView {
  int width, height;  // the view (surface) size
  bool ring = false;
  int originX = 0, originY = 0;  // the view's origin in the root
};

// A frame's pixels as the hit-test readers see them, for frames made
// elsewhere (fonts, loaded sets).
inline SpriteImage RefImageOf(const XDSPSpriteFrame* frame) {
  SpriteImage image(frame->width, frame->height);
  for (int y = 0; y < frame->height; ++y) {
    for (int x = 0; x < frame->width; ++x) {
      uint32_t value = 0;
      if (XDSPGetFramePixel(frame, x, y, &value, 0, 0) != 0) image.at(x, y) = int32_t(value);
    }
  }
  return image;
}

// Draws image (as decoded pixels) at (x, y) of the view onto the picture.
inline void RefDraw(RefPicture& pic, const RefView& view, const SpriteImage& image, int x, int y, bool flipX,
                    bool flipY, const RefParams& p) {
  const int w = image.width, h = image.height;
  // Source columns and rows that are visible, and the first visible view
  // column and row, for the debug pattern, which never mirrors.
  int firstCol = -1, firstRow = -1;
  for (int s = 0; s < w && firstCol < 0; ++s) {
    int vx = x + (flipX ? w - 1 - s : s);
    if (vx >= 0 && vx < view.width) firstCol = s;
  }
  for (int s = 0; s < h && firstRow < 0; ++s) {
    int vy = y + (flipY ? h - 1 - s : s);
    if (vy >= 0 && vy < view.height) firstRow = s;
  }
  const int leftCol = x > 0 ? x : 0, topRow = y > 0 ? y : 0;
  for (int sy = 0; sy < h; ++sy) {
    for (int sx = 0; sx < w; ++sx) {
      int vx = x + (flipX ? w - 1 - sx : sx);
      int vy = y + (flipY ? h - 1 - sy : sy);
      if (vx < 0 || vx >= view.width || vy < 0 || vy >= view.height) continue;
      if (!image.opaque(sx, sy)) continue;
      if (p.op == RefOp::Debug) {
        vx = leftCol + (sx - firstCol);
        vy = topRow + (sy - firstRow);
      }
      int rx = vx + view.originX, ry = vy + view.originY;
      if (view.ring) {
        rx = (vx + view.originX) % pic.width;
        ry = (vy + view.originY) % pic.height;
      }
      uint16_t& d = pic.at(rx, ry);
      uint32_t v = uint32_t(image.at(sx, sy));
      if (p.bytes) {
        RefBytePixel(d, v, p);
        continue;
      }
      switch (p.op) {
        case RefOp::Copy:
          d = p.colourOf(v);
          break;
        case RefOp::ColourKey:
          if (v != p.keyValue()) d = p.colourOf(v);
          break;
        case RefOp::Fill:
          d = p.colour;
          break;
        case RefOp::KeyedFill:
          if (v != p.keyValue()) d = p.colour;
          break;
        case RefOp::Shadow:
          d = uint16_t((d >> 1) & p.halfMask);
          break;
        case RefOp::PaletteBank:
          d = p.screen[p.bank * p.entries + int(v)];
          break;
        case RefOp::PaletteBankKey:
          if (p.source16) {
            if (v != p.keyValue()) d = uint16_t(v);
          } else if (v != (p.key & 0xff)) {
            d = p.screen[p.bank * p.entries + int(v)];
          }
          break;
        case RefOp::Translucent:
        case RefOp::PaletteBankTranslucent: {
          const int bank = p.op == RefOp::Translucent ? 0 : p.bank;
          const uint16_t colour = p.source16 ? uint16_t(v) : p.screen[bank * p.entries + int(v)];
          // Raw and literal pixels are stored at level 31 exactly.
          d = (p.encoding != 3 && p.level == 31) ? colour : RefBlend(colour, d, p.level & 31, p.halfMask);
          break;
        }
        case RefOp::HalfBlend:
          d = RefBlend(p.colourOf(v), d, 0, p.halfMask, true);
          break;
        case RefOp::IntensityAlpha:
        case RefOp::IntensityMix: {
          const int level = int(p.colourOf(v) >> p.redShift) & 31;
          const uint16_t under = p.op == RefOp::IntensityAlpha ? d : p.colour2;
          if (p.encoding == 3) {
            d = RefBlend(p.colour, under, level, p.halfMask);
          } else if (level == 31) {
            d = p.colour;
          } else if (level != 0) {
            d = RefBlend(p.colour, under, level, p.halfMask);
          }
          break;
        }
        case RefOp::AlphaSprite:
          if (p.encoding == 3) {
            d = RefBlend(p.screen[v], d, int(v) & 31, p.halfMask);
          } else if (v == 31) {
            d = p.screen[31];
          } else if (v != 0) {
            d = RefBlend(p.screen[v], d, int(v) & 31, p.halfMask);
          }
          break;
        case RefOp::AlphaMap:
        case RefOp::AlphaMaps: {
          const uint32_t m = RefMapValue(p, sx, sy);
          if (p.encoding == 3) {
            d = RefBlend(p.colourOf(v), d, int(m & 31), p.halfMask);
          } else if (m == 31) {
            d = p.colourOf(v);
          } else if (m != 0) {
            d = RefBlend(p.colourOf(v), d, int(m & 31), p.halfMask);
          }
          break;
        }
        case RefOp::LightMap:
        case RefOp::LightMaps:
        case RefOp::LightMapBank: {
          int64_t bank =
              int64_t(RefMapValue(p, sx, sy)) + (p.op == RefOp::LightMapBank ? int16_t(p.bank) : 0);
          if (bank < 0) bank = 0;
          if (bank > p.banks - 1) bank = p.banks - 1;
          d = p.screen[size_t(bank * p.entries + int64_t(v))];
          break;
        }
        case RefOp::NoDraw:
          break;
        case RefOp::Debug:
          if (p.encoding == 3 && p.runCounter != nullptr) {
            d = *p.runCounter;
            *p.runCounter = uint16_t(*p.runCounter + 0x1111);
          } else if (p.encoding == 3) {
            d = 0;
          } else {
            d = *p.counter;
            *p.counter = uint16_t(*p.counter + 0x1111);
          }
          break;
      }
    }
  }
}

}  // namespace zarbo::test
