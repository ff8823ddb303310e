// Decor: the dressing of a level (trees, neon signs, canisters and drums,
// bins, fountains, sparks, small lights), the security cameras and the
// spotlight drawn as meshes, the light pools, and the two icons that stand
// above a cased or alarmed building or car. Everything about a subtype comes
// from its definition row; a few subtypes keep state of their own that the
// level file can set through the per-kind block.
#pragma once

#include <memory>

#include "game/objects/decor_def.h"
#include "game/objects/sprite_object.h"
#include "game/graphics/mesh_store.h"

namespace zarbo {

class Crew;

constexpr uint16_t DecorChunk_WindowCondition = 2420;
constexpr uint16_t DecorChunk_WindowValue = 2421;
constexpr uint16_t DecorChunk_WindowBit1 = 2422;
constexpr uint16_t DecorChunk_WindowBit2 = 2423;
constexpr uint16_t DecorChunk_LightKind = 2430;
constexpr uint16_t DecorChunk_FlickerChance = 2440;
constexpr uint16_t DecorChunk_FlickerPeriod = 2441;
constexpr uint16_t DecorChunk_Heading = 2444;
constexpr uint16_t DecorChunk_SecondAim = 2445;
constexpr uint16_t DecorChunk_GroundDistance = 2446;
constexpr uint16_t DecorChunk_CameraMode = 2447;

// Object flag bit 2: the decor takes no damage.
constexpr uint32_t DecorFlag_NoDamage = 1u << 2;

// The state of the subtypes that keep any.
struct DecorState {
  // Window (1).
  uint8_t mu8Condition = 0;
  int32_t miWindowValue1 = 0;
  int32_t miWindowValue2 = 0;
  uint32_t muWindowFlags = 0;  // bits 1 and 2 from the level file, bit 4 drawn
  // Light pool (3).
  int32_t miLightKind = 0;
  // Icons (4, 96).
  Object* mpoIconOwner = nullptr;
  uint32_t muIconOwnerSerial = 0;
  int32_t miFollow = 0;
  // Trees (9 to 20).
  int32_t miBurnLoops = 0;
  int32_t miLoopsDone = 0;
  // Neon signs (21 to 25).
  int32_t miFlickerChance = 0;  // percent
  int32_t miFlickerPeriod = 0;  // ticks
  int32_t miFlickerCountdown = 0;
  int32_t miLit = 0;
  // Cameras (56 to 59) and the spotlight (60).
  int32_t miCameraMode = 0;
  int32_t miHeadingPlusOne = 0;  // degrees + 1 in the low 16 bits
  int32_t miSecondAim = 0;       // kept as read
  int32_t miMinusOne = 0;
  int32_t miGroundDistance = 0;  // 16.16
};

class Decor : public SpriteObject {
 public:
  void mForgetObject(Object* freed) override;
  void mActivate() override;
  void mInit() override;
  void mUpdate() override;
  void mPlace(int32_t newFacing, int32_t link) override;
  void mSubmitDraw() override;
  void mOnFree() override;
  // The health bar: none for the icons and lights, else at 100 hit points or fewer.
  int32_t mHasHealthBar() override;
  void mTakeDamage(int32_t amount, Object* source) override;
  void mWriteKindChunk(XChunk* file) override;
  void mReadKindChunk(XChunk* file) override;
  // Decor is found by the map's radius searches.
  int32_t mIsScanTarget(int32_t) override { return 1; }
  void mFreeRenderCache() override { mpoMeshInstance.reset(); }
  void* mGetCachedModel() override { return mpoMeshInstance.get(); }
  // The item-target flag: a dragged item can be dropped on it.
  int32_t mIsShop() override { return miShopValue; }
  // The lamp state: 1 alerted, 2 sounding the alarm, else 0.
  int32_t mCameraAlertLevel() override;

  // Cameras and the spotlight watch only in their own part of the day, and
  // only while powered; every other subtype answers the powered word.
  int32_t mIsCameraActive() const;
  // A camera's heading and pitch from its stored aim, and its light spot.
  void mAimCamera();
  void mSetIconOwner(Object* owner, int32_t follow);
  // The owner of an icon while it is still the object it was given; null once
  // it has been freed.
  Object* mGetIconOwner() const;
  // Mesh subtypes (56 to 60): a mesh instance bound to the row's model.
  void mLoadModel();
  // The crew members of the control panel within radius of centre, in panel
  // order, up to the first that carries the shield item (when one is given),
  // and with a ready weapon only when armedOnly is set. The number added; they
  // are written to list when it is given (room for 5).
  static int32_t mFindCrewInRange(const FixedVector3& centre, XFixed radius, Crew** list, int32_t shieldItem,
                                  int32_t armedOnly);

  int32_t miExplodes = 0;
  int32_t miShopValue = 0;  // the row's item-target flag
  DecorState moState;
  std::unique_ptr<MeshInstance> mpoMeshInstance;  // mesh subtypes; none until loaded
  float mafModelAngles[3] = {0, 0, 0};            // degrees: pitch, unused, heading
  FixedVector3 moLightSpot;                       // where a camera's light falls

 private:
  void mMoveIcon(int32_t cellX, int32_t cellY, int32_t fraction);
  void mFollowOwner(int32_t dx, int32_t dy);
  void mUpdateNeon();
  void mSetModelAngles(float pitch, float heading);
};

// A camera's pitch in whole degrees (0..359) for a ground distance and a
// height, both 16.16; 0 when both are 0.
int32_t DecorAimPitch(int32_t groundDistance, int32_t height);

}  // namespace zarbo
