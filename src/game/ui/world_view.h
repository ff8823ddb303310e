// The world view element: the map area of the screen, above the control
// panel. A held left press drags a rectangle that selects the crew members
// inside it; a click or double click posts the order that the main view's
// command mode calls for; a right press opens the context menu over a
// building or car; an equipment icon dropped on it becomes a drop or use
// order. Every order is taken from the player's queue of four and is lost
// silently when the queue is full.
#pragma once

#include <cstdint>

#include "game/ui/in_game_interface_element.h"

namespace zarbo {

class Crew;

constexpr int32_t WorldView_BottomMargin = 110;  // the control panel's strip
constexpr int32_t WorldView_ClickDouble = 1;     // also a drop
constexpr int32_t WorldView_ClickSingle = 2;

class WorldView : public InGameInterfaceElement {
 public:
  using InGameInterfaceElement::InGameInterfaceElement;

  // The hit area is the view less its bottom 110 pixels.
  int32_t mActivate() override;
  int32_t mReset() override;
  // While dragging, follows the ground point under the mouse.
  int32_t mTick() override;
  // The selection rectangle and the frames of the crew inside it.
  void mDraw() override;
  void mOnLeftButtonDown() override;
  // Ends the rectangle and selects the crew inside it (order 10).
  void mOnLeftButtonUp() override;
  void mOnLeftClick() override;
  void mOnLeftDoubleClick() override;
  // Opens the context menu for the object under the mouse.
  void mOnRightButtonDown() override;
  // Drops the dragged slot's item here: issued as a double click -> 1.
  int32_t mAcceptDrop(ControlPanelEquipmentSlot* slot) override;
  int32_t mGetCursorId() override;

  // The order of the main view's command mode; kind 2 a single click, 1 a
  // double click or a drop.
  void mIssueCommand(int32_t kind);

  int32_t miDragging = 0;
  int32_t miPressX = 0, miPressY = 0;      // iso-plane pixels
  int32_t miCurrentX = 0, miCurrentY = 0;  // iso-plane pixels
  ControlPanelEquipmentSlot* mpDroppedSlot = nullptr;
  // The dropped slot's crew member and inventory slot, found when it was
  // dropped.
  Crew* mpDroppedCrew = nullptr;
  int32_t miDroppedSlot = 0;

 private:
  // The in-play crew members whose iso-plane point lies in the rectangle
  // (edges included), in the crew list's order, at most max -> their number.
  int32_t mCollectCrew(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Crew** out, int32_t max) const;
};

}  // namespace zarbo
