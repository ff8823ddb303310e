#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/content_walk.h"
#include "platform/dialogs.h"
#include "platform/outputs.h"
#include "support/temp_dir.h"

using namespace zarbo;

namespace {

void Put32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// Files of the kinds the game writes, `size` bytes long.
std::string Picture(uint32_t size, char fill = 'p') {
  std::string out = "BM";
  Put32(out, size);
  out.resize(size, fill);
  return out;
}

std::string Sound(uint32_t size, char fill = 's') {
  std::string out = "RIFF";
  Put32(out, size - 8);
  out += "WAVE";
  out.resize(size, fill);
  return out;
}

}  // namespace

TEST(PathResolver, MatchesEachComponentIgnoringCase) {
  TempDir dir;
  std::filesystem::create_directories(dir.mPath() / "Graphics" / "Front End Interface");
  std::ofstream(dir.mPath() / "Graphics" / "Front End Interface" / "Font.bmp") << "x";
  ContentRootScope root(dir.mPath().string());

  std::string resolved = XResolvePath("graphics\\FRONT END interface\\font.BMP");
  EXPECT_EQ(resolved, (dir.mPath() / "Graphics" / "Front End Interface" / "Font.bmp").string());
  EXPECT_TRUE(XFileExists("GRAPHICS\\front end interface\\FONT.bmp"));
  FILE* f = XOpenFile("Graphics\\Front End Interface\\font.bmp", "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

TEST(PathResolver, KeepsMissingComponentsAsGiven) {
  TempDir dir;
  std::filesystem::create_directories(dir.mPath() / "Levels");
  ContentRootScope root(dir.mPath().string());
  EXPECT_EQ(XResolvePath("levels\\New.lvl"), (dir.mPath() / "Levels" / "New.lvl").string());
  EXPECT_EQ(XResolvePath("/tmp"), "/tmp");
}

TEST(PathResolver, RelativePathsStayInsideTheContentRoot) {
  TempDir dir;
  std::filesystem::create_directories(dir.mPath() / "Data" / "VO");
  std::filesystem::create_directories(dir.mPath() / "Data" / "SFX");
  ContentRootScope root(dir.mPath().string());
  const std::string inside = (dir.mPath() / "Data" / "SFX" / "x.wav").string();
  EXPECT_EQ(XResolvePath("data\\vo\\..\\sfx\\x.wav"),
            (dir.mPath() / "Data" / "VO" / ".." / "SFX" / "x.wav").string());
  EXPECT_EQ(XResolvePath("..\\..\\Data\\SFX\\x.wav"), inside);
  EXPECT_EQ(XResolvePath("Data\\..\\..\\..\\data\\sfx\\x.wav"),
            (dir.mPath() / "Data" / ".." / "Data" / "SFX" / "x.wav").string());
}

TEST(PathResolver, AMissingNameReadsItsFolderOnlyWhenTheFolderChanges) {
  TempDir dir;
  std::filesystem::create_directories(dir.mPath() / "Data");
  ContentRootScope root(dir.mPath().string());
  // A folder changed a moment ago is read each time until it has settled.
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(dir.mPath() / "Data", past);
  const uint64_t before = XResolverFolderReads();
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(XResolvePath("Data\\Missing.wav"), (dir.mPath() / "Data" / "Missing.wav").string());
  EXPECT_EQ(XResolverFolderReads() - before, 1u);
  std::ofstream(dir.mPath() / "Data" / "MISSING.WAV") << "x";
  EXPECT_EQ(XResolvePath("Data\\Missing.wav"), (dir.mPath() / "Data" / "MISSING.WAV").string());
  // A new content root drops every listing.
  std::filesystem::last_write_time(dir.mPath() / "Data", past);
  XResolvePath("Data\\Other.wav");
  const uint64_t settled = XResolverFolderReads();
  XResolvePath("Data\\Other.wav");
  EXPECT_EQ(XResolverFolderReads(), settled);
  XSetContentRoot(dir.mPath().string());
  XResolvePath("Data\\Other.wav");
  EXPECT_EQ(XResolverFolderReads(), settled + 1);
}

TEST(PathResolver, PlainFileNames) {
  for (const char* name : {"Weapon.Beretta", "a b", "...", "x..y"})
    EXPECT_TRUE(XIsPlainFileName(name)) << name;
  for (const char* name : {"", ".", "..", "..\\x", "a/b", "a\\b", "C:x", "\\x", "/x"})
    EXPECT_FALSE(XIsPlainFileName(name)) << name;
}

TEST(Files, ReadOnlyAndDelete) {
  TempDir dir;
  ContentRootScope root(dir.mPath().string());
  std::ofstream(dir.mPath() / "a.bin") << "x";
  EXPECT_FALSE(XFileIsReadOnly("A.BIN"));
  std::filesystem::permissions(dir.mPath() / "a.bin", std::filesystem::perms::owner_read);
  EXPECT_TRUE(XFileIsReadOnly("a.bin"));
  EXPECT_FALSE(XFileIsReadOnly("missing.bin"));
  EXPECT_TRUE(XDeleteFile("a.bin"));
  EXPECT_FALSE(XFileExists("a.bin"));
}

TEST(Files, AFolderInPlaceOfAFileIsRefusedAndNamedOnce) {
  TempDir dir;
  std::filesystem::create_directories(dir.mPath() / "Levels" / "Desert" / "1_Desert.lvl");
  ContentRootScope root(dir.mPath().string());
  if (std::getenv("ZARBO_TRACE")) GTEST_SKIP() << "with the trace on every warning is repeated on stderr";
  XWarnReset();
  testing::internal::CaptureStderr();
  errno = 0;
  EXPECT_EQ(XOpenFile("levels\\desert\\1_desert.lvl", "rb"), nullptr);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(XFileSize("Levels\\Desert\\1_Desert.lvl"), -1);
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "zarbo: levels\\desert\\1_desert.lvl: a folder is there, not a file; the game goes on as if it were "
      "missing\n");
  XWarnReset();
}

// A pipe where a file is read would hold the game up for good: it is refused
// at once and named once; a write refuses it as well, saying nothing (its
// caller says what it was writing).
TEST(Files, APipeInPlaceOfAFileIsRefusedAtOnceAndNamedOnce) {
  TempDir dir;
  std::filesystem::create_directories(dir.mPath() / "Data");
  ASSERT_EQ(::mkfifo((dir.mPath() / "Data" / "Click.wav").c_str(), 0644), 0);
  ContentRootScope root(dir.mPath().string());
  if (std::getenv("ZARBO_TRACE")) GTEST_SKIP() << "with the trace on every warning is repeated on stderr";
  XWarnReset();
  testing::internal::CaptureStderr();
  errno = 0;
  EXPECT_EQ(XOpenFile("data\\click.wav", "rb"), nullptr);
  EXPECT_EQ(errno, ENODEV);
  EXPECT_EQ(XFileSize("Data\\Click.wav"), -1);
  EXPECT_EQ(XOpenFile("Data\\Click.wav", "wb"), nullptr);
  EXPECT_EQ(XOpenFileAsGiven((dir.mPath() / "Data" / "Click.wav").string(), "rb"), nullptr);
  EXPECT_EQ(XFileFault(errno), "it is not a plain file");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zarbo: data\\click.wav: a pipe is there, not a file; the game goes on as if it were missing\n");
  XWarnReset();
}

// A file the game makes in the content folder (a frame, a screenshot) is
// written as its own plain file only: a link in its place is refused and its
// target left as it was, and so is a pipe; a plain file is replaced whole.
TEST(Files, AWholeFileIsNeverWrittenThroughALinkOrIntoAPipe) {
  TempDir dir;
  std::filesystem::create_directories(dir.mPath() / "content");
  std::ofstream(dir.mPath() / "outside.txt") << "outside";
  std::filesystem::create_symlink(dir.mPath() / "outside.txt", dir.mPath() / "content" / "frame2000.bmp");
  std::filesystem::create_symlink(dir.mPath() / "missing.txt", dir.mPath() / "content" / "frame3000.bmp");
  ASSERT_EQ(::mkfifo((dir.mPath() / "content" / "frame4000.bmp").c_str(), 0644), 0);
  std::ofstream(dir.mPath() / "content" / "frame5000.bmp") << Picture(40);
  ContentRootScope root((dir.mPath() / "content").string());

  const std::string picture = Picture(30);
  errno = 0;
  EXPECT_FALSE(XWriteWholeFile("frame2000.bmp", XOutput_Picture, picture.data(), picture.size()));
  EXPECT_EQ(XFileFault(errno), "it is a link, and no file is written through a link");
  EXPECT_FALSE(XWriteWholeFile("frame3000.bmp", XOutput_Picture, picture.data(), picture.size()));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(XFileFault(errno), "it is a link, and no file is written through a link");
  EXPECT_FALSE(std::filesystem::exists(dir.mPath() / "missing.txt"));
  EXPECT_FALSE(XWriteWholeFile("frame4000.bmp", XOutput_Picture, picture.data(), picture.size()));
  EXPECT_EQ(errno, ENODEV);
  EXPECT_TRUE(XWriteWholeFile("frame5000.bmp", XOutput_Picture, picture.data(), picture.size()));

  std::ifstream outside(dir.mPath() / "outside.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "outside");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.mPath() / "content" / "frame2000.bmp"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.mPath() / "content" / "frame4000.bmp"));
  EXPECT_EQ(std::filesystem::file_size(dir.mPath() / "content" / "frame5000.bmp"), picture.size());
}

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t EntriesIn(const std::filesystem::path& folder) {
  return static_cast<size_t>(
      std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

}  // namespace

// A write replaces the name it is given, never the file behind it: a hard
// link at a frame's name, or a link given as a path whose target has a hard
// link of its own, leaves the other name's bytes as they were. The file
// replaced keeps its permissions, and nothing else is left in its folder.
TEST(Files, AWriteReplacesTheNameAndNeverAHardLinkedFile) {
  TempDir dir;
  std::filesystem::create_directories(dir.mPath() / "content");
  std::ofstream(dir.mPath() / "kept.bmp") << Picture(50);
  std::filesystem::create_hard_link(dir.mPath() / "kept.bmp", dir.mPath() / "content" / "frame700.bmp");
  std::ofstream(dir.mPath() / "capture.wav") << Sound(60);
  std::filesystem::permissions(dir.mPath() / "capture.wav", std::filesystem::perms(0640));
  std::filesystem::create_hard_link(dir.mPath() / "capture.wav", dir.mPath() / "kept.wav");
  std::filesystem::create_symlink("capture.wav", dir.mPath() / "link.wav");
  ContentRootScope root((dir.mPath() / "content").string());

  const std::string picture = Picture(70, 'n');
  ASSERT_TRUE(XWriteWholeFile("frame700.bmp", XOutput_Picture, picture.data(), picture.size()))
      << std::strerror(errno);
  EXPECT_EQ(ReadAll(dir.mPath() / "content" / "frame700.bmp"), picture);
  EXPECT_EQ(ReadAll(dir.mPath() / "kept.bmp"), Picture(50));
  EXPECT_EQ(EntriesIn(dir.mPath() / "content"), 1u);

  const std::string sound = Sound(80, 'n');
  ASSERT_TRUE(XWriteOutputAsGiven(XOutput_Capture, (dir.mPath() / "link.wav").string(), sound.data(),
                                  sound.size(), XOutputFlag_Lasting));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.mPath() / "link.wav"));
  EXPECT_EQ(ReadAll(dir.mPath() / "capture.wav"), sound);
  EXPECT_EQ(ReadAll(dir.mPath() / "kept.wav"), Sound(60));
  EXPECT_EQ(std::filesystem::status(dir.mPath() / "capture.wav").permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(EntriesIn(dir.mPath()), 5u) << "no temporary file is left";
}

// The temporary file has a short name of its own: a name as long as a name
// may be is written.
TEST(Files, ANameAsLongAsANameMayBeIsWritten) {
  TempDir dir;
  const std::filesystem::path path = dir.mPath() / std::string(250, 's');
  const std::string text = "saved";
  ASSERT_TRUE(XWriteOutputAsGiven(XOutput_Capture, path.string(), text.data(), text.size()))
      << std::strerror(errno);
  EXPECT_EQ(ReadAll(path), text);
}

// A write that fails (here the file size limit) leaves the file it was to
// replace as it was, and no temporary file beside it.
TEST(Files, AFailedWriteLeavesTheOldFileAndNothingElse) {
  TempDir dir;
  const std::filesystem::path path = dir.mPath() / "capture.wav";
  std::ofstream(path) << Sound(100);
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  small.rlim_cur = 64;
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string big(4096, 'x');
  errno = 0;
  const bool written = XWriteOutputAsGiven(XOutput_Capture, path.string(), big.data(), big.size());
  const int error = errno;
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(ReadAll(path), Sound(100));
  EXPECT_EQ(EntriesIn(dir.mPath()), 1u);
}

// What is content is told from the files under the content root, links of
// files and folders followed, whatever name the path gives them.
TEST(Files, AContentFileIsKnownByWhatItIsNotByItsName) {
  TempDir dir;
  const std::filesystem::path content = dir.mPath() / "content";
  const std::filesystem::path shared = dir.mPath() / "shared";
  std::filesystem::create_directories(content / "Levels");
  std::filesystem::create_directories(shared / "SFX");
  std::ofstream(content / "Levels" / "LevelDefault.txt") << "level";
  std::ofstream(shared / "Globals") << "globals";
  std::ofstream(shared / "SFX" / "FE.Select.wav") << "RIFF";
  std::ofstream(dir.mPath() / "mine.wav") << "RIFF";
  std::filesystem::create_symlink(shared / "Globals", content / "Globals");
  std::filesystem::create_directory_symlink(shared, content / "Data");
  std::filesystem::create_directory_symlink(content, content / "Levels" / "loop");
  std::filesystem::create_hard_link(content / "Levels" / "LevelDefault.txt", dir.mPath() / "hl.wav");
  std::filesystem::create_symlink(content / "Levels", dir.mPath() / "levels");
  ContentRootScope root(content.string());

  const struct {
    std::filesystem::path path;
    bool content;
  } cases[] = {
      {content / "Levels" / "LevelDefault.txt", true},
      {dir.mPath() / "hl.wav", true},                       // a hard link to it
      {dir.mPath() / "levels" / "LevelDefault.txt", true},  // through a link to its folder
      {shared / "Globals", true},                           // the target of a content link
      {content / "Data" / "SFX" / "FE.Select.wav", true},   // in a folder reached through a link
      {shared / "SFX" / "FE.Select.wav", true},             // the same file by its own path
      {dir.mPath() / "mine.wav", false},
      {content / "new.wav", false},  // nothing there yet
      {content / "Levels", false},   // a folder
  };
  for (const auto& c : cases) EXPECT_EQ(XIsContentFile(c.path.string()), c.content) << c.path;
}

// The settings and the movie are opened once, without waiting, and the file
// opened is what is checked: a pipe or a folder is refused at once, with
// what it is; a plain file comes back ready to read, blocking again.
TEST(Files, APlainFileIsOpenedOnceAndCheckedAsOpened) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.mFile("pipe").c_str(), 0644), 0);
  std::filesystem::create_directory(dir.mPath() / "folder");
  std::ofstream(dir.mPath() / "movie.mpg") << "frames";
  unsigned type = 0;
  errno = 0;
  EXPECT_EQ(XOpenPlainFileAsGiven(dir.mFile("pipe"), &type), -1);
  EXPECT_EQ(errno, ENODEV);
  EXPECT_STREQ(XKindOfFile(type), "a pipe");
  EXPECT_EQ(XOpenPlainFileAsGiven(dir.mFile("folder"), &type), -1);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_STREQ(XKindOfFile(type), "a folder");
  const int fd = XOpenPlainFileAsGiven(dir.mFile("movie.mpg"));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  char bytes[6];
  EXPECT_EQ(::read(fd, bytes, sizeof bytes), 6);
  ::close(fd);
}

namespace {

// A content folder with "Globals" and a level's folder, an outside folder for
// the player's files, and a hook that runs `plant` at one stage of a write.
class OutputTest : public testing::Test {
 protected:
  void SetUp() override {
    XForgetOutputs();
    std::filesystem::create_directories(mContent / "Levels" / "Desert");
    std::filesystem::create_directories(mOutside);
    std::ofstream(mContent / "Globals") << "the game's globals";
    std::ofstream(mContent / "charbiogs.txt") << "the crew's lives";
  }
  void TearDown() override {
    XSetOutputHook(nullptr);
    XSetOutputUnnamedFiles(true);
    XForgetOutputs();
  }
  void mHookAt(XOutputStage stage, std::function<void()> plant) {
    XSetOutputHook(
        [stage, plant, done = false](XOutputStage at, const std::string&, const std::string&) mutable {
          if (at == stage && !done) {
            done = true;
            plant();
          }
        });
  }
  TempDir mDir;
  std::filesystem::path mContent = mDir.mPath() / "content";
  std::filesystem::path mOutside = mDir.mPath() / "outside";
  ContentRootScope mRoot{mContent.string()};
};

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// What stands at an output's name is decided when the name is taken: a link
// planted at it after the first look, or in the place of the file decided on,
// is never written through, and what it leads to keeps its bytes.
TEST_F(OutputTest, ALinkPlantedDuringAWriteIsNeverFollowed) {
  const std::filesystem::path capture = mOutside / "capture.wav";
  const struct {
    const char* what;
    XOutputStage stage;
    bool earlier;  // an earlier capture stands at the name
  } cases[] = {
      {"a free name", XOutputStage_Decided, false},
      {"an earlier capture, before the temporary file is named", XOutputStage_Decided, true},
      {"an earlier capture, before the exchange", XOutputStage_TemporaryNamed, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(capture);
    if (c.earlier) Write(capture, Sound(40));
    mHookAt(c.stage, [&] {
      std::filesystem::remove(capture);
      std::filesystem::create_symlink(mContent / "Globals", capture);
    });
    const std::string sound = Sound(64);
    errno = 0;
    EXPECT_FALSE(XWriteOutputAsGiven(XOutput_Capture, capture.string(), sound.data(), sound.size()));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_TRUE(std::filesystem::is_symlink(capture));
    EXPECT_EQ(ReadAll(mContent / "Globals"), "the game's globals");
    EXPECT_EQ(EntriesIn(mOutside), 1u) << "no temporary file is left";
  }
}

// A file the output may replace (a settings file another run saved) put at
// its name while it is written, before the exchange or between the look at
// the name and the open that reads what is there: it is decided on again, and
// the write succeeds at its next try, with an unnamed new file and with one
// named from the start, and leaves nothing of its own behind. When the name
// changes at every try, the write gives up and says so, and what stands there
// is left as it is.
TEST_F(OutputTest, AWriteRacedByAnotherSaveIsDecidedAgain) {
  const std::filesystem::path settings = mOutside / "settings.txt";
  const struct {
    const char* what;
    XOutputStage stage;
    bool everyTry;       // another save comes at every try, not once
    const char* failed;  // the words of the failure; null when it is written
  } cases[] = {
      {"saved before the exchange", XOutputStage_TemporaryNamed, false, nullptr},
      {"saved between the look and the open", XOutputStage_Looked, false, nullptr},
      {"saved before every exchange", XOutputStage_TemporaryNamed, true,
       "it kept changing while it was written"},
      {"saved between every look and open", XOutputStage_Looked, true,
       "it kept changing while the game looked at it"},
  };
  const std::string ours = "zarbo-settings 1\nkey user \"Ours\"\n";
  for (bool unnamed : {true, false}) {
    XSetOutputUnnamedFiles(unnamed);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (unnamed ? ", unnamed" : ", named from the start"));
      Write(settings, "zarbo-settings 1\n");
      int saves = 0;
      std::string last;
      XSetOutputHook([&](XOutputStage at, const std::string&, const std::string&) {
        if (at != c.stage || (saves > 0 && !c.everyTry)) return;
        // As an editor or another game saves: a new file renamed onto the name.
        last = "zarbo-settings 1\n# save " + std::to_string(++saves) + "\n";
        Write(mOutside / "other.tmp", last);
        std::filesystem::rename(mOutside / "other.tmp", settings);
      });
      errno = 0;
      const bool written = XWriteOutputAsGiven(XOutput_Settings, settings.string(), ours.data(), ours.size(),
                                               XOutputFlag_Lasting);
      XSetOutputHook(nullptr);
      EXPECT_GE(saves, 1);
      if (c.failed) {
        EXPECT_FALSE(written);
        EXPECT_EQ(errno, EAGAIN);
        EXPECT_EQ(XFileFault(errno), c.failed);
        EXPECT_EQ(ReadAll(settings), last);
      } else {
        EXPECT_TRUE(written) << XFileFault(errno);
        EXPECT_EQ(ReadAll(settings), ours);
      }
      EXPECT_EQ(EntriesIn(mOutside), 1u) << "nothing of the write is left beside the name";
    }
  }
}

// A file put in the place of the one decided on (a hard link of a content
// file, here) gets its name back, and the write is decided again.
TEST_F(OutputTest, AFileSwappedInDuringAWriteGetsItsNameBack) {
  Write(mContent / "frame700.bmp", Picture(40));
  mHookAt(XOutputStage_TemporaryNamed, [&] {
    std::filesystem::remove(mContent / "frame700.bmp");
    std::filesystem::create_hard_link(mContent / "charbiogs.txt", mContent / "frame700.bmp");
  });
  const std::string picture = Picture(64);
  EXPECT_FALSE(XWriteWholeFile("frame700.bmp", XOutput_Picture, picture.data(), picture.size()));
  EXPECT_EQ(XFileFault(errno), "it is a file of the game's content in " + mContent.string());
  EXPECT_EQ(ReadAll(mContent / "frame700.bmp"), "the crew's lives");
  EXPECT_EQ(ReadAll(mContent / "charbiogs.txt"), "the crew's lives");
}

// No output replaces another's file, whichever was made first, in this run
// or an earlier one; each replaces a file of its own kind (and an empty one).
TEST_F(OutputTest, AnOutputReplacesOnlyAFileOfItsOwnKind) {
  const std::string settings = "zarbo-settings 1\nkey user \"Software\"\n";
  const std::string sound = Sound(64), picture = Picture(64);
  struct Case {
    const char* what;
    std::string there;  // what an earlier run left at the name ("" for nothing)
    XOutputKind kind;   // the output written now
    bool replaced;
    const char* why;
  };
  const Case cases[] = {
      {"a capture over a frame", Picture(40), XOutput_Capture, false,
       "it is a frame or screenshot the game wrote, which no other output replaces"},
      {"a frame over a capture", Sound(40), XOutput_Picture, false,
       "it is a sound capture the game wrote, which no other output replaces"},
      {"settings over a capture", Sound(40), XOutput_Settings, false,
       "it is a sound capture the game wrote, which no other output replaces"},
      {"a capture over settings", settings, XOutput_Capture, false,
       "it is a settings file the game wrote, which no other output replaces"},
      {"a capture over a text of the player's", "notes", XOutput_Capture, false,
       "it is not a sound capture the game wrote; it is left as it is"},
      {"a capture over an earlier capture", Sound(40), XOutput_Capture, true, ""},
      {"settings over earlier settings", settings, XOutput_Settings, true, ""},
      {"a capture over an empty file", "", XOutput_Capture, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path path = mOutside / "output";
    std::filesystem::remove(path);
    Write(path, c.there);
    const std::string& bytes = c.kind == XOutput_Picture    ? picture
                               : c.kind == XOutput_Settings ? settings
                                                            : sound;
    EXPECT_EQ(XCheckOutputAsGiven(c.kind, path.string()), c.why);
    EXPECT_EQ(XWriteOutputAsGiven(c.kind, path.string(), bytes.data(), bytes.size()), c.replaced);
    if (!c.replaced) {
      EXPECT_EQ(XFileFault(errno), c.why);
    }
    EXPECT_EQ(ReadAll(path), c.replaced ? bytes : c.there);
  }
}

// Within a run, what an output wrote is known by its identity: the capture
// is not written over the frame the run saved at its name, nor the display
// cache over the settings the run keeps at its name.
TEST_F(OutputTest, AnOutputOfThisRunIsNeverReplacedByAnother) {
  const std::string picture = Picture(64), sound = Sound(64);
  ASSERT_TRUE(XWriteWholeFile("frame700.bmp", XOutput_Picture, picture.data(), picture.size()));
  EXPECT_FALSE(
      XWriteOutputAsGiven(XOutput_Capture, (mContent / "frame700.bmp").string(), sound.data(), sound.size()));
  EXPECT_EQ(XFileFault(errno), "it is a frame or screenshot of this run, which no other output replaces");
  EXPECT_EQ(ReadAll(mContent / "frame700.bmp"), picture);

  // The settings the run read (a damaged file, of no kind) are the run's.
  Write(mContent / "dxinfo.bin", "damaged settings");
  XNoteOutput(XOutput_Settings, (mContent / "dxinfo.bin").string());
  const std::string cache(28, '\0');
  EXPECT_FALSE(XWriteWholeFile("dxinfo.bin", XOutput_DisplayCache, cache.data(), cache.size()));
  EXPECT_EQ(XFileFault(errno), "it is a settings file of this run, which no other output replaces");
  EXPECT_EQ(ReadAll(mContent / "dxinfo.bin"), "damaged settings");
}

// Screenshots take a free name without replacing: a second run that takes
// the name between the look and the write keeps its file, and this one is
// told the name is taken (the caller tries the next).
TEST_F(OutputTest, AScreenshotNeverTakesANameTakenMeanwhile) {
  mHookAt(XOutputStage_Decided, [&] { Write(mContent / "dump0000.bmp", Picture(40, 'o')); });
  const std::string picture = Picture(64);
  errno = 0;
  EXPECT_FALSE(XWriteWholeFile("dump0000.bmp", XOutput_Picture, picture.data(), picture.size(),
                               XOutputFlag_NoReplace));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadAll(mContent / "dump0000.bmp"), Picture(40, 'o'));
  EXPECT_TRUE(XWriteWholeFile("dump0001.bmp", XOutput_Picture, picture.data(), picture.size(),
                              XOutputFlag_NoReplace));
  EXPECT_EQ(EntriesIn(mContent), 5u) << "no temporary file is left";
}

// The file replaced gives the new one its owner, group and mode before a
// byte is written (the new bytes are never readable by more than the old
// ones were); a file made read-only is left as it is, for root too.
TEST_F(OutputTest, TheNewFileHasTheOwnerAndModeOfTheOldFromTheStart) {
  const std::filesystem::path path = mOutside / "settings.txt";
  const std::string settings = "zarbo-settings 1\n";
  Write(path, settings);
  ::chmod(path.c_str(), 0600);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  }
  struct stat temporary {};
  XSetOutputHook([&](XOutputStage stage, const std::string& folder, const std::string&) {
    if (stage != XOutputStage_TemporaryNamed) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename().string().rfind(".zarbo-", 0) == 0) ::stat(entry.path().c_str(), &temporary);
  });
  const std::string text = "zarbo-settings 1\nkey user \"Software\"\n";
  ASSERT_TRUE(
      XWriteOutputAsGiven(XOutput_Settings, path.string(), text.data(), text.size(), XOutputFlag_Lasting));
  EXPECT_EQ(temporary.st_mode & 07777, 0600u) << "the new file, written whole, before it is put in place";
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
  ::chmod(path.c_str(), 0444);
  errno = 0;
  EXPECT_FALSE(XWriteOutputAsGiven(XOutput_Settings, path.string(), settings.data(), settings.size()));
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(ReadAll(path), text);
}

// A write killed at any moment leaves no file of its own behind: before its
// file has a name there is nothing to leave; a name left between naming and
// the exchange is removed by the next write in that folder, its writer gone.
// The file at the output's name is the old one, whole.
TEST_F(OutputTest, AKilledWriteLeavesNothingBehind) {
  const std::filesystem::path path = mOutside / "capture.wav";
  Write(path, Sound(40));
  for (XOutputStage stage : {XOutputStage_Decided, XOutputStage_TemporaryNamed}) {
    SCOPED_TRACE(stage);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      XSetOutputHook([stage](XOutputStage at, const std::string&, const std::string&) {
        if (at == stage) ::raise(SIGKILL);
      });
      const std::string sound = Sound(64);
      XWriteOutputAsGiven(XOutput_Capture, path.string(), sound.data(), sound.size());
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(ReadAll(path), Sound(40));
    EXPECT_EQ(EntriesIn(mOutside), stage == XOutputStage_Decided ? 1u : 2u);
  }
  const std::string sound = Sound(50);
  ASSERT_TRUE(XWriteOutputAsGiven(XOutput_Capture, path.string(), sound.data(), sound.size()));
  EXPECT_EQ(ReadAll(path), sound);
  EXPECT_EQ(EntriesIn(mOutside), 1u) << "what the killed write left is gone";
}

// The sweep of what killed writes left takes only the names the game gives
// its temporary files (".zarbo-<pid>-<16 hex digits>.tmp"): a player's files
// that merely look like them stay, whoever their number names.
TEST_F(OutputTest, TheSweepTakesOnlyTheGamesOwnTemporaryNames) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::string gone = std::to_string(child);  // a writer that is no more
  const std::string kept[] = {
      ".zarbo-" + gone + "-notes.tmp",
      ".zarbo" + gone + "-1.tmp",
      ".zarbo-" + gone + "-0123456789ABCDEF.tmp",
      ".zarbo-" + gone + "-0123456789abcde.tmp",
      ".zarbo-" + gone + "-0123456789abcdef0.tmp",
      ".zarbo-0" + gone + "-0123456789abcdef.tmp",
      ".zarbo-" + gone + "-0123456789abcdef.tmp.tmp",
      ".zarbo-" + gone + "x-0123456789abcdef.tmp",
      ".zarbo--0123456789abcdef.tmp",
  };
  for (const std::string& name : kept) Write(mOutside / name, "the player's " + name);
  Write(mOutside / (".zarbo-" + gone + "-0123456789abcdef.tmp"), "left by a killed write");
  const std::string sound = Sound(50);
  ASSERT_TRUE(
      XWriteOutputAsGiven(XOutput_Capture, (mOutside / "capture.wav").string(), sound.data(), sound.size()));
  for (const std::string& name : kept) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadAll(mOutside / name), "the player's " + name);
  }
  EXPECT_FALSE(std::filesystem::exists(mOutside / (".zarbo-" + gone + "-0123456789abcdef.tmp")))
      << "the game's own leftover is removed";
  EXPECT_EQ(EntriesIn(mOutside), std::size(kept) + 1);
}

// A write whose file is in place when its close or its folder's sync fails
// is a failed write, said as such: the file stands at its name, but may not
// be whole on disk.
TEST_F(OutputTest, AFailureOnceTheFileIsInPlaceIsAFailedWrite) {
  const struct {
    const char* what;
    XOutputStep step;
    unsigned flags;
    const char* why;
  } cases[] = {
      {"the close", XOutputStep_Close, 0,
       "closing it failed (Input/output error) once it was in place: it may not be whole on disk"},
      {"the folder's sync", XOutputStep_FolderSync, XOutputFlag_Lasting,
       "syncing its folder failed (Input/output error) once it was in place: it may not be whole on disk"},
  };
  const std::filesystem::path path = mOutside / "settings.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = std::string("zarbo-settings 1\nkey user \"") + c.what + "\"\n";
    XSetOutputFault(c.step, EIO);
    errno = 0;
    EXPECT_FALSE(XWriteOutputAsGiven(XOutput_Settings, path.string(), text.data(), text.size(), c.flags));
    EXPECT_EQ(errno, EIO);
    EXPECT_TRUE(XOutputLeftInPlace());
    EXPECT_EQ(XFileFault(EIO), c.why);
    EXPECT_EQ(ReadAll(path), text);
    EXPECT_EQ(EntriesIn(mOutside), 1u);
    ASSERT_TRUE(XWriteOutputAsGiven(XOutput_Settings, path.string(), text.data(), text.size(), c.flags))
        << "the fault was one write's";
  }
  const std::string picture = Picture(64);
  EXPECT_FALSE(XWriteWholeFile("Globals", XOutput_Picture, picture.data(), picture.size()));
  EXPECT_FALSE(XOutputLeftInPlace()) << "a refused write leaves nothing in place";
}

// Content is decided by the lookup the game reads with: a name spelt
// otherwise than a file of a content folder would be read in its place, and a
// name the game looked up to read (found or not) would be read by the next
// run; neither is taken. The game's own output names are not content.
TEST_F(OutputTest, ANameTheGameWouldReadIsContent) {
  std::filesystem::rename(mContent / "Globals", mContent / "globals");
  FILE* missing = XOpenFile("Levels\\Desert\\Iso1.bin", "rb");
  EXPECT_EQ(missing, nullptr);
  const std::string sound = Sound(64);
  const struct {
    std::filesystem::path path;
    std::string why;
  } cases[] = {
      {mContent / "Globals",
       "the game would read it in the place of its \"globals\" in " + mContent.string()},
      {mContent / "Levels" / "Desert" / "Iso1.bin",
       "the game reads a file of that name from its content in " + mContent.string()},
      {mContent / "capture.wav", ""},
  };
  std::filesystem::create_directory_symlink(mContent / "Levels", mOutside / "levels");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(XCheckOutputAsGiven(XOutput_Capture, c.path.string()), c.why);
  }
  EXPECT_EQ(XCheckOutputAsGiven(XOutput_Capture, (mOutside / "levels" / "Desert" / "ISO1.BIN").string()),
            "the game reads a file of that name from its content in " + mContent.string())
      << "through a link of its folder";
  EXPECT_FALSE(
      XWriteOutputAsGiven(XOutput_Settings, (mContent / "Globals").string(), sound.data(), sound.size()));
  EXPECT_FALSE(std::filesystem::exists(mContent / "Globals"));
  const std::string cache(28, '\0');
  EXPECT_TRUE(XWriteWholeFile("dxinfo.bin", XOutput_DisplayCache, cache.data(), cache.size()))
      << "its own name, though the game reads it";
}

// The content walk is bounded: a content folder holding a link to a large
// tree (the file system's root, say) is walked no further than the bound,
// and a file it cannot tell about is taken for content, not replaced.
TEST_F(OutputTest, TheContentWalkIsBounded) {
  for (int i = 0; i < 40; ++i) Write(mOutside / ("f" + std::to_string(i)), "");
  std::filesystem::create_directory_symlink(mOutside, mContent / "Data");
  Write(mDir.mPath() / "capture.wav", Sound(40));
  const std::string capture = (mDir.mPath() / "capture.wav").string();
  EXPECT_EQ(XCheckOutputAsGiven(XOutput_Capture, capture), "");
  XSetContentWalkBudget(20);
  EXPECT_EQ(XCheckOutputAsGiven(XOutput_Capture, capture),
            "whether it is a file of the game's content cannot be told: the content in " + mContent.string() +
                " holds more than 20 entries");
  XSetContentWalkBudget(0);
}
