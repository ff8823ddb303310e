// The program's settings: values of one key, "Software\Morvelsoft\Quorvex\"
// followed by a subkey the program names, opened under both the machine root
// and the user root of the settings service. Each setting is described by an
// XRegSetting record; every operation reports a small result code.
#pragma once

#include <cstdint>

#include "platform/settings_store.h"

namespace zarbo {

enum XRegRoot : int32_t { XRegRoot_Machine = 0, XRegRoot_User = 1 };

enum XRegKind : int32_t {
  XRegKind_Raw = 0,  // a DWORD when the size is 4, else a byte block
  XRegKind_Dword = 1,
  XRegKind_String = 2,  // size is the buffer's size, terminator included
  XRegKind_Binary = 3,
};

enum XRegResult : int32_t {
  XReg_Ok = 0,
  XReg_MachineRootFailed = 1,
  XReg_UserRootFailed = 2,
  XReg_CloseFailed = 3,
  XReg_FlushFailed = 4,
  XReg_KeyFailed = 5,  // the settings key could be neither opened nor created
  XReg_WriteFailed = 6,
  XReg_Missing = 7,  // missing (or larger than the destination) and no default asked for
  XReg_BadRoot = 8,
  XReg_BadKind = 9,
  XReg_KeyNotOpen = 10,
  XReg_WrongType = 11,  // stored with another type than the kind expects
};

struct XRegSetting {
  char name[32];
  int32_t root;  // an XRegRoot
  int32_t kind;  // an XRegKind
  int32_t size;  // of the destination in bytes
  void* destination;
  // The default: kinds 0 and 1 take the value itself, its bytes in
  // little-endian order (a size other than 4 takes as many of them as fit and
  // zero beyond); kind 2 takes the string `defaultData` points to (empty when
  // null); kind 3 takes `size` bytes from `defaultData` (zeros when null).
  uint32_t defaultValue;
  const void* defaultData;
};

// The two opened roots and the settings key under each; all 0 until opened.
struct XRegState {
  XSettingsKey roots[2] = {0, 0};
  XSettingsKey keys[2] = {0, 0};
  // Forgets every handle without closing it (a fresh settings service).
  void mReset() { *this = XRegState(); }
};
XRegState& XRegGetState();

// Opens both roots, each on its own, and the settings key under each that
// opened. Returns 1 when the machine root failed, else 2 when the user root
// failed, else the result of XRegOpenProductKeys.
int32_t XRegOpen(const char* subkey);
// Closes the settings keys and the roots, then flushes both roots; every step
// is taken, and the first failure is the result.
int32_t XRegClose();
int32_t XRegReadValue(XRegSetting* setting, bool useDefault);
// Reads every record; the last non-zero result, or 0.
int32_t XRegReadValues(XRegSetting* settings, int32_t count, bool useDefault);
int32_t XRegWriteValue(const XRegSetting* setting);

int32_t XRegOpenProductKeys(const char* subkey);
int32_t XRegOpenProductKey(int32_t root, const char* subkey, XSettingsKey* key);
int32_t XRegCloseProductKeys();
int32_t XRegCloseKey(XSettingsKey key);

}  // namespace zarbo
