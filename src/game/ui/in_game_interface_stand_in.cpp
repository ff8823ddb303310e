// Stand-in for the in-game interface's screen work until the interface issue
// builds it: activation, lay-out and drawing are kept as flags and counts;
// the flush runs the "In Game Interface" draw list.
#include <vector>

#include "game/render/draw_list.h"
#include "game/ui/in_game_interface.h"
#include "platform/dialogs.h"

namespace zarbo {

// Only sets the active flag; no resources, elements or mouse setup are touched.
void InGameInterface::mActivate() {
  miActive = 1;
}

int32_t InGameInterface::mDeactivate() {
  miActive = 0;
  return 1;
}

void InGameInterface::mUpdate() {}
void InGameInterface::mDraw() {
  // Drawing only counts calls; nothing is queued.
  ++miDraws;
}
void InGameInterface::mFlushDrawList() {
  XInGameInterfaceDrawList().mExecute();
}
// Keeps at most 1024 posted messages and drops the oldest first. Kind 1 marks the dialog panel
// open.
void InGameInterface::mPostMessage(uint16_t stringId, int32_t kind) {
  if (stringId == 0xffff) return;
  if (moPostedMessages.size() >= 1024) moPostedMessages.erase(moPostedMessages.begin());
  moPostedMessages.push_back({stringId, kind});
  if (kind == 1) miDialogPanelOpen = 1;
  XTrace("Interface: message %u (kind %d) posted", static_cast<unsigned>(stringId), kind);
}

// Questions and offers share one log capped at 1024 entries; the last field is true for offers.
// Each post marks the dialog panel open.
void InGameInterface::mPostQuestion(uint16_t stringId, Object* object) {
  if (moPostedQuestions.size() >= 1024) moPostedQuestions.erase(moPostedQuestions.begin());
  moPostedQuestions.push_back({stringId, object, 0, false});
  miDialogPanelOpen = 1;
  XTrace("Interface: question %u posted", static_cast<unsigned>(stringId));
}

void InGameInterface::mPostOffer(uint16_t stringId, Object* object, uint32_t price) {
  if (moPostedQuestions.size() >= 1024) moPostedQuestions.erase(moPostedQuestions.begin());
  moPostedQuestions.push_back({stringId, object, price, true});
  miDialogPanelOpen = 1;
  XTrace("Interface: offer %u at %u posted", static_cast<unsigned>(stringId), static_cast<unsigned>(price));
}

// Counts the advances and marks the dialog panel closed.
void InGameInterface::mDialogPanelNext() {
  ++miDialogPanelNexts;
  miDialogPanelOpen = 0;
}

// A null object is ignored. An object that already has a marker keeps one entry, with its kind
// replaced.
void InGameInterface::mAddMiniMapMarker(Object* object, int32_t kind) {
  if (!object) return;
  for (MiniMapMarker& marker : moMiniMapMarkers)
    if (marker.object == object) {
      marker.kind = kind;
      return;
    }
  moMiniMapMarkers.push_back({object, kind});
}

void InGameInterface::mRemoveMiniMapMarker(Object* object) {
  // Removes every marker that names the object.
  std::erase_if(moMiniMapMarkers, [object](const MiniMapMarker& marker) { return marker.object == object; });
}

// Returns the first empty panel's index, or -1 for a null, already shown or full crew list.
// Example: with panels [A, null, B], adding C returns 1.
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
  // Clears every panel holding this crew member, leaving the others in place.
  for (Crew*& shown : crewPanels)
    if (shown == crew) shown = nullptr;
}

void InGameInterface::mLayOut() {
  // Lay-out only counts calls.
  ++miLayOuts;
}

}  // namespace zarbo
