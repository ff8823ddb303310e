// Builds level files for tests with the project's own chunk writer: the
// storage header, the format marker, version chunks, the objects block with
// its key and lock tables and objects, and any other top-level chunk.
//
//   LevelBuilder level(105);
//   level.mKey(3).first = 9;
//   level.mLock(0).key = 3;
//   level.mObject(ObjectTypeCrew, 0).mPoolIndex(5).mPosition(10 << 16, 12 << 16, 0);
//   level.mWriteFile(dir.mFile("test.lvl"));
//
// The default layout is: marker, version chunk 1029, objects block. mItems
// lets a test lay out the top level itself.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/chunk_builder.h"

namespace zarbo {

struct LevelKeySpec {
  int32_t links[2] = {-1, -1};
  uint8_t first = 0;
  uint8_t second = 0;
  int16_t value = 0;
  std::function<void(ChunkBuilder&)> extra;  // more sub-chunks before the end chunk
  bool noEnd = false;                        // leave out the end chunk 2999
};

struct LevelLockSpec {
  int32_t links[2] = {-1, -1};
  int32_t key = -1;
  uint8_t workAmount = 0;
  uint16_t definition = 0;
  std::function<void(ChunkBuilder&)> extra;
  bool noEnd = false;
};

inline LevelKeySpec LevelKey(int32_t link0, int32_t link1, uint8_t first, uint8_t second, int16_t value) {
  LevelKeySpec key;
  key.links[0] = link0;
  key.links[1] = link1;
  key.first = first;
  key.second = second;
  key.value = value;
  return key;
}

inline LevelLockSpec LevelLock(int32_t link0, int32_t link1, int32_t key, uint8_t workAmount,
                               uint16_t definition) {
  LevelLockSpec lock;
  lock.links[0] = link0;
  lock.links[1] = link1;
  lock.key = key;
  lock.workAmount = workAmount;
  lock.definition = definition;
  return lock;
}

struct LevelObjectSpec {
  uint8_t type = 0;
  uint8_t subtype = 0;
  std::optional<int32_t> poolIndex;  // written when the version is above 100 (-1 when unset)
  std::optional<uint8_t> facing;
  std::optional<int16_t> hitPoints;
  std::optional<std::array<int32_t, 3>> position;
  std::optional<std::array<int32_t, 3>> size;
  std::optional<int32_t> script;
  std::optional<uint8_t> levelByte;
  std::optional<uint8_t> zone;
  std::optional<int32_t> container;  // raw handle as stored
  std::optional<int32_t> attachedTo;
  std::optional<int32_t> linkedObject;
  std::function<void(ChunkBuilder&)> common;  // more common sub-chunks
  std::function<void(ChunkBuilder&)> kind;    // the payload of chunk 2100; none when empty
  bool noEnd = false;                         // leave out the end chunk 2999

  LevelObjectSpec& mPoolIndex(int32_t v) { return poolIndex = v, *this; }
  LevelObjectSpec& mFacing(uint8_t v) { return facing = v, *this; }
  LevelObjectSpec& mHitPoints(int16_t v) { return hitPoints = v, *this; }
  LevelObjectSpec& mPosition(int32_t x, int32_t y, int32_t z) { return position = {{x, y, z}}, *this; }
  LevelObjectSpec& mContainer(int32_t v) { return container = v, *this; }
  LevelObjectSpec& mAttachedTo(int32_t v) { return attachedTo = v, *this; }
  LevelObjectSpec& mLinkedObject(int32_t v) { return linkedObject = v, *this; }
  LevelObjectSpec& mKind(std::function<void(ChunkBuilder&)> f) { return kind = std::move(f), *this; }
};

class LevelBuilder {
 public:
  explicit LevelBuilder(int32_t version = 106) : miVersion(version) {}

  int32_t mVersion() const { return miVersion; }
  LevelKeySpec& mKey(int index);
  LevelLockSpec& mLock(int index);
  LevelObjectSpec& mObject(uint8_t type, uint8_t subtype);
  int32_t freeKey = -1;
  int32_t freeLock = -1;
  bool chunked = true;  // write the format marker

  // Top-level layout: when empty, the default one. Items run in order.
  enum ItemKind { Item_Version, Item_Objects, Item_Chunk };
  struct Item {
    ItemKind kind;
    uint16_t id;
    int32_t version;
    std::function<void(ChunkBuilder&)> payload;
  };
  std::vector<Item> mItems;
  LevelBuilder& mAddVersion(uint16_t id, int32_t version) {
    mItems.push_back({Item_Version, id, version, nullptr});
    return *this;
  }
  LevelBuilder& mAddObjects() {
    mItems.push_back({Item_Objects, 1025, 0, nullptr});
    return *this;
  }
  LevelBuilder& mAddChunk(uint16_t id, std::function<void(ChunkBuilder&)> payload = nullptr) {
    mItems.push_back({Item_Chunk, id, 0, std::move(payload)});
    return *this;
  }

  // The objects block's payload (what follows the header of chunk 1025).
  void mWriteObjectsPayload(ChunkBuilder& b) const;
  // The whole file: storage header, marker, layout.
  std::vector<uint8_t> mBuild() const;
  void mWriteFile(const std::string& path) const { XWriteBytesToFile(path, mBuild()); }

 private:
  void mWriteObject(ChunkBuilder& b, const LevelObjectSpec& entry) const;

  int32_t miVersion;
  std::vector<std::pair<int, LevelKeySpec>> mKeys;
  std::vector<std::pair<int, LevelLockSpec>> mLocks;
  std::vector<LevelObjectSpec> mObjects;
};

}  // namespace zarbo
