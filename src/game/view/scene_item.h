// Scene items: what an object submits to be drawn in the main view. An item
// does not draw when its list runs: it hands itself to the main view, which
// collects the frame's items, sorts them by depth key and draws them one after
// another between the level's block tiles. While an item draws it may add
// overlays (bars, corner frames, state icons, labels) to the "Non Interrupt"
// list, drawn over the finished scene.
#pragma once

#include <cstdint>

#include "game/graphics/draw_list.h"
#include "game/graphics/scene_item_layers.h"
#include "zadu/fixed.h"

namespace zarbo {

class MeshInstance;
class Object;
class MeshInstance;
struct AnimFrame;
struct XDSPPalette;

enum SceneItemFlag : uint32_t {
  SceneItemFlag_Marked = 1u << 0,      // the object's flag bit 0
  SceneItemFlag_Selected = 1u << 8,    // a selected crew member
  SceneItemFlag_ShowHealth = 1u << 9,  // the object shows its health now
  SceneItemFlag_HealthBar = 1u << 10,  // the object has a health bar
  SceneItemFlag_OnTop = 1u << 11,
  SceneItemFlag_Hovered = 1u << 12,
  SceneItemFlag_Refusal = 1u << 13,
  SceneItemFlag_SecondIcon = 1u << 16,
};
constexpr int32_t SceneItemFlag_PostureShift = 14;
constexpr int32_t SceneItemFlag_TypeShift = 17;

// The depth key of an item drawn over everything else.
constexpr int32_t SceneItem_OnTopKey = 9999;

// The palette bank sprites draw with under the view's light index L.
constexpr int32_t SceneItemPaletteBank(int32_t lightIndex) {
  return (lightIndex == 3 || lightIndex == 4) ? 4 : (((lightIndex - 1) % 8) + 8) % 8;
}

class SceneItem : public DrawItem {
 public:
  // Adds the item to the main view's scene list.
  void mDraw() override;
  // 9999 for an item drawn on top, else the anchor's y.
  virtual int32_t mGetDepthKey() { return (muFlags & SceneItemFlag_OnTop) ? SceneItem_OnTopKey : miY; }
  // Draws the item on the view surface.
  virtual void mDrawScene() {}
  virtual int32_t mHasLights() { return 0; }
  virtual void mAddLights() {}
  virtual void mRemoveLights() {}

  // Point, height (z >> 11 of the object's z), hit points, flags and kind
  // word from the object. The crew selection flag is the caller's to add.
  void mTakeObject(Object* object, int32_t x, int32_t y);

  // Sets the cell rectangle from the box grown by 8 pixels on every side.
  void mSetCellsFromBox() {
    miCellX1 = (miBoxX1 - 8) >> 5;
    miCellY1 = (miBoxY1 - 8) >> 4;
    miCellX2 = (miBoxX2 + 8) >> 5;
    miCellY2 = (miBoxY2 + 8) >> 4;
  }
  int32_t mBoxCentreX() const { return miBoxX1 + ((miBoxX2 - miBoxX1) >> 1); }
  int32_t mHeatState() const { return static_cast<int32_t>((muKind >> 8) & 0xffu); }
  int32_t mPosture() const {
    const int32_t bits = static_cast<int32_t>((muFlags >> SceneItemFlag_PostureShift) & 3u);
    return bits >= 2 ? bits - 4 : bits;
  }
  // The health bar over the box, when the flags ask for one.
  void mAddHealthBar() const;

  int32_t miX = 0;  // anchor in view pixels
  int32_t miY = 0;
  int32_t miHeight = 0;  // pixels
  int32_t miHitPoints = 0;
  int32_t miMaxHitPoints = 0;
  int32_t miBoxX1 = 0, miBoxY1 = 0, miBoxX2 = 0, miBoxY2 = 0;  // drawn extent in view pixels
  int32_t miCellX1 = 0, miCellY1 = 0, miCellX2 = 0, miCellY2 = 0;
  uint32_t muFlags = 0;
  uint32_t muKind = 0;  // byte 0 subtype, byte 1 heat state
  Object* mpObject = nullptr;
};

// Up to four sprite layers, then the overlays of a person or object.
class SceneItemSprite : public SceneItem {
 public:
  SceneItemSprite() = default;
  // The object form: point, height, hit points, flags, kind word, label and
  // overlay flag from the object; the layers come with mTakeLayers.
  SceneItemSprite(Object* object, int32_t x, int32_t y);
  // Copies the layers, box and cells worked out by a sprite kind.
  void mTakeLayers(const SceneItemLayers& layers);
  void mDrawScene() override;

  struct Layer {
    AnimFrame* mpFrame = nullptr;
    XDSPPalette* mpPalette = nullptr;
  };
  int32_t miLayerCount = 0;
  Layer maoLayers[SceneItem_Layers] = {};
  int32_t miSuspicion = 0;             // a crew member's suspicion nearby
  const char* mpLabel = nullptr;       // the voice line's text, owned by the string tables
  uint8_t mu8Overlay = 0;              // draws the overlay frame over the layers
};

// Car light flags: bit 0 sirens (never set), 1-4 from object flag bits 13,
// 14, 12, 15; 5-8 which of the light positions 7-10 are present.
enum SceneCarLightFlag : uint32_t {
  SceneCarLight_Sirens = 1u << 0,
  SceneCarLight_IndicateLeft = 1u << 1,
  SceneCarLight_IndicateRight = 1u << 2,
  SceneCarLight_Brake = 1u << 3,
  SceneCarLight_Reverse = 1u << 4,
  SceneCarLight_PositionShift = 5,
};

// A model drawn through the mesh renderer: cars and decor share the drawing.
class SceneItemModel : public SceneItem {
 public:
  void mDrawScene() override;
  int32_t mHasLights() override { return mu8LightsOn; }

  MeshInstance* mpInstance = nullptr;
  float mfAngleX = 0.0f;  // the angles the instance is drawn at
  float mfAngleY = 0.0f;
  float mfAngleZ = 0.0f;
  uint32_t muLightFlags = 0;
  uint8_t mu8LightsOn = 0;
  uint8_t mu8LampState = 0;
  uint8_t mu8FirstAngle = 0;  // 1: the first angle is the item's own, else 0

 protected:
  // Box = anchor + the instance's screen extents lifted by the height.
  void mSetBoxFromInstance();
};

class SceneItemCar : public SceneItemModel {
 public:
  // heading and tilt: the car's target angles. Light positions are the world
  // points under the instance's special points of kinds 7-10.
  SceneItemCar(Object* object, int32_t x, int32_t y, MeshInstance* instance, float heading, float tilt,
               int32_t lightsOn);
  void mAddLights() override;
  void mRemoveLights() override;

  FixedVector3 maoLightPoints[4];
  int32_t maiLightSlots[4] = {0, 0, 0, 0};
};

class SceneItemDecorModel : public SceneItemModel {
 public:
  // angles: the decor's three angle values; lightsOn: a working camera;
  // lampState: 0 off, 1 on, 2 blinking.
  SceneItemDecorModel(Object* object, int32_t x, int32_t y, MeshInstance* instance, const float (&angles)[3],
                      int32_t lightsOn, int32_t lampState);
};

// A view light of a lamp or camera: it draws nothing but takes a place in the
// scene list so that its light is added and removed with the frame.
class SceneItemLight : public SceneItem {
 public:
  SceneItemLight(Object* object, int32_t x, int32_t y, const FixedVector3& point, uint32_t kind);
  // SceneItemLightAt: a given world point and kind, no object.
  SceneItemLight(int32_t x, int32_t y, const FixedVector3& point, uint32_t kind);
  void mAddLights() override;
  void mRemoveLights() override;

  FixedVector3 moPoint;
  uint32_t muLightKind = 0;
  int32_t miSlot = 0;
};

// A power station's blackout bar.
class SceneItemBuildingBar : public SceneItem {
 public:
  SceneItemBuildingBar(Object* object, int32_t x, int32_t y, int32_t length, int32_t remaining);
  void mDrawScene() override;

  int32_t miBarMaximum = 0;
  int32_t miBarValue = 0;
};

// The portraits of the crew members working on a building or car, one over
// the other. The portrait frames are gathered by the submitter.
class SceneItemBuildingOccupants : public SceneItem {
 public:
  static constexpr int32_t kWorkers = 5;
  SceneItemBuildingOccupants(Object* object, int32_t x, int32_t y);
  void mDrawScene() override;

  struct XDSPSpriteFrame* mapPortraits[kWorkers] = {};
};

// Every scene item fits a slot of the list it is submitted to.
static_assert(sizeof(SceneItemSprite) <= MainViewDrawList::kItemSize);
static_assert(sizeof(SceneItemCar) <= MainViewDrawList::kItemSize);
static_assert(sizeof(SceneItemDecorModel) <= MainViewDrawList::kItemSize);
static_assert(sizeof(SceneItemLight) <= MainViewDrawList::kItemSize);
static_assert(sizeof(SceneItemBuildingBar) <= MainViewDrawList::kItemSize);
static_assert(sizeof(SceneItemBuildingOccupants) <= MainViewDrawList::kItemSize);

// The light-point hooks of the mesh renderer: the points behind the model and
// those in front of it.
void DrawLightPointsBehind(SceneItem* item, MeshInstance* instance, int32_t x, int32_t y);
void DrawLightPointsInFront(SceneItem* item, MeshInstance* instance, int32_t x, int32_t y);
// The light frame a special point of the kind shows for a model item, null for none.
AnimFrame* SceneLightFrame(const SceneItemModel& item, int32_t kind);

}  // namespace zarbo
