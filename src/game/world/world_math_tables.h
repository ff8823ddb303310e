// Small tables and operations that the movement code shares: random picks from
// a set of directions, the formation offsets of a group over a cell, the
// stopping distances of cars, the 90-degree turning arcs through junctions and
// the rotation of a vector by whole degrees.
#pragma once

#include <array>
#include <cstdint>

#include "zadu/fixed.h"

namespace zarbo {

struct TurnArcPoint {
  uint16_t x = 0;  // position inside the cell (0xFFFF: beyond it)
  uint16_t y = 0;
  int16_t heading = 0;  // whole degrees
};

constexpr int32_t TURN_ARC_POINTS = 32;
constexpr int32_t BRAKING_ROWS = 128;
constexpr int32_t BRAKING_COLUMNS = 256;

class WorldMathTables {
 public:
  WorldMathTables() { mBuild(); }
  // The set-bit tables, the braking table and the eight turn arcs.
  void mBuild();

  std::array<std::array<uint8_t, 8>, 256> bitList{};
  std::array<uint8_t, 256> bitCount{};
  std::array<uint8_t, 256> bitDirection{};
  std::array<std::array<uint8_t, BRAKING_COLUMNS>, BRAKING_ROWS> brakingTable{};
  std::array<std::array<std::array<TurnArcPoint, TURN_ARC_POINTS>, 8>, 8> turnArcTable{};
};

// The tables of the program (built on first use).
WorldMathTables& XWorldMathTables();

// Five rows (group size) of four members' sub-cell offsets; z is always 0.
extern const std::array<std::array<FixedVector3, 4>, 5> FormationTable;

// One set bit of the mask, chosen with World::mRandom; 0 for an empty mask.
int32_t RandomDirectionBit(int32_t mask);
// The direction 1..7 of a single-bit mask 2..128; 0 for any other mask.
int32_t DirectionOfBit(int32_t bit);
// The runtime generator's next value mod n; 0 for n <= 0.
int32_t RandRange(int32_t n);
// The position's whole cells with the formation entry's fractions; z = 0.
FixedVector3* FormationOffset(const FixedVector3& position, FixedVector3* out, int32_t row, int32_t column);
void BuildTurnArc(std::array<TurnArcPoint, TURN_ARC_POINTS>& arc, int32_t from, int32_t clockwise,
                  const FixedVector3& pivot, double startAngle, int32_t angleClockwise);
// The squared distance in 1/32 cell between two points (x, y and z), in 64 bits.
int64_t SquaredDistance32(const FixedVector3& a, const FixedVector3& b);
// Rotates by whole degrees against the framework's positive angle; z = 0.
FixedVector3* RotateVector(const FixedVector3& vector, FixedVector3* out, int32_t degrees);
double FixedSin(int32_t angle);
double FixedCos(int32_t angle);

// The stopping distance in whole cells plus one for a speed and deceleration
// (16.16 per tick, per tick squared); saturates at 255.
uint8_t BrakingEntry(int32_t speed, int32_t deceleration);

// The program's stand-in for the C runtime's rand(): 0..32767, one fixed-seed
// sequence per run, resettable for tests.
int32_t RuntimeRand();
void RuntimeRandReset();

}  // namespace zarbo
