// The world view element: the part of the screen above the control panel
// through which the map is clicked. Its selection and commands come with the
// map-clicking work; for now it only covers the view.
#pragma once

#include "game/ui/in_game_interface_element.h"

namespace zarbo {

class WorldView : public InGameInterfaceElement {
 public:
  using InGameInterfaceElement::InGameInterfaceElement;
  int32_t mActivate() override;
};

}  // namespace zarbo
