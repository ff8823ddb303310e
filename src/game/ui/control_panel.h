// The control panel: the strip along the bottom of the in-game screen. It
// shows the game clock and the player's cash, holds the five crew-member
// panels with the equipment section and the mini map, and has a message line:
// two buttons that count and pick the player's two message lists, two that
// step to the older or newer message, a status line with the message's place
// in its list and the time it arrived, and a text box with the message.
//
// Every position is an offset from the panel's origin, which the interface
// sets to the view's bottom-left corner; the offsets are laid out for an
// 800-pixel-wide view and are not scaled.
#pragma once

#include <cstdint>

#include "game/ui/crew_panels.h"
#include "game/ui/in_game_interface_element.h"
#include "game/ui/mini_map.h"

namespace zarbo {

class Crew;
class PlayerMessageBase;
struct PlayerMessageList;
struct XDSPSurface;

constexpr int32_t ControlPanel_Frame = 3;  // of the control panel sprites
constexpr int32_t ControlPanel_TextBoxWidth = 267;
constexpr int32_t ControlPanel_TextBoxHeight = 76;

class ControlPanel;

// A button of the message line: a frame of the control panel element sprites
// at an offset from the panel's origin. Every click plays "IG.Next.Previous".
class ControlPanelMessageButton : public InGameInterfaceLCDElementBase {
 public:
  ControlPanelMessageButton(InGameInterface* owner, ControlPanel* panel, int32_t frame, int32_t offsetX,
                            int32_t offsetY);

  // Position and hit rectangle from the origin, the offset and the frame.
  void mSetOrigin(XDSPPoint origin) override;

 protected:
  // Takes the frame; 1.
  int32_t mTakeFrame();
  void mClickSound();

  ControlPanel* mpPanel = nullptr;
  int32_t miFrame = 0;
  int32_t miOffsetX = 0;
  int32_t miOffsetY = 0;
};

// Picks a message list: kind 0 shows its first message, kind 2 its last.
// Its count is drawn under it while the list is not empty; an empty list
// takes neither hover nor clicks.
class ControlPanelMessageListButton : public ControlPanelMessageButton {
 public:
  ControlPanelMessageListButton(InGameInterface* owner, ControlPanel* panel, int32_t kind);

  int32_t mActivate() override;
  int32_t mTick() override;
  void mDraw() override;
  int32_t mIsEnabled() override { return mCount() > 0 ? 1 : 0; }
  // The current message belongs to this button's list.
  int32_t mIsSelected() override;
  void mOnLeftClick() override;

  int32_t mCount() const;
  const PlayerMessageList& mList() const;

  int32_t miKind = 0;
};

class ControlPanelMessageList0Button : public ControlPanelMessageListButton {
 public:
  ControlPanelMessageList0Button(InGameInterface* owner, ControlPanel* panel)
      : ControlPanelMessageListButton(owner, panel, 0) {}
};

class ControlPanelMessageList2Button : public ControlPanelMessageListButton {
 public:
  ControlPanelMessageList2Button(InGameInterface* owner, ControlPanel* panel)
      : ControlPanelMessageListButton(owner, panel, 2) {}
};

// Steps the current message to its older neighbour.
class ControlPanelPreviousMessageButton : public ControlPanelMessageButton {
 public:
  ControlPanelPreviousMessageButton(InGameInterface* owner, ControlPanel* panel)
      : ControlPanelMessageButton(owner, panel, 0, 592, 26) {}

  int32_t mActivate() override;
  int32_t mIsEnabled() override;
  void mOnLeftClick() override;
};

// Steps the current message to its newer neighbour.
class ControlPanelNextMessageButton : public ControlPanelMessageButton {
 public:
  ControlPanelNextMessageButton(InGameInterface* owner, ControlPanel* panel)
      : ControlPanelMessageButton(owner, panel, 1, 610, 26) {}

  int32_t mActivate() override;
  int32_t mIsEnabled() override;
  void mOnLeftClick() override;
};

class ControlPanel : public InGameInterfaceLCDElementBase {
 public:
  explicit ControlPanel(InGameInterface* owner);

  // Takes frame 3; visible only: the panel's body takes no mouse events.
  int32_t mActivate() override;
  // Gives the text box back.
  int32_t mDeactivate() override;
  // No current message; the equipment section closed.
  int32_t mReset() override;
  // The background, clock, cash, status line and message text.
  void mDraw() override;
  // The panel's top-left corner; its children are placed from it.
  void mPlace(int32_t x, int32_t y);

  // The section of a crew-member panel: the slots hide while the panels
  // slide aside, and bind to the panel once they stop.
  void mOpenEquipmentSection(int32_t panel);
  void mCloseEquipmentSection();
  int32_t mAreCrewPanelsSliding() { return moCrewList.mIsSliding(); }

  // The place (0 for the first) of the current message in its list, -1 when
  // it is not found there; and the list's length.
  int32_t mFindCurrentPosition() const;

  XDSPSurface* mpTextBox = nullptr;
  int32_t miOriginX = 0;
  int32_t miOriginY = 0;
  ControlPanelCrewList moCrewList;
  ControlPanelEquipmentSection moEquipmentSection;
  ControlPanelMessageList2Button moList2Button;
  ControlPanelMessageList0Button moList0Button;
  ControlPanelPreviousMessageButton moOlderButton;
  ControlPanelNextMessageButton moNewerButton;
  MiniMap moMiniMap;
  PlayerMessageBase* mpCurrentMessage = nullptr;
  int32_t miEquipmentSectionOpen = 0;
};

}  // namespace zarbo
