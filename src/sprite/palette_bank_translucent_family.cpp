// The palette bank with translucency family (block 16): colours from a chosen
// bank of the active palette, laid over the destination at the record's
// level. Unlike plain translucency it also draws at level 0. The entry has
// checked that the bank lies inside the palette.
#include "sprite/blend_ops.h"
#include "sprite/blit_families.h"

namespace zarbo {

namespace {

template <typename D, int S>
struct PaletteBankTranslucentOp : blit::LevelBlend<D, S> {
  PaletteBankTranslucentOp(const XDSPBlitTarget&, const XDSPBlitParams& p, uint32_t)
      : blit::LevelBlend<D, S>(p.lookup + int32_t(p.bank) * p.activePalette->entries, p.level, p.halfMask) {}
};

}  // namespace

void XDSPRegisterPaletteBankTranslucentFamily(XDSPBlitRegistry& registry) {
  blit::RegisterBlock<PaletteBankTranslucentOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 16,
                                                             XDSPBlitBehaviour::PaletteBankTranslucent);
}

}  // namespace zarbo
