// The sprite-drawn kinds. Until the object classes are built these carry the
// shape of the real classes: their place in the hierarchy, the root operations
// whose bodies are small accessors, and what the object core calls on them.
#pragma once

#include <memory>

#include "game/object/object.h"
#include "game/render/mesh_store.h"

namespace zarbo {

class SpriteObject : public Object {
 public:
  int32_t mIsSpriteObject() override { return 1; }
  // The sprite kinds' draw submission: marks the object drawn and adds a
  // sprite scene item for it to the Main View Draw List.
  void mSubmitDraw() override { mSubmitForDrawing(); }
  void mSubmitForDrawing();
};

class Effect : public SpriteObject {
 public:
  int32_t mIsTargetable() override { return 0; }
};

class Weapon : public SpriteObject {};

class Decor : public SpriteObject {
 public:
  int32_t mIsTargetable() override;
  int32_t mIsShop() override { return miShopValue; }
  int32_t mIsScanTarget(int32_t) override { return 1; }
  int32_t mCameraAlertLevel() override;

  int32_t miShopValue = 0;
};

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
