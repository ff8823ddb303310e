// The law enforcers: the police, and the base of the guards.
#pragma once

#include "game/objects/person.h"

namespace zarbo {

class Law : public Person {
 public:
  Law() {
    responderLink.owner = this;
    chaserLink.owner = this;
  }
  int32_t mIsLawEnforcer() override { return 1; }
  int32_t mWeaponSkill() override { return 30; }
  int32_t mSearchValue() override { return 10; }
  Object* mGetChaseTarget() override { return mpoChaseTarget; }
  Object* mGetAlarmTarget() override { return mpoAlarmTarget; }
  int32_t mCountDownReplan() override { return --miReplanCounter <= 0 ? 1 : 0; }
  void mSetReplanCounter(int32_t n) override { miReplanCounter = n; }
  FixedVector3* mGetLastKnownPosition() override { return &moLastKnownPosition; }
  void mSetLastKnownPosition(const FixedVector3* point) override {
    if (point) moLastKnownPosition = *point;
  }
  void mSetLostTarget() override { miLostTarget = 1; }
  int32_t mHasLostTarget() override { return miLostTarget; }
  void mClearLostTarget() override { miLostTarget = 0; }
  int32_t mHasTarget() const override { return mpoChaseTarget || mpoAlarmTarget ? 1 : 0; }
  // Stand-in for the responders' heat behaviour until the police are built:
  // the heat handed over is kept and each call counted.
  void mAssignHeat(HeatSource* heat) override {
    heatSource = heat;
    ++miHeatsAssigned;
  }
  void mRespondToHeat(HeatSource*) override { ++miHeatResponses; }
  void mHeatEnded() override { ++miHeatsEnded; }

  Object* mpoChaseTarget = nullptr;
  Object* mpoAlarmTarget = nullptr;
  ObjectListNode responderLink;  // on the responders list of the object whose alarm it answers
  ObjectListNode chaserLink;     // on the chasers list of the crew member it chases
  int32_t miReplanCounter = 0;
  FixedVector3 moLastKnownPosition;
  int32_t miLostTarget = 0;
  int16_t mi16ResponderStrength = 0;
  int16_t mi16ResponderShare = 0;
  int32_t miHeatsAssigned = 0;
  int32_t miHeatResponses = 0;
  int32_t miHeatsEnded = 0;
};

}  // namespace zarbo
