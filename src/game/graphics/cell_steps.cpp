/*
 * Moves a cell position through the map by table: for each state 0-7, a table entry gives the
 * whole-cell offsets to add to x, y and z and the state that follows. CellStepOnce applies one
 * entry. CellStepDescend repeats the descent table while z can still drop, and CellStepClimbToHalf
 * repeats the climb table until the state is 0 or 1. Every step masks its coordinates with
 * CellStep_CoordinateMask.
 */
#include "game/graphics/cell_steps.h"

namespace zarbo {

const CellStepTable CellStep_Climb = {{{7, -1, 0, 1},
                                       {6, 0, -1, 1},
                                       {1, 0, 1, 0},
                                       {0, 1, 0, 0},
                                       {3, 0, 1, 0},
                                       {2, 1, 0, 0},
                                       {5, 0, 1, 0},
                                       {4, 1, 0, 0}}};
const CellStepTable CellStep_Descent = {{{3, -1, 0, 0},
                                         {2, 0, -1, 0},
                                         {5, -1, 0, 0},
                                         {4, 0, -1, 0},
                                         {7, -1, 0, 0},
                                         {6, 0, -1, 0},
                                         {1, 0, 1, -1},
                                         {0, 1, 0, -1}}};
const CellStepTable CellStep_Right = {{{1, 0, 0, 0},
                                       {0, 1, -1, 0},
                                       {3, 0, 0, 0},
                                       {2, 1, -1, 0},
                                       {5, 0, 0, 0},
                                       {4, 1, -1, 0},
                                       {7, 0, 0, 0},
                                       {6, 1, -1, 0}}};
const CellStepTable CellStep_Down = {{{1, 0, 1, 0},
                                      {0, 1, 0, 0},
                                      {3, 0, 0, 0},
                                      {2, 0, 0, 0},
                                      {5, 0, 0, 0},
                                      {4, 0, 0, 0},
                                      {7, 0, 1, 0},
                                      {6, 1, 0, 0}}};

namespace {

// A step of n cells adds n * 0x10000 to the raw value, which is n whole units; for example, -1
// from raw 0x30000 gives 0x20000 before masking.
XFixed StepCoordinate(XFixed value, int32_t cells) {
  return XFixed(XFixedAddRaw(value.raw, cells * 0x10000) & CellStep_CoordinateMask);
}

}  // namespace

// Only the low three bits of state choose the entry, so any state value reads one of the eight
// rows.
void CellStepOnce(CellStepPosition& position, const CellStepTable& table) {
  const CellStep& step = table[position.state & 7];
  position.point.x = StepCoordinate(position.point.x, step.dx);
  position.point.y = StepCoordinate(position.point.y, step.dy);
  position.point.z = StepCoordinate(position.point.z, step.dz);
  position.state = step.next;
}

CellStepPosition CellStepDescend(CellStepPosition position) {
  position.state &= 7;
  // Each round of four steps lowers z by one cell; the guard bounds any start.
  for (int32_t guard = 0; guard < 8 * 130; ++guard) {
    // The loop stops before a step that would lower z while z is under one whole unit (raw
    // 0x10000). Steps with dz 0 are still taken at that level, and the guard caps the loop at 1040
    // steps.
    if (position.point.z.raw < 0x10000 && CellStep_Descent[position.state].dz != 0) break;
    CellStepOnce(position, CellStep_Descent);
  }
  // A start that needed no step still has its coordinates masked here.
  position.point.x.raw &= CellStep_CoordinateMask;
  position.point.y.raw &= CellStep_CoordinateMask;
  position.point.z.raw &= CellStep_CoordinateMask;
  return position;
}

CellStepPosition CellStepClimbToHalf(CellStepPosition position) {
  position.state &= 7;
  // At most eight climb steps are taken, stopping once the state is 0 or 1, the only states a
  // cell's climbed position holds.
  for (int32_t guard = 0; guard < 8 && position.state > 1; ++guard) CellStepOnce(position, CellStep_Climb);
  return position;
}

}  // namespace zarbo
