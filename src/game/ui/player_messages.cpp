/*
 * Records the player's yes or no answer and passes it as 1 or 0 to the asking object, unless that
 * object was forgotten.
 */
#include "game/ui/player_messages.h"

#include "game/object/object.h"

namespace zarbo {

void PlayerQuestionMessage::mAccept() {
  miAnswered = 1;
  miAccepted = 1;
  if (mpAsking) mpAsking->mSetDialogAnswer(1);
}

void PlayerQuestionMessage::mDecline() {
  miAnswered = 1;
  miAccepted = 0;
  if (mpAsking) mpAsking->mSetDialogAnswer(0);
}

}  // namespace zarbo
