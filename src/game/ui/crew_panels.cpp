/*
 * Builds and runs the crew half of the control panel: five crew-member panels, each owning a wield
 * button, an equipment button and three bars, a crew list that places and slides them, and one
 * equipment section whose sixteen slots show the inventory of whichever panel it is bound to.
 * mOpen and mClose set slide targets, and each panel's mTick moves it an eighth of the distance
 * per tick and re-places its parts. The list's mTick binds the section only once every panel has
 * stopped, because slots are placed once at bind time and do not follow a sliding panel.
 * Selection, readying and item moves fill a PlayerOrder from the player's queue, and nothing
 * happens when none is given; a slot click calls the crew member's mSelectItem directly. A drag is
 * tracked in the slot's own bit and in the interface's dragged slot and flag, all cleared on
 * button up after the hovered element is offered the drop.
 */
#include "game/ui/crew_panels.h"

#include <utility>

#include "game/object/object.h"
#include "game/objects/crew.h"
#include "game/objects/equip_def.h"
#include "game/objects/equipment.h"
#include "game/objects/recruit_slot.h"
#include "game/player/player.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/draw_list.h"
#include "game/graphics/graphics_manager.h"
#include "game/view/main_view.h"
#include "game/ui/control_panel.h"
#include "game/ui/in_game_interface.h"
#include "zadu/keyboard.h"
#include "zadu/sprite_set.h"

namespace zarbo {

// Four 2 x 2 blocks, 66 pixels apart, one per inventory row. Slot n sits in block n / 4, with
// cells 29 pixels apart across and 28 down. mActivate adds the panel width of 70, so slot 5 ends
// up at (171, 0) from its panel's corner.
const std::array<EquipmentSlotPlace, ControlPanel_EquipmentSlots> ControlPanelEquipmentSlotPlaces = {{
    {6, 0},
    {35, 0},
    {6, 28},
    {35, 28},
    {72, 0},
    {101, 0},
    {72, 28},
    {101, 28},
    {138, 0},
    {167, 0},
    {138, 28},
    {167, 28},
    {204, 0},
    {233, 0},
    {204, 28},
    {233, 28},
}};

namespace {

constexpr int32_t kPanelBackgroundFrame = 6;  // of the control panel sprites
constexpr int32_t kSectionBackgroundFrame = 7;
constexpr int32_t kSeparatorFrame = 4;
constexpr int32_t kEquipmentButtonFrame = 6;  // of the control panel element sprites
constexpr int32_t kOpenShift = 265;           // how far panels right of an open section stand aside
constexpr int32_t kBarLengthMax = 57;
constexpr int32_t kSkillBarMax = 63;
// Bit 8 of muSlot sits just above the 8-bit slot number, so setting or clearing it never changes
// mNumber.
constexpr uint32_t kDraggedBit = 1u << 8;
constexpr uint8_t kFirstFreeSlot = 255;
// The right key's index is the left's with the extended bit 0x80 set.
constexpr int32_t kScanLeftControl = 0x1d;
constexpr int32_t kScanRightControl = 0x80 | 0x1d;

enum : uint8_t {
  kOrderReady = 6,
  kOrderLower = 7,
  kOrderToggleSelection = 8,
  kOrderTakeItem = 16,
  kOrderMoveItem = 17,
};

// Builds elements numbered 0..N-1 in order, so that they join the owner's
// element list in that order.
template <class T, class... Args, std::size_t... I>
std::array<T, sizeof...(I)> MakeNumbered(std::index_sequence<I...>, Args... args) {
  // Each element gets the same args followed by its own index, so index_sequence<0, 1> with (a, b)
  // builds T(a, b, 0) and T(a, b, 1).
  return {{T(args..., static_cast<int32_t>(I))...}};
}

// Null when there is no interface, no sprite set, or n lies outside the set's frames; callers skip
// drawing on null.
XDSPSpriteFrame* ControlPanelFrame(InGameInterface* ui, int32_t n) {
  XDSPSpriteSet* set = ui ? ui->mapSpriteSets[InterfaceSprites_ControlPanel] : nullptr;
  return set && n >= 0 && n < set->frameCount ? &set->frames[n] : nullptr;
}

// The element frame of an item's in-game icon.
XDSPSpriteFrame* ItemIconFrame(InGameInterface* ui, const Object* item) {
  // Null for no item, or for an item whose subtype has no equipment definition.
  const EquipDef* def = item ? GetEquipDef(item->subtype) : nullptr;
  return def ? ControlPanelElementFrame(ui, def->mGetInGameIcon()) : nullptr;
}

bool ControlHeld() {
  // A key counts as down when the high bit of its key-state byte is set.
  return (XInputKeyState[kScanLeftControl] & 0x80) || (XInputKeyState[kScanRightControl] & 0x80);
}

// Orders carry a crew member in one byte, so only the low 8 bits of the pool index survive: index
// 300 becomes 44.
uint8_t PoolByte(const Object* object) {
  return static_cast<uint8_t>(object->poolIndex);
}

XDSPSurface* View(InGameInterface* ui) {
  return ui ? ui->mpView : nullptr;
}

}  // namespace

XDSPSpriteFrame* CrewMemberPortraitFrame(Crew* person) {
  if (!person) return nullptr;
  GraphicsFrame* frame = person->mpoRecruitSlot ? person->mpoRecruitSlot->mGetPortraitFrame(1)
                                                : GetCrewTypePortraitFrame(person->subtype, 1);
  return frame ? &frame->moFrame : nullptr;
}

XDSPSpriteFrame* ControlPanelElementFrame(InGameInterface* ui, int32_t n) {
  XDSPSpriteSet* set = ui ? ui->mapSpriteSets[InterfaceSprites_ControlPanelElements] : nullptr;
  return set && n >= 0 && n < set->frameCount ? &set->frames[n] : nullptr;
}

// ---- the equipment and wield buttons --------------------------------------------

int32_t CrewMemberEquipmentButton::mActivate() {
  // The button's frame doubles as its hit shape.
  mpFrame = ControlPanelElementFrame(mInterface(), kEquipmentButtonFrame);
  mpHitSprite = mpFrame;
  mShow();
  return 1;
}

// Without a crew member nothing happens; otherwise the panel's expanded flag decides between
// closing the open section and opening this panel's.
void CrewMemberEquipmentButton::mOnLeftClick() {
  if (!mpPanel->mpPerson) return;
  if (mpPanel->miExpanded)
    mInterface()->mCloseEquipmentSection();
  else
    mInterface()->mOpenEquipmentSection(mpPanel->miNumber);
}

// The button is enabled and selected exactly when its panel is.
int32_t CrewMemberEquipmentButton::mIsEnabled() {
  return mpPanel->mIsEnabled();
}

int32_t CrewMemberEquipmentButton::mIsSelected() {
  return mpPanel->mIsSelected();
}

int32_t CrewMemberWieldButton::mActivate() {
  // The hit rectangle takes the empty-slot frame's size rather than the icon's, so it does not
  // change with the item drawn; it is 0 x 0 when that frame is missing.
  const XDSPSpriteFrame* slot = ControlPanelElementFrame(mInterface(), ControlPanel_EmptySlotFrame);
  miHitWidth = slot ? slot->width : 0;
  miHitHeight = slot ? slot->height : 0;
  mShow();
  return 1;
}

void CrewMemberWieldButton::mDraw() {
  Crew* person = mpPanel->mpPerson;
  Object* item = person ? person->mGetSelectedItem() : nullptr;
  XDSPSpriteFrame* icon = ItemIconFrame(mInterface(), item);
  if (!icon) return;
  XInGameInterfaceDrawList().mAdd<DrawItemSprite>("InGameControlPanelCrewMemberWield2", View(mInterface()),
                                                  icon, mGetStatePalette(), DrawPoint{miX, miY}, -1);
}

int32_t CrewMemberWieldButton::mIsEnabled() {
  Crew* person = mpPanel->mpPerson;
  // A held item type of 0 means nothing in hand.
  return person && person->mGetHeldItemType() != 0 ? 1 : 0;
}

int32_t CrewMemberWieldButton::mIsSelected() {
  return mpPanel->mpPerson && miReady ? 1 : 0;
}

void CrewMemberWieldButton::mOnLeftClick() {
  if (!mIsEnabled()) return;
  // The flag flips before the order is requested, and the order's type follows the new state.
  miReady = !miReady;
  PlayerOrder* order = XPlayer().mNewOrder();
  if (!order) return;
  order->type = miReady ? kOrderReady : kOrderLower;
  // The crew member goes in twice: as its pool byte, and as the full pool index in values[0].
  order->bytes[0] = PoolByte(mpPanel->mpPerson);
  order->values[0] = mpPanel->mpPerson->poolIndex;
}

// ---- the bars -------------------------------------------------------------------

CrewMemberBarLook CrewMemberBar::mLook(int32_t value, int32_t reversed) {
  // Length scales the value, and the 64-bit product avoids overflow: value 100 gives 57, value 26
  // gives 1482 / 100 = 14, and value 27 gives 15.
  CrewMemberBarLook look{static_cast<int32_t>(int64_t{value} * kBarLengthMax / 100), 0, 0, 0};
  // Colour bands are set on the length. From 0 to 14 only red is set, from 15 to 50 red and green
  // give yellow, and from 51 up only green is set; blue stays 0.
  const bool low = look.length<51, high = look.length> 14;
  // Reversed swaps the end bands: 0 to 14 is green, 15 to 50 is yellow, and 51 up is red.
  if (reversed) {
    look.r = look.length >= 15 ? 255 : 0;
    look.g = look.length <= 50 ? 255 : 0;
  } else {
    look.r = low ? 255 : 0;
    look.g = high ? 255 : 0;
  }
  return look;
}

int32_t CrewMemberBar::mActivate() {
  mSetVisible(1);
  return 1;
}

void CrewMemberBar::mDraw() {
  Crew* person = mpPanel->mpPerson;
  const CrewMemberBarLook look = mLook(person ? mValue(person) : 0, mIsReversed());
  // No crew member gives length 0, and a body vest value of -1 gives -57 / 100 = 0, because
  // integer division truncates toward zero.
  if (look.length <= 0) return;
  XInGameInterfaceDrawList().mAdd<DrawItemRect>(View(mInterface()), miX, miY, look.length, 5, look.r, look.g,
                                                look.b);
}

int32_t CrewMemberHealthBar::mValue(Crew* person) {
  return person->mGetHealth();
}

int32_t CrewMemberBodyVestBar::mValue(Crew* person) {
  return person->mGetBodyVestHealth();
}

int32_t CrewMemberHeatBar::mValue(Crew* person) {
  return person->mGetHeat();
}

// ---- a crew-member panel --------------------------------------------------------

ControlPanelCrewMember::ControlPanelCrewMember(InGameInterface* owner, ControlPanelCrewList* list,
                                               int32_t number)
    : InGameInterfaceLCDElementBase(owner),
      mpList(list),
      miNumber(number),
      moEquipmentButton(owner, this),
      moWieldButton(owner, this),
      moHealthBar(owner, this),
      moBodyVestBar(owner, this),
      moHeatBar(owner, this) {}

void ControlPanelCrewMember::mSetCrewMember(Crew* person) {
  mpPerson = person;
  if (person) {
    mpFrame = CrewMemberPortraitFrame(person);
    // The hit shape is the portrait.
    mpHitSprite = mpFrame;
    mShow();
  } else {
    mHide();
    mSetVisibleActive(1);
  }
}

int32_t ControlPanelCrewMember::mActivate() {
  mShow();
  // Clears any leftover slide, so the panel stays still until mOpen or mClose gives it a target.
  miSlideStep = 0;
  mSetCrewMember(nullptr);
  return 1;
}

int32_t ControlPanelCrewMember::mReset() {
  mSetCrewMember(nullptr);
  miSlideStep = 0;
  miExpanded = 0;
  moWieldButton.miReady = 0;  // the next crew member starts with the weapon lowered
  return 1;
}

void ControlPanelCrewMember::mSetOrigin(XDSPPoint listPoint) {
  // Panel n's home is 70 × n right of the list's point; the current corner is reset to home, which
  // undoes any slide.
  miCurrentX = miHomeX = listPoint.x + ControlPanel_CrewPanelWidth * miNumber;
  miCurrentY = miHomeY = listPoint.y;
  mPlaceParts();
  // Entry i is where panel i stands while this panel's section is open: one pixel right of its
  // home, plus 265 for panels right of this one. For panel 1 with the list at x 11, this gives 12,
  // 82, 417, 487 and 557.
  for (int32_t i = 0; i < ControlPanel_CrewPanels; ++i)
    maiOpenX[static_cast<std::size_t>(i)] =
        listPoint.x + 1 + ControlPanel_CrewPanelWidth * i + (i > miNumber ? kOpenShift : 0);
}

void ControlPanelCrewMember::mPlaceParts() {
  // The portrait is inset (3, 2) from the corner. Buttons and bars are placed from the same
  // corner, so each slide step moves them all together.
  miX = miCurrentX + 3;
  miY = miCurrentY + 2;
  miHitX = miX;
  miHitY = miY;
  miHitWidth = mpFrame ? mpFrame->width : 0;
  miHitHeight = mpFrame ? mpFrame->height : 0;
  auto place = [this](InterfaceElement& e, int32_t dx, int32_t dy) {
    e.miX = e.miHitX = miCurrentX + dx;
    e.miY = e.miHitY = miCurrentY + dy;
  };
  place(moWieldButton, 39, 2);
  place(moEquipmentButton, 39, 34);
  place(moHealthBar, 11, 65);
  place(moBodyVestBar, 11, 74);
  place(moHeatBar, 11, 83);
}

void ControlPanelCrewMember::mDraw() {
  InGameInterface* ui = mInterface();
  // The background is drawn whether or not there is a crew member; the portrait and the base
  // drawing are drawn only with one.
  if (XDSPSpriteFrame* background = ControlPanelFrame(ui, kPanelBackgroundFrame))
    XInGameInterfaceDrawList().mAdd<DrawItemSprite>("IGICPS_CrewMemberBackground", View(ui), background,
                                                    nullptr, DrawPoint{miCurrentX, miCurrentY}, -1);
  if (mpPerson) InGameInterfaceLCDElementBase::mDraw();
}

void ControlPanelCrewMember::mStartSlide(int32_t targetX) {
  miSlideTargetX = targetX;
  // The step is an eighth of the distance, and negative distances round down under the arithmetic
  // shift. A distance of 266 gives 33 and is clamped on the ninth tick; -266 gives -34 and is
  // clamped on the eighth. A shift right of 1 to 7 pixels gives step 0, so that panel stays put
  // and counts as not sliding.
  miSlideStep = targetX == miCurrentX ? 0 : (targetX - miCurrentX) >> 3;
}

int32_t ControlPanelCrewMember::mTick() {
  if (miSlideStep != 0) {
    miCurrentX += miSlideStep;
    // A step that passes the target is clamped to it, which ends the slide.
    if ((miSlideStep >= 0 && miCurrentX > miSlideTargetX) ||
        (miSlideStep < 0 && miCurrentX < miSlideTargetX)) {
      miCurrentX = miSlideTargetX;
      miSlideStep = 0;
    }
    mPlaceParts();
  }
  // The panel's digit key acts like a click; zeroing XInputCurrentKey consumes it so it is handled
  // once.
  if (XInputCurrentKey == mKey()) {
    mOnLeftClick();
    XInputCurrentKey = 0;
  }
  return 0;
}

void ControlPanelCrewMember::mOnLeftClick() {
  if (!mpPerson || mpPerson->mIsArrested()) return;
  PlayerOrder* order = XPlayer().mNewOrder();
  if (!order) return;
  order->type = kOrderToggleSelection;
  order->bytes[0] = PoolByte(mpPerson);
  // values[1] is the wanted selection state, the opposite of the current one; values[2] is 1 while
  // Control is held.
  order->values[1] = mpPerson->mIsSelected() ? 0 : 1;
  order->values[2] = ControlHeld() ? 1 : 0;
}

void ControlPanelCrewMember::mOnLeftDoubleClick() {
  if (!mpPerson || mpPerson->mIsArrested()) return;
  XMainView().mSetCameraTarget(mpPerson->position);
}

int32_t ControlPanelCrewMember::mAcceptDrop(ControlPanelEquipmentSlot* slot) {
  // The giver is the crew member bound to the slot's section; a drop from an unbound section or
  // onto an empty panel is refused.
  Crew* giver = slot ? slot->mCrewMember() : nullptr;
  if (!mpPerson || !giver) return 0;
  PlayerOrder* order = XPlayer().mNewOrder();
  if (!order) return 0;
  order->type = kOrderTakeItem;
  // The bytes are the receiver, 255 for its first free slot, the giver, and the giver's slot
  // number. Receiver and giver may be the same crew member.
  order->bytes = {PoolByte(mpPerson), kFirstFreeSlot, PoolByte(giver), static_cast<uint8_t>(slot->mNumber())};
  return 1;
}

int32_t ControlPanelCrewMember::mIsEnabled() {
  return mpPerson && !mpPerson->mIsArrested() ? 1 : 0;
}

int32_t ControlPanelCrewMember::mIsSelected() {
  return mpPerson && mpPerson->mIsSelected() ? 1 : 0;
}

// ---- the crew list --------------------------------------------------------------

ControlPanelCrewList::ControlPanelCrewList(InGameInterface* owner, ControlPanel* panel)
    : InGameInterfaceLCDElementBase(owner),
      mpControlPanel(panel),
      maoPanels(MakeNumbered<ControlPanelCrewMember>(std::make_index_sequence<ControlPanel_CrewPanels>(),
                                                     owner, this)) {}

int32_t ControlPanelCrewList::mActivate() {
  miPositionX = mpControlPanel->miOriginX + 1;
  miPositionY = mpControlPanel->miOriginY + 50;
  mSetVisibleActive(1);
  return 1;
}

// Each level starts with the panels where the control panel placed them at
// its activation, along its top under the clock and the cash.
int32_t ControlPanelCrewList::mReset() {
  // Dropping the slide state keeps mTick from binding a section left over from an earlier slide.
  miSlide = ControlPanelSlide_Idle;
  mSetOrigin({mpControlPanel->miOriginX, mpControlPanel->miOriginY});
  return 1;
}

void ControlPanelCrewList::mSetOrigin(XDSPPoint origin) {
  miPositionX = origin.x + 11;
  miPositionY = origin.y + 26;
  // Every panel gets the same list point and offsets itself by its own number.
  for (ControlPanelCrewMember& panel : maoPanels) panel.mSetOrigin({miPositionX, miPositionY});
}

void ControlPanelCrewList::mDraw() {
  InGameInterface* ui = mInterface();
  XDSPSpriteFrame* separator = ControlPanelFrame(ui, kSeparatorFrame);
  if (!separator) return;
  const ControlPanelCrewMember& last = maoPanels[ControlPanel_CrewPanels - 1];
  // The separator follows the fifth panel's current x, so it moves right with that panel while a
  // section left of it is open.
  XInGameInterfaceDrawList().mAdd<DrawItemSprite>(
      "Control panel separator", View(ui), separator, nullptr,
      DrawPoint{last.miCurrentX + ControlPanel_CrewPanelWidth, mpControlPanel->miOriginY + 23}, -1);
}

int32_t ControlPanelCrewList::mTick() {
  // Does nothing until a slide has been started and every panel has stopped.
  if (miSlide == ControlPanelSlide_Idle || mIsSliding()) return 0;
  // Only an opening binds, and it binds from the open panel's final corner.
  if (miSlide == ControlPanelSlide_Opening && miOpenPanel >= 0 && miOpenPanel < ControlPanel_CrewPanels)
    mpControlPanel->moEquipmentSection.mBind(&maoPanels[static_cast<std::size_t>(miOpenPanel)]);
  miSlide = ControlPanelSlide_Idle;
  return 0;
}

void ControlPanelCrewList::mOpen(int32_t k) {
  // An out-of-range k leaves the panels and the slide state unchanged.
  if (k < 0 || k >= ControlPanel_CrewPanels) return;
  miOpenPanel = k;
  miSlide = ControlPanelSlide_Opening;
  const ControlPanelCrewMember& open = maoPanels[static_cast<std::size_t>(k)];
  for (std::size_t i = 0; i < maoPanels.size(); ++i) {
    // Only one section is open at a time.
    maoPanels[i].miExpanded = static_cast<int32_t>(i) == k ? 1 : 0;
    // Targets come from the opening panel's table, not from each panel's own.
    maoPanels[i].mStartSlide(open.maiOpenX[i]);
  }
}

void ControlPanelCrewList::mClose() {
  // Closing only clears the expanded flags and slides the panels home; the section's binding is
  // not touched here.
  miSlide = ControlPanelSlide_Closing;
  for (ControlPanelCrewMember& panel : maoPanels) {
    panel.miExpanded = 0;
    panel.mStartSlide(panel.miHomeX);
  }
}

int32_t ControlPanelCrewList::mIsSliding() const {
  for (const ControlPanelCrewMember& panel : maoPanels)
    if (panel.mIsSliding()) return 1;
  return 0;
}

int32_t ControlPanelCrewList::mAddCrewMember(Crew* person) {
  if (!person) return -1;
  // The duplicate check runs first, so a person already shown never fills a second panel.
  for (const ControlPanelCrewMember& panel : maoPanels)
    if (panel.mpPerson == person) return -1;
  for (ControlPanelCrewMember& panel : maoPanels)
    if (!panel.mpPerson) {
      panel.mSetCrewMember(person);
      return panel.miNumber;
    }
  return -1;
}

int32_t ControlPanelCrewList::mRemoveCrewMember(const Crew* person) {
  if (!person) return 0;
  int32_t removed = 0;
  // Every matching panel is emptied, not just the first.
  for (ControlPanelCrewMember& panel : maoPanels)
    if (panel.mpPerson == person) {
      panel.mSetCrewMember(nullptr);
      removed = 1;
    }
  return removed;
}

Crew* ControlPanelCrewList::mGetCrewMember(int32_t n) const {
  return n >= 0 && n < ControlPanel_CrewPanels ? maoPanels[static_cast<std::size_t>(n)].mpPerson : nullptr;
}

// ---- the equipment section and its slots ----------------------------------------

ControlPanelEquipmentSlot::ControlPanelEquipmentSlot(InGameInterface* owner,
                                                     ControlPanelEquipmentSection* section, int32_t number)
    : InGameInterfaceLCDElementBase(owner),
      mpSection(section),
      miPlace(number),
      muSlot(static_cast<uint32_t>(number) & 0xffu) {}

int32_t ControlPanelEquipmentSlot::mActivate() {
  mpHitSprite = mpFrame;
  mHide();
  const EquipmentSlotPlace& place = ControlPanelEquipmentSlotPlaces[static_cast<std::size_t>(miPlace)];
  // The offset is from the crew-member panel's corner: the table's place plus the panel width of
  // 70.
  miOffsetX = place.x + ControlPanel_CrewPanelWidth;
  miOffsetY = place.y;
  return 1;
}

// A drag cut short by the level's end is dropped.
int32_t ControlPanelEquipmentSlot::mReset() {
  // Only the dragged bit is cleared; the slot number in the low byte stays.
  muSlot &= ~kDraggedBit;
  return 1;
}

Crew* ControlPanelEquipmentSlot::mCrewMember() const {
  return mpSection->mpBound ? mpSection->mpBound->mpPerson : nullptr;
}

int32_t ControlPanelEquipmentSlot::mHoldsItem() {
  Crew* crew = mCrewMember();
  // An unbound section or an unused slot counts as empty.
  return crew && crew->mIsSlotUsed(mNumber()) ? 1 : 0;
}

Object* ControlPanelEquipmentSlot::mGetItem() {
  Crew* crew = mCrewMember();
  return crew && crew->mIsSlotUsed(mNumber()) ? crew->mGetSlotItem(mNumber()) : nullptr;
}

XDSPSpriteFrame* ControlPanelEquipmentSlot::mGetFrame() {
  Crew* crew = mCrewMember();
  if (crew && crew->mIsSlotUsed(mNumber())) {
    const EquipDef* def = GetEquipDef(crew->mGetSlotItemType(mNumber()));
    // A used slot whose item type has no definition gets a null frame and draws no icon.
    return def ? ControlPanelElementFrame(mInterface(), def->mGetInGameIcon()) : nullptr;
  }
  // mDraw never draws this frame, since it draws only held items; it serves as an empty slot's hit
  // shape.
  return ControlPanelElementFrame(mInterface(), ControlPanel_EmptySlotFrame);
}

void ControlPanelEquipmentSlot::mRefresh() {
  if (!mCrewMember()) {
    mHide();
    return;
  }
  mShow();
  mpFrame = mGetFrame();
  mpHitSprite = mpFrame;
}

void ControlPanelEquipmentSlot::mPlace(const ControlPanelCrewMember& panel) {
  miX = miHitX = panel.miCurrentX + miOffsetX;
  miY = miHitY = panel.miCurrentY + miOffsetY;
}

int32_t ControlPanelEquipmentSlot::mTick() {
  // Refreshing every tick keeps the icon and visibility in step with the inventory.
  mRefresh();
  return 0;
}

void ControlPanelEquipmentSlot::mDraw() {
  Crew* crew = mCrewMember();
  // Only the first slot of each block draws that block's skill bar, for the skill of its inventory
  // row. Skill 50 gives 50 × 63 / 100 = 31 pixels, drawn 3 left of and 80 below the slot.
  if (crew && mNumber() % 4 == 0) {
    const int32_t skill = crew->mGetSkill(crew->inventory[static_cast<std::size_t>(mNumber())].row);
    const int32_t width = static_cast<int32_t>(int64_t{skill} * kSkillBarMax / 100);
    if (width > 0)
      XInGameInterfaceDrawList().mAdd<DrawItemRect>(View(mInterface()), miX - 3, miY + 80, width, 8, 226, 225,
                                                    130);
  }
  if (mHoldsItem() && mpFrame)
    XInGameInterfaceDrawList().mAdd<DrawItemSprite>("InGameControlPanelEquipmentSkill", View(mInterface()),
                                                    mpFrame, mGetStatePalette(), DrawPoint{miX, miY}, -1);
}

void ControlPanelEquipmentSlot::mOnLeftClick() {
  Crew* crew = mCrewMember();
  // An empty slot does nothing; when an item is found, the crew member is non-null.
  if (Object* item = mGetItem()) crew->mSelectItem(item);
}

void ControlPanelEquipmentSlot::mOnLeftButtonDown() {
  Crew* crew = mCrewMember();
  Object* item = mGetItem();
  // An empty slot, or one holding the selected item, starts no drag.
  if (!item || item == crew->mGetSelectedItem()) return;
  InGameInterface* ui = mInterface();
  // Capture is taken only when no element holds it, and released on button up only if this slot
  // holds it.
  if (!ui->moMouse.mpCaptured) ui->moMouse.mpCaptured = this;
  ui->mpDraggedSlot = this;
  ui->muInGameFlags |= InGameInterface_Dragging;
  muSlot |= kDraggedBit;
}

void ControlPanelEquipmentSlot::mOnLeftButtonUp() {
  InGameInterface* ui = mInterface();
  if (mIsDragged()) {
    // The hovered element decides through mAcceptDrop; a hovered element that is not an
    // InGameInterfaceElement is offered nothing.
    if (auto* target = dynamic_cast<InGameInterfaceElement*>(ui->mpHovered)) target->mAcceptDrop(this);
    // The drag state is cleared whether or not the drop was taken.
    ui->mpDraggedSlot = nullptr;
    ui->muInGameFlags &= ~InGameInterface_Dragging;
    muSlot &= ~kDraggedBit;
  }
  if (ui->moMouse.mpCaptured == this) ui->moMouse.mpCaptured = nullptr;
}

int32_t ControlPanelEquipmentSlot::mAcceptDrop(ControlPanelEquipmentSlot* slot) {
  Crew* crew = mCrewMember();
  // Refused with no source, an unbound section, or a used target slot.
  if (!slot || !crew || mHoldsItem()) return 0;
  PlayerOrder* order = XPlayer().mNewOrder();
  if (!order) return 0;
  order->type = kOrderMoveItem;
  // The bytes are the crew member, the source slot number, this slot's number and 0; the return
  // stays 0 even once the order is filled.
  order->bytes = {PoolByte(crew), static_cast<uint8_t>(slot->mNumber()), static_cast<uint8_t>(mNumber()), 0};
  return 0;
}

int32_t ControlPanelEquipmentSlot::mIsSelected() {
  // Only a slot holding an item can be selected, so mCrewMember is non-null below.
  if (!mWantsHighlight()) return 0;
  Object* item = mGetItem();
  if (item == mCrewMember()->mGetSelectedItem()) return 1;
  const auto* equipment = dynamic_cast<const Equipment*>(item);
  // Otherwise an Equipment item counts while its miActive is set; other items do not.
  return equipment && equipment->miActive ? 1 : 0;
}

int32_t ControlPanelEquipmentSlot::mIsHighlighted() {
  if (!mWantsHighlight()) return 0;
  return miHovered || mIsDragged() || mIsSelected() ? 1 : 0;
}

ControlPanelEquipmentSection::ControlPanelEquipmentSection(InGameInterface* owner, ControlPanel* panel)
    : InGameInterfaceLCDElementBase(owner),
      mpControlPanel(panel),
      maoSlots(MakeNumbered<ControlPanelEquipmentSlot>(
          std::make_index_sequence<ControlPanel_EquipmentSlots>(), owner, this)) {}

int32_t ControlPanelEquipmentSection::mActivate() {
  mpFrame = ControlPanelFrame(mInterface(), kSectionBackgroundFrame);
  mSetVisible(0);
  return 1;
}

void ControlPanelEquipmentSection::mDraw() {
  // The background sits 70 right of the bound panel's current corner and one pixel above it.
  if (!mpBound || !mpFrame) return;
  XInGameInterfaceDrawList().mAdd<DrawItemSprite>(
      "IGICPS_EquipmentBackground", View(mInterface()), mpFrame, nullptr,
      DrawPoint{mpBound->miCurrentX + ControlPanel_CrewPanelWidth, mpBound->miCurrentY - 1}, -1);
}

void ControlPanelEquipmentSection::mBind(ControlPanelCrewMember* panel) {
  mpBound = panel;
  for (ControlPanelEquipmentSlot& slot : maoSlots) {
    // With a null panel the slots keep their old places and mRefresh hides them, yet the section
    // still turns visible.
    if (panel) slot.mPlace(*panel);
    slot.mRefresh();
  }
  mSetVisible(1);
}

void ControlPanelEquipmentSection::mHideAll() {
  // Hides the slots and the section but leaves mpBound set.
  for (ControlPanelEquipmentSlot& slot : maoSlots) slot.mHide();
  mSetVisible(0);
}

}  // namespace zarbo
