// Equipment items: what crew members carry, buy, drop and fire. An item has
// no per-tick behaviour; being put into an object arms mines, explosives and
// jammers, using it applies first aid or the Donut, and damage can destroy it.
#pragma once

#include "game/objects/equip_def.h"
#include "game/objects/sprite_object.h"

namespace zarbo {

struct WeaponDef;
class XChunk;

constexpr uint16_t EquipmentChunk_ForSale = 2450;
constexpr int32_t EquipmentSpritePage = 20;
// How long a used police scanner shows the police and the guards on the mini
// map: one game hour of the level's clock (60 game minutes of 30 ticks),
// 90 seconds of play at 20 ticks a second. The scanner is not used up; it
// can be used again at any time.
constexpr int32_t Equipment_PoliceScannerTicks = 1800;

enum EquipmentSubtype : int32_t {
  Equipment_PoliceScanner = 6,
  Equipment_FirstAid = 9,
  Equipment_BodyVest = 10,
  Equipment_ProximityMine = 19,
  Equipment_Jammer = 23,
  Equipment_Tnt = 36,
  Equipment_SpiderMine = 53,
  Equipment_Camera = 62,
  Equipment_HeatCure = 71,
  Equipment_Money = 73,
  Equipment_Donut = 76,
};

class Equipment : public SpriteObject {
 public:
  void mBindListNodes(Object* owner) override;
  void mActivate() override;
  void mInit() override;
  void mUpdate() override {}
  void mPlace(int32_t newFacing, int32_t link) override;
  int32_t mCanBeHitBy(Object*) override { return 0; }
  int32_t mHasHealthBar() override { return 0; }
  void mTakeDamage(int32_t amount, Object* source) override;
  void mWriteKindChunk(XChunk* file) override;
  void mReadKindChunk(XChunk* file) override;
  // Placement: the item was put into (or given to) an object.
  void mOnPlaced() override;
  // A freed item leaves the building list it waits on.
  void mOnFree() override;

  int32_t mNeedsTarget() const { return mpoDef && mpoDef->mNeedsTarget() ? 1 : 0; }
  int32_t mIsUsableAtOnce() const { return mpoDef && mpoDef->mIsUsedAtOnce() ? 1 : 0; }
  int32_t mHasPrice() const { return mpoDef && mpoDef->miPrice > 0 ? 1 : 0; }
  // The item was used by its holder (its container, else the user). A
  // police scanner shows the police and guards on the mini map for a game
  // minute and stays with its holder.
  void mUseItem(Object* user);
  // Sound 2 first against the gates it works on, then sound 1.
  void mPlayUseSound(Object* target);

  ObjectListNode moItemLink;  // a building's list of items waiting to be collected
  const EquipDef* mpoDef = nullptr;
  const WeaponDef* mpoWeaponDef = nullptr;
  int32_t miForSale = 0;  // a shop offers it
  int32_t miActive = 0;   // a jammer switched on
};

// Takes an item out of whatever holds it: its container's children and the
// container's inventory, and every person's hand and selection. Run before an
// item is removed, sold, given or moved.
void TakeItemOutOfHolder(Object* item);

}  // namespace zarbo
