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
// The default layout is: marker, version chunk 1029, objects block, and the
// map block when a map is given (chunked, or flat without the marker). mItems
// lets a test lay out the top level itself.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/chunk_builder.h"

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

// The map block (chunk 1026), written chunked or flat. Pieces are written in
// order and fill entries 0, 1, ... of the piece table, so the first one is
// the empty entry.
struct LevelMapPieceSpec {
  int32_t previous = -1, next = -1;
  uint16_t id = 0;
  uint8_t editorByte = 0, type = 0, subtype = 0, exitDirections = 0, laneDirection = 0, editorByte2 = 0;
  uint8_t x = 0, y = 0, width = 0, height = 0, zone = 0, flags = 0;
};

struct LevelMapScriptSpec {
  std::string name;
  std::vector<uint8_t> commands;  // up to 64
  std::vector<uint8_t> operands;  // up to 384
  std::optional<uint8_t> count;   // the number of commands unless given
};

struct LevelMapEventSpec {
  std::string name;
  uint8_t type = 0;
  bool on = false, autoOff = false, trace = false, once = false;
  uint8_t counter = 0;
  int16_t message = -1;
  std::array<uint8_t, 4> params{};
};

struct LevelMapSpec {
  std::vector<LevelMapPieceSpec> pieces{LevelMapPieceSpec{}};  // entry 0, the empty piece
  int32_t freeHead = -1, usedHead = -1;
  // Blank entries written after the pieces and linked into a free list from
  // the highest entry down (its head is the last one), as a fresh pool is.
  int32_t spareCount = 0;
  bool noListHeads = false;  // chunked: leave out the list-head chunks 2055 and 2056
  std::vector<LevelMapScriptSpec> scripts;
  std::vector<LevelMapEventSpec> events;
  int32_t namedRecords = 0;
  std::vector<uint8_t> required, optional, fail;  // event indexes; counts are their sizes unless given
  std::optional<int32_t> requiredCount, optionalCount, failCount;
  int32_t goalCount = 0;
  std::vector<std::array<int32_t, 3>> startPositions;
  std::optional<int32_t> startCount;  // the number of positions unless given
  int32_t countdown = -1, startHour = 12, startMinute = 0, handle = 0;
  std::array<int32_t, 16> crewSlots{};
  int32_t cellRecords = 1;
  std::function<void(ChunkBuilder&)> extra;  // chunked: more sub-chunks before the end chunk
  bool noEnd = false;                        // chunked: leave out the end chunk 0x7fff

  // Appends a piece; returns its entry.
  int32_t mAddPiece(uint8_t type, uint8_t subtype, uint8_t x, uint8_t y, uint8_t width, uint8_t height,
                    uint8_t exitDirections = 0, uint8_t laneDirection = 0, uint8_t zone = 0);
  // The size of the map's piece table: a file never holds more entries.
  static constexpr int32_t kPieceTable = 4096;
  // Room a level keeps for the pieces its set-up splits off (building
  // footprints cut through the pieces under them).
  static constexpr int32_t kSparePieces = 64;
  // Links entries 1..n-1 into the used list in entry order (head 1) and
  // gives the level `spare` free entries after them (fewer when the table
  // is full), the free list's head being the highest.
  LevelMapSpec& mLinkUsed(int32_t spare = kSparePieces);
  // The entry of spare k (0 is the first written).
  int32_t mSpareEntry(int32_t k) const { return static_cast<int32_t>(pieces.size()) + k; }
};

// The payload of chunk 1026 in the chunked or the flat layout.
void WriteLevelMapPayload(ChunkBuilder& b, const LevelMapSpec& map, int32_t version, bool chunked);

class LevelBuilder {
 public:
  explicit LevelBuilder(int32_t version = 106) : miVersion(version) {}

  int32_t mVersion() const { return miVersion; }
  LevelKeySpec& mKey(int index);
  LevelLockSpec& mLock(int index);
  LevelObjectSpec& mObject(uint8_t type, uint8_t subtype);
  int32_t freeKey = -1;
  int32_t freeLock = -1;
  bool chunked = true;              // write the format marker
  std::optional<LevelMapSpec> map;  // written after the objects block in the default layout

  // Top-level layout: when empty, the default one. Items run in order.
  enum ItemKind { Item_Version, Item_Objects, Item_Chunk, Item_Map };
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
  LevelBuilder& mAddMap() {
    mItems.push_back({Item_Map, 1026, 0, nullptr});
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
