#include "game/ui/mini_map.h"

#include "game/world/level_record.h"
#include "game/world/world.h"
#include "game/object/object.h"
#include "game/object/object_manager.h"
#include "game/object/object_types.h"
#include "game/objects/crew.h"
#include "game/player/player.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/draw_list.h"
#include "game/view/main_view.h"
#include "game/ui/control_panel.h"
#include "game/ui/in_game_interface.h"
#include "zadu/primitives.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"

namespace zarbo {

void DrawItemMiniMap::mDraw() {
  if (mpMap) mpMap->mDrawMap();
}

namespace {

constexpr int32_t kPoliceScanner = 6;  // equipment subtype
constexpr int32_t kLastViewCell = 124;

struct Rgb {
  uint8_t r, g, b;
};

Rgb MarkerColour(int32_t kind) {
  switch (kind) {
    case 0:
      return {255, 119, 0};
    case 1:
      return {255, 0, 0};
    case 2:
      return {0, 255, 0};
    case 3:
      return {180, 0, 180};
    case 4:
      return {210, 65, 250};
    default:
      return {255, 255, 255};
  }
}

// Persons answer whether they stand on the map; other objects are drawn by
// their position alone.
bool IsOnMap(Object* object) {
  auto* person = dynamic_cast<Person*>(object);
  return person && person->mIsOnMap();
}

void Dot(XDSPSurface* view, XDSPPoint at, int32_t size, Rgb colour) {
  XDSPDrawRectSize(view, at.x, at.y, size, size, XDSPMakeColour(view, colour.r, colour.g, colour.b),
                   XDSPDraw_Filled);
}

}  // namespace

// ---- the scanner button ---------------------------------------------------------

int32_t MiniMapScannerButton::mActivate() {
  XDSPSpriteSet* set = mInterface()->mapSpriteSets[InterfaceSprites_ControlPanelElements];
  mpFrame = set && set->frameCount > MiniMap_ScannerFrame ? &set->frames[MiniMap_ScannerFrame] : nullptr;
  mpHitSprite = mpFrame;
  // Its place, (2, 129) under the mini map's top left, lies below the bottom
  // of the screen: it stays hidden, and a scanner is used from its
  // equipment slot.
  mHide();
  return 1;
}

void MiniMapScannerButton::mSetOrigin(XDSPPoint origin) {
  moOrigin = origin;
  miX = origin.x + 2;
  miY = origin.y + 129;
}

int32_t MiniMapScannerButton::mIsEnabled() {
  return XPlayer().mAnyCrewCarriesEquipment(kPoliceScanner) ? 1 : 0;
}

int32_t MiniMapScannerButton::mIsSelected() {
  return XPlayer().miPoliceScannerTime > 0 ? 1 : 0;
}

void MiniMapScannerButton::mOnLeftClick() {
  XPlayer().mUsePoliceScanner();
}

// ---- the mini map ---------------------------------------------------------------

MiniMap::MiniMap(InGameInterface* owner, ControlPanel* panel)
    : InGameInterfaceLCDElementBase(owner), mpControlPanel(panel), moScannerButton(owner) {}

int32_t MiniMap::mActivate() {
  mpFrame = mInterface()->mGetLevelMapFrame();
  miOffsetX = MiniMap_OffsetX;
  miOffsetY = MiniMap_OffsetY;
  miRectWidth = 13;
  miRectHeight = 15;
  miHitX = miX;
  miHitY = miY;
  miHitWidth = mpFrame ? mpFrame->width : 0;
  miHitHeight = mpFrame ? mpFrame->height : 0;
  mSetVisibleActive(1);
  return 1;
}

int32_t MiniMap::mReset() {
  maoMarkers.fill(MiniMapMarker{});
  return 1;
}

void MiniMap::mPlace(int32_t x, int32_t y) {
  miX = x + miOffsetX;
  miY = y + miOffsetY;
  miHitX = miX;
  miHitY = miY;
  miHitWidth = mpFrame ? mpFrame->width : 0;
  miHitHeight = mpFrame ? mpFrame->height : 0;
  moScannerButton.mSetOrigin({miX, miY});
}

void MiniMap::mDraw() {
  InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
  if (mpFrame) list.mAdd<DrawItemSprite>("Map", mpOwner->mpView, mpFrame, nullptr, DrawPoint{miX, miY}, -1);
  list.mAdd<DrawItemMiniMap>(this);
}

int32_t MiniMap::mAddMarker(Object* object, int32_t kind) {
  if (!object) return 0;
  for (MiniMapMarker& marker : maoMarkers)
    if (!marker.object) {
      marker = {object, kind};
      return 1;
    }
  return 0;
}

int32_t MiniMap::mRemoveMarker(const Object* object) {
  if (!object) return 0;
  for (MiniMapMarker& marker : maoMarkers)
    if (marker.object == object) {
      marker = MiniMapMarker{};
      return 1;
    }
  return 0;
}

const MiniMapMarker* MiniMap::mFindMarker(const Object* object) const {
  if (!object) return nullptr;
  for (const MiniMapMarker& marker : maoMarkers)
    if (marker.object == object) return &marker;
  return nullptr;
}

XDSPPoint MiniMap::mProject(const FixedVector3& position) const {
  const LevelRecord* record = GetCurrentLevelRecord();
  const int32_t ox = record ? record->miniMapValues[0] : 0;
  const int32_t oy = record ? record->miniMapValues[1] : 0;
  const int32_t cx = (position.x.raw >> 17) & 63;
  const int32_t cy = (position.y.raw >> 17) & 63;
  return {miX + cx - cy - ox + 64, miY + cx + cy - oy};
}

void MiniMap::mDrawMap() {
  InGameInterface* ui = mInterface();
  XDSPSurface* view = ui ? ui->mpView : nullptr;
  if (!view) return;
  // Locks are not counted: an unlock here would end the list's own lock for
  // every item drawn after the map.
  const bool ownLock = !XDSPRoot(view)->locked;
  if (ownLock) XDSPLockSurface(view);

  // The view rectangle from the main view's first corner, in whole cells; a
  // corner past x cell 124 is taken as cell 0 of its row.
  std::array<FixedVector3, 4> corners{};
  XMainView().mGetViewCorners(corners);
  FixedVector3 corner = corners[0];
  corner.x.raw = static_cast<int32_t>(static_cast<uint32_t>(corner.x.raw) & 0xffff0000u);
  corner.y.raw = static_cast<int32_t>(static_cast<uint32_t>(corner.y.raw) & 0xffff0000u);
  if ((corner.x.raw >> 16) > kLastViewCell) corner.x.raw = 0;
  const XDSPPoint p = mProject(corner);
  XDSPDrawRect(view, p.x, p.y, p.x + miRectWidth, p.y + miRectHeight, XDSPMakeColour(view, 0, 255, 0),
               XDSPDraw_Filled | XDSPDraw_Half);

  // A crew member answers whether it is in the world by whether it lives, so
  // one inside a building or a car keeps its dot, drawn at its own position:
  // inside a building that is the building's, taken again on each of its
  // ticks, and inside a car the car's, which the car gives its passengers as
  // it drives.
  Crew* crew[ControlPanel_CrewPanels] = {};
  const int32_t count = ui->mGetCrewMembers(crew);
  for (int32_t i = 0; i < count && i < ControlPanel_CrewPanels; ++i)
    if (crew[i] && crew[i]->mIsInWorld()) Dot(view, mProject(crew[i]->position), 2, {250, 120, 20});

  const bool blinkedOut = (ui->miUpdates & 8) != 0;
  for (const MiniMapMarker& marker : maoMarkers) {
    if (!marker.object || (marker.kind == 1 && blinkedOut)) continue;
    const XDSPPoint at = mProject(marker.object->position);
    Dot(view, {at.x - 1, at.y - 1}, 3, MarkerColour(marker.kind));
  }

  if (XPlayer().miPoliceScannerTime > 0)
    for (Object* o = XWorld().moObjectManager.mGetFirstActive(); o; o = o->mGetNextActive()) {
      if ((o->type != ObjectTypeLaw && o->type != ObjectTypeGuard) || !IsOnMap(o)) continue;
      const XDSPPoint at = mProject(o->position);
      Dot(view, {at.x - 1, at.y - 1}, 3, {0, 0, 255});
    }

  if (ownLock) XDSPUnlockSurface(view);
}

}  // namespace zarbo
