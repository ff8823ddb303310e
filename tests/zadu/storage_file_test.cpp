/*
 * Exercises XFile and its open helpers on real files in a temporary folder that serves as the
 * content root, with dialogs going to a headless backend. A written file starts with four magic
 * bytes and then the version, low byte first. On read the version comes from that header, or from
 * the caller when the file is empty or holds only the magic. The tests cover flat and chunked
 * layouts, compound files read through their stream named "stream", mode checks, seeking, and the
 * refusal of read-only files.
 */
#include "zadu/storage_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dialogs.h"
#include "platform/headless/headless_backend.h"
#include "content/chunk_builder.h"
#include "content/compound_writer.h"
#include "support/temp_dir.h"
#include "zadu/chunk.h"

using namespace zarbo;

namespace {

// Builds the bytes a storage file should hold: the magic, then the version low byte first, then
// the rest. For example, version 100 gives 0x64, 0, 0, 0 after the magic.
std::vector<uint8_t> withHeader(uint32_t version, std::vector<uint8_t> rest) {
  std::vector<uint8_t> v = {0xEF, 0xBE, 0xAD, 0xDE};
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(version >> (8 * i)));
  v.insert(v.end(), rest.begin(), rest.end());
  return v;
}

class StorageFileTest : public testing::Test {
 protected:
  TempDir mDir;
  // Makes the temporary folder the content root, so names such as "Globals" resolve inside it; the
  // later opens under other letter cases show that lookup ignores case.
  ContentRootScope mRoot{mDir.mPath().string()};
  HeadlessBackend mBackend;

  // Writes raw bytes straight into the folder, bypassing XFile, so layout detection sees exactly
  // these bytes.
  void mPut(const std::string& name, const std::vector<uint8_t>& bytes) {
    XWriteBytesToFile(mDir.mFile(name), bytes);
  }
};

}  // namespace

TEST_F(StorageFileTest, WrittenVersionIsReadBackRightAfterTheHeader) {
  {
    XFile out;
    // Opening for write puts the header in place at once, so the three payload bytes land at
    // offsets 8 to 10.
    ASSERT_EQ(out.mOpen("Globals", XFileMode_Write, 100), 1);
    EXPECT_EQ(out.mu8Flags, XFileFlag_Open);
    uint8_t payload[3] = {1, 2, 3};
    EXPECT_EQ(out.mWrite(payload, 3), 1);
    EXPECT_EQ(out.mRead(payload, 1), 0);  // mode 1 does not read
  }                                       // the destructor closes and flushes
  EXPECT_EQ(XReadBytesOfFile(mDir.mFile("Globals")), withHeader(100, {1, 2, 3}));
  XFile in;
  // The 7 passed here is not used, because the file's header supplies 100; the position after the
  // open is 8, just past the header.
  ASSERT_EQ(in.mOpen("GLOBALS", XFileMode_Read, 7), 1);
  EXPECT_EQ(in.mu32Version, 100u);
  EXPECT_EQ(std::ftell(in.mpFile), 8);
  uint8_t b = 0;
  EXPECT_EQ(in.mWrite(&b, 1), 0);  // mode 0 does not write
  EXPECT_EQ(in.mClose(), 1);
  EXPECT_EQ(in.mpFile, nullptr);
  EXPECT_EQ(in.mu8Flags, 0);
  // A second close finds nothing open and returns 0.
  EXPECT_EQ(in.mClose(), 0);
}

TEST_F(StorageFileTest, ReadWriteModeReadsWhatItWrote) {
  XFile f;
  // Read-write mode also writes the header first, and seek offsets count from the start of the
  // file: offset 8 is the first payload byte. Seek 0 and then relative 10 reach offset 10, which
  // is payload index 2, the value 7.
  ASSERT_EQ(f.mOpen("Levels.dat", XFileMode_ReadWrite, 3), 1);
  uint8_t out[4] = {9, 8, 7, 6}, in[4] = {};
  EXPECT_EQ(f.mWrite(out, 4), 1);
  f.mSeek(8);
  EXPECT_EQ(f.mRead(in, 4), 1);
  EXPECT_EQ(in[3], 6);
  f.mSeek(0);
  f.mSeekRelative(10);
  EXPECT_EQ(f.mRead(in, 1), 1);
  EXPECT_EQ(in[0], 7);
  // After offset 11 only the byte 6 remains, so a 4-byte read comes up short and returns 0.
  EXPECT_EQ(f.mRead(in, 4), 0);  // short read
  XFile other;
  // Mode 3 is none of the accepted modes, so nothing opens.
  EXPECT_EQ(other.mOpen("x", 3, 0), 0);
}

// Layout detection by the owners' format test.
struct LayoutCase {
  const char* name;
  std::vector<uint8_t> bytes;
  // Expected return of XFileOpenForRead: 1 when the bytes are accepted, 0 when they are refused.
  int32_t opens;
  // Expected version: the header's own value, or the caller's 77 when there is no full header.
  uint32_t version;
  int32_t chunked;
  int firstByte;  // what the flat reader reads first, or the first chunk's id (chunked), -1: nothing
};

TEST_F(StorageFileTest, FormatTestTellsTheLayouts) {
  ChunkBuilder chunked;
  // A chunked body: the format marker, then chunk 40 holding one 32-bit value, so the first chunk
  // read back has id 40.
  chunked.mEmpty(ChunkFormatMarker).mBegin(40).mU32(1).mEnd();
  const std::vector<LayoutCase> cases = {
      {"chunked", withHeader(5, chunked.mData()), 1, 5, 1, 40},
      {"flat", withHeader(6, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}), 1, 6, 0, 0x11},
      {"flat whose first bytes read as a damaged marker",
       withHeader(6, {0x00, 0x04, 0x06, 0x00, 0x00, 0x01, 0x77}), 1, 6, 0, 0x00},
      {"flat of one byte", withHeader(6, {0x5A}), 1, 6, 0, 0x5A},
      {"header only", withHeader(9, {}), 1, 9, 0, -1},
      {"empty", {}, 1, 77, 0, -1},
      {"shorter than a header but with the magic", {0xEF, 0xBE, 0xAD, 0xDE}, 1, 77, 0, -1},
      {"not a storage file", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, 0, 0, 0, -1},
      {"two bytes", {0x01, 0x02}, 0, 0, 0, -1},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    mPut("Level.lvl", tc.bytes);
    XTraceCapture trace;
    XFile f;
    // The name differs in case from "Level.lvl" and is still found; 77 is the version used when
    // the file has no full header.
    EXPECT_EQ(XFileOpenForRead(f, "level.LVL", 77), tc.opens);
    if (!tc.opens) {
      EXPECT_EQ(f.mu8Flags, 0);
      EXPECT_EQ(f.mpFile, nullptr);
      // Refused bytes leave the XFile closed, with no flags and no FILE pointer, and report
      // through the trace.
      EXPECT_TRUE(trace.mContains("neither a storage file nor a compound file"));
      continue;
    }
    EXPECT_EQ(f.mu8Flags, XFileFlag_Open);
    EXPECT_EQ(f.mu32Version, tc.version);
    EXPECT_EQ(f.mChunked, tc.chunked);
    ASSERT_NE(f.mpFile, nullptr);
    if (tc.chunked) {
      XChunk c;
      EXPECT_EQ(c.mBeginRead(f.mpFile), tc.firstByte);
    } else {
      uint8_t b = 0xEE;
      if (tc.firstByte >= 0) {
        EXPECT_EQ(f.mRead(&b, 1), 1);
        EXPECT_EQ(b, tc.firstByte);
      } else {
        // With nothing after the header a flat read fails, and a chunk read at that point yields
        // id 0.
        EXPECT_EQ(f.mRead(&b, 1), 0);
        XChunk c;
        EXPECT_EQ(c.mBeginRead(f.mpFile), 0);
      }
    }
  }
}

TEST_F(StorageFileTest, ChunkedWriterIsReadBack) {
  {
    XFile out;
    // The backslash names a subfolder; while "Data" does not exist the open fails and creates no
    // folder.
    ASSERT_EQ(XFileOpenForChunkedWrite(out, "Data\\Globals", 12), 0);  // no such folder
    std::filesystem::create_directories(mDir.mPath() / "Data");
    ASSERT_EQ(XFileOpenForChunkedWrite(out, "Data\\Globals", 12), 1);
    EXPECT_EQ(out.mChunked, 1);
    XChunk c;
    c.mBeginWrite(300, out.mpFile);
    c.mWriteString("Vault");
    c.mEndWrite();
  }
  XFile in;
  // A lower-case path still finds "Data\Globals"; the version 12 comes from the header, so the 0
  // passed here is not used.
  ASSERT_EQ(XFileOpenForRead(in, "data\\globals", 0), 1);
  EXPECT_EQ(in.mChunked, 1);
  EXPECT_EQ(in.mu32Version, 12u);
  XChunk c;
  ASSERT_EQ(c.mBeginRead(in.mpFile), 300);
  char text[8];
  // mReadString returns the length it read, 5 for "Vault", and the 8-byte buffer also holds the
  // terminator.
  EXPECT_EQ(c.mReadString(text, sizeof text), 5);
  EXPECT_STREQ(text, "Vault");
}

TEST_F(StorageFileTest, CompoundFilesAreReadFlatThroughTheirStream) {
  struct Case {
    const char* name;
    std::vector<uint8_t> stream;
    uint32_t version;
    uint8_t first;
  };
  const std::vector<Case> cases = {
      {"with header", withHeader(42, {0x31, 0x32, 0x33}), 42, 0x31},
      {"without header", {0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58}, 4, 0x50},
      // the marker is not looked for in compound files
      {"with header and a marker", withHeader(42, {0x00, 0x04, 0x06, 0, 0, 0}), 42, 0x00},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Each compound file holds a decoy stream "Other" ahead of the one named "stream", so the
    // reader has to pick by name.
    mPut("Old.lvl", XBuildCompoundFile({{u"Other", {1, 2, 3}}, {u"stream", tc.stream}}).bytes);
    XFile f;
    ASSERT_EQ(XFileOpenForRead(f, "Old.lvl", 4), 1);
    // A compound file opens with both the Storage and Open flags and no FILE pointer; all reads go
    // through the stream. Without a header the version is the caller's 4.
    EXPECT_EQ(f.mu8Flags, XFileFlag_Storage | XFileFlag_Open);
    EXPECT_EQ(f.mpFile, nullptr);
    EXPECT_EQ(f.mChunked, 0);
    EXPECT_EQ(f.mu32Version, tc.version);
    uint8_t b[1000] = {};
    ASSERT_EQ(f.mRead(b, 1), 1);
    EXPECT_EQ(b[0], tc.first);
    EXPECT_EQ(f.mWrite(b, 1), 0);
    // Seeks count from the stream's start, header included: 1 plus 1 is offset 2, which in the
    // header cases is a byte of the magic.
    f.mSeek(1);
    f.mSeekRelative(1);
    EXPECT_EQ(f.mRead(b, 1), 1);
    EXPECT_EQ(b[0], tc.stream[2]);
    // Fewer than 1000 bytes remain, so the read fails as a whole.
    EXPECT_EQ(f.mRead(b, 1000), 0);
    EXPECT_EQ(f.mClose(), 1);
    EXPECT_EQ(f.mu8Flags, 0);
  }
}

TEST_F(StorageFileTest, CompoundFilesWithoutAUsableStreamDoNotOpen) {
  struct Case {
    const char* name;
    std::vector<CompoundStreamData> streams;
    const char* trace;
  };
  const std::vector<Case> cases = {
      {"no stream named stream", {{u"data", {1, 2, 3, 4, 5, 6, 7, 8, 9}}}, "without a readable stream"},
      {"stream shorter than a header", {{u"stream", {0xEF, 0xBE, 0xAD, 0xDE, 1}}}, "shorter than a header"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // The first case has no stream named "stream"; the second has one holding only the magic and a
    // single version byte, 5 bytes against the header's 8.
    mPut("Old.lvl", XBuildCompoundFile(tc.streams).bytes);
    XTraceCapture trace;
    XFile f;
    EXPECT_EQ(f.mOpen("Old.lvl", XFileMode_Read, 0), 0);
    // A failed open keeps the storage flag, and mClose still returns 1 when it releases it.
    EXPECT_EQ(f.mu8Flags, XFileFlag_Storage);  // the storage stays open until closed
    EXPECT_TRUE(trace.mContains(tc.trace));
    uint8_t b;
    EXPECT_EQ(f.mRead(&b, 1), 0);
    EXPECT_EQ(f.mClose(), 1);
    EXPECT_EQ(f.mu8Flags, 0);
  }
  XFile missing;
  // A missing file leaves no flag at all.
  EXPECT_EQ(missing.mOpen("Nowhere.lvl", XFileMode_Read, 0), 0);
  EXPECT_EQ(missing.mu8Flags, 0);
}

TEST_F(StorageFileTest, ReadOnlyFileIsNotOpenedForWriting) {
  auto original = withHeader(1, {5, 6, 7});
  mPut("Page.dat", original);
  ::chmod(mDir.mFile("Page.dat").c_str(), 0444);
  for (int32_t mode : {XFileMode_Write, XFileMode_ReadWrite}) {
    SCOPED_TRACE(mode);
    mBackend.mDialogs.mClear();
    XFile f;
    // The dialog text uses the name as the caller passed it, not as it is stored.
    EXPECT_EQ(f.mOpen("page.dat", mode, 2), 0);
    EXPECT_EQ(f.mu8Flags, 0);
    auto boxes = mBackend.mDialogs.mShown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ERROR - File page.dat is READONLY");
    EXPECT_EQ(boxes[0].caption, "ERROR");
    EXPECT_EQ(boxes[0].icon, XBoxIcon_Warning);
    EXPECT_EQ(boxes[0].buttons, XBoxButtons_Ok);
    EXPECT_TRUE(boxes[0].systemModal);
  }
  // Even a process allowed to write anywhere leaves it as it was.
  EXPECT_EQ(XReadBytesOfFile(mDir.mFile("Page.dat")), original);
  XFile reader;
  EXPECT_EQ(reader.mOpen("page.dat", XFileMode_Read, 0), 1);
  // A read-only file opens for reading without another dialog, so the count stays at the one from
  // the last loop pass.
  EXPECT_TRUE(mBackend.mDialogs.mShown().size() == 1);
}
