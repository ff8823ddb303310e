// The one way up from the simulation to what shows it and what the player
// works: the in-game interface (messages, dialogs, the robbery and dialog
// panels, the crew the control panel shows, the mini map's markers, the
// pointer) and the main view (the camera, the scroll limits, the stereo place
// of a sound, the picks of a freed object). The world, the map, the objects,
// the player and the scripts call XWorldLink() and know nothing of what
// answers; the view asks it about the interface's drag and selection.
//
// One slot, as for the platform's services: the in-game interface's link is
// installed for the program's run (ui/in_game_interface_link.h), tests install
// it (or their own) for a scope. With nothing installed every call does
// nothing and every query answers none: no crew shown or selected, no panel
// open, the normal pointer, a sound in the middle at full volume.
#pragma once

#include <cstdint>

#include "platform/service.h"
#include "zadu/fixed.h"

namespace zarbo {

class Crew;
class Object;

// The crew members the control panel shows at most; a list of the selected
// ones has room for one more (a null end).
constexpr int32_t WorldLink_CrewPanels = 5;

class WorldLink {
 public:
  WorldLink() = default;
  virtual ~WorldLink() = default;
  WorldLink(const WorldLink&) = delete;
  WorldLink& operator=(const WorldLink&) = delete;

  // ---- messages and dialogs ----
  // A text by string id (0xffff: nothing); kind 0 and 2 to the message log,
  // kind 1 to the dialog panel.
  virtual void mPostMessage(uint16_t /*stringId*/, int32_t /*kind*/) {}
  // An offer at a price, and a yes/no question, answered through the object.
  virtual void mPostOffer(uint16_t /*stringId*/, Object* /*object*/, uint32_t /*price*/) {}
  virtual void mPostQuestion(uint16_t /*stringId*/, Object* /*object*/) {}
  virtual int32_t mIsDialogPanelOpen() const { return 0; }
  virtual void mDialogPanelNext() {}
  // The dialog panel on a shop, on a building's recruits and on a paid
  // service (a hospital); provider: the crew member the panel records. A
  // panel open for a paid service stays as it is.
  virtual void mOpenPurchase(Object* /*shop*/, Object* /*provider*/) {}
  virtual void mOpenRecruit(Object* /*building*/) {}
  virtual void mOpenService(Object* /*building*/, Object* /*provider*/) {}

  // ---- the robbery panel ----
  virtual void mOpenZarboPanel(Object* /*target*/) {}
  virtual void mCloseZarboPanel() {}

  // ---- the crew in the control panel ----
  // The first free crew panel -> its number, -1 when none.
  virtual int32_t mAddCrewMember(Crew* /*person*/) { return -1; }
  virtual int32_t mRemoveCrewMember(const Crew* /*person*/) { return 0; }
  // Zeroes WorldLink_CrewPanels entries, then the shown crew -> their number.
  virtual int32_t mGetCrewMembers(Crew** out) const {
    if (out)
      for (int32_t i = 0; i < WorldLink_CrewPanels; ++i) out[i] = nullptr;
    return 0;
  }
  // Zeroes WorldLink_CrewPanels + 1 entries, then the selected crew.
  virtual void mGetSelectedCrewMembers(Crew** out) const {
    if (out)
      for (int32_t i = 0; i <= WorldLink_CrewPanels; ++i) out[i] = nullptr;
  }
  // The shown crew inside the object, written to out (room for five) -> their number.
  virtual int32_t mGetCrewMembersInside(const Object* /*object*/, Crew** /*out*/) const { return 0; }

  // ---- the mini map ----
  virtual int32_t mAddMiniMapMarker(Object* /*object*/, int32_t /*kind*/) { return 0; }
  virtual int32_t mRemoveMiniMapMarker(const Object* /*object*/) { return 0; }

  // ---- the interface as a whole ----
  // An equipment slot is being dragged, and the item in it (null when none):
  // what a click on the map would do depends on it.
  virtual int32_t mIsDragging() const { return 0; }
  virtual Object* mGetDraggedItem() const { return nullptr; }
  // The pointer the interface shows (1: the normal one).
  virtual int32_t mGetCursorId() const { return 1; }
  // The world was emptied for the next level: an active interface lays
  // itself out again.
  virtual void mLevelReset() {}
  // The object is freed: the panels, markers and the view's picks that name it
  // let go of it.
  virtual void mForgetObject(Object* /*freed*/) {}

  // ---- the main view ----
  virtual void mSetCameraTarget(const FixedVector3& /*target*/) {}
  // The cells the view may scroll over (0..127 each).
  virtual void mSetScrollLimits(int32_t /*minX*/, int32_t /*minY*/, int32_t /*maxX*/, int32_t /*maxY*/) {}
  // Edge scrolling on again, and the level's models and textures freed (the
  // world was emptied).
  virtual void mEnableScrolling() {}
  virtual void mFreeMeshes() {}
  // The volume (0..255) and stereo pan (-127..127) of the object's sound, seen
  // through the live camera (current 1) or the one the last frame drew with.
  virtual void mGetSoundPlace(const Object& /*object*/, int32_t /*current*/, int32_t& volume, int32_t& pan) const {
    volume = 255;
    pan = 0;
  }
};

// The installed link (a link that does nothing when none is).
inline WorldLink& XWorldLink() {
  return XService<WorldLink>::mGet();
}

}  // namespace zarbo
