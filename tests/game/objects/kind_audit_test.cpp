// The audit of the kinds: which class gives each slot its body, and which
// script codes a kind handles itself. A slot's body belongs to the class named
// in the pointer-to-member type of &Kind::slot, so a row fails to compile when
// a class gains or loses an override the table does not list.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "game/objects/object_kinds.h"
#include "game/script/script_commands.h"
#include "support/object_world.h"

namespace zarbo {
namespace {

template <class T>
struct DeclaringClass;
template <class C, class R, class... A>
struct DeclaringClass<R (C::*)(A...)> {
  using type = C;
};
template <class C, class R, class... A>
struct DeclaringClass<R (C::*)(A...) const> {
  using type = C;
};

#define SLOT(Kind, Slot, Owner)                                                     \
  static_assert(std::is_same_v<DeclaringClass<decltype(&Kind::Slot)>::type, Owner>, \
                #Kind "::" #Slot " has its body in " #Owner)

// Sprite objects and the kinds on them.
SLOT(SpriteObject, mInit, SpriteObject);
SLOT(SpriteObject, mPlace, SpriteObject);
SLOT(SpriteObject, mSubmitDraw, SpriteObject);
SLOT(SpriteObject, mIsSpriteObject, SpriteObject);
SLOT(SpriteObject, mScriptStart, SpriteObject);
SLOT(SpriteObject, mScriptProcess, SpriteObject);
SLOT(SpriteObject, mUpdate, Object);
SLOT(Effect, mHasHealthBar, Effect);
SLOT(Effect, mActivate, Effect);
SLOT(Effect, mInit, Effect);
SLOT(Effect, mUpdate, Effect);
SLOT(Effect, mPlace, Effect);
SLOT(Effect, mSubmitDraw, Effect);
SLOT(Effect, mTakeDamage, Object);
SLOT(Weapon, mInit, Weapon);
SLOT(Weapon, mUpdate, Weapon);
SLOT(Weapon, mPlace, Weapon);
SLOT(Weapon, mSubmitDraw, SpriteObject);
SLOT(Weapon, mHasHealthBar, Object);
SLOT(Decor, mHasHealthBar, Decor);
SLOT(Decor, mIsShop, Decor);
SLOT(Decor, mIsScanTarget, Decor);
SLOT(Decor, mCameraAlertLevel, Decor);
SLOT(Decor, mActivate, Decor);
SLOT(Decor, mInit, Decor);
SLOT(Decor, mUpdate, Decor);
SLOT(Decor, mPlace, Decor);
SLOT(Decor, mSubmitDraw, Decor);
SLOT(Decor, mOnFree, Decor);
SLOT(Decor, mTakeDamage, Decor);
SLOT(Decor, mWriteKindChunk, Decor);
SLOT(Decor, mReadKindChunk, Decor);
SLOT(Decor, mFreeRenderCache, Decor);
SLOT(Decor, mGetCachedModel, Decor);
SLOT(Equipment, mCanBeHitBy, Equipment);
SLOT(Equipment, mHasHealthBar, Equipment);
SLOT(Equipment, mOnPlaced, Equipment);
SLOT(Equipment, mBindListNodes, Equipment);
SLOT(Equipment, mActivate, Equipment);
SLOT(Equipment, mInit, Equipment);
SLOT(Equipment, mUpdate, Equipment);
SLOT(Equipment, mPlace, Equipment);
SLOT(Equipment, mSubmitDraw, SpriteObject);
SLOT(Equipment, mTakeDamage, Equipment);
SLOT(Equipment, mWriteKindChunk, Equipment);
SLOT(Equipment, mReadKindChunk, Equipment);
// Gates.
SLOT(Gate, mActivate, Gate);
SLOT(Gate, mInit, Gate);
SLOT(Gate, mUpdate, Gate);
SLOT(Gate, mPlace, Gate);
SLOT(Gate, mSubmitDraw, Gate);
SLOT(Gate, mOnFree, Gate);
SLOT(Gate, mCanBeHitBy, Gate);
SLOT(Gate, mHasHealthBar, Gate);
SLOT(Gate, mWriteKindChunk, Gate);
SLOT(Gate, mReadKindChunk, Gate);
SLOT(Gate, mIsScanTarget, Gate);
SLOT(Gate, mScriptStart, Gate);
SLOT(Gate, mScriptProcess, SpriteObject);
SLOT(Gate, mFreeRenderCache, Gate);
SLOT(Gate, mGetCachedModel, Gate);
SLOT(Gate, mSpareHook1, Gate);
SLOT(Gate, mShowsHealthNow, Object);
// Persons.
SLOT(Person, mIsPerson, Person);
SLOT(Person, mIsPersonKind, Person);
SLOT(Person, mHeatFlag, Person);
SLOT(Person, mHasPersonValue, Person);
SLOT(Person, mIsScanTarget, Person);
SLOT(Person, mInit, Person);
SLOT(Person, mUpdate, Person);
SLOT(Person, mActivate, Object);
SLOT(Person, mPlace, SpriteObject);
SLOT(Person, mSetCommand, Object);
SLOT(Person, mTakeDamage, Person);
SLOT(Person, mThreatLevel, Person);
SLOT(Person, mGoToBuddy, Person);
SLOT(Person, mBeAttracted, Person);
SLOT(Person, mGoToTarget, Person);
SLOT(Person, mWriteKindChunk, Person);
SLOT(Person, mReadKindChunk, Person);
SLOT(Person, mLeaveContainer, Person);
SLOT(Person, mHasTarget, Person);
SLOT(Person, mIsCrewMember, Person);
SLOT(Person, mScriptStart, Person);
SLOT(Person, mScriptProcess, Person);
SLOT(Crew, mScriptStart, Crew);
SLOT(Crew, mScriptProcess, Person);
SLOT(Civilian, mScriptStart, Person);
SLOT(Dog, mScriptProcess, Person);
SLOT(Law, mHasTarget, Law);
SLOT(Crew, mIsCrewMember, Crew);
SLOT(Crew, mForgetItem, Crew);
SLOT(Person, mForgetItem, Person);
SLOT(Crew, mUpdate, Crew);
SLOT(Dog, mUpdate, Dog);
SLOT(Guard, mUpdate, Person);
SLOT(Criminal, mUpdate, Criminal);
SLOT(Criminal, mGetDropCash, Criminal);
SLOT(Criminal, mWeaponSkill, Criminal);
SLOT(Dog, mIsScanTarget, Person);
SLOT(Law, mIsLawOfficer, Law);
SLOT(Law, mWeaponSkill, Law);
SLOT(Law, mGetChaseTarget, Law);
SLOT(Law, mGetAlarmTarget, Law);
SLOT(Law, mCountDownReplan, Law);
SLOT(Law, mSetReplanCounter, Law);
SLOT(Law, mGetLastKnownPosition, Law);
SLOT(Law, mSetLastKnownPosition, Law);
SLOT(Law, mSetLostTarget, Law);
SLOT(Law, mHasLostTarget, Law);
SLOT(Law, mClearLostTarget, Law);
SLOT(Law, mAssignHeat, Law);
SLOT(Law, mRespondToHeat, Law);
SLOT(Law, mHeatEnded, Law);
SLOT(Guard, mWeaponSkill, Guard);
SLOT(Guard, mIsLawOfficer, Law);
SLOT(Crew, mIsInPlay, Crew);
SLOT(Crew, mIsInWorld, Crew);
SLOT(Crew, mShowsHealthNow, Crew);
SLOT(Crew, mGetCrewFlag, Crew);
SLOT(Crew, mSetCrewFlag, Crew);
SLOT(Crew, mSetExitPoint, Crew);
SLOT(Crew, mIsMale, Crew);
SLOT(Crew, mInit, Crew);
SLOT(Crew, mPlace, Crew);
SLOT(Crew, mActivate, Crew);
SLOT(Crew, mCountDownCrewTimer, Crew);
SLOT(Crew, mTickRefusal, Crew);
// The crew's inventory, skills and wielding.
SLOT(Crew, mWeaponSkill, Crew);
SLOT(Crew, mFindChildOfType, Crew);
SLOT(Crew, mFindChild, Crew);
// The crew's orders, damage and the law.
SLOT(Crew, mGoToTarget, Crew);
SLOT(Crew, mCrewEnter, Crew);
SLOT(Crew, mEnter, Crew);
SLOT(Crew, mLeaveContainer, Crew);
SLOT(Crew, mSetCommand, Crew);
SLOT(Crew, mTakeDamage, Crew);
SLOT(Crew, mThreatLevel, Crew);
// Buildings and cars.
SLOT(PolygonalObject, mIsPolygonal, PolygonalObject);
SLOT(PolygonalObject, mHasLocks, PolygonalObject);
SLOT(PolygonalObject, mCanBeCased, PolygonalObject);
SLOT(PolygonalObject, mInit, PolygonalObject);
SLOT(PolygonalObject, mUpdate, PolygonalObject);
SLOT(PolygonalObject, mRaiseAlarm, PolygonalObject);
SLOT(PolygonalObject, mScriptStart, PolygonalObject);
SLOT(PolygonalObject, mScriptProcess, Object);
SLOT(PolygonalObject, mAfterRobbery, Object);
SLOT(PolygonalObject, mStartIdleAlarmTimer, Object);
SLOT(PolygonalObject, mSetLocksDisabled, PolygonalObject);
SLOT(PolygonalObject, mSetClassLocksDisabled, PolygonalObject);
SLOT(PolygonalObject, mSetFeatureLocksDisabled, PolygonalObject);
SLOT(PolygonalObject, mRemoveLocks, PolygonalObject);
SLOT(PolygonalObject, mRemoveClassLocks, PolygonalObject);
SLOT(PolygonalObject, mRemoveFeatureLocks, PolygonalObject);
SLOT(Building, mRaiseAlarm, PolygonalObject);
SLOT(Building, mCanBeHitBy, Building);
SLOT(Building, mIsBuilding, Building);
SLOT(Building, mHasInterior, Building);
SLOT(Building, mIsHospital, Building);
SLOT(Building, mIsUndergroundEntrance, Building);
SLOT(Building, mGetRequiredItem, Building);
SLOT(Building, mIsShop, Building);
SLOT(Building, mIsWorkable, Building);
SLOT(Building, mHasRecruits, Building);
SLOT(Building, mGetCurrentRecruit, Building);
// Cars.
SLOT(Car, mActivate, Car);
SLOT(Car, mInit, Car);
SLOT(Car, mUpdate, Car);
SLOT(Car, mPlace, Car);
SLOT(Car, mSubmitDraw, Car);
SLOT(Car, mOnFree, Car);
SLOT(Car, mCanBeCased, Car);
SLOT(Car, mCanBeRobbed, Car);
SLOT(Car, mIsWorkable, Car);
SLOT(Car, mTakeDamage, Car);
SLOT(Car, mGetPosition, Car);
SLOT(Car, mGoToTarget, Car);
SLOT(Car, mWriteKindChunk, Car);
SLOT(Car, mReadKindChunk, Car);
SLOT(Car, mAccepts, Car);
SLOT(Car, mOnEntered, Car);
SLOT(Car, mIsScanTarget, Car);
SLOT(Car, mSetCommand, Car);
SLOT(Car, mScriptStart, Car);
SLOT(Car, mScriptProcess, Car);
SLOT(Car, mHasInterior, Car);
SLOT(Car, mGetCachedModel, Car);
SLOT(Car, mFreeRenderCache, Car);
SLOT(Car, mShowsHealthNow, Object);
SLOT(Car, mIsPolygonal, PolygonalObject);
SLOT(Car, mHasLocks, PolygonalObject);
SLOT(Car, mRaiseAlarm, PolygonalObject);
SLOT(Car, mAlarmValue, Object);
SLOT(Car, mLeaveContainer, Object);
SLOT(Car, mEnter, Object);
// Buildings with their opening hours, and civilians.
SLOT(Building, mActivate, Building);
SLOT(Building, mInit, Building);
SLOT(Building, mUpdate, Building);
SLOT(Building, mPlace, Building);
SLOT(Building, mSubmitDraw, Building);
SLOT(Building, mOnFree, Building);
SLOT(Building, mCanBeCased, Building);
SLOT(Building, mCanBeRobbed, Building);
SLOT(Building, mAssignHeat, Building);
SLOT(Building, mGetResponder, Building);
SLOT(Building, mGetEntryPoint, Building);
SLOT(Building, mWriteKindChunk, Building);
SLOT(Building, mReadKindChunk, Building);
SLOT(Building, mHasActiveItemInside, Building);
SLOT(Building, mAlarmValue, Building);
SLOT(Building, mAdmit, Building);
SLOT(Building, mAfterRobbery, Building);
SLOT(Building, mScriptProcess, Building);
SLOT(Building, mHireCurrentRecruit, Building);
SLOT(Building, mRespondToHeat, Object);
SLOT(Equipment, mOnFree, Equipment);
SLOT(Civilian, mIsMale, Civilian);
SLOT(Civilian, mActivate, Civilian);
SLOT(Civilian, mInit, Civilian);
SLOT(Civilian, mUpdate, Civilian);
SLOT(Civilian, mPlace, Civilian);
SLOT(Civilian, mHeatEnded, Civilian);
SLOT(Civilian, mGetDropCash, Civilian);
SLOT(Civilian, mCmd_Fearful, Civilian);
// Emitters.
SLOT(Emitter, mActivate, Emitter);
SLOT(Emitter, mInit, Emitter);
SLOT(Emitter, mUpdate, Emitter);
SLOT(Emitter, mPlace, Emitter);
SLOT(Emitter, mSubmitDraw, Emitter);
SLOT(Emitter, mWriteKindChunk, Emitter);
SLOT(Emitter, mReadKindChunk, Emitter);
SLOT(Emitter, mScriptStart, Emitter);
SLOT(Emitter, mScriptProcess, Object);

// The law enforcers and their dogs.
SLOT(Law, mBindListNodes, Law);
SLOT(Law, mInit, Law);
SLOT(Law, mPlace, Law);
SLOT(Law, mActivate, Law);
SLOT(Law, mTakeDamage, Law);
SLOT(Law, mStartDying, Law);
SLOT(Law, mOnKilled, Law);
SLOT(Law, mSetCommand, Law);
SLOT(Law, mScriptStart, Law);
SLOT(Law, mScriptProcess, Law);
SLOT(Law, mThreatLevel, Law);
SLOT(Law, mCmd_ToHeat, Law);
SLOT(Law, mCmd_AtHeat, Law);
SLOT(Law, mCmd_Attack, Law);
SLOT(Law, mCmd_LawPursuit, Law);
SLOT(Law, mRandomiseStats, Law);
SLOT(Guard, mInit, Guard);
SLOT(Guard, mPlace, Guard);
SLOT(Guard, mActivate, Guard);
SLOT(Guard, mTakeDamage, Law);
SLOT(Guard, mStartDying, Law);
SLOT(Guard, mRandomiseStats, Guard);
SLOT(Dog, mInit, Dog);
SLOT(Dog, mPlace, Dog);
SLOT(Dog, mActivate, Dog);
SLOT(Dog, mTakeDamage, Dog);
SLOT(Dog, mHeatEnded, Dog);
SLOT(Dog, mKnockOut, Dog);
SLOT(Dog, mStartDying, Dog);
SLOT(Criminal, mActivate, Criminal);
SLOT(Criminal, mInit, Criminal);
SLOT(Criminal, mPlace, Criminal);
SLOT(Criminal, mTakeDamage, Criminal);
SLOT(Criminal, mHeatEnded, Criminal);
SLOT(Criminal, mScriptStart, Criminal);
SLOT(Criminal, mScriptProcess, Criminal);
SLOT(Criminal, mCmd_Attack, Criminal);
SLOT(Criminal, mCmd_FleeCrime, Criminal);
SLOT(Criminal, mCmd_Hide, Criminal);

#undef SLOT

// The script codes a kind handles itself; every other code goes to the base.
// Type 0 stands for every sprite kind.
struct ScriptRow {
  int32_t type;
  int32_t code;
  bool changesSprite;  // its start or process changes the action, page or script position
};
constexpr ScriptRow kScriptRows[] = {
    {0, 6, true},                 // Play Anim
    {0, 7, true},                 // Set Sprite
    {ObjectTypeGate, 64, false},  // Open Gate
    {ObjectTypeGate, 65, false},  // Close Gate
    // Persons: waits in place, walks, pace, facing, buddies, bribes, the crew.
    {ObjectTypeCivilian, 1, false},   // Goto Point (no route here: the twins stand alike)
    {ObjectTypeCivilian, 2, true},    // Pause
    {ObjectTypeCivilian, 3, true},    // Random Pause
    {ObjectTypeCivilian, 5, true},    // Stop
    {ObjectTypeCivilian, 8, true},    // Wander
    {ObjectTypeCivilian, 9, true},    // Wander Until
    {ObjectTypeCivilian, 10, true},   // Wander Event
    {ObjectTypeCivilian, 11, true},   // Wait Until
    {ObjectTypeCivilian, 12, true},   // Wait Event
    {ObjectTypeCivilian, 13, true},   // Wait Crew In Range
    {ObjectTypeCivilian, 14, false},  // Enter (Teleport)
    {ObjectTypeCivilian, 18, true},   // Join Crew
    {ObjectTypeCivilian, 20, false},  // Walk
    {ObjectTypeCivilian, 21, false},  // Run
    {ObjectTypeCivilian, 24, true},   // Call Buddies
    {ObjectTypeCivilian, 28, true},   // Legal Path
    {ObjectTypeCivilian, 29, true},   // Illegal Path
    {ObjectTypeCivilian, 30, true},   // Legal Road
    {ObjectTypeCivilian, 31, true},   // Illegal Road
    {ObjectTypeCivilian, 32, false},  // Face Direction
    {ObjectTypeCivilian, 33, true},   // Goto Relative
    {ObjectTypeCivilian, 34, false},  // Return To Base
    {ObjectTypeCivilian, 59, true},   // Wander Crew In Range
    {ObjectTypeCivilian, 60, true},   // Wander Not Event
    {ObjectTypeCivilian, 69, false},  // Goto Object
    {ObjectTypeCivilian, 72, true},   // Wander For
    {ObjectTypeCivilian, 92, false},  // Set Buddy Group
    {ObjectTypeCivilian, 96, false},  // Set Bribable
    {ObjectTypeCivilian, 97, false},  // Jump If Bribable
    {ObjectTypeCrew, 18, true},       // Join Crew: joins and ends the script
    {ObjectTypeLaw, 49, false},       // Attack Crew
    {ObjectTypeGuard, 49, false},     // Attack Crew
    {ObjectTypeCriminal, 42, false},  // Attack
    {ObjectTypeCriminal, 49, false},  // Attack Crew
};

const ScriptRow* FindRow(int32_t type, int32_t code) {
  for (const ScriptRow& row : kScriptRows)
    if (row.code == code && (row.type == 0 || row.type == type)) return &row;
  return nullptr;
}

// What a start and a process of a code leave in a sprite object.
struct SpriteState {
  int32_t action;
  const void* page;
  int32_t instruction;
  int32_t halted;
  int32_t command;
  bool operator==(const SpriteState&) const = default;
};

SpriteState StateOf(const SpriteObject& object) {
  return SpriteState{object.mGetAction(), object.mGetLayer(0).mpPage, object.script.mGetInstructionIndex(),
                     object.script.haltedFlag, object.command};
}

// Every code on a kind and on a twin that gets only the root handlers: codes
// outside the table end the same way, the sprite codes of the table do not.
TEST(KindAudit, ScriptCodesOutsideTheTableReachOnlyTheBase) {
  ObjectWorld world;
  SpritePage* first = world.mFakePage(21, 1, {{5, 0, {FakeFrame{1, 1, 0, 0}}}});
  world.mFakePage(20, 1, {{5, 0, {FakeFrame{1, 1, 0, 0}}}});
  Script& script = world.map().scripts[0];
  script.count = 1;
  for (int32_t type :
       {ObjectTypeEffect, ObjectTypeGate, ObjectTypeDecor, ObjectTypeEquipment, ObjectTypeCivilian}) {
    for (int32_t code = 1; code <= ScriptCommand_Last; ++code) {
      script.commands[0] = static_cast<uint8_t>(code);
      // An action or a page id; "JumpIfRandom" (83) gets a chance of 0, so that
      // both ends are the same.
      script.operands[0] = code == 83 ? 0 : 20;
      SpriteObject* pair[2] = {};
      for (SpriteObject*& object : pair) {
        object = static_cast<SpriteObject*>(world.objects().mCreateObject(type, 1, CellPoint(5, 5)));
        ASSERT_NE(object, nullptr);
        object->mSetAnimSet(first, 0, 5);
        object->script.mCallScript(world.map(), 0);
        object->script.mSetRunning(1);
        object->script.newInstructionFlag = 0;
      }
      const uint32_t seed = world.world->muRandomSeed;  // both draw the same numbers
      pair[0]->mScriptStart(code);
      if (!pair[0]->script.newInstructionFlag) pair[0]->mScriptProcess(code);
      world.world->muRandomSeed = seed;
      ScriptRootStart(*pair[1], code);
      if (!pair[1]->script.newInstructionFlag) ScriptRootProcess(*pair[1], code);
      const ScriptRow* row = FindRow(type, code);
      if (!row || !row->changesSprite)
        EXPECT_EQ(StateOf(*pair[0]), StateOf(*pair[1])) << type << " code " << code;
      else
        EXPECT_NE(StateOf(*pair[0]), StateOf(*pair[1])) << type << " code " << code;
      for (SpriteObject* object : pair) world.objects().mFreeObject(object);
    }
  }
}

}  // namespace
}  // namespace zarbo
