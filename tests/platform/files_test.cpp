#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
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
