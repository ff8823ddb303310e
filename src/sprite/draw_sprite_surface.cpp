// The sprite drawing entry on display surfaces: views, ring views and locks.
#include "sprite/converted_frames.h"
#include "sprite/draw_sprite.h"
#include "zadu/surface.h"

namespace zarbo {

int32_t XDSPDrawSprite(XDSPSurface* surface, XDSPSpriteFrame* frame, int32_t x, int32_t y, uint32_t flags,
                       XDSPBlitParams* params) {
  if (surface == nullptr || frame == nullptr) return 7;
  if (params == nullptr) {
    // A zeroed record of the entry's own stands in for a missing one.
    XDSPBlitParams own{};
    return XDSPDrawSprite(surface, frame, x, y, flags, &own);
  }
  const bool view = (surface->flags & XDSPSurface_View) != 0 && surface->parent != nullptr;
  const bool ring = view && (surface->flags & XDSPSurface_RingView) != 0;
  XDSPSurface* const root = XDSPRoot(surface);
  const XDSPRingShape shape{surface->x, surface->y, root->width, root->height};
  uint32_t clip = 0;
  if (!XDSPClipSprite(surface->width, surface->height, ring ? &shape : nullptr, frame->width, frame->height,
                      x, y, flags, *params, clip)) {
    return 7;
  }
  // A ring view draws on its root, in root coordinates.
  XDSPSurface* const target = ring ? root : surface;
  XDSPBlitChoice choice;
  int32_t result = XDSPChooseBlitRoutine(frame, target->pixelFormat, target->bytesPerPixel, target->redShift,
                                         flags, *params, choice);
  if (result != 0) return result;

  // Lock: a surface the caller locked stays locked; one the entry locks is
  // unlocked again before it returns.
  bool unlock = false;
  if (target != root) {
    unlock = root->locked == 0;
    if ((target->locked == 0 || root->locked == 0) && XDSPLockSurface(target) != 0) return 1;
  } else if (target->locked == 0) {
    if (XDSPLockSurface(target) != 0) return 1;
    unlock = true;
  }
  if (target->pixels == nullptr) {
    if (unlock) XDSPUnlockSurface(target);
    return 1;
  }
  const XDSPBlitTarget pixels{target->pixels, target->pitch,       target->width,
                              target->height, target->pixelFormat, target->bytesPerPixel};
  if (!XDSPDrawConvertedFrame(pixels, frame, x, y, choice, *params, clip))
    result = choice.routine(pixels, frame, x, y, choice.flags, params, clip);
  if (unlock) XDSPUnlockSurface(target);
  return result;
}

}  // namespace zarbo
