// The do-nothing member routine (see no_draw_family.cpp).
#pragma once

#include "sprite/blit.h"

namespace zarbo {

int32_t XDSPBlitNoDraw(const XDSPBlitTarget& target, const XDSPSpriteFrame* frame, int32_t x, int32_t y,
                       uint32_t flags, XDSPBlitParams* params, uint32_t clip);

}  // namespace zarbo
