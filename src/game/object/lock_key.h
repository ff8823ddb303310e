// The level's lock and key records, kept by the object manager and chained off
// buildings and cars. A lock stands for one security feature of its target
// (a guard, a camera, a door, a safe); its keys are the items that make it
// quicker to beat. The accessors are in lock_key.cpp.
#pragma once

#include <cstdint>
#include <cstdio>

namespace zarbo {

class ObjectManager;
class XChunk;
struct GlobalLock;

constexpr int32_t OBJECT_MANAGER_LOCKS = 512;
constexpr int32_t OBJECT_MANAGER_KEYS = 2048;

// Lock state bits; the per-mode bits come in day (mode 0), night (mode 1) pairs.
enum LockState : uint32_t {
  LockState_Revealed = 1u << 0,  // + mode
  LockState_Solved = 1u << 2,    // + mode
  LockState_Defeated = 1u << 4,  // + mode
  LockState_BeingCased = 1u << 6,
  LockState_BeingRobbed = 1u << 7,
  LockState_Disabled = 1u << 8,  // + mode
  LockState_Removed = 1u << 10,  // + mode
  LockState_Beatable = 1u << 12,
  LockState_Inactive = 0xfu << 8,  // disabled or removed in either mode
  LockState_PlayBits = 0x1fff,     // cleared when a record is loaded
};

// Definition word: bits 0-10 the GlobalLock, bits 11 and 12 enabled by day and at night.
constexpr uint16_t LockDefinition_GlobalMask = 0x7ff;
constexpr uint16_t LockDefinition_EnabledDay = 1u << 11;

// The lock classes (robbery stages) and the one that belongs to no stage.
enum LockClass : int32_t {
  LockClass_Personnel = 0,
  LockClass_Security = 1,
  LockClass_Locks = 2,
  LockClass_Vault = 3,
  LockClass_Loading = 4,
  LockClass_None = 5,
};

// Walks along lock and key chains stop after these many links: the tables
// hold no more, so a longer walk has met a loop.
constexpr int32_t LockChain_MaxLinks = OBJECT_MANAGER_LOCKS;
constexpr int32_t KeyChain_MaxLinks = OBJECT_MANAGER_KEYS;

struct Key {
  Key* links[2] = {nullptr, nullptr};
  uint8_t firstByte = 0;  // the equipment subtype that counts as this key
  uint8_t secondByte = 0;
  int16_t value = 0;

  // One record from the key table chunk (object_loading.cpp): 1 when its end
  // chunk was reached, 0 when the table ended first.
  int32_t mLoad(FILE* file, const XChunk& table, ObjectManager& manager);

  Key* mGetNext() const { return links[0]; }
  // The in-game icon of the key's item; 0 when the subtype has no item.
  int32_t mGetItemIcon() const;
};

struct Lock {
  int16_t progress = 0;  // work counter
  Lock* links[2] = {nullptr, nullptr};
  Key* key = nullptr;
  uint8_t workAmount = 0;  // casing value
  int16_t workTime = 0;
  int16_t definition = 0;
  uint32_t state = 0;

  // One record from the lock table chunk (object_loading.cpp), as Key::mLoad.
  int32_t mLoad(FILE* file, const XChunk& table, ObjectManager& manager);

  Lock* mGetNext() const { return links[0]; }
  // The GlobalLock of bits 0-10 of the definition word; null outside the
  // Globals' table. Without one a lock is of class 5, needs skill 0, takes
  // base time 0 and has no name.
  const GlobalLock* mGetGlobalLock() const;
  int32_t mGetClass() const;              // 0..5, everything else 5
  int32_t mIsOfClass(int32_t cls) const;  // the class as stored
  int32_t mGetRequiredSkill() const;
  int32_t mGetBaseTime() const;
  // The GlobalLock's name among the global strings; null without one.
  const char* mGetName() const;
  // The row of the security feature table named like the lock (case-blind):
  // its index, 0 when none; its icon, 70 when none.
  int32_t mGetFeatureIndex() const;
  int32_t mGetFeatureIcon() const;

  // Per mode 0 (day) and 1 (night); every other mode answers false.
  int32_t mIsActive(int32_t mode) const;
  int32_t mIsRevealed(int32_t mode) const { return mHas(LockState_Revealed, mode); }
  int32_t mIsSolved(int32_t mode) const { return mHas(LockState_Solved, mode); }
  int32_t mIsDefeated(int32_t mode) const { return mHas(LockState_Defeated, mode); }
  // Being-cased bit and work counter cleared, revealed in the mode.
  void mMarkRevealed(int32_t mode);
  void mSetModeBit(uint32_t dayBit, int32_t mode) {
    if (mode == 0 || mode == 1) state |= dayBit << mode;
  }

 private:
  int32_t mHas(uint32_t dayBit, int32_t mode) const {
    return (mode == 0 || mode == 1) && (state & (dayBit << mode)) ? 1 : 0;
  }
};

}  // namespace zarbo
