/*
 * Runs the FrontEndStandIn service as one static instance. Activation stores the screen and sets
 * the active flag. Drawing fills the whole screen with a colour picked by the screen id. Each
 * update reads the shared current key: Return clears the key, sets the screen to 0 and returns 0
 * so the caller leaves; Q clears the key and sets bit 0 of the application's exit flags.
 */
#include "game/ui/front_end_interface.h"

#include "game/core/game_app.h"
#include "sprite/draw_sprite.h"
#include "zadu/display.h"
#include "zadu/display_cache.h"
#include "zadu/display_device.h"
#include "zadu/font.h"
#include "zadu/image_surface.h"
#include "zadu/keyboard.h"
#include "zadu/pointer.h"
#include "zadu/primitives.h"
#include "zadu/sprite_builder.h"
#include "zadu/sprite_set.h"

namespace zarbo {

template <>
FrontEndStandIn& XService<FrontEndStandIn>::mDefault() {
  static FrontEndStandIn frontEnd;
  return frontEnd;
}

void FrontEndStandIn::mActivate(XDSPSurface* screen) {
  miLoaded = 1;
  mpScreen = screen;
  miActive = 1;
}

void FrontEndStandIn::mDeactivate() {
  miActive = 0;
}

int32_t FrontEndStandIn::mDraw() {
  if (!miActive) return 0;
  if (mpScreen) {
    // Title and debriefing differ by their backdrop.
    const uint32_t colour =
        miScreen == 14 ? XDSPMakeColour(mpScreen, 0, 64, 0) : XDSPMakeColour(mpScreen, 0, 0, 96);
    // A null rectangle fills the whole screen.
    XDSPFillRect(mpScreen, nullptr, colour, 0);
  }
  return miActive;
}

int32_t FrontEndStandIn::mUpdate() {
  if (!miActive) return 0;
  if (XInputCurrentKey == FrontEndKey_Exit) {
    XInputCurrentKey = 0;
    // This only raises the quit bit: the update still returns 1, so the front end keeps running
    // this frame.
    XGameApp().muExitFlags |= 1u;
  } else if (XInputCurrentKey == FrontEndKey_Play) {
    XInputCurrentKey = 0;
    miScreen = 0;
    return 0;
  }
  return 1;
}

}  // namespace zarbo
