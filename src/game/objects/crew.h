// Crew members: the player's people.
#pragma once

#include <array>

#include "game/objects/person.h"

namespace zarbo {

struct CrewInventorySlot {
  Object* item = nullptr;
  int32_t count = 0;
};

class Crew : public Person {
 public:
  // Crew flags: bit 0 in play, bit 2 selected, bit 3 arrested, bit 4 joined,
  // bit 5 the crew flag of mGetCrewFlag.
  int32_t mIsInPlay() override { return muCrewFlags & 1u; }
  int32_t mIsInWorld() override { return hitPoints > 0 ? 1 : 0; }
  int32_t mIsMarked() override { return flags & 1u; }
  int32_t mGetCrewFlag() override { return (muCrewFlags >> 5) & 1u; }
  void mSetCrewFlag(int32_t on) override {
    muCrewFlags = (muCrewFlags & ~(1u << 5)) | (static_cast<uint32_t>(on & 1) << 5);
  }
  void mSetExitPoint(const FixedVector3* point) override {
    if (point) moExitPoint = *point;
    miExitTimer = 60;
  }
  int32_t mIsArrested() const { return (muCrewFlags >> 3) & 1u; }
  // 0 when the crew member carries no item of that equipment subtype, 1 when
  // it does, 2 when it does and the item is active.
  int32_t mHasEquipment(int32_t equipmentSubtype);
  // Replaces the carried item of one subtype by a new item of another, in the
  // same inventory slot.
  void mSwapEquipment(int32_t equipmentSubtype, int32_t newSubtype);
  // Puts an item in the first free slot; 0 when none is free.
  int32_t mAddToInventory(Object* item);

  uint32_t muCrewFlags = 0;
  std::array<CrewInventorySlot, 16> inventory{};
  FixedVector3 moExitPoint;
  int32_t miExitTimer = 0;
};

}  // namespace zarbo
