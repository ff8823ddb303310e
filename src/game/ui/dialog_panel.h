// The dialog panel: the movable window for dialogue lines, offers and
// questions that game code queues, and for buying in a shop, recruiting and
// paid healing. A title line, a content area, five page buttons (previous,
// pay, next, yes, no) and a close button that shows only under the mouse.
// While it is open for buying or recruiting the game is paused.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/player/player.h"
#include "game/ui/in_game_interface_element.h"

namespace zarbo {

class Crew;
struct XDSPSurface;

enum DialogPanelMode : int32_t {
  DialogPanelMode_None = 0,
  DialogPanelMode_Purchase = 1,
  DialogPanelMode_Recruit = 2,
  DialogPanelMode_Message = 3,
  DialogPanelMode_Offer = 4,
  DialogPanelMode_Question = 5,
  DialogPanelMode_Service = 6,
};

enum DialogPanelButtonIndex : int32_t {
  DialogPanelButton_Previous = 0,
  DialogPanelButton_Pay = 1,
  DialogPanelButton_Next = 2,
  DialogPanelButton_Yes = 3,
  DialogPanelButton_No = 4,
  DialogPanelButton_Count = 5,
};

constexpr int32_t DialogPanel_StartX = 45;
constexpr int32_t DialogPanel_StartY = 144;
constexpr int32_t DialogPanel_Frame = 2;        // of the control panel sprites
constexpr int32_t DialogPanel_CloseFrame = 12;  // of the control panel sprites
constexpr int32_t DialogPanel_CloseX = 399;
constexpr int32_t DialogPanel_BrowsingState = 3;  // the purchase state while browsing
constexpr int32_t DialogPanel_NameTooLong = 506;  // the three name lengths together
// The global strings (numbers) of a service page's texts, by service state.
constexpr std::array<int32_t, 8> DialogPanel_ServiceTexts = {404, 405, 406, 410, 407, 408, 406, 410};

// The recruit page's name line: the first name, the nickname in double quotes
// and the surname, blanks between the parts that are there; "Name too long!"
// once the three lengths add up to 506 or more.
std::string DialogRecruitNameLine(std::string_view first, std::string_view nickname,
                                  std::string_view surname);
// A skill bar's width for a skill byte.
constexpr int32_t DialogSkillBarWidth(int32_t value) {
  return value * 95 / 100;
}

class DialogPanel;

class DialogPanelButton : public InGameInterfaceLCDElementBase {
 public:
  DialogPanelButton(InGameInterface* owner, DialogPanel* panel, int32_t index)
      : InGameInterfaceLCDElementBase(owner), mpPanel(panel), miIndex(index) {}

  // Frame, hit sprite and offset from the layout table; hidden.
  int32_t mActivate() override;
  int32_t mIsEnabled() override;
  int32_t mWantsHighlight() override { return 1; }
  void mOnLeftClick() override;
  void mOnLeftDoubleClick() override { mOnLeftClick(); }
  // At the panel's corner plus the offset.
  void mPlace(int32_t x, int32_t y);

  DialogPanel* mpPanel = nullptr;
  int32_t miIndex = 0;
  int32_t miOffsetX = 0;
  int32_t miOffsetY = 0;
};

class DialogPanelCloseButton : public InGameInterfaceLCDElementBase {
 public:
  DialogPanelCloseButton(InGameInterface* owner, DialogPanel* panel)
      : InGameInterfaceLCDElementBase(owner), mpPanel(panel) {}

  int32_t mActivate() override;
  // Modes 1, 2 and 6; in mode 3 once the last message is shown; never while
  // an offer or a question waits for its answer.
  int32_t mIsEnabled() override;
  // Only while hovered and enabled.
  void mDraw() override;
  // Closes the panel and frees the queue.
  void mOnLeftClick() override;
  void mOnLeftDoubleClick() override { mOnLeftClick(); }

  DialogPanel* mpPanel = nullptr;
};

class DialogPanel : public InGameInterfaceLCDElementBase {
 public:
  explicit DialogPanel(InGameInterface* owner);
  ~DialogPanel() override;

  // Corner (45, 144), the frame, the content view; hidden.
  int32_t mActivate() override;
  int32_t mDeactivate() override;
  // Closes the panel and frees every queued message.
  int32_t mReset() override;
  // Follows the current message's reply kind; moves while dragged.
  int32_t mTick() override;
  void mDraw() override;
  void mOnLeftButtonDown() override;
  void mOnLeftButtonUp() override;

  // Shows the panel in a mode for an object (see the modes' own set-up).
  void mOpen(int32_t mode, Object* subject);
  // Hides the panel and stops the voice-over; the queued messages stay
  // queued. Buying and recruiting un-pause the game.
  void mClose();
  // The object is freed: whatever here names it lets go of it.
  void mForgetObject(Object* freed);
  // Appends the message (the panel owns it from now on) and opens the panel
  // on messages; the oldest queued message becomes current when none is.
  void mQueueMessage(PlayerMessageBase* message);
  void mNext();
  void mPrevious();
  // Pay (and yes): buys, hires, pays the service or accepts the message.
  void mPay();
  // No: declines the message or the service.
  void mDecline();
  void mFreeMessages();
  // Moves the panel, its buttons and hit rectangle to a corner.
  void mPlaceAt(int32_t x, int32_t y);

  // ---- the state word ----
  int32_t mIsOpen() const { return static_cast<int32_t>(muState & 1u); }
  int32_t mIsDragging() const { return static_cast<int32_t>((muState >> 1) & 1u); }
  int32_t mGetMode() const { return static_cast<int32_t>((muState >> 2) & 0xfu); }
  int32_t mGetServiceState() const { return static_cast<int32_t>((muState >> 6) & 0xfu); }
  int32_t mGetPurchaseState() const { return static_cast<int32_t>((muState >> 10) & 0xfu); }
  void mSetOpen(int32_t on) { mSetBits(0, 1, on); }
  void mSetDragging(int32_t on) { mSetBits(1, 1, on); }
  void mSetMode(int32_t mode) { mSetBits(2, 0xf, mode); }
  void mSetServiceState(int32_t state) { mSetBits(6, 0xf, state); }
  void mSetPurchaseState(int32_t state) { mSetBits(10, 0xf, state); }

  // ---- what the buttons ask ----
  int32_t mIsButtonEnabled(int32_t index);
  int32_t mIsCloseEnabled();

  // ---- shop goods among the subject's children ----
  Object* mFirstForSale() const;
  Object* mNextForSale(const Object* item) const;
  Object* mPreviousForSale(const Object* item) const;
  // The healing cost of the provider's container (0 without a provider or
  // outside a building).
  int32_t mGetServicePrice() const;
  // The message's position in the queue counted from 1; 0 when not queued.
  int32_t mQueuePosition(const PlayerMessageBase* message) const;

  int32_t miGrabX = 0;
  int32_t miGrabY = 0;
  uint32_t muState = 0;
  Object* mpSubject = nullptr;
  Object* mpCurrentRecruit = nullptr;
  Object* mpProvider = nullptr;
  Object* mpCurrentItem = nullptr;
  XDSPSurface* mpContentView = nullptr;
  std::array<std::unique_ptr<DialogPanelButton>, DialogPanelButton_Count> mapButtons;
  std::unique_ptr<DialogPanelCloseButton> mpCloseButton;
  PlayerMessageList moQueue{nullptr, nullptr, 0, 1};
  PlayerMessageBase* mpCurrent = nullptr;

 private:
  void mSetBits(int32_t shift, uint32_t mask, int32_t value) {
    muState = (muState & ~(mask << shift)) | ((static_cast<uint32_t>(value) & mask) << shift);
  }
  void mStep(bool forward);
  void mDrawPurchasePage();
  void mDrawRecruitPage();
  void mDrawServicePage();
  void mDrawMessagePage();
  // Every crew member in play inside the provider's container gets the
  // service answer.
  void mAnswerService(int32_t answer);
  Object* mServiceContainer() const;
};

}  // namespace zarbo
