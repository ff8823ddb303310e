// The routine that walks nothing onto the surface: the slots where an
// operation is not carried out (blending operations on 8-bit surfaces) hold
// it. It stores nothing, reads no parameter and returns 0.
#include "sprite/no_draw_family.h"

namespace zarbo {

int32_t XDSPBlitNoDraw(const XDSPBlitTarget&, const XDSPSpriteFrame*, int32_t, int32_t, uint32_t,
                       XDSPBlitParams*, uint32_t) {
  return 0;
}

}  // namespace zarbo
