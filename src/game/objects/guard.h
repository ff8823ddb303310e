// Guards: the law enforcers of a building.
#pragma once

#include "game/objects/law.h"

namespace zarbo {

class Guard : public Law {
 public:
  int32_t mWeaponSkill() override { return 15; }
  // Used for Guard and Law objects at level start with roll 0. With a non-zero
  // roll the object becomes a dog handler (flags bit 17) one time in four; a
  // dog handler gets a Dog (subtype 1) beside it that follows it. Returns the
  // dog, or null.
  static Object* mSpawnDog(Object* object, int32_t roll);
  // Stand-in until the law enforcers' behaviour is built: tells an officer
  // (guard or police) about a crew member to chase or a lockable object whose
  // alarm to answer; 1 when it took the job. An officer already answering an
  // alarm or chasing refuses an object.
  static int32_t mRespond(Object* officer, Object* object);
  // The officer leaves the crew member's chasers list and the object's
  // responders list.
  static void mRelease(Object* officer);
  // Whether the officer is after its crew member (chasing or shooting).
  static int32_t mIsPursuingCrew(const Object* officer);
};

}  // namespace zarbo
