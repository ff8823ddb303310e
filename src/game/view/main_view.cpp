/*
 * Draws the isometric map through a ring surface bigger than the view: scrolling moves the ring's
 * origin and redraws only the cells that changed, and a jump of more than half the ring redraws
 * everything. A frame runs as the collect, sort, draw and post passes at the end. Collect updates
 * the mouse and picking and resets cells. Sort orders the scene items by depth, places lights and
 * computes the command mode. Draw draws the items, finds the hovered one and copies the ring to
 * the screen, and post runs the overlay draw lists. moCamera is changed by scrolling, while
 * moSecondCamera is the copy each frame draws with. Iso-plane pixels and 16.16 world coordinates
 * convert with IsoToWorld and WorldToIso.
 */
#include "game/view/main_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/data/game_settings.h"
#include "game/world/world.h"
#include "game/map/map.h"
#include "game/object/object.h"
#include "game/object/object_manager.h"
#include "game/objects/building.h"
#include "game/objects/polygonal_object.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/graphics_manager.h"
#include "game/graphics/mesh_renderer.h"
#include "game/view/scene_item.h"
#include "platform/dialogs.h"
#include "zadu/display.h"
#include "zadu/font.h"
#include "zadu/pointer.h"
#include "zadu/rect_copy.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"

namespace zarbo {

// The overlay service defaults to the main view singleton, so both services share one object.
template <>
OverlayView& XService<OverlayView>::mDefault() {
  return XMainView();
}

template <>
MainView& XService<MainView>::mDefault() {
  // A function-local static, built on first use.
  static MainView view;
  return view;
}

namespace {

// Half of one 16.16 unit, and the mask of its fraction bits.
constexpr int32_t kHalfCell = 0x8000;
constexpr int32_t kFractionMask = 0xffff;
// A pointer within 4 pixels of a screen side scrolls. Side speed changes by 24 per step up to 128,
// vertical speed by 12 up to 64.
constexpr int32_t kEdge = 4;
constexpr int32_t kSideStep = 24, kSideMax = 128;
constexpr int32_t kVerticalStep = 12, kVerticalMax = 64;
// Settings bit that adds the mouse-following test lights; the radius is in raw fixed units.
constexpr uint32_t kDebugFlag = 1u;
constexpr int32_t kDebugRadius = 200000;

int32_t Wrap32(int64_t value) {
  // Keeps the low 32 bits, so out-of-range values wrap rather than saturate.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// World x and y of an iso-plane point (z 0).
void IsoToWorld(int64_t x, int64_t y, int64_t& worldX, int64_t& worldY) {
  // The inverse of WorldToIso: iso (4098, 10) gives world (22528, 18432), and WorldToIso maps that
  // back to (4098, 10).
  const int64_t half = FloorShift(x - 4096, 1);
  worldX = (y + half) * 2048;
  worldY = (y - half) * 2048;
}

void WorldToIso(int64_t worldX, int64_t worldY, int64_t& x, int64_t& y) {
  x = FloorShift(worldX - worldY, 11) + 4096;
  y = FloorShift(worldX + worldY, 12);
}

int32_t Step(int32_t speed, bool held, int32_t step, int32_t maximum) {
  // The speed rises by step while held and falls while not, within 0..maximum; a held side reaches
  // 128 after six steps.
  return std::clamp(held ? speed + step : speed - step, 0, maximum);
}

// The frame n steps into a direction list, going on from the first after the last.
AnimFrame* NthFrame(GraphicsManager& graphics, uint16_t head, int32_t n) {
  AnimFrame* frame = graphics.mAnimFrame(head);
  for (int32_t i = 0; i < n && frame; ++i)
    frame = graphics.mAnimFrame(frame->mu16Next ? frame->mu16Next : head);
  return frame;
}

}  // namespace

IsoPoint IsoPlanePoint(const FixedVector3& point) {
  int64_t x = 0, y = 0;
  // Uses the raw x and y; z plays no part.
  WorldToIso(point.x.raw, point.y.raw, x, y);
  return {Wrap32(x), Wrap32(y)};
}

FixedVector3 MainViewScreenToWorldOffset(int32_t dx, int32_t dy) {
  FixedVector3 offset;
  // One pixel down adds 2048 to world x and y; one pixel right adds 1024 to x and takes 1024 from
  // y.
  offset.x = XFixed(Wrap32(int64_t(dy) * 2048 + int64_t(dx) * 1024));
  offset.y = XFixed(Wrap32(int64_t(dy) * 2048 - int64_t(dx) * 1024));
  return offset;
}

FixedVector3 MainViewAddPoint(const FixedVector3& point, const FixedVector3& offset) {
  FixedVector3 sum = point;
  sum.x.mAddAssign(offset.x.raw);
  sum.y.mAddAssign(offset.y.raw);
  sum.z.mAddAssign(offset.z.raw);
  return sum;
}

MainView::MainView() = default;

// The view's surfaces belong to the display library, which takes them with it;
// its owner shuts the view down while the display and the world still stand.
MainView::~MainView() = default;

// ---------------------------------------------------------------------------
// Start and end

int32_t MainView::mInit(int32_t width, int32_t height, const MainViewSetup& setup) {
  MeshRenderer& renderer = XMeshRenderer();
  moSetup = setup;
  // The renderer is initialised on every call, but the surfaces are made only on the first.
  renderer.mInit(setup.screen);
  if (!miInitialised) {
    miWidth = std::clamp(width, 0, MainView_MaxSide);
    miHeight = std::clamp(height, 0, MainView_MaxSide);
    // The width is rounded down to 32 plus one column, the height rounded up to 16 plus one row:
    // 640x480 gives 672x496.
    miRingWidth = (miWidth & ~31) + 32;
    miRingHeight = ((miHeight + 15) & ~15) + 16;
    // Without a screen the ring is made with 16 bits per pixel.
    const int32_t bits = setup.screen ? setup.screen->bitsPerPixel : 16;
    mpRing = XDSPCreateSurface(miRingWidth, miRingHeight, bits, XDSPCreate_SystemMemory);
    if (mpRing) mpRingView = XDSPCreateView(mpRing, 0, 0, miRingWidth, miRingHeight, XDSPView_Ring);
    // Each step runs only when the one before succeeded, so any failure leaves mpLights null and
    // takes the else branch.
    const int32_t grid = mpRingView ? moGrid.mAllocate(miRingWidth, miRingHeight) : 0;
    if (grid) mpLights.reset(new (std::nothrow) MainViewLight[MainView_LightSlots]);
    if (mpLights) {
      miLightsUsed = 0;
      miInitialised = 1;
      miScrollingEnabled = 1;
      miFullRedraw = 1;
      // Starts the camera at cell (64, 64) in 16.16 units.
      mSetCameraTarget(FixedVector3(XFixed(64 << 16), XFixed(64 << 16), XFixed(0)));
      // Sprites are loaded only with a screen; the font is always loaded.
      if (setup.screen) mpMiscSprites = XDSPLoadSpriteSet(MainViewMiscSpritesPath, nullptr);
      mpFont = XDSPLoadFont(MainViewFontPath, 3, 0, 0);
      mInitMarkerAnims();
    } else {
      XTrace("MainView: the %dx%d background cannot be made", miRingWidth, miRingHeight);
      // Marked as initialised so mShutdown frees the partial allocations instead of returning
      // early; mShutdown then clears the flag, so mInit returns 0.
      miInitialised = 1;
      mShutdown(1);
    }
  }
  // Targets and light callbacks are set on every call, also after a failure.
  renderer.mSetTargets(setup.screen, mpRingView);
  renderer.mpPreDraw = DrawLightPointsBehind;
  renderer.mpPostDraw = DrawLightPointsInFront;
  return miInitialised;
}

int32_t MainView::mShutdown(int32_t keepMeshes) {
  if (!miInitialised) return 1;
  // The view is destroyed before its ring surface. The hover state and command mode are cleared
  // with it.
  if (mpRingView) XDSPDestroySurface(mpRingView);
  if (mpRing) XDSPDestroySurface(mpRing);
  mpRingView = mpRing = nullptr;
  mpLights.reset();
  miLightsUsed = 0;
  moGrid.mFree();
  if (mpMiscSprites) XDSPDestroySpriteSet(mpMiscSprites);
  mpMiscSprites = nullptr;
  if (mpFont) XDSPDestroyFont(mpFont);
  mpFont = nullptr;
  miSceneItems = miLastItemCells = 0;
  mpHoveredItem = nullptr;
  mKeepHovered();
  miHoverKind = miCommandMode = 0;
  XWorld().moObjectManager.mFreeRenderCaches();
  XMeshRenderer().mShutdown(keepMeshes);
  miInitialised = 0;
  return 1;
}

int32_t MainView::mFreeMeshes() {
  if (!miInitialised) return 0;
  XMeshRenderer().mFreeMeshes();
  return 1;
}

// ---------------------------------------------------------------------------
// Camera and scrolling

void MainView::mSetCameraTarget(const FixedVector3& target) {
  moTarget = target;
  // Only records the target; the camera moves at the next mUpdateCamera, which the collect pass's
  // constructor calls.
  miTargetPending = 1;
}

void MainView::mSetCameraFromTopLeft(MainViewCamera& camera, FixedVector3 topLeft) const {
  const int32_t fx = topLeft.x.raw & kFractionMask;
  const int32_t fy = topLeft.y.raw & kFractionMask;
  camera.topLeft = topLeft;
  camera.centre =
      MainViewAddPoint(topLeft, MainViewScreenToWorldOffset((miRingWidth - 32) / 2, (miRingHeight - 16) / 2));
  // Bit 0 is set when fx >= fy, bit 1 when fx+fy reaches one unit: fx 0x8000 with fy 0 gives 1,
  // and both at 0x8000 give 3.
  const int32_t state = (fx >= fy ? 1 : 0) + (fx + fy >= 0x10000 ? 2 : 0);
  camera.topLeftState = state;
  camera.ground = CellStepDescend(CellStepPosition{topLeft, state});
  camera.climbed = CellStepClimbToHalf(camera.ground);
}

void MainView::mUpdateCamera() {
  if (!miTargetPending) return;
  miTargetPending = 0;
  MainViewCamera& camera = moCamera;
  FixedVector3 topLeft = MainViewAddPoint(
      moTarget, MainViewScreenToWorldOffset(-(miRingWidth - 32) / 2, -(miRingHeight - 16) / 2));
  // Snaps down to half cells. If exactly one fraction is 0x8000, both are cleared, so the result
  // is either whole on both axes or half on both.
  topLeft.x.raw &= ~(kHalfCell - 1);
  topLeft.y.raw &= ~(kHalfCell - 1);
  if ((topLeft.x.raw & kFractionMask) + (topLeft.y.raw & kFractionMask) == kHalfCell) {
    topLeft.x.raw &= ~kFractionMask;
    topLeft.y.raw &= ~kFractionMask;
  }
  mSetCameraFromTopLeft(camera, topLeft);
  const IsoPoint aligned = IsoPlanePoint(topLeft);
  // An update from the target drops any sub-cell scroll remainder.
  camera.remainderX = camera.remainderY = 0;
  camera.alignedX = aligned.x;
  camera.alignedY = aligned.y;
}

void MainView::mEdgeScroll(int32_t mouseX, int32_t mouseY) {
  // The edges are the screen's, the same rows and columns that show the
  // scroll arrows. The view ends above the control panel: a pointer on the
  // panel is reaching for it and leaves the view where it is.
  const XDSPSurface* screen = moSetup.screen;
  const int32_t width = screen ? std::max(screen->width, miWidth) : miWidth;
  const int32_t height = screen ? std::max(screen->height, miHeight) : miHeight;
  miEdgeLeft = mouseX < kEdge;
  miEdgeRight = mouseX >= width - kEdge;
  miEdgeUp = mouseY < kEdge;
  miEdgeDown = mouseY >= height - kEdge;
  const int32_t atEdge = miEdgeLeft | miEdgeRight | miEdgeUp | miEdgeDown;
  if (atEdge && !miEdgeTraced && miScrollingEnabled)
    XTrace("MainView: the pointer at %d, %d scrolls the view", mouseX, mouseY);
  // Remembers being at an edge, so the trace fires once per arrival rather than every frame.
  miEdgeTraced = atEdge && miScrollingEnabled;
  // Runs away from the edges too, so speeds fall back to 0.
  mScrollStep();
}

void MainView::mResetForLevel() {
  miEdgeLeft = miEdgeRight = miEdgeUp = miEdgeDown = 0;
  miSpeedLeft = miSpeedRight = miSpeedUp = miSpeedDown = 0;
  miEdgeTraced = 0;
  miViewMinX = miViewMinY = 0;
  // The scroll limits cover the whole map again.
  miViewMaxX = miViewMaxY = kViewLastCell;
}

void MainView::mScrollStep() {
  if (!miScrollingEnabled) return;
  miSpeedLeft = Step(miSpeedLeft, miEdgeLeft, kSideStep, kSideMax);
  miSpeedRight = Step(miSpeedRight, miEdgeRight, kSideStep, kSideMax);
  miSpeedUp = Step(miSpeedUp, miEdgeUp, kVerticalStep, kVerticalMax);
  miSpeedDown = Step(miSpeedDown, miEdgeDown, kVerticalStep, kVerticalMax);
  // The speed difference is divided by 4: a right speed of 128 moves 32 iso pixels per step.
  const int64_t x =
      int64_t(moCamera.alignedX) + moCamera.remainderX + FloorShift(miSpeedRight - miSpeedLeft, 2);
  const int64_t y = int64_t(moCamera.alignedY) + moCamera.remainderY + FloorShift(miSpeedDown - miSpeedUp, 2);
  mSetScrollPosition(Wrap32(x), Wrap32(y));
}

void MainView::mSetScrollPosition(int32_t scrollX, int32_t scrollY) {
  int64_t x = scrollX, y = scrollY;
  // The limits are in cells; shifting by 16 makes them comparable with raw world values.
  const int64_t minX = int64_t(miViewMinX) << 16, minY = int64_t(miViewMinY) << 16;
  const int64_t maxX = int64_t(miViewMaxX) << 16, maxY = int64_t(miViewMaxY) << 16;
  // Each corner of the view is kept on its side of one limit; a corner past
  // it moves along the other axis onto the limit.
  struct Corner {
    int64_t dx, dy;
    bool onX, below;  // which coordinate, and whether the limit is a minimum
    int64_t limit;
  };
  // The corners are checked in this order, and each works on the position the earlier corrections
  // left.
  const Corner corners[] = {
      {0, 0, true, true, minX},
      {miRingWidth, 0, false, true, minY},
      {miRingWidth, miRingHeight, true, false, maxX},
      {0, miRingHeight, false, false, maxY},
  };
  for (const Corner& c : corners) {
    int64_t wx = 0, wy = 0;
    IsoToWorld(x + c.dx, y + c.dy, wx, wy);
    int64_t& value = c.onX ? wx : wy;
    if (c.below ? value >= c.limit : value <= c.limit) continue;
    value = c.limit;
    int64_t cx = 0, cy = 0;
    WorldToIso(wx, wy, cx, cy);
    x = cx - c.dx;
    y = cy - c.dy;
  }
  const int32_t sx = Wrap32(x), sy = Wrap32(y);
  MainViewCamera& camera = moCamera;
  // Aligns to the 32x16 cell grid; the remainders stay within 0..31 and 0..15, even for negatives.
  // For example, 1000 gives 992 and 8.
  camera.alignedX = sx & ~31;
  camera.alignedY = sy & ~15;
  camera.remainderX = sx - camera.alignedX;
  camera.remainderY = sy - camera.alignedY;
  int64_t wx = 0, wy = 0;
  IsoToWorld(camera.alignedX, camera.alignedY, wx, wy);
  // z is kept from the old top-left.
  FixedVector3 topLeft = camera.topLeft;
  topLeft.x = XFixed(Wrap32(wx));
  topLeft.y = XFixed(Wrap32(wy));
  mSetCameraFromTopLeft(camera, topLeft);
}

// ---------------------------------------------------------------------------
// The frame's steps

void MainView::mCollect(const MainViewCamera& camera) {
  // The overlay list starts every frame, even before initialisation.
  NonInterruptDrawList& overlays = XNonInterruptDrawList();
  overlays.mBeginFrame();
  overlays.mAdd<DrawItemSetTarget>(XDSPScreen());
  if (!miInitialised) {
    moSecondCamera = camera;
    miSceneItems = 0;
    return;
  }

  const int64_t dx = int64_t(camera.alignedX) - moSecondCamera.alignedX;
  const int64_t dy = int64_t(camera.alignedY) - moSecondCamera.alignedY;
  // A move of at most half the ring scrolls the background; a larger one, or a pending full
  // redraw, rebuilds the whole grid.
  if (!miFullRedraw && std::abs(dx) <= miRingWidth / 2 && std::abs(dy) <= miRingHeight / 2) {
    moSecondCamera = camera;
    if (dx != 0 || dy != 0) mScrollBackground(int32_t(dx), int32_t(dy));
  } else {
    miFullRedraw = 1;
    moSecondCamera = camera;
    moGrid.mRebuildAll(mOrigin());
  }

  mUpdateMouse();
  // The mouse ground is the drawn camera's top-left plus the mouse in view pixels (screen plus
  // remainder).
  moMouseGround =
      MainViewAddPoint(moSecondCamera.topLeft, MainViewScreenToWorldOffset(miMouseViewX, miMouseViewY));
  moMouseIso = IsoPlanePoint(moMouseGround);
  mpMouseCell = XWorld().moMap.mGetCellAt(moMouseGround);
  mPickAtMouse();

  if (miFullRedraw) {
    moGrid.mResetAll();
    miFullRedraw = 0;
  } else {
    // Only the last frame's item cells are reset, offset by this frame's shift because the grid
    // has moved under them.
    for (int32_t i = 0; i < miLastItemCells; ++i) {
      const MainViewCellRect& r = maoLastItemCells[size_t(i)];
      moGrid.mResetRect(r.x1 - miShiftX, r.y1 - miShiftY, r.x2 - miShiftX, r.y2 - miShiftY);
    }
  }
  // The shift is cleared so later frames do not apply it again; scene items will register anew.
  miShiftX = miShiftY = 0;
  miSceneItems = 0;
  miLastItemCells = 0;

  if (XGameSettings().muFlags & kDebugFlag) mAddDebugLights();
}

void MainView::mAddDebugLights() {
  // Slot 0 holds a light at the mouse, with four more circling it 90° apart. The angle advances 4°
  // per frame, and the draw pass removes the lights.
  maiDebugLights[0] = mAddLight(moMouseGround, 1);
  for (int32_t n = 0; n < 4; ++n) {
    const double angle = double((miDebugAngle + 90 * n) % 360) * 3.14159265358979323846 / 180.0;
    FixedVector3 point = moMouseGround;
    point.x.mAddAssign(int32_t(std::sin(angle) * kDebugRadius));
    point.y.mAddAssign(int32_t(std::cos(angle) * kDebugRadius));
    maiDebugLights[size_t(n) + 1] = mAddLight(point, 3);
  }
  miDebugAngle = (miDebugAngle + 4) % 360;
}

void MainView::mScrollBackground(int32_t dx, int32_t dy) {
  // The shift is in whole cells, and the division truncates toward zero: a dx of -40 gives -1.
  miShiftX = dx / 32;
  miShiftY = dy / 16;
  // The double modulo keeps the origin in 0..width-1 for negative moves: x 10, dx -40 and width
  // 672 give 642.
  const int32_t x = ((mpRingView->x + dx) % miRingWidth + miRingWidth) % miRingWidth;
  const int32_t y = ((mpRingView->y + dy) % miRingHeight + miRingHeight) % miRingHeight;
  XDSPSetViewRect(mpRingView, x, y, 0, 0);
  moGrid.mShift(miShiftX, miShiftY, mOrigin());
}

void MainView::mUpdateMouse() {
  XDSPPoint mouse{};
  XDSPGetMousePos(moSetup.screen ? moSetup.screen : XDSPScreen(), &mouse);
  // Clamps the mouse to the view; with a zero size the upper bound falls back to 0.
  miMouseX = std::clamp<int32_t>(mouse.x, 0, std::max(miWidth - 1, 0));
  miMouseY = std::clamp<int32_t>(mouse.y, 0, std::max(miHeight - 1, 0));
  miMouseViewX = miMouseX + moSecondCamera.remainderX;
  miMouseViewY = miMouseY + moSecondCamera.remainderY;
}

void MainView::mResetItemCells() {
  for (int32_t i = 0; i < miSceneItems; ++i) {
    const SceneItem* item = mapSceneItems[size_t(i)];
    moGrid.mResetRect(item->miCellX1, item->miCellY1, item->miCellX2, item->miCellY2);
  }
}

void MainView::mSortPass() {
  if (!miInitialised) return;
  // The stable sort keeps registration order for equal depth keys.
  std::stable_sort(mapSceneItems.begin(), mapSceneItems.begin() + miSceneItems,
                   [](SceneItem* a, SceneItem* b) { return a->mGetDepthKey() < b->mGetDepthKey(); });
  if (muNightFlags & 1u) {
    // At night each item adds its lights before they are placed; the draw pass removes them again.
    for (int32_t i = 0; i < miSceneItems; ++i) mapSceneItems[size_t(i)]->mAddLights();
  }
  mResetItemCells();
  mPlaceLights();
  mComputeCommandMode();
}

void MainView::mPlaceLights() {
  moGrid.mResetLitCells();
  miDrawnLights = 0;
  // Lights are placed from slot 0 upward until MainView_LightsPerFrame is reached; used slots
  // beyond that are skipped for the frame.
  for (int32_t slot = 0; slot < MainView_LightSlots && miDrawnLights < MainView_LightsPerFrame; ++slot) {
    const MainViewLight& light = mpLights[size_t(slot)];
    if (light.kind == 0) continue;
    mPlaceLight(light);
    maoDrawnLights[size_t(miDrawnLights++)] = light.point;
  }
}

void MainView::mDrawPass() {
  if (!miInitialised) return;
  XDSPLockSurface(mpRing);
  XDSPLockSurface(mpRingView);
  mpHoveredItem = nullptr;
  MeshRenderer& renderer = XMeshRenderer();
  renderer.miShade = miDayPhase;
  renderer.mBeginFrame();
  for (int32_t i = 0; i < miSceneItems; ++i) {
    SceneItem* item = mapSceneItems[size_t(i)];
    // Every item whose box holds the mouse gets the hovered flag, but mpHoveredItem ends on the
    // last one in depth order.
    if (miMouseViewX >= item->miBoxX1 && miMouseViewX <= item->miBoxX2 && miMouseViewY >= item->miBoxY1 &&
        miMouseViewY <= item->miBoxY2) {
      mpHoveredItem = item;
      item->muFlags |= SceneItemFlag_Hovered;
    }
    item->mDrawScene();
  }
  renderer.mEndFrame();
  mKeepHovered();
  mFinishCells();
  // The ring is unlocked before mBlitBackground reads it.
  XDSPUnlockSurface(mpRing);
  mBlitBackground();
  if (muNightFlags & 1u) {
    for (int32_t i = 0; i < miSceneItems; ++i) mapSceneItems[size_t(i)]->mRemoveLights();
  }
  if (XGameSettings().muFlags & kDebugFlag) {
    for (int32_t& slot : maiDebugLights) {
      mRemoveLight(slot);
      slot = 0;
    }
  }
  // Next frame's collect step resets the cells these items covered.
  miLastItemCells = miSceneItems;
  for (int32_t i = 0; i < miSceneItems; ++i) {
    const SceneItem* item = mapSceneItems[size_t(i)];
    maoLastItemCells[size_t(i)] = {item->miCellX1, item->miCellY1, item->miCellX2, item->miCellY2};
  }
}

void MainView::mBlitBackground() {
  XDSPSurface* screen = moSetup.screen;
  if (!screen || !mpRing || !mpRingView) return;
  // The visible window can wrap past the ring's right and bottom edges, so it is copied in up to
  // four pieces. For example, ring 672, sx 600 and width 640 give 72 columns from sx and 568 from
  // x 0.
  const int32_t sx = (mpRingView->x + moSecondCamera.remainderX) % miRingWidth;
  const int32_t sy = (mpRingView->y + moSecondCamera.remainderY) % miRingHeight;
  const int32_t w1 = std::min(miWidth, miRingWidth - sx);
  const int32_t h1 = std::min(miHeight, miRingHeight - sy);
  const int32_t w2 = miWidth - w1, h2 = miHeight - h1;
  XDSPCopyRectAt(screen, 0, 0, mpRing, sx, sy, w1, h1, 0);
  if (w2 > 0) XDSPCopyRectAt(screen, w1, 0, mpRing, 0, sy, w2, h1, 0);
  if (h2 > 0) XDSPCopyRectAt(screen, 0, h1, mpRing, sx, 0, w1, h2, 0);
  if (w2 > 0 && h2 > 0) XDSPCopyRectAt(screen, w1, h1, mpRing, 0, 0, w2, h2, 0);
}

void MainView::mPostPass() {
  // The post list runs before the overlay list; bit 0 of the frame flags marks a finished frame.
  XPostDrawList().mExecute();
  NonInterruptDrawList& overlays = XNonInterruptDrawList();
  overlays.mEndFrame();
  overlays.mExecute();
  muFrameFlags |= 1u;
}

int32_t MainView::mExecuteDrawList() {
  ++miPicturesDrawn;
  XMainViewDrawList().mExecute();
  return 1;
}

// ---------------------------------------------------------------------------
// Light frames and day phase

void MainView::mInitMarkerAnims() {
  GraphicsManager& graphics = XGraphicsManager();
  mpLightsPage = graphics.mFindSpritePage(SpritePage_Lights);
  mapLightFrames.fill(nullptr);
  maiSirenCounters.fill(0);
  moBlocks.mTakeAlphaPage(graphics);
  if (!mpLightsPage) return;
  struct Source {
    int32_t animation, nth;
  };
  static constexpr Source kSources[LightFrame_Amount] = {
      {1, 0}, {1, 1}, {0, 2}, {0, 3}, {7, 1}, {1, 1}, {10, 2}, {7, 0}, {1, 0}, {8, 0}, {10, 0},
  };
  for (int32_t i = 0; i < LightFrame_Amount; ++i) {
    const uint16_t head = mpLightsPage->maoAnims[kSources[i].animation][0].mu16First;
    mapLightFrames[size_t(i)] = NthFrame(graphics, head, kSources[i].nth);
  }
}

void MainView::mTickAnims() {
  static constexpr int32_t kSirenAnimation[4] = {1, 1, 0, 0};
  if (mpLightsPage) {
    GraphicsManager& graphics = XGraphicsManager();
    for (int32_t s = 0; s < 4; ++s) {
      const AnimDirection& direction = mpLightsPage->maoAnims[kSirenAnimation[s]][0];
      int32_t& counter = maiSirenCounters[size_t(s)];
      AnimFrame*& frame = mapLightFrames[size_t(LightFrame_Siren1 + s)];
      if (counter == direction.mu16Delay) {
        if (frame) {
          AnimFrame* next = frame->mu16Next ? graphics.mAnimFrame(frame->mu16Next) : nullptr;
          frame = next ? next : graphics.mAnimFrame(direction.mu16First);
        }
        counter = 0;
      } else {
        ++counter;
      }
    }
  }
  miBlink = (miBlink + 1) % 32;
}

void MainView::mSetDayPhase(int32_t phase) {
  miDayPhase = phase;
  muPhaseFlags |= 2u;
  miFullRedraw = 1;
  // Phases 3 to 5 count as night. Any phase change forces a full redraw.
  if (phase >= 3 && phase <= 5) {
    muNightFlags |= 1u;
  } else {
    muNightFlags &= ~1u;
  }
}

// ---------------------------------------------------------------------------
// Sound position

int32_t MainView::mGetSoundPan(const MainViewCamera& camera, const Object& object) const {
  const IsoPoint iso = IsoPlanePoint(object.position);
  // The pan measures from a point 400 pixels right of the camera's left, clamped to ±400 and
  // scaled to ±127 (400*12700/40000).
  const int64_t d = std::clamp<int64_t>(int64_t(iso.x) - camera.alignedX - 400, -400, 400);
  return int32_t(d * 12700 / 40000);
}

int32_t MainView::mGetSoundVolume(const MainViewCamera& camera, const Object& object) const {
  const IsoPoint iso = IsoPlanePoint(object.position);
  const int64_t d = int64_t(iso.x) - camera.alignedX - 400;
  // e is 205 at the camera's top row and grows by 50 per 600 pixels down. Within ±400 there is no
  // loss; beyond ±600 the volume drops to 0.
  const int64_t e = 205 + (int64_t(iso.y) - camera.alignedY) * 50 / 600;
  int64_t m = 0;
  if (d > 600 || d < -600) {
    m = 200;
  } else if (d < -400) {
    m = d + 400;
  } else if (d > 400) {
    m = d - 400;
  }
  // For example, d 500 at the top row gives m 100 and volume (200-100)*205/200 = 102.
  const int64_t volume = (200 - std::abs(m)) * e / 200;
  return int32_t(std::clamp<int64_t>(volume, 0, 255));
}

// ---------------------------------------------------------------------------
// Points, items and lights

FixedVector3 MainView::mScreenToWorld(int32_t x, int32_t y) const {
  // Uses moCamera, the latest scroll position, not the drawn second camera.
  return MainViewAddPoint(moCamera.topLeft, MainViewScreenToWorldOffset(x, y));
}

int32_t MainView::mScreenToGrid(int32_t x, int32_t y, int32_t& column, int32_t& row) {
  // Cells are 32 by 16 pixels: x 70, y 40 give column 2, row 2. It always returns 1.
  column = x >> 5;
  row = y >> 4;
  return 1;
}

int32_t MainView::mAddSceneItem(SceneItem* item) {
  // Items beyond MainView_SceneItems are dropped without notice; the return is the count.
  if (item && miSceneItems < MainView_SceneItems) mapSceneItems[size_t(miSceneItems++)] = item;
  return miSceneItems;
}

void MainView::mGetViewCorners(std::array<FixedVector3, 4>& corners) const {
  corners = moGrid.mGetCorners();
}

int32_t MainView::mAddLight(const FixedVector3& point, uint32_t kind) {
  // Kind 0 is no light: it would leave its slot free yet be counted.
  if (!mpLights || kind == 0) return 0;
  // Searches from the top slot down to 1. Slot 0 is never given out, so a return of 0 means no
  // light.
  for (int32_t slot = MainView_LightSlots - 1; slot >= 1; --slot) {
    MainViewLight& light = mpLights[size_t(slot)];
    if (light.kind != 0) continue;
    light.kind = kind;
    light.point = point;
    ++miLightsUsed;
    return slot;
  }
  return 0;
}

int32_t MainView::mRemoveLight(int32_t slot) {
  // Slot 0 and out-of-range slots are ignored. The count falls only for a used slot, so a second
  // removal changes nothing.
  if (slot <= 0 || slot >= MainView_LightSlots || !mpLights) return 1;
  MainViewLight& light = mpLights[size_t(slot)];
  if (light.kind != 0) --miLightsUsed;
  light.kind = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// The level's tiles

void MainView::mDrawBlocksUpTo(CellRecord& cell, int32_t limit, int32_t x, int32_t y) {
  mPrepareBlocks();
  moBlocks.mDrawBlocksUpTo(cell, limit, x, y);
}

void MainView::mDrawBlockColumn(CellRecord& cell, int32_t x, int32_t y) {
  mPrepareBlocks();
  moBlocks.mDrawBlockColumn(cell, x, y);
}

void MainView::mDrawBlocksUnder(const SceneItem& item) {
  mPrepareBlocks();
  moBlocks.mDrawBlocksUnder(item.miCellX1, item.miCellY1, item.miCellX2, item.miCellY2, item.miHeight,
                            (item.muFlags & SceneItemFlag_OnTop) != 0);
}

void MainView::mFinishCells() {
  mPrepareBlocks();
  moBlocks.mFinishCells();
}

void MainView::mPickAtMouse() {
  mPrepareBlocks();
  const BlockPick pick = moBlocks.mPickAtMouse(XWorld().moMap, miMouseViewX, miMouseViewY);
  moPickPoint = pick.point;
  mpPickCell = pick.cell;
  mpPickedObject = pick.building;
  miPickClimb = pick.climbs;
}

void MainView::mPlaceLight(const MainViewLight& light) {
  mPrepareBlocks();
  moBlocks.mPlaceLight(light.point, int32_t(light.kind), moSecondCamera.alignedX, moSecondCamera.alignedY);
}

void MainView::mPrepareBlocks() {
  // Every block call first refreshes the drawer's grid, view, day phase and night flag.
  moBlocks.mpGrid = &moGrid;
  moBlocks.mpView = mpRingView;
  moBlocks.miLightIndex = miDayPhase;
  moBlocks.miNight = (muNightFlags & 1u) != 0;
}

// ---------------------------------------------------------------------------
// Passes

MainViewCollectPass::MainViewCollectPass(MainView& view) {
  // The camera is updated and copied when the pass is made, so collect uses it as it stood then.
  view.mUpdateCamera();
  moCamera = view.moCamera;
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
  // Drawing a scene item only registers it; the draw pass draws it after sorting.
  XMainView().mAddSceneItem(this);
}

}  // namespace zarbo
