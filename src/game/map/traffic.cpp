// Road traffic: light phases, lane queues, junction crossing reservations,
// road-item occupancy and the cars registered on map cells.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/map/roads.h"
#include "game/objects/car.h"
#include "game/objects/gate.h"

namespace zarbo {

namespace {

int32_t DirectionIndex(int32_t bit) {
  return bit > 0 && bit <= 0x80 ? std::countr_zero(static_cast<unsigned>(bit)) : 0;
}

// The length is always taken from size.y, whatever the lane's direction.
int32_t CarLength(const Car* car) {
  return car->size.y.raw;
}

// Whether `car` lies behind `other` on a lane travelling in `direction`.
bool IsBehind(const Car* car, const Car* other, int32_t direction) {
  // Larger y counts as behind on a north lane, so north travel lowers y, and likewise for the
  // other cases. Equal positions give false.
  switch (direction) {
    case MapDirection_North:
      return car->position.y.raw > other->position.y.raw;
    case MapDirection_South:
      return car->position.y.raw < other->position.y.raw;
    case MapDirection_West:
      return car->position.x.raw > other->position.x.raw;
    case MapDirection_East:
      return car->position.x.raw < other->position.x.raw;
    default:
      return false;
  }
}

// Subtypes of the cars that may take a restricted lane.
bool MayTakeRestrictedLane(const Car* car) {
  static constexpr int32_t kAllowed[] = {7, 21, 28, 29, 31, 32, 33, 34, 35, 56, 57, 59};
  return std::find(std::begin(kAllowed), std::end(kAllowed), car->subtype) != std::end(kAllowed);
}

}  // namespace

// ---- lights ---------------------------------------------------------------------

void Junction::mUpdateLights() {
  // A countdown of 0 holds the lights still, and so does a junction without phases. Otherwise the
  // phase moves on only when the countdown falls from 1 to 0, wrapping after the last phase; with
  // 4 phases, phase 3 wraps to 0. The new phase's mask and duration are then loaded.
  if (phaseCount == 0 || countdown == 0) return;
  if (--countdown != 0) return;
  phase = static_cast<uint8_t>(phase + 1 < phaseCount && phase + 1 < 8 ? phase + 1 : 0);
  stopMask = phaseStopMasks[phase];
  countdown = phaseDurations[phase];
}

// ---- lane queues ------------------------------------------------------------------

void Lane::mPushCar(Car* car) {
  // The car becomes the rearmost, and mpNextCar points to the car ahead of it. Unlike
  // mInsertCarInOrder, this neither looks for an existing entry nor updates any gap.
  if (!car) return;
  car->mpLane = this;
  car->mpPreviousCar = nullptr;
  car->mpNextCar = queue;
  if (queue) queue->mpPreviousCar = car;
  queue = car;
}

void Lane::mInsertCarInOrder(Car* car) {
  if (!car) return;
  // The lane and command are set before the duplicate check, so an already-queued car still has
  // them reset.
  car->mpLane = this;
  car->mSetCommand(0);
  Car* last = nullptr;
  for (Car* c = queue; c; c = c->mpNextCar) {
    if (c == car) return;  // already queued
    last = c;
  }
  Car* ahead = nullptr;
  // Walks from the rearmost car forward and puts the car just behind the first one it is behind.
  // On a north lane with cars at y 10 (rear) and y 4, a car at y 7 is not behind 10 but is behind
  // 4, so it goes between them. A car behind none of them becomes the frontmost.
  for (Car* c = queue; c; c = c->mpNextCar) {
    if (IsBehind(car, c, direction)) {
      ahead = c;
      break;
    }
  }
  if (ahead) {
    car->mpNextCar = ahead;
    car->mpPreviousCar = ahead->mpPreviousCar;
    if (ahead->mpPreviousCar)
      ahead->mpPreviousCar->mpNextCar = car;
    else
      queue = car;
    ahead->mpPreviousCar = car;
  } else {
    car->mpNextCar = nullptr;
    car->mpPreviousCar = last;
    if (last)
      last->mpNextCar = car;
    else
      queue = car;
  }
  // The new car's gap and the gap of the car now behind it both change.
  car->mUpdateGap();
  if (car->mpPreviousCar) car->mpPreviousCar->mUpdateGap();
}

// Returns the car that was ahead of the removed one. It returns null when the car was frontmost or
// was never on this lane, and in the latter case nothing is changed.
Car* Lane::mRemoveCar(Car* car) {
  if (!car) return nullptr;
  bool queued = false;
  for (Car* c = queue; c && !queued; c = c->mpNextCar) queued = c == car;
  if (!queued) return nullptr;
  Car* front = car->mpNextCar;
  Car* behind = car->mpPreviousCar;
  if (behind)
    behind->mpNextCar = front;
  else
    queue = front;
  if (front) front->mpPreviousCar = behind;
  car->mpNextCar = car->mpPreviousCar = nullptr;
  car->mpLane = nullptr;
  if (behind) behind->mUpdateGap();
  return front;
}

// Measures from the lane edge where cars enter (end + 1 on north and west lanes, start on south
// and east ones) to the rearmost car, then takes off that car's length. For example, with end 20
// and the rear car at y 18.0 and 0.5 long, a north lane leaves 3.0 - 0.5 = 2.5, which is enough
// for a car up to 1.25 long. An empty lane always has room.
bool Lane::mHasRoomFor(const Car* car) const {
  if (!queue) return true;
  int64_t edge = 0;
  switch (direction) {
    case MapDirection_North:
      edge = (int64_t{end + 1} << 16) - queue->position.y.raw;
      break;
    case MapDirection_West:
      edge = (int64_t{end + 1} << 16) - queue->position.x.raw;
      break;
    case MapDirection_South:
      edge = int64_t{queue->position.y.raw} - (int64_t{start} << 16);
      break;
    case MapDirection_East:
      edge = int64_t{queue->position.x.raw} - (int64_t{start} << 16);
      break;
    default:
      break;
  }
  return edge - CarLength(queue) >= 2 * int64_t{CarLength(car)};
}

bool Lane::mIsGateOpenFor(Car* car) const {
  return !gate || gate->mLetsThrough(car) != 0;
}

// Looks for a same-direction lane whose across differs by exactly 1. It searches the end
// junction's entering list and then the start junction's leaving list, and index 0 means no
// junction. Only lanes linked to a junction can be found, and each list is packed, so the search
// stops at its first empty slot.
Lane* Lane::mFindNeighbourLane() const {
  Map& map = XWorld().moMap;
  const int32_t d = DirectionIndex(direction);
  auto search = [this](Lane* const(&list)[JUNCTION_LANES_PER_DIRECTION]) -> Lane* {
    for (Lane* lane : list) {
      if (!lane) break;
      if (lane->direction == direction && std::abs(lane->across - across) == 1) return lane;
    }
    return nullptr;
  };
  Lane* found = nullptr;
  if (endJunction > 0 && endJunction < MAP_JUNCTIONS) found = search(map.junctions[endJunction].entering[d]);
  if (!found && startJunction > 0 && startJunction < MAP_JUNCTIONS)
    found = search(map.junctions[startJunction].leaving[d]);
  return found;
}

// ---- junction crossings --------------------------------------------------------------

int32_t Junction::mReserveCells(int32_t id, int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
  // Cells are given relative to x0 and y0. A segment is vertical when c1 equals c2, and otherwise
  // it runs along row min(r1, r2). Marks are id + 1, so 0 stays free and the bound on id keeps id
  // + 1 within int16. Cells the same car already holds count as taken. On a conflict the cells
  // claimed before it stay marked.
  if (!mHasCrossingGrid()) return 0;
  const int32_t columns = x1 - x0 + 1, rows = y1 - y0 + 1;
  auto inBox = [columns, rows](int32_t c, int32_t r) { return c >= 0 && c < columns && r >= 0 && r < rows; };
  if (!inBox(c1, r1) || !inBox(c2, r2) || id < 0 || id >= INT16_MAX) return 0;
  const auto mark = static_cast<int16_t>(id + 1);
  auto take = [this, mark](int32_t c, int32_t r) {
    int16_t& cell = crossing[c][r];
    if (cell != 0 && cell != mark) return false;
    cell = mark;
    return true;
  };
  if (c1 == c2) {
    for (int32_t r = std::min(r1, r2); r <= std::max(r1, r2); ++r)
      if (!take(c1, r)) return 0;
  } else {
    const int32_t r = std::min(r1, r2);
    for (int32_t c = std::min(c1, c2); c <= std::max(c1, c2); ++c)
      if (!take(c, r)) return 0;
  }
  return 1;
}

void Junction::mReleaseCrossing(const Car* car) {
  if (!car || !mHasCrossingGrid()) return;
  // Clears every cell holding this car's mark, including any that a failed reservation left
  // behind.
  const auto mark = static_cast<int16_t>(car->poolIndex + 1);
  for (int32_t c = 0; c <= x1 - x0; ++c)
    for (int32_t r = 0; r <= y1 - y0; ++r)
      if (crossing[c][r] == mark) crossing[c][r] = 0;
}

XFixed Junction::mReserveCrossing(int32_t carId, const Lane* in, const Lane* out, XFixed base) {
  if (!in || !out || !mHasCrossingGrid()) return XFixed();
  const int32_t right = x1 - x0, bottom = y1 - y0;
  // Going straight claims the lane's whole column or row and returns its length in cells, without
  // adding base.
  if (in->direction == out->direction) {
    if (IsVerticalDirection(in->direction)) {
      const int32_t column = in->across - x0;
      return mReserveCells(carId, column, 0, column, bottom) ? XFixed((bottom + 1) << 16) : XFixed();
    }
    const int32_t row = in->across - y0;
    return mReserveCells(carId, 0, row, right, row) ? XFixed((right + 1) << 16) : XFixed();
  }
  const bool inVertical = IsVerticalDirection(in->direction);
  if (inVertical == IsVerticalDirection(out->direction)) return XFixed();  // a U-turn is no crossing
  const Lane* vertical = inVertical ? in : out;
  const Lane* horizontal = inVertical ? out : in;
  const int32_t turnColumn = vertical->across - x0, turnRow = horizontal->across - y0;
  int32_t c1 = 0, r1 = 0;
  // For a turn, the first leg runs from the entry edge (the bottom row for a north lane) to the
  // turn cell where the two lanes' acrosses meet, and the second leg runs from there to the exit
  // edge. The turn cell is in both legs, which works because it carries the same mark. Example: a
  // 4x4 box with a north lane in at column 1 and an east lane out at row 2 gives (1,3) to (1,2),
  // then (1,2) to (3,2). That returns base plus 2 cells, since the second leg's length is not
  // counted.
  switch (in->direction) {
    case MapDirection_North:
      c1 = turnColumn;
      r1 = bottom;
      break;
    case MapDirection_South:
      c1 = turnColumn;
      r1 = 0;
      break;
    case MapDirection_West:
      c1 = right;
      r1 = turnRow;
      break;
    case MapDirection_East:
      c1 = 0;
      r1 = turnRow;
      break;
    default:
      return XFixed();
  }
  if (!mReserveCells(carId, c1, r1, turnColumn, turnRow)) return XFixed();
  const int32_t firstLeg = std::abs(c1 - turnColumn) + std::abs(r1 - turnRow) + 1;
  // The addition is done in unsigned arithmetic, so an overflow wraps instead of being undefined.
  int32_t total =
      static_cast<int32_t>(static_cast<uint32_t>(base.raw) + (static_cast<uint32_t>(firstLeg) << 16));
  int32_t c2 = 0, r2 = 0;
  switch (out->direction) {
    case MapDirection_North:
      c2 = turnColumn;
      r2 = 0;
      break;
    case MapDirection_South:
      c2 = turnColumn;
      r2 = bottom;
      break;
    case MapDirection_West:
      c2 = 0;
      r2 = turnRow;
      break;
    case MapDirection_East:
      c2 = right;
      r2 = turnRow;
      break;
    default:
      return XFixed();
  }
  if (!mReserveCells(carId, turnColumn, turnRow, c2, r2)) return XFixed();
  return XFixed(total);
}

Lane* Junction::mChooseExitLane(Car* car, Lane* in, XFixed base) {
  if (!car || !in) return nullptr;
  // Every direction the junction has leaving lanes in is a candidate, except the opposite of the
  // entering direction. Directions are tried in the order RandomDirectionBit gives them, and each
  // one is removed once tried, so the loop ends.
  int32_t candidates = leavingMask & ~OppositeDirection(in->direction) & 0xff;
  const int32_t levelIndex = XWorld().moPlayer.miLevelIndex;
  while (candidates != 0) {
    const int32_t bit = RandomDirectionBit(candidates);
    if (bit == 0) break;
    candidates &= ~bit;
    for (Lane* out : leaving[DirectionIndex(bit)]) {
      if (!out) break;
      // A lane whose piece has flag 8 is refused on level 1 and refused to cars outside the
      // allowed subtypes. Going straight on is only allowed into the lane with the same across.
      if (out->piece && (out->piece->pieceFlags & 8)) {
        if (levelIndex == 1 || !MayTakeRestrictedLane(car)) continue;
      }
      if (bit == in->direction && out->across != in->across) continue;
      if (!out->mIsGateOpenFor(car)) continue;
      // The first lane whose crossing can be reserved wins. After each failure all of the car's
      // marks in this junction are cleared, so a null result leaves the car holding no cells here.
      if (mReserveCrossing(car->poolIndex, in, out, base).raw != 0) return out;
      mReleaseCrossing(car);
    }
  }
  return nullptr;
}

// ---- road items and cells ---------------------------------------------------------------

void RoadItem::mToggleCarCell(const Car* car) {
  if (!car) return;
  // The bit is the car's cell across the item, counted from the item's x or y. Because it is an
  // XOR, calling this on entry and again on exit restores the bit, and a car outside the first 16
  // cells changes nothing.
  const int32_t bit =
      IsVerticalDirection(direction) ? (car->position.x.raw >> 16) - x : (car->position.y.raw >> 16) - y;
  if (bit < 0 || bit >= 16) return;
  occupancy = static_cast<uint16_t>(occupancy ^ (1u << bit));
}

int32_t MapCell::mFindCar(const Car* car) const {
  if (!car) return -1;
  for (int32_t i = 0; i < 2; ++i)
    if (cars[i] == car) return i;
  return -1;
}

int32_t MapCell::mAddCar(Car* car) {
  // A cell holds at most two cars. A car already there, a null car or a full cell returns 0, and a
  // successful add returns 1.
  if (!car || carCount >= 2 || mFindCar(car) >= 0) return 0;
  for (Car*& slot : cars) {
    if (!slot) {
      slot = car;
      ++carCount;
      return 1;
    }
  }
  return 0;
}

void MapCell::mRemoveCar(const Car* car) {
  // A car that is not in the cell is ignored, and the count never drops below 0.
  const int32_t i = mFindCar(car);
  if (i < 0) return;
  cars[i] = nullptr;
  if (carCount > 0) --carCount;
}

}  // namespace zarbo
