// Stand-in for the in-game interface's screen work until the interface issue
// builds it: activation, lay-out and drawing are kept as flags and counts;
// the flush runs the "In Game Interface" draw list.
#include "game/render/draw_list.h"
#include "game/ui/in_game_interface.h"

namespace zarbo {

void InGameInterface::mActivate() {
  miActive = 1;
}

int32_t InGameInterface::mDeactivate() {
  miActive = 0;
  return 1;
}

void InGameInterface::mUpdate() {}
void InGameInterface::mDraw() {
  ++miDraws;
}
void InGameInterface::mFlushDrawList() {
  XInGameInterfaceDrawList().mExecute();
}
void InGameInterface::mPostMessage(uint16_t stringId, int32_t kind) {
  if (stringId == 0xffff) return;
  if (moPostedMessages.size() >= 1024) moPostedMessages.erase(moPostedMessages.begin());
  moPostedMessages.push_back({stringId, kind});
}

void InGameInterface::mLayOut() {
  ++miLayOuts;
}

}  // namespace zarbo
