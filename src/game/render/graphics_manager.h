// Stand-in for the graphics resource manager and the level's block graphics
// until the rendering issue builds them: the operations the game core calls
// between levels, counted.
#pragma once

#include <cstdint>

#include "game/render/draw_list.h"
#include "platform/service.h"

namespace zarbo {

class GraphicsManager {
 public:
  void mFreeAll() { ++miFreeAllCalls; }
  void mSelectAlphaPalette(int32_t dayPhase) { miAlphaPalette = dayPhase; }
  void mPrepareLevelGraphics() {}
  void mPackAllFrames() {}

  int32_t miFreeAllCalls = 0;
  int32_t miAlphaPalette = -1;
};

inline GraphicsManager& XGraphicsManager() {
  return XService<GraphicsManager>::mGet();
}

// The named draw lists the game core opens and closes.
DrawList& XPostDrawList();
DrawList& XInGameInterfaceDrawList();

struct LevelBlockGraphics {
  static void mFree() {}
};

}  // namespace zarbo
