// Guards: the law enforcers of a building. They share the police's behaviour
// and differ in their tables, looks, weapon skill and placement.
#pragma once

#include "game/objects/law.h"

namespace zarbo {

class Guard : public Law {
 public:
  int32_t mWeaponSkill() override { return 15; }
  void mInit() override;
  void mPlace(int32_t newFacing, int32_t link) override;
  void mRandomiseStats() override;
  // The police activation, then the guard's own page: one draw more.
  void mActivate() override;
  void mChooseLooks(int32_t* page, int32_t* group);

  // An officer (guard or police) may become a dog handler: with a non-zero
  // roll one time in four. A handler gets a Dog (subtype 1) one cell south of
  // it (kept on the grid) that follows it. Returns the dog, or null.
  static Object* mSpawnDog(Object* object, int32_t roll);
  // Tells an officer about a crew member to chase or a lockable object whose
  // alarm to answer; 1 when it took the job. A dead officer, one already
  // chasing, and one answering an alarm told of an object refuse.
  static int32_t mRespond(Object* officer, Object* object);
  // The officer leaves the crew member's chasers list and the object's
  // responders list.
  static void mRelease(Object* officer);
  // Whether the officer is after its crew member (chasing or shooting).
  static int32_t mIsPursuingCrew(const Object* officer);
};

}  // namespace zarbo
