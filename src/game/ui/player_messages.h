// The messages the in-game interface makes: plain texts, and questions and
// offers that a person in the world asks and that the player answers in the
// dialog panel.
#pragma once

#include <cstdint>

#include "game/player/player.h"

namespace zarbo {

class Object;

class PlayerTextMessage : public PlayerMessageBase {
 public:
  using PlayerMessageBase::PlayerMessageBase;
};

class PlayerQuestionMessage : public PlayerMessageBase {
 public:
  PlayerQuestionMessage(uint16_t stringId, Object* asking) : PlayerMessageBase(stringId), mpAsking(asking) {}

  int32_t mIsAnswered() override { return miAnswered; }
  // Answers yes (accept) or no (decline) to the asking object.
  void mAccept() override;
  void mDecline() override;
  // 3 while unanswered, then 0.
  int32_t mGetReplyKind() override { return miAnswered ? 0 : 3; }
  void mForgetObject(Object* freed) override {
    if (mpAsking == freed) mpAsking = nullptr;
  }

  Object* mpAsking = nullptr;
  int32_t miAnswered = 0;
  int32_t miAccepted = 0;
};

class PlayerOfferMessage : public PlayerQuestionMessage {
 public:
  PlayerOfferMessage(uint16_t stringId, Object* asking, uint32_t price)
      : PlayerQuestionMessage(stringId, asking), muPrice(price) {}

  // 1 while unanswered, then 0.
  int32_t mGetReplyKind() override { return miAnswered ? 0 : 1; }
  int32_t mGetPrice() override { return static_cast<int32_t>(muPrice); }

  uint32_t muPrice = 0;  // dollars
};

}  // namespace zarbo
