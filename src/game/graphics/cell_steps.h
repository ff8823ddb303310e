// Walking the isometric screen grid over the map: each screen cell stands on a
// map position and a step state (0-7); the step tables say how the position
// moves when the view climbs one step, descends one, goes one cell right or
// one row down.
#pragma once

#include <array>
#include <cstdint>

#include "zadu/fixed.h"

namespace zarbo {

struct CellStep {
  int8_t next;
  int8_t dx, dy, dz;  // whole cells
};
using CellStepTable = std::array<CellStep, 8>;

extern const CellStepTable CellStep_Climb;
extern const CellStepTable CellStep_Descent;
extern const CellStepTable CellStep_Right;
extern const CellStepTable CellStep_Down;

struct CellStepPosition {
  FixedVector3 point;
  int32_t state = 0;  // 0-7
};

// Coordinates stay within 0 to 128 cells.
constexpr int32_t CellStep_CoordinateMask = 0x7fffff;

// One step: the row of the current state is added and its next state taken.
void CellStepOnce(CellStepPosition& position, const CellStepTable& table);
// Down to the ground: descends until z is below one cell and the next descent
// step would change z.
CellStepPosition CellStepDescend(CellStepPosition position);
// Climbs until the state is 0 or 1.
CellStepPosition CellStepClimbToHalf(CellStepPosition position);

}  // namespace zarbo
