/*
 * Loads and stores program settings under a fixed product path in two roots, machine and user,
 * through the settings store. XRegOpen opens both roots into the shared XRegState, then a product
 * key under each. Reads and writes go through the key of the setting's root, and XRegClose closes
 * keys before roots and then flushes both roots. Each XRegSetting names a value, a destination
 * buffer with its size, and a kind that fixes the store type the value must have. A root or key
 * that failed to open leaves its slot zero, and later calls report that as not open.
 */
#include "zadu/registry.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace zarbo {

namespace {

constexpr const char* kProductPath = "Software\\Morvelsoft\\Quorvex\\";

bool validRoot(int32_t root) {
  return root == XRegRoot_Machine || root == XRegRoot_User;
}

bool validKind(int32_t kind) {
  return kind >= XRegKind_Raw && kind <= XRegKind_Binary;
}

// A Raw setting takes its type from its size: a 4-byte destination is a dword value and any other
// size is binary. Every kind past String is binary.
uint32_t expectedType(const XRegSetting& setting) {
  switch (setting.kind) {
    case XRegKind_Raw:
      return setting.size == 4 ? XSettingsType_Dword : XSettingsType_Binary;
    case XRegKind_Dword:
      return XSettingsType_Dword;
    case XRegKind_String:
      return XSettingsType_String;
    default:
      return XSettingsType_Binary;
  }
}

// The record's destination size; a null destination holds nothing.
uint32_t destinationSize(const XRegSetting& setting) {
  if (!setting.destination || setting.size <= 0) return 0;
  return static_cast<uint32_t>(setting.size);
}

std::string valueName(const XRegSetting& setting) {
  return std::string(setting.name, strnlen(setting.name, sizeof setting.name));
}

void applyDefault(const XRegSetting& setting) {
  uint32_t size = destinationSize(setting);
  uint8_t* out = static_cast<uint8_t*>(setting.destination);
  if (size == 0) return;
  switch (setting.kind) {
    case XRegKind_Raw:
    case XRegKind_Dword:
      // Integer kinds take the low four bytes of defaultValue, least significant first, and zero
      // any further bytes: 0x12345678 into 6 bytes gives 78 56 34 12 00 00.
      for (uint32_t i = 0; i < size; ++i)
        out[i] = i < 4 ? static_cast<uint8_t>(setting.defaultValue >> (8 * i)) : 0;
      break;
    case XRegKind_String: {
      const char* text = static_cast<const char*>(setting.defaultData);
      // The copy stops short to leave room for the terminator: a default of "hello" in a 4-byte
      // buffer becomes "hel".
      size_t length = text ? strnlen(text, size - 1) : 0;
      if (length) std::memcpy(out, text, length);
      out[length] = 0;
      break;
    }
    default:
      // Other kinds copy exactly the destination's size from defaultData; with no default data the
      // destination is zeroed.
      if (setting.defaultData)
        std::memcpy(out, setting.defaultData, size);
      else
        std::memset(out, 0, size);
      break;
  }
}

}  // namespace

XRegState& XRegGetState() {
  static XRegState state;
  return state;
}

int32_t XRegCloseKey(XSettingsKey key) {
  // A zero key stands for nothing open and counts as a successful close.
  if (key == 0) return XReg_Ok;
  return XSettings().mClose(key) == XSettings_Ok ? XReg_Ok : XReg_CloseFailed;
}

int32_t XRegOpenProductKey(int32_t root, const char* subkey, XSettingsKey* key) {
  if (key) *key = 0;
  if (!validRoot(root)) return XReg_BadRoot;
  XRegState& state = XRegGetState();
  if (state.roots[root] == 0) return XReg_KeyNotOpen;
  std::string path = std::string(kProductPath) + (subkey ? subkey : "");
  SettingsStore& store = XSettings();
  XSettingsKey opened = 0;
  // An existing key is opened first and is created only when that fails; if both fail the result
  // is XReg_KeyFailed.
  if (store.mOpenKey(state.roots[root], path, &opened) != XSettings_Ok &&
      store.mCreateKey(state.roots[root], path, &opened) != XSettings_Ok)
    return XReg_KeyFailed;
  // A caller that passes no key only makes sure the key exists; the handle is closed at once.
  if (key)
    *key = opened;
  else
    store.mClose(opened);
  return XReg_Ok;
}

int32_t XRegCloseProductKeys() {
  XRegState& state = XRegGetState();
  int32_t result = XReg_Ok;
  for (XSettingsKey& key : state.keys) {
    // Every slot is zeroed even when its close fails, so the handle is not closed a second time.
    // The first failure is the one reported.
    if (XRegCloseKey(key) != XReg_Ok && result == XReg_Ok) result = XReg_CloseFailed;
    key = 0;
  }
  return result;
}

// Each root's key is opened on its own, so that one root that cannot be
// reached leaves the other usable; the first failure is the result.
int32_t XRegOpenProductKeys(const char* subkey) {
  XRegCloseProductKeys();
  XRegState& state = XRegGetState();
  int32_t result = XReg_Ok;
  for (int32_t root : {XRegRoot_Machine, XRegRoot_User}) {
    int32_t code = XRegOpenProductKey(root, subkey, &state.keys[root]);
    if (code != XReg_Ok && result == XReg_Ok) result = code;
  }
  return result;
}

// The machine root often cannot be opened with full access (an ordinary user);
// the user root and its settings key are opened all the same.
int32_t XRegOpen(const char* subkey) {
  XRegState& state = XRegGetState();
  XRegCloseProductKeys();
  for (XSettingsKey& root : state.roots) {
    XRegCloseKey(root);
    root = 0;
  }
  SettingsStore& store = XSettings();
  int32_t result = XReg_Ok;
  if (store.mOpenRoot(XSettingsRoot_Machine, &state.roots[XRegRoot_Machine]) != XSettings_Ok) {
    state.roots[XRegRoot_Machine] = 0;
    result = XReg_MachineRootFailed;
  }
  if (store.mOpenRoot(XSettingsRoot_User, &state.roots[XRegRoot_User]) != XSettings_Ok) {
    state.roots[XRegRoot_User] = 0;
    if (result == XReg_Ok) result = XReg_UserRootFailed;
  }
  int32_t keys = XRegOpenProductKeys(subkey);
  // A root failure outranks a key failure. With the machine root refused, its key reports
  // XReg_KeyNotOpen, but the caller sees XReg_MachineRootFailed.
  return result != XReg_Ok ? result : keys;
}

int32_t XRegClose() {
  XRegState& state = XRegGetState();
  int32_t result = XRegCloseProductKeys();
  for (XSettingsKey& root : state.roots) {
    if (XRegCloseKey(root) != XReg_Ok && result == XReg_Ok) result = XReg_CloseFailed;
    root = 0;
  }
  // Flushed even after a failed close, so that no written value is lost.
  SettingsStore& store = XSettings();
  for (int root : {XSettingsRoot_Machine, XSettingsRoot_User})
    if (store.mFlushRoot(root) != XSettings_Ok && result == XReg_Ok) result = XReg_FlushFailed;
  return result;
}

int32_t XRegReadValue(XRegSetting* setting, bool useDefault) {
  if (!setting) return XReg_BadKind;
  if (!validRoot(setting->root)) return XReg_BadRoot;
  XSettingsKey key = XRegGetState().keys[setting->root];
  if (key == 0) {
    // No settings key: the destination still gets its default when one is asked for.
    if (useDefault && validKind(setting->kind)) applyDefault(*setting);
    return XReg_KeyNotOpen;
  }
  if (!validKind(setting->kind)) return XReg_BadKind;

  // The value is read aside first, so that a value of the wrong type never
  // reaches the destination. No stored value is larger than the store's bound.
  uint32_t size = std::min(destinationSize(*setting), XSettingsMaxValueSize);
  std::vector<uint8_t> read(size);
  uint32_t type = XSettingsType_None;
  // got goes in as the buffer size and is then used as the count of bytes to copy. A null
  // destination reads into an empty buffer.
  uint32_t got = size;
  if (XSettings().mQueryValue(key, valueName(*setting), &type, read.data(), &got) != XSettings_Ok) {
    if (!useDefault) return XReg_Missing;
    applyDefault(*setting);
    return XReg_Ok;
  }
  // A value of the wrong type leaves the destination untouched unless a default is asked for, and
  // XReg_WrongType is returned either way.
  if (type != expectedType(*setting)) {
    if (useDefault) applyDefault(*setting);
    return XReg_WrongType;
  }
  uint8_t* out = static_cast<uint8_t*>(setting->destination);
  if (got) std::memcpy(out, read.data(), got);
  // A string without a terminator is cut to fit one: "abcdefgh" read into an 8-byte buffer ends as
  // "abcdefg", while "abc" gets its terminator at index 3.
  if (setting->kind == XRegKind_String && size > 0 && std::memchr(out, 0, got) == nullptr)
    out[std::min(got, size - 1)] = 0;
  return XReg_Ok;
}

int32_t XRegReadValues(XRegSetting* settings, int32_t count, bool useDefault) {
  if (count <= 0) return XReg_Ok;
  if (!settings) return XReg_BadKind;
  int32_t result = XReg_Ok;
  for (int32_t i = 0; i < count; ++i) {
    int32_t code = XRegReadValue(&settings[i], useDefault);
    // Every setting is read even after a failure. Unlike the open and close calls, this returns
    // the last failing code, not the first.
    if (code != XReg_Ok) result = code;
  }
  return result;
}

int32_t XRegWriteValue(const XRegSetting* setting) {
  if (!setting) return XReg_BadKind;
  if (!validRoot(setting->root)) return XReg_BadRoot;
  XSettingsKey key = XRegGetState().keys[setting->root];
  if (key == 0) return XReg_KeyNotOpen;
  if (!validKind(setting->kind)) return XReg_BadKind;
  uint32_t size = destinationSize(*setting);
  const uint8_t* data = static_cast<const uint8_t*>(setting->destination);
  std::vector<uint8_t> text;
  if (setting->kind == XRegKind_String) {
    // The string and its terminator; a buffer without one is cut at its size.
    const char* chars = static_cast<const char*>(setting->destination);
    // The string is stored with its terminator. A 4-byte buffer holding "abcd" with no terminator
    // stores five bytes, and a null destination stores only the terminator.
    size_t length = chars ? strnlen(chars, size) : 0;
    text.assign(data, data + length);
    text.push_back(0);
    data = text.data();
    size = static_cast<uint32_t>(text.size());
  }
  int stored = XSettings().mSetValue(key, valueName(*setting), expectedType(*setting), data, size);
  return stored == XSettings_Ok ? XReg_Ok : XReg_WriteFailed;
}

}  // namespace zarbo
