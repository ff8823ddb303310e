#include "game/world/level_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/level_record.h"
#include "platform/dialogs.h"
#include "content/level_builder.h"
#include "support/temp_dir.h"
#include "zadu/chunk.h"
#include "zadu/storage_file.h"

using namespace zarbo;

namespace {

// Records which block reader ran, with the version it saw.
class RecordingReaders : public LevelFileReaders {
 public:
  // When readNested is set, walks every sub-chunk bounded by the block, so a sub-chunk whose
  // length runs past the block's end is refused by mBeginRead and counted by the loader.
  void mLoadLevelObjects(XFile& file, const XChunk& block) override {
    mSeen("objects", file);
    if (!readNested) return;
    XChunk sub;
    while (sub.mBeginRead(file.mpFile, &block)) sub.mEndRead();
  }
  // Keeps the context pointer so tests can see it reach each map block; with mapReadsBytes set it
  // overruns its block to prove the loader still finds the next chunk.
  void mLoadMap(XFile& file, const XChunk&, void* context) override {
    mSeen("map", file);
    contexts.push_back(context);
    if (mapReadsBytes) {  // reads past its block straight from the stream
      std::vector<uint8_t> bytes(mapReadsBytes);
      bytesRead += std::fread(bytes.data(), 1, bytes.size(), file.mpFile);
    }
  }
  void mReadGraphicsList(XFile& file, const XChunk&, void*) override { mSeen("graphics", file); }
  void mLinkBuildingsToCells() override { calls.push_back("link buildings"); }
  void mLoadLevelStrings(const char* path) override { calls.push_back(std::string("strings ") + path); }
  void mLoadBlockGraphics(const char* path) override { calls.push_back(std::string("blocks ") + path); }
  void mLoadAlphaPage(const char* name) override { calls.push_back(std::string("alpha ") + name); }

  // Log entries look like "map 105 chunked", or "map 103" for a flat file.
  void mSeen(const char* what, XFile& file) {
    calls.push_back(std::string(what) + " " + std::to_string(file.mu32Version) +
                    (file.mChunked ? " chunked" : ""));
  }
  std::vector<std::string> calls;
  std::vector<void*> contexts;
  bool readNested = false;  // the objects reader walks the chunks inside its block
  std::size_t mapReadsBytes = 0;
  std::size_t bytesRead = 0;
};

class LevelFileTest : public ::testing::Test {
 protected:
  // The relative name "level.lvl" works because the content root is the temporary directory.
  std::vector<std::string> Load(const LevelBuilder& level) {
    level.mWriteFile(dir.mFile("level.lvl"));
    result = LevelFileLoad("level.lvl", &context, "Alpha.asp", readers);
    return readers.calls;
  }
  TempDir dir;
  // Declared after dir, so dir exists before the root scope takes its path, since members are
  // built in declaration order.
  ContentRootScope root{dir.mPath().string()};
  RecordingReaders readers;
  int context = 0;
  // Starts at -1 so a load that never ran cannot pass as a result of 0 or 1.
  int32_t result = -1;
};

}  // namespace

TEST_F(LevelFileTest, VersionChunkReachesTheBlocksAfterIt) {
  LevelBuilder level(105);
  level.mItems.clear();
  // A map block before any version chunk reads as version 0; each version chunk then sets the
  // version for the blocks after it: 105 for the second map, 103 for graphics, 101 for objects.
  level.mAddChunk(1026).mAddVersion(1029, 105).mAddChunk(1026).mAddVersion(1030, 103).mAddChunk(1027);
  level.mAddVersion(1031, 101).mAddObjects();
  EXPECT_EQ(Load(level),
            (std::vector<std::string>{"map 0 chunked", "map 105 chunked", "graphics 103 chunked",
                                      "objects 101 chunked", "link buildings", "strings level.lvl",
                                      "blocks level.lvl", "alpha Alpha.asp"}));
  // With the map, graphics and objects loaded, the fixed tail (link, strings, blocks, alpha)
  // follows and the load returns 1.
  EXPECT_EQ(result, 1);
  // Each map block gets the caller's context; the graphics reader's pointer is not recorded.
  EXPECT_EQ(readers.contexts, (std::vector<void*>{&context, &context}));
}

TEST_F(LevelFileTest, UnknownChunksAndMisbehavingReadersDoNotDisturbTheNext) {
  LevelBuilder level(106);
  level.mItems.clear();
  // An unknown chunk whose payload looks like a version chunk must be skipped whole: the first map
  // still reports version 0.
  level.mAddChunk(4000, [](ChunkBuilder& b) { b.mU32(1029).mU32(77); });
  level.mAddChunk(1028, [](ChunkBuilder& b) { b.mEmpty(1029); });
  level.mAddChunk(1026, [](ChunkBuilder& b) { b.mU32(0); });
  level.mAddVersion(1029, 104).mAddChunk(1026);
  readers.mapReadsBytes = 64;
  EXPECT_EQ(Load(level),
            (std::vector<std::string>{"map 0 chunked", "map 104 chunked", "link buildings",
                                      "strings level.lvl", "blocks level.lvl", "alpha Alpha.asp"}));
  // The overrun really happened, yet the version chunk after it still gave the second map version
  // 104.
  EXPECT_GT(readers.bytesRead, 4u);  // the first map reader ran over into the next chunks
}

TEST_F(LevelFileTest, FlatFileIsStillReadAsChunksWithoutTheFlag) {
  LevelBuilder level(103);
  // Without the chunked flag the version chunk still applies, and the log shows "map 103" with no
  // " chunked".
  level.chunked = false;
  level.mItems.clear();
  level.mAddVersion(1029, 103).mAddChunk(1026);
  EXPECT_EQ(Load(level)[0], "map 103");
}

TEST_F(LevelFileTest, TruncatedFileEnds) {
  LevelBuilder level(106);
  level.mItems.clear();
  level.mAddVersion(1029, 106).mAddChunk(1026,
                                         [](ChunkBuilder& b) { b.mBytes(std::vector<uint8_t>(40, 7)); });
  std::vector<uint8_t> bytes = level.mBuild();
  // Cuts inside the 40-byte map payload, near its start, and 22 bytes in; each load returns 1 and
  // ends at the block graphics call because the alpha name is null.
  for (std::size_t cut : {bytes.size() - 10, bytes.size() - 38, std::size_t{8 + 6 + 6 + 2}}) {
    readers.calls.clear();
    XWriteBytesToFile(dir.mFile("cut.lvl"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    EXPECT_EQ(LevelFileLoad("cut.lvl", nullptr, nullptr, readers), 1);
    EXPECT_EQ(readers.calls.back(), "blocks cut.lvl") << cut;
  }
}

TEST_F(LevelFileTest, MissingFileStillLoadsBlockGraphicsAndAlphaPage) {
  // A missing file returns 0 and skips every block reader, link and strings, but still loads block
  // graphics and the alpha page by the given paths.
  EXPECT_EQ(LevelFileLoad("Levels\\Nowhere.lvl", nullptr, "Graphics\\Sprites\\Alpha01.asp", readers), 0);
  EXPECT_EQ(readers.calls,
            (std::vector<std::string>{"blocks Levels\\Nowhere.lvl", "alpha Graphics\\Sprites\\Alpha01.asp"}));
}

// A file too short for the storage header is refused like a missing one,
// and said on stderr without ZARBO_TRACE, once per file.
TEST_F(LevelFileTest, TooShortFileIsRefusedAndSaid) {
  // Both sizes are below the 8-byte header.
  for (std::size_t size : {std::size_t{0}, std::size_t{7}}) {
    readers.calls.clear();
    XWriteBytesToFile(dir.mFile("short.lvl"), std::vector<uint8_t>(size, 0xEF));
    // Clears the once-per-file memory so each size gets its own warning.
    XWarnReset();
    testing::internal::CaptureStderr();
    EXPECT_EQ(LevelFileLoad("short.lvl", nullptr, nullptr, readers), 0);
    EXPECT_EQ(LevelFileLoad("short.lvl", nullptr, nullptr, readers), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "zarbo: short.lvl: is too short (" + std::to_string(size) + " bytes) to be a level file";
    EXPECT_NE(err.find(line), std::string::npos) << err;
    // Searching past the first line finds the file named nowhere else, so the second load stayed
    // silent.
    EXPECT_EQ(err.find("short.lvl", err.find(line) + line.size()), std::string::npos) << err;  // once
    // Both loads still load block graphics even though only one warned.
    EXPECT_EQ(readers.calls, (std::vector<std::string>{"blocks short.lvl", "blocks short.lvl"}));
  }
  // A header and nothing else loads, empty, with its line.
  std::vector<uint8_t> bytes(14, 0);
  // A valid 8-byte header followed by one chunk header whose length, 6, covers only itself.
  XWriteLE32(bytes.data(), XFileMagic);
  bytes[8] = 0x00;  // the empty marker chunk 1024 of 6 bytes
  bytes[9] = 0x04;
  bytes[10] = 6;
  XWriteBytesToFile(dir.mFile("empty.lvl"), bytes);
  XWarnReset();
  testing::internal::CaptureStderr();
  // A bare header still counts as loaded (1), with a warning instead of a refusal.
  EXPECT_EQ(LevelFileLoad("empty.lvl", nullptr, nullptr, readers), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("zarbo: empty.lvl: holds neither objects nor a map"), std::string::npos) << err;
}

// A level whose chunks were refused in part is said in one line: which of
// its chunks and what was lost; a file that opens but is no level file is
// said as such.
TEST_F(LevelFileTest, RefusedChunksAreSummedUpInOneLine) {
  LevelBuilder level(106);
  level.mItems.clear();
  // The second of three object blocks holds a chunk whose length runs past
  // the block's end: the objects reader, reading nested, has it refused.
  level.mAddVersion(1029, 106).mAddChunk(1025);
  level.mAddChunk(1025, [](ChunkBuilder& b) { b.mU16(1).mU32(4000).mU32(0); });
  level.mAddChunk(1025).mAddChunk(1026);
  readers.readNested = true;
  XWarnReset();
  testing::internal::CaptureStderr();
  Load(level);
  std::string err = testing::internal::GetCapturedStderr();
  // The exact match proves a single line: the refused sub-chunk spoils one of the three object
  // blocks, and loading goes on.
  EXPECT_EQ(err, "zarbo: level.lvl: 1 of 3 object chunks refused; the level goes on with what was read\n");

  // Long enough for a header but without the magic, so it is refused with 0 and its own line.
  XWriteBytesToFile(dir.mFile("zeros.lvl"), std::vector<uint8_t>(4096, 0));
  testing::internal::CaptureStderr();
  EXPECT_EQ(LevelFileLoad("zeros.lvl", nullptr, nullptr, readers), 0);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "zarbo: zeros.lvl: is not a level file; the level starts empty\n");
  // Resets warning state so the once-per-file memory does not carry into later tests.
  XWarnReset();
}

// Valid indices run 0 to 9; 10 and -1 give null, and a valid record may still hold null strings.
TEST(LevelRecord, TableAndLevelPath) {
  const LevelRecord* first = GetLevelRecord(0);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->levelFile, "Levels\\Desert\\1_Desert.lvl");
  EXPECT_EQ(first->number, 306);
  EXPECT_EQ(first->redTint[4], -60);
  EXPECT_EQ(first->blueTint[7], -15);
  EXPECT_EQ(first->objectives[3], 269);
  EXPECT_EQ(first->crewValues[4].base, 2000);
  EXPECT_EQ(first->furtherValues[0].base, 5);
  EXPECT_STREQ(first->nightAmbience, "Enviromental.Desert.Night");
  EXPECT_EQ(GetLevelRecord(1)->maxCrew, 3);
  EXPECT_EQ(GetLevelRecord(1)->levelFile, nullptr);
  EXPECT_STREQ(GetLevelRecord(1)->dayAmbience, "Enviromental.City.Day");
  EXPECT_EQ(GetLevelRecord(9)->dayAmbience, nullptr);
  EXPECT_EQ(GetLevelRecord(10), nullptr);
  EXPECT_EQ(GetLevelRecord(-1), nullptr);

  // With the table flag the record's file is used; without it the given path is used; an index
  // past the table gives an empty path.
  EXPECT_EQ(LevelFilePath(true, 0, "Levels\\Editor.lvl"), "Levels\\Desert\\1_Desert.lvl");
  EXPECT_EQ(LevelFilePath(false, 0, "Levels\\Editor.lvl"), "Levels\\Editor.lvl");
  EXPECT_EQ(LevelFilePath(true, 12, "Levels\\Editor.lvl"), "");
}
