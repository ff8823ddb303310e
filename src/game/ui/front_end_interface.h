// Stand-in for the front end until the interface issue builds it. It draws a
// plain backdrop and takes two keys from the key word: Return leaves the
// front end to start a level (its screen becomes 0), Q is the exit button
// (the application's quit bit).
#pragma once

#include <cstdint>

#include "platform/service.h"

namespace zarbo {

struct XDSPSurface;

class FrontEndStandIn {
 public:
  // The first call loads resources; makes the front end active on the screen.
  void mActivate(XDSPSurface* screen);
  void mDeactivate();
  // Draws the front end when active -> the active flag.
  int32_t mDraw();
  // 1 (title), 14 (debriefing).
  void mSetScreen(int32_t screen) { miScreen = screen; }
  // 1 while the front end keeps running, 0 once it asked to be left.
  int32_t mUpdate();

  int32_t miActive = 0;
  int32_t miScreen = 0;
  int32_t miLoaded = 0;
  XDSPSurface* mpScreen = nullptr;
};

inline FrontEndStandIn& XFrontEndStandIn() {
  return XService<FrontEndStandIn>::mGet();
}

constexpr int32_t FrontEndKey_Play = 0x1C;  // Return
constexpr int32_t FrontEndKey_Exit = 0x10;  // Q

}  // namespace zarbo
