// The palette bank families (blocks 13 and 17): colours from a chosen bank of
// the active palette, with or without a key index. The entry has checked that
// the bank lies inside the palette.
#include "sprite/blit_families.h"

namespace zarbo {

namespace {

const uint16_t* BankTable(const XDSPBlitParams& p) {
  return p.lookup + int32_t(p.bank) * p.activePalette->entries;
}

template <typename D, int S>
struct PaletteBankOp {
  using Pixel = D;
  const uint16_t* lookup;

  PaletteBankOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t) : lookup(BankTable(p)) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[FlipX ? -i : i] = D(lookup[src[i * S]]);
  }

  void run(D* left, const uint8_t* src, int32_t n) { blit::FillPixels(left, D(lookup[src[0]]), n); }
};

template <typename D, int S>
struct PaletteBankKeyOp {
  using Pixel = D;
  const uint16_t* lookup;
  uint32_t key;

  PaletteBankKeyOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : lookup(BankTable(p)), key(p.key & 0xff) {}

  template <bool FlipX>
  void span(D* dst, const uint8_t* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      uint32_t index = src[i * S];
      if (index != key) dst[FlipX ? -i : i] = D(lookup[index]);
    }
  }

  void run(D* left, const uint8_t* src, int32_t n) {
    if (src[0] != key) blit::FillPixels(left, D(lookup[src[0]]), n);
  }
};

}  // namespace

void XDSPRegisterPaletteBankFamilies(XDSPBlitRegistry& registry) {
  blit::RegisterBlock<PaletteBankOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 13, XDSPBlitBehaviour::PaletteBank);
  blit::RegisterBlock<PaletteBankKeyOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 17,
                                                     XDSPBlitBehaviour::PaletteBankColourKey);
}

}  // namespace zarbo
