/*
 * Ties in-game elements to their owning InGameInterface. A left press takes the mouse capture, and
 * a left release over the same element after that press counts as a left click. A right release
 * closes the context menu. The sprite element puts its frame into the interface draw list, using
 * one of the interface's four palettes chosen by state: disabled first, then hover, then selected.
 */
#include "game/ui/in_game_interface_element.h"

#include "game/graphics/draw_items.h"
#include "game/graphics/draw_list.h"
#include "game/ui/in_game_interface.h"

namespace zarbo {

// Clearing all four flags keeps the element out of drawing, ticking, hover and hit tests until
// something turns them on. A null hit sprite makes mHitTest use the hit rectangle.
InGameInterfaceElement::InGameInterfaceElement(InGameInterface* owner) : InterfaceElement(owner) {
  mpHitSprite = nullptr;
  mSetAllFlags(0);
}

// The static cast holds because the constructor only accepts an InGameInterface as owner.
InGameInterface* InGameInterfaceElement::mInterface() const {
  return static_cast<InGameInterface*>(mpOwner);
}

void InGameInterfaceElement::mOnLeftButtonDown() {
  InterfaceMouseState& mouse = mpOwner->moMouse;
  // The capture is taken only when it is free, so an element that already holds it keeps it.
  if (!mouse.mpCaptured) mouse.mpCaptured = this;
  miPressed = 1;
}

void InGameInterfaceElement::mOnLeftButtonUp() {
  InterfaceMouseState& mouse = mpOwner->moMouse;
  // A captured element gets the release even when it lands elsewhere. mpElementHit is set by the
  // dispatcher's hit test for this event, so comparing with it blocks a click on a release off the
  // element.
  if (mouse.mpElementHit == this && miPressed) mOnLeftClick();
  miPressed = 0;
  if (mouse.mpCaptured == this) mouse.mpCaptured = nullptr;
}

void InGameInterfaceElement::mOnRightButtonUp() {
  mInterface()->mCloseContextMenu();
}

void InGameInterfaceLCDElementBase::mDraw() {
  if (!mpFrame) return;
  XInGameInterfaceDrawList().mAdd<DrawItemSprite>("InGameInterfaceLCDElementBase", mpOwner->mpView, mpFrame,
                                                  mGetStatePalette(), DrawPoint{miX, miY}, -1);
}

// A disabled element gets Unselectable even while hovered, and hover outranks selection. A palette
// entry stays null when its file did not load.
XDSPPalette* InGameInterfaceLCDElementBase::mGetStatePalette() {
  const InGameInterface* ui = mInterface();
  if (!mIsEnabled()) return ui->mapPalettes[InterfacePalette_Unselectable];
  if (miHovered) return ui->mapPalettes[InterfacePalette_MouseOver];
  if (mIsSelected()) return ui->mapPalettes[InterfacePalette_Selected];
  return ui->mapPalettes[InterfacePalette_Unselected];
}

// By default mIsHighlighted is nonzero only when mWantsHighlight opts in and the element is
// hovered.
int32_t InGameInterfaceLCDElementBase::mGetCursorId() {
  return mIsEnabled() && mIsHighlighted() ? InterfacePointer_Highlighted : InterfacePointer_Normal;
}

}  // namespace zarbo
