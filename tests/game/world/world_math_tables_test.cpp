/*
 * Checks the shared tables from XWorldMathTables and the helpers built on them: direction bit
 * counts and lists, random direction picks, formation offsets, vector rotation, random ranges,
 * braking distances and turn arcs. DirectionBits opens a GameWorldScope and reads the random seed
 * through its world, to show that an empty mask leaves the seed untouched.
 */
#include "game/world/world_math_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/game_world.h"

using namespace zarbo;

TEST(WorldMathTables, DirectionBits) {
  GameWorldScope scope(false);
  const WorldMathTables& t = XWorldMathTables();
  // 0xA5 is binary 10100101, which has four set bits.
  EXPECT_EQ(t.bitCount[0xA5], 4);
  // 0x0A holds bits 2 and 8, so the list gives them in that order and ends with 0.
  EXPECT_EQ(t.bitList[0x0A][0], 2);
  EXPECT_EQ(t.bitList[0x0A][1], 8);
  EXPECT_EQ(t.bitList[0x0A][2], 0);
  bool seen[2] = {false, false};
  for (int i = 0; i < 16; ++i) {
    // Mask 0x81 holds bits 1 and 128. Sixteen draws are expected to pick each of them at least
    // once.
    const int32_t bit = RandomDirectionBit(0x81);
    ASSERT_TRUE(bit == 1 || bit == 128);
    seen[bit == 128] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
  const uint32_t seed = scope.world->muRandomSeed;
  EXPECT_EQ(RandomDirectionBit(0), 0);
  EXPECT_EQ(scope.world->muRandomSeed, seed);  // an empty mask draws nothing
  // The result is the position of the lowest set bit: 3 gives 0, and 0x140 (0x100 | 0x40) gives 6.
  EXPECT_EQ(DirectionOfBit(1), 0);
  EXPECT_EQ(DirectionOfBit(3), 0);
  EXPECT_EQ(DirectionOfBit(2), 1);
  EXPECT_EQ(DirectionOfBit(128), 7);
  EXPECT_EQ(DirectionOfBit(0x140), 6);
}

TEST(WorldMathTables, FormationAndRotation) {
  FixedVector3 out;
  FormationOffset(FixedVector3(XFixed(0x5E666), XFixed(0x71999), XFixed(0x30000)), &out, 2, 1);
  EXPECT_EQ(out, FixedVector3(XFixed(0x5C000), XFixed(0x7C000), XFixed(0)));
  FormationOffset(FixedVector3(XFixed(0x20000), XFixed(0x30000), XFixed(0)), &out, 4, 3);
  EXPECT_EQ(out, FixedVector3(XFixed(0x24000), XFixed(0x3C000), XFixed(0)));
  RotateVector(FixedVector3(XFixed(0x10000), XFixed(0), XFixed(0)), &out, 90);
  EXPECT_LE(std::abs(out.x.raw), 2);
  EXPECT_LE(std::abs(out.y.raw + 0x10000), 2);  // the table's peak is 65534
  RotateVector(FixedVector3(XFixed(0x10000), XFixed(0), XFixed(0)), &out, 0);
  EXPECT_LE(std::abs(out.x.raw - 0x10000), 2);
  EXPECT_EQ(RandRange(0), 0);
  for (int i = 0; i < 50; ++i) {
    const int32_t r = RandRange(7);
    ASSERT_TRUE(r >= 0 && r < 7);
  }
}

TEST(WorldMathTables, BrakingDistancesSaturate) {
  const WorldMathTables& t = XWorldMathTables();
  // Rows carry the speed's high byte and columns the factor f, per the worked comment below: v =
  // 255 + 256 * row.
  EXPECT_EQ(t.brakingTable[0][255], 1);    // v = 255, f = 255
  EXPECT_EQ(t.brakingTable[127][1], 255);  // v = 32767, f = 1: 8193 cells kept as the byte's top
  EXPECT_EQ(t.brakingTable[50][0], 1);
  // v = 255 + 256 * 10 = 2815, f = 10: 2815^2 / 20 / 65536 = 6.05 -> 6 + 1.
  EXPECT_EQ(t.brakingTable[10][10], 7);
  EXPECT_EQ(BrakingEntry(32767, 1), 255);
  for (std::size_t row = 0; row < 128; ++row)
    for (std::size_t f = 2; f < 256; ++f) ASSERT_LE(t.brakingTable[row][f], t.brakingTable[row][f - 1]);
}

TEST(WorldMathTables, TurnArcsEndOnTheirTargetHeading) {
  const WorldMathTables& t = XWorldMathTables();
  // Pairs of from and to directions in steps of 45 degrees. The first point of each arc carries
  // the target heading, so 0 to 6 expects 270.
  const int arcs[8][2] = {{0, 6}, {0, 2}, {4, 6}, {4, 2}, {6, 0}, {6, 4}, {2, 0}, {2, 4}};
  for (const auto& arc : arcs) {
    const auto& points = t.turnArcTable[static_cast<std::size_t>(arc[0])][static_cast<std::size_t>(arc[1])];
    EXPECT_EQ(points[0].heading % 360, (arc[1] * 45) % 360) << arc[0] << "->" << arc[1];
    for (const TurnArcPoint& p : points) ASSERT_TRUE(p.heading >= 0 && p.heading < 360);
  }
  // Unfilled arcs stay zero.
  EXPECT_EQ(t.turnArcTable[0][4][10].x, 0);
  EXPECT_EQ(t.turnArcTable[0][4][10].heading, 0);
  // North to west about the pivot (0, 1): in at the middle of the bottom edge,
  // out at the middle of the left edge.
  const auto& northToWest = t.turnArcTable[0][2];
  // 0x8000 is half of 0x10000, the middle of an edge.
  EXPECT_NEAR(northToWest[31].x, 0x8000, 64);
  EXPECT_GT(northToWest[31].y, 0xF000);
  EXPECT_EQ(northToWest[0].x, 0);
  EXPECT_NEAR(northToWest[0].y, 0x8000, 2);
}
