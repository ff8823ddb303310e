// The context menu: holding the right button over a building or a car opens
// up to six option icons around the pressed point; releasing the button over
// one gives the selected crew its order (case, rob, buy, recruit, be healed)
// or opens the robbery panel. A release anywhere else closes the menu.
// Options that do not apply are drawn with the "Unselectable" palette.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/in_game_interface_element.h"

namespace zarbo {

class ContextMenu;

// One option icon: its sprite frame of the context menu set and its place
// relative to the pressed point.
class ContextMenuOption : public InGameInterfaceLCDElementBase {
 public:
  ContextMenuOption(InGameInterface* owner, ContextMenu* menu, int32_t icon);

  // Frame, hit sprite and offset from the icon; hidden.
  int32_t mActivate() override;
  int32_t mIsSelected() override { return 0; }
  int32_t mWantsHighlight() override { return 1; }
  // The option's action.
  void mOnRightButtonUp() override = 0;
  // The offset from the icon's width and height (halves by arithmetic shift).
  virtual void mComputeOffset(int32_t w, int32_t h) = 0;
  // At the pressed point plus the offset.
  void mPlaceAt(int32_t x, int32_t y);

  Object* mTarget() const;
  // The single-click flag of the order: 0 while a Control key is held.
  static int32_t mSingleClickFlag();

  ContextMenu* mpMenu = nullptr;
  int32_t miIcon = 0;
  int32_t miOffsetX = 0, miOffsetY = 0;
};

class ContextMenuCaseOption : public ContextMenuOption {
 public:
  ContextMenuCaseOption(InGameInterface* owner, ContextMenu* menu) : ContextMenuOption(owner, menu, 3) {}
  void mComputeOffset(int32_t w, int32_t h) override;
  int32_t mIsEnabled() override;
  void mOnRightButtonUp() override;
};

class ContextMenuZarboOption : public ContextMenuOption {
 public:
  ContextMenuZarboOption(InGameInterface* owner, ContextMenu* menu) : ContextMenuOption(owner, menu, 4) {}
  void mComputeOffset(int32_t w, int32_t h) override;
  int32_t mIsEnabled() override;
  void mOnRightButtonUp() override;
};

class ContextMenuZarboPanelOption : public ContextMenuOption {
 public:
  ContextMenuZarboPanelOption(InGameInterface* owner, ContextMenu* menu)
      : ContextMenuOption(owner, menu, 6) {}
  void mComputeOffset(int32_t w, int32_t h) override;
  int32_t mIsEnabled() override;
  void mOnRightButtonUp() override;
};

class ContextMenuPurchaseOption : public ContextMenuOption {
 public:
  ContextMenuPurchaseOption(InGameInterface* owner, ContextMenu* menu) : ContextMenuOption(owner, menu, 1) {}
  void mComputeOffset(int32_t w, int32_t h) override;
  int32_t mIsEnabled() override;
  void mOnRightButtonUp() override;
};

class ContextMenuRecruitOption : public ContextMenuOption {
 public:
  ContextMenuRecruitOption(InGameInterface* owner, ContextMenu* menu) : ContextMenuOption(owner, menu, 2) {}
  void mComputeOffset(int32_t w, int32_t h) override;
  int32_t mIsEnabled() override;
  void mOnRightButtonUp() override;
};

class ContextMenuHealOption : public ContextMenuOption {
 public:
  ContextMenuHealOption(InGameInterface* owner, ContextMenu* menu) : ContextMenuOption(owner, menu, 5) {}
  void mComputeOffset(int32_t w, int32_t h) override;
  int32_t mIsEnabled() override;
  void mOnRightButtonUp() override;
};

// Not drawn itself; its options follow it in the interface's list, so an
// open menu lies over the world view and the panels before it.
class ContextMenu : public InGameInterfaceElement {
 public:
  explicit ContextMenu(InGameInterface* owner);

  // Nothing while open; else opens at the point for the target and shows
  // every option around it.
  void mOpen(int32_t x, int32_t y, Object* target);
  // When open: closed, every option hidden.
  void mClose();
  int32_t mIsOpen() const { return miOpen & 1; }
  // Closed, with no target.
  int32_t mReset() override;
  std::array<ContextMenuOption*, 6> mOptions() {
    return {&moCase, &moZarbo, &moZarboPanel, &moPurchase, &moRecruit, &moHeal};
  }

  Object* mpTarget = nullptr;  // the pressed point is the element's x, y
  int32_t miOpen = 0;
  ContextMenuCaseOption moCase;
  ContextMenuZarboOption moZarbo;
  ContextMenuZarboPanelOption moZarboPanel;
  ContextMenuPurchaseOption moPurchase;
  ContextMenuRecruitOption moRecruit;
  ContextMenuHealOption moHeal;
};

}  // namespace zarbo
