// Loading the level's objects, keys and locks from the objects block of a
// level file. Object references are read as raw handles and resolved once
// every object of the block is loaded.
#pragma once

#include <cstdint>

namespace zarbo {

// The references of one object as its file stores them, until they are resolved.
struct ObjectLoadLinks {
  bool hasContainer = false;
  uint32_t container = 0xffff;  // (type << 10) | index, after converting older files
  int32_t attachedTo = 0;       // 0 for none
  int32_t linkedObject = 0;     // 0 for none
};

enum ObjectChunk : uint16_t {
  ObjectChunk_Object = 2048,
  ObjectChunk_Type = 2049,
  ObjectChunk_SubType = 2050,
  ObjectChunk_Facing = 2051,
  ObjectChunk_HitPoints = 2052,
  ObjectChunk_Distance = 2053,
  ObjectChunk_Speeds = 2054,
  ObjectChunk_Position = 2055,
  ObjectChunk_Size = 2056,
  ObjectChunk_Nothing = 2057,
  ObjectChunk_Script = 2058,
  ObjectChunk_LevelByte = 2059,
  ObjectChunk_Zone = 2060,
  ObjectChunk_Container = 2062,
  ObjectChunk_AttachedTo = 2063,
  ObjectChunk_LinkedObject = 2064,
  ObjectChunk_LevelSoundValue = 2065,
  ObjectChunk_Kind = 2100,
  ObjectChunk_Locks = 2300,
  ObjectChunk_LockLinks = 2302,
  ObjectChunk_LockKey = 2303,
  ObjectChunk_LockWorkAmount = 2304,
  ObjectChunk_LockDefinition = 2305,
  ObjectChunk_FreeLock = 2306,
  ObjectChunk_Keys = 2350,
  ObjectChunk_KeyLinks = 2352,
  ObjectChunk_KeySecond = 2353,
  ObjectChunk_KeyFirst = 2354,
  ObjectChunk_KeyValue = 2355,
  ObjectChunk_FreeKeyOrIndex = 2356,
  ObjectChunk_End = 2999,
};

// Level format versions at which the objects block changed.
constexpr uint32_t ObjectLoad_PoolIndexVersion = 101;  // pool indexes above 100
constexpr uint32_t ObjectLoad_FreeKeyVersion = 102;
constexpr uint32_t ObjectLoad_NewHandleVersion = 104;  // container handles (type << 10) | index

// An older container handle (type << 8) | index in the current form.
constexpr uint32_t ObjectLoadConvertOldHandle(uint32_t v) {
  return ((v & ~0xffu) << 2) | (v & 0xffu);
}

}  // namespace zarbo
