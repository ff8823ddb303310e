#include "game/objects/civilian.h"

#include "game/map/map.h"

namespace zarbo {

void Civilian::mFleeHeat(HeatSource* heat, uint16_t level) {
  heatSource = heat;
  mu16Panic = level;
}

void Civilian::mLeaveHeatSource() {
  if (heatSource && heatLink.list == &heatSource->fleeing) heatSource->fleeing.mRemoveFromList(&heatLink);
  heatSource = nullptr;
}

HeatSource* Civilian::mGetFleeingHeat() const {
  return heatSource && heatLink.list == &heatSource->fleeing ? heatSource : nullptr;
}

}  // namespace zarbo
