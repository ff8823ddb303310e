// Moves in 16.16 units, the cell links that follow them, the step in the
// facing direction, and the object-side range, sight and footprint tests.
// Coordinates wrap in unsigned 32-bit arithmetic.
#include <cmath>

#include "game/world/world.h"
#include "game/map/map.h"
#include "game/object/object.h"

namespace zarbo {

namespace {

// The whole-unit part of a 16.16 raw coordinate.
constexpr uint32_t kWholeUnits = 0xffff0000u;

// Compares whole units by bit pattern: 0x00030000 and 0x0003ffff match, while 0x00040000 does not.
bool SameWholeUnits(int32_t a, int32_t b) {
  return (static_cast<uint32_t>(a) & kWholeUnits) == (static_cast<uint32_t>(b) & kWholeUnits);
}

}  // namespace

// With no cell under the position, cell becomes null and the link stays off every list.
void Object::mLinkToMapCell() {
  MapCell* found = XWorld().moMap.mGetCellAt(position);
  if (found) found->objects.mInsertOnList(&cellLink);
  cell = found;
}

// The cell is looked up from the current position. If the object has moved, the stored cell wins
// as long as its list still holds the link.
void Object::mUnlinkFromMapCell() {
  MapCell* found = XWorld().moMap.mGetCellAt(position);
  if (cell && !found) {
    cell = nullptr;
  } else {
    if (cell && found != cell && cellLink.list == &cell->objects) found = cell;
    if (found && (type == ObjectTypeEquipment || cellLink.list == &found->objects))
      found->objects.mRemoveFromList(&cellLink);
    cell = nullptr;
  }
  // Whatever cell the link still names, it leaves it.
  if (cellLink.list) cellLink.list->mRemoveFromList(&cellLink);
}

// previousPosition is saved before any change. Only a change of whole unit in x or y relinks the
// object, and then the call returns 1 and sets ObjectFlag_ChangedCell; a move in z alone never
// relinks.
int32_t Object::mMoveBy(const FixedVector3& delta) {
  previousPosition = position;
  const FixedVector3 next(XFixedAddRaw(position.x.raw, delta.x.raw),
                          XFixedAddRaw(position.y.raw, delta.y.raw),
                          XFixedAddRaw(position.z.raw, delta.z.raw));
  if (!SameWholeUnits(next.x.raw, position.x.raw) || !SameWholeUnits(next.y.raw, position.y.raw)) {
    // Unlinking has to run while position is still the old one, because mUnlinkFromMapCell looks
    // up the cell from position.
    mUnlinkFromMapCell();
    position = next;
    flags |= ObjectFlag_ChangedCell;
    mLinkToMapCell();
    return 1;
  }
  position = next;
  return 0;
}

int32_t Object::mMoveTo(const FixedVector3& target) {
  const FixedVector3 delta(XFixedSubRaw(target.x.raw, position.x.raw),
                           XFixedSubRaw(target.y.raw, position.y.raw),
                           XFixedSubRaw(target.z.raw, position.z.raw));
  return mMoveBy(delta);
}

int32_t Object::mMoveByCounted(const FixedVector3& delta, int16_t n) {
  // The counter is added as unsigned 16-bit, so it wraps instead of overflowing.
  distanceCounter = static_cast<int16_t>(static_cast<uint16_t>(distanceCounter) + static_cast<uint16_t>(n));
  return mMoveBy(delta);
}

int32_t Object::mStepForward(int16_t n) {
  // A car that would step onto a cell that is not road gets CarCommand_OffRoad and stays where it
  // is.
  if (type == ObjectTypeCar && n != 0 && cell) {
    // A cell without a piece is not road either.
    MapPiece* piece = cell->pieceIndex != 0 ? cell->mGetPiece() : nullptr;
    if (!piece || !piece->mIsRoad()) {
      mSetCommand(CarCommand_OffRoad);
      return 0;
    }
  }
  // Facing 0 steps y by -1 and facing 2 steps x by -1, going round to facing 7 at (+1, -1).
  // Diagonals move n whole units on both axes.
  static constexpr int8_t kDx[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  static constexpr int8_t kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  if (facing > 7) return 0;
  // Facing 3 with n 2 gives a delta of (-2, +2).
  const FixedVector3 delta(XFixed(kDx[facing] * n), XFixed(kDy[facing] * n), XFixed(0));
  return mMoveBy(delta);
}

// Compares squared whole-cell distance on the low 7 bits of each coordinate. From cell (10,10) to
// (13,14), f is 3 and e is 4, so 25 passes for cells 5. Line of sight is only tested once that
// range check passes.
int32_t Object::mCanSeeWithinCells(XFixed x, XFixed y, XFixed z, int32_t cells) {
  const int64_t e = ((y.raw >> 16) & 0x7f) - ((position.y.raw >> 16) & 0x7f);
  const int64_t f = ((x.raw >> 16) & 0x7f) - ((position.x.raw >> 16) & 0x7f);
  if (int64_t{cells} * cells < e * e + f * f) return 0;
  return XWorld().moMap.mHasLineOfSight(position, FixedVector3(x, y, z));
}

// Distances are taken in 1/32 units (raw >> 11): a range of 4.0 (0x40000) gives r = 128, so
// targets up to 4.0 away go on to the line-of-sight test.
int32_t Object::mCanSeeWithinRange(XFixed x, XFixed y, XFixed z, XFixed range) {
  const double dx = static_cast<double>(static_cast<int64_t>(x.raw) - position.x.raw);
  const double dy = static_cast<double>(static_cast<int64_t>(y.raw) - position.y.raw);
  const int64_t d = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy)) >> 11;
  const int64_t r = range.raw >> 11;
  if (d * d > r * r) return 0;
  return XWorld().moMap.mHasLineOfSight(position, FixedVector3(x, y, z));
}

namespace {

// When facingBit has a bit of 0x11 set, size x and y are used as they are; otherwise they are
// swapped.
void FootprintExtents(const Object& object, int32_t& xExtent, int32_t& yExtent) {
  if (object.facingBit & 0x11) {
    xExtent = object.size.x.raw;
    yExtent = object.size.y.raw;
  } else {
    xExtent = object.size.y.raw;
    yExtent = object.size.x.raw;
  }
}

}  // namespace

// Each footprint corner lies half an extent from the position, added or subtracted in wrapping raw
// arithmetic.
FixedVector3* Object::mGetFootprintMin(FixedVector3* out) const {
  int32_t xe = 0, ye = 0;
  FootprintExtents(*this, xe, ye);
  out->mInitXY(XFixedSubRaw(position.x.raw, xe / 2), XFixedSubRaw(position.y.raw, ye / 2));
  return out;
}

FixedVector3* Object::mGetFootprintMax(FixedVector3* out) const {
  int32_t xe = 0, ye = 0;
  FootprintExtents(*this, xe, ye);
  out->mInitXY(XFixedAddRaw(position.x.raw, xe / 2), XFixedAddRaw(position.y.raw, ye / 2));
  return out;
}

}  // namespace zarbo
