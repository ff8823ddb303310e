#include "game/objects/guard.h"

#include "game/core/world.h"
#include "game/objects/crew.h"
#include "game/objects/polygonal_object.h"

namespace zarbo {

Object* Guard::mSpawnDog(Object* object, int32_t roll) {
  if (!object) return nullptr;
  World& world = XWorld();
  if (roll && world.mRandom(4) == 0) object->flags |= ObjectFlag_DogHandler;
  if (!(object->flags & ObjectFlag_DogHandler)) return nullptr;
  FixedVector3 beside = object->position;
  beside.x.mAddAssign(0x8000);
  Object* dog = world.moObjectManager.mCreateObject(ObjectTypeDog, 1, beside);
  if (!dog) return nullptr;
  dog->mActivate();
  dog->linkedObject = object;  // the handler it follows
  dog->mPlace(object->facing, 1);
  return dog;
}

namespace {

Law* Officer(Object* object) {
  return object && (object->type == ObjectTypeGuard || object->type == ObjectTypeLaw)
             ? static_cast<Law*>(object)
             : nullptr;
}

}  // namespace

int32_t Guard::mRespond(Object* officer, Object* object) {
  Law* law = Officer(officer);
  if (!law || !object) return 0;
  if (object->mIsPolygonal()) {
    if (law->mpoAlarmTarget || law->mpoChaseTarget) return 0;
    static_cast<PolygonalObject*>(object)->moResponders.mAddToList(&law->responderLink);
    law->mpoAlarmTarget = object;
    law->command = PersonCommand_LawStartChasingAlarm;
  } else {
    mRelease(law);
    law->mpoChaseTarget = object;
    if (object->type == ObjectTypeCrew) static_cast<Crew*>(object)->moChasers.mAddToList(&law->chaserLink);
    law->command = PersonCommand_LawStartChasingCrew;
  }
  law->script.mSetRunning(0);
  return 1;
}

void Guard::mRelease(Object* officer) {
  Law* law = Officer(officer);
  if (!law) return;
  if (law->responderLink.list) law->responderLink.list->mRemoveFromList(&law->responderLink);
  if (law->chaserLink.list) law->chaserLink.list->mRemoveFromList(&law->chaserLink);
  law->mpoAlarmTarget = nullptr;
  law->mpoChaseTarget = nullptr;
}

int32_t Guard::mIsPursuingCrew(const Object* officer) {
  if (!officer) return 0;
  return officer->command == PersonCommand_LawChaseCrew || officer->command == PersonCommand_LawStopAndShootCrew
             ? 1
             : 0;
}

}  // namespace zarbo
