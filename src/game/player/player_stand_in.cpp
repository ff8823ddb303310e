// Stand-in for the player's record until the player issue builds it: the
// level index and the cash, and the crew's hit points restored.
#include "game/core/game_app.h"
#include "game/core/world.h"
#include "game/objects/crew.h"
#include "game/player/player.h"

namespace zarbo {

void Player::mReset() {
  miLevelIndex = 0;
  miCash = XGameApp().miStartingCash;
  mResetForLevel();
}

void Player::mResetForLevel() {}

void Player::mApplyOrders() {
  ++miOrdersApplied;
}

void Player::mRefreshLevelStartCopy() {
  miLevelStartCash = miCash;
}

void Player::mRestoreLevelStartCash() {
  miCash = miCashAtLevelStart;
}

void Player::mRestoreCrewHealth() {
  for (Object* o = XWorld().moObjectManager.mGetFirstOfType(ObjectTypeCrew); o; o = o->mGetNextOfType()) {
    auto* crew = static_cast<Crew*>(o);
    if (crew->mIsInPlay()) crew->hitPoints = crew->maxHitPoints;
  }
}

void Player::mSpawnSelectedRecruits() {}

}  // namespace zarbo
