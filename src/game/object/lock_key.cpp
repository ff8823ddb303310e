/*
 * Implements the Key and Lock accessors. Each lock is looked up in the global data's lock table
 * through bits 0-10 of its definition word, with neutral values when the settings hold no global
 * data or no such lock. The name, class, skill and base time all come from that GlobalLock. The
 * feature index and icon go one step further and match the lock's name in the security feature
 * table. The per-mode queries read only the lock's own state and definition bits.
 */
#include "game/object/lock_key.h"

#include "game/data/game_settings.h"
#include "game/data/global_data.h"
#include "game/objects/equip_def.h"
#include "game/objects/security_feature.h"

namespace zarbo {

namespace {

const GlobalData* Data() {
  return XGameSettings().mFindGlobalData();
}

}  // namespace

int32_t Key::mGetItemIcon() const {
  const EquipDef* def = GetEquipDef(firstByte);
  return def ? def->mGetInGameIcon() : 0;
}

const GlobalLock* Lock::mGetGlobalLock() const {
  const GlobalData* data = Data();
  return data ? data->mGetLock(static_cast<uint16_t>(definition) & LockDefinition_GlobalMask) : nullptr;
}

int32_t Lock::mGetClass() const {
  const GlobalLock* global = mGetGlobalLock();
  // A stored class below 0 or above 5 comes back as 5 (no stage); mIsOfClass, by contrast,
  // compares the stored value unchecked.
  if (!global || global->miClass < LockClass_Personnel || global->miClass > LockClass_None)
    return LockClass_None;
  return global->miClass;
}

int32_t Lock::mIsOfClass(int32_t cls) const {
  const GlobalLock* global = mGetGlobalLock();
  return (global ? global->miClass : LockClass_None) == cls ? 1 : 0;
}

int32_t Lock::mGetRequiredSkill() const {
  const GlobalLock* global = mGetGlobalLock();
  return global ? global->mu8RequiredLevel : 0;
}

int32_t Lock::mGetBaseTime() const {
  const GlobalLock* global = mGetGlobalLock();
  // The unsigned 16-bit value is read as signed, so 0xffff gives a base time of -1.
  return global ? static_cast<int16_t>(global->mu16Value) : 0;
}

const char* Lock::mGetName() const {
  const GlobalLock* global = mGetGlobalLock();
  const GlobalData* data = Data();
  return global && data ? data->mGetGlobalString(global->mi16Name) : nullptr;
}

int32_t Lock::mGetFeatureIndex() const {
  const SecurityFeature* row = FindSecurityFeature(mGetName(), GlobalString_RecordSize);
  return row ? row->index : 0;
}

int32_t Lock::mGetFeatureIcon() const {
  const SecurityFeature* row = FindSecurityFeature(mGetName(), GlobalString_RecordSize);
  return row ? row->icon : SecurityFeature_DefaultIcon;
}

int32_t Lock::mIsActive(int32_t mode) const {
  // Any disabled or removed bit, in either mode, makes the lock inactive in both modes.
  if (state & LockState_Inactive) return 0;
  if (mode != 0 && mode != 1) return 0;
  // Mode 0 tests bit 11 and mode 1 tests bit 12; e.g. definition 0x1805 names GlobalLock 5 and is
  // enabled by day and at night.
  return (static_cast<uint16_t>(definition) & (LockDefinition_EnabledDay << mode)) ? 1 : 0;
}

void Lock::mMarkRevealed(int32_t mode) {
  state &= ~static_cast<uint32_t>(LockState_BeingCased);
  progress = 0;
  // A mode other than 0 or 1 sets no revealed bit, though the casing bit and counter are still
  // cleared.
  mSetModeBit(LockState_Revealed, mode);
}

}  // namespace zarbo
