/*
 * Adds the guard's own placement, stat ranges and looks on top of the shared law behaviour. Also
 * holds static helpers for any officer, guard or police: spawning a dog, taking on a chase or an
 * alarm, and dropping both. mRespond sets a target and links the officer into that target's
 * chasers or responders list. mRelease unlinks the officer from both lists and clears both
 * targets, which is why the chase path of mRespond starts with a release.
 */
#include "game/objects/guard.h"

#include <algorithm>

#include "game/world/world.h"
#include "game/world/world_math_tables.h"
#include "game/map/map.h"
#include "game/objects/crew.h"
#include "game/objects/dog.h"
#include "game/objects/polygonal_object.h"
#include "platform/dialogs.h"

namespace zarbo {

namespace {

// Only guard and police objects count as officers. Anything else, or null, gives null, so each
// static helper can refuse it early.
Law* Officer(Object* object) {
  return object && (object->type == ObjectTypeGuard || object->type == ObjectTypeLaw)
             ? static_cast<Law*>(object)
             : nullptr;
}

constexpr int32_t kGuardSpeed = 606;
constexpr int32_t kGuardRunSpeed = 2022;

}  // namespace

void Guard::mInit() {
  Law::mInit();
  mu8BuddyGroup = Guard_BuddyGroup;
}

void Guard::mRandomiseStats() {
  const PersonStatRanges& row = GuardStats(subtype);
  walkSpeed = static_cast<int16_t>(row.mRandomWalkSpeed());
  runSpeed = static_cast<int16_t>(row.mRandomRunSpeed());
  hitPoints = maxHitPoints = static_cast<int16_t>(row.mRandomHitPoints());
}

// Unlike Law::mPlace, no stats are drawn here. Walk and run speeds are fixed constants, and the
// heat strength comes from the Globals table by type instead of the fixed 20.
void Guard::mPlace(int32_t newFacing, int32_t link) {
  Person::mPlace(newFacing, link);
  walkSpeed = speed = kGuardSpeed;
  runSpeed = kGuardRunSpeed;
  size = FixedVector3(XFixed(0xC000), XFixed(0xC000), XFixed(0));
  flags |= (1u << 1) | (1u << 3);
  mi16KindValue = mHeatStrengthOf(type);
  mu8BuddyGroup = Guard_BuddyGroup;
  command = container ? PersonCommand_Null : PersonCommand_ToNode;
}

// Law::mActivate has already applied the police looks. Applying the guard's choice afterwards
// replaces them, and the world generator is advanced by both choices' draws.
void Guard::mActivate() {
  Law::mActivate();
  int32_t pageId = 7, group = 0;
  mChooseLooks(&pageId, &group);
  mApplyLooks(pageId, group);
}

// Subtypes 1..3 draw a group on their own page; subtype 1 uses groups 2 and 3 of the page that
// subtype 2 uses with 0 and 1. Any other subtype, 0 included, gets page 7, group 1 and makes no
// draw.
void Guard::mChooseLooks(int32_t* page, int32_t* group) {
  World& world = XWorld();
  switch (subtype) {
    case 1:
      *page = 85;
      *group = 2 + static_cast<int32_t>(world.mRandom(2));
      break;
    case 2:
      *page = 85;
      *group = static_cast<int32_t>(world.mRandom(2));
      break;
    case 3:
      *page = 94;
      *group = static_cast<int32_t>(world.mRandom(2));
      break;
    default:
      *page = 7;
      *group = 1;
  }
}

Object* Guard::mSpawnDog(Object* object, int32_t roll) {
  Law* officer = Officer(object);
  if (!officer) return nullptr;
  // The handler flag stays on the officer. An officer that once became a handler therefore gets a
  // dog again on later calls, even when roll is 0.
  if (roll && RuntimeRand() % 4 == 0) officer->flags |= ObjectFlag_DogHandler;
  if (!(officer->flags & ObjectFlag_DogHandler)) return nullptr;
  FixedVector3 south = officer->position;
  // One cell is 0x10000 raw. The clamp caps y at the last raw value of row MAP_SIZE-1, so for an
  // officer on the last row the dog lands in the officer's own row.
  south.y = XFixed(std::min(south.y.raw + 0x10000, ((MAP_SIZE - 1) << 16) | 0xffff));
  Object* dog = CreatePlacedObject(ObjectTypeDog, 1, south, officer->facing, 1);
  if (!dog) return nullptr;
  dog->mActivate();
  static_cast<Dog*>(dog)->mFollow(officer);
  officer->mpoDog = static_cast<Dog*>(dog);
  return dog;
}

int32_t Guard::mRespond(Object* officer, Object* object) {
  Law* law = Officer(officer);
  if (!law || !object || law->hitPoints <= 0) return 0;
  // Any heat the officer was answering is left first, since it now takes a chase or an alarm
  // instead.
  if (law->heatSource) {
    law->heatSource->mRemoveResponder(law);
    law->heatSource = nullptr;
  }
  if (law->mpoChaseTarget) return 0;
  if (object->mIsPolygonal()) {
    if (law->mpoAlarmTarget) return 0;
    static_cast<PolygonalObject*>(object)->moResponders.mAddToList(&law->responderLink);
    XTrace("Officer %d/%d: answers the alarm of %d/%d", law->type, law->poolIndex, object->type, object->poolIndex);
    law->mpoAlarmTarget = object;
    law->command = PersonCommand_LawStartChasingAlarm;
  } else {
    // The officer drops its old alarm or chase job and its list links before it is linked as a
    // chaser. Only a Crew target has a chasers list to join.
    mRelease(law);
    law->mpoChaseTarget = object;
    if (object->type == ObjectTypeCrew) static_cast<Crew*>(object)->moChasers.mAddToList(&law->chaserLink);
    law->moLastKnownPosition = object->position;
    XTrace("Officer %d/%d: chases %d/%d", law->type, law->poolIndex, object->type, object->poolIndex);
    law->command = PersonCommand_LawStartChasingCrew;
  }
  // Stopping the script lets the pursuit command just set be the one that runs next.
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
