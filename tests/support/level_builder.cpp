/*
 * Serializes a test level from sparse key, lock and object specs. The mKey, mLock and mObject
 * methods collect specs, and mBuild writes a header word and the version, an optional marker
 * chunk, and then each top-level item as a chunk. The objects item writes a dense key table, an
 * optional free-key chunk, a dense lock table, the free-lock chunk, and then each object. Every
 * slot without a spec is written as a bare end chunk 2999.
 */
#include "support/level_builder.h"

namespace zarbo {

namespace {

// The number of slots in each table; every index below these is written.
constexpr int KeyAmount = 2048;
constexpr int LockAmount = 512;

template <class Spec>
Spec* FindSpec(std::vector<std::pair<int, Spec>>& specs, int index) {
  // Linear search that returns the first entry with that index; mKey and mLock keep the indices
  // unique.
  for (auto& [at, entry] : specs)
    if (at == index) return &entry;
  return nullptr;
}

template <class Spec>
const Spec* FindSpec(const std::vector<std::pair<int, Spec>>& specs, int index) {
  for (const auto& [at, entry] : specs)
    if (at == index) return &entry;
  return nullptr;
}

}  // namespace

LevelKeySpec& LevelBuilder::mKey(int index) {
  // Repeated calls with the same index edit the same entry, not a second one.
  if (LevelKeySpec* entry = FindSpec(mKeys, index)) return *entry;
  mKeys.emplace_back(index, LevelKeySpec{});
  return mKeys.back().second;
}

LevelLockSpec& LevelBuilder::mLock(int index) {
  if (LevelLockSpec* entry = FindSpec(mLocks, index)) return *entry;
  mLocks.emplace_back(index, LevelLockSpec{});
  return mLocks.back().second;
}

LevelObjectSpec& LevelBuilder::mObject(uint8_t type, uint8_t subtype) {
  // Always appends, so two calls with the same type add two objects.
  mObjects.emplace_back();
  mObjects.back().type = type;
  mObjects.back().subtype = subtype;
  return mObjects.back();
}

void LevelBuilder::mWriteObject(ChunkBuilder& b, const LevelObjectSpec& o) const {
  b.mBegin(2048);
  b.mBegin(2049).mU8(o.type).mEnd();
  b.mBegin(2050).mU8(o.subtype).mEnd();
  // Above version 100, the pool index is always written, as -1 when unset; from version 100 down
  // it is never written.
  if (miVersion > 100) b.mBegin(2356).mS32(o.poolIndex.value_or(-1)).mEnd();
  if (o.facing) b.mBegin(2051).mU8(*o.facing).mEnd();
  if (o.hitPoints) b.mBegin(2052).mU16(static_cast<uint16_t>(*o.hitPoints)).mEnd();
  if (o.position) b.mBegin(2055).mS32((*o.position)[0]).mS32((*o.position)[1]).mS32((*o.position)[2]).mEnd();
  if (o.size) b.mBegin(2056).mS32((*o.size)[0]).mS32((*o.size)[1]).mS32((*o.size)[2]).mEnd();
  if (o.script) b.mBegin(2058).mS32(*o.script).mEnd();
  if (o.levelByte) b.mBegin(2059).mU8(*o.levelByte).mEnd();
  if (o.zone) b.mBegin(2060).mU8(*o.zone).mEnd();
  if (o.container) b.mBegin(2062).mS32(*o.container).mEnd();
  if (o.attachedTo) b.mBegin(2063).mS32(*o.attachedTo).mEnd();
  if (o.linkedObject) b.mBegin(2064).mS32(*o.linkedObject).mEnd();
  if (o.common) o.common(b);
  // The end chunk comes before the kind chunk 2100, not after it.
  if (!o.noEnd) b.mEmpty(2999);
  if (o.kind) {
    b.mBegin(2100);
    o.kind(b);
    b.mEnd();
  }
  b.mEnd();
}

void LevelBuilder::mWriteObjectsPayload(ChunkBuilder& b) const {
  b.mBegin(2350);
  // Walks every slot from 0 to 2047 and looks each one up, so the spec indices may be set in any
  // order.
  for (int i = 0; i < KeyAmount; ++i) {
    if (const LevelKeySpec* k = FindSpec(mKeys, i)) {
      b.mBegin(2352).mS32(k->links[0]).mS32(k->links[1]).mEnd();
      b.mBegin(2353).mU8(k->second).mEnd();
      b.mBegin(2354).mU8(k->first).mEnd();
      b.mBegin(2355).mU16(static_cast<uint16_t>(k->value)).mEnd();
      if (k->extra) k->extra(b);
      if (!k->noEnd) b.mEmpty(2999);
    } else {
      b.mEmpty(2999);
    }
  }
  b.mEnd();
  // The free key is written only from version 102, while the free lock below is always written.
  if (miVersion >= 102) b.mBegin(2356).mS32(freeKey).mEnd();
  b.mBegin(2300);
  for (int i = 0; i < LockAmount; ++i) {
    if (const LevelLockSpec* l = FindSpec(mLocks, i)) {
      b.mBegin(2302).mS32(l->links[0]).mS32(l->links[1]).mEnd();
      b.mBegin(2303).mS32(l->key).mEnd();
      b.mBegin(2304).mU8(l->workAmount).mEnd();
      b.mBegin(2305).mU16(l->definition).mEnd();
      if (l->extra) l->extra(b);
      if (!l->noEnd) b.mEmpty(2999);
    } else {
      b.mEmpty(2999);
    }
  }
  b.mEnd();
  b.mBegin(2306).mS32(freeLock).mEnd();
  // Objects follow the lock table directly, each in its own chunk 2048.
  for (const LevelObjectSpec& o : mObjects) mWriteObject(b, o);
}

std::vector<uint8_t> LevelBuilder::mBuild() const {
  ChunkBuilder b;
  b.mU32(0xDEADBEEF).mU32(static_cast<uint32_t>(miVersion));
  if (chunked) b.mEmpty(1024);
  std::vector<Item> items = mItems;
  // An empty mItems gives the default layout: version chunk 1029 with the builder's version, then
  // objects block 1025.
  if (items.empty()) items = {{Item_Version, 1029, miVersion, nullptr}, {Item_Objects, 1025, 0, nullptr}};
  for (const Item& item : items) {
    b.mBegin(item.id);
    if (item.kind == Item_Version) b.mS32(item.version);
    if (item.kind == Item_Objects) mWriteObjectsPayload(b);
    // A chunk item without a payload is written as an empty chunk.
    if (item.kind == Item_Chunk && item.payload) item.payload(b);
    b.mEnd();
  }
  return b.mData();
}

}  // namespace zarbo
