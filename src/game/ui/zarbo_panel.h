// The robbery panel: a window about one target. Its layout and buttons come
// with the robbery panel itself; the interface opens and closes it here.
#pragma once

#include "game/ui/in_game_interface_element.h"

namespace zarbo {

class ZarboPanel : public InGameInterfaceElement {
 public:
  using InGameInterfaceElement::InGameInterfaceElement;
  void mOpen(Object* target) {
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
