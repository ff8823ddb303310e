// The in-game interface's side of the world's link: the simulation's calls up
// (world/world_link.h) handed to the installed in-game interface and main
// view. The program installs it for its run; tests that play the world with
// an interface install it for a scope.
#pragma once

#include "game/world/world_link.h"

namespace zarbo {

class InGameInterfaceLink final : public WorldLink {
 public:
  void mPostMessage(uint16_t stringId, int32_t kind) override;
  void mPostOffer(uint16_t stringId, Object* object, uint32_t price) override;
  void mPostQuestion(uint16_t stringId, Object* object) override;
  int32_t mIsDialogPanelOpen() const override;
  void mDialogPanelNext() override;
  void mOpenPurchase(Object* shop, Object* provider) override;
  void mOpenRecruit(Object* building) override;
  void mOpenService(Object* building, Object* provider) override;
  void mOpenZarboPanel(Object* target) override;
  void mCloseZarboPanel() override;
  int32_t mAddCrewMember(Crew* person) override;
  int32_t mRemoveCrewMember(const Crew* person) override;
  int32_t mGetCrewMembers(Crew** out) const override;
  void mGetSelectedCrewMembers(Crew** out) const override;
  int32_t mGetCrewMembersInside(const Object* object, Crew** out) const override;
  int32_t mAddMiniMapMarker(Object* object, int32_t kind) override;
  int32_t mRemoveMiniMapMarker(const Object* object) override;
  int32_t mIsDragging() const override;
  Object* mGetDraggedItem() const override;
  int32_t mGetCursorId() const override;
  void mLevelReset() override;
  void mForgetObject(Object* freed) override;
  void mSetCameraTarget(const FixedVector3& target) override;
  void mSetScrollLimits(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) override;
  void mEnableScrolling() override;
  void mFreeMeshes() override;
  void mGetSoundPlace(const Object& object, int32_t current, int32_t& volume, int32_t& pan) const override;
};

// The program's one link (installed by the entry at start).
InGameInterfaceLink& XInGameInterfaceLink();

}  // namespace zarbo
