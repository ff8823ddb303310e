// The in-game interface's element classes: the root of every in-game
// element (press capture, drop hooks, pointer id) and the element that draws
// one sprite frame tinted by the palette of its state.
#pragma once

#include <cstdint>

#include "game/ui/interface_element.h"

namespace zarbo {

class ControlPanelEquipmentSlot;
class InGameInterface;
class Object;
struct XDSPPalette;

// Pointer ids of the game display's pointer set.
constexpr int32_t InterfacePointer_Normal = 1;
constexpr int32_t InterfacePointer_Highlighted = 18;

class InGameInterfaceElement : public InterfaceElement {
 public:
  // Linked into the interface's list hidden: invisible, inactive, not
  // hoverable and not clickable until activated or shown.
  explicit InGameInterfaceElement(InGameInterface* owner);

  // Takes the capture when nothing holds it.
  void mOnLeftButtonDown() override;
  // A click only when released over this element after pressing it; the
  // capture is released either way.
  void mOnLeftButtonUp() override;
  // Closes the context menu.
  void mOnRightButtonUp() override;

  virtual void mSetOrigin(XDSPPoint) {}
  virtual int32_t mCanAcceptDrop(Object*) { return 0; }
  virtual int32_t mAcceptDrop(ControlPanelEquipmentSlot*) { return 0; }
  virtual int32_t mGetCursorId() { return InterfacePointer_Normal; }

  InGameInterface* mInterface() const;

  int32_t miPressed = 0;
};

class InGameInterfaceLCDElementBase : public InGameInterfaceElement {
 public:
  using InGameInterfaceElement::InGameInterfaceElement;

  // One sprite item of the frame at (x, y) with the state palette; nothing
  // without a frame.
  void mDraw() override;
  int32_t mGetCursorId() override;

  virtual XDSPPalette* mGetStatePalette();
  virtual int32_t mIsEnabled() { return 1; }
  virtual int32_t mIsSelected() { return 0; }
  virtual int32_t mIsHighlighted() { return mWantsHighlight() ? miHovered : 0; }
  virtual int32_t mWantsHighlight() { return 0; }

  XDSPSpriteFrame* mpFrame = nullptr;
};

}  // namespace zarbo
