/*
 * Counts, per object type and subtype, how many objects are alive and how many were killed, and
 * keeps the same two counts per buddy group of persons. The constructor sizes each type's counter
 * list from a fixed table; mCounter checks every type and subtype against those sizes and returns
 * null for a counter that does not exist. mCountObject raises the alive counts, and mRecordKill
 * moves one object from alive to killed and then calls mTestEvents, which sets level events whose
 * thresholds are met. mChangeBuddyGroup moves one alive person between groups. Every change goes
 * through Add, so the 16-bit counters wrap instead of overflowing.
 */
#include "game/world/kill_statistics.h"

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/objects/person.h"

namespace zarbo {

namespace {

// One entry per object type; a 0 gives that type no counters, so every read of it returns 0.
constexpr std::array<int32_t, ObjectType_Count> kSubtypeCounts = {0, 64,  31, 1,   44, 77, 52, 11, 13,
                                                                  4, 127, 5,  107, 2,  77, 0,  6};

int16_t Add(int16_t value, int32_t delta) {
  // Adds in unsigned 16-bit arithmetic so the count wraps: 32767 + 1 gives -32768, and a delta of
  // -1 becomes 65535, which subtracts one.
  return static_cast<int16_t>(static_cast<uint16_t>(value) + static_cast<uint16_t>(delta));
}

}  // namespace

int32_t KillStatisticsSubtypeCount(int32_t type) {
  return type >= 0 && type < ObjectType_Count ? kSubtypeCounts[static_cast<std::size_t>(type)] : 0;
}

bool IsPersonType(int32_t type) {
  switch (type) {
    case ObjectTypeCrew:
    case ObjectTypeCivilian:
    case ObjectTypeLaw:
    case ObjectTypeGuard:
    case ObjectTypeDog:
    case ObjectTypeCriminal:
      return true;
    default:
      return false;
  }
}

uint8_t BuddyGroupOf(const Object* object) {
  if (!object || !IsPersonType(object->type)) return 0;
  return static_cast<const Person*>(object)->mu8BuddyGroup;
}

KillStatistics::KillStatistics() {
  for (int32_t type = 0; type < ObjectType_Count; ++type) {
    auto count = static_cast<std::size_t>(kSubtypeCounts[static_cast<std::size_t>(type)]);
    // These sizes fix which subtypes mCounter accepts; mReset zeroes the counts but keeps the
    // sizes.
    killed[static_cast<std::size_t>(type)].assign(count, 0);
    alive[static_cast<std::size_t>(type)].assign(count, 0);
  }
}

void KillStatistics::mReset() {
  for (auto& counters : killed) std::fill(counters.begin(), counters.end(), int16_t{0});
  for (auto& counters : alive) std::fill(counters.begin(), counters.end(), int16_t{0});
  killedPerBuddyGroup.fill(0);
  alivePerBuddyGroup.fill(0);
}

int16_t* KillStatistics::mCounter(std::array<std::vector<int16_t>, ObjectType_Count>& table, int32_t type,
                                  int32_t subtype) {
  if (type < 0 || type >= ObjectType_Count) return nullptr;
  auto& counters = table[static_cast<std::size_t>(type)];
  // Subtypes come from level files: one past the type's counters has none.
  if (subtype < 0 || subtype >= static_cast<int32_t>(counters.size())) return nullptr;
  return &counters[static_cast<std::size_t>(subtype)];
}

const int16_t* KillStatistics::mCounter(const std::array<std::vector<int16_t>, ObjectType_Count>& table,
                                        int32_t type, int32_t subtype) const {
  return const_cast<KillStatistics*>(this)->mCounter(
      const_cast<std::array<std::vector<int16_t>, ObjectType_Count>&>(table), type, subtype);
}

int16_t KillStatistics::mKilled(int32_t type, int32_t subtype) const {
  const int16_t* counter = mCounter(killed, type, subtype);
  return counter ? *counter : 0;
}

int16_t KillStatistics::mAlive(int32_t type, int32_t subtype) const {
  const int16_t* counter = mCounter(alive, type, subtype);
  return counter ? *counter : 0;
}

void KillStatistics::mCountObject(const Object* object) {
  if (!object) return;
  if (int16_t* counter = mCounter(alive, object->type, object->subtype)) *counter = Add(*counter, 1);
  if (IsPersonType(object->type)) {
    // Objects that are not persons never reach this line, so group 0 collects only persons whose
    // buddy group is 0.
    int16_t& group = alivePerBuddyGroup[BuddyGroupOf(object)];
    group = Add(group, 1);
  }
}

void KillStatistics::mRecordKill(const Object* victim, const Object* /*killer*/) {
  if (!victim) return;
  const int32_t type = victim->type;
  if (int16_t* counter = mCounter(killed, type, victim->subtype)) {
    // For types other than crew, the subtype 0 counter is also raised on every kill of that type.
    if (type != ObjectTypeCrew) {
      int16_t* total = mCounter(killed, type, 0);
      *total = Add(*total, 1);
    }
    *counter = Add(*counter, 1);
  }
  const bool person = IsPersonType(type);
  if (person) {
    int16_t& group = killedPerBuddyGroup[BuddyGroupOf(victim)];
    group = Add(group, 1);
  }
  // Lowers the alive counter that mCountObject raised; a victim that was never counted drives it
  // below zero.
  if (int16_t* counter = mCounter(alive, type, victim->subtype)) *counter = Add(*counter, -1);
  if (person) {
    int16_t& group = alivePerBuddyGroup[BuddyGroupOf(victim)];
    group = Add(group, -1);
  }
  mTestEvents();
}

void KillStatistics::mTestEvents() {
  Map& map = XWorld().moMap;
  for (Event& event : map.events) {
    // Events with bit 0x40 set in their type byte are skipped.
    if (event.typeByte & 0x40) continue;
    const int32_t p0 = event.params[0];
    const int32_t p1 = event.params[1];
    const int32_t p2 = event.params[2];
    // An event that names a counter that does not exist never fires.
    switch (event.mGetType()) {
      case 19:
        // Kills fire at or above the threshold, while the alive test in the next case needs an
        // exact match, such as none left when p2 is 0.
        if (const int16_t* counter = mCounter(killed, p0, p1); counter && *counter >= p2) event.mSet(1);
        break;
      case 20:
        if (const int16_t* counter = mCounter(alive, p0, p1); counter && *counter == p2) event.mSet(1);
        break;
      case 21:
        if (killedPerBuddyGroup[static_cast<std::size_t>(p0)] >= p1) event.mSet(1);
        break;
      case 22:
        if (alivePerBuddyGroup[static_cast<std::size_t>(p0)] == p1) event.mSet(1);
        break;
      default:
        break;
    }
  }
}

void KillStatistics::mChangeBuddyGroup(Object* person, uint8_t group) {
  if (!person || !IsPersonType(person->type)) return;
  auto* p = static_cast<Person*>(person);
  // Moves one alive count from the old group to the new one; killed counts stay with the group
  // where the kill happened.
  alivePerBuddyGroup[p->mu8BuddyGroup] = Add(alivePerBuddyGroup[p->mu8BuddyGroup], -1);
  p->mu8BuddyGroup = group;
  alivePerBuddyGroup[group] = Add(alivePerBuddyGroup[group], 1);
}

}  // namespace zarbo
