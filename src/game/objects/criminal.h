// Criminals: the city's other lawbreakers. They fight back when attacked,
// attack and rob on their scripts' orders, run from the law and hide.
#pragma once

#include "game/objects/person.h"

namespace zarbo {

constexpr int32_t Criminal_FleeTicks = 150;
constexpr int32_t Criminal_FleeOrder = 90;
constexpr int32_t Criminal_AttackOrder = 6;
constexpr int32_t Criminal_BuddyGroup = 5;

// The row of a criminal subtype; a subtype without one takes row 1 (traced).
const PersonStatRanges& CriminalStats(int32_t subtype);

class Criminal : public Person {
 public:
  void mActivate() override;
  void mInit() override;
  // The watch step, then the person's tick.
  void mUpdate() override;
  void mPlace(int32_t newFacing, int32_t link) override;
  void mTakeDamage(int32_t amount, Object* source) override;
  void mHeatEnded() override;
  void mScriptStart(int32_t code) override;
  void mScriptProcess(int32_t code) override;
  int32_t mGetDropCash() override { return 10; }
  int32_t mWeaponSkill() override;
  void mCmd_Attack() override;
  void mCmd_FleeCrime() override;
  void mCmd_Hide() override;
  void mRandomiseStats();

  // Starts or renews a flight from the heat's responder that sees it (from
  // the heat when none does) to a refuge.
  void mFlee();
  // Attacking, fleeing or hiding.
  int32_t mIsBusy() const;

  int32_t miFleeTimer = 0;
  int32_t miSpareWord = 0;
  int32_t miAttackMode = 0;  // 0 rob, else fight
  int32_t miAttackFinished = 0;
  int32_t miAttackCountdown = 0;  // ticks; -1 until the target is down
  FixedVector3 moTargetPosition;

 private:
  void mEndAttack();
  void mAttack(Object* victim, int32_t weaponIndex);
  // The heat's responder that sees it, or null.
  Object* mSeeingResponder() const;
};

}  // namespace zarbo
