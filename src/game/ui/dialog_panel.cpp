#include "game/ui/dialog_panel.h"

namespace zarbo {

DialogPanel::~DialogPanel() {
  mFreeMessages();
}

void DialogPanel::mOpen(int32_t mode, Object* subject) {
  mpSubject = subject;
  miMode = mode;
  miOpen = 1;
}

void DialogPanel::mClose() {
  if (mpCurrent) mpCurrent->mStopVoice();
  mpCurrent = nullptr;
  mpProvider = nullptr;
  miOpen = 0;
}

int32_t DialogPanel::mReset() {
  mClose();
  mFreeMessages();
  return 1;
}

void DialogPanel::mFreeMessages() {
  mpCurrent = nullptr;
  PlayerMessageBase* m = moQueue.head;
  while (m) {
    PlayerMessageBase* next = m->mpoNext;
    delete m;
    m = next;
  }
  moQueue.head = moQueue.tail = nullptr;
  moQueue.count = 0;
}

void DialogPanel::mQueueMessage(PlayerMessageBase* message) {
  if (!message) return;
  message->mpoOwner = &moQueue;
  message->mpoNext = nullptr;
  message->mpoPrevious = moQueue.tail;
  if (moQueue.tail)
    moQueue.tail->mpoNext = message;
  else
    moQueue.head = message;
  moQueue.tail = message;
  ++moQueue.count;
  mOpen(DialogPanelMode_Message, nullptr);
  if (!mpCurrent) {
    mpCurrent = moQueue.head;
    mpCurrent->mPlayVoice();
  }
}

void DialogPanel::mNext() {
  if (miMode < DialogPanelMode_Message || miMode > DialogPanelMode_Question || !mpCurrent) return;
  mpCurrent->mStopVoice();
  if (mpCurrent->mpoNext) {
    mpCurrent = mpCurrent->mpoNext;
    mpCurrent->mPlayVoice();
  }
}

void DialogPanel::mPrevious() {
  if (miMode < DialogPanelMode_Message || miMode > DialogPanelMode_Question || !mpCurrent) return;
  mpCurrent->mStopVoice();
  if (mpCurrent->mpoPrevious) {
    mpCurrent = mpCurrent->mpoPrevious;
    mpCurrent->mPlayVoice();
  }
}

}  // namespace zarbo
