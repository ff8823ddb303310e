// The palette bank families (blocks 13 and 17): colours from a chosen bank of
// the active palette, with or without a key index. The entry has checked that
// the bank lies inside the palette.
#include "sprite/blit_families.h"
#include "sprite/lookup_ops.h"

namespace zarbo {

namespace {

const uint16_t* BankTable(const XDSPBlitParams& p) {
  return p.lookup + int32_t(p.bank) * p.activePalette->entries;
}

template <typename D, int S>
struct PaletteBankOp : blit::LookupCopy<D, S> {
  PaletteBankOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : blit::LookupCopy<D, S>(BankTable(p)) {}
};

template <typename D, int S>
struct PaletteBankKeyOp : blit::LookupKey<D, S> {
  PaletteBankKeyOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : blit::LookupKey<D, S>(BankTable(p), p.key) {}
};

}  // namespace

void XDSPRegisterPaletteBankFamilies(XDSPBlitRegistry& registry) {
  blit::RegisterBlock<PaletteBankOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 13,
                                                  XDSPBlitBehaviour::PaletteBank);
  blit::RegisterBlock<PaletteBankKeyOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 17,
                                                     XDSPBlitBehaviour::PaletteBankColourKey);
}

}  // namespace zarbo
