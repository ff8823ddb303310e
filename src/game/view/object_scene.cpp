// The world's objects collected into the main view's frame: the frame's
// passes around the objects' submissions, and what each kind submits (its
// scene items at its place on the view). The objects declare mSubmitDraw; the
// view, which knows them, defines it here, so that the simulation includes
// nothing of the view.
#include <cstdint>

#include "game/graphics/draw_list.h"
#include "game/graphics/graphics_manager.h"
#include "game/graphics/mesh_renderer.h"
#include "game/object/object_manager.h"
#include "game/objects/building.h"
#include "game/objects/car.h"
#include "game/objects/crew.h"
#include "game/objects/decor.h"
#include "game/objects/effect.h"
#include "game/objects/emitter.h"
#include "game/objects/recruit_slot.h"
#include "game/objects/sprite_object.h"
#include "game/player/player.h"
#include "game/view/main_view.h"
#include "game/view/scene_item.h"
#include "game/graphics/scene_item_layers.h"

namespace zarbo {

namespace {

constexpr int32_t kNightVisionEquipment = 27;
constexpr int32_t kSpotlightLight = 1;
constexpr int32_t kCameraLight = 4;
// The frame of a crew type's portrait animation shown over a worked object.
constexpr int32_t kWorkerPortraitFrame = 2;
// Ties the item's portrait slots to the object's worker records, so the one loop index in
// SubmitWorkers is valid for both arrays.
static_assert(SceneItemBuildingOccupants::kWorkers == Polygonal_MaxWorkers);

// The range includes both ends.
bool In(int32_t v, int32_t first, int32_t last) {
  return v >= first && v <= last;
}
bool IsNeon(int32_t s) {
  return In(s, 21, 25);
}
bool IsMesh(int32_t s) {
  return In(s, 56, 60);
}

// The point of a world point (without its height) on the screen of the main
// view; false outside it.
bool ScreenPoint(const FixedVector3& point, int32_t& x, int32_t& y) {
  // Projects with the live camera's aligned part and ignores its remainder. For example, x = 2
  // cells (raw 0x20000) and y = 0 gives iso X 64 + 4096 = 4160 and iso Y 32. With alignedX 4096
  // and alignedY 0, that is screen (64, 32). The 64-bit sums keep x - y and x + y from wrapping.
  const MainView& view = XMainView();
  const int64_t px = point.x.raw, py = point.y.raw;
  const int64_t sx = ((px - py) >> 11) - view.moCamera.alignedX + 4096;
  const int64_t sy = ((px + py) >> 12) - view.moCamera.alignedY;
  // Off the screen, x and y are left as the caller set them.
  if (sx < 0 || sy < 0 || sx >= view.miWidth || sy >= view.miHeight) return false;
  x = static_cast<int32_t>(sx);
  y = static_cast<int32_t>(sy);
  return true;
}

bool ScreenPoint(const Object& object, int32_t& x, int32_t& y) {
  return ScreenPoint(object.position, x, y);
}

// While crew members work on the object (casing or robbing it), the
// portraits of those in play, by their worker records, stacked over (x, y).
void SubmitWorkers(PolygonalObject& object, int32_t x, int32_t y) {
  // A null from mAdd leaves nothing to fill. Only active workers whose crew has flag bit 0 set get
  // a portrait, and other slots stay as the item left them.
  if (!object.mIsWorked()) return;
  auto* item = XMainViewDrawList().mAdd<SceneItemBuildingOccupants>(&object, x, y);
  if (!item) return;
  for (int32_t i = 0; i < SceneItemBuildingOccupants::kWorkers; ++i) {
    const PolygonalWorker& worker = object.maoWorkers[static_cast<size_t>(i)];
    if (!worker.active) continue;
    const Crew* crew = object.mGetWorkerCrew(worker);
    if (!crew || !(crew->flags & 1u)) continue;
    GraphicsFrame* frame = GetCrewTypePortraitFrame(crew->subtype, kWorkerPortraitFrame);
    item->mapPortraits[i] = frame ? &frame->moFrame : nullptr;
  }
}

}  // namespace

// The collect pass is added first, so it comes before every object's submission in the frame's
// list.
void ObjectManager::mBeginDrawFrame() {
  MainViewDrawList& list = XMainViewDrawList();
  list.mBeginFrame();
  XMeshRenderer().mDrawFrameBegun();
  list.mAdd<MainViewCollectPass>(XMainView());
}

// The sort, draw and post passes are added after all submissions, and the list and renderer are
// closed only after those passes are added.
void ObjectManager::mEndDrawFrame() {
  MainViewDrawList& list = XMainViewDrawList();
  list.mAdd<MainViewSortPass>();
  list.mAdd<MainViewDrawPass>();
  list.mAdd<MainViewPostPass>();
  list.mEndFrame();
  XMeshRenderer().mDrawFrameClosed();
}

void SpriteObject::mSubmitDraw() {
  // Objects hidden by bit 9, held in a container or without a cell submit nothing.
  constexpr uint32_t kHidden = 1u << 9;
  if ((flags & kHidden) || container || !cell) return;
  MainView& view = XMainView();
  const MainViewCamera& camera = view.moCamera;
  // The height in pixels is z raw >> 11, which is 32 pixels per cell of height. The item is raised
  // by that amount on the screen.
  const int32_t height = position.z.raw >> 11;
  const int32_t x = depthKey - camera.alignedX;
  const int32_t y = depthKey2 - height - camera.alignedY;
  // The Drawn flag is set only for objects whose anchor lies on the view.
  if (x < 0 || x >= view.miWidth || y < 0 || y >= view.miHeight) return;
  flags |= ObjectFlag_Drawn;
  SceneItemSprite* item = XMainViewDrawList().mAdd<SceneItemSprite>(this, x, y);
  if (!item) return;
  if (type == ObjectTypeCrew) {
    auto* crew = static_cast<Crew*>(this);
    if (crew->mIsSelected()) item->muFlags |= SceneItemFlag_Selected;
    item->miSuspicion = crew->mSumSuspicionNearby();
  }
  SceneItemLayers layers;
  layers.miX = x;
  layers.miY = y;
  layers.miHeight = height;
  layers.muFlags = item->mu8Overlay;
  mFillSceneItem(&layers);
  item->mTakeLayers(layers);
}

void Effect::mSubmitDraw() {
  if (miHidden) return;
  // Effects other than subtype 12 draw as plain sprites. Subtype 12 submits four sprites spaced 32
  // pixels apart, all tested by the one centre point. A null from mAdd stops the row, and earlier
  // sprites are kept.
  if (subtype != 12) {
    SpriteObject::mSubmitDraw();
    return;
  }
  const MainView& view = XMainView();
  const int32_t height = position.z.raw >> 11;
  const int32_t x = depthKey - view.moCamera.alignedX;
  const int32_t y = depthKey2 - height - view.moCamera.alignedY;
  if (x < 0 || y < 0 || x >= view.miWidth || y >= view.miHeight) return;
  flags |= ObjectFlag_Drawn;
  for (int32_t offset : {-48, -16, 16, 48}) {
    SceneItemSprite* item = XMainViewDrawList().mAdd<SceneItemSprite>(this, x + offset, y);
    if (!item) return;
    SceneItemLayers layers;
    layers.miHeight = height;
    layers.miX = x + offset;
    layers.miY = y;
    layers.muFlags = item->mu8Overlay;
    mFillSceneItem(&layers);
    item->mTakeLayers(layers);
  }
}

void Decor::mSubmitDraw() {
  const int32_t s = subtype;
  // Subtype 1 draws only while window flag bit 4 is set. Subtypes 4 and lit neon restart their
  // animation on every submission. Subtypes that no branch names submit nothing.
  if (s == 1) {
    if (moState.muWindowFlags & (1u << 4)) SpriteObject::mSubmitDraw();
  } else if (s == 3) {
    int32_t x = 0, y = 0;
    if (mIsCameraActive() && ScreenPoint(*this, x, y)) {
      flags |= ObjectFlag_Drawn;
      XMainViewDrawList().mAdd<SceneItemLight>(this, x, y, position, static_cast<uint32_t>(moState.miLightKind));
    }
  } else if (s == 4) {
    mRestartAnim();
    SpriteObject::mSubmitDraw();
  } else if (In(s, 9, 20) || In(s, 26, 55) || s == 96 || s == 100 || In(s, 102, 106)) {
    SpriteObject::mSubmitDraw();
  } else if (IsNeon(s)) {
    if (moState.miLit) {
      mRestartAnim();
      SpriteObject::mSubmitDraw();
    }
  } else if (IsMesh(s)) {
    int32_t x = 0, y = 0;
    const bool onScreen = ScreenPoint(*this, x, y);
    if (onScreen) {
      flags |= ObjectFlag_Drawn;
      XMainViewDrawList().mAdd<SceneItemDecorModel>(this, x, y, mpoMeshInstance.get(), mafModelAngles,
                                                    mIsCameraActive(), mCameraAlertLevel());
    }
    // The light is added whether or not the model was on screen. When off screen, x and y keep
    // their initial 0.
    if (mIsCameraActive()) {
      // The light item draws nothing: its anchor only orders it among the
      // frame's items.
      if (s == 60)
        XMainViewDrawList().mAdd<SceneItemLight>(x, y, moLightSpot, static_cast<uint32_t>(kSpotlightLight));
      else if (XPlayer().mAnyCrewCarriesEquipment(kNightVisionEquipment))
        XMainViewDrawList().mAdd<SceneItemLight>(x, y, moLightSpot, static_cast<uint32_t>(kCameraLight));
    }
  } else if (In(s, 97, 99)) {
    if (mIsCameraActive()) SpriteObject::mSubmitDraw();
  }
}

void Building::mSubmitDraw() {
  MainView& view = XMainView();
  const int32_t x = depthKey - view.moCamera.alignedX;
  const int32_t y = depthKey2 - view.moCamera.alignedY;
  if (subtype == Building_PowerStation && mGetBlackoutRemaining() > 0) {
    // The blackout bar sits 16 pixels above the anchor and is tested by its own point.
    const int32_t barY = y - 16;
    if (x >= 0 && x < view.miWidth && barY >= 0 && barY < view.miHeight) {
      flags |= ObjectFlag_Drawn;
      XMainViewDrawList().mAdd<SceneItemBuildingBar>(this, x, barY, mGetBlackoutLength(),
                                                     mGetBlackoutRemaining());
    }
  }
  int32_t doorX = 0, doorY = 0;
  // Workers are stacked over the entry point, and only when that point is on the view.
  if (mIsWorked() && ScreenPoint(mEntryPoint(), doorX, doorY)) SubmitWorkers(*this, doorX, doorY);
}

void Car::mSubmitDraw() {
  constexpr int32_t kMargin = 20;
  MainView& view = XMainView();
  const int32_t x = depthKey - view.moCamera.alignedX;
  const int32_t y = depthKey2 - view.moCamera.alignedY;
  // The 20-pixel margin keeps a car drawn while it is partly off the view.
  if (x < -kMargin || x >= view.miWidth + kMargin || y < -kMargin || y >= view.miHeight + kMargin) return;
  flags |= ObjectFlag_Drawn;
  XMainViewDrawList().mAdd<SceneItemCar>(this, x, y, mpoMeshInstance.get(),
                                         static_cast<float>(distanceCounter),
                                         static_cast<float>(mi16ModelAngle2), mIsOccupied());
  SubmitWorkers(*this, x, y);
}

void Emitter::mSubmitDraw() {
  const MainView& view = XMainView();
  const int64_t x =
      ((static_cast<int64_t>(position.x.raw) - position.y.raw) >> 11) + 4096 - view.moCamera.alignedX;
  const int64_t y = ((static_cast<int64_t>(position.x.raw) + position.y.raw) >> 12) - view.moCamera.alignedY;
  // Emitters only receive the Drawn flag and add no scene item.
  if (x >= 0 && y >= 0 && x < view.miWidth && y < view.miHeight) flags |= ObjectFlag_Drawn;
}

}  // namespace zarbo
