// Object type ids and the bits of the object flag word that the object core uses.
#pragma once

#include <cstdint>

namespace zarbo {

enum ObjectType : int32_t {
  ObjectTypeNone = 0,
  ObjectTypeCar = 1,
  ObjectTypeCrew = 2,
  ObjectTypeSprite = 3,  // obsolete, no pool
  ObjectTypeCivilian = 4,
  ObjectTypeEquipment = 5,
  ObjectTypeBuilding = 6,
  ObjectTypeLaw = 7,
  ObjectTypeEffect = 8,
  ObjectTypeGuard = 9,
  ObjectTypeGate = 10,
  ObjectTypeEmitter = 11,
  ObjectTypeDecor = 12,
  ObjectTypeDog = 13,
  ObjectTypeWeapon = 14,
  ObjectTypePolygonal = 15,  // abstract, no pool
  ObjectTypeCriminal = 16,
};

constexpr int32_t ObjectType_Count = 17;

// Bits of Object::flags used by the object core; the others belong to the kinds.
enum ObjectFlag : uint32_t {
  ObjectFlag_MarkedChild = 1u << 0,  // a child has bit 0
  ObjectFlag_Bit4 = 1u << 4,
  ObjectFlag_FreeAfterUpdate = 1u << 5,
  ObjectFlag_ChangedCell = 1u << 8,
  ObjectFlag_SharedEquipment = 1u << 9,
  ObjectFlag_NotInCells = 1u << 10,  // a building kept out of the map cells
  ObjectFlag_Bit16 = 1u << 16,
  ObjectFlag_DogHandler = 1u << 17,
  ObjectFlag_Answered = 1u << 18,
  ObjectFlag_AnswerYes = 1u << 19,
  ObjectFlag_Drawn = 1u << 20,
  ObjectFlag_Bit21 = 1u << 21,
  ObjectFlag_Bit22 = 1u << 22,
};

// The display name of a type ("Undefined" for ids without one).
const char* ObjectTypeName(int32_t type);
// The debug name of a subtype ("Undefined" for pairs without one).
const char* ObjectSubTypeName(int32_t type, int32_t subtype);

}  // namespace zarbo
