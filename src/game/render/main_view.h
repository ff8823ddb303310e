// Stand-in for the isometric main view, until the renderer is built: its
// camera records, the Main View Draw List, and the pan and volume of an
// object's voice from its place on the screen.
#pragma once

#include <cstdint>

#include "game/render/draw_list.h"
#include "platform/service.h"

namespace zarbo {

class Object;

class MainView {
 public:
  // The screen point of an object: cells are 64 x 32 pixels, x and y of the
  // map running down-right and down-left.
  static void mScreenPoint(const Object& object, int32_t& x, int32_t& y);
  // Stereo pan -127..127 from the screen x relative to the view's middle.
  int32_t mGetSoundPan(const MainViewCamera& camera, const Object& object) const;
  // Volume 0..255-ish from the distance to the view's middle.
  int32_t mGetSoundVolume(const MainViewCamera& camera, const Object& object) const;

  MainViewCamera moCamera;        // the current camera
  MainViewCamera moSecondCamera;  // the camera record of the previous frame
  DrawList moDrawList;            // the "Main View Draw List"
};

inline MainView& XMainView() {
  return XService<MainView>::mGet();
}

}  // namespace zarbo
