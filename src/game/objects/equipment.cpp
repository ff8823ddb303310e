/*
 * Gives equipment items their object behaviour. Activation looks up the item's definition row by
 * subtype and binds its sprite. Placement into an object arms mines, explosives and jammers
 * through their command, and use applies first aid, the police scanner or the Donut. Damage that
 * takes hit points to 0 or below records a kill, takes the item out of its holder and marks it for
 * freeing. TakeItemOutOfHolder detaches an item from its container, every person and the
 * selection.
 */
#include "game/objects/equipment.h"

#include <algorithm>
#include <climits>

#include "game/world/world.h"
#include "game/object/object_manager.h"
#include "game/objects/kind_chunk.h"
#include "game/objects/person.h"
#include "game/graphics/graphics_manager.h"
#include "platform/dialogs.h"
#include "zadu/chunk.h"

namespace zarbo {

void Equipment::mBindListNodes(Object* owner) {
  Object::mBindListNodes(owner);
  // Makes the building-list node name this object, just as the base nodes are bound.
  moItemLink.owner = owner;
}

void Equipment::mOnFree() {
  // Only a node already on a list is removed; a freed item on none is left alone.
  if (moItemLink.list) moItemLink.list->mRemoveFromList(&moItemLink);
}

void Equipment::mActivate() {
  Object::mActivate();
  // Subtype 0 or out of range leaves the definition, weapon definition and pose table all null,
  // and the accessors then report 0.
  mpoDef = GetEquipDef(subtype);
  mpoWeaponDef = mpoDef ? mpoDef->mpoWeaponDef : nullptr;
  mpiPoseActions = mpoDef ? mpoDef->mpiPoseActions : nullptr;
  miActive = 0;
  hitPoints = 100;
  mSetAnimSet(XGraphicsManager().mGetSpritePage(EquipmentSpritePage, 1), 0, subtype);
}

void Equipment::mInit() {
  mpoDef = nullptr;
  mpoWeaponDef = nullptr;
  miForSale = 0;
  miActive = 0;
  SpriteObject::mInit();
}

void Equipment::mPlace(int32_t newFacing, int32_t link) {
  SpriteObject::mPlace(newFacing, link);
  // Set after the base placement, so that it wins over any size the base sets.
  size = FixedVector3(XFixed(0x1000), XFixed(0x1000), XFixed(0));
  miForSale = 0;
  miActive = 0;
}

void Equipment::mTakeDamage(int32_t amount, Object* source) {
  // Shared weapons serve many persons at once and never break; an item at 0
  // is already on its way out and is not killed twice.
  if ((flags & (ObjectFlag_Immortal | ObjectFlag_SharedEquipment)) || hitPoints <= 0) return;
  const int32_t left = hitPoints - amount;
  // Saturated to int16, so 100 hit points hit by 150 store -50 instead of wrapping. The kill is
  // still taken from the unclamped left.
  hitPoints = static_cast<int16_t>(std::clamp<int32_t>(left, INT16_MIN, INT16_MAX));
  if (left > 0) return;
  XWorld().moKillStatistics.mRecordKill(this, source);
  // The item is detached from every holder and from the selection before it is marked for freeing.
  TakeItemOutOfHolder(this);
  mMarkForFree();
}

void Equipment::mOnPlaced() {
  switch (subtype) {
    case Equipment_ProximityMine:
      hitPoints = 100;
      command = EquipmentCommand_ProximityMineBecomingActive;
      break;
    case Equipment_Jammer:
      miActive = 1;
      command = EquipmentCommand_Jamming;
      break;
    case Equipment_Tnt:
      command = EquipmentCommand_ExplosivesWaitingToExplode;
      // Both are set, unlike the mines, whose maximum is left as it was.
      hitPoints = maxHitPoints = 120;
      break;
    case Equipment_SpiderMine:
      hitPoints = 100;
      command = EquipmentCommand_SpiderMineBecomingActive;
      break;
    default:
      break;
  }
}

void Equipment::mUseItem(Object* user) {
  Object* holder = container ? container : user;
  if (subtype == Equipment_FirstAid) {
    if (!holder) {
      XTrace("FirstAid used without a holder\n");
    } else if (holder->hitPoints < holder->maxHitPoints) {
      holder->hitPoints =
          static_cast<int16_t>(std::min<int32_t>(holder->hitPoints + 40, holder->maxHitPoints));
      TakeItemOutOfHolder(this);
      // A user other than the container may still hold the item, so it also drops its own
      // reference.
      if (user && user != holder) user->mForgetItem(this);
      mMarkForFree();
      mPlayUseSound(nullptr);
    }
  } else if (subtype == Equipment_PoliceScanner) {
    Player& player = XWorld().moPlayer;
    player.miPoliceScannerTime = Equipment_PoliceScannerTicks;
    XTrace("Police scanner on for %d ticks", player.miPoliceScannerTime);
  } else if (subtype == Equipment_Donut && holder) {
    // Costs the holder 1 hit point, with the Donut named as the source.
    holder->mTakeDamage(1, this);
    TakeItemOutOfHolder(this);
    if (user && user != holder) user->mForgetItem(this);
    mMarkForFree();
  }
  // Plays for every use, including a first aid that does nothing.
  mPlaySound(1);
}

void Equipment::mPlayUseSound(Object* target) {
  if (target && target->type == ObjectTypeGate) {
    const int32_t s = target->subtype;
    // Against gates with subtypes 15 to 30, 75 to 86 or 123 to 126, sound 2 plays before sound 1.
    if ((s >= 15 && s <= 30) || (s >= 75 && s <= 86) || (s >= 123 && s <= 126)) mPlaySound(2);
  }
  mPlaySound(1);
}

void Equipment::mWriteKindChunk(XChunk* file) {
  WriteKindBlock(file, [this](FILE* stream) {
    XChunk chunk;
    chunk.mBeginWrite(EquipmentChunk_ForSale, stream);
    chunk.mWriteU32(static_cast<uint32_t>(miForSale));
    chunk.mEndWrite();
  });
}

void Equipment::mReadKindChunk(XChunk* file) {
  ReadKindChunks(file, [this](uint16_t id, XChunk& chunk) {
    if (id != EquipmentChunk_ForSale) return false;
    int32_t value = 0;
    // Written unsigned and read signed, so the same bits come back. A short chunk keeps the
    // current value.
    if (chunk.mReadS32(&value)) miForSale = value;
    return true;
  });
}

void TakeItemOutOfHolder(Object* item) {
  if (!item) return;
  Object* holder = item->container;
  // The container both drops the item and forgets it in its inventory.
  if (holder) holder->mForgetItem(item);
  ObjectManager& objects = XWorld().moObjectManager;
  // Persons may hold an item that is not inside them (shared weapons).
  for (Object* o = objects.active.mGetFirst(); o; o = o->mGetNextActive())
    if (o != holder && o->mIsPerson()) o->mForgetItem(item);
  // Also detaches an item that is on a sibling list without a container.
  if (holder || item->siblingLink.list) item->mSetContainer(nullptr);
  // Clears the manager's selection if it is this item.
  if (objects.selected == item) objects.selected = nullptr;
}

}  // namespace zarbo
