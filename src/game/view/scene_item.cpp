/*
 * Builds the scene items that objects submit to the main view, and draws each kind when the view
 * replays its sorted list. The object constructors call mTakeObject to copy the anchor, height,
 * hit points and packed flags. They then set the box from sprite layers, a mesh instance or a
 * fixed size, and mSetCellsFromBox turns that box into cell bounds. At draw time, sprites and
 * models paint onto the view surface and queue bars, corner frames, icons and labels on the
 * non-interrupt list. Cars and light items register view lights in mAddLights and give the slots
 * back in mRemoveLights, and the mesh renderer calls the light-point hooks, which choose each
 * special point's frame through SceneLightFrame.
 */
#include "game/view/scene_item.h"

#include <cmath>

#include "game/data/game_settings.h"
#include "game/object/object.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/graphics_manager.h"
#include "game/view/main_view.h"
#include "game/graphics/mesh_renderer.h"
#include "game/graphics/mesh_store.h"

namespace zarbo {
namespace {

// Every bit set; each frame draw in this file passes this as its flag mask.
constexpr uint32_t kAllFlags = 0xffffffffu;
constexpr uint32_t kObjectOnTop = 1u << 16;
// Object flag bits 21-22 hold the two posture bits that mTakeObject copies.
constexpr int32_t kPostureShift = 21;

// The light-point kinds of a model's special points.
enum : int32_t {
  kLightPositionFirst = 7,  // 7-10: where a car's view lights stand
  kLightPositionLast = 10,
};

XDSPSurface* ViewSurface() {
  return XMainView().mpRingView;
}

}  // namespace

void SceneItem::mTakeObject(Object* object, int32_t x, int32_t y) {
  mpObject = object;
  miX = x;
  miY = y;
  if (!object) return;
  // The object's raw z divided by 2048 and rounded down, in view pixels; it lifts the drawn point
  // and the box above the anchor.
  miHeight = object->position.z.raw >> 11;
  miHitPoints = object->hitPoints;
  miMaxHitPoints = object->maxHitPoints;
  const uint32_t flags = object->flags;
  // Only bit 0 of the object's flags carries over as Marked; Selected and Hovered start cleared
  // for the caller to set.
  uint32_t bits = flags & SceneItemFlag_Marked;
  if (object->mShowsHealthNow()) bits |= SceneItemFlag_ShowHealth;
  if (object->mHasHealthBar()) bits |= SceneItemFlag_HealthBar;
  if (flags & kObjectOnTop) bits |= SceneItemFlag_OnTop;
  if (object->mTickRefusal()) bits |= SceneItemFlag_Refusal;
  // Moves object flag bits 21-22 to item bits 14-15, which mPosture reads back as signed: 2
  // becomes -2 and 3 becomes -1.
  bits |= ((flags >> kPostureShift) & 3u) << SceneItemFlag_PostureShift;
  if (object->mHasSecondStatusIcon()) bits |= SceneItemFlag_SecondIcon;
  // The low byte of the object type goes into bits 17-24 of the item flags.
  bits |= (static_cast<uint32_t>(object->type) & 0xffu) << SceneItemFlag_TypeShift;
  muFlags = bits;
  // Packs the subtype into byte 0 and the heat state into byte 1; mHeatState reads byte 1 back.
  muKind = (static_cast<uint32_t>(object->subtype) & 0xffu) |
           ((static_cast<uint32_t>(object->mGetHeatState()) & 0xffu) << 8);
}

void SceneItem::mAddHealthBar() const {
  if (!(muFlags & SceneItemFlag_HealthBar)) return;
  // The bar needs HealthBar and, in addition, either ShowHealth or a hover, so a hovered object
  // shows its bar even when it would not otherwise.
  if (!(muFlags & (SceneItemFlag_ShowHealth | SceneItemFlag_Hovered))) return;
  // A bar 24 pixels wide and 3 tall, centred on the anchor x and 6 pixels above the box top.
  XNonInterruptDrawList().mAdd<DrawItemBar>(miX - 12, miBoxY1 - 6, 24, 3, miHitPoints, miMaxHitPoints, 0);
}

// ---------------------------------------------------------------------------
// Sprites

SceneItemSprite::SceneItemSprite(Object* object, int32_t x, int32_t y) {
  mTakeObject(object, x, y);
  if (!object) return;
  mpLabel = object->mTakeLabelText();
  mu8Overlay = object->mHasOverlayFrame() ? 1 : 0;
}

void SceneItemSprite::mTakeLayers(const SceneItemLayers& layers) {
  miBoxX1 = layers.miBoxX1;
  miBoxY1 = layers.miBoxY1;
  miBoxX2 = layers.miBoxX2;
  miBoxY2 = layers.miBoxY2;
  mSetCellsFromBox();
  miLayerCount = 0;
  // Copies at most SceneItem_Layers layers even when the source claims more, so maoLayers cannot
  // overflow.
  for (int32_t i = 0; i < layers.miLayerCount && i < SceneItem_Layers; ++i)
    maoLayers[miLayerCount++] = {layers.maoLayers[i].mpFrame, layers.maoLayers[i].mpPalette};
}

void SceneItemSprite::mDrawScene() {
  MainView& view = XMainView();
  // Bank from the view's day phase: phases 3 and 4 give 4, any other phase p gives (p - 1) mod 8
  // kept non-negative, so phase 0 gives 7 and phase 1 gives 0.
  const int32_t bank = SceneItemPaletteBank(view.miDayPhase);
  for (int32_t i = 0; i < miLayerCount; ++i) {
    const Layer& layer = maoLayers[i];
    if (!layer.mpFrame) continue;
    // Runs before each layer that has a frame, so a sprite with three layers calls it three times.
    view.mDrawBlocksUnder(*this);
    layer.mpFrame->mDraw(ViewSurface(), layer.mpPalette, miX, miY - miHeight, kAllFlags, bank);
  }
  // Items with no hit points left skip the bar and the state icons further down.
  if (miHitPoints > 0) mAddHealthBar();
  NonInterruptDrawList& overlays = XNonInterruptDrawList();
  if (muFlags & SceneItemFlag_Marked) {
    if (muFlags & SceneItemFlag_Selected)
      overlays.mAdd<DrawItemCornerFrame>(DrawPoint{miBoxX1, miBoxY1}, DrawPoint{miBoxX2, miBoxY2}, 4);
    if (muFlags & SceneItemFlag_Hovered)
      overlays.mAdd<DrawItemCornerFrame>(DrawPoint{miBoxX1, miBoxY1}, DrawPoint{miBoxX2, miBoxY2}, 0);
  }
  const int32_t centre = mBoxCentreX();
  if (miHitPoints > 0) {
    const int32_t heat = mHeatState();
    const int32_t posture = mPosture();
    const int32_t refusal = (muFlags & SceneItemFlag_Refusal) ? 1 : 0;
    // The icon overlay is queued only when at least one state is set, so a calm item adds nothing.
    if (heat != 0 || posture != 0 || miSuspicion != 0 || refusal)
      overlays.mAdd<DrawItemStateIcons>(centre, miBoxY1, heat, posture, miSuspicion, refusal);
    if (muFlags & SceneItemFlag_SecondIcon)
      overlays.mAdd<DrawItemStateIcons>(centre, miBoxY1, 6, posture, miSuspicion, refusal);
  }
  if (mu8Overlay) {
    GraphicsManager& graphics = XGraphicsManager();
    if (const AnimFrame* overlay = graphics.mGetOverlayAnimFrame()) {
      // Uses the first palette of the overlay page, or null when no page is loaded.
      XDSPPalette* palette = graphics.mpOverlayPage ? graphics.mpOverlayPage->mapPalettes[0] : nullptr;
      overlay->mDraw(ViewSurface(), palette, miX, miY - miHeight, kAllFlags, bank);
    }
  }
  // The label sits 20 pixels above the box top, centred on the box.
  if (mpLabel) overlays.mAdd<DrawItemLabel>(centre, miBoxY1 - 20, "%s", mpLabel);
}

// ---------------------------------------------------------------------------
// Models

void SceneItemModel::mSetBoxFromInstance() {
  if (!mpInstance) {
    // Without an instance the box shrinks to the lifted anchor point.
    miBoxX1 = miBoxX2 = miX;
    miBoxY1 = miBoxY2 = miY - miHeight;
  } else {
    miBoxX1 = miX + mpInstance->miLeft;
    miBoxX2 = miX + mpInstance->miRight;
    miBoxY1 = miY + mpInstance->miTop - miHeight;
    miBoxY2 = miY + mpInstance->miBottom - miHeight;
  }
  mSetCellsFromBox();
}

void SceneItemModel::mDrawScene() {
  MainView& view = XMainView();
  if (mpInstance) {
    // Cars leave mu8FirstAngle at 0, so they always draw with an x angle of 0; only decor uses its
    // own mfAngleX.
    const float first = mu8FirstAngle ? mfAngleX : 0.0f;
    // The renderer's angles are set only when one of them differs, so an unchanged model is not
    // re-posed every frame.
    if (mpInstance->mfAngleX != first || mpInstance->mfAngleY != mfAngleY || mpInstance->mfAngleZ != mfAngleZ)
      XMeshRenderer().mSetInstanceAngles(*mpInstance, first, mfAngleY, mfAngleZ);
  }
  // The box is rebuilt at every draw because posing the instance can change its screen extents.
  mSetBoxFromInstance();
  view.mDrawBlocksUnder(*this);
  mAddHealthBar();
  if (mpInstance) XMeshRenderer().mDrawInstance(this, mpInstance, miX, miY - miHeight);
  // Inclusive box test; because items draw in depth order, a later item that also holds the mouse
  // overwrites mpHoveredItem.
  if (view.miMouseViewX >= miBoxX1 && view.miMouseViewX <= miBoxX2 && view.miMouseViewY >= miBoxY1 &&
      view.miMouseViewY <= miBoxY2)
    view.mpHoveredItem = this;
}

SceneItemCar::SceneItemCar(Object* object, int32_t x, int32_t y, MeshInstance* instance, float heading,
                           float tilt, int32_t lightsOn) {
  mTakeObject(object, x, y);
  mpInstance = instance;
  // The renderer turns a model about z by its heading (the turn it caches).
  mfAngleY = tilt;
  mfAngleZ = heading;
  mu8LightsOn = lightsOn ? 1 : 0;
  if (object) {
    const uint32_t flags = object->flags;
    // Maps object flag bits 13, 14, 12 and 15 to item bits 1-4; for example, object bit 12 alone
    // gives 8, which is SceneCarLight_Brake.
    muLightFlags = (((flags >> 13) & 1u) << 1) | (((flags >> 14) & 1u) << 2) | (((flags >> 12) & 1u) << 3) |
                   (((flags >> 15) & 1u) << 4);
  }
  mSetBoxFromInstance();
  if (!instance || !instance->mpoModel) return;
  const MeshModel& model = *instance->mpoModel;
  // Walks only the specials present in both the model and the instance, so a size mismatch cannot
  // index past either list.
  const size_t count = std::min(model.moSpecials.size(), instance->moSpecials.size());
  const MainView& view = XMainView();
  for (size_t i = 0; i < count; ++i) {
    const int32_t kind = model.moSpecials[i].miKind;
    if (kind < kLightPositionFirst || kind > kLightPositionLast) continue;
    // Kinds 7-10 become light positions 0-3.
    const int32_t n = kind - kLightPositionFirst;
    const MeshScreenSpecial& point = instance->moSpecials[i];
    // Turns the special point's screen position, lifted by the height like the drawing, into the
    // world point where the light will stand.
    maoLightPoints[n] = view.mScreenToWorld(x + static_cast<int32_t>(std::lround(point.x)),
                                            y - miHeight + static_cast<int32_t>(std::lround(point.y)));
    // Marks position n as present; mAddLights adds lights only for marked positions.
    muLightFlags |= 1u << (SceneCarLight_PositionShift + n);
  }
}

void SceneItemCar::mAddLights() {
  if (!mu8LightsOn) return;
  MainView& view = XMainView();
  for (int32_t n = 0; n < 4; ++n)
    if (muLightFlags & (1u << (SceneCarLight_PositionShift + n)))
      maiLightSlots[n] = view.mAddLight(maoLightPoints[n], 3);
}

void SceneItemCar::mRemoveLights() {
  MainView& view = XMainView();
  // A slot of 0 means no light; clearing it after removal makes a second call do nothing.
  for (int32_t& slot : maiLightSlots) {
    if (slot) view.mRemoveLight(slot);
    slot = 0;
  }
}

SceneItemDecorModel::SceneItemDecorModel(Object* object, int32_t x, int32_t y, MeshInstance* instance,
                                         const float (&angles)[3], int32_t lightsOn, int32_t lampState) {
  mTakeObject(object, x, y);
  mpInstance = instance;
  mfAngleX = angles[0];
  mfAngleY = angles[1];
  mfAngleZ = angles[2];
  mu8FirstAngle = 1;
  mu8LightsOn = lightsOn ? 1 : 0;
  // Stored as is; SceneLightFrame reads 0, 1 and 2 for kind-22 points, and any other value shows
  // no frame.
  mu8LampState = static_cast<uint8_t>(lampState);
  mSetBoxFromInstance();
}

// ---------------------------------------------------------------------------
// Light points

AnimFrame* SceneLightFrame(const SceneItemModel& item, int32_t kind) {
  const MainView& view = XMainView();
  // Only bit 0 of the night flags turns on headlights and rear lights.
  const bool night = (view.muNightFlags & 1u) != 0;
  const uint32_t lights = item.muLightFlags;
  switch (kind) {
    case 5:
    case 6:
      return night ? view.mGetLightFrame(LightFrame_Headlight) : nullptr;
    case 11:
    case 12:
      return night ? view.mGetLightFrame(LightFrame_RearLight) : nullptr;
    case 14:
    case 16:
      return (lights & SceneCarLight_IndicateLeft) && view.mIndicatorsShow()
                 ? view.mGetLightFrame(LightFrame_Indicator)
                 : nullptr;
    case 15:
    case 17:
      return (lights & SceneCarLight_IndicateRight) && view.mIndicatorsShow()
                 ? view.mGetLightFrame(LightFrame_Indicator)
                 : nullptr;
    case 18:
    case 19:
      return (lights & SceneCarLight_Brake) ? view.mGetLightFrame(LightFrame_Brake) : nullptr;
    case 20:
    case 21:
      return (lights & SceneCarLight_Reverse) ? view.mGetLightFrame(LightFrame_Reverse) : nullptr;
    case 22:
      if (item.mu8LampState == 0) return view.mGetLightFrame(LightFrame_LampOff);
      if (item.mu8LampState == 1) return view.mGetLightFrame(LightFrame_Brake);
      // A blinking lamp shows on three frames of every four, dark when the frame counter is a
      // multiple of 4.
      if (item.mu8LampState == 2 && XGameSettings().miFrameCounter % 4 != 0)
        return view.mGetLightFrame(LightFrame_Brake);
      return nullptr;
    case 23:
      return view.mGetLightFrame(LightFrame_Spotlight);
    default:  // sirens (never switched on), light positions and the rest
      return nullptr;
  }
}

namespace {

void DrawLightPoints(SceneItem* item, MeshInstance* instance, int32_t x, int32_t y, bool facing) {
  // Items without lights draw no points, so cars with lights off and decor with lightsOn 0 skip
  // the whole walk.
  if (!item || !instance || !instance->mpoModel || !item->mHasLights()) return;
  // Only model items register models with the renderer.
  const auto& model = static_cast<const SceneItemModel&>(*item);
  MainView& view = XMainView();
  SpritePage* page = view.mpLightsPage;
  XDSPPalette* palette = page ? page->mapPalettes[0] : nullptr;
  const auto& specials = instance->mpoModel->moSpecials;
  const size_t count = std::min(specials.size(), instance->moSpecials.size());
  for (size_t i = 0; i < count; ++i) {
    const MeshScreenSpecial& point = instance->moSpecials[i];
    // Each call draws only one side: points with miFacing 0 in the behind pass and all others in
    // the front pass.
    if ((point.miFacing != 0) != facing) continue;
    const AnimFrame* frame = SceneLightFrame(model, specials[i].miKind);
    if (!frame) continue;
    // Light frames draw with bank 0, so unlike sprites they do not follow the day phase.
    frame->mDraw(ViewSurface(), palette, x + static_cast<int32_t>(std::lround(point.x)),
                 y + static_cast<int32_t>(std::lround(point.y)), kAllFlags, 0);
  }
}

}  // namespace

void DrawLightPointsBehind(SceneItem* item, MeshInstance* instance, int32_t x, int32_t y) {
  DrawLightPoints(item, instance, x, y, false);
}

void DrawLightPointsInFront(SceneItem* item, MeshInstance* instance, int32_t x, int32_t y) {
  DrawLightPoints(item, instance, x, y, true);
}

// ---------------------------------------------------------------------------
// Lights, bars, occupants

SceneItemLight::SceneItemLight(Object* object, int32_t x, int32_t y, const FixedVector3& point, uint32_t kind)
    : moPoint(point), muLightKind(kind) {
  mTakeObject(object, x, y);
  // The box is the anchor point, which still gives the item cell bounds for the scene list.
  miBoxX1 = miBoxX2 = x;
  miBoxY1 = miBoxY2 = y;
  mSetCellsFromBox();
}

// Passes a null object, so mTakeObject stores only the point and leaves height, hit points and
// flags at zero.
SceneItemLight::SceneItemLight(int32_t x, int32_t y, const FixedVector3& point, uint32_t kind)
    : SceneItemLight(nullptr, x, y, point, kind) {}

void SceneItemLight::mAddLights() {
  // Keeps the slot that mRemoveLights hands back; 0 means no light is held.
  miSlot = XMainView().mAddLight(moPoint, muLightKind);
}

void SceneItemLight::mRemoveLights() {
  if (miSlot) XMainView().mRemoveLight(miSlot);
  miSlot = 0;
}

SceneItemBuildingBar::SceneItemBuildingBar(Object* object, int32_t x, int32_t y, int32_t length,
                                           int32_t remaining)
    : miBarMaximum(length), miBarValue(length - remaining) {
  mTakeObject(object, x, y);
  // The box spans x - 40 to x + 39 and five rows, which matches the 80 by 5 bar drawn in
  // mDrawScene.
  miBoxX1 = x - 40;
  miBoxX2 = x + 39;
  miBoxY1 = y;
  miBoxY2 = y + 4;
  mSetCellsFromBox();
}

void SceneItemBuildingBar::mDrawScene() {
  XNonInterruptDrawList().mAdd<DrawItemBar>(miX - 40, miY, 80, 5, miBarValue, miBarMaximum, 1);
}

SceneItemBuildingOccupants::SceneItemBuildingOccupants(Object* object, int32_t x, int32_t y) {
  mTakeObject(object, x, y);
  miBoxX1 = miBoxX2 = x;
  miBoxY1 = miBoxY2 = y;
  mSetCellsFromBox();
}

void SceneItemBuildingOccupants::mDrawScene() {
  NonInterruptDrawList& overlays = XNonInterruptDrawList();
  // Portraits stack upward from 30 pixels above the anchor, 28 pixels apart; empty slots are
  // skipped without leaving a gap.
  int32_t top = miY - 30;
  int32_t lastTop = 0;
  bool shown = false;
  for (XDSPSpriteFrame* portrait : mapPortraits) {
    if (!portrait) continue;
    overlays.mAdd<DrawItemWorldSprite>(miX - 9, top, portrait);
    lastTop = top;
    shown = true;
    top -= 28;
  }
  // A white frame 20 pixels wide runs from just above the topmost portrait down to one pixel above
  // the anchor, and is drawn only if some portrait was drawn.
  if (shown)
    overlays.mAdd<DrawItemWorldRect>(DrawPoint{miX - 10, lastTop - 1}, DrawPoint{miX + 10, miY - 1}, 255, 255,
                                     255);
}

}  // namespace zarbo
