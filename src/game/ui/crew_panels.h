// The left half of the control panel: five crew-member panels side by side,
// each with the crew member's portrait, three bars (health, body vest, heat),
// the item in hand and a button that opens the equipment section, a 4 x 4
// grid of the crew member's inventory slots with a skill bar under each block
// of four. Opening the section slides the panels to its right out of the way.
//
// A click on a panel selects its crew member (so do the digit keys 1 to 5), a
// double click centres the view on it, a click on a slot uses its item, and
// items are dragged from a slot to another slot, onto a crew member's panel or
// onto the map. Every action that changes the crew is posted as an order of
// the player's queue; a full queue drops it.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/in_game_interface_element.h"

namespace zarbo {

class ControlPanel;
class ControlPanelCrewList;
class ControlPanelCrewMember;
class ControlPanelEquipmentSection;
class Crew;
struct XDSPSpriteFrame;

constexpr int32_t ControlPanel_CrewPanels = 5;
constexpr int32_t ControlPanel_EquipmentSlots = 16;
constexpr int32_t ControlPanel_CrewPanelWidth = 70;
constexpr int32_t ControlPanel_EmptySlotFrame = 70;  // of the control panel element sprites

// Slot offsets from the equipment section's corner, which lies 70 pixels right
// of its crew-member panel: one 2 x 2 block per inventory row.
struct EquipmentSlotPlace {
  int32_t x, y;
};
extern const std::array<EquipmentSlotPlace, ControlPanel_EquipmentSlots> ControlPanelEquipmentSlotPlaces;

// The portrait of a crew member: frame 1 of its recruit's portrait animation,
// else of its crew type's; null without one.
XDSPSpriteFrame* CrewMemberPortraitFrame(Crew* person);

// A frame of the control panel element sprites, null outside the set.
XDSPSpriteFrame* ControlPanelElementFrame(InGameInterface* ui, int32_t n);

// Opens or closes the equipment section of its panel.
class CrewMemberEquipmentButton : public InGameInterfaceLCDElementBase {
 public:
  CrewMemberEquipmentButton(InGameInterface* owner, ControlPanelCrewMember* panel)
      : InGameInterfaceLCDElementBase(owner), mpPanel(panel) {}

  int32_t mActivate() override;
  void mOnLeftClick() override;
  int32_t mIsEnabled() override;
  int32_t mIsSelected() override;
  int32_t mWantsHighlight() override { return 1; }

  ControlPanelCrewMember* mpPanel = nullptr;
};

// Shows the crew member's selected item and readies or lowers it.
class CrewMemberWieldButton : public InGameInterfaceLCDElementBase {
 public:
  CrewMemberWieldButton(InGameInterface* owner, ControlPanelCrewMember* panel)
      : InGameInterfaceLCDElementBase(owner), mpPanel(panel) {}

  int32_t mActivate() override;
  void mDraw() override;
  // The crew member holds something.
  int32_t mIsEnabled() override;
  int32_t mIsSelected() override;
  // Toggles the ready flag: posts a ready (6) or lower (7) order.
  void mOnLeftClick() override;

  ControlPanelCrewMember* mpPanel = nullptr;
  int32_t miReady = 0;
};

// What a bar draws for a value: its length in pixels and its colour.
struct CrewMemberBarLook {
  int32_t length;
  uint8_t r, g, b;
};

// A bar of 57 pixels at most and 5 high; visible, without input.
class CrewMemberBar : public InGameInterfaceElement {
 public:
  CrewMemberBar(InGameInterface* owner, ControlPanelCrewMember* panel)
      : InGameInterfaceElement(owner), mpPanel(panel) {}

  int32_t mActivate() override;
  void mDraw() override;
  // The crew member's value; 0 without one.
  virtual int32_t mValue(Crew* person) = 0;
  // Heat bars turn red as they grow; the others turn green.
  virtual int32_t mIsReversed() { return 0; }

  // Length := value × 57 / 100; health colours: red up to 14, yellow from 15
  // to 50, green from 51; reversed for heat.
  static CrewMemberBarLook mLook(int32_t value, int32_t reversed);

  ControlPanelCrewMember* mpPanel = nullptr;
};

class CrewMemberHealthBar : public CrewMemberBar {
 public:
  using CrewMemberBar::CrewMemberBar;
  int32_t mValue(Crew* person) override;
};

// -1 (no body vest carried) draws nothing, as any value giving no length.
class CrewMemberBodyVestBar : public CrewMemberBar {
 public:
  using CrewMemberBar::CrewMemberBar;
  int32_t mValue(Crew* person) override;
};

class CrewMemberHeatBar : public CrewMemberBar {
 public:
  using CrewMemberBar::CrewMemberBar;
  int32_t mValue(Crew* person) override;
  int32_t mIsReversed() override { return 1; }
};

class ControlPanelEquipmentSlot;

class ControlPanelCrewMember : public InGameInterfaceLCDElementBase {
 public:
  ControlPanelCrewMember(InGameInterface* owner, ControlPanelCrewList* list, int32_t number);

  // Shows the person's portrait; null empties the panel (its background is
  // still drawn; no hover, no clicks).
  void mSetCrewMember(Crew* person);
  int32_t mActivate() override;
  int32_t mReset() override;
  // Home and current corner from the crew list's point; records where every
  // panel stands while this panel's section is open.
  void mSetOrigin(XDSPPoint listPoint) override;
  void mDraw() override;
  // The slide step, then this panel's digit key.
  int32_t mTick() override;
  // Toggles the crew member's selection (Control adds to it): order 8.
  void mOnLeftClick() override;
  // Centres the main view on the crew member.
  void mOnLeftDoubleClick() override;
  int32_t mCanAcceptDrop(Object*) override { return 1; }
  // The dragged item goes to this crew member's first free slot: order 16.
  int32_t mAcceptDrop(ControlPanelEquipmentSlot* slot) override;
  int32_t mIsEnabled() override;
  int32_t mIsSelected() override;
  int32_t mWantsHighlight() override { return 1; }

  // Slides towards x: an eighth of the distance a tick (0 when there).
  void mStartSlide(int32_t targetX);
  int32_t mIsSliding() const { return miSlideStep != 0 ? 1 : 0; }
  // Frame, buttons and bars at the current corner.
  void mPlaceParts();
  // The digit key's scan code: 2 for the first panel.
  int32_t mKey() const { return 2 + miNumber; }

  ControlPanelCrewList* mpList = nullptr;
  int32_t miCurrentX = 0, miCurrentY = 0;
  int32_t miHomeX = 0, miHomeY = 0;
  int32_t miNumber = 0;
  Crew* mpPerson = nullptr;
  CrewMemberEquipmentButton moEquipmentButton;
  CrewMemberWieldButton moWieldButton;
  CrewMemberHealthBar moHealthBar;
  CrewMemberBodyVestBar moBodyVestBar;
  CrewMemberHeatBar moHeatBar;
  int32_t miSlideTargetX = 0;
  int32_t miSlideStep = 0;
  std::array<int32_t, ControlPanel_CrewPanels> maiOpenX{};
  int32_t miExpanded = 0;
};

enum ControlPanelSlide : int32_t {
  ControlPanelSlide_Idle = 0,
  ControlPanelSlide_Opening = 1,
  ControlPanelSlide_Closing = 2,
};

class ControlPanelCrewList : public InGameInterfaceLCDElementBase {
 public:
  ControlPanelCrewList(InGameInterface* owner, ControlPanel* panel);

  int32_t mActivate() override;
  int32_t mReset() override;
  // The first panel's home corner: the control panel's origin + (11, 26).
  void mSetOrigin(XDSPPoint origin) override;
  // The separator after the fifth panel.
  void mDraw() override;
  // Binds the equipment section once the opening panels stop.
  int32_t mTick() override;

  // Slides every panel to where it stands while panel k's section is open.
  void mOpen(int32_t k);
  // Slides every panel home.
  void mClose();
  int32_t mIsSliding() const;

  // The first panel without a person shows it -> its number; -1 for null, a
  // person shown already or no free panel.
  int32_t mAddCrewMember(Crew* person);
  // Empties every panel showing the person -> 1 when one did.
  int32_t mRemoveCrewMember(const Crew* person);
  // The person of panel n, null when empty or outside 0..4.
  Crew* mGetCrewMember(int32_t n) const;

  int32_t miPositionX = 0, miPositionY = 0;
  int32_t miSlide = ControlPanelSlide_Idle;
  int32_t miOpenPanel = 0;
  ControlPanel* mpControlPanel = nullptr;
  std::array<ControlPanelCrewMember, ControlPanel_CrewPanels> maoPanels;
};

class ControlPanelEquipmentSlot : public InGameInterfaceLCDElementBase {
 public:
  ControlPanelEquipmentSlot(InGameInterface* owner, ControlPanelEquipmentSection* section, int32_t number);

  int32_t mActivate() override;
  int32_t mReset() override;
  // Refreshes the slot.
  int32_t mTick() override;
  // The skill bar under a block (slots 0, 4, 8, 12), then the item's icon.
  void mDraw() override;
  // Uses the item (or selects it when it needs a target).
  void mOnLeftClick() override;
  // Starts a drag of any item but the selected one.
  void mOnLeftButtonDown() override;
  // Drops a dragged item on the hovered element.
  void mOnLeftButtonUp() override;
  int32_t mCanAcceptDrop(Object*) override { return mHoldsItem() ? 0 : 1; }
  // Into this empty slot: order 17; -> 0.
  int32_t mAcceptDrop(ControlPanelEquipmentSlot* slot) override;
  int32_t mIsEnabled() override { return 1; }
  int32_t mWantsHighlight() override { return mHoldsItem(); }
  // The item is the crew member's selected item or is switched on.
  int32_t mIsSelected() override;
  int32_t mIsHighlighted() override;

  // Hidden without a crew member, else shown with its frame.
  void mRefresh();
  // The item's icon, or the empty slot's frame.
  XDSPSpriteFrame* mGetFrame();
  int32_t mHoldsItem();
  Object* mGetItem();
  // The bound panel's crew member, null when none.
  Crew* mCrewMember() const;
  int32_t mNumber() const { return static_cast<int32_t>(muSlot & 0xffu); }
  int32_t mIsDragged() const { return (muSlot >> 8) & 1u; }
  // At the bound panel's current corner plus the slot's offset.
  void mPlace(const ControlPanelCrewMember& panel);

  ControlPanelEquipmentSection* mpSection = nullptr;
  int32_t miPlace = 0;  // the layout table's row
  int32_t miOffsetX = 0, miOffsetY = 0;
  uint32_t muSlot = 0;  // bits 0-7 the slot number, bit 8 dragged
};

class ControlPanelEquipmentSection : public InGameInterfaceLCDElementBase {
 public:
  ControlPanelEquipmentSection(InGameInterface* owner, ControlPanel* panel);

  // Hidden until bound.
  int32_t mActivate() override;
  // Its background beside the bound panel.
  void mDraw() override;

  // Shows the slots of the panel's crew member beside it.
  void mBind(ControlPanelCrewMember* panel);
  // Every slot hidden; the section invisible.
  void mHideAll();

  ControlPanel* mpControlPanel = nullptr;
  std::array<ControlPanelEquipmentSlot, ControlPanel_EquipmentSlots> maoSlots;
  ControlPanelCrewMember* mpBound = nullptr;
};

}  // namespace zarbo
