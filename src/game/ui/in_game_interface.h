// Stand-in for the in-game interface: only what the object core asks of it,
// until the interface itself is built.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/service.h"

namespace zarbo {

class Object;
class Crew;

class InGameInterface {
 public:
  // The crew members of the crew panel whose container is the object, written
  // to out (room for 10) when given; their number, 0 for a null object.
  int32_t mGetCrewMembersInside(const Object* object, Crew** out) const;

  // The screen parts the game core drives (until the interface is built).
  void mActivate();
  int32_t mDeactivate();
  void mUpdate();
  void mDraw();
  void mFlushDrawList();
  void mLayOut();
  int32_t mGetCursorId() const { return 1; }
  // Posts a text by string id (0xffff: nothing). Until the messages are
  // shown, each post is recorded.
  void mPostMessage(uint16_t stringId, int32_t kind);
  // Shows a crew member in the first free crew panel (-1 when all are taken
  // or it has one already), and clears its panel.
  int32_t mAddCrewMember(Crew* crew);
  void mClearCrewPanel(const Crew* crew);

  std::array<Crew*, 16> crewPanels{};

  int32_t miActive = 0;
  int32_t miLayOuts = 0;
  int32_t miDraws = 0;
  struct PostedMessage {
    uint16_t stringId;
    int32_t kind;
  };
  std::vector<PostedMessage> moPostedMessages;

  // ---- What the script commands call (recorded until the dialog panel, the
  // message lists and the mini map are built) ----
  // A yes/no question by string id, answered through the object.
  void mPostQuestion(uint16_t stringId, Object* object);
  // An offer at a price the player pays on accepting it.
  void mPostOffer(uint16_t stringId, Object* object, uint32_t price);
  // A question or offer, or a message of kind 1, opens the dialog panel;
  // going on to its next page closes it.
  void mDialogPanelNext();
  int32_t mIsDialogPanelOpen() const { return miDialogPanelOpen; }
  void mAddMiniMapMarker(Object* object, int32_t kind);
  void mRemoveMiniMapMarker(Object* object);

  struct PostedQuestion {
    uint16_t stringId;
    Object* object;
    uint32_t price;  // 0 for a question without a price
    bool offer;
  };
  std::vector<PostedQuestion> moPostedQuestions;
  int32_t miDialogPanelOpen = 0;
  int32_t miDialogPanelNexts = 0;
  struct MiniMapMarker {
    Object* object;
    int32_t kind;
  };
  std::vector<MiniMapMarker> moMiniMapMarkers;  // one per object
};

inline InGameInterface& XInGameInterface() {
  return XService<InGameInterface>::mGet();
}

}  // namespace zarbo
