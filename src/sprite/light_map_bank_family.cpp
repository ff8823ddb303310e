// The light map with bank offset (block 11, whatever the map count): as the
// one-map light map, with the record's bank added to the map byte; the bank
// is brought into 0 .. the palette's last bank.
#include "sprite/blit_families.h"
#include "sprite/map_ops.h"

namespace zarbo {

namespace {

template <typename D, int S>
using LightMapBankOp = blit::LightMapRule<D, S, blit::OneMap, true>;

}  // namespace

void XDSPRegisterLightMapBankFamily(XDSPBlitRegistry& registry) {
  blit::RegisterMapBlock<LightMapBankOp, uint16_t, 1>(registry, XDSPBlitTable8On16, 11,
                                                      XDSPBlitBehaviour::LightMapBank);
}

}  // namespace zarbo
