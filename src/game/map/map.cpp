#include "game/map/map.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/object/object.h"
#include "game/object/object_manager.h"

namespace zarbo {

namespace {

constexpr std::array<uint8_t, 109> kOperandSizes = {
    0, 2, 1, 2, 1, 0, 1, 1, 0, 2, 1,  2, 1, 1, 2, 0, 1, 2, 1, 3, 0, 0, 0, 2, 0, 1, 1, 1,
    2, 2, 2, 2, 1, 2, 0, 2, 2, 1, 0,  5, 6, 0, 5, 9, 5, 1, 2, 2, 4, 4, 2, 2, 0, 0, 0, 0,
    1, 0, 0, 1, 1, 2, 2, 0, 0, 0, 32, 0, 0, 2, 3, 1, 2, 2, 2, 3, 0, 0, 0, 0, 0, 0, 2, 2,
    2, 7, 4, 1, 4, 5, 5, 2, 1, 3, 4,  4, 1, 1, 8, 9, 0, 1, 3, 2, 1, 4, 3, 2, 3};

}  // namespace

int32_t ScriptOperandSize(int32_t code) {
  return code >= 0 && code < static_cast<int32_t>(kOperandSizes.size())
             ? kOperandSizes[static_cast<std::size_t>(code)]
             : 0;
}

MapPiece* MapCell::mGetPiece() const {
  return mpMap ? mpMap->mGetPiece(pieceIndex) : nullptr;
}

void Script::mClear() {
  name[0] = 0;
  count = 0;
}

int32_t Script::mGetCommand(int32_t i) const {
  return i >= 0 && i < count ? commands[i] : 0;
}

int32_t Script::mGetOperandSize(int32_t i) const {
  return ScriptOperandSize(mGetCommand(i));
}

int32_t Event::mGetParam() const {
  return static_cast<int32_t>(static_cast<uint32_t>(params[0]) | static_cast<uint32_t>(params[1]) << 8 |
                              static_cast<uint32_t>(params[2]) << 16 |
                              static_cast<uint32_t>(params[3]) << 24);
}

void Event::mSet(int32_t on) {
  if (on && (flagsByte & 0x10) && (flagsByte & 0x20)) on = 0;
  typeByte = static_cast<uint8_t>(on ? (typeByte | 0x40) : (typeByte & ~0x40));
  flagsByte = static_cast<uint8_t>((flagsByte & ~0x0e) | (4 << 1));
  if (on) flagsByte |= 0x20;
}

Map::Map() {
  mResetPools();
}

void Map::mResetPools() {
  for (MapCell& cell : cells) {
    cell.objects.mClear();
    cell.flags = 0;
    cell.carCount = 0;
    cell.pieceIndex = 0;
    cell.cars[0] = cell.cars[1] = nullptr;
    cell.building = nullptr;
    cell.mpMap = this;
  }
  for (HeatSource& heat : heatSources) {
    heat.fleeing.mClear();
    heat.responders.mClear();
    heat.owner = nullptr;
    heat.watcher = nullptr;
    heat.inUse = false;
  }
  paths.fill(Path{});
  pieces.fill(MapPiece{});
  for (Script& script : scripts) script = Script{};
  events.fill(Event{});
  miPieceCount = 1;
}

MapCell* Map::mGetCellAt(const FixedVector3& position) {
  return mGetCell((position.x.raw >> 16) & 0x7f, (position.y.raw >> 16) & 0x7f);
}

MapCell* Map::mGetCell(int32_t column, int32_t row) {
  if (column < 0 || column >= MAP_SIZE || row < 0 || row >= MAP_SIZE) return nullptr;
  return &cells[static_cast<std::size_t>(row * MAP_SIZE + column)];
}

MapPiece* Map::mGetPiece(int32_t index) {
  if (index < 0 || index >= MAP_PIECES) return nullptr;
  return &pieces[static_cast<std::size_t>(index)];
}

int32_t Map::mAddPiece(uint8_t type, uint8_t subtype, uint8_t x, uint8_t y, uint8_t width, uint8_t height,
                       uint8_t zone) {
  if (miPieceCount >= MAP_PIECES) return 0;
  int32_t index = miPieceCount++;
  MapPiece& piece = pieces[static_cast<std::size_t>(index)];
  piece = MapPiece{};
  piece.type = type;
  piece.subtype = subtype;
  piece.x = x;
  piece.y = y;
  piece.width = width;
  piece.height = height;
  piece.zone = zone;
  for (int32_t row = y; row < y + height; ++row)
    for (int32_t column = x; column < x + width; ++column)
      if (MapCell* cell = mGetCell(column, row)) {
        cell->pieceIndex = static_cast<int16_t>(index);
        if (piece.mIsBlocking()) cell->flags |= 2;
      }
  return index;
}

int32_t Map::mHasLineOfSight(const FixedVector3& from, const FixedVector3& to) {
  // Samples the line every quarter cell.
  int64_t dx = static_cast<int64_t>(to.x.raw) - from.x.raw;
  int64_t dy = static_cast<int64_t>(to.y.raw) - from.y.raw;
  int64_t steps = (std::max(std::llabs(dx), std::llabs(dy)) >> 14) + 1;
  for (int64_t i = 0; i <= steps; ++i) {
    int64_t x = from.x.raw + dx * i / steps;
    int64_t y = from.y.raw + dy * i / steps;
    MapCell* cell = mGetCell(static_cast<int32_t>(x >> 16), static_cast<int32_t>(y >> 16));
    if (cell && (cell->flags & 2)) return 0;
  }
  return 1;
}

Script* Map::mGetScript(int32_t n) {
  if (n < 0 || n >= MAP_SCRIPTS) return nullptr;
  return &scripts[static_cast<std::size_t>(n)];
}

void Map::mSetObjectEvents(int32_t type, const Object* object, int32_t on) {
  int32_t handle = ObjectHandleOf(object);
  for (Event& event : events) {
    if (event.mGetType() != type) continue;
    int32_t param = event.mGetParam();
    if (param == handle || param == 0) event.mSet(on);
  }
}

HeatSource* Map::mCreateHeatSource(Object* owner, const FixedVector3& position, uint16_t level,
                                   int32_t flag) {
  HeatSource* heat = nullptr;
  for (auto it = heatSources.rbegin(); it != heatSources.rend(); ++it)
    if (!it->inUse) {
      heat = &*it;
      break;
    }
  if (!heat) return nullptr;
  heat->inUse = true;
  heat->owner = owner;
  heat->watcher = nullptr;
  heat->position = position;
  heat->lastSeen = position;
  heat->level = level;
  heat->progress = 0;
  heat->responderStrength = 0;
  heat->flags = (flag & 1) | 0x10;
  heat->range = 0;
  MapPiece* piece = mGetCellAt(position)->mGetPiece();
  heat->zone = piece ? piece->zone : 0;
  heat->countdown = 0;
  heat->timer = level * 30;
  if (owner) {
    if (owner->mHeatFlag()) heat->flags |= 2;
    owner->heatSource = heat;
  }
  return heat;
}

HeatSource* Map::mCreateHeatSourceEx(Object* owner, const FixedVector3& position, uint16_t level,
                                     int32_t flag, uint8_t zone) {
  HeatSource* heat = mCreateHeatSource(owner, position, level, flag);
  if (heat) heat->zone = zone;
  return heat;
}

void Map::mFreeHeatSource(HeatSource* heat) {
  if (!heat || !heat->inUse) return;
  if (heat->owner && heat->owner->heatSource == heat) heat->owner->heatSource = nullptr;
  heat->fleeing.mClear();
  heat->responders.mClear();
  heat->owner = nullptr;
  heat->watcher = nullptr;
  heat->inUse = false;
}

int32_t Map::mUsedHeatSources() const {
  int32_t n = 0;
  for (const HeatSource& heat : heatSources) n += heat.inUse ? 1 : 0;
  return n;
}

Path* Map::mAllocPath() {
  for (auto it = paths.rbegin(); it != paths.rend(); ++it)
    if (!it->inUse) {
      *it = Path{};
      it->inUse = true;
      return &*it;
    }
  return nullptr;
}

void Map::mFreePath(Path* path) {
  if (!path) return;
  *path = Path{};
}

int32_t Map::mUsedPaths() const {
  int32_t n = 0;
  for (const Path& path : paths) n += path.inUse ? 1 : 0;
  return n;
}

}  // namespace zarbo
