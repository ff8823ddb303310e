#include "game/objects/guard.h"

#include "game/core/world.h"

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

}  // namespace zarbo
