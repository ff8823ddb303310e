// Stand-in for the main view's screen work until the rendering issue builds
// it: it keeps the sizes and flags the game core sets and reads, counts the
// pictures it was asked to draw and the scene items handed to it, and runs the
// overlay and post lists from its steps as the real view does: the collect
// step opens the "Non Interrupt" list on the screen, the post step runs the
// "Post Draw List", closes and runs the "Non Interrupt" list and marks the
// picture ready.
#include "game/object/object_manager.h"
#include "game/render/draw_items.h"
#include "game/render/main_view.h"
#include "game/render/mesh_renderer.h"
#include "game/render/scene_item.h"
#include "zadu/display.h"

namespace zarbo {

int32_t MainView::mInit(int32_t width, int32_t height) {
  miWidth = width;
  miHeight = height;
  miScrollingEnabled = 1;
  miInitialised = 1;
  return miInitialised;
}

int32_t MainView::mShutdown(int32_t keepMeshes) {
  if (!keepMeshes) mFreeMeshes();
  miInitialised = 0;
  return 1;
}

void MainView::mFreeMeshes() {
  XMeshRenderer().mFreeMeshes();
}

int32_t MainView::mExecuteDrawList() {
  ++miPicturesDrawn;
  XMainViewDrawList().mExecute();
  return 1;
}

void MainView::mEdgeScroll(int32_t, int32_t) {}
void MainView::mTickAnims() {}
void MainView::mSetCameraTarget(const FixedVector3&) {}
void MainView::mInitMarkerAnims() {}

int32_t MainView::mFrameReady() {
  return static_cast<int32_t>(muFrameFlags & 1u);
}

void MainView::mCollect(const MainViewCamera& camera) {
  NonInterruptDrawList& overlays = XNonInterruptDrawList();
  overlays.mBeginFrame();
  overlays.mAdd<DrawItemSetTarget>(XDSPScreen());
  moDrawCamera = camera;
  miSceneItems = 0;
}

void MainView::mAddSceneItem(SceneItem*) {
  if (miSceneItems < 256) ++miSceneItems;
}

void MainView::mPostPass() {
  XPostDrawList().mExecute();
  NonInterruptDrawList& overlays = XNonInterruptDrawList();
  overlays.mEndFrame();
  overlays.mExecute();
  muFrameFlags |= 1u;
}

void MainViewCollectPass::mDraw() {
  XMainView().mCollect(moCamera);
}
void MainViewSortPass::mDraw() {
  XMainView().mSortPass();
}
void MainViewDrawPass::mDraw() {
  XMainView().mDrawPass();
}
void MainViewPostPass::mDraw() {
  XMainView().mPostPass();
}

void SceneItem::mDraw() {
  XMainView().mAddSceneItem(this);
}

}  // namespace zarbo
