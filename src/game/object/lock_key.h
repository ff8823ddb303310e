// The level's lock and key records, kept by the object manager and chained off
// buildings and cars.
#pragma once

#include <cstdint>
#include <cstdio>

namespace zarbo {

class ObjectManager;
class XChunk;

struct Key {
  Key* links[2] = {nullptr, nullptr};
  uint8_t firstByte = 0;
  uint8_t secondByte = 0;
  int16_t value = 0;

  // One record from the key table chunk (object_loading.cpp): 1 when its end
  // chunk was reached, 0 when the table ended first.
  int32_t mLoad(FILE* file, const XChunk& table, ObjectManager& manager);
};

struct Lock {
  int16_t progress = 0;
  Lock* links[2] = {nullptr, nullptr};
  Key* key = nullptr;
  uint8_t workAmount = 0;
  int16_t workTime = 0;
  int16_t definition = 0;
  uint32_t state = 0;

  // One record from the lock table chunk (object_loading.cpp), as Key::mLoad.
  int32_t mLoad(FILE* file, const XChunk& table, ObjectManager& manager);
};

constexpr int32_t OBJECT_MANAGER_LOCKS = 512;
constexpr int32_t OBJECT_MANAGER_KEYS = 2048;

}  // namespace zarbo
