/*
 * Holds the map's cells and fixed record tables (pieces, junctions, lanes, road items, paths, heat
 * sources), each with an intrusive free list and a used list; allocation pops from the free list
 * and pushes onto the used list, and freeing reverses that. mResetPools clears everything and
 * rebuilds the free lists, keeping entry 0 of the pieces, junctions, lanes and road items out, so
 * that a cell's piece index 0 means no allocated piece. Pieces are rectangles of cells:
 * mAddPieceSplitting carves any overlapping piece into leftover strips before adding a new one, so
 * placed pieces do not overlap. mBuild then stamps piece indexes onto cells and derives each
 * cell's Blocked and LegalPath flags from its piece and from nearby junctions.
 */
#include "game/map/map.h"

#include <algorithm>
#include <cstring>

#include "game/world/world.h"
#include "game/object/object.h"
#include "game/object/object_manager.h"
#include "game/objects/building.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

// Per script command code, how many operand bytes follow it; ScriptOperandSize reads it, and codes
// outside the table count as 0.
constexpr std::array<uint8_t, 109> kOperandSizes = {
    0, 2, 1, 2, 1, 0, 1, 1, 0, 2, 1,  2, 1, 1, 2, 0, 1, 2, 1, 3, 0, 0, 0, 2, 0, 1, 1, 1,
    2, 2, 2, 2, 1, 2, 0, 2, 2, 1, 0,  5, 6, 0, 5, 9, 5, 1, 2, 2, 4, 4, 2, 2, 0, 0, 0, 0,
    1, 0, 0, 1, 1, 2, 2, 0, 0, 0, 32, 0, 0, 2, 3, 1, 2, 2, 2, 3, 0, 0, 0, 0, 0, 0, 2, 2,
    2, 7, 4, 1, 4, 5, 5, 2, 1, 3, 4,  4, 1, 1, 8, 9, 0, 1, 3, 2, 1, 4, 3, 2, 3};

// The building subtype that mBuildBuildingPieces gives no piece.
constexpr int32_t kManHole = 44;

// Clears the record, including its list links, so it must already be off the used list;
// mFreeHeatSource removes it first.
void ResetHeatSource(HeatSource& heat) {
  heat.fleeing.mClear();
  heat.responders.mClear();
  heat.next = heat.previous = nullptr;
  heat.owner = heat.watcher = nullptr;
  heat.position = heat.lastSeen = FixedVector3();
  heat.flags = heat.range = 0;
  heat.zone = 0;
  heat.countdown = 0;
  heat.level = heat.progress = heat.responderStrength = 0;
  heat.timer = 0;
  heat.inUse = false;
}

// Pushes entries first..last of a table at the head of a list, in increasing
// order, so that the list starts with the highest.
template <class T, std::size_t N>
void BuildFreeList(MapRecordList<T>& list, std::array<T, N>& table, std::size_t first) {
  // With first 1 and N 4, entries 1, 2 and 3 are pushed, leaving entry 3 at the head and entry 0
  // off the list.
  list.head = nullptr;
  for (std::size_t i = first; i < N; ++i) list.mPush(&table[i]);
}

}  // namespace

int32_t ScriptOperandSize(int32_t code) {
  return code >= 0 && code < static_cast<int32_t>(kOperandSizes.size())
             ? kOperandSizes[static_cast<std::size_t>(code)]
             : 0;
}

// ---- records ------------------------------------------------------------------

void MapPiece::mClearKind() {
  // Keeps the rectangle and the list links but drops the kind and the record, so the piece no
  // longer counts as a building piece.
  type = subtype = exitDirections = laneDirection = 0;
  record = nullptr;
}

bool MapPiece::mOverlaps(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
  // Rectangles are half open: a piece at x 2 with width 3 covers columns 2 to 4, so a query
  // starting at x0 = 5 does not overlap it. A piece with zero width or height overlaps nothing.
  return width > 0 && height > 0 && x < x1 && x0 < x + width && y < y1 && y0 < y + height;
}

MapPiece* MapCell::mGetPiece() const {
  return mpMap ? mpMap->mGetPiece(pieceIndex) : nullptr;
}

bool MapCell::mIsOnSpawnArea() const {
  const MapPiece* piece = mGetPiece();
  return piece && piece->mIsArea() && piece->exitDirections != 0;
}

void Script::mClear() {
  name[0] = 0;
  count = 0;
}

int32_t Script::mGetCommand(int32_t i) const {
  // An out-of-range index reads as command 0.
  return i >= 0 && i < count && i < SCRIPT_MAX_COMMANDS ? commands[i] : 0;
}

int32_t Script::mGetOperandSize(int32_t i) const {
  return i >= 0 && i < count ? ScriptOperandSize(mGetCommand(i)) : 0;
}

int32_t Script::mGetOperandOffset(int32_t i) const {
  int32_t offset = 0;
  // The sum of operand sizes of every command before i: if commands 0 and 1 take 2 and 1 bytes,
  // command 2's operands start at byte 3.
  for (int32_t k = 0; k < i && k < count; ++k) offset += mGetOperandSize(k);
  return offset;
}

int32_t Script::mGetOperandByte(int32_t k) const {
  return k >= 0 && k < SCRIPT_OPERAND_BYTES ? operands[k] : 0;
}

// ---- lifetime -----------------------------------------------------------------

Map::Map() {
  // Each cell gets its back-pointer before any reset, so MapCell::mGetPiece can find the pieces.
  for (MapCell& cell : cells) cell.mpMap = this;
  mInit();
}

int32_t Map::mInit() {
  // Bit 0 is set first so that mResetPools passes its initialised check.
  miFlags |= 1;
  mResetPools();
  return mIsInitialised();
}

// Zeroes cells, tables, lists and counters. It also sets miFlags to 0, which mResetPools turns
// back on afterwards.
void Map::mClear() {
  for (MapCell& cell : cells) {
    cell.objects.mClear();
    cell.flags = 0;
    cell.carCount = 0;
    cell.pieceIndex = 0;
    cell.cars[0] = cell.cars[1] = nullptr;
    cell.building = nullptr;
  }
  for (HeatSource& heat : heatSources) ResetHeatSource(heat);
  freeHeatSources = usedHeatSources = {};
  namedRecords.fill(MapNamedRecord{});
  paths.fill(Path{});
  freePaths = usedPaths = {};
  pieces.fill(MapPiece{});
  freePieces = usedPieces = {};
  roadItems.fill(RoadItem{});
  freeRoadItems = usedRoadItems = {};
  spawnAreas.fill(nullptr);
  miSpawnAreaCount = 0;
  junctions.fill(Junction{});
  freeJunctions = usedJunctions = {};
  lanes.fill(Lane{});
  entryLanes.fill(nullptr);
  miEntryLaneCount = 0;
  freeLanes = usedLanes = {};
  scripts.fill(Script{});
  events.fill(Event{});
  requiredList.fill(0);
  optionalList.fill(0);
  failList.fill(0);
  miRequiredCount = miOptionalCount = miFailCount = miGoalCount = 0;
  text1.fill(0);
  text2.fill(0);
  crewStartSlots.fill(0);
  startPositions.fill(FixedVector3());
  miFlags = 0;
  miStartPositionCount = 0;
  miStoredHandle = 0;
  miCountdown = 0;
  miStartHour = miStartMinute = 0;
  miKept1 = miKept2 = 0;
  miLevelEndTraced = 0;
}

void Map::mResetPools() {
  // Does nothing unless initialised. Paths and heat sources use every entry, while the other four
  // pools keep entry 0 aside.
  if (!mIsInitialised()) return;
  mClear();
  BuildFreeList(freeJunctions, junctions, 1);
  BuildFreeList(freeLanes, lanes, 1);
  BuildFreeList(freeRoadItems, roadItems, 1);
  BuildFreeList(freePieces, pieces, 1);
  BuildFreeList(freePaths, paths, 0);
  BuildFreeList(freeHeatSources, heatSources, 0);
  miFlags |= 1;
}

void Map::mLinkBuildingsToCells() {
  // Every cell's building is cleared first. When two buildings share a cell, the later one in the
  // object list wins.
  for (MapCell& cell : cells) cell.building = nullptr;
  ObjectManager& objects = XWorld().moObjectManager;
  for (Object* o = objects.mGetFirstOfType(ObjectTypeBuilding); o; o = o->mGetNextOfType()) {
    if (o->flags & ObjectFlag_NotInCells) continue;
    FixedVector3 at;
    o->mGetPosition(&at);
    mGetCellAt(at)->building = static_cast<Building*>(o);
  }
}

void Map::mBuild() {
  // Building pieces are made before mStampPieces so that stamping writes every used piece's index
  // onto its cells. Cell flags come last because they read the pieces and junctions built before
  // them.
  ++moTickCalls.build;
  mResetRoads();
  mBuildBuildingPieces();
  mStampPieces();
  mBuildRoads();
  mBuildGates();
  mSetCellFlags();
  for (Event& event : events) event.mResetAtStart();
}

// ---- cells --------------------------------------------------------------------

MapCell* Map::mGetCellAt(const FixedVector3& position) {
  // The & 0x7f wraps each coordinate into 0..127 instead of rejecting it.
  return mGetCell((position.x.raw >> 16) & 0x7f, (position.y.raw >> 16) & 0x7f);
}

MapCell* Map::mGetCellAtFixed(XFixed x, XFixed y) {
  // Raw values 0 to 0x7fffff give cells 0 to 127; negative or larger values give null. Raw
  // 0x00053000 gives cell 5.
  if (x.raw < 0 || y.raw < 0 || x.raw > 0x7fffff || y.raw > 0x7fffff) return nullptr;
  return mGetCell(x.raw >> 16, y.raw >> 16);
}

MapCell* Map::mGetCell(int32_t column, int32_t row) {
  if (column < 0 || column >= MAP_SIZE || row < 0 || row >= MAP_SIZE) return nullptr;
  return &cells[static_cast<std::size_t>(row * MAP_SIZE + column)];
}

MapCell* Map::mGetNeighbourCell(const FixedVector3& position, int32_t direction) {
  int32_t dx = 0, dy = 0;
  switch (direction) {
    case MapDirection_North:
      dy = -1;
      break;
    case MapDirection_West:
      dx = -1;
      break;
    case MapDirection_South:
      dy = 1;
      break;
    case MapDirection_East:
      dx = 1;
      break;
    default:
      // An unknown direction has no neighbour. An off-map neighbour comes back null from
      // mGetCellAtFixed.
      return nullptr;
  }
  return mGetCellAtFixed(XFixed(XFixedAddRaw(position.x.raw, dx << 16)),
                         XFixed(XFixedAddRaw(position.y.raw, dy << 16)));
}

bool Map::mIsOnSpawnAreaAt(const FixedVector3& position) {
  return mGetCellAt(position)->mIsOnSpawnArea();
}

// ---- pieces -------------------------------------------------------------------

MapPiece* Map::mGetPiece(int32_t index) {
  // Index 0 returns pieces[0], which is never allocated and stays as mClear left it.
  if (index < 0 || index >= MAP_PIECES) return nullptr;
  return &pieces[static_cast<std::size_t>(index)];
}

int32_t Map::mPieceIndex(const MapPiece* piece) const {
  return piece ? static_cast<int32_t>(piece - pieces.data()) : 0;
}

MapPiece* Map::mAllocPiece() {
  MapPiece* piece = freePieces.mPop();
  if (piece) usedPieces.mPush(piece);
  return piece;
}

void Map::mFreePiece(MapPiece* piece) {
  // Null and pieces[0] are ignored. Every cell in the rectangle gets index 0, whatever piece it
  // held.
  if (!piece || piece == &pieces[0]) return;
  for (int32_t row = piece->y; row < piece->y + piece->height; ++row)
    for (int32_t column = piece->x; column < piece->x + piece->width; ++column)
      if (MapCell* cell = mGetCell(column, row)) cell->pieceIndex = 0;
  usedPieces.mRemove(piece);
  *piece = MapPiece{};
  freePieces.mPush(piece);
}

int32_t Map::mCountFreePieces(int32_t atMost) const {
  int32_t n = 0;
  // Counting stops at atMost, so the walk is bounded by what the caller needs.
  for (const MapPiece* p = freePieces.head; p && n < atMost; p = p->next) ++n;
  return n;
}

MapPiece* Map::mAddPiece(uint8_t type, uint8_t subtype, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         uint8_t laneDirection, uint8_t exitDirections) {
  // Corners are clamped to the map with x1 >= x0, so the size can be zero: x0 = -3 and x1 = 4 give
  // columns 0 to 3. Overlapping pieces are not split here.
  x0 = std::clamp(x0, 0, MAP_SIZE);
  y0 = std::clamp(y0, 0, MAP_SIZE);
  x1 = std::clamp(x1, x0, MAP_SIZE);
  y1 = std::clamp(y1, y0, MAP_SIZE);
  MapPiece* piece = mAllocPiece();
  if (!piece) return nullptr;
  piece->type = type;
  piece->subtype = subtype;
  piece->laneDirection = laneDirection;
  piece->exitDirections = exitDirections;
  piece->x = static_cast<uint8_t>(x0);
  piece->y = static_cast<uint8_t>(y0);
  piece->width = static_cast<uint8_t>(x1 - x0);
  piece->height = static_cast<uint8_t>(y1 - y0);
  const int16_t index = static_cast<int16_t>(mPieceIndex(piece));
  for (int32_t row = y0; row < y1; ++row)
    for (int32_t column = x0; column < x1; ++column) mGetCell(column, row)->pieceIndex = index;
  piece->pieceFlags = 0;
  // Road subtype 1 gets flag 1. Road subtype 0 and areas get flag 2 when they have lanes or exits,
  // otherwise 4 for a strip one cell wide and at least 5 long: 1x6 gets 4, 2x6 gets 0.
  if (type == MapPieceType_Road && subtype == 1) {
    piece->pieceFlags = 1;
  } else if ((type == MapPieceType_Road && subtype == 0) || piece->mIsArea()) {
    const int32_t w = piece->width, h = piece->height;
    if (laneDirection || exitDirections)
      piece->pieceFlags = 2;
    else if ((w == 1 || h == 1) && (w >= 5 || h >= 5))
      piece->pieceFlags = 4;
  }
  return piece;
}

MapPiece* Map::mCopyPiece(const MapPiece& source, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  MapPiece* piece = mAllocPiece();
  if (!piece) return nullptr;
  // The new entry's own list links are kept, because copying the source would overwrite them with
  // the source's links and break the used list.
  MapPiece* previous = piece->previous;
  MapPiece* next = piece->next;
  *piece = source;
  piece->previous = previous;
  piece->next = next;
  piece->x = static_cast<uint8_t>(x0);
  piece->y = static_cast<uint8_t>(y0);
  piece->width = static_cast<uint8_t>(x1 - x0);
  piece->height = static_cast<uint8_t>(y1 - y0);
  const int16_t index = static_cast<int16_t>(mPieceIndex(piece));
  for (int32_t row = y0; row < y1; ++row)
    for (int32_t column = x0; column < x1; ++column) mGetCell(column, row)->pieceIndex = index;
  return piece;
}

MapPiece* Map::mAddPieceSplitting(uint8_t type, uint8_t subtype, int32_t x, int32_t y, int32_t width,
                                  int32_t height, uint8_t laneDirection, uint8_t exitDirections) {
  // The origin must be on the map and the size positive. The far edge is clipped to the map in 64
  // bits so x + width cannot overflow.
  if (x < 0 || y < 0 || x >= MAP_SIZE || y >= MAP_SIZE || width <= 0 || height <= 0) return nullptr;
  const int32_t x0 = x, y0 = y;
  const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t{x} + width, MAP_SIZE));
  const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(int64_t{y} + height, MAP_SIZE));
  for (;;) {
    MapPiece* old = nullptr;
    for (MapPiece* p = usedPieces.head; p; p = p->next)
      if (p->mOverlaps(x0, y0, x1, y1)) {
        old = p;
        break;
      }
    if (!old) break;
    // For an old piece 0..10 by 0..10 and a new piece 3..5 by 4..6: the left strip is 0..3 by
    // 0..10, the right 5..10 by 0..10, the top 3..5 by 0..4 and the bottom 3..5 by 6..10.
    const int32_t px0 = old->x, py0 = old->y, px1 = old->x + old->width, py1 = old->y + old->height;
    const int32_t ox0 = std::max(px0, x0), ox1 = std::min(px1, x1);
    const int32_t oy0 = std::max(py0, y0), oy1 = std::min(py1, y1);
    const int32_t copies = (ox0 > px0) + (ox1 < px1) + (oy0 > py0) + (oy1 < py1);
    // The old piece goes only once every part of it outside the overlap has
    // a piece of its own (its own entry then takes the new rectangle).
    if (mCountFreePieces(copies) < copies) {
      // Nothing has been changed yet, so failing here leaves the old piece whole.
      XTrace("Map: no free pieces to split piece %d for a new piece at %d,%d", mPieceIndex(old), x0, y0);
      return nullptr;
    }
    const MapPiece source = *old;
    if (ox0 > px0) mCopyPiece(source, px0, py0, ox0, py1);
    if (ox1 < px1) mCopyPiece(source, ox1, py0, px1, py1);
    if (oy0 > py0) mCopyPiece(source, ox0, py0, ox1, oy0);
    if (oy1 < py1) mCopyPiece(source, ox0, oy1, ox1, py1);
    // The loop looks again from the head, because copies go on the used list and do not overlap
    // the new rectangle.
    mFreePiece(old);
  }
  return mAddPiece(type, subtype, x0, y0, x1, y1, laneDirection, exitDirections);
}

void Map::mBuildBuildingPieces() {
  // Old building pieces lose their kind but keep their space, so the new footprints replace them
  // only where they overlap.
  for (MapPiece* p = usedPieces.head; p; p = p->next)
    if (p->type == MapPieceType_Building && p->subtype == 0) p->mClearKind();
  ObjectManager& objects = XWorld().moObjectManager;
  for (Object* o = objects.mGetFirstOfType(ObjectTypeBuilding); o; o = o->mGetNextOfType()) {
    if (o->subtype == kManHole) continue;
    FixedVector3 lo, hi;
    o->mGetFootprintMin(&lo);
    o->mGetFootprintMax(&hi);
    // A footprint from 3.0 to 5.0 gives width 2. A zero-size footprint makes mAddPieceSplitting
    // return null, and the building is traced.
    const int32_t x0 = lo.x.raw >> 16, y0 = lo.y.raw >> 16;
    const int32_t x1 = hi.x.raw >> 16, y1 = hi.y.raw >> 16;
    MapPiece* piece = mAddPieceSplitting(MapPieceType_Building, 0, x0, y0, x1 - x0, y1 - y0, 0, 0);
    if (piece) {
      piece->record = static_cast<Building*>(o);
    } else {
      XTrace("Map: building %d has no footprint (%d,%d to %d,%d)", o->poolIndex, x0, y0, x1, y1);
    }
  }
}

void Map::mStampPieces() {
  // Pieces later on the used list overwrite earlier ones on shared cells. Off-map cells are
  // skipped.
  for (MapPiece* p = usedPieces.head; p; p = p->next) {
    const int16_t index = static_cast<int16_t>(mPieceIndex(p));
    for (int32_t row = p->y; row < p->y + p->height; ++row)
      for (int32_t column = p->x; column < p->x + p->width; ++column)
        if (MapCell* cell = mGetCell(column, row)) cell->pieceIndex = index;
  }
}

void Map::mSetCellFlags() {
  for (MapCell& cell : cells) {
    const MapPiece* piece = cell.mGetPiece();
    const uint8_t type = piece ? piece->type : 0;
    // Both flags are cleared first, so a flag from an earlier build never survives a change of
    // piece.
    cell.flags &= static_cast<uint8_t>(~(MapCellFlag_Blocked | MapCellFlag_LegalPath));
    if (type == MapPieceType_Building || type == MapPieceType_Blocker) cell.flags |= MapCellFlag_Blocked;
    if (type == MapPieceType_Area || type == MapPieceType_Area2) cell.flags |= MapCellFlag_LegalPath;
  }
  auto markCrossing = [this](int32_t column, int32_t row) {
    MapCell* cell = mGetCell(column, row);
    if (!cell) return;
    const MapPiece* piece = cell->mGetPiece();
    if (piece && piece->type == MapPieceType_Road && (piece->subtype == 0 || piece->subtype == 2))
      cell->flags |= MapCellFlag_LegalPath;
  };
  // Junctions with more than 4 phases mark road cells in the ring just outside their rectangle,
  // without the corners. For 10..12 by 20..21 that is rows 19 and 22 over columns 10..12, and
  // columns 9 and 13 over rows 20..21.
  for (Junction* j = usedJunctions.head; j; j = j->next) {
    if (j->phaseCount <= 4) continue;
    for (int32_t column = j->x0; column <= j->x1; ++column) {
      markCrossing(column, j->y0 - 1);
      markCrossing(column, j->y1 + 1);
    }
    for (int32_t row = j->y0; row <= j->y1; ++row) {
      markCrossing(j->x0 - 1, row);
      markCrossing(j->x1 + 1, row);
    }
  }
}

RoadItem* Map::mAllocRoadItem() {
  // Null when the pool is empty. The same holds for junctions and lanes below.
  RoadItem* item = freeRoadItems.mPop();
  if (item) usedRoadItems.mPush(item);
  return item;
}

Junction* Map::mAllocJunction() {
  Junction* junction = freeJunctions.mPop();
  if (junction) usedJunctions.mPush(junction);
  return junction;
}

Lane* Map::mAllocLane() {
  Lane* lane = freeLanes.mPop();
  if (lane) usedLanes.mPush(lane);
  return lane;
}

// ---- scripts and crew starts --------------------------------------------------

Script* Map::mGetScript(int32_t n) {
  if (n < 0 || n >= MAP_SCRIPTS) return nullptr;
  return &scripts[static_cast<std::size_t>(n)];
}

const FixedVector3& Map::mGetStartPosition(int32_t n) const {
  // An out-of-range index falls back to start position 0.
  if (n < 0 || n >= MAP_START_POSITIONS) n = 0;
  return startPositions[static_cast<std::size_t>(n)];
}

const FixedVector3& Map::mGetCrewStartPosition(int32_t crewSlot) const {
  // The slot maps to a start position index. An invalid slot, or an index at or beyond the used
  // count, falls back to position 0.
  if (crewSlot < 0 || crewSlot >= MAP_CREW_START_SLOTS) return startPositions[0];
  const int32_t n = crewStartSlots[static_cast<std::size_t>(crewSlot)];
  const int32_t count = std::min(miStartPositionCount, MAP_START_POSITIONS);
  return n >= 0 && n < count ? startPositions[static_cast<std::size_t>(n)] : startPositions[0];
}

// ---- heat sources and routes ----------------------------------------------------

HeatSource* Map::mCreateHeatSource(Object* owner, const FixedVector3& position, uint16_t level,
                                   int32_t flag) {
  // Null when all heat sources are in use.
  HeatSource* heat = freeHeatSources.mPop();
  if (!heat) return nullptr;
  usedHeatSources.mPush(heat);
  heat->inUse = true;
  heat->owner = owner;
  heat->watcher = nullptr;
  heat->position = position;
  heat->lastSeen = position;
  heat->level = level;
  heat->progress = 0;
  heat->responderStrength = 0;
  // Bit 0 of flag becomes Unwatched, and Active (0x10) is always set. OwnerFlag (2) is added below
  // when the owner reports it.
  heat->flags = (flag & 1) | 0x10;
  heat->range = 0;
  MapPiece* piece = mGetCellAt(position)->mGetPiece();
  heat->zone = piece ? piece->zone : 0;
  heat->countdown = 0;
  // Level 10 gives 300 unwatched updates before the source burns out.
  heat->timer = level * 30;
  if (owner) {
    if (owner->mHeatFlag()) heat->flags |= 2;
    // The owner's earlier heatSource pointer is overwritten, not freed.
    owner->heatSource = heat;
  }
  return heat;
}

HeatSource* Map::mCreateHeatSourceEx(Object* owner, const FixedVector3& position, uint16_t level,
                                     int32_t flag, uint8_t zone) {
  HeatSource* heat = mCreateHeatSource(owner, position, level, flag);
  // Only the zone differs from mCreateHeatSource.
  if (heat) heat->zone = zone;
  return heat;
}

void Map::mFreeHeatSource(HeatSource* heat) {
  // Null and not-in-use sources are ignored, so freeing twice does nothing. The owner's pointer is
  // cleared only when it points here.
  if (!heat || !heat->inUse) return;
  if (heat->owner && heat->owner->heatSource == heat) heat->owner->heatSource = nullptr;
  usedHeatSources.mRemove(heat);
  ResetHeatSource(*heat);
  freeHeatSources.mPush(heat);
}

int32_t Map::mUsedHeatSources() const {
  int32_t n = 0;
  // The count stops at MAP_HEAT_SOURCES.
  for (const HeatSource* heat = usedHeatSources.head; heat && n < MAP_HEAT_SOURCES; heat = heat->next) ++n;
  return n;
}

}  // namespace zarbo
