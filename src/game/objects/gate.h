// Gates: fences, police blockades and swing gates. A gate is a fixed
// obstacle: it never opens, lets nothing through, is neither activated nor
// updated and draws nothing itself; its definition row gives its hit points,
// the pointer the main view shows over it and the equipment that works it.
#pragma once

#include <memory>

#include "game/objects/gate_def.h"
#include "game/objects/sprite_object.h"
#include "game/graphics/mesh_store.h"

namespace zarbo {

constexpr uint16_t GateChunk_State = 2201;

class Gate : public SpriteObject {
 public:
  void mActivate() override {}
  void mInit() override;
  void mUpdate() override {}
  // Placed and linked to its cell whatever link says; hit points from the row.
  void mPlace(int32_t newFacing, int32_t link) override;
  void mSubmitDraw() override {}
  void mOnFree() override;
  int32_t mCanBeHitBy(Object*) override { return 0; }
  int32_t mHasHealthBar() override { return 0; }
  void mWriteKindChunk(XChunk* file) override;
  void mReadKindChunk(XChunk* file) override;
  int32_t mIsScanTarget(int32_t) override { return 1; }
  // "Open Gate" and "Close Gate" reach the gate's own operations, and complete.
  void mScriptStart(int32_t code) override;
  void* mGetCachedModel() override { return mpoMeshInstance.get(); }
  // Releases the mesh instance and forgets it.
  void mFreeRenderCache() override { mpoMeshInstance.reset(); }
  void mSpareHook1(int32_t) override {}

  int32_t mLetsThrough(const Object* /*mover*/) const { return 0; }
  void mOpen() {}
  void mClose(int32_t /*flag*/) {}
  int32_t mIsOpen() const { return 0; }
  void mRequestOpen(Object* /*car*/) {}
  void mCarPassed() {}
  // The row's pointer kind and needed equipment.
  int32_t mGetDefKind() const { return GetGateDef(subtype).miPointerKind; }
  int32_t mGetDefFlag() const { return GetGateDef(subtype).miNeededEquipment; }

  std::unique_ptr<MeshInstance> mpoMeshInstance;  // owned; none until the model is bound
  uint8_t mu8State = 0;                           // from the level file, kept as read
};

}  // namespace zarbo
