/*
 * Tests how GlobalData reads and writes its globals: the chunked layout through
 * mWriteGlobalsChunks and mReadGlobalsChunks, the flat layout through mReadGlobalsFlat, and whole
 * files through mLoad, mSave and mUnload. GlobalsFileTest sends every dialog box to a
 * HeadlessDialogs, so the warnings a read shows can be compared as texts. GlobalsStorageTest adds
 * a temporary folder as the content root, and the storage tests write Globals and the string files
 * there before loading. Fill puts distinct values in the last slot of each table, so a round trip
 * shows that whole tables were written and read back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/data/global_data.h"
#include "platform/dialogs.h"
#include "content/chunk_builder.h"
#include "support/temp_dir.h"

using namespace zarbo;

namespace {

// Writes the characters of text unchanged as the file's bytes.
void WriteBytes(const std::string& path, const std::string& text) {
  XWriteBytesToFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

class GlobalsFileTest : public ::testing::Test {
 protected:
  // version is passed to the reader, which sets it from a 1062 chunk; mVersion keeps what the
  // reader left there (101 in the string overflow test).
  void Read(const ChunkBuilder& b, uint32_t version = 0) {
    StreamPtr stream = XMakeReadStream(b.mData());
    data->mReadGlobalsChunks(stream.get(), version);
    mVersion = version;
  }
  // Gathers the texts of all boxes shown so far and checks that each one is captioned "Warning".
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const XBoxRequest& box : dialogs.mShown()) {
      EXPECT_EQ(box.caption, "Warning");
      texts.push_back(box.text);
    }
    return texts;
  }
  // Indices 76, 255, 29 and 63 are the last slots of the key, lock, crew and brush tables, whose
  // caps are 77, 256, 30 and 64 in the overflow test. Crew 29 holds 19 bytes of i * 11 + 1,
  // followed by names at offsets 19, 35 and 51 of 16, 16 and 12 bytes, which ends at byte 63.
  static void Fill(GlobalData& g) {
    for (int i = 0; i < GlobalValue_Amount; ++i) g.maiValues[i] = -1000 * i - 1;
    std::snprintf(g.macGlobalStrings[0], GlobalString_RecordSize, "First record");
    std::snprintf(g.macGlobalStrings[1023], GlobalString_RecordSize, "Last record");
    g.maoKeyDefs[76] = {7, 0xbeef};
    g.maoLocks[255] = {3, 60, 0x1234, 9, 17};
    g.maoLocks[0].mi16Name = 1023;
    CrewDef& crew = g.maoCrewDefs[29];
    for (int i = 0; i < 19; ++i) crew.mau8Data[i] = static_cast<uint8_t>(i * 11 + 1);
    std::snprintf(reinterpret_cast<char*>(crew.mau8Data + 19), 16, "Eddie");
    std::snprintf(reinterpret_cast<char*>(crew.mau8Data + 35), 16, "Malone");
    std::snprintf(reinterpret_cast<char*>(crew.mau8Data + 51), 12, "Fingers");
    g.maoBrushes[63] = {{1, 2, 3, 4}, "Brush", "A brush text"};
    for (int i = 0; i < GlobalShort_Amount; ++i) g.mai16Values[i] = static_cast<int16_t>(-i * 300);
  }

  HeadlessDialogs dialogs;
  // Installs dialogs as the Dialogs service for as long as the fixture lives, so no real box is
  // opened.
  XServiceScope<Dialogs> dialogScope{&dialogs};
  std::unique_ptr<GlobalData> data = std::make_unique<GlobalData>();
  uint32_t mVersion = 0;
};

}  // namespace

TEST_F(GlobalsFileTest, WriterLaysOutTheChunksInOrderAndReadsBack) {
  auto source = std::make_unique<GlobalData>();
  Fill(*source);
  StreamPtr stream(std::tmpfile());
  source->mWriteGlobalsChunks(stream.get());
  std::rewind(stream.get());

  std::vector<uint16_t> ids;
  XChunk chunk;
  // mBeginRead returns the id of the next chunk, and 0 ends the loop.
  while (uint16_t id = chunk.mBeginRead(stream.get())) {
    // Each record is its own chunk, so a run of one id is counted once; ids therefore lists the
    // order of the tables, not the number of records.
    if (ids.empty() || ids.back() != id) ids.push_back(id);
    chunk.mEndRead();
  }
  // The expected order has chunk 1062, which carries the version, second, straight after 1024.
  EXPECT_EQ(ids, (std::vector<uint16_t>{1024, 1062, 1025, 1026, 1027, 1028, 1029, 1030, 1031}));

  std::rewind(stream.get());
  uint32_t version = 0;
  data->mReadGlobalsChunks(stream.get(), version);
  // The writer stamps version 100, and reading it back shows no warning.
  EXPECT_EQ(version, 100u);
  EXPECT_TRUE(dialogs.mShown().empty());
  EXPECT_EQ(std::memcmp(data->maiValues, source->maiValues, sizeof data->maiValues), 0);
  EXPECT_STREQ(data->mGetGlobalString(0), "First record");
  EXPECT_STREQ(data->mGetGlobalString(1023), "Last record");
  // Record 5 was never filled, so it keeps the default text "Unused"; key def 0 and lock 1 below
  // likewise keep their defaults, 255 and -1.
  EXPECT_STREQ(data->mGetGlobalString(5), "Unused");
  EXPECT_EQ(data->mGetKeyDef(76)->mu8First, 7);
  EXPECT_EQ(data->mGetKeyDef(76)->mu16Value, 0xbeef);
  EXPECT_EQ(data->mGetKeyDef(0)->mu8First, 255);
  const GlobalLock* lock = data->mGetLock(255);
  EXPECT_EQ(lock->miClass, 3);
  EXPECT_EQ(lock->mu8RequiredLevel, 60);
  EXPECT_EQ(lock->mu16Value, 0x1234);
  EXPECT_EQ(lock->mu8Value, 9);
  EXPECT_EQ(lock->mi16Name, 17);
  EXPECT_EQ(data->mGetLock(0)->mi16Name, 1023);
  EXPECT_EQ(data->mGetLock(1)->mi16Name, -1);
  EXPECT_EQ(std::memcmp(data->maoCrewDefs[29].mau8Data, source->maoCrewDefs[29].mau8Data, 64), 0);
  EXPECT_EQ(data->mGetCrewDef(29)->mSurname(), "Malone");
  // 0x7a6f matches bytes 10 (111) and 11 (122) of the i * 11 + 1 pattern, read low byte first.
  EXPECT_EQ(data->mGetCrewDef(29)->mValue(1), 0x7a6f);
  EXPECT_STREQ(data->maoBrushes[63].macText, "A brush text");
  EXPECT_EQ(data->maoBrushes[63].mau8Values[3], 4);
  EXPECT_EQ(data->mGetGlobalShort(15), -4500);
  // Crew index 30 is one past the 30 defs and lock -1 is below 0, so both lookups return null.
  EXPECT_EQ(data->mGetCrewDef(30), nullptr);
  EXPECT_EQ(data->mGetLock(-1), nullptr);
}

// Each record id gets two chunks past its cap, and each of them shows one warning; for 1027 that
// is 79 chunks and two boxes.
TEST_F(GlobalsFileTest, RecordCountsAreCappedWithAWarning) {
  struct Case {
    uint16_t id;
    int cap;
    const char* message;
  } cases[] = {
      {1027, 77, "Overflow iNoKeys > ObjectSubType_EquipmentEnd"},
      {1028, 256, "Overflow iNoLocks > GlobalLock_Amount"},
      {1029, 30, "Overflow iNoCrewDef > CrewType_Amount"},
      {1030, 64, "Overflow iNoBrushes > GlobalBrush_Amount"},
  };
  for (const Case& c : cases) {
    dialogs.mClear();
    ChunkBuilder b;
    // Empty chunks are enough for the test, because only the count of records is checked here.
    for (int i = 0; i < c.cap + 2; ++i) b.mEmpty(c.id);
    Read(b);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{c.message, c.message})) << c.id;
  }
}

// 1025 strings is one past the 1024 records, and the overflow is warned about only when a version
// above 100 was read before it.
TEST_F(GlobalsFileTest, StringOverflowIsReportedOnlyAfterAVersionAbove100) {
  auto strings = [](ChunkBuilder& b, int n) {
    for (int i = 0; i < n; ++i) b.mBegin(1026).mBegin(1049).mString("s").mEnd().mEnd();
  };
  ChunkBuilder silent;
  silent.mBegin(1062).mU32(100).mEnd();
  // With version 100 read first, the extra string is dropped without a box.
  strings(silent, 1025);
  Read(silent);
  EXPECT_TRUE(Boxes().empty());

  ChunkBuilder late;
  strings(late, 1025);
  // The version chunk after the strings comes too late to warn, yet it is still stored: mVersion
  // is 101.
  late.mBegin(1062).mU32(101).mEnd();
  Read(late);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(mVersion, 101u);

  ChunkBuilder early;
  early.mBegin(1062).mU32(101).mEnd();
  strings(early, 1025);
  Read(early);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Overflow iNoStrings > GlobalStringAmount"}));
}

// Reads records whose sub-chunks name only some fields: the crew's 1032 sets the first two bytes,
// while 0x7fff and 1034 leave the other 62 at 0xa0. Of the two 1049 texts in one string record,
// record 0 keeps "English". One unknown-chunk box is shown in all.
TEST_F(GlobalsFileTest, RecordsKeepWhatTheirSubChunksDoNotName) {
  CrewDef before;
  for (int i = 0; i < 64; ++i) before.mau8Data[i] = 0xa0;
  data->maoCrewDefs[0] = before;
  ChunkBuilder b;
  b.mBegin(1029).mBegin(1032).mU8(40).mU8(41).mEnd().mEmpty(0x7fff).mBegin(1034).mU8(1).mU8(2).mEnd().mEnd();
  b.mBegin(1026).mBegin(1049).mString("English").mEnd().mBegin(1049).mString("Deutsch").mEnd().mEnd();
  // A lock record ends at its own chunk: the sibling after it is not taken as its field.
  b.mBegin(1028).mBegin(1056).mU8(33).mEnd().mEnd();
  // Chunk 1053 follows the lock record at the top level, so the lock's mu16Value stays 0.
  b.mBegin(1053).mU16(77).mEnd();
  Read(b);
  EXPECT_EQ(data->maoCrewDefs[0].mau8Data[0], 40);
  EXPECT_EQ(data->maoCrewDefs[0].mau8Data[1], 41);
  for (int i = 2; i < 64; ++i) EXPECT_EQ(data->maoCrewDefs[0].mau8Data[i], 0xa0) << i;
  EXPECT_STREQ(data->mGetGlobalString(0), "English");
  EXPECT_EQ(data->mGetLock(0)->mu8RequiredLevel, 33);
  EXPECT_EQ(data->mGetLock(0)->mu16Value, 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Unrecognised Global Chunk found. Skipping"}));
}

// Builds the flat layout by hand: 7 LE32 values, 1024 records of 6 languages at 32 bytes each, 77
// keys of 3 bytes, 1920 crew bytes, 32 brushes of 148 bytes and 16 shorts. It holds no locks, so
// lock 0 keeps its name of -1.
TEST_F(GlobalsFileTest, FlatLayoutKeepsTheCurrentLanguage) {
  std::vector<uint8_t> bytes;
  auto put = [&](const void* p, std::size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  };
  for (int i = 0; i < 7; ++i) {
    uint8_t v[4];
    XWriteLE32(v, static_cast<uint32_t>(i + 1));
    put(v, 4);
  }
  for (int record = 0; record < 1024; ++record)
    for (int language = 0; language < 6; ++language) {
      char text[32] = {};
      std::snprintf(text, sizeof text, "r%d l%d", record, language);
      // A record that fills all 32 bytes still reads as 32 characters.
      if (record == 1) std::memset(text, 'z', sizeof text);  // no terminator
      put(text, 32);
    }
  for (int key = 0; key < 77; ++key) {
    // Each key gives its own index as mu8First, followed by 0x1234 written low byte first.
    uint8_t v[3] = {static_cast<uint8_t>(key), 0x34, 0x12};
    put(v, 3);
  }
  std::vector<uint8_t> crew(1920, 0x41);
  put(crew.data(), crew.size());
  std::vector<uint8_t> brushes(32 * 148, 0x42);
  put(brushes.data(), brushes.size());
  for (int i = 0; i < 16; ++i) {
    uint8_t v[2] = {static_cast<uint8_t>(i), 0};
    put(v, 2);
  }
  struct Cursor {
    const std::vector<uint8_t>* bytes;
    std::size_t at;
  } cursor{&bytes, 0};
  // Copies size bytes and moves the cursor on, or returns false when fewer bytes are left, which
  // is how the reader learns that a file is cut short.
  auto reader = [](void* context, void* buffer, uint32_t size) {
    auto* c = static_cast<Cursor*>(context);
    if (c->bytes->size() - c->at < size) return false;
    std::memcpy(buffer, c->bytes->data() + c->at, size);
    c->at += size;
    return true;
  };
  // German takes the third language column, so record 0 reads "r0 l2".
  data->mSetLanguage(StringLanguage_German);
  data->mReadGlobalsFlat(reader, &cursor);
  EXPECT_EQ(cursor.at, bytes.size());
  EXPECT_EQ(data->maiValues[6], 7);
  EXPECT_STREQ(data->mGetGlobalString(0), "r0 l2");
  EXPECT_STREQ(data->mGetGlobalString(1023), "r1023 l2");
  EXPECT_EQ(std::string(data->mGetGlobalString(1)), std::string(32, 'z'));
  EXPECT_EQ(data->mGetKeyDef(76)->mu8First, 76);
  EXPECT_EQ(data->mGetKeyDef(76)->mu16Value, 0x1234);
  EXPECT_EQ(data->mGetCrewDef(0)->mFirstName(), std::string(16, 'A'));
  EXPECT_EQ(data->mGetCrewDef(0)->mNickname(), std::string(12, 'A'));
  // Only 32 brushes are in the layout; brush 31's name keeps 15 characters of 'B' and brush 32 is
  // left empty.
  EXPECT_EQ(std::string(data->maoBrushes[31].macName), std::string(15, 'B'));
  EXPECT_STREQ(data->maoBrushes[32].macName, "");
  EXPECT_EQ(data->mGetGlobalShort(15), 15);
  EXPECT_EQ(data->mGetLock(0)->mi16Name, -1);

  // A file cut short keeps what it had read and the static values after it.
  auto cut = std::make_unique<GlobalData>();
  // 28 + 6 * 32 * 3 + 5 = 609 bytes: the 7 values, three whole records and 5 bytes of the fourth.
  // A fresh GlobalData reads language 0, and record 3 stays "Unused".
  bytes.resize(28 + 6 * 32 * 3 + 5);
  cursor = {&bytes, 0};
  cut->mReadGlobalsFlat(reader, &cursor);
  EXPECT_STREQ(cut->mGetGlobalString(2), "r2 l0");
  EXPECT_STREQ(cut->mGetGlobalString(3), "Unused");
}

namespace {

// Every test of this kind works in its own temporary folder, which serves as the content root.
class GlobalsStorageTest : public GlobalsFileTest {
 protected:
  TempDir dir;
  ContentRootScope root{dir.mPath().string()};
};

std::string Contents(const std::string& path) {
  auto bytes = XReadBytesOfFile(path);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST_F(GlobalsStorageTest, WriteAndLoadRoundTripAndLoadOnlyOnce) {
  auto source = std::make_unique<GlobalData>();
  Fill(*source);
  // mWrite returns 0 until bit 1 of muFlags is set, and 1 after it is.
  EXPECT_EQ(source->mWrite("Globals"), 0);  // only once loaded
  source->muFlags |= 1;
  EXPECT_EQ(source->mWrite("Globals"), 1);
  WriteBytes(dir.mFile("MiscStrings.txt"), "[StringName] PAUSED\n[StringText] Paused!\n");
  WriteBytes(dir.mFile("GlobalStrings.txt"), "[StringText] Global zero\n");

  EXPECT_EQ(data->mLoad(), 1);
  EXPECT_EQ(data->mIsLoaded(), 1);
  EXPECT_STREQ(data->mGetGlobalString(1023), "Last record");
  EXPECT_EQ(data->mGetLock(255)->mi16Name, 17);
  EXPECT_EQ(std::memcmp(data->maoCrewDefs[29].mau8Data, source->maoCrewDefs[29].mau8Data, 64), 0);
  // Misc index 400 is where the PAUSED name lands, and id 0x2000 is entry 0 of the global table.
  EXPECT_STREQ(data->mGetMiscText(400), "Paused!");
  EXPECT_STREQ(data->mGetStringText(0x2000), "Global zero");
  EXPECT_TRUE(dialogs.mShown().empty());

  // The file is gone and maiValues[0] is changed, yet a second mLoad returns 1 and keeps 12345, so
  // a loaded GlobalData does not read the file again.
  std::filesystem::remove(dir.mFile("Globals"));
  data->maiValues[0] = 12345;
  EXPECT_EQ(data->mLoad(), 1);
  EXPECT_EQ(data->maiValues[0], 12345);
  // mUnload(0) does not write Globals back.
  EXPECT_EQ(data->mUnload(0), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.mFile("Globals")));
}

// Without a Globals file the static defaults stay, and the string table is still read.
TEST_F(GlobalsStorageTest, MissingFileKeepsStaticValuesAndStillLoadsStrings) {
  WriteBytes(dir.mFile("GlobalStrings.txt"), "[StringText] Only strings\n");
  EXPECT_EQ(data->mLoad(), 1);
  EXPECT_STREQ(data->mGetGlobalString(0), "Unused");
  EXPECT_EQ(data->mGetKeyDef(0)->mu8First, 255);
  EXPECT_STREQ(data->mGetStringText(0x2000), "Only strings");
}

// Damaged or missing content is said on stderr without ZARBO_TRACE: one
// line per file, naming it, what is wrong and what the game does instead.
TEST_F(GlobalsStorageTest, ShortGlobalsAndEmptyStringTablesAreSaid) {
  // Three bytes are too short for any layout. MiscStrings holds only a comment line, and
  // GlobalStrings is not written at all.
  XWriteBytesToFile(dir.mFile("Globals"), {0xEF, 0xBE, 0xAD});
  WriteBytes(dir.mFile("MiscStrings.txt"), "# nothing\n");
  // Warnings are reset before capturing, so each of the three files prints its line on stderr.
  XWarnReset();
  testing::internal::CaptureStderr();
  EXPECT_EQ(data->mLoad(), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("zarbo: Globals: is too short (3 bytes)"), std::string::npos) << err;
  EXPECT_NE(err.find("zarbo: MiscStrings.txt: holds no texts"), std::string::npos) << err;
  EXPECT_NE(err.find("zarbo: GlobalStrings.txt: cannot be opened"), std::string::npos) << err;
  EXPECT_EQ(data->mGetKeyDef(0)->mu8First, 255);
}

TEST_F(GlobalsStorageTest, FlatFileThroughTheStorageHeader) {
  // An 8-byte header of the LE32 words 0xDEADBEEF and 0 comes before a flat layout that ends after
  // its first string record.
  std::vector<uint8_t> bytes(8);
  XWriteLE32(bytes.data(), 0xDEADBEEF);
  XWriteLE32(bytes.data() + 4, 0);
  for (int i = 0; i < 7; ++i) bytes.insert(bytes.end(), {static_cast<uint8_t>(i + 10), 0, 0, 0});
  for (int language = 0; language < 6; ++language) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "lang %d", language);
    bytes.insert(bytes.end(), text, text + 32);
  }
  XWriteBytesToFile(dir.mFile("Globals"), bytes);
  // French takes column 3; values 10 to 16 make maiValues[6] 16, and record 1 lies past the end,
  // so it stays "Unused".
  data->mSetLanguage(StringLanguage_French);
  EXPECT_EQ(data->mLoad(), 1);
  EXPECT_EQ(data->maiValues[6], 16);
  EXPECT_STREQ(data->mGetGlobalString(0), "lang 3");
  EXPECT_STREQ(data->mGetGlobalString(1), "Unused");
}

// Saving moves Globals to Globals1 and each GlobalsN to GlobalsN+1; the old Globals9 is dropped,
// so there are at most nine backups and no Globals10.
TEST_F(GlobalsStorageTest, SaveKeepsNineBackups) {
  WriteBytes(dir.mFile("Globals"), "current");
  for (int n = 1; n <= 9; ++n)
    WriteBytes(dir.mFile("Globals" + std::to_string(n)), "backup " + std::to_string(n));
  data->muFlags |= 1;
  EXPECT_EQ(data->mSave("Globals"), 1);
  EXPECT_EQ(Contents(dir.mFile("Globals1")), "current");
  EXPECT_EQ(Contents(dir.mFile("Globals2")), "backup 1");
  EXPECT_EQ(Contents(dir.mFile("Globals9")), "backup 8");
  EXPECT_FALSE(std::filesystem::exists(dir.mFile("Globals10")));
  auto written = std::make_unique<GlobalData>();
  EXPECT_EQ(written->mLoad("Globals"), 1);
  EXPECT_TRUE(dialogs.mShown().empty());

  // The save on unload moves the backups once more, so Globals9 holds "backup 7", and the data is
  // no longer loaded afterwards.
  EXPECT_EQ(data->mUnload(1), 1);  // saves once more on the way out
  EXPECT_EQ(Contents(dir.mFile("Globals9")), "backup 7");
  EXPECT_EQ(data->mIsLoaded(), 0);
}
