// The intensity families (blocks 6 and 7): the red field of each pixel's
// colour (its palette colour, or its own value in frames stored in the
// screen's format) is a level from 0 to 31 at which the record's colour is
// painted, laid over the destination (intensity alpha) or mixed with the
// record's second colour (intensity mix). Text draws tinted glyphs this way.
// The entry puts the surface's red shift into the record's level field.
#include "sprite/blend_ops.h"
#include "sprite/blit_families.h"

namespace zarbo {

namespace {

// The red shift of the record's level field; a shift past the 16 colour bits
// reads level 0. Frames in the screen's format (two-byte sources) take the
// field's five low bits, so shifts of 16 to 31 read 0 and none reaches 32.
template <int S>
uint32_t RedShift(const XDSPBlitParams& p) {
  const uint32_t shift = uint16_t(p.level);
  if constexpr (S == 2) {
    return shift & 31u;
  } else {
    return shift > 16 ? 16 : shift;
  }
}

// Raw and literal pixels: level 0 leaves the destination, 31 paints the
// colour, any other level lays it over the destination. Colour runs: laid
// over at every level, the colour's part once per run.
template <typename D, int S>
struct IntensityAlphaOp {
  using Pixel = D;
  const uint16_t* lookup;
  uint32_t colour;
  uint32_t shift;
  uint32_t mask;
  blit::LevelParts front;  // the colour's part at each level

  IntensityAlphaOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : lookup(p.lookup),
        colour(p.colour),
        shift(RedShift<S>(p)),
        mask(p.halfMask & 0xffff),
        front(colour, mask) {}

  uint32_t mLevel(const uint8_t* src) const {
    return (uint32_t(blit::SourceColour<S>(lookup, src)) >> shift) & 31u;
  }

  template <bool FlipX>
  void span(D* __restrict dst, const uint8_t* __restrict src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t level = mLevel(src + i * S);
      if (level == 0) continue;
      D& d = dst[FlipX ? -i : i];
      d = level == 31 ? D(colour) : D(front.part[level] + XDSPWeightedHalves16(d, level ^ 31u, mask));
    }
  }

  void run(D* __restrict left, const uint8_t* src, int32_t n) {
    const uint32_t level = mLevel(src);
    const uint32_t part = front.part[level];
    const uint32_t back = level ^ 31u;
    for (int32_t i = 0; i < n; ++i) left[i] = D(part + XDSPWeightedHalves16(left[i], back, mask));
  }
};

// As intensity alpha with the second colour in the place of the destination,
// which is therefore never read: each level has one result.
template <typename D, int S>
struct IntensityMixOp {
  using Pixel = D;
  const uint16_t* lookup;
  uint32_t shift;
  uint16_t mix[32];     // colour runs: the blend at every level
  uint16_t single[32];  // raw and literal pixels: level 31 is the colour itself

  IntensityMixOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : lookup(p.lookup), shift(RedShift<S>(p)) {
    const blit::LevelParts front(p.colour, p.halfMask & 0xffff), back(p.colour2, p.halfMask & 0xffff);
    for (uint32_t level = 0; level < 32; ++level) {
      mix[level] = single[level] = uint16_t(front.part[level] + back.part[level ^ 31u]);
    }
    single[31] = p.colour;
  }

  uint32_t mLevel(const uint8_t* src) const {
    return (uint32_t(blit::SourceColour<S>(lookup, src)) >> shift) & 31u;
  }

  template <bool FlipX>
  void span(D* __restrict dst, const uint8_t* __restrict src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t level = mLevel(src + i * S);
      if (level == 0) continue;
      dst[FlipX ? -i : i] = D(single[level]);
    }
  }

  void run(D* left, const uint8_t* src, int32_t n) { blit::FillPixels(left, D(mix[mLevel(src)]), n); }
};

}  // namespace

void XDSPRegisterIntensityFamilies(XDSPBlitRegistry& registry) {
  blit::RegisterBlock<IntensityAlphaOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 6,
                                                     XDSPBlitBehaviour::IntensityAlpha);
  blit::RegisterBlock<IntensityMixOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 7,
                                                   XDSPBlitBehaviour::IntensityMix);
  blit::RegisterBlock<IntensityAlphaOp, uint16_t, 2>(registry, XDSPBlitTable16, 6,
                                                     XDSPBlitBehaviour::IntensityAlpha);
  blit::RegisterBlock<IntensityMixOp, uint16_t, 2>(registry, XDSPBlitTable16, 7,
                                                   XDSPBlitBehaviour::IntensityMix);
}

}  // namespace zarbo
