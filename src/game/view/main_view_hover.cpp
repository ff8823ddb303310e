// The hover kind and the command mode: what the mouse is over and what a
// click on the map does. The sort step decides both once a frame; the world
// view issues its orders by the mode and shows the mode's pointer.
#include "game/view/main_view_hover.h"

#include <array>

#include "game/data/game_settings.h"
#include "game/object/object.h"
#include "game/objects/crew.h"
#include "game/objects/equipment.h"
#include "game/objects/gate.h"
#include "game/view/main_view.h"
#include "game/view/scene_item.h"
#include "game/world/world_link.h"

namespace zarbo {

namespace {

constexpr uint32_t kLockedFlag = 1u << 4;
// Any one of these equipment subtypes is enough: CarriesLockpicks returns on the first one the
// member has.
constexpr int32_t kLockpickSubtypes[] = {31, 74, 75};

// Locked: the locked flag is set and no break-in is under way.
bool IsLocked(const Object* object) {
  return object && (object->flags & kLockedFlag) && object->timer == 0;
}

// The selected crew members in panel order and their number.
struct SelectedCrew {
  std::array<Crew*, WorldLink_CrewPanels + 1> members{};
  int32_t count = 0;

  // The world link fills the members array. Counting stops at the first null entry or at
  // WorldLink_CrewPanels, whichever comes first, so count is the number of leading non-null
  // members.
  SelectedCrew() {
    XWorldLink().mGetSelectedCrewMembers(members.data());
    while (count < WorldLink_CrewPanels && members[static_cast<size_t>(count)]) ++count;
  }
  // Adds up each member's mIsInContainer result. For example, with three selected and two inside a
  // car, this gives 2, and CarMode then returns WorldCommand_None.
  int32_t mCountInside(const Object* object) const {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) n += members[static_cast<size_t>(i)]->mIsInContainer(object);
    return n;
  }
  template <class Test>
  bool mAny(Test test) const {
    for (int32_t i = 0; i < count; ++i)
      if (test(members[static_cast<size_t>(i)])) return true;
    return false;
  }
};

bool CarriesLockpicks(Crew* crew) {
  for (int32_t subtype : kLockpickSubtypes)
    if (crew->mHasEquipment(subtype)) return true;
  return false;
}

// Besides the kind, this sets SceneItemFlag_Hovered in itemFlags for a marked crew member. The
// caller passes muHoveredFlags, so the kept flags gain that bit. Decor with no health bar outside
// subtypes 1-4 gives way to the picked object behind it when there is one.
int32_t HoverKindOf(Object* object, bool picked, uint32_t& itemFlags) {
  switch (object->type) {
    case ObjectTypeCar:
      return HoverKind_Car;
    case ObjectTypeCrew:
      if (!(itemFlags & SceneItemFlag_Marked)) return HoverKind_Object;
      itemFlags |= SceneItemFlag_Hovered;
      return HoverKind_MarkedCrew;
    case ObjectTypeEquipment:
      return HoverKind_Equipment;
    case ObjectTypeEffect:
    case ObjectTypeEmitter:
      return HoverKind_Nothing;
    case ObjectTypeGate:
      return HoverKind_Gate;
    case ObjectTypeDecor:
      if (object->subtype >= 1 && object->subtype <= 3) return HoverKind_Object;
      if (object->subtype == 4) return HoverKind_Sign;
      if (object->mHasHealthBar()) return HoverKind_Object;
      return picked ? HoverKind_Picked : HoverKind_Nothing;
    default:
      return HoverKind_Object;
  }
}

// Over a car: enter it, break in, get the crew inside out, or shoot at it.
int32_t CarMode(Object* car, const SelectedCrew& crew) {
  // With nobody selected, a car that holds crew children gives WorldCommand_CrewInside, otherwise
  // 0 (None).
  if (crew.count == 0) return car->mCountChildrenOfType(ObjectTypeCrew) > 0 ? WorldCommand_CrewInside : 0;
  // A car the level has no use for is only a target.
  if (!car->mIsWorkable()) return WorldCommand_Attack;
  // The checks run in order: every selected member inside gives KickOut, some inside gives None,
  // and none inside gives Locked or Enter depending on the lock.
  const int32_t inside = crew.mCountInside(car);
  if (inside == crew.count) return WorldCommand_KickOut;
  if (inside > 0) return WorldCommand_None;
  return IsLocked(car) ? WorldCommand_Locked : WorldCommand_Enter;
}

// Over the picked object, normally a building.
int32_t PickedMode(Object* picked, Object* counted, const SelectedCrew& crew) {
  if (crew.count == 0) return WorldCommand_None;
  // A single member is tested against the picked object itself. Several members are counted inside
  // counted, which is the hovered object when there is one and the picked object otherwise.
  if (crew.count == 1) {
    Crew* member = crew.members[0];
    if (member->mIsInContainer(picked)) return WorldCommand_KickOut;
    if (!IsLocked(picked)) return WorldCommand_Enter;
    return CarriesLockpicks(member) ? WorldCommand_EnterWithLockpicks : WorldCommand_Locked;
  }
  const int32_t inside = crew.mCountInside(counted);
  if (inside == crew.count) return WorldCommand_KickOut;
  if (inside > 0) return WorldCommand_None;
  if (!IsLocked(picked)) return WorldCommand_Enter;
  return crew.mCountInside(picked) > 0 ? WorldCommand_EnterWithLockpicks : WorldCommand_Locked;
}

// The gate can be worked only while it is unpowered and some selected member's ready weapon type
// equals the gate's def flag. Kind 1 maps to the crowbar modes, kind 2 to the wirecutter modes,
// and any other kind gives None.
int32_t GateMode(Object* object, const SelectedCrew& crew) {
  if (crew.count == 0) return WorldCommand_None;
  auto* gate = static_cast<Gate*>(object);
  const int32_t kind = gate->mGetDefKind();
  const int32_t needed = gate->mGetDefFlag();
  const bool works =
      !gate->mIsPowered() && crew.mAny([needed](Crew* c) { return c->mGetReadyWeaponType() == needed; });
  if (kind == 1) return works ? WorldCommand_Crowbar : WorldCommand_GateWithoutCrowbar;
  if (kind == 2) return works ? WorldCommand_Wirecutters : WorldCommand_GateWithoutWirecutters;
  return WorldCommand_None;
}

bool DraggedItemHasPrice() {
  // The result is false when nothing is dragged or the dragged item is not Equipment.
  auto* item = dynamic_cast<Equipment*>(XWorldLink().mGetDraggedItem());
  return item && item->mHasPrice();
}

}  // namespace

int32_t WorldCommandPointer(int32_t mode) {
  static constexpr int32_t kPointers[18] = {1,  10, 14, 15, 12, 13, 11, 1,  14,
                                            18, 21, 1,  1,  26, 22, 23, 24, 25};
  // Modes outside 0-17 fall back to MainView_PointerNormal.
  return mode >= 0 && mode < 18 ? kPointers[mode] : MainView_PointerNormal;
}

int32_t MainView::mGetPointerId() const {
  // Locked input overrides every command mode.
  if (XGameSettings().muFlags & GameAppFlag_InputLocked) return MainView_PointerLocked;
  return WorldCommandPointer(miCommandMode);
}

Object* MainView::mGetHoveredObject() const {
  // The kept object counts only while the hovered item is still set. mForgetObject clears both
  // when that object is freed.
  if (mpHoveredItem && mpHoveredObject) return mpHoveredObject;
  return mpPickedObject;
}

void MainView::mKeepHovered() {
  mpHoveredObject = mpHoveredItem ? mpHoveredItem->mpObject : nullptr;
  muHoveredFlags = mpHoveredItem ? mpHoveredItem->muFlags : 0;
}

// The kind starts as Picked when an object is picked, else Nothing. A hovered item replaces it
// with the item object's own kind.
void MainView::mComputeCommandMode() {
  Object* hovered = mpHoveredItem ? mpHoveredObject : nullptr;
  Object* picked = mpPickedObject;
  int32_t kind = picked ? HoverKind_Picked : HoverKind_Nothing;
  if (hovered) kind = HoverKindOf(hovered, picked != nullptr, muHoveredFlags);
  miHoverKind = kind;

  int32_t mode = WorldCommand_None;
  // While dragging, the mode depends only on the kind and shop checks. Nothing and Gate (the only
  // kind above Sign) drop the item, shops take it, and every other case is None. This path returns
  // before the selected crew is read.
  if (XWorldLink().mIsDragging()) {
    if (kind == HoverKind_Nothing || kind > HoverKind_Sign)
      mode = WorldCommand_DropItem;
    else if (kind == HoverKind_Picked && picked && picked->mIsShop() && DraggedItemHasPrice())
      mode = WorldCommand_UseItemOn;
    else if (kind == HoverKind_Object && hovered && hovered->mIsShop())
      mode = WorldCommand_UseItemOn;
    miCommandMode = mode;
    return;
  }
  const SelectedCrew crew;
  switch (kind) {
    case HoverKind_Nothing:
      mode = crew.count > 0 ? WorldCommand_Move : WorldCommand_None;
      break;
    case HoverKind_MarkedCrew:
      mode = WorldCommand_SelectCrew;
      break;
    case HoverKind_Car:
      mode = CarMode(hovered, crew);
      break;
    case HoverKind_Picked:
      // Falls back to None when no object is picked.
      mode = picked ? PickedMode(picked, hovered ? hovered : picked, crew) : WorldCommand_None;
      break;
    case HoverKind_Equipment:
      mode = crew.count > 0 ? WorldCommand_PickUp : WorldCommand_None;
      break;
    case HoverKind_Object:
      // Attack needs at least one armed member, otherwise Move. With no crew selected the mode
      // stays None.
      if (crew.count > 0)
        mode =
            crew.mAny([](Crew* c) { return c->mIsArmed() != 0; }) ? WorldCommand_Attack : WorldCommand_Move;
      break;
    case HoverKind_Sign:
      mode = WorldCommand_OpenPanel;
      break;
    case HoverKind_Gate:
      mode = GateMode(hovered, crew);
      break;
    default:
      break;
  }
  miCommandMode = mode;
}

void MainView::mForgetObject(const Object* freed) {
  if (mpPickedObject == freed) mpPickedObject = nullptr;
  // The hovered item is dropped too, so mGetHoveredObject and the next mComputeCommandMode see no
  // hover at all.
  if (mpHoveredObject == freed) {
    mpHoveredObject = nullptr;
    mpHoveredItem = nullptr;
  }
}

}  // namespace zarbo
