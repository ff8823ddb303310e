#include "platform/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dialogs.h"
#include "support/temp_dir.h"

using namespace zarbo;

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
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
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
  std::ofstream(dir.mPath() / "content" / "frame5000.bmp") << "an older frame";
  ContentRootScope root((dir.mPath() / "content").string());

  const std::string picture = "BM";
  errno = 0;
  EXPECT_FALSE(XWriteWholeFile("frame2000.bmp", picture.data(), picture.size()));
  EXPECT_EQ(XFileFault(errno), "it is a link, and no file is written through a link");
  EXPECT_FALSE(XWriteWholeFile("frame3000.bmp", picture.data(), picture.size()));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_FALSE(std::filesystem::exists(dir.mPath() / "missing.txt"));
  EXPECT_FALSE(XWriteWholeFile("frame4000.bmp", picture.data(), picture.size()));
  EXPECT_EQ(errno, ENODEV);
  EXPECT_TRUE(XWriteWholeFile("frame5000.bmp", picture.data(), picture.size()));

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
  std::ofstream(dir.mPath() / "content" / "charbiogs.txt") << "the crew's lives";
  std::filesystem::create_hard_link(dir.mPath() / "content" / "charbiogs.txt",
                                    dir.mPath() / "content" / "frame700.bmp");
  std::ofstream(dir.mPath() / "capture.wav") << "an older capture";
  std::filesystem::permissions(dir.mPath() / "capture.wav", std::filesystem::perms(0640));
  std::filesystem::create_hard_link(dir.mPath() / "capture.wav", dir.mPath() / "kept.wav");
  std::filesystem::create_symlink("capture.wav", dir.mPath() / "link.wav");
  ContentRootScope root((dir.mPath() / "content").string());

  const std::string picture = "BM a picture";
  ASSERT_TRUE(XWriteWholeFile("frame700.bmp", picture.data(), picture.size()));
  EXPECT_EQ(ReadAll(dir.mPath() / "content" / "frame700.bmp"), picture);
  EXPECT_EQ(ReadAll(dir.mPath() / "content" / "charbiogs.txt"), "the crew's lives");
  EXPECT_EQ(EntriesIn(dir.mPath() / "content"), 2u);

  const std::string sound = "RIFF a sound";
  ASSERT_TRUE(XWriteWholeFileAsGiven((dir.mPath() / "link.wav").string(), sound.data(), sound.size(), true));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.mPath() / "link.wav"));
  EXPECT_EQ(ReadAll(dir.mPath() / "capture.wav"), sound);
  EXPECT_EQ(ReadAll(dir.mPath() / "kept.wav"), "an older capture");
  EXPECT_EQ(std::filesystem::status(dir.mPath() / "capture.wav").permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(EntriesIn(dir.mPath()), 4u) << "no temporary file is left";
}

// The temporary file has a short name of its own: a name as long as a name
// may be is written.
TEST(Files, ANameAsLongAsANameMayBeIsWritten) {
  TempDir dir;
  const std::filesystem::path path = dir.mPath() / std::string(250, 's');
  const std::string text = "saved";
  ASSERT_TRUE(XWriteWholeFileAsGiven(path.string(), text.data(), text.size())) << std::strerror(errno);
  EXPECT_EQ(ReadAll(path), text);
}

// A write that fails (here the file size limit) leaves the file it was to
// replace as it was, and no temporary file beside it.
TEST(Files, AFailedWriteLeavesTheOldFileAndNothingElse) {
  TempDir dir;
  const std::filesystem::path path = dir.mPath() / "capture.wav";
  std::ofstream(path) << "an older capture";
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  small.rlim_cur = 64;
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string big(4096, 'x');
  errno = 0;
  const bool written = XWriteWholeFileAsGiven(path.string(), big.data(), big.size());
  const int error = errno;
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(ReadAll(path), "an older capture");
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
      {dir.mPath() / "hl.wav", true},                            // a hard link to it
      {dir.mPath() / "levels" / "LevelDefault.txt", true},       // through a link to its folder
      {shared / "Globals", true},                                // the target of a content link
      {content / "Data" / "SFX" / "FE.Select.wav", true},        // in a folder reached through a link
      {shared / "SFX" / "FE.Select.wav", true},                  // the same file by its own path
      {dir.mPath() / "mine.wav", false},
      {content / "new.wav", false},                              // nothing there yet
      {content / "Levels", false},                               // a folder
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
