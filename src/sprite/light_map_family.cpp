// The light map families (blocks 10 and 15): every opaque pixel drawn in the
// colour of its index in the palette bank that the map under it names (block
// 10: the record's one map) or that the sum of several maps names, held at 31
// (block 15). Banks past the palette's last count as the last.
#include "sprite/blit_families.h"
#include "sprite/map_ops.h"

namespace zarbo {

namespace {

template <typename D, int S>
using LightMapOp = blit::LightMapRule<D, S, blit::OneMap, false>;

template <typename D, int S>
using LightMapsOp = blit::LightMapRule<D, S, blit::SeveralMaps, false>;

}  // namespace

void XDSPRegisterLightMapFamilies(XDSPBlitRegistry& registry) {
  blit::RegisterMapBlock<LightMapOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 10,
                                                  XDSPBlitBehaviour::LightMap);
  blit::RegisterMapBlock<LightMapsOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 15,
                                                   XDSPBlitBehaviour::LightMaps);
}

}  // namespace zarbo
