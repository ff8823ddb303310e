// Stand-in for the isometric main view, until the renderer is built: its
// camera records, the Main View Draw List, and the pan and volume of an
// object's voice from its place on the screen.
#pragma once

#include <cstdint>

#include "game/render/draw_list.h"
#include "zadu/fixed.h"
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

  // The screen parts the game core drives (until the view is built).
  int32_t mInit(int32_t width, int32_t height);
  int32_t mShutdown(int32_t keepMeshes);
  void mFreeMeshes();
  int32_t mExecuteDrawList();
  void mEdgeScroll(int32_t mouseX, int32_t mouseY);
  void mTickAnims();
  void mSetCameraTarget(const FixedVector3& position);
  void mInitMarkerAnims();
  // The frame-ready flag: set once the Main View Draw List closed a frame.
  int32_t mFrameReady();

  int32_t miInitialised = 0;
  int32_t miWidth = 0, miHeight = 0;
  int32_t miScrollingEnabled = 0;
  uint32_t muFrameFlags = 0;  // bit 0: a picture was queued during the last world update
  uint32_t muPhaseFlags = 0;  // bit 1: the day phase changed
  uint32_t muNightFlags = 0;  // bit 0: night
  int32_t miDayPhase = 0;
  int32_t miPicturesDrawn = 0;
  int32_t miFramesSeen = 0;
  MainViewCamera moCamera;        // the current camera
  MainViewCamera moSecondCamera;  // the camera record of the previous frame
  DrawList moDrawList;            // the "Main View Draw List"
};

inline MainView& XMainView() {
  return XService<MainView>::mGet();
}

}  // namespace zarbo
