// The control panel along the bottom of the screen: the crew-member panels,
// the equipment section and the mini map. Its elements come with the control
// panel itself; here are the panel's place and frame, the crew list it shows
// and the mini map's markers.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/in_game_interface_element.h"
#include "game/ui/mini_map.h"

namespace zarbo {

class Crew;

constexpr int32_t ControlPanel_CrewPanels = 5;
constexpr int32_t ControlPanel_Frame = 3;  // of the control panel sprites

class ControlPanel : public InGameInterfaceLCDElementBase {
 public:
  using InGameInterfaceLCDElementBase::InGameInterfaceLCDElementBase;

  int32_t mActivate() override;
  // Clears the crew list and the markers for the next level.
  int32_t mReset() override;
  // The panel's top-left corner; its hit area is the frame's box.
  void mPlace(int32_t x, int32_t y);

  // The first free crew panel shows the person -> its number, or -1 for null,
  // a person already shown, or all five panels taken.
  int32_t mAddCrewMember(Crew* person);
  // Clears every panel showing the person -> 1 when one did.
  int32_t mRemoveCrewMember(const Crew* person);
  void mOpenEquipmentSection(int32_t panel) { miEquipmentSection = panel; }
  void mCloseEquipmentSection() { miEquipmentSection = -1; }
  int32_t mAreCrewPanelsSliding() const { return 0; }

  std::array<Crew*, ControlPanel_CrewPanels> mapCrew{};
  int32_t miEquipmentSection = -1;  // the open section's panel, -1 none
  MiniMap moMiniMap;
};

}  // namespace zarbo
