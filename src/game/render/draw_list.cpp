/*
 * Hands out the items of a fixed vector in order during a frame; ending the frame records how many
 * it used.
 */
#include "game/render/draw_list.h"

namespace zarbo {

void DrawList::mBeginFrame() {
  miOpenItems = 0;
}

DrawItem* DrawList::mAllocItem(int32_t) {
  if (miOpenItems >= static_cast<int32_t>(mItems.size())) return nullptr;
  DrawItem* item = &mItems[static_cast<std::size_t>(miOpenItems++)];
  *item = DrawItem{};
  return item;
}

void DrawList::mEndFrame() {
  miFrameItems = miOpenItems;
  ++miFramesEnded;
}

}  // namespace zarbo
