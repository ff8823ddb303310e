/*
 * Builds the road network records from the map's pieces and holds the helpers that link them.
 * mResetRoads refills the lane, junction and road-item tables, rebuilds their free lists, and
 * clears the cars' lane fields and the spawn and entry arrays. mBuildRoads then walks the used
 * pieces in passes: spawn areas, road items, lanes, junctions (which link the lanes at their edges
 * and set up lights), entry lanes, and the links from road items to lanes. The order matters
 * because the junction and road-item passes find lanes through the record pointers that the lane
 * pass stores in the pieces. mBuildGates attaches gate objects to the lane and area pieces they
 * overlap and marks the sides of areas that border gated areas.
 */
#include "game/map/roads.h"

#include <algorithm>
#include <bit>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/objects/car.h"
#include "game/objects/gate.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

// Entry 0 of each table is never pushed onto the free list, so index 0 is never handed out.
// Junction index 0 can therefore mean "no junction" in a lane's startJunction and endJunction, and
// the free-list counts in the build trace subtract 1 for it.
template <class T, std::size_t N>
void RebuildFreeList(MapRecordList<T>& freeList, MapRecordList<T>& usedList, std::array<T, N>& table) {
  table.fill(T{});
  freeList = usedList = {};
  for (std::size_t i = 1; i < N; ++i) freeList.mPush(&table[i]);
}

// Maps a single direction bit to its position: 1 gives 0, 4 gives 2, 16 gives 4 and 64 gives 6. A
// value with several bits gives its lowest set bit, and anything outside 1..0x80 gives 0.
int32_t DirectionIndex(int32_t bit) {
  return bit > 0 && bit <= 0x80 ? std::countr_zero(static_cast<unsigned>(bit)) : 0;
}

bool IsLanePiece(const MapPiece* piece) {
  return piece && piece->type == MapPieceType_Road && piece->subtype == 0;
}

// The lane of a lane piece; null for other pieces and lane pieces without one.
Lane* PieceLane(const MapPiece* piece) {
  return IsLanePiece(piece) && piece->laneDirection != 0 ? static_cast<Lane*>(piece->record) : nullptr;
}

// Stops at atMost, so a list that loops back on itself cannot hang the count.
template <class T>
int32_t CountList(const MapRecordList<T>& list, int32_t atMost) {
  int32_t n = 0;
  for (const T* record = list.head; record && n < atMost; record = record->next) ++n;
  return n;
}

}  // namespace

// ---- records -----------------------------------------------------------------

void Lane::mAddRoadItem(RoadItem* item) {
  // Fills the first empty slot of the two. An item that is already present is not added again, and
  // a third item is silently dropped.
  for (RoadItem*& slot : roadItems) {
    if (slot == item) return;
    if (!slot) {
      slot = item;
      return;
    }
  }
}

void RoadItem::mAddLane(Lane* lane) {
  // Fills the first empty slot of the four. A lane that is already present is not added again, and
  // a fifth lane is silently dropped.
  for (Lane*& slot : lanes) {
    if (slot == lane) return;
    if (!slot) {
      slot = lane;
      return;
    }
  }
}

int32_t RoadItem::mCountLanes() const {
  return static_cast<int32_t>(
      std::count_if(std::begin(lanes), std::end(lanes), [](const Lane* l) { return l != nullptr; }));
}

uint8_t Junction::mIndex() const {
  return static_cast<uint8_t>(XWorld().moMap.mJunctionIndex(this));
}

bool Junction::mHasCrossingGrid() const {
  // A junction whose width or height is 0 gets x1 below x0 (or y1 below y0), so it has no grid. A
  // box wider or taller than 8 cells has no grid either.
  return x1 >= x0 && y1 >= y0 && x1 - x0 < JUNCTION_GRID && y1 - y0 < JUNCTION_GRID;
}

namespace {

// Keeps the list packed and sorted by ascending across, and a new lane goes after any lane with an
// equal across. When the list is full, an earlier insertion shifts out the last lane: for acrosses
// {3,5,7,9}, inserting 6 stops at slot 2 and leaves {3,5,6,7}, so 9 is lost.
void InsertByAcross(Lane* (&list)[JUNCTION_LANES_PER_DIRECTION], Lane* lane) {
  for (Lane* listed : list)
    if (listed == lane) return;
  int32_t at = 0;
  while (at < JUNCTION_LANES_PER_DIRECTION && list[at] && list[at]->across <= lane->across) ++at;
  if (at >= JUNCTION_LANES_PER_DIRECTION) return;  // it would come fifth
  for (int32_t i = JUNCTION_LANES_PER_DIRECTION - 1; i > at; --i) list[i] = list[i - 1];
  list[at] = lane;
}

}  // namespace

void Junction::mAddLeavingLane(Lane* lane, int32_t directionIndex) {
  if (!lane || directionIndex < 0 || directionIndex > 7) return;
  InsertByAcross(leaving[directionIndex], lane);
  // The lane records its junction by table index, found through the map, rather than by pointer.
  leavingMask = static_cast<uint8_t>(leavingMask | (1 << directionIndex));
  lane->startJunction = mIndex();
}

void Junction::mAddEnteringLane(Lane* lane, int32_t directionIndex) {
  if (!lane || directionIndex < 0 || directionIndex > 7) return;
  InsertByAcross(entering[directionIndex], lane);
  enteringMask = static_cast<uint8_t>(enteringMask | (1 << directionIndex));
  lane->endJunction = mIndex();
}

void Junction::mLinkLane(Lane* lane, int32_t enteringDirection, int32_t leavingDirection) {
  if (!lane) return;
  // Which of the two directions matches decides which list the lane joins. A lane that runs along
  // the junction's edge matches neither and is not linked.
  if (lane->direction == enteringDirection)
    mAddEnteringLane(lane, DirectionIndex(enteringDirection));
  else if (lane->direction == leavingDirection)
    mAddLeavingLane(lane, DirectionIndex(leavingDirection));
}

void Junction::mSetUpLights(bool withLights) {
  Map& map = XWorld().moMap;
  // Reads the exit bit of an area piece of subtype 0 or 1 found just outside a corner of the
  // junction. Any other cell, including an off-map one, contributes nothing.
  auto crossingBit = [&map](int32_t column, int32_t row, int32_t bit) {
    const MapCell* cell = map.mGetCell(column, row);
    const MapPiece* piece = cell ? cell->mGetPiece() : nullptr;
    if (!piece || piece->type != MapPieceType_Area || piece->subtype > 1) return 0;
    return piece->exitDirections & bit;
  };
  const int32_t crossings = crossingBit(x0 - 2, y1 + 1, 1) | crossingBit(x0 - 1, y0 - 2, 64) |
                            crossingBit(x1 + 2, y0 - 1, 16) | crossingBit(x1 + 1, y1 + 2, 4);
  // The raw values are fixed point with 0x10000 per cell, as the build uses throughout. A stop
  // distance is 2 cells when the matching crossing bit is set and half a cell otherwise.
  auto distance = [crossings](int32_t bit) { return XFixed((crossings & bit) ? 0x20000 : 0x8000); };
  // Only the indices of directions 1, 4, 16 and 64 get a stop distance, and each is chosen by a
  // different corner's bit.
  stopDistances[0] = distance(4);
  stopDistances[2] = distance(16);
  stopDistances[4] = distance(64);
  stopDistances[6] = distance(1);
  if (!withLights) return;
  // The masks combine the four direction bits: 17 is 1|16, 68 is 4|64 and 85 is all four. There
  // are four phases, or six when any crossing bit was found, so the eight-entry phase arrays
  // cannot fill.
  phaseCount = 0;
  auto addPhase = [this](uint8_t mask, uint8_t ticks) {
    phaseStopMasks[phaseCount] = mask;
    phaseDurations[phaseCount] = ticks;
    ++phaseCount;
  };
  addPhase(17, 180);
  addPhase(85, 120);
  addPhase(68, 180);
  addPhase(85, 150);
  if (crossings != 0) {
    addPhase(85, 120);
    addPhase(85, 240);
  }
  // Starts at phase 0 with its full duration. mUpdateLights advances the phases from here.
  phase = 0;
  stopMask = phaseStopMasks[0];
  countdown = phaseDurations[0];
}

// ---- the build ---------------------------------------------------------------

void Map::mResetRoads() {
  // The tables are refilled with default records, so each car's lane fields are cleared too,
  // leaving none of them pointing at records that no longer hold their data.
  RebuildFreeList(freeRoadItems, usedRoadItems, roadItems);
  RebuildFreeList(freeJunctions, usedJunctions, junctions);
  RebuildFreeList(freeLanes, usedLanes, lanes);
  ObjectManager& objects = XWorld().moObjectManager;
  for (Object* o = objects.mGetFirstOfType(ObjectTypeCar); o; o = o->mGetNextOfType())
    static_cast<Car*>(o)->mClearLaneFields();
  spawnAreas.fill(nullptr);
  miSpawnAreaCount = 0;
  entryLanes.fill(nullptr);
  miEntryLaneCount = 0;
}

void Map::mBuildRoads() {
  // Bounded by MAP_PIECES so a list that loops back on itself cannot hang the build.
  auto eachPiece = [this](auto&& visit) {
    int32_t walked = 0;
    for (MapPiece* piece = usedPieces.head; piece && walked < MAP_PIECES; piece = piece->next, ++walked)
      visit(piece);
  };
  bool spawnTraced = false, entryTraced = false;
  eachPiece([&](MapPiece* piece) {
    // Spawn areas are area pieces of subtype 2 with at least one exit. Past MAP_SPAWN_AREAS the
    // rest are skipped and traced only once.
    if (!piece->mIsArea() || piece->subtype != 2 || piece->exitDirections == 0) return;
    if (miSpawnAreaCount >= MAP_SPAWN_AREAS) {
      if (!spawnTraced) XTrace("Map: more than %d spawn areas; the rest are left out", MAP_SPAWN_AREAS);
      spawnTraced = true;
      return;
    }
    spawnAreas[static_cast<std::size_t>(miSpawnAreaCount++)] = piece;
  });
  eachPiece([&](MapPiece* piece) {
    if (piece->type != MapPieceType_RoadItem) return;
    // When the table is exhausted, the piece is simply left without a record.
    RoadItem* item = mAllocRoadItem();
    if (!item) return;
    item->occupancy = 0;
    item->x = piece->x;
    item->y = piece->y;
    item->width = piece->width;
    item->height = piece->height;
    item->direction = piece->laneDirection;
    // One occupancy bit per cell across the item, capped at 16. A vertical item 3 cells wide gives
    // n = 3 and a fullMask of 0b111.
    const int32_t n =
        std::min<int32_t>(16, IsVerticalDirection(item->direction) ? item->width : item->height);
    item->fullMask = static_cast<uint16_t>((1u << n) - 1u);
    item->piece = piece;
    piece->record = item;
  });
  eachPiece([&](MapPiece* piece) {
    if (!IsLanePiece(piece) || piece->laneDirection == 0) return;
    Lane* lane = mAllocLane();
    if (!lane) return;
    if (IsVerticalDirection(piece->laneDirection)) {
      // A height of 0 is treated as 1. A vertical piece at y 10 with height 4 gives start 10 and
      // end 13, with across taken from its column.
      lane->start = piece->y;
      lane->end = static_cast<uint8_t>(piece->y + std::max<int32_t>(piece->height, 1) - 1);
      lane->across = piece->x;
    } else {
      lane->start = piece->x;
      lane->end = static_cast<uint8_t>(piece->x + std::max<int32_t>(piece->width, 1) - 1);
      lane->across = piece->y;
    }
    lane->direction = piece->laneDirection;
    lane->piece = piece;
    piece->record = lane;
  });
  eachPiece([&](MapPiece* piece) {
    if (piece->type != MapPieceType_Road || piece->subtype != 1) return;
    Junction* junction = mAllocJunction();
    if (!junction) return;
    junction->x0 = piece->x;
    junction->y0 = piece->y;
    junction->x1 = static_cast<uint8_t>(piece->x + piece->width - 1);
    junction->y1 = static_cast<uint8_t>(piece->y + piece->height - 1);
    junction->piece = piece;
    piece->record = junction;
    // Needs the lane pass above to have run, since it reads the Lane record stored in a
    // neighbouring piece.
    auto laneAt = [this](int32_t column, int32_t row) {
      const MapCell* cell = mGetCell(column, row);
      return cell ? PieceLane(cell->mGetPiece()) : nullptr;
    };
    const int32_t x0 = piece->x, y0 = piece->y;
    const int32_t x1 = x0 + piece->width - 1, y1 = y0 + piece->height - 1;
    // Scans the rows just above and below the box and the columns just left and right of it. A
    // lane above whose direction is 16 enters the junction, and one whose direction is 1 leaves
    // it; the lanes on the other sides work the same way with their own pair of directions.
    for (int32_t column = x0; column <= x1; ++column) {
      junction->mLinkLane(laneAt(column, y0 - 1), 16, 1);
      junction->mLinkLane(laneAt(column, y1 + 1), 1, 16);
    }
    for (int32_t row = y0; row <= y1; ++row) {
      junction->mLinkLane(laneAt(x0 - 1, row), 64, 4);
      junction->mLinkLane(laneAt(x1 + 1, row), 4, 64);
    }
    // Two perpendicular directions (5, 20, 65, 80) get stop distances but no lights, and three or
    // four directions get lights as well. Any other set, such as a straight 17 or a single
    // direction, leaves the junction without stop distances or lights.
    switch (junction->leavingMask | junction->enteringMask) {
      case 5:
      case 20:
      case 65:
      case 80:
        junction->mSetUpLights(false);
        break;
      case 21:
      case 69:
      case 81:
      case 84:
      case 85:
        junction->mSetUpLights(true);
        break;
      default:
        break;
    }
  });
  int32_t walked = 0;
  for (Lane* lane = usedLanes.head; lane && walked < MAP_LANES; lane = lane->next, ++walked) {
    // Entry lanes lead into a junction but do not come out of one, which is the case when
    // endJunction is set and startJunction is still 0.
    if (lane->endJunction == 0 || lane->startJunction != 0) continue;
    if (miEntryLaneCount >= MAP_ENTRY_LANES) {
      if (!entryTraced) XTrace("Map: more than %d entry lanes; the rest are left out", MAP_ENTRY_LANES);
      entryTraced = true;
      continue;
    }
    entryLanes[static_cast<std::size_t>(miEntryLaneCount++)] = lane;
  }
  walked = 0;
  for (RoadItem* item = usedRoadItems.head; item && walked < MAP_ROAD_ITEMS; item = item->next, ++walked) {
    int32_t column = 0, row = 0, dx = 0, dy = 0, across = 0;
    // Picks the first cell just past the item's edge on its direction side and a step away from
    // the item. The across mask keeps only lanes that run crosswise to the item: 0x44 (4|64) for a
    // vertical item and 0x11 (1|16) for a horizontal one.
    switch (item->direction) {
      case 1:
        column = item->x;
        row = item->y + item->height;
        dy = 1;
        across = 0x44;
        break;
      case 16:
        column = item->x;
        row = item->y - 1;
        dy = -1;
        across = 0x44;
        break;
      case 4:
        column = item->x + item->width;
        row = item->y;
        dx = 1;
        across = 0x11;
        break;
      case 64:
        column = item->x - 1;
        row = item->y;
        dx = -1;
        across = 0x11;
        break;
      default:
        continue;
    }
    // The walk stops at the map edge, at the first cell without a lane, or at a lane running the
    // item's way. Each lane passed is linked both ways, within the 2- and 4-slot limits.
    for (const MapCell* cell = mGetCell(column, row); cell; cell = mGetCell(column += dx, row += dy)) {
      const MapPiece* piece = cell->mGetPiece();
      Lane* lane = PieceLane(piece);
      if (!lane || !(piece->laneDirection & across)) break;
      lane->mAddRoadItem(item);
      item->mAddLane(lane);
    }
  }
  // Each used count is the table size less the reserved entry 0 and the free records.
  XTrace("Map: road network of %d lanes, %d junctions, %d road items, %d spawn areas, %d entry lanes",
         MAP_LANES - 1 - CountList(freeLanes, MAP_LANES),
         MAP_JUNCTIONS - 1 - CountList(freeJunctions, MAP_JUNCTIONS),
         MAP_ROAD_ITEMS - 1 - CountList(freeRoadItems, MAP_ROAD_ITEMS), miSpawnAreaCount, miEntryLaneCount);
}

void Map::mBuildGates() {
  ObjectManager& objects = XWorld().moObjectManager;
  for (Object* o = objects.mGetFirstOfType(ObjectTypeGate); o; o = o->mGetNextOfType()) {
    FixedVector3 low, high;
    o->mGetFootprintMin(&low);
    o->mGetFootprintMax(&high);
    int32_t walked = 0;
    for (MapPiece* piece = usedPieces.head; piece && walked < MAP_PIECES; piece = piece->next, ++walked) {
      // Cell coordinates are shifted into the footprint's 16-bit fixed point. The piece spans from
      // x up to x + width, and int64 keeps the shift from overflowing.
      const int64_t px0 = int64_t{piece->x} << 16, px1 = int64_t{piece->x + piece->width} << 16;
      const int64_t py0 = int64_t{piece->y} << 16, py1 = int64_t{piece->y + piece->height} << 16;
      if (!(px0 < high.x.raw && px1 >= low.x.raw && py0 < high.y.raw && py1 >= low.y.raw)) continue;
      // A gate of subtype 2 is attached to the lanes under it. A gate of subtype 1 is stored as
      // the record of area pieces of subtype 0, and a later gate that overlaps the same piece
      // replaces an earlier one.
      if (o->subtype == 2) {
        if (Lane* lane = PieceLane(piece)) lane->gate = static_cast<Gate*>(o);
      } else if (o->subtype == 1 && piece->mIsArea() && piece->subtype == 0) {
        piece->record = o;
      }
    }
  }
  auto gatedArea = [this](int32_t column, int32_t row) {
    const MapCell* cell = mGetCell(column, row);
    const MapPiece* piece = cell ? cell->mGetPiece() : nullptr;
    return piece && piece->mIsArea() && piece->subtype == 0 && piece->record != nullptr;
  };
  int32_t walked = 0;
  // Each area of subtype 1 gets a side bit for each side with a gated area next to it: 1 for the
  // row above, 16 for the row below, 4 for the column to the left and 64 for the column to the
  // right.
  for (MapPiece* piece = usedPieces.head; piece && walked < MAP_PIECES; piece = piece->next, ++walked) {
    if (!piece->mIsArea() || piece->subtype != 1) continue;
    uint8_t mask = 0;
    for (int32_t column = piece->x; column < piece->x + piece->width; ++column) {
      if (gatedArea(column, piece->y - 1)) mask |= 1;
      if (gatedArea(column, piece->y + piece->height)) mask |= 16;
    }
    for (int32_t row = piece->y; row < piece->y + piece->height; ++row) {
      if (gatedArea(piece->x - 1, row)) mask |= 4;
      if (gatedArea(piece->x + piece->width, row)) mask |= 64;
    }
    piece->sideMask = mask;
  }
}

}  // namespace zarbo
