/*
 * Turns an object's 16.16 fixed-point map position into screen pixels, and derives its sound pan
 * and volume from where that point lies against the camera's view.
 */
#include "game/render/main_view.h"

#include <algorithm>
#include <cstdlib>

#include "game/object/object.h"

namespace zarbo {

template <>
MainView& XService<MainView>::mDefault() {
  static MainView view;
  return view;
}

void MainView::mScreenPoint(const Object& object, int32_t& x, int32_t& y) {
  int64_t px = object.position.x.raw;
  int64_t py = object.position.y.raw;
  // The raw values are 16.16, so one cell along map x (raw 0x10000) gives x = 32 and y = 16, which
  // is half of a 64 x 32 cell.
  x = static_cast<int32_t>(((px - py) * 32) >> 16);
  y = static_cast<int32_t>(((px + py) * 16) >> 16);
}

int32_t MainView::mGetSoundPan(const MainViewCamera& camera, const Object& object) const {
  int32_t x = 0, y = 0;
  mScreenPoint(object, x, y);
  // The offset is taken from 400 pixels right of the view's left edge and clamped; at +400 the pan
  // is 400 * 12700 / 40000 = 127.
  int32_t d = std::clamp(x - camera.viewX - 400, -400, 400);
  return d * 12700 / 40000;
}

int32_t MainView::mGetSoundVolume(const MainViewCamera& camera, const Object& object) const {
  int32_t x = 0, y = 0;
  mScreenPoint(object, x, y);
  int32_t d = x - camera.viewX - 400;
  int32_t e = std::abs(d) <= 400 ? 0 : std::abs(d) - 400;
  if (e > 200) return 0;
  int32_t dy = std::clamp(y - camera.viewY, 0, 600);
  // e is how far the point lies beyond the ±400 band, and past 200 the voice is silent; with e =
  // 0, dy = 0 gives 205 and dy = 600 gives 255.
  return (200 - e) * (205 + dy * 50 / 600) / 200;
}

}  // namespace zarbo
