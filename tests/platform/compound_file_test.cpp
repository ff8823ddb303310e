/*
 * Tests the compound-file reader. Images built by XBuildCompoundFile are either adopted from
 * memory or opened by a game path through the content root. Streams are then looked up by name,
 * read and seeked. Damaged images must be refused with a "not openable" trace line, either when
 * the file is adopted or when a stream is opened. Helpers make deterministic byte patterns and
 * read a stream in fixed steps, so contents can be compared byte for byte.
 */
#include "platform/compound_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/dialogs.h"
#include "content/chunk_builder.h"
#include "content/compound_writer.h"
#include "support/temp_dir.h"

using namespace zarbo;

namespace {

// Neighbouring bytes differ, and the i >> 8 term also makes stretches 256 apart differ, so a
// misplaced sector shows up as wrong bytes. For example, seed 1 gives 1, 8, 15, and so on.
std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
  return v;
}

bool adopt(CompoundFile& file, const std::vector<uint8_t>& bytes) {
  return file.mAdopt(XMakeReadStream(bytes).release());
}

// Reads until mRead returns 0, appending only the bytes each call reports. A step of 333 fits
// neither sector size, so reads straddle sector boundaries.
std::vector<uint8_t> readAll(CompoundStream& s, uint32_t step) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> buf(step);
  for (uint32_t got; (got = s.mRead(buf.data(), step)) > 0;)
    out.insert(out.end(), buf.begin(), buf.begin() + got);
  return out;
}

}  // namespace

TEST(CompoundFile, ReadsSmallAndLargeStreamsInBothSectorSizes) {
  for (int version : {3, 4}) {
    // The sizes straddle 4096, the compound-file threshold below which a stream lives in the mini
    // stream. 0 tests an empty stream, and 70000 spans many sectors of either size.
    for (size_t size :
         {size_t(0), size_t(10), size_t(100), size_t(4095), size_t(4096), size_t(5000), size_t(70000)}) {
      SCOPED_TRACE(testing::Message() << "version " << version << " size " << size);
      auto data = pattern(size, static_cast<uint8_t>(size));
      // Streams placed before and after the one under test mean it does not start at the beginning
      // of the file's data.
      auto image = XBuildCompoundFile(
          {{u"other", pattern(300, 1)}, {u"stream", data}, {u"big", pattern(9000, 2)}}, {version});
      CompoundFile file;
      ASSERT_TRUE(adopt(file, image.bytes));
      EXPECT_EQ(file.mSectorSize(), version == 4 ? 4096u : 512u);
      CompoundStream s;
      ASSERT_TRUE(file.mOpenStream(u"stream", s));
      EXPECT_EQ(s.mSize(), size);
      EXPECT_EQ(readAll(s, 333), data);
    }
  }
}

TEST(CompoundFile, SeeksFromEachOrigin) {
  auto data = pattern(6000, 9);
  auto image = XBuildCompoundFile({{u"stream", data}});
  CompoundFile file;
  ASSERT_TRUE(adopt(file, image.bytes));
  CompoundStream s;
  ASSERT_TRUE(file.mOpenStream(u"STREAM", s));  // names compare ignoring case
  uint8_t b[4];
  ASSERT_TRUE(s.mSeek(510, CompoundStream::Begin));
  ASSERT_EQ(s.mRead(b, 4), 4u);  // crosses a sector boundary
  EXPECT_EQ(b[0], data[510]);
  EXPECT_EQ(b[3], data[513]);
  // Seeking -2 from the end lands at 5998, so a 4-byte read returns only 2 bytes, and b[1] is the
  // last byte, data[5999].
  ASSERT_TRUE(s.mSeek(-2, CompoundStream::End));
  EXPECT_EQ(s.mRead(b, 4), 2u);
  EXPECT_EQ(b[1], data[5999]);
  // Seeking -7000 from 6000 would land before the start, so the seek fails and the position stays
  // unchanged.
  EXPECT_FALSE(s.mSeek(-7000, CompoundStream::Current));
  EXPECT_EQ(s.mPosition(), 6000u);
  // Seeking to 6100, past the end, is accepted, but reads there return nothing.
  ASSERT_TRUE(s.mSeek(100, CompoundStream::Current));
  EXPECT_EQ(s.mRead(b, 4), 0u);
}

TEST(CompoundFile, FindsTableSectorsThroughIndexSectors) {
  // More than the header's 109 table locations: 8 MB in 512-byte sectors.
  auto data = pattern(8u << 20, 3);
  auto image = XBuildCompoundFile({{u"stream", data}});
  // A nonzero count confirms the image needs index sectors beyond the header's locations.
  ASSERT_GT(image.difatSectors, 0u);
  CompoundFile file;
  ASSERT_TRUE(adopt(file, image.bytes));
  CompoundStream s;
  ASSERT_TRUE(file.mOpenStream(u"stream", s));
  EXPECT_EQ(readAll(s, 65536), data);

  // An index chain that loops or leaves the file.
  for (uint32_t next : {image.difatSector, 0xFFFFFFF0u}) {
    SCOPED_TRACE(next);
    CompoundImage damaged = image;
    // Offset 508 holds the last four bytes of a 512-byte index sector, where the compound-file
    // format keeps the link to the next index sector.
    damaged.mPatch32(damaged.mSectorOffset(damaged.difatSector) + 508, next);
    damaged.mPatch32(72, 2);
    // 109 header entries plus 127 in the first index sector plus 1 more forces the reader to
    // follow the damaged link into a second index sector. Offset 72 was already set to claim two
    // index sectors.
    damaged.mPatch32(44, 109 + 127 + 1);
    XTraceCapture trace;
    CompoundFile broken;
    EXPECT_FALSE(adopt(broken, damaged.bytes));
    EXPECT_TRUE(trace.mContains("not openable"));
  }
}

TEST(CompoundFile, OpensGamePathsThroughTheResolver) {
  TempDir dir;
  // With the content root set, mOpen finds Levels/Old.lvl even though the request uses a backslash
  // and different case.
  ContentRootScope root(dir.mPath().string());
  std::filesystem::create_directories(dir.mPath() / "Levels");
  XWriteBytesToFile(dir.mFile("Levels/Old.lvl"), XBuildCompoundFile({{u"stream", pattern(50, 4)}}).bytes);
  CompoundFile file;
  EXPECT_TRUE(file.mOpen("levels\\OLD.LVL"));
  CompoundStream s;
  EXPECT_TRUE(file.mOpenStream(u"stream", s));
  EXPECT_FALSE(file.mOpenStream(u"other", s));
  // A failed lookup leaves the stream closed, even though the previous lookup had opened it.
  EXPECT_FALSE(s.mIsOpen());
  CompoundFile missing;
  EXPECT_FALSE(missing.mOpen("levels\\none.lvl"));
}

// Damaged files: each is refused with a trace line, at the file or the stream.
struct DamageCase {
  const char* name;
  std::function<void(CompoundImage&)> damage;
  bool fileOpens;  // the damage is found only when the stream is opened
};

TEST(CompoundFile, DamagedFilesAreNotOpenable) {
  // The patched offsets follow the compound-file layout, as each case name says: header 26
  // version, 28 byte order, 30 and 32 sector shifts, 44 table sector count, 48 directory start, 72
  // index sector count, 76 first table location. Within a directory entry: 66 type, 68 and 72
  // sibling links, 120 size.
  const std::vector<DamageCase> cases = {
      {"no signature", [](CompoundImage& i) { i.bytes[0] = 'M'; }, false},
      {"byte order", [](CompoundImage& i) { i.mPatch16(28, 0xFEFF); }, false},
      {"sector size with version 3", [](CompoundImage& i) { i.mPatch16(30, 12); }, false},
      {"mini sector size", [](CompoundImage& i) { i.mPatch16(32, 7); }, false},
      {"shorter than the header", [](CompoundImage& i) { i.bytes.resize(300); }, false},
      {"version 4 cut inside its header sector",
       [](CompoundImage& i) {
         // Version 4 with a sector shift of 12 makes the header fill a 4096-byte sector, so
         // cutting the file to 2000 bytes leaves it inside that sector.
         i.mPatch16(26, 4);
         i.mPatch16(30, 12);
         i.bytes.resize(2000);
       },
       false},
      {"table sector count beyond the file", [](CompoundImage& i) { i.mPatch32(44, 100000); }, false},
      {"no table sectors", [](CompoundImage& i) { i.mPatch32(44, 0); }, false},
      {"table sector out of range", [](CompoundImage& i) { i.mPatch32(76, 5000); }, false},
      {"index sector count beyond the file", [](CompoundImage& i) { i.mPatch32(72, 100000); }, false},
      {"directory start out of range", [](CompoundImage& i) { i.mPatch32(48, 0xFFFFFFF9u); }, false},
      {"directory chain loops",
       [](CompoundImage& i) { i.mPatch32(i.mFatEntryOffset(i.directorySector), i.directorySector); }, false},
      {"root entry missing", [](CompoundImage& i) { i.bytes[i.mEntryOffset(0) + 66] = 1; }, false},
      {"mini stream larger than the file",
       [](CompoundImage& i) { i.mPatch32(i.mEntryOffset(0) + 120, 0x7FFFFFF0u); }, false},
      {"stream chain loops",
       [](CompoundImage& i) { i.mPatch32(i.mFatEntryOffset(i.streamSector[1] + 1), i.streamSector[1]); },
       true},
      {"stream chain leaves the table",
       [](CompoundImage& i) { i.mPatch32(i.mFatEntryOffset(i.streamSector[1]), 0x00FFFFFFu); }, true},
      {"stream chain ends early",
       [](CompoundImage& i) { i.mPatch32(i.mFatEntryOffset(i.streamSector[1]), 0xFFFFFFFEu); }, true},
      {"stream larger than the file",
       [](CompoundImage& i) { i.mPatch32(i.mEntryOffset(2) + 120, 0x7FFFFFF0u); }, true},
      {"small stream chain loops",
       [](CompoundImage& i) { i.mPatch32(i.mMiniFatEntryOffset(i.streamSector[0]), i.streamSector[0]); },
       true},
      {"small stream beyond the mini stream",
       [](CompoundImage& i) { i.mPatch32(i.mMiniFatEntryOffset(i.streamSector[0]), 5000); }, true},
      {"directory links loop", [](CompoundImage& i) { i.mPatch32(i.mEntryOffset(2) + 72, 1); }, true},
      {"directory link out of range", [](CompoundImage& i) { i.mPatch32(i.mEntryOffset(2) + 68, 999); },
       true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Stream 1 is small and stream 2 large; "missing" makes the lookup walk every link.
    auto image = XBuildCompoundFile({{u"small", pattern(200, 5)}, {u"large", pattern(5000, 6)}});
    tc.damage(image);
    XTraceCapture trace;
    CompoundFile file;
    bool opened = adopt(file, image.bytes);
    // Damage in the header, tables or directory chain is caught at adoption. Damage in one
    // stream's chain or in the directory links is caught only at lookup.
    EXPECT_EQ(opened, tc.fileOpens);
    if (opened) {
      CompoundStream a, b, c;
      // Both results are ignored; these calls exist only so the damaged chain or link gets walked
      // and traced.
      file.mOpenStream(u"small", a);
      file.mOpenStream(u"large", b);
      EXPECT_FALSE(file.mOpenStream(u"missing", c));
    }
    // Whichever stage refused the damage, it must leave a "not openable" line in the trace.
    EXPECT_TRUE(trace.mContains("not openable"));
  }
}
