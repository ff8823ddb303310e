// What the game asks of the map again and again: passability, line of sight,
// the objects and buildings within a range, the nearest spot on a spawn area,
// and objects created at map positions.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/object/object.h"
#include "game/object/object_manager.h"
#include "game/objects/building.h"
#include "game/objects/gate.h"

namespace zarbo {

namespace {

// Subtype that mGetBuilding accepts when it finds a building among a cell's objects rather than
// through the cell's piece.
constexpr int32_t kManHole = 44;

// Squared distance in 1/32 cell, in 64 bits.
int64_t SquaredDistance(const FixedVector3& a, const FixedVector3& b) {
  // Each raw difference is shifted down by 11 before squaring, which leaves five fraction bits of
  // the 16.16 value. One whole cell, raw 65536, becomes 32 and squares to 1024.
  const int64_t dx = (int64_t{a.x.raw} - b.x.raw) >> 11;
  const int64_t dy = (int64_t{a.y.raw} - b.y.raw) >> 11;
  const int64_t dz = (int64_t{a.z.raw} - b.z.raw) >> 11;
  return dx * dx + dy * dy + dz * dz;
}

// Caps a squared distance at the int32_t maximum so it fits the caller's distances array; units
// are 1/1024 of a square cell.
int32_t ClampDistance(int64_t d2) {
  return static_cast<int32_t>(std::min<int64_t>(d2, std::numeric_limits<int32_t>::max()));
}

// The cell box of a scan: the first and last column (or row) around a value.
void ScanSpan(int32_t centre, int32_t range, int32_t& first, int32_t& last) {
  // Raw bounds are clamped to 0 and 0x7fffff before the shift by 16, so both ends are grid indices
  // from 0 to 127. For centre raw 0x30000 (cell 3) and range 0x18000 (1.5 cells), first is 0x18000
  // >> 16 = 1 and last is 0x48000 >> 16 = 4.
  first = static_cast<int32_t>(std::max<int64_t>(int64_t{centre} - range, 0) >> 16);
  last = static_cast<int32_t>(std::min<int64_t>(int64_t{centre} + range, 0x7fffff) >> 16);
}

}  // namespace

// Cells without the gate flag always let through. Otherwise the first gate object on the cell,
// skipping first, decides: an open gate lets anyone through, and a closed one lets only a non-null
// second through, when the gate accepts it and its def flag is zero. A flagged cell with no such
// gate object also lets through.
bool MapCell::mGatesLetThrough(Object* first, Object* second) const {
  if (!(flags & MapCellFlag_Gate)) return true;
  for (ObjectListNode* node = objects.head; node; node = node->next) {
    Object* o = node->owner;
    if (!o || o == first || o->type != ObjectTypeGate) continue;
    const auto* gate = static_cast<const Gate*>(o);
    if (gate->mIsOpen()) return true;
    return second && gate->mLetsThrough(second) && gate->mGetDefFlag() == 0;
  }
  return true;
}

// A cell under a building piece yields that piece's record. Otherwise the cell's objects are
// searched for a building of subtype kManHole, and null means neither was found.
Building* MapCell::mGetBuilding() const {
  const MapPiece* piece = mGetPiece();
  if (piece && piece->type == MapPieceType_Building) return static_cast<Building*>(piece->record);
  for (ObjectListNode* node = objects.head; node; node = node->next) {
    Object* o = node->owner;
    if (o && o->type == ObjectTypeBuilding && o->subtype == kManHole) return static_cast<Building*>(o);
  }
  return nullptr;
}

// Works on whole cells. The target cell is checked first, then the cells strictly between the ends
// along the longer axis; the start cell is never tested. From (2,3) to (7,5), n is 5 and the steps
// are 1 and 0.4, so cells (3,3), (4,3), (5,4) and (6,4) are tested. Returns 1 for a clear line and
// 0 when a checked cell is missing or blocked.
int32_t Map::mHasLineOfSight(const FixedVector3& from, const FixedVector3& to) {
  const int32_t fx = from.x.raw >> 16, fy = from.y.raw >> 16;
  const int32_t tx = to.x.raw >> 16, ty = to.y.raw >> 16;
  const MapCell* target = mGetCell(tx, ty);
  if (!target || target->mIsBlocked(nullptr, nullptr)) return 0;
  const float dx = static_cast<float>(tx - fx);
  const float dy = static_cast<float>(ty - fy);
  const float n = std::max(std::fabs(dx), std::fabs(dy));
  // The same cell or a neighbouring one has nothing in between, so only the target check counts.
  if (n <= 1.0f) return 1;
  const float sx = dx / n, sy = dy / n;
  const int32_t steps = static_cast<int32_t>(n);
  for (int32_t k = 1; k < steps; ++k) {
    const MapCell* cell = mGetCell(static_cast<int32_t>(static_cast<float>(fx) + static_cast<float>(k) * sx),
                                   static_cast<int32_t>(static_cast<float>(fy) + static_cast<float>(k) * sy));
    if (!cell || cell->mIsBlocked(nullptr, nullptr)) return 0;
  }
  return 1;
}

// Scans the cell box from ScanSpan, then tests each candidate's exact squared distance, z
// included; a negative type accepts every type. At most capacity - 1 objects are stored, because
// objects keeps a null after the last entry: with capacity 4 the scan stops at 3 and objects[3] is
// null.
int32_t Map::mScanRadius(const FixedVector3& centre, XFixed range, Object** objects, int32_t* distances,
                         int32_t capacity, int32_t type) {
  if (capacity <= 0) return 0;
  int32_t x0, x1, y0, y1;
  ScanSpan(centre.x.raw, range.raw, x0, x1);
  ScanSpan(centre.y.raw, range.raw, y0, y1);
  // Range in the same 1/32-cell units as SquaredDistance, so reach * reach compares directly with
  // d2.
  const int64_t reach = range.raw >> 11;
  int32_t count = 0;
  for (int32_t row = y0; row <= y1; ++row)
    for (int32_t column = x0; column <= x1; ++column) {
      MapCell* cell = mGetCell(column, row);
      if (!cell) continue;
      for (ObjectListNode* node = cell->objects.head; node; node = node->next) {
        Object* o = node->owner;
        if (!o || !o->mIsScanTarget(0) || (type >= 0 && o->type != type)) continue;
        const int64_t d2 = SquaredDistance(centre, o->position);
        if (reach * reach < d2) continue;
        // A full buffer ends the whole scan, so which objects are kept depends on the
        // row-then-column cell order.
        if (count + 1 >= capacity) goto done;
        if (objects) objects[count] = o;
        if (distances) distances[count] = ClampDistance(d2);
        ++count;
      }
    }
done:
  if (objects) objects[count] = nullptr;
  return count;
}

int32_t Map::mGetObjectsInRadius(const FixedVector3& centre, XFixed range, Object** objects,
                                 int32_t* distances, int32_t capacity) {
  return mScanRadius(centre, range, objects, distances, capacity, -1);
}

int32_t Map::mGetObjectsOfTypeInRadius(const FixedVector3& centre, XFixed range, Object** objects,
                                       int32_t* distances, int32_t capacity, int32_t type) {
  // A negative type becomes 0 here, so this call never widens to all types the way
  // mGetObjectsInRadius does.
  return mScanRadius(centre, range, objects, distances, capacity, std::max(type, 0));
}

// Uses the same box and radius test as mScanRadius, but reads each cell's building field. Distance
// is measured from the building's position with x and y passed through mCellCentre. The capacity
// check sits in both loop conditions and keeps one slot for the null terminator.
int32_t Map::mFindBuildingsInRadius(const FixedVector3& centre, XFixed range, Building** buildings,
                                    int32_t* distances, int32_t capacity) {
  if (capacity <= 0) return 0;
  int32_t x0, x1, y0, y1;
  ScanSpan(centre.x.raw, range.raw, x0, x1);
  ScanSpan(centre.y.raw, range.raw, y0, y1);
  const int64_t reach = range.raw >> 11;
  int32_t count = 0;
  for (int32_t row = y0; row <= y1 && count + 1 < capacity; ++row)
    for (int32_t column = x0; column <= x1 && count + 1 < capacity; ++column) {
      Building* building = mGetCell(column, row)->building;
      if (!building) continue;
      FixedVector3 at;
      building->mGetPosition(&at);
      at.x = at.x.mCellCentre();
      at.y = at.y.mCellCentre();
      const int64_t d2 = SquaredDistance(centre, at);
      if (reach * reach < d2) continue;
      if (buildings) buildings[count] = building;
      if (distances) distances[count] = ClampDistance(d2);
      ++count;
    }
  if (buildings) buildings[count] = nullptr;
  return count;
}

namespace {

// The first position in rings of growing distance around p (sides first,
// never the corners) whose cell passes the test; p when none does. The rings
// stay on the grid: a spot across its edge is not near, and a position there
// would lie off the map.
template <class Test>
FixedVector3 FindNearestCell(Map& map, const FixedVector3& p, Test test) {
  FixedVector3 found = p;
  // Offsets are whole cells in raw units, so a found position keeps p's fraction and z. Offsets
  // outside raw 0 to 0x7fffff, the grid ScanSpan also uses, are rejected before any cell is read.
  auto tryAt = [&](int32_t dx, int32_t dy) {
    const int64_t x = int64_t{p.x.raw} + dx, y = int64_t{p.y.raw} + dy;
    if (x < 0 || y < 0 || x > 0x7fffff || y > 0x7fffff) return false;
    const MapCell* cell = map.mGetCell(static_cast<int32_t>(x >> 16), static_cast<int32_t>(y >> 16));
    if (!test(*cell)) return false;
    found = FixedVector3(XFixed(static_cast<int32_t>(x)), XFixed(static_cast<int32_t>(y)), p.z);
    return true;
  };
  // Ring k first tries the four side middles at distance k, then, for each j below k, the eight
  // points j along the sides; corners are never tried. Ring 2 tries (0,-2), (2,0), (0,2), (-2,0),
  // then (-1,-2), (1,-2), (2,-1), (2,1), (-1,2), (1,2), (-2,-1), (-2,1).
  for (int32_t k = 1; k <= 127; ++k) {
    const int32_t K = k << 16;
    if (tryAt(0, -K) || tryAt(K, 0) || tryAt(0, K) || tryAt(-K, 0)) return found;
    for (int32_t j = 1; j < k; ++j) {
      const int32_t J = j << 16;
      if (tryAt(-J, -K) || tryAt(J, -K) || tryAt(K, -J) || tryAt(K, J) || tryAt(-J, K) || tryAt(J, K) ||
          tryAt(-K, -J) || tryAt(-K, J))
        return found;
    }
  }
  return p;
}

}  // namespace

FixedVector3 Map::mFindNearestSpawnAreaPos(const FixedVector3& p) {
  // p itself is checked first because the rings start at distance 1.
  if (mIsOnSpawnAreaAt(p)) return p;
  return FindNearestCell(*this, p, [](const MapCell& cell) { return cell.mIsOnSpawnArea(); });
}

FixedVector3 Map::mFindNearestPathPos(const FixedVector3& p) {
  auto legal = [](const MapCell& cell) { return (cell.flags & MapCellFlag_LegalPath) != 0; };
  // mIsOffMap guards the cell read at p; an off-map p goes straight to the ring search.
  if (!mIsOffMap(p) && legal(*mGetCellAt(p))) return p;
  return FindNearestCell(*this, p, legal);
}

// Only plain road pieces with a lane record answer. The half of the piece the cell lies in picks
// the lane's start or end junction, depending on direction: on a north lane, a row in the first
// half gives endJunction. Index 0, or any index at or past MAP_JUNCTIONS, gives null.
Junction* Map::mGetLaneJunctionNear(const MapPiece* piece, int32_t column, int32_t row) {
  if (!piece || piece->type != MapPieceType_Road || piece->subtype != 0 || !piece->record) return nullptr;
  const Lane* lane = static_cast<const Lane*>(piece->record);
  const bool rowFirstHalf = row <= piece->y + piece->height / 2;
  const bool columnFirstHalf = column <= piece->x + piece->width / 2;
  int32_t index = 0;
  switch (lane->direction) {
    case MapDirection_North:
      index = rowFirstHalf ? lane->endJunction : lane->startJunction;
      break;
    case MapDirection_South:
      index = rowFirstHalf ? lane->startJunction : lane->endJunction;
      break;
    case MapDirection_West:
      index = columnFirstHalf ? lane->startJunction : lane->endJunction;
      break;
    case MapDirection_East:
      index = columnFirstHalf ? lane->endJunction : lane->startJunction;
      break;
    default:
      return nullptr;
  }
  if (index <= 0 || index >= MAP_JUNCTIONS) return nullptr;
  return &junctions[static_cast<std::size_t>(index)];
}

// Creates the object through the world's object manager and places it with facing and link,
// without activating it; returns null when creation fails.
Object* CreatePlacedObject(int32_t type, int32_t subtype, const FixedVector3& position, int32_t facing,
                           int32_t link) {
  Object* object = XWorld().moObjectManager.mCreateObject(type, subtype, position);
  if (object) object->mPlace(facing, link);
  return object;
}

Object* Map::mSpawnObject(int32_t type, int32_t subtype, const FixedVector3& position, int32_t facing,
                          int32_t link) {
  Object* object = CreatePlacedObject(type, subtype, position, facing, link);
  if (object) object->mActivate();
  return object;
}

}  // namespace zarbo
