// The alpha map families (blocks 9 and 14): every opaque pixel's colour (its
// palette colour, or its own value in frames stored in the screen's format)
// laid over the destination at a level read from the map under it
// (block 9: the record's one map) or from the sum of several maps, held at
// 31 (block 14: the records at maps; a negative count sums nothing).
#include "sprite/blit_families.h"
#include "sprite/map_ops.h"

namespace zarbo {

namespace {

template <typename D, int S>
using AlphaMapOp = blit::AlphaMapRule<D, S, blit::OneMap>;

template <typename D, int S>
using AlphaMapsOp = blit::AlphaMapRule<D, S, blit::SeveralMaps>;

}  // namespace

void XDSPRegisterAlphaMapFamilies(XDSPBlitRegistry& registry) {
  blit::RegisterMapBlock<AlphaMapOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 9,
                                                  XDSPBlitBehaviour::AlphaMap);
  blit::RegisterMapBlock<AlphaMapsOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 14,
                                                   XDSPBlitBehaviour::AlphaMaps);
  blit::RegisterMapBlock<AlphaMapOp, uint16_t, 2>(registry, XDSPBlitTable16, 9, XDSPBlitBehaviour::AlphaMap);
  blit::RegisterMapBlock<AlphaMapsOp, uint16_t, 2>(registry, XDSPBlitTable16, 14,
                                                   XDSPBlitBehaviour::AlphaMaps);
}

}  // namespace zarbo
