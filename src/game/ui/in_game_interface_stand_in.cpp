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

int32_t InGameInterface::mAddCrewMember(Crew* crew) {
  if (!crew) return -1;
  for (Crew* shown : crewPanels)
    if (shown == crew) return -1;
  for (std::size_t i = 0; i < crewPanels.size(); ++i)
    if (!crewPanels[i]) {
      crewPanels[i] = crew;
      return static_cast<int32_t>(i);
    }
  return -1;
}

void InGameInterface::mClearCrewPanel(const Crew* crew) {
  for (Crew*& shown : crewPanels)
    if (shown == crew) shown = nullptr;
}

void InGameInterface::mLayOut() {
  ++miLayOuts;
}

}  // namespace zarbo
