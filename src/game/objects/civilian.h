// Civilians: the city's passers-by.
#pragma once

#include "game/objects/person.h"

namespace zarbo {

// Stand-in for the civilians' heat behaviour until the civilians are built:
// fleeing takes the panic of the heat's level, and leaving takes it off the
// heat's list.
class Civilian : public Person {
 public:
  int32_t mSearchValue() override { return 10; }
  void mHeatEnded() override { ++miHeatsEnded; }
  void mFleeHeat(HeatSource* heat, uint16_t level);
  void mLeaveHeatSource();
  HeatSource* mGetFleeingHeat() const;

  uint16_t mu16Panic = 0;
  int32_t miHeatsEnded = 0;
};

}  // namespace zarbo
