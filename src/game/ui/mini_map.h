// The mini map in the control panel: the level's map picture with a
// translucent rectangle where the main view looks, a dot for each crew member,
// coloured dots on up to 100 objects that game code marks and, while the
// police scanner works, the police and guards. The picture is queued as a
// sprite item; the dots are drawn when the interface's list runs.
#pragma once

#include <array>
#include <cstdint>

#include "game/graphics/draw_list.h"
#include "game/ui/in_game_interface_element.h"
#include "zadu/fixed.h"

namespace zarbo {

class ControlPanel;
class Object;

constexpr int32_t MiniMap_Markers = 100;
constexpr int32_t MiniMap_OffsetX = 675;  // from the control panel's origin
constexpr int32_t MiniMap_OffsetY = 24;
constexpr int32_t MiniMap_ScannerFrame = 70;  // of the control panel element sprites

struct MiniMapMarker {
  Object* object = nullptr;  // null: a free entry
  int32_t kind = 0;
};

// The scanner button under the mini map, (2, 129) from its top left: the
// first crew member in play that carries a police scanner uses it, and it is
// lit while the scanner works. Its place is off the screen, so it is never
// shown; crew members use their scanners from their equipment slots.
class MiniMapScannerButton : public InGameInterfaceLCDElementBase {
 public:
  using InGameInterfaceLCDElementBase::InGameInterfaceLCDElementBase;

  int32_t mActivate() override;
  void mSetOrigin(XDSPPoint origin) override;
  // A crew member in play carries a police scanner.
  int32_t mIsEnabled() override;
  // The scanner is working.
  int32_t mIsSelected() override;
  void mOnLeftClick() override;

  XDSPPoint moOrigin;
};

class MiniMap;

// The draw item that draws the mini map's picture in the interface's list.
class DrawItemMiniMap : public DrawItem {
 public:
  explicit DrawItemMiniMap(MiniMap* map) : mpMap(map) {}
  void mDraw() override;

 private:
  MiniMap* mpMap = nullptr;
};

class MiniMap : public InGameInterfaceLCDElementBase {
 public:
  MiniMap(InGameInterface* owner, ControlPanel* panel);

  // Takes the level's map frame and shows itself (no mouse input).
  int32_t mActivate() override;
  // Clears every marker.
  int32_t mReset() override;
  // The map picture, then the item that draws the dots over it.
  void mDraw() override;
  // At the control panel's origin plus the mini map's offset.
  void mPlace(int32_t x, int32_t y);

  // Stores the pair in the first free entry (an object may be entered more
  // than once) -> 1, or 0 for a null object or a full table.
  int32_t mAddMarker(Object* object, int32_t kind);
  // Clears the first entry holding the object -> 1, or 0 when none does.
  int32_t mRemoveMarker(const Object* object);
  const MiniMapMarker* mFindMarker(const Object* object) const;

  // The mini-map point of a world position: its cells halved, shifted by the
  // current level record's mini-map offsets (none without a record).
  XDSPPoint mProject(const FixedVector3& position) const;
  // Draws the view rectangle and the dots on the interface's view. Run from
  // the interface's draw list, inside the list's lock: it locks the view
  // itself only when the view's root is not locked yet, and then unlocks it
  // again, so that the items after it still find the list's lock.
  void mDrawMap();

  ControlPanel* mpControlPanel = nullptr;
  std::array<MiniMapMarker, MiniMap_Markers> maoMarkers{};
  int32_t miOffsetX = MiniMap_OffsetX;
  int32_t miOffsetY = MiniMap_OffsetY;
  int32_t miRectWidth = 13;  // drawn with inclusive corners: 14 x 16 pixels
  int32_t miRectHeight = 15;
  MiniMapScannerButton moScannerButton;
};

}  // namespace zarbo
