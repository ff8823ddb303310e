// A fresh world with an empty map, and the centre of a cell as a position.
#pragma once

#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "support/game_world.h"

namespace zarbo {

// The centre of the cell at (column, row).
inline FixedVector3 At(int32_t column, int32_t row) {
  FixedVector3 v;
  v.x.raw = (column << 16) | 0x8000;
  v.y.raw = (row << 16) | 0x8000;
  return v;
}

class WorldMapFixture : public ::testing::Test {
 protected:
  Map& map() { return scope.map(); }

  GameWorldScope scope;
  XTraceCapture trace;
};

}  // namespace zarbo
