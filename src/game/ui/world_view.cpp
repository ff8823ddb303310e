// The world view: selection rectangles, clicks on the map, the context menu's
// right press and equipment dropped on the map. What lies under the mouse and
// what a click does there is the main view's to decide; this element turns
// it into the player's orders.
#include "game/ui/world_view.h"

#include <algorithm>
#include <array>

#include "game/app/game_app.h"
#include "game/world/world.h"
#include "game/map/map.h"
#include "game/object/object_command.h"
#include "game/object/object_manager.h"
#include "game/objects/crew.h"
#include "game/objects/equipment.h"
#include "game/player/player.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/draw_list.h"
#include "game/view/main_view.h"
#include "game/view/main_view_hover.h"
#include "game/ui/control_panel.h"
#include "game/ui/in_game_interface.h"
#include "platform/dialogs.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

// Order type codes written to PlayerOrder::type. A command mode whose conditions fail leaves
// kOrderNothing, so the order already taken from the queue is still posted, with type 0.
constexpr uint8_t kOrderNothing = 0;
constexpr uint8_t kOrderGroup = 1;
constexpr uint8_t kOrderKickOut = 4;
constexpr uint8_t kOrderToggleCrew = 8;
constexpr uint8_t kOrderSelectList = 10;
constexpr uint8_t kOrderDropItem = 18;
constexpr uint8_t kOrderPickUp = 19;
constexpr uint8_t kOrderUseSlotOn = 23;
constexpr uint8_t kOrderUseCarriedOn = 24;
// Effect subtype placed at the ground point on a single-click move, and only when the app's
// miExplodeOnSingleClick is set.
constexpr int32_t kClickEffectSubtype = 11;
// Equipment subtypes that the wirecutters and crowbar modes look for with mHasEquipment and send
// in values[1].
constexpr int32_t kWirecutters = 16;
constexpr int32_t kCrowbar = 68;
constexpr int32_t kSelectionFrame = 4;  // the misc sprites' selection corners
// The corner frame spans vx-8..vx+8 across and vy-30..vy down, so it stands above the crew
// member's iso point.
constexpr int32_t kFrameHalfWidth = 8;
constexpr int32_t kFrameHeight = 30;

// Only the low byte of the pool index is kept, because the bytes[] fields hold one byte; an index
// of 300 arrives as 44.
uint8_t PoolByte(const Object* object) {
  return static_cast<uint8_t>(object->poolIndex);
}

// The type is cut to 8 bits and the pool index to 16 bits to fit the order's fields.
void SetTarget(PlayerOrder& order, const Object* target) {
  order.targetType = static_cast<uint8_t>(target->type);
  order.targetIndex = static_cast<uint16_t>(target->poolIndex);
}

}  // namespace

// Ends any drag but leaves the mouse capture as it is.
int32_t WorldView::mReset() {
  miDragging = 0;
  return 1;
}

// Each tick moves the drag's moving corner to the main view's iso point of the mouse ground, so
// the rectangle follows scrolling as well as mouse moves. It always returns 0.
int32_t WorldView::mTick() {
  if (miDragging) {
    const IsoPoint mouse = XMainView().moMouseIso;
    miCurrentX = mouse.x;
    miCurrentY = mouse.y;
  }
  return 0;
}

// Walks the crew list from the object manager and stops at max so out never overflows. Crew
// members not in play are skipped.
int32_t WorldView::mCollectCrew(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Crew** out,
                                int32_t max) const {
  int32_t n = 0;
  for (Object* o = XWorld().moObjectManager.mGetFirstOfType(ObjectTypeCrew); o && n < max;
       o = o->mGetNextOfType()) {
    if (!o->mIsInPlay()) continue;
    const IsoPoint p = IsoPlanePoint(o->position);
    if (p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2) out[n++] = static_cast<Crew*>(o);
  }
  return n;
}

void WorldView::mDraw() {
  if (!miDragging) return;
  const MainViewCamera& camera = XMainView().moSecondCamera;
  XDSPSurface* target = mpOwner->mpView;
  InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
  // The press and current corners can lie in any direction. min/max sorts them for collecting and
  // leaves the stored points unchanged.
  const int32_t x1 = std::min(miPressX, miCurrentX), x2 = std::max(miPressX, miCurrentX);
  const int32_t y1 = std::min(miPressY, miCurrentY), y2 = std::max(miPressY, miCurrentY);
  std::array<Crew*, PlayerOrder_CrewList> inside{};
  // A rectangle with zero width or height is widened by one pixel before collecting: press and
  // current both at x 200 collect x 200..201.
  const int32_t n = mCollectCrew(x1, y1, x2 == x1 ? x2 + 1 : x2, y2 == y1 ? y2 + 1 : y2, inside.data(),
                                 PlayerOrder_CrewList);
  for (int32_t i = 0; i < n; ++i) {
    const IsoPoint p = IsoPlanePoint(inside[static_cast<size_t>(i)]->position);
    // Iso-plane pixels become view pixels by subtracting the second camera's aligned corner, the
    // same corner that mOnLeftButtonDown added to the press point.
    const int32_t vx = p.x - camera.alignedX, vy = p.y - camera.alignedY;
    list.mAdd<DrawItemCornerFrame>(target, vx - kFrameHalfWidth, vy - kFrameHeight, vx + kFrameHalfWidth, vy,
                                   kSelectionFrame);
  }
  // The rectangle starts at the unsorted press point with signed sizes (current minus press), so a
  // drag up or to the left gives negative width or height.
  list.mAdd<DrawItemRect>(target, miPressX - camera.alignedX, miPressY - camera.alignedY,
                          miCurrentX - miPressX, miCurrentY - miPressY, 48, 115, 194, 0, 1);
}

void WorldView::mOnLeftButtonDown() {
  // A second press during a drag is ignored. The capture is taken only when no other element holds
  // it.
  if (miDragging) return;
  InterfaceMouseState& mouse = mpOwner->moMouse;
  if (!mouse.mpCaptured) mouse.mpCaptured = this;
  const MainViewCamera& camera = XMainView().moSecondCamera;
  // The press point in iso-plane pixels is the event's screen position plus the camera's sub-cell
  // remainder and aligned origin. For example, event x 100, remainder 7 and aligned 320 give 427.
  miPressX = mouse.miEventX + camera.remainderX + camera.alignedX;
  miPressY = mouse.miEventY + camera.remainderY + camera.alignedY;
  // The current corner starts at the press, so a release without movement makes a one-point
  // rectangle.
  miCurrentX = miPressX;
  miCurrentY = miPressY;
  miDragging = 1;
}

void WorldView::mOnLeftButtonUp() {
  InterfaceMouseState& mouse = mpOwner->moMouse;
  if (miDragging) {
    // Refreshes the current corner to the mouse at release, because the last tick may be older.
    mTick();
    // Sorts the stored corners in place; nothing reads them after this, because the drag ends
    // below.
    if (miPressX > miCurrentX) std::swap(miPressX, miCurrentX);
    if (miPressY > miCurrentY) std::swap(miPressY, miCurrentY);
    std::array<Crew*, PlayerOrder_CrewList> inside{};
    const int32_t n =
        mCollectCrew(miPressX, miPressY, miCurrentX, miCurrentY, inside.data(), PlayerOrder_CrewList);
    // An order is taken only when the rectangle holds at least one crew member. An empty rectangle
    // posts nothing, and a full queue drops the selection.
    PlayerOrder* order = n > 0 ? XPlayer().mNewOrder() : nullptr;
    if (order) {
      order->type = kOrderSelectList;
      // Each entry is the crew index from mGetCrewIndex, cut to 16 bits; code holds the count, at
      // most PlayerOrder_CrewList.
      for (int32_t i = 0; i < n; ++i)
        order->crewList[static_cast<size_t>(i)] =
            static_cast<uint16_t>(XWorld().moObjectManager.mGetCrewIndex(inside[static_cast<size_t>(i)]));
      order->code = n;
      XTrace("Interface: order 10 posted, %d crew members", n);
    }
  }
  // Capture is released only when this element holds it. The drag flag is cleared in every case,
  // also when no drag ran.
  if (mouse.mpCaptured == this) mouse.mpCaptured = nullptr;
  miDragging = 0;
}

void WorldView::mOnLeftClick() {
  mIssueCommand(WorldView_ClickSingle);
}

void WorldView::mOnLeftDoubleClick() {
  mIssueCommand(WorldView_ClickDouble);
}

void WorldView::mOnRightButtonDown() {
  const InterfaceMouseState& mouse = mpOwner->moMouse;
  // Uses the event's screen position and the hovered object, which may be null.
  mInterface()->mOpenContextMenu(mouse.miEventX, mouse.miEventY, XMainView().mGetHoveredObject());
}

int32_t WorldView::mAcceptDrop(ControlPanelEquipmentSlot* slot) {
  mpDroppedSlot = slot;
  // The slot's crew member and number: the dragged item's holder among the
  // crew the control panel shows.
  mpDroppedCrew = nullptr;
  // Both are cleared on every drop, so a failed lookup leaves mpDroppedCrew null and the drop
  // modes in mIssueCommand post nothing.
  miDroppedSlot = 0;
  const Object* item = mInterface()->mGetDraggedItem();
  std::array<Crew*, ControlPanel_CrewPanels> crew{};
  // Without a dragged item the count is 0 and no search runs.
  const int32_t count = item ? mInterface()->mGetCrewMembers(crew.data()) : 0;
  // The break leaves only the slot loop; the outer condition then stops the crew loop. The first
  // crew member and its lowest slot holding the item win.
  for (int32_t i = 0; i < count && !mpDroppedCrew; ++i)
    for (int32_t s = 0; s < CrewInventory_Slots; ++s)
      if (crew[static_cast<size_t>(i)]->mIsSlotUsed(s) &&
          static_cast<const Object*>(crew[static_cast<size_t>(i)]->mGetSlotItem(s)) == item) {
        mpDroppedCrew = crew[static_cast<size_t>(i)];
        miDroppedSlot = s;
        break;
      }
  // Issued as a double click, so clickFlag is 0. The drop is reported as accepted (1) even when no
  // holder was found.
  mIssueCommand(WorldView_ClickDouble);
  return 1;
}

int32_t WorldView::mGetCursorId() {
  return XMainView().mGetPointerId();
}

void WorldView::mIssueCommand(int32_t kind) {
  // The order is taken first. With a full queue nothing else runs, not even the panel opening or
  // the click effect.
  PlayerOrder* order = XPlayer().mNewOrder();
  if (!order) return;
  order->type = kOrderNothing;
  order->clickFlag = kind == WorldView_ClickSingle ? 1 : 0;
  MainView& view = XMainView();
  InGameInterface& ui = *mInterface();
  const InterfaceMouseState& mouse = mpOwner->moMouse;
  // The hovered scene item's object; the target of the entering orders falls
  // back on the object under the mouse.
  Object* item = view.mpHoveredItem ? view.mpHoveredObject : nullptr;
  Object* target = item ? item : view.mGetHoveredObject();
  // A drop found its crew member; the dropped slot keeps its last value.
  const bool dropped = mpDroppedCrew != nullptr;
  const int32_t mode = view.miCommandMode;
  switch (mode) {
    case WorldCommand_Move:
      // Move sends the group to the ground point under the mouse.
      order->type = kOrderGroup;
      order->point = view.moMouseGround;
      order->code = ObjectCommand_Goto;
      if (kind == WorldView_ClickSingle && XGameApp().miExplodeOnSingleClick) {
        // The effect is activated only when it was created.
        if (Object* effect =
                CreatePlacedObject(ObjectTypeEffect, kClickEffectSubtype, view.moMouseGround, 0, 1))
          effect->mActivate();
      }
      break;
    case WorldCommand_SelectCrew:
      // Needs a hovered scene item and sends its pool byte.
      if (!item) break;
      order->type = kOrderToggleCrew;
      order->bytes[0] = PoolByte(item);
      order->values[1] = 1;
      order->values[2] = 0;
      break;
    case WorldCommand_PickUp: {
      // Uses the object under the mouse rather than the scene item. It must be equipment, and the
      // first selected crew member takes it.
      Object* hovered = view.mGetHoveredObject();
      Crew* first = ui.mGetFirstSelectedCrewMember();
      if (!hovered || hovered->type != ObjectTypeEquipment || !first) break;
      order->type = kOrderPickUp;
      order->bytes[0] = PoolByte(first);
      order->values[1] = hovered->poolIndex;
      break;
    }
    case WorldCommand_Enter:
    case WorldCommand_EnterWithLockpicks:
      if (!target) break;
      order->type = kOrderGroup;
      SetTarget(*order, target);
      // Both enter modes share the same target and differ only in the command code.
      order->code = mode == WorldCommand_Enter ? ObjectCommand_Enter : ObjectCommand_EnterWithLockpicks;
      break;
    case WorldCommand_KickOut:
      if (!target) break;
      order->type = kOrderKickOut;
      SetTarget(*order, target);
      break;
    case WorldCommand_Attack:
      order->type = kOrderGroup;
      // The point comes from mScreenToWorld, which reads moCamera. Move instead uses the mouse
      // ground of the drawn camera. clickFlag is forced to 1 even on a double click.
      order->point = view.mScreenToWorld(mouse.miEventX, mouse.miEventY);
      order->code = ObjectCommand_Attack;
      if (item) SetTarget(*order, item);
      order->clickFlag = 1;
      break;
    case WorldCommand_OpenPanel:
      // Opens the panel for the scene item's linked object; the taken order still leaves with type
      // 0.
      if (item && item->linkedObject) ui.mOpenZarboPanel(item->linkedObject);
      break;
    case WorldCommand_DropItem:
      // Needs the holder found by mAcceptDrop. The slot number is cut to a byte, and the point
      // comes from the event position.
      if (!dropped) break;
      order->type = kOrderDropItem;
      order->bytes[0] = PoolByte(mpDroppedCrew);
      order->bytes[1] = static_cast<uint8_t>(miDroppedSlot);
      order->point = view.mScreenToWorld(mouse.miEventX, mouse.miEventY);
      break;
    case WorldCommand_UseItemOn:
      // Needs both a drop holder and a target; values carry the target's full type and pool index.
      if (!dropped || !target) break;
      order->type = kOrderUseSlotOn;
      order->bytes[0] = PoolByte(mpDroppedCrew);
      order->bytes[1] = static_cast<uint8_t>(miDroppedSlot);
      order->values[1] = target->type;
      order->values[2] = target->poolIndex;
      break;
    case WorldCommand_Wirecutters:
    case WorldCommand_Crowbar: {
      if (!item) break;
      const int32_t subtype = mode == WorldCommand_Wirecutters ? kWirecutters : kCrowbar;
      // One entry larger than the panel count and zero-filled, so entries that
      // mGetSelectedCrewMembers leaves unwritten are null and skipped.
      std::array<Crew*, ControlPanel_CrewPanels + 1> selected{};
      ui.mGetSelectedCrewMembers(selected.data());
      Crew* user = nullptr;
      for (Crew* crew : selected)
        if (crew && crew->mHasEquipment(subtype)) {
          user = crew;
          break;
        }
      // With no selected crew member carrying the tool, no order type is set.
      if (!user) break;
      order->type = kOrderUseCarriedOn;
      order->values[0] = user->poolIndex;
      order->values[1] = subtype;
      order->values[2] = item->type;
      order->values[3] = item->poolIndex;
      break;
    }
    default:
      break;
  }
  // Traced for every taken order, including type 0.
  XTrace("Interface: order %d posted (command mode %d)", order->type, mode);
}

}  // namespace zarbo
