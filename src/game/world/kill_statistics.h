// Per level: how many objects of each type and subtype are alive and were
// killed, and the same per buddy group of persons. After every kill the level
// events of kinds 19 to 22 are tested.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/object/object_types.h"

namespace zarbo {

class Object;

// The number of subtypes counted for a type (0 for types without counters).
int32_t KillStatisticsSubtypeCount(int32_t type);
// Crew, Civilian, Law, Guard, Dog and Criminal: the types with a buddy group.
bool IsPersonType(int32_t type);
// The buddy group of a person object (0 for other objects).
uint8_t BuddyGroupOf(const Object* object);

class KillStatistics {
 public:
  KillStatistics();

  void mReset();
  void mCountObject(const Object* object);
  void mRecordKill(const Object* victim, const Object* killer);
  void mChangeBuddyGroup(Object* person, uint8_t group);

  // Counter reads; 0 for a type or subtype without a counter.
  int16_t mKilled(int32_t type, int32_t subtype) const;
  int16_t mAlive(int32_t type, int32_t subtype) const;
  int16_t mKilledInGroup(int32_t group) const {
    return killedPerBuddyGroup[static_cast<std::size_t>(group & 0xff)];
  }
  int16_t mAliveInGroup(int32_t group) const {
    return alivePerBuddyGroup[static_cast<std::size_t>(group & 0xff)];
  }

 private:
  int16_t* mCounter(std::array<std::vector<int16_t>, ObjectType_Count>& table, int32_t type, int32_t subtype);
  const int16_t* mCounter(const std::array<std::vector<int16_t>, ObjectType_Count>& table, int32_t type,
                          int32_t subtype) const;
  void mTestEvents();

  std::array<std::vector<int16_t>, ObjectType_Count> killed;
  std::array<int16_t, 256> killedPerBuddyGroup{};
  std::array<std::vector<int16_t>, ObjectType_Count> alive;
  std::array<int16_t, 256> alivePerBuddyGroup{};
};

}  // namespace zarbo
