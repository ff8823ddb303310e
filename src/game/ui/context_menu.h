// The context menu over an object of the map. Its options come with the
// map-clicking work; the interface opens and closes it here.
#pragma once

#include "game/ui/in_game_interface_element.h"

namespace zarbo {

class ContextMenu : public InGameInterfaceElement {
 public:
  using InGameInterfaceElement::InGameInterfaceElement;
  void mOpen(int32_t x, int32_t y, Object* target) {
    miX = x;
    miY = y;
    mpTarget = target;
    miOpen = 1;
  }
  void mClose() {
    mpTarget = nullptr;
    miOpen = 0;
  }
  int32_t mReset() override {
    mClose();
    return 1;
  }

  Object* mpTarget = nullptr;
  int32_t miOpen = 0;
};

}  // namespace zarbo
