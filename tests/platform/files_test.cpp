#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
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
