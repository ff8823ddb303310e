// The dialog panel: the window for dialogue lines, offers and questions that
// game code queues, and for buying, recruiting and paid services. Its pages,
// buttons and drawing come with the dialog panel itself; here are the queue
// of messages, the open state and mode, and moving through the queue.
#pragma once

#include <cstdint>

#include "game/player/player.h"
#include "game/ui/in_game_interface_element.h"

namespace zarbo {

enum DialogPanelMode : int32_t {
  DialogPanelMode_None = 0,
  DialogPanelMode_Purchase = 1,
  DialogPanelMode_Recruit = 2,
  DialogPanelMode_Message = 3,
  DialogPanelMode_Offer = 4,
  DialogPanelMode_Question = 5,
  DialogPanelMode_Service = 6,
};

class DialogPanel : public InGameInterfaceElement {
 public:
  using InGameInterfaceElement::InGameInterfaceElement;
  ~DialogPanel() override;

  void mOpen(int32_t mode, Object* subject);
  // Hides the panel; the queued messages stay queued.
  void mClose();
  // Closes the panel and frees every queued message.
  int32_t mReset() override;
  // Appends the message (the panel owns it from now on) and opens the panel
  // on messages; the first queued message becomes current when none is.
  void mQueueMessage(PlayerMessageBase* message);
  // In the message modes, the next newer message when there is one.
  void mNext();
  void mPrevious();
  void mFreeMessages();

  int32_t mIsOpen() const { return miOpen; }

  int32_t miOpen = 0;
  int32_t miMode = DialogPanelMode_None;
  Object* mpSubject = nullptr;
  Object* mpProvider = nullptr;
  PlayerMessageList moQueue{nullptr, nullptr, 0, 1};
  PlayerMessageBase* mpCurrent = nullptr;
};

}  // namespace zarbo
