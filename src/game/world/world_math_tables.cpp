/*
 * Builds and serves the world's lookup tables and small fixed-point helpers. mBuild, run from
 * World::mInit, fills the per-byte bit lists, bit counts and single-bit directions, the braking
 * table and the quarter-turn arcs. RandomDirectionBit draws from the world's seeded mRandom, while
 * RandRange uses this file's own RuntimeRand. Positions are 16.16 values whose upper half holds
 * whole cells.
 */
#include "game/world/world_math_tables.h"

#include <cmath>

#include "game/world/world.h"
#include "zadu/math.h"

namespace zarbo {

namespace {

// XY takes raw values: 0x8000 is half a cell and 1 << 16 is one whole cell.
FixedVector3 XY(int32_t x, int32_t y) {
  return FixedVector3(XFixed(x), XFixed(y), XFixed(0));
}

uint32_t gRuntimeRandSeed = 1;

double WrapDegrees(double angle) {
  while (angle < 0.0) angle += 360.0;
  while (angle >= 360.0) angle -= 360.0;
  return angle;
}

uint16_t CutToCell(int32_t v) {
  if (v < 0) return 0;
  // The pivot plus a half-cell offset lies between -0x8000 and 0x18000. Negatives become 0, a
  // value with a whole cell in bits 16..22 (for example 0x18000) becomes 0xFFFF, and 0x8000 stays
  // 0x8000.
  if (static_cast<uint32_t>(v) & 0x007f0000u) return 0xFFFF;
  return static_cast<uint16_t>(v & 0xFFFF);
}

struct ArcSpec {
  int32_t from, to, clockwise, pivotX, pivotY, startAngle, angleClockwise;
};

// Eight quarter turns between directions 0, 2, 4 and 6, each with its pivot corner in cells and
// its start angle.
constexpr std::array<ArcSpec, 8> kArcs = {{{0, 6, 0, 1, 1, 90, 0},
                                           {0, 2, 1, 0, 1, 270, 1},
                                           {4, 6, 1, 1, 0, 90, 1},
                                           {4, 2, 0, 0, 0, 270, 0},
                                           {6, 0, 1, 0, 0, 180, 1},
                                           {6, 4, 0, 0, 1, 0, 0},
                                           {2, 0, 0, 1, 0, 180, 0},
                                           {2, 4, 1, 1, 1, 0, 1}}};

}  // namespace

// Row n holds in-cell fractions in its first n columns; FormationOffset uses only their low 16
// bits.
const std::array<std::array<FixedVector3, 4>, 5> FormationTable = {{
    {XY(0, 0), XY(0, 0), XY(0, 0), XY(0, 0)},
    {XY(0x8000, 0x8000), XY(0, 0), XY(0, 0), XY(0, 0)},
    {XY(0x4000, 0x4000), XY(0xC000, 0xC000), XY(0, 0), XY(0, 0)},
    {XY(0x4000, 0x4000), XY(0x8000, 0x8000), XY(0x4000, 0x4000), XY(0, 0)},
    {XY(0x4000, 0x4000), XY(0xC000, 0x4000), XY(0xC000, 0xC000), XY(0x4000, 0xC000)},
}};

WorldMathTables& XWorldMathTables() {
  static WorldMathTables tables;
  return tables;
}

uint8_t BrakingEntry(int32_t speed, int32_t deceleration) {
  if (deceleration <= 0) return 1;
  const double v = speed;
  // Stopping distance v^2/(2d) in cells, rounded, plus one. Speed 255 with deceleration 1 gives 0
  // + 1 = 1, and speed 511 gives 2 + 1 = 3.
  const double cells = std::floor(v * v / (2.0 * deceleration) / 65536.0 + 0.5) + 1.0;
  // Kept whole: a distance past the byte's range is the longest it can hold.
  return cells >= 255.0 ? uint8_t{255} : static_cast<uint8_t>(cells);
}

void WorldMathTables::mBuild() {
  for (int32_t mask = 0; mask < 256; ++mask) {
    auto m = static_cast<std::size_t>(mask);
    bitList[m].fill(0);
    uint8_t n = 0;
    // Mask 0x28 yields bitList {0x08, 0x20} and bitCount 2. bitDirection is set only for a single
    // bit 1..7, so 0x20 gives 5 and 0x01 gives 0.
    for (int32_t bit = 0; bit < 8; ++bit)
      if (mask & (1 << bit)) bitList[m][n++] = static_cast<uint8_t>(1 << bit);
    bitCount[m] = n;
    bitDirection[m] = 0;
    for (int32_t d = 1; d < 8; ++d)
      if (mask == (1 << d)) bitDirection[m] = static_cast<uint8_t>(d);
  }
  for (int32_t row = 0; row < BRAKING_ROWS; ++row)
    for (int32_t f = 0; f < BRAKING_COLUMNS; ++f)
      brakingTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(f)] =
          BrakingEntry(255 + 256 * row, f);
  for (auto& from : turnArcTable)
    for (auto& arc : from) arc.fill(TurnArcPoint{});
  for (const ArcSpec& arc : kArcs)
    BuildTurnArc(turnArcTable[static_cast<std::size_t>(arc.from)][static_cast<std::size_t>(arc.to)],
                 arc.from, arc.clockwise, XY(arc.pivotX << 16, arc.pivotY << 16), arc.startAngle,
                 arc.angleClockwise);
}

void BuildTurnArc(std::array<TurnArcPoint, TURN_ARC_POINTS>& arc, int32_t from, int32_t clockwise,
                  const FixedVector3& pivot, double startAngle, int32_t angleClockwise) {
  double heading = from * 45.0;
  double angle = startAngle;
  // Filled from the last entry down at 2.8125 degrees (a 32nd of a quarter turn) per step, so the
  // last entry is one step into the turn. Headings are truncated to whole degrees.
  for (int32_t entry = TURN_ARC_POINTS - 1; entry >= 0; --entry) {
    heading = WrapDegrees(heading + (clockwise ? 2.8125 : -2.8125));
    angle = WrapDegrees(angle + (angleClockwise ? 2.8125 : -2.8125));
    FixedVector3 offset;
    RotateVector(XY(0, -0x8000), &offset, static_cast<int32_t>(angle));
    TurnArcPoint& point = arc[static_cast<std::size_t>(entry)];
    point.x = CutToCell(XFixedAddRaw(pivot.x.raw, offset.x.raw));
    point.y = CutToCell(XFixedAddRaw(pivot.y.raw, offset.y.raw));
    point.heading = static_cast<int16_t>(heading);
  }
}

FixedVector3* RotateVector(const FixedVector3& vector, FixedVector3* out, int32_t degrees) {
  const int32_t t = (360 - degrees) * 65536 / 360;
  const double s = FixedSin(t);
  const double c = FixedCos(t);
  const double x = vector.x.raw;
  const double y = vector.y.raw;
  out->mInitXY(XFixed(static_cast<int32_t>(c * x - s * y)), XFixed(static_cast<int32_t>(s * x + c * y)));
  return out;
}

double FixedSin(int32_t angle) {
  return XMathSin(angle).raw / 65536.0;
}
double FixedCos(int32_t angle) {
  return XMathCos(angle).raw / 65536.0;
}

int32_t RandomDirectionBit(int32_t mask) {
  const auto m = static_cast<std::size_t>(mask & 0xff);
  const WorldMathTables& tables = XWorldMathTables();
  const uint8_t count = tables.bitCount[m];
  if (count == 0) return 0;
  // Advances the world seed only when the mask has a bit; an empty mask returns 0.
  return tables.bitList[m][XWorld().mRandom(count)];
}

int32_t DirectionOfBit(int32_t bit) {
  return XWorldMathTables().bitDirection[static_cast<std::size_t>(bit & 0xff)];
}

int32_t RandRange(int32_t n) {
  if (n <= 0) return 0;
  // RuntimeRand gives 0..32767, so an n above 32768 never yields its top values.
  return RuntimeRand() % n;
}

FixedVector3* FormationOffset(const FixedVector3& position, FixedVector3* out, int32_t row, int32_t column) {
  if (row < 0 || row >= 5 || column < 0 || column >= 4) {
    out->mInitXY(position.x, position.y);
    return out;
  }
  const FixedVector3& entry = FormationTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  // Example: x raw 0x00035A00 with entry 0x4000 gives 0x00034000, the same cell with a new
  // fraction.
  const auto whole = [](int32_t v) { return static_cast<uint32_t>(v) & 0xffff0000u; };
  out->mInitXY(
      XFixed(static_cast<int32_t>(whole(position.x.raw) | (static_cast<uint32_t>(entry.x.raw) & 0xffffu))),
      XFixed(static_cast<int32_t>(whole(position.y.raw) | (static_cast<uint32_t>(entry.y.raw) & 0xffffu))));
  return out;
}

int32_t RuntimeRand() {
  // From seed 1 the next seed is 2745024, whose bits 16..30 give 41. RuntimeRandReset restarts
  // this sequence.
  gRuntimeRandSeed = gRuntimeRandSeed * 214013u + 2531011u;
  return static_cast<int32_t>((gRuntimeRandSeed >> 16) & 0x7fff);
}

void RuntimeRandReset() {
  gRuntimeRandSeed = 1;
}

int64_t SquaredDistance32(const FixedVector3& a, const FixedVector3& b) {
  // Shifting each coordinate right by 11 first leaves 32 units per cell, so points one cell apart
  // give 1024.
  const int64_t dx = (a.x.raw >> 11) - (b.x.raw >> 11);
  const int64_t dy = (a.y.raw >> 11) - (b.y.raw >> 11);
  const int64_t dz = (a.z.raw >> 11) - (b.z.raw >> 11);
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace zarbo
