// Stand-in for the main view's screen work until the rendering issue builds
// it: it keeps the sizes and flags the game core sets and reads, and counts
// the pictures it was asked to draw. The object manager's update queues a
// picture into the Main View Draw List each tick; closing that frame marks
// the picture ready, as the real view does.
#include "game/object/object_manager.h"
#include "game/render/main_view.h"
#include "game/render/mesh_renderer.h"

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

void MainView::mFreeMeshes() { XMeshRenderer().mFreeMeshes(); }

int32_t MainView::mExecuteDrawList() {
  ++miPicturesDrawn;
  return 1;
}

void MainView::mEdgeScroll(int32_t, int32_t) {}
void MainView::mTickAnims() {}
void MainView::mSetCameraTarget(const FixedVector3&) {}
void MainView::mInitMarkerAnims() {}

int32_t MainView::mFrameReady() {
  if (moDrawList.miFramesEnded != miFramesSeen) {
    miFramesSeen = moDrawList.miFramesEnded;
    muFrameFlags |= 1u;
  }
  return static_cast<int32_t>(muFrameFlags & 1u);
}

}  // namespace zarbo
