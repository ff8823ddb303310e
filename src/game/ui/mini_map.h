// Stand-in for the in-game interface's mini map until the interface builds
// it: what its draw item calls, counted.
#pragma once

#include <cstdint>

namespace zarbo {

class MiniMap {
 public:
  // Draws the map, its markers and the view's frame on the interface surface.
  void mDrawMap() { ++miDrawn; }

  int32_t miDrawn = 0;
};

}  // namespace zarbo
