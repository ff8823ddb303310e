/*
 * Tests the settings layer (the XReg calls) against the settings store of a headless backend. The
 * fixture clears the registry state around every test. Its helpers mPut and mGet go straight to
 * the store, so a test can seed values before XReg reads them and inspect what XReg wrote.
 * XRegOpen must succeed before reads and writes reach the store; before that, and after XRegClose,
 * they return XReg_KeyNotOpen. The tests cover string, DWORD and raw records, defaults, string
 * termination, and the error code that each failing store step produces.
 */
#include "zadu/registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/headless/headless_backend.h"

using namespace zarbo;

namespace {

// The tests rely on XRegOpen("Zarbo") using this same path: values seeded here with mPut are found
// by XRegReadValue, and mGet finds values written by XRegWriteValue.
constexpr const char* kKeyPath = "SOFTWARE\\MORVELSOFT\\QUORVEX\\ZARBO";

// The tests pass defaultValue for DWORD and raw records and defaultData for string records.
XRegSetting setting(const char* name, int32_t root, int32_t kind, int32_t size, void* destination,
                    uint32_t defaultValue = 0, const void* defaultData = nullptr) {
  // Value-initialisation zeroes every field that is not set below, including any padding in name.
  XRegSetting record = {};
  // snprintf cuts a name that is too long for the field and always ends it with a terminator.
  std::snprintf(record.name, sizeof record.name, "%s", name);
  record.root = root;
  record.kind = kind;
  record.size = size;
  record.destination = destination;
  record.defaultValue = defaultValue;
  record.defaultData = defaultData;
  return record;
}

class Registry : public ::testing::Test {
 protected:
  // Without this reset, a key left open by an earlier test would make the KeyNotOpen checks pass
  // or fail by test order; TearDown repeats the reset for the same reason.
  void SetUp() override { XRegGetState().mReset(); }
  void TearDown() override { XRegGetState().mReset(); }

  // Puts a value straight into the store, under the game's key of a root.
  void mPut(int root, const char* name, uint32_t type, const void* data, uint32_t size) {
    XSettingsKey rootKey = 0, key = 0;
    // ASSERT in a void helper returns only from mPut. The test is marked failed but carries on, so
    // a later failure may follow from this one.
    ASSERT_EQ(mBackend.mSettings.mOpenRoot(root, &rootKey), XSettings_Ok);
    ASSERT_EQ(mBackend.mSettings.mCreateKey(rootKey, kKeyPath, &key), XSettings_Ok);
    ASSERT_EQ(mBackend.mSettings.mSetValue(key, name, type, data, size), XSettings_Ok);
    mBackend.mSettings.mClose(key);
    mBackend.mSettings.mClose(rootKey);
  }
  // Reads a value straight from the store; its type and bytes, or "missing".
  std::string mGet(int root, const char* name, uint32_t* type) {
    XSettingsKey rootKey = 0, key = 0;
    // Open failures are ignored here; a failed query then turns the result into "missing".
    mBackend.mSettings.mOpenRoot(root, &rootKey);
    mBackend.mSettings.mOpenKey(rootKey, kKeyPath, &key);
    char buffer[256];
    // The size goes in as the buffer's capacity and comes back as the number of bytes stored.
    uint32_t size = sizeof buffer;
    int result = mBackend.mSettings.mQueryValue(key, name, type, buffer, &size);
    mBackend.mSettings.mClose(key);
    mBackend.mSettings.mClose(rootKey);
    // Building the string with an explicit size keeps embedded and trailing NULs, so a test can
    // check that a terminator was stored.
    return result == XSettings_Ok ? std::string(buffer, size) : "missing";
  }

  HeadlessBackend mBackend;
};

}  // namespace

TEST_F(Registry, OpenWriteReadAndClose) {
  ASSERT_EQ(XRegOpen("Zarbo"), XReg_Ok);
  char text[8] = "abc";
  // The buffer holds 8 bytes, but only "abc" and its terminator are written (4 bytes). mGet then
  // asks for "name" in lower case, so the store must match names regardless of case.
  XRegSetting name = setting("Name", XRegRoot_User, XRegKind_String, sizeof text, text);
  EXPECT_EQ(XRegWriteValue(&name), XReg_Ok);
  uint32_t type = 0;
  EXPECT_EQ(mGet(XRegRoot_User, "name", &type), std::string("abc\0", 4)) << "the terminator is stored";
  EXPECT_EQ(type, XSettingsType_String);

  uint32_t number = 0x01020304;
  XRegSetting dword = setting("Number", XRegRoot_Machine, XRegKind_Raw, 4, &number);
  EXPECT_EQ(XRegWriteValue(&dword), XReg_Ok);
  // A raw record of size 4 is stored as a DWORD in little-endian order: 0x01020304 becomes bytes
  // 04 03 02 01.
  EXPECT_EQ(mGet(XRegRoot_Machine, "Number", &type), "\x04\x03\x02\x01");
  EXPECT_EQ(type, XSettingsType_Dword);

  // Filling both destinations with junk means the reads below must overwrite them to pass.
  std::memset(text, 'x', sizeof text);
  number = 0;
  EXPECT_EQ(XRegReadValue(&name, false), XReg_Ok);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(XRegReadValue(&dword, false), XReg_Ok);
  EXPECT_EQ(number, 0x01020304u);

  EXPECT_EQ(XRegClose(), XReg_Ok);
  // Closing must release every handle, including both root handles.
  EXPECT_EQ(mBackend.mSettings.mOpenHandles(), 0u);
  EXPECT_EQ(XRegReadValue(&name, false), XReg_KeyNotOpen);
}

TEST_F(Registry, ReadsADwordSettingFromEachKindOfStoredValue) {
  struct Case {
    const char* what;
    uint32_t type;  // XSettingsType_None: not stored
    std::string stored;
    bool useDefault;
    int32_t code;
    uint32_t after;
  };
  // before is a sentinel that shows a destination left untouched; fallback is the record's
  // defaultValue.
  const uint32_t before = 0xAAAAAAAA, fallback = 77;
  const Case cases[] = {
      {"a DWORD", XSettingsType_Dword, std::string("\x05\0\0\0", 4), false, XReg_Ok, 5},
      {"missing", XSettingsType_None, "", false, XReg_Missing, before},
      {"missing, with default", XSettingsType_None, "", true, XReg_Ok, fallback},
      // A short string fits the 4-byte buffer but has the wrong type: what was
      // read never reaches the destination.
      {"short string", XSettingsType_String, std::string("abc\0", 4), false, XReg_WrongType, before},
      {"short string, with default", XSettingsType_String, std::string("abc\0", 4), true, XReg_WrongType,
       fallback},
      // A longer one does not fit, which counts as missing.
      {"long string", XSettingsType_String, "abcdefgh", false, XReg_Missing, before},
      {"long string, with default", XSettingsType_String, "abcdefgh", true, XReg_Ok, fallback},
  };
  ASSERT_EQ(XRegOpen("Zarbo"), XReg_Ok);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case uses its own description as the value name, so one case's stored value cannot leak
    // into the next.
    if (c.type != XSettingsType_None)
      mPut(XRegRoot_User, c.what, c.type, c.stored.data(), static_cast<uint32_t>(c.stored.size()));
    uint32_t value = before;
    XRegSetting record = setting(c.what, XRegRoot_User, XRegKind_Dword, 4, &value, fallback);
    // With useDefault set, the fallback lands even when the result is XReg_WrongType. The returned
    // code and the written value are independent.
    EXPECT_EQ(XRegReadValue(&record, c.useDefault), c.code);
    EXPECT_EQ(value, c.after);
  }
}

TEST_F(Registry, ReadValuesReturnsTheLastFailureAndReadsEveryRecord) {
  ASSERT_EQ(XRegOpen("Zarbo"), XReg_Ok);
  uint32_t one = 1, three = 3;
  mPut(XRegRoot_User, "One", XSettingsType_Dword, &one, 4);
  mPut(XRegRoot_User, "Three", XSettingsType_Dword, &three, 4);
  uint32_t values[3] = {0, 0, 0};
  XRegSetting records[3] = {
      setting("One", XRegRoot_User, XRegKind_Dword, 4, &values[0]),
      setting("Two", XRegRoot_User, XRegKind_Dword, 4, &values[1]),
      setting("Three", XRegRoot_User, XRegKind_Dword, 4, &values[2]),
  };
  // "Two" is absent, so the call reports XReg_Missing. It still goes on to read "Three", and the
  // failed record is left at 0.
  EXPECT_EQ(XRegReadValues(records, 3, false), XReg_Missing);
  EXPECT_EQ(values[0], 1u);
  EXPECT_EQ(values[1], 0u);
  EXPECT_EQ(values[2], 3u);
}

TEST_F(Registry, RefusesBadRecordsAndClosedKeys) {
  uint32_t value = 9;
  XRegSetting record = setting("V", XRegRoot_User, XRegKind_Dword, 4, &value, 1);
  // Before XRegOpen, both directions are refused.
  EXPECT_EQ(XRegReadValue(&record, false), XReg_KeyNotOpen);
  EXPECT_EQ(XRegWriteValue(&record), XReg_KeyNotOpen);
  ASSERT_EQ(XRegOpen("Zarbo"), XReg_Ok);
  // 2 is not accepted as a root.
  record.root = 2;
  EXPECT_EQ(XRegReadValue(&record, true), XReg_BadRoot);
  EXPECT_EQ(XRegWriteValue(&record), XReg_BadRoot);
  record.root = XRegRoot_User;
  record.kind = 4;
  EXPECT_EQ(XRegReadValue(&record, true), XReg_BadKind);
  EXPECT_EQ(XRegWriteValue(&record), XReg_BadKind);
  // Although useDefault was true, neither bad record wrote its default of 1. A bad root or kind is
  // refused before defaults are applied.
  EXPECT_EQ(value, 9u);
  XSettingsKey key = 0;
  EXPECT_EQ(XRegOpenProductKey(-1, "Zarbo", &key), XReg_BadRoot);
}

// The machine root is often out of reach for an ordinary user; the user root
// must work all the same.
TEST_F(Registry, UserRootWorksWhenTheMachineRootCannotBeOpened) {
  uint32_t stored = 42;
  mPut(XRegRoot_User, "Stored", XSettingsType_Dword, &stored, 4);
  // Only the machine root fails. XRegOpen reports this but leaves the user key open for the reads
  // and writes that follow.
  mBackend.mSettings.mFail.openRoot[XRegRoot_Machine] = true;
  EXPECT_EQ(XRegOpen("Zarbo"), XReg_MachineRootFailed);

  uint32_t read = 0, fallback = 0;
  XRegSetting records[2] = {
      setting("Stored", XRegRoot_User, XRegKind_Dword, 4, &read),
      setting("Absent", XRegRoot_User, XRegKind_Dword, 4, &fallback, 7),
  };
  EXPECT_EQ(XRegReadValues(records, 2, true), XReg_Ok);
  EXPECT_EQ(read, 42u);
  EXPECT_EQ(fallback, 7u);
  uint32_t written = 5;
  XRegSetting user = setting("Written", XRegRoot_User, XRegKind_Dword, 4, &written);
  EXPECT_EQ(XRegWriteValue(&user), XReg_Ok);

  // Under the machine root nothing is open; a default asked for is still applied.
  uint32_t machine = 0;
  XRegSetting onMachine = setting("Any", XRegRoot_Machine, XRegKind_Dword, 4, &machine, 3);
  // The read reports KeyNotOpen, yet with useDefault set the destination still receives the
  // default of 3.
  EXPECT_EQ(XRegReadValue(&onMachine, true), XReg_KeyNotOpen);
  EXPECT_EQ(machine, 3u);
  EXPECT_EQ(XRegClose(), XReg_Ok);
}

TEST_F(Registry, StringsAreAlwaysTerminated) {
  ASSERT_EQ(XRegOpen("Zarbo"), XReg_Ok);
  // The store accepts unterminated strings, so the reader must add the terminator itself.
  mPut(XRegRoot_User, "Full", XSettingsType_String, "abcdefgh", 8);  // fills the buffer, no terminator
  mPut(XRegRoot_User, "Short", XSettingsType_String, "xyz", 3);      // no terminator either
  char full[8], shorter[8];
  std::memset(full, '#', sizeof full);
  std::memset(shorter, '#', sizeof shorter);
  XRegSetting records[2] = {
      setting("Full", XRegRoot_User, XRegKind_String, sizeof full, full),
      setting("Short", XRegRoot_User, XRegKind_String, sizeof shorter, shorter),
  };
  EXPECT_EQ(XRegReadValues(records, 2, false), XReg_Ok);
  // With 8 stored bytes and an 8-byte buffer, the last byte gives way to the terminator, leaving
  // the 7 characters "abcdefg".
  EXPECT_STREQ(full, "abcdefg");
  EXPECT_STREQ(shorter, "xyz");

  // A default shorter than the buffer is copied up to its end, and no further.
  char large[260];
  std::memset(large, '#', sizeof large);
  // defaultData "" with a 260-byte buffer; the # fill shows how far the copy reached.
  XRegSetting missing = setting("SoundDir", XRegRoot_User, XRegKind_String, sizeof large, large, 0, "");
  EXPECT_EQ(XRegReadValue(&missing, true), XReg_Ok);
  EXPECT_STREQ(large, "");
  char small[4];
  XRegSetting cut = setting("Other", XRegRoot_User, XRegKind_String, sizeof small, small, 0, "English");
  EXPECT_EQ(XRegReadValue(&cut, true), XReg_Ok);
  // "English" into 4 bytes keeps 3 characters plus the terminator.
  EXPECT_STREQ(small, "Eng");

  // A buffer without a terminator is written cut at its size.
  char unterminated[4] = {'w', 'x', 'y', 'z'};
  XRegSetting write = setting("Cut", XRegRoot_User, XRegKind_String, sizeof unterminated, unterminated);
  EXPECT_EQ(XRegWriteValue(&write), XReg_Ok);
  uint32_t type = 0;
  // The 4 bytes are written with a terminator appended, so 5 bytes are stored.
  EXPECT_EQ(mGet(XRegRoot_User, "Cut", &type), std::string("wxyz\0", 5));
}

// A raw record of another size than 4 is a byte block; its 4-byte default is
// taken as a little-endian number, cut or zero-extended to the size.
TEST_F(Registry, RawRecordsOfOtherSizesAreByteBlocks) {
  ASSERT_EQ(XRegOpen("Zarbo"), XReg_Ok);
  uint8_t eight[8];
  std::memset(eight, 0xEE, sizeof eight);
  // Default 0x04030201 into 8 bytes: the little-endian bytes 01 02 03 04, then four zero bytes.
  XRegSetting wide = setting("Wide", XRegRoot_User, XRegKind_Raw, 8, eight, 0x04030201);
  EXPECT_EQ(XRegReadValue(&wide, true), XReg_Ok);
  const uint8_t widened[8] = {1, 2, 3, 4, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(eight, widened, 8), 0);
  uint8_t two[2];
  XRegSetting narrow = setting("Narrow", XRegRoot_User, XRegKind_Raw, 2, two, 0x04030201);
  // With size 2, only the two low bytes 01 02 of the same default are kept.
  EXPECT_EQ(XRegReadValue(&narrow, true), XReg_Ok);
  EXPECT_EQ(two[0], 1);
  EXPECT_EQ(two[1], 2);

  EXPECT_EQ(XRegWriteValue(&wide), XReg_Ok);
  uint32_t type = 0;
  EXPECT_EQ(mGet(XRegRoot_User, "Wide", &type).size(), 8u);
  // A raw size other than 4 is stored as binary, not as a DWORD.
  EXPECT_EQ(type, XSettingsType_Binary);
  std::memset(eight, 0, sizeof eight);
  EXPECT_EQ(XRegReadValue(&wide, false), XReg_Ok);
  EXPECT_EQ(std::memcmp(eight, widened, 8), 0);
}

TEST_F(Registry, ReportsEachFailingStep) {
  HeadlessSettingsStore& store = mBackend.mSettings;
  // Each mFail flag makes one store operation fail until it is cleared, so every step's error code
  // can be seen on its own.
  store.mFail.openRoot[XRegRoot_User] = true;
  EXPECT_EQ(XRegOpen("Zarbo"), XReg_UserRootFailed);
  store.mFail.openRoot[XRegRoot_User] = false;

  // Failing only the open is not an error, because XRegOpen then creates the key; both must fail
  // to get XReg_KeyFailed.
  store.mFail.openKey = true;
  EXPECT_EQ(XRegOpen("Zarbo"), XReg_Ok) << "a key that cannot be opened is created";
  store.mFail.createKey = true;
  EXPECT_EQ(XRegOpen("Zarbo"), XReg_KeyFailed);
  store.mFail.openKey = store.mFail.createKey = false;

  ASSERT_EQ(XRegOpen("Zarbo"), XReg_Ok);
  uint32_t value = 1;
  XRegSetting record = setting("V", XRegRoot_User, XRegKind_Dword, 4, &value);
  store.mFail.setValue = true;
  // Once the flag is cleared, the same record writes fine, so the failure does not stick.
  EXPECT_EQ(XRegWriteValue(&record), XReg_WriteFailed);
  store.mFail.setValue = false;
  EXPECT_EQ(XRegWriteValue(&record), XReg_Ok);

  store.mFail.flush = true;
  // A failed flush surfaces from XRegClose. The key is opened again before the next close-failure
  // check.
  EXPECT_EQ(XRegClose(), XReg_FlushFailed);
  store.mFail.flush = false;

  ASSERT_EQ(XRegOpen("Zarbo"), XReg_Ok);
  store.mFail.close = true;
  EXPECT_EQ(XRegClose(), XReg_CloseFailed);
  store.mFail.close = false;
  // A zero key handle is accepted and returns XReg_Ok.
  EXPECT_EQ(XRegCloseKey(0), XReg_Ok);
}
