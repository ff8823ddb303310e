// The functors of the map families: the alpha rule (a level per pixel from
// the maps) and the light rule (a palette bank per pixel from the maps, with
// or without a base bank). Both walk their maps through a cursor policy of
// map_walk.h and read the byte under each pixel's own source column.
#pragma once

#include "sprite/blend.h"
#include "sprite/blit_families.h"
#include "sprite/map_walk.h"

namespace zarbo::blit {

// The row hooks of a map functor move its cursor policy.
template <typename MapsT>
struct MapHooks {
  using Maps = MapsT;
  static constexpr bool kColumns = true;
  Maps maps;

  explicit MapHooks(XDSPBlitParams& p) : maps(p) {}
  void rowPassed() { maps.rowPassed(); }
  void rowStart(int32_t firstColumn) { maps.rowStart(firstColumn); }
  void rowEnd() { maps.rowEnd(); }
};

// A map value m is a level. Raw and literal pixels: 0 leaves the destination
// (not even rewritten), 31 stores the colour, anything else blends at m's
// five low bits (so 32 blends at level 0 and 63 at level 31). Colour runs:
// every pixel blends at m's five low bits, 0 and 31 included.
template <typename D, int S, typename MapsT>
struct AlphaMapRule : MapHooks<MapsT> {
  using Pixel = D;
  const uint16_t* lookup;
  uint32_t mask;

  AlphaMapRule(const XDSPBlitTarget&, XDSPBlitParams& p, uint32_t)
      : MapHooks<MapsT>(p), lookup(p.lookup), mask(p.halfMask & 0xffff) {}

  template <bool FlipX>
  void span(D* __restrict dst, const uint8_t* __restrict src, int32_t n, int32_t column) {
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t m = this->maps.at(column + i);
      if (m == 0) continue;
      D& d = dst[FlipX ? -i : i];
      const uint16_t s = SourceColour<S>(lookup, src + i * S);
      d = m == 31 ? D(s) : D(XDSPBlendLevel(s, uint16_t(d), m, mask));
    }
  }

  template <bool FlipX>
  void run(D* __restrict left, const uint8_t* src, int32_t n, int32_t column) {
    const uint16_t s = SourceColour<S>(lookup, src);
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t m = this->maps.at(FlipX ? column + (n - 1 - i) : column + i);
      left[i] = D(XDSPBlendLevel(s, uint16_t(left[i]), m, mask));
    }
  }
};

// A map value m (plus the record's bank with Offset) is a palette bank: below
// 0 it counts as 0, past the palette's last bank as the last bank. Every
// drawn pixel is a plain store of its index's colour in that bank.
template <typename D, int S, typename MapsT, bool Offset>
struct LightMapRule : MapHooks<MapsT> {
  using Pixel = D;
  // Summed maps give few values: each one's bank start is worked out once per
  // call. A single map's byte goes through the arithmetic per pixel.
  static constexpr bool kTable = MapsT::kValues <= 32;
  const uint16_t* lookup;
  int32_t entries;
  int32_t lastBank;
  int32_t base;
  const uint16_t* starts[kTable ? MapsT::kValues : 1];

  LightMapRule(const XDSPBlitTarget&, XDSPBlitParams& p, uint32_t)
      : MapHooks<MapsT>(p),
        lookup(p.lookup),
        entries(p.activePalette->entries),
        lastBank(p.activePalette->banks - 1),
        base(Offset ? int32_t(p.bank) : 0) {
    if constexpr (kTable) {
      for (uint32_t value = 0; value < MapsT::kValues; ++value) starts[value] = BankStart(value);
    }
  }

  // The first entry of the bank that map value value names.
  const uint16_t* BankStart(uint32_t value) const {
    int32_t b = base + int32_t(value);
    b = b < 0 ? 0 : b;
    b = b < lastBank ? b : lastBank;
    return lookup + b * entries;
  }

  const uint16_t* bankAt(int32_t column) const {
    if constexpr (kTable) {
      return starts[this->maps.at(column)];
    } else {
      return BankStart(this->maps.at(column));
    }
  }

  template <bool FlipX>
  void span(D* __restrict dst, const uint8_t* __restrict src, int32_t n, int32_t column) {
    for (int32_t i = 0; i < n; ++i) dst[FlipX ? -i : i] = D(bankAt(column + i)[src[i * S]]);
  }

  template <bool FlipX>
  void run(D* __restrict left, const uint8_t* src, int32_t n, int32_t column) {
    const uint32_t v = src[0];
    for (int32_t i = 0; i < n; ++i) left[i] = D(bankAt(FlipX ? column + (n - 1 - i) : column + i)[v]);
  }
};

}  // namespace zarbo::blit
