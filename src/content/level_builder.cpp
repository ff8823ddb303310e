/*
 * Builds test level files through ChunkBuilder. LevelBuilder collects key and lock specs by index
 * and object specs in call order. mBuild then walks a list of top-level items, or a default list
 * when none are given, and writes version chunks, the objects block, caller chunks and the map
 * block. The map block uses one of two layouts, picked by the builder's chunked flag: a sub-chunk
 * for every field, or a flat run of raw values. LevelMapSpec::mLinkUsed has to run after the last
 * mAddPiece, because spare entries are numbered from the piece count.
 */
#include "content/level_builder.h"

#include <algorithm>

namespace zarbo {

namespace {

// The key and lock tables are always written at these full lengths. Specs stored at higher indexes
// are never written.
constexpr int KeyAmount = 2048;
constexpr int LockAmount = 512;

// Linear search that returns the first entry with a matching index, or null. mKey and mLock never
// add a second entry for an index, so the first match is the only one.
template <class Entry>
Entry* FindEntry(std::vector<std::pair<int, Entry>>& entries, int index) {
  for (auto& [at, entry] : entries)
    if (at == index) return &entry;
  return nullptr;
}

template <class Entry>
const Entry* FindEntry(const std::vector<std::pair<int, Entry>>& entries, int index) {
  for (const auto& [at, entry] : entries)
    if (at == index) return &entry;
  return nullptr;
}

}  // namespace

// Returns the existing spec for the index or appends a default one, so fields set over several
// calls land on one entry. The reference is only good until a later call appends to the same
// vector.
LevelKeySpec& LevelBuilder::mKey(int index) {
  if (LevelKeySpec* entry = FindEntry(mKeys, index)) return *entry;
  mKeys.emplace_back(index, LevelKeySpec{});
  return mKeys.back().second;
}

LevelLockSpec& LevelBuilder::mLock(int index) {
  if (LevelLockSpec* entry = FindEntry(mLocks, index)) return *entry;
  mLocks.emplace_back(index, LevelLockSpec{});
  return mLocks.back().second;
}

// Always appends: objects are written in the order they were created, and two objects of the same
// type stay distinct.
LevelObjectSpec& LevelBuilder::mObject(uint8_t type, uint8_t subtype) {
  mObjects.emplace_back();
  mObjects.back().type = type;
  mObjects.back().subtype = subtype;
  return mObjects.back();
}

// Type and subtype are always written. The pool index is written only above version 100, as -1
// when unset, and every other optional field only when set. The common hook writes before end
// chunk 2999, while the kind payload comes after it, in its own chunk 2100.
void LevelBuilder::mWriteObject(ChunkBuilder& b, const LevelObjectSpec& o) const {
  b.mBegin(2048);
  b.mBegin(2049).mU8(o.type).mEnd();
  b.mBegin(2050).mU8(o.subtype).mEnd();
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
  if (!o.noEnd) b.mEmpty(2999);
  if (o.kind) {
    b.mBegin(2100);
    o.kind(b);
    b.mEnd();
  }
  b.mEnd();
}

// Every table slot gets at least an end chunk 2999, so an absent index still takes its place in
// the sequence. Objects follow the lock table directly, with no block chunk around them.
void LevelBuilder::mWriteObjectsPayload(ChunkBuilder& b) const {
  b.mBegin(2350);
  for (int i = 0; i < KeyAmount; ++i) {
    if (const LevelKeySpec* k = FindEntry(mKeys, i)) {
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
  // Version 101 gets object pool indexes (above 100) but no free-key chunk, which needs 102.
  if (miVersion >= 102) b.mBegin(2356).mS32(freeKey).mEnd();
  b.mBegin(2300);
  for (int i = 0; i < LockAmount; ++i) {
    if (const LevelLockSpec* l = FindEntry(mLocks, i)) {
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
  for (const LevelObjectSpec& o : mObjects) mWriteObject(b, o);
}

// The id is the entry's position. The default pieces vector already holds entry 0, so the first
// piece added gets id 1 and returns 1. Links stay -1 until mLinkUsed.
int32_t LevelMapSpec::mAddPiece(uint8_t type, uint8_t subtype, uint8_t x, uint8_t y, uint8_t width,
                                uint8_t height, uint8_t exitDirections, uint8_t laneDirection, uint8_t zone) {
  LevelMapPieceSpec piece;
  piece.id = static_cast<uint16_t>(pieces.size());
  piece.type = type;
  piece.subtype = subtype;
  piece.x = x;
  piece.y = y;
  piece.width = width;
  piece.height = height;
  piece.exitDirections = exitDirections;
  piece.laneDirection = laneDirection;
  piece.zone = zone;
  pieces.push_back(piece);
  return static_cast<int32_t>(pieces.size()) - 1;
}

// Entry 0 is left unlinked. For entry 0 plus eight pieces, n is 9: entry 1 has previous -1 and
// next 2, entry 8 has next -1, and usedHead is 1. With n of 1, no list exists and usedHead is -1.
LevelMapSpec& LevelMapSpec::mLinkUsed(int32_t spare) {
  const int32_t n = static_cast<int32_t>(pieces.size());
  for (int32_t i = 1; i < n; ++i) {
    pieces[static_cast<size_t>(i)].previous = i > 1 ? i - 1 : -1;
    pieces[static_cast<size_t>(i)].next = i + 1 < n ? i + 1 : -1;
  }
  usedHead = n > 1 ? 1 : -1;
  // The max with 0 keeps the upper bound at or above the lower one when n passes kPieceTable. For
  // n of 9 and the default 64, spareCount is 64 and freeHead is 9 + 63 = 72.
  spareCount = std::clamp(spare, 0, std::max(kPieceTable - n, 0));
  freeHead = spareCount > 0 ? mSpareEntry(spareCount - 1) : -1;
  return *this;
}

namespace {

// Spare k of the map: blank, on the free list between its neighbours, the
// highest entry first.
LevelMapPieceSpec SparePiece(const LevelMapSpec& m, int32_t k) {
  LevelMapPieceSpec piece;
  piece.id = static_cast<uint16_t>(m.mSpareEntry(k));
  // Each spare's previous is the next higher spare and its next is the lower one. With 9 pieces
  // and 3 spares, 11 has previous -1 and next 10, while 9 has previous 10 and next -1.
  piece.previous = k + 1 < m.spareCount ? m.mSpareEntry(k + 1) : -1;
  piece.next = k > 0 ? m.mSpareEntry(k - 1) : -1;
  return piece;
}

}  // namespace

namespace {

// Zero-pads short input and truncates long input to exactly size bytes.
std::vector<uint8_t> Padded(const std::vector<uint8_t>& bytes, size_t size) {
  std::vector<uint8_t> out(bytes);
  out.resize(size, 0);
  return out;
}

// Like Padded, but the last byte is forced to zero, so text of size characters or more loses its
// tail.
std::vector<uint8_t> Text(const std::string& text, size_t size) {
  std::vector<uint8_t> out(text.begin(), text.end());
  out.resize(size, 0);
  out[size - 1] = 0;
  return out;
}

// A given count overrides the vector size, so a test can write a count that disagrees with the
// table bytes.
int32_t CountOf(const std::optional<int32_t>& given, size_t size) {
  return given ? *given : static_cast<int32_t>(size);
}

void WriteMapChunked(ChunkBuilder& b, const LevelMapSpec& m, int32_t version) {
  b.mBegin(2048).mS32(1).mEnd();
  b.mBegin(2049).mS32(2).mEnd();
  for (int i = 0; i < m.cellRecords; ++i) {
    b.mBegin(2053);
    b.mBegin(2081).mS32(i).mEnd();
    // Cell records end with chunk 2080 from version 103 and with 0x7fff before that.
    b.mEmpty(version >= 103 ? 2080 : 0x7fff);
    b.mEnd();
  }
  std::vector<LevelMapPieceSpec> pieces = m.pieces;
  // Spares are appended after the real pieces, so their ids match the mSpareEntry numbers
  // mLinkUsed used for freeHead.
  for (int32_t k = 0; k < m.spareCount; ++k) pieces.push_back(SparePiece(m, k));
  for (const LevelMapPieceSpec& p : pieces) {
    b.mBegin(2054);
    b.mBegin(2082).mS32(p.previous).mEnd();
    b.mBegin(2083).mS32(p.next).mEnd();
    b.mBegin(2084).mU16(p.id).mEnd();
    const uint8_t bytes[] = {p.editorByte,    p.type,        p.subtype, p.exitDirections,
                             p.laneDirection, p.editorByte2, p.x,       p.y,
                             p.width,         p.height,      p.zone,    p.flags};
    for (int i = 0; i < 12; ++i) b.mBegin(static_cast<uint16_t>(2085 + i)).mU8(bytes[i]).mEnd();
    b.mEmpty(0x7fff);
    b.mEnd();
  }
  if (!m.noListHeads) {
    b.mBegin(2055).mS32(m.freeHead).mEnd();
    b.mBegin(2056).mS32(m.usedHead).mEnd();
  }
  for (const LevelMapScriptSpec& script : m.scripts) {
    b.mBegin(2058);
    b.mBegin(2097).mString(script.name.c_str()).mEnd();
    b.mBegin(2098).mBytes(Padded(script.commands, 64)).mEnd();
    b.mBegin(2099).mBytes(Padded(script.operands, 384)).mEnd();
    // Without a given count, the command count is cast to one byte.
    b.mBegin(2100).mU8(script.count.value_or(static_cast<uint8_t>(script.commands.size()))).mEnd();
    b.mEmpty(0x7fff);
    b.mEnd();
  }
  for (const LevelMapEventSpec& e : m.events) {
    b.mBegin(2060);
    b.mBegin(2101).mString(e.name.c_str()).mEnd();
    b.mBegin(2102).mU8(e.type).mEnd();
    b.mBegin(2103).mU8(e.on).mEnd();
    b.mBegin(2104).mU8(e.autoOff).mEnd();
    b.mBegin(2105).mU8(e.trace).mEnd();
    b.mBegin(2106).mU8(e.counter).mEnd();
    b.mBegin(2127).mU8(e.once).mEnd();
    b.mBegin(2107).mU16(static_cast<uint16_t>(e.message)).mEnd();
    b.mBegin(2108).mBytes({e.params.begin(), e.params.end()}).mEnd();
    b.mEmpty(0x7fff);
    b.mEnd();
  }
  // Named records are generated from their index alone; the spec only sets how many.
  for (int i = 0; i < m.namedRecords; ++i) {
    b.mBegin(2062);
    b.mBegin(2109).mBytes(Text("Record " + std::to_string(i), 32)).mEnd();
    b.mBegin(2110).mU8(static_cast<uint8_t>(i)).mEnd();
    b.mBegin(2114).mU8(1).mEnd();
    b.mBegin(2125).mString("named").mEnd();
    b.mEmpty(0x7fff);
    b.mEnd();
  }
  b.mBegin(2063).mS32(CountOf(m.requiredCount, m.required.size())).mEnd();
  b.mBegin(2064).mBytes(Padded(m.required, 256)).mEnd();
  b.mBegin(2065).mS32(CountOf(m.optionalCount, m.optional.size())).mEnd();
  b.mBegin(2066).mBytes(Padded(m.optional, 256)).mEnd();
  b.mBegin(2067).mS32(CountOf(m.failCount, m.fail.size())).mEnd();
  b.mBegin(2068).mBytes(Padded(m.fail, 256)).mEnd();
  b.mBegin(2069).mS32(m.goalCount).mEnd();
  b.mBegin(2070).mS32(CountOf(m.startCount, m.startPositions.size())).mEnd();
  for (const auto& at : m.startPositions) b.mBegin(2071).mS32(at[0]).mS32(at[1]).mS32(at[2]).mEnd();
  b.mBegin(2072).mS32(m.countdown).mEnd();
  b.mBegin(2073).mS32(m.startHour).mEnd();
  b.mBegin(2074).mS32(m.startMinute).mEnd();
  b.mBegin(2075).mS32(m.handle).mEnd();
  b.mBegin(2076).mString("first text").mEnd();
  b.mBegin(2077).mString("second text").mEnd();
  b.mBegin(2078);
  for (int32_t slot : m.crewSlots) b.mS32(slot);
  b.mEnd();
  if (m.extra) m.extra(b);
  if (!m.noEnd) b.mEmpty(0x7fff);
}

// Fixed-size fields with no chunk ids. noListHeads, extra and noEnd have no effect here, and the
// events' once flag is not stored.
void WriteMapFlat(ChunkBuilder& b, const LevelMapSpec& m) {
  b.mS32(1).mS32(2).mS32(128).mS32(128).mS32(0);
  for (int i = 0; i < 6; ++i) b.mS32(0);
  std::vector<LevelMapPieceSpec> pieces = m.pieces;
  for (int32_t k = 0; k < m.spareCount; ++k) pieces.push_back(SparePiece(m, k));
  // The piece count includes the spares.
  b.mS32(static_cast<int32_t>(pieces.size()));
  for (const LevelMapPieceSpec& p : pieces) {
    b.mS32(p.previous).mS32(p.next).mU16(p.id);
    b.mBytes({p.editorByte, p.type, p.subtype, p.exitDirections, p.laneDirection, p.editorByte2, p.x, p.y,
              p.width, p.height, p.zone, p.flags});
  }
  b.mS32(m.freeHead).mS32(m.usedHead);
  b.mS32(static_cast<int32_t>(m.scripts.size()));
  for (const LevelMapScriptSpec& script : m.scripts) {
    // The name goes through Padded, not Text, so a 16-character name is stored without a
    // terminating zero.
    b.mBytes(Padded(std::vector<uint8_t>(script.name.begin(), script.name.end()), 16)).mBytes(Padded(script.commands, 64)).mBytes(Padded(script.operands, 384));
    b.mBytes({script.count.value_or(static_cast<uint8_t>(script.commands.size()))})
        .mBytes(std::vector<uint8_t>(24));
  }
  b.mS32(static_cast<int32_t>(m.events.size()));
  for (const LevelMapEventSpec& e : m.events) {
    // The event type keeps its low six bits, with on in bit 6 and autoOff in bit 7. For example,
    // type 9 with autoOff gives 0x89. The flags byte holds trace in bit 0 and counter's low three
    // bits in bits 1 to 3.
    const uint8_t type = static_cast<uint8_t>((e.type & 0x3f) | (e.on ? 0x40 : 0) | (e.autoOff ? 0x80 : 0));
    const uint8_t flags = static_cast<uint8_t>((e.trace ? 1 : 0) | ((e.counter & 7) << 1));
    b.mBytes(Text(e.name, 16)).mBytes({type, flags}).mU16(static_cast<uint16_t>(e.message));
    b.mBytes({e.params.begin(), e.params.end()});
  }
  b.mS32(m.namedRecords);
  for (int i = 0; i < m.namedRecords; ++i) b.mBytes(std::vector<uint8_t>(166));
  b.mBytes(Padded(m.required, 256)).mBytes(Padded(m.optional, 256)).mBytes(Padded(m.fail, 256));
  // The counts follow the three tables here, whereas the chunked layout writes each count before
  // its table.
  b.mS32(CountOf(m.requiredCount, m.required.size()))
      .mS32(CountOf(m.optionalCount, m.optional.size()))
      .mS32(CountOf(m.failCount, m.fail.size()))
      .mS32(m.goalCount);
  b.mS32(0).mS32(CountOf(m.startCount, m.startPositions.size()));
  for (const auto& at : m.startPositions) b.mS32(at[0]).mS32(at[1]).mS32(at[2]);
  b.mS32(m.countdown).mS32(m.startHour).mS32(m.startMinute).mU16(0).mU16(static_cast<uint16_t>(m.handle));
  for (int i = 0; i < 7; ++i) b.mS32(0);
  b.mBytes(Text("first text", 1024));
  std::vector<uint8_t> second(1024, 0);
  // The 16 crew slots fill the first 64 bytes of the second 1024-byte text field as little-endian
  // words.
  for (size_t i = 0; i < m.crewSlots.size(); ++i)
    XWriteLE32(second.data() + 4 * i, static_cast<uint32_t>(m.crewSlots[i]));
  b.mBytes(second);
}

}  // namespace

// The version only matters to the chunked layout.
void WriteLevelMapPayload(ChunkBuilder& b, const LevelMapSpec& map, int32_t version, bool chunked) {
  if (chunked)
    WriteMapChunked(b, map, version);
  else
    WriteMapFlat(b, map);
}

std::vector<uint8_t> LevelBuilder::mBuild() const {
  ChunkBuilder b;
  // A fixed 32-bit marker, then the version. The empty chunk 1024 is written only in the chunked
  // format.
  b.mU32(0xDEADBEEF).mU32(static_cast<uint32_t>(miVersion));
  if (chunked) b.mEmpty(1024);
  std::vector<Item> items = mItems;
  if (items.empty()) {
    // The default layout is used only when no items were added. The map item is included only when
    // a map was set.
    items = {{Item_Version, 1029, miVersion, nullptr}, {Item_Objects, 1025, 0, nullptr}};
    if (map) items.push_back({Item_Map, 1026, 0, nullptr});
  }
  for (const Item& item : items) {
    b.mBegin(item.id);
    if (item.kind == Item_Version) b.mS32(item.version);
    if (item.kind == Item_Objects) mWriteObjectsPayload(b);
    // A chunk item with no payload is written as an empty chunk with its id.
    if (item.kind == Item_Chunk && item.payload) item.payload(b);
    // A map item with no map set writes a default spec, which holds just entry 0.
    if (item.kind == Item_Map) WriteLevelMapPayload(b, map.value_or(LevelMapSpec{}), miVersion, chunked);
    b.mEnd();
  }
  return b.mData();
}

}  // namespace zarbo
