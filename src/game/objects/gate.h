// Gates: barriers on the map that close cells and lanes.
#pragma once

#include <memory>

#include "game/objects/sprite_object.h"
#include "game/render/mesh_store.h"

namespace zarbo {

class Gate : public SpriteObject {
 public:
  int32_t mCanBeHitBy(Object*) override { return 0; }
  int32_t mIsTargetable() override { return 0; }
  int32_t mIsScanTarget(int32_t) override { return 1; }
  void* mGetCachedModel() override { return mpoMeshInstance.get(); }
  // Releases the mesh instance and forgets it.
  void mFreeRenderCache() override { mpoMeshInstance.reset(); }
  void mSpareHook1(int32_t) override {}
  // Gates never open and let nobody through; a non-zero definition flag keeps
  // the gate shut even for an object it would let through.
  int32_t mIsOpen() const { return 0; }
  int32_t mLetsThrough(const Object* /*object*/) const { return 0; }
  int32_t mGetDefFlag() const { return miDefFlag; }

  std::unique_ptr<MeshInstance> mpoMeshInstance;  // owned; none until the model is bound
  int32_t miDefFlag = 0;
};

}  // namespace zarbo
