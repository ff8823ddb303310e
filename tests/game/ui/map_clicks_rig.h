// The set-up shared by the tests of clicking the map: a fresh world with the
// main view's hover state set by hand, crew members shown in the control
// panel, and lockable targets. A car the level needs is a car whose
// workable query is true.
#pragma once

#include <gtest/gtest.h>

#include <array>

#include "game/object/object_manager.h"
#include "game/objects/building.h"
#include "game/objects/car.h"
#include "game/objects/crew.h"
#include "game/objects/equipment.h"
#include "game/player/player.h"
#include "game/view/main_view.h"
#include "game/view/scene_item.h"
#include "game/ui/in_game_interface.h"
#include "support/game_world.h"

namespace zarbo {

class MissionCar : public Car {
 public:
  MissionCar() {
    type = ObjectTypeCar;
    subtype = 39;
    mBindListNodes(this);
  }
  int32_t mIsWorkable() override { return 1; }
};

class MapClicksRig : public testing::Test {
 protected:
  void SetUp() override {
    for (int32_t i = 0; i < 3; ++i) {
      crew[i] = static_cast<Crew*>(objects().mCreateObject(ObjectTypeCrew, i, FixedVector3()));
      ASSERT_NE(crew[i], nullptr);
      crew[i]->muCrewFlags = CrewFlagBit_InPlay;
      crew[i]->hitPoints = crew[i]->maxHitPoints = 100;
      ui.mAddCrewMember(crew[i]);
    }
    building = static_cast<Building*>(objects().mCreateObject(ObjectTypeBuilding, 3, FixedVector3()));
    ASSERT_NE(building, nullptr);
  }

  ObjectManager& objects() { return scope.objects(); }
  Player& player() const { return scope.world->moPlayer; }

  void mSelect(int32_t n) {
    for (int32_t i = 0; i < 3; ++i)
      crew[i]->muCrewFlags = static_cast<uint8_t>(i < n ? crew[i]->muCrewFlags | CrewFlagBit_Selected
                                                        : crew[i]->muCrewFlags & ~CrewFlagBit_Selected);
  }
  // A scene item of the object under the mouse, as the draw step leaves it.
  void mHover(Object* object) {
    item.mpObject = object;
    item.muFlags = object ? (object->flags & SceneItemFlag_Marked) | SceneItemFlag_Hovered : 0;
    view.mpHoveredItem = object ? &item : nullptr;
    view.mKeepHovered();
  }
  Equipment* mGive(Crew* member, int32_t subtype) {
    auto* thing =
        static_cast<Equipment*>(objects().mCreateObject(ObjectTypeEquipment, subtype, FixedVector3()));
    if (thing && member) member->mAddToInventory(thing);
    return thing;
  }
  void mHold(Crew* member, int32_t subtype) {
    member->mpoSelectedItem = mGive(member, subtype);
    member->muCrewFlags |= CrewFlagBit_WeaponReady;
  }
  int32_t mPending() const { return scope.world->moPlayer.mu8PendingOrders; }

  GameWorldScope scope;
  InGameInterface& ui = scope.interface;
  MainView& view = *scope.view;
  std::array<Crew*, 3> crew{};
  Building* building = nullptr;
  MissionCar car;
  SceneItemSprite item;
};

}  // namespace zarbo
