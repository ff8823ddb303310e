/*
 * Tests the chunked stream format through XChunk and the function-style XChunkReader. As the
 * expected bytes show, a chunk is a 2-byte little-endian id followed by a 4-byte little-endian
 * length, and that length counts the 6-byte header, the fields and any nested children.
 * ChunkBuilder writes the bytes, XMakeReadStream turns them into a stdio stream, and the tests
 * check the returned ids, the counts and where the stream is left. Damaged input is refused and
 * reported: XTraceCapture collects trace lines, and an XContentFile counts the problems noted
 * against the file.
 */
#include "zadu/chunk.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/dialogs.h"
#include "content/chunk_builder.h"
#include "support/temp_dir.h"

using namespace zarbo;

namespace {

// Gives the stream's current offset, used to check where a begin, end or refusal leaves the
// stream.
long positionOf(const StreamPtr& s) {
  return std::ftell(s.get());
}

}  // namespace

TEST(ChunkWrite, ParentLengthCountsHeadersFieldsAndChildren) {
  ChunkBuilder b;
  // Worked lengths: child 11 is 6 + 2 = 8, the empty chunk 12 is 6, and parent 10 is 6 + 4 + 8 + 6
  // = 24.
  b.mBegin(10).mU32(0xA1B2C3D4);
  b.mBegin(11).mU16(7).mEnd();
  EXPECT_EQ(b.mLastLength(), 8u);
  b.mEmpty(12);
  EXPECT_EQ(b.mLastLength(), 6u);
  b.mEnd();
  EXPECT_EQ(b.mLastLength(), 6u + 4u + 8u + 6u);
  std::vector<uint8_t> expected = {10, 0, 24, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1, 11, 0,
                                   8,  0, 0,  0, 7, 0, 12,   0,    6,    0,    0,  0};
  EXPECT_EQ(b.mData(), expected);
}

TEST(ChunkWrite, NullStreamWritesNothing) {
  XChunk c;
  // A null stream gives 0 both when writing and when reading, and the chunk stays closed.
  EXPECT_EQ(c.mBeginWrite(5, nullptr), 0);
  EXPECT_EQ(c.mOpen, 0);
  EXPECT_EQ(c.mBeginRead(nullptr), 0);
}

TEST(ChunkRead, WalksNestedChunksAndLandsOnTheNextSibling) {
  ChunkBuilder b;
  b.mBegin(10).mU32(99);
  b.mBegin(11).mU16(0x1234).mU16(0x5678).mEnd();  // second field left unread
  b.mBegin(500).mU32(1).mEnd();                   // id the reader does not handle
  b.mEmpty(ChunkEndOfList);
  b.mEnd();
  b.mBegin(20).mString("after").mEnd();
  auto s = XMakeReadStream(b.mData());

  XChunk parent;
  ASSERT_EQ(parent.mBeginRead(s.get()), 10);
  uint32_t field = 0;
  EXPECT_EQ(parent.mReadU32(&field), 4);
  EXPECT_EQ(field, 99u);
  std::vector<uint16_t> ids;
  XChunk child;
  // The loop stops on 0 or on the end-of-list marker. mEndRead skips whatever was left unread,
  // which covers chunk 11's second field and all of chunk 500.
  for (uint16_t id; (id = child.mBeginRead(s.get(), &parent)) != 0 && id != ChunkEndOfList;) {
    ids.push_back(id);
    if (id == 11) {
      uint16_t v = 0;
      EXPECT_EQ(child.mReadU16(&v), 2);
      EXPECT_EQ(v, 0x1234);
    }
    child.mEndRead();
  }
  // This closes the end-of-list marker, which the loop opened but did not end.
  child.mEndRead();
  EXPECT_EQ(ids, (std::vector<uint16_t>{11, 500}));
  // Past the end-of-list marker the parent's payload is exhausted.
  EXPECT_EQ(child.mBeginRead(s.get(), &parent), 0);
  // Ending the parent leaves the stream on the sibling chunk 20.
  parent.mEndRead();

  XChunk next;
  ASSERT_EQ(next.mBeginRead(s.get()), 20);
  char text[16] = {};
  // The string's length is returned without its terminator.
  EXPECT_EQ(next.mReadString(text, sizeof text), 5);
  EXPECT_STREQ(text, "after");
  next.mEndRead();
  // Past the last chunk, begin returns 0.
  EXPECT_EQ(next.mBeginRead(s.get()), 0);
}

TEST(ChunkRead, EmptyChunkLeavesStreamOnNextHeader) {
  ChunkBuilder b;
  b.mEmpty(ChunkEndOfObject).mEmpty(3);
  auto s = XMakeReadStream(b.mData());
  XChunk c;
  ASSERT_EQ(c.mBeginRead(s.get()), ChunkEndOfObject);
  // An empty chunk's length is its header alone.
  EXPECT_EQ(c.mu32Length, 6u);
  c.mEndRead();
  EXPECT_EQ(positionOf(s), 6);
  EXPECT_EQ(c.mBeginRead(s.get()), 3);
}

TEST(ChunkRead, ReadsUpToTheEndAndRefusesOneByteMore) {
  ChunkBuilder b;
  b.mBegin(1).mU32(0x01020304).mU32(0x05060708).mEnd().mEmpty(2);
  auto s = XMakeReadStream(b.mData());
  XChunk c;
  ASSERT_EQ(c.mBeginRead(s.get()), 1);
  uint8_t buf[9];
  std::memset(buf, 0xEE, sizeof buf);
  // Nine bytes exceed the 8-byte payload, so the whole read is refused with nothing partial: the
  // buffer stays 0xEE.
  EXPECT_EQ(c.mRead(buf, 9, 1), 0);
  EXPECT_EQ(buf[0], 0xEE);
  // 4 × 2 = 8 bytes fill the payload exactly, and the first byte is 0x04 because the field is
  // little-endian.
  EXPECT_EQ(c.mRead(buf, 4, 2), 8);
  EXPECT_EQ(buf[0], 0x04);
  uint8_t more = 0xEE;
  EXPECT_EQ(c.mRead(&more, 1, 1), 0);
  EXPECT_EQ(more, 0xEE);
}

TEST(ChunkRead, SizesThatWouldWrapAreRefused) {
  ChunkBuilder b;
  b.mBegin(1).mU32(5).mEnd();
  auto s = XMakeReadStream(b.mData());
  XChunk c;
  ASSERT_EQ(c.mBeginRead(s.get()), 1);
  uint8_t buf[16] = {};
  // 0xFFFFFFFF + position, and 0x10000 x 0x10000, both wrap in 32 bits.
  EXPECT_EQ(c.mRead(buf, 1, 0xFFFFFFFFu), 0);
  EXPECT_EQ(c.mRead(buf, 0x10000, 0x10000), 0);
  // Refused reads do not move the stream, which is still just past the header.
  EXPECT_EQ(positionOf(s), 6);

  std::rewind(s.get());
  XChunkReader r;
  ASSERT_EQ(XChunkReaderBegin(&r, s.get()), 1);
  EXPECT_EQ(XChunkReaderRead(&r, buf, 0xFFFFFFFFu, 1), 0);
  EXPECT_EQ(XChunkReaderRead(&r, buf, 0x10000, 0x10000), 0);
  EXPECT_EQ(XChunkReaderRead(&r, buf, 2, 2), 2);  // items, not bytes
}

TEST(ChunkRead, TruncatedHeaderGivesTheIdAndDoesNotMoveAtEnd) {
  // The header is cut short: there is an id of 7 but only 2 of the 4 length bytes. The id is still
  // returned, with length 0, and nothing can be read.
  auto s = XMakeReadStream({7, 0, 20, 0});
  XChunk c;
  ASSERT_EQ(c.mBeginRead(s.get()), 7);
  EXPECT_EQ(c.mu32Length, 0u);
  uint8_t v = 0;
  EXPECT_EQ(c.mRead(&v, 1, 1), 0);
  long before = positionOf(s);
  c.mEndRead();
  EXPECT_EQ(positionOf(s), before);
  EXPECT_EQ(c.mBeginRead(s.get()), 0);
}

TEST(ChunkRead, RewindReturnsToTheHeader) {
  ChunkBuilder b;
  b.mBegin(ChunkFormatMarker).mEnd();
  auto s = XMakeReadStream(b.mData());
  XChunk c;
  ASSERT_EQ(c.mBeginRead(s.get()), ChunkFormatMarker);
  // Rewind goes back to the header's offset, so a new begin reads the same chunk again.
  c.mRewind();
  EXPECT_EQ(positionOf(s), 0);
  XChunk again;
  EXPECT_EQ(again.mBeginRead(s.get()), ChunkFormatMarker);
}

TEST(ChunkRead, EndWriteAfterReadingAnEmptyChunkChangesNothing) {
  ChunkBuilder b;
  b.mEmpty(ChunkEndOfObject).mEmpty(4);
  auto bytes = b.mData();
  TempDir dir;
  std::string path = dir.mFile("objects.dat");
  XWriteBytesToFile(path, bytes);
  StreamPtr ro(std::fopen(path.c_str(), "rb"));
  XChunk c;
  ASSERT_EQ(c.mBeginRead(ro.get()), ChunkEndOfObject);
  // On a read-only stream, ending a read chunk as a write returns its length and only moves past
  // it. No stream error is set, and the file on disk is left unchanged.
  EXPECT_EQ(c.mEndWrite(), 6u);
  EXPECT_EQ(positionOf(ro), 6);
  EXPECT_EQ(std::ferror(ro.get()), 0);
  XChunk next;
  EXPECT_EQ(next.mBeginRead(ro.get()), 4);
  EXPECT_EQ(XReadBytesOfFile(path), bytes);
}

struct StringCase {
  const char* name;
  std::vector<uint8_t> payload;  // inside chunk 1
  int32_t bufferSize;
  int32_t result;
  // Expected result when the buffer was written.
  const char* text;     // expected buffer contents; null: untouched
  const char* problem;  // the problem noted against the file; null: none
};

TEST(ChunkReadString, Cases) {
  // A payload is a 4-byte length, the characters and a terminator. A length equal to the buffer
  // size does not fit, because the terminator needs one more byte. When the terminator is missing
  // in the file, the text is still read into the buffer.
  const std::vector<StringCase> cases = {
      {"plain", {3, 0, 0, 0, 'a', 'b', 'c', 0}, 16, 3, "abc", nullptr},
      {"empty string", {0, 0, 0, 0, 0}, 16, 0, "", nullptr},
      {"exactly fits", {3, 0, 0, 0, 'a', 'b', 'c', 0}, 4, 3, "abc", nullptr},
      {"length equals buffer size", {4, 0, 0, 0, 'a', 'b', 'c', 'd', 0}, 4, 0, nullptr,
       "Chunk 1 at 0: a string of 4 bytes does not fit its field of 4; the string is left empty"},
      {"huge length", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, 16, 0, nullptr, "a string of 2147483647 bytes does not fit"},
      {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, 16, 0, nullptr, "a string of -1 bytes does not fit"},
      {"runs past the chunk", {10, 0, 0, 0, 'a', 'b', 0}, 16, -1, nullptr,
       "Chunk 1 at 0: a string of 10 bytes runs past the chunk's end; the string is left empty"},
      {"no length", {1, 0}, 16, 0, nullptr, "Chunk 1 at 0: ends before its string; the string is left empty"},
      {"terminator missing in the file", {2, 0, 0, 0, 'h', 'i', 'X'}, 16, 2, "hi", nullptr},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ChunkBuilder b;
    b.mBegin(1).mBytes(tc.payload).mEnd();
    auto s = XMakeReadStream(b.mData());
    XChunk c;
    ASSERT_EQ(c.mBeginRead(s.get()), 1);
    char buffer[16];
    // The '#' fill shows whether a failed read touched the buffer.
    std::memset(buffer, '#', sizeof buffer);
    XTraceCapture trace;
    XContentFile account("strings.bin", "");
    EXPECT_EQ(c.mReadString(buffer, tc.bufferSize), tc.result);
    if (tc.text)
      EXPECT_STREQ(buffer, tc.text);
    else
      EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(account.mProblems(), tc.problem ? 1 : 0);
    if (tc.problem) {
      EXPECT_TRUE(trace.mContains(tc.problem));
    }
  }
  // Clears the warning state so these cases do not change what later tests see.
  XWarnReset();
}

TEST(ChunkWriteString, StoresLengthCharactersAndTerminator) {
  ChunkBuilder b;
  b.mBegin(1);
  // "xyz" takes 4 + 3 + 1 = 8 bytes, and the empty string and the null string each take 5. With
  // the header this gives 6 + 8 + 5 + 5 = 24.
  b.mString("xyz").mString("").mString(nullptr);
  b.mEnd();
  std::vector<uint8_t> expected = {1,   0, 24, 0, 0, 0, 3, 0, 0, 0, 'x', 'y',
                                   'z', 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,   0};
  EXPECT_EQ(b.mData(), expected);
}

// Damaged headers: the begin is refused with a trace line, the stream stays on
// the header, and a reader's loop ends.
struct RefusalCase {
  const char* name;
  std::vector<uint8_t> bytes;
  bool nested;  // begin inside chunk 1 (payload from byte 6)
};

TEST(ChunkRead, DamagedHeadersAreRefused) {
  // Builds a header with any length at all, including lengths a normal write would never produce.
  auto header = [](uint16_t id, uint32_t length) {
    ChunkBuilder b;
    b.mRawHeader(id, length);
    return b.mData();
  };
  auto withPadding = [](std::vector<uint8_t> v, size_t pad) {
    v.resize(v.size() + pad, 0);
    return v;
  };
  // Builds chunk 1's header with the given length, then the child's bytes, then zero padding.
  auto parentWith = [&](uint32_t parentLength, std::vector<uint8_t> child, size_t pad) {
    auto v = header(1, parentLength);
    v.insert(v.end(), child.begin(), child.end());
    v.resize(v.size() + pad, 0);
    return v;
  };
  const std::vector<RefusalCase> cases = {
      {"length 0", withPadding(header(5, 0), 20), false},
      {"length 5", withPadding(header(5, 5), 20), false},
      {"end past the file", withPadding(header(5, 100), 20), false},
      {"length wraps the position", withPadding(header(5, 0xFFFFFFF0u), 20), false},
      {"child ends past its parent", parentWith(6 + 6 + 4, header(5, 20), 20), true},
      {"child length below 6 in parent", parentWith(6 + 6 + 4, header(5, 2), 20), true},
      {"child wraps in parent", parentWith(6 + 6 + 4, header(5, 0xFFFFFFFFu), 20), true},
      {"child header cut by the parent's end and the file's", parentWith(6 + 3, {5, 0, 9}, 0), true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto s = XMakeReadStream(tc.bytes);
    XChunk parent;
    const XChunk* outer = nullptr;
    if (tc.nested) {
      ASSERT_EQ(parent.mBeginRead(s.get()), 1);
      outer = &parent;
    }
    long start = positionOf(s);
    XTraceCapture trace;
    XChunk c;
    int walked = 0;
    // The bound of 10 keeps the loop finite if a damaged header were accepted.
    while (c.mBeginRead(s.get(), outer) != 0 && walked < 10) {
      ++walked;
      c.mEndRead();
    }
    EXPECT_EQ(walked, 0);
    EXPECT_EQ(c.mpFile, nullptr);
    EXPECT_EQ(positionOf(s), start);
    EXPECT_TRUE(trace.mContains("refused"));
  }
}

TEST(ChunkRead, NestedBeginAtOrPastTheParentEndReturnsZero) {
  ChunkBuilder b;
  // Chunk 1 is 8 bytes long, and sibling 2 starts at offset 8.
  b.mBegin(1).mU16(0).mEnd().mEmpty(2);
  auto s = XMakeReadStream(b.mData());
  XChunk parent;
  ASSERT_EQ(parent.mBeginRead(s.get()), 1);
  uint16_t v;
  parent.mReadU16(&v);
  XChunk child;
  EXPECT_EQ(child.mBeginRead(s.get(), &parent), 0);  // at the end: the sibling 2 is not the child's
  std::fseek(s.get(), 12, SEEK_SET);
  XTraceCapture trace;
  // Offset 12 lies past the parent's end at 8, so this begin returns 0 and is traced.
  EXPECT_EQ(child.mBeginRead(s.get(), &parent), 0);  // past the end
  EXPECT_TRUE(trace.mContains("past the parent"));
  XChunk idle;
  std::fseek(s.get(), 6, SEEK_SET);
  EXPECT_EQ(child.mBeginRead(s.get(), &idle), 0);  // a parent that holds nothing contains nothing
}

TEST(ChunkReader, WalksToTheEndOfFileIndicator) {
  ChunkBuilder b;
  b.mBegin(1).mU16(0x0102).mU16(0x0304).mEnd();
  b.mBegin(2).mU32(0xAABBCCDD).mEnd();
  auto s = XMakeReadStream(b.mData());
  XChunkReader r;
  ASSERT_EQ(XChunkReaderBegin(&r, s.get()), 1);
  uint8_t items[4] = {};
  // XChunkReaderRead counts items, so two items of 2 bytes give 2. A further byte is past the
  // 4-byte payload and is refused.
  EXPECT_EQ(XChunkReaderRead(&r, items, 2, 2), 2);
  EXPECT_EQ(XChunkReaderRead(&r, items, 1, 1), 0);
  EXPECT_EQ(XChunkReaderEnd(&r), 0);
  ASSERT_EQ(XChunkReaderBegin(&r, s.get()), 2);
  // The payload consumed straight from the stream: the reader ends exactly at its end.
  uint8_t raw[6];
  ASSERT_EQ(std::fread(raw, 1, 4, s.get()), 4u);
  EXPECT_EQ(XChunkReaderEnd(&r), 0);
  // At the stream's end, begin returns 0 and sets the end-of-file flag. A second begin also
  // returns 0, and end returns 0 because no stream is open.
  ASSERT_EQ(XChunkReaderBegin(&r, s.get()), 0);  // at the end: 0, with the indicator set
  EXPECT_NE(std::feof(s.get()), 0);
  EXPECT_EQ(XChunkReaderBegin(&r, s.get()), 0);
  EXPECT_EQ(XChunkReaderEnd(&r), 0);  // no stream
}

TEST(ChunkReader, EndPastTheChunkReturnsOneWithoutSeeking) {
  ChunkBuilder b;
  b.mBegin(1).mU16(5).mEnd().mEmpty(2);
  auto s = XMakeReadStream(b.mData());
  XChunkReader r;
  ASSERT_EQ(XChunkReaderBegin(&r, s.get()), 1);
  uint8_t raw[4];
  // Reading 4 bytes moves the stream to offset 10, past chunk 1's end at 8. End then returns 1,
  // does not seek back, and clears the stream pointer.
  ASSERT_EQ(std::fread(raw, 1, 4, s.get()), 4u);
  EXPECT_EQ(XChunkReaderEnd(&r), 1);
  EXPECT_EQ(positionOf(s), 10);
  EXPECT_EQ(r.mpFile, nullptr);
}

TEST(ChunkReader, DamagedHeaderEndsTheWalkAtEndOfFile) {
  // Lengths 0 and 3 are below the header size, 1000 runs past the stream, and 0xFFFFFFFE wraps the
  // position.
  for (uint32_t length : {0u, 3u, 1000u, 0xFFFFFFFEu}) {
    SCOPED_TRACE(length);
    ChunkBuilder b;
    b.mEmpty(1).mRawHeader(2, length).mU32(0).mU32(0);
    auto s = XMakeReadStream(b.mData());
    XTraceCapture trace;
    XChunkReader r;
    int chunks = 0;
    // The sprite-set loader's loop.
    uint16_t id = XChunkReaderBegin(&r, s.get());
    // Only chunk 1 is walked. The damaged header of chunk 2 makes begin return 0 and reach end of
    // file, which ends the loop.
    while (!std::feof(s.get()) && chunks < 10) {
      ++chunks;
      (void)id;
      XChunkReaderEnd(&r);
      id = XChunkReaderBegin(&r, s.get());
    }
    EXPECT_EQ(chunks, 1);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(trace.mContains("skipped"));
  }
}
