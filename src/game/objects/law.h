// The law enforcers: the police, and the base of the guards. They answer
// heat, chase and shoot crew members, answer and cure the alarms of lockable
// objects and may lead a dog. The pursuit states (commands 94..102) run from
// Person::mUpdate through mCmd_LawPursuit.
#pragma once

#include "game/objects/person.h"

namespace zarbo {
class PolygonalObject;
}

namespace zarbo {

class Dog;

constexpr int32_t Law_BuddyGroup = 15;
constexpr int32_t Guard_BuddyGroup = 10;
constexpr int32_t Law_SharedShotgun = 1;
constexpr int32_t Law_ChaseReplanTicks = 40;
constexpr int32_t Law_FireCadence = 21;      // a shot every this many ticks
constexpr int32_t Law_ShoutTicks = 960;
constexpr int32_t Law_MaxCuring = 10;        // this many curing officers are one too many
constexpr int32_t Law_DogReach = 230400;     // 15 cells, squared, in 1/32 cell
constexpr int32_t Law_DropCash = 10;
constexpr int32_t Law_SpeedSetting = 36;

// The police rows: walk spread, run spread, hit-point base and spread.
struct LawStatRow {
  int32_t walkSpread, runSpread, hitPointsBase, hitPointsSpread;
};
// The row of a police subtype; a subtype without one takes row 1 (traced).
const LawStatRow& LawStats(int32_t subtype);
// The row of a guard subtype; likewise.
const PersonStatRanges& GuardStats(int32_t subtype);

class Law : public Person {
 public:
  Law() {
    responderLink.owner = this;
    chaserLink.owner = this;
  }
  void mBindListNodes(Object* owner) override;
  void mForgetObject(Object* freed) override;
  // A freed officer leaves the chasers and responders lists it is on.
  void mOnFree() override;
  void mInit() override;
  void mPlace(int32_t newFacing, int32_t link) override;
  void mActivate() override;
  void mTakeDamage(int32_t amount, Object* source) override;
  void mStartDying() override;
  void mOnKilled(int32_t leaveCorpse) override;
  int32_t mSetCommand(int32_t newCommand) override;
  void mScriptStart(int32_t code) override;
  void mScriptProcess(int32_t code) override;

  int32_t mIsLawOfficer() override { return 1; }
  int32_t mWeaponSkill() override { return 30; }
  int32_t mGetDropCash() override { return 10; }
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
  // Busy: chasing a crew member or answering an alarm.
  int32_t mHasTarget() const override { return mpoChaseTarget || mpoAlarmTarget ? 1 : 0; }
  // The state icon: 4 looking, 5 chasing, 7 on an alarm; else by the heat.
  int32_t mThreatLevel() override;

  // ---- heat (called by HeatSource) --------------------------------------------
  // Called to a heat: it becomes the officer's and the officer runs there.
  void mAssignHeat(HeatSource* heat) override;
  // The heat moved: after it again.
  void mRespondToHeat(HeatSource* heat) override;
  // The heat is over: back to the script, into the spawn source, or walking.
  void mHeatEnded() override;
  void mCmd_ToHeat() override;
  void mCmd_AtHeat() override;
  void mCmd_Attack() override;
  void mCmd_LawPursuit(int32_t pursuitCommand) override;

  // Back to what it did before: the script's current instruction again, or walking.
  void mResume();
  // Speeds and hit points drawn from the kind's table.
  virtual void mRandomiseStats();
  // The police's body page and palette group by subtype.
  void mChooseLooks(int32_t* page, int32_t* group);
  // Puts the page (or the default page) on layer 0 with its palette group.
  void mApplyLooks(int32_t pageId, int32_t group);
  // The heat strength of an object type from "Globals".
  static int16_t mHeatStrengthOf(int32_t type);

  // The officer's pursuit targets while still in play; a freed one is dropped.
  Object* mLiveChaseTarget();
  PolygonalObject* mLiveAlarmTarget();

  int32_t miAttackState = 0;
  int32_t miAttackFinished = 0;
  Dog* mpoDog = nullptr;
  int32_t miAttackTime = 0;
  ObjectListNode chaserLink;  // on the chasers list of the crew member it chases
  Object* mpoChaseTarget = nullptr;
  ObjectListNode responderLink;  // on the responders list of the object whose alarm it answers
  Object* mpoAlarmTarget = nullptr;
  int32_t miReplanCounter = 0;
  FixedVector3 moLastKnownPosition;
  int32_t miLostTarget = 0;
  int16_t mi16FireCadence = 0;
  int16_t mi16ShoutTimer = 0;
  int16_t mi16ResponderStrength = 0;
  int16_t mi16ResponderShare = 0;

 private:
  // Stands still and takes the next pursuit command.
  void mHaltFor(int32_t next);
  void mStartChasingCrew();
  void mChaseCrew();
  void mStopAndShootCrew();
  void mLostTarget();
  void mStartChasingAlarm();
  void mChaseAlarm();
  void mCureAlarm();
  // The crew member got into an object: answer that object's alarm instead.
  void mFollowIntoObject(Object* target);
  // The range field of the weapon in hand, else of the shared weapon.
  int32_t mWeaponRangeRaw();
  void mLeaveHeat();
};

}  // namespace zarbo
