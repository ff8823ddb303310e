// Dogs: guard dogs that follow their handler, chase what it sends them after
// and bite. A dog runs its own command word (DogCommand_*) instead of the
// person commands, and no script.
#pragma once

#include "game/objects/person.h"

namespace zarbo {

constexpr int32_t Dog_BiteTicks = 150;
constexpr int32_t Dog_BiteDamage = 5;
constexpr int64_t Dog_BiteReach = 65536;  // 8 cells, squared, in 1/32 cell
constexpr int32_t Dog_HitPoints = 75;
constexpr int32_t Dog_RunSpeed = 3236;
constexpr int32_t Dog_Page = 64;

class Dog : public Person {
 public:
  void mForgetObject(Object* freed) override;
  void mInit() override;
  void mPlace(int32_t newFacing, int32_t link) override;
  void mActivate() override;
  void mUpdate() override;
  void mTakeDamage(int32_t amount, Object* source) override;
  void mHeatEnded() override {}
  void mKnockOut(int32_t seconds) override;
  void mStartDying() override;

  // Follows the handler at its walking pace, a cell behind it.
  void mFollow(Object* handler);
  // Runs after the target.
  void mChase(Object* target);
  int32_t mIsChasing() const { return mpoChaseTarget ? 1 : 0; }
  // One step towards the target: stands within near, walks within far and
  // runs beyond (both in 1/32 cell). The squared distance to the target in
  // 1/32 cell, or -1 without a route, a finished search or a target.
  int64_t mMoveTowards(Object* target, int32_t near32, int32_t far32);

  int32_t miDogCommand = DogCommand_Follow;
  Object* mpoHandler = nullptr;
  Object* mpoChaseTarget = nullptr;
  int32_t miBiteCooldown = 0;
};

}  // namespace zarbo
