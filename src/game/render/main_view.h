// Stand-in for the isometric main view, until the renderer is built: its
// camera records, the passes it puts in the Main View Draw List, what the
// overlay items read from it (misc sprite set, font, scroll remainder), and
// the pan and volume of an object's voice from its place on the screen.
#pragma once

#include <cstdint>

#include "game/render/draw_list.h"
#include "platform/service.h"
#include "zadu/fixed.h"

namespace zarbo {

class Object;
class SceneItem;
struct XDSPFont;
struct XDSPSpriteSet;

struct MainViewCamera {
  int32_t viewX = 0;  // screen point of the view's top left corner
  int32_t viewY = 0;
  int32_t remainderX = 0;  // the scroll position less its cell-aligned part
  int32_t remainderY = 0;
};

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
  // The frame-ready flag (bit 0 of the frame flags): set by the post step.
  int32_t mFrameReady();

  // The steps the passes of the Main View Draw List run.
  void mCollect(const MainViewCamera& camera);
  void mSortPass() {}
  void mDrawPass() {}
  void mPostPass();
  // A scene item of the frame (the first 256 are kept).
  void mAddSceneItem(SceneItem* item);

  // What the overlay items draw with.
  XDSPSpriteSet* mGetMiscSprites() const { return mpMiscSprites; }
  XDSPFont* mGetFont() const { return mpFont; }
  // The scroll remainder of the camera record the frame draws with.
  void mGetScrollRemainder(int32_t& x, int32_t& y) const {
    x = moDrawCamera.remainderX;
    y = moDrawCamera.remainderY;
  }

  int32_t miInitialised = 0;
  int32_t miWidth = 0, miHeight = 0;
  int32_t miScrollingEnabled = 0;
  uint32_t muFrameFlags = 0;  // bit 0: a picture was queued during the last world update
  uint32_t muPhaseFlags = 0;  // bit 1: the day phase changed
  uint32_t muNightFlags = 0;  // bit 0: night
  int32_t miDayPhase = 0;
  int32_t miPicturesDrawn = 0;
  int32_t miSceneItems = 0;       // scene items collected this frame
  MainViewCamera moCamera;        // the current camera
  MainViewCamera moSecondCamera;  // the camera record of the previous frame
  MainViewCamera moDrawCamera;    // the copy the collect step took
  XDSPSpriteSet* mpMiscSprites = nullptr;
  XDSPFont* mpFont = nullptr;
  // The view limits in cells, which scrolling keeps inside (a script command sets them).
  int32_t miViewMinX = 0, miViewMinY = 0, miViewMaxX = 127, miViewMaxY = 127;
};

// The main view's passes in its draw list: each runs one step of the view.
class MainViewCollectPass : public DrawItem {
 public:
  explicit MainViewCollectPass(const MainViewCamera& camera) : moCamera(camera) {}
  void mDraw() override;
  MainViewCamera moCamera;
};
class MainViewSortPass : public DrawItem {
 public:
  void mDraw() override;
};
class MainViewDrawPass : public DrawItem {
 public:
  void mDraw() override;
};
class MainViewPostPass : public DrawItem {
 public:
  void mDraw() override;
};

inline MainView& XMainView() {
  return XService<MainView>::mGet();
}

}  // namespace zarbo
