// Stand-in for the player: only what the object core asks of it, until the
// player itself is built.
#pragma once

#include <cstdint>

namespace zarbo {

class Player {
 public:
  // 1 when a crew member in play carries an Equipment of that subtype.
  int32_t mAnyCrewCarriesEquipment(int32_t subtype) const;

  // New game: level 0, the application's starting cash.
  void mReset();
  // Next level: messages, orders and recruits emptied.
  void mResetForLevel();
  // The pending orders, newest first.
  void mApplyOrders();
  // The level-start copy of the live values, and the cash taken back to it.
  void mRefreshLevelStartCopy();
  void mRestoreLevelStartCash();
  // Every crew member in play gets its full hit points.
  void mRestoreCrewHealth();
  // Places the selected recruits at the level's start.
  void mSpawnSelectedRecruits();

  int32_t miLevelIndex = 0;
  int32_t miCash = 0;
  int32_t miCashAtLevelStart = 0;
  int32_t miLevelStartCash = 0;  // the level-start copy's cash
  int32_t miOrdersApplied = 0;   // calls of mApplyOrders (until orders exist)
};

}  // namespace zarbo
