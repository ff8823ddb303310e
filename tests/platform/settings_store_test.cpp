#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/outputs.h"
#include "support/temp_dir.h"

using namespace zarbo;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

XSettingsKey openUserKey(SettingsStore& store, std::string_view path, bool create = true) {
  XSettingsKey root = 0, key = 0;
  EXPECT_EQ(store.mOpenRoot(XSettingsRoot_User, &root), XSettings_Ok);
  int result = create ? store.mCreateKey(root, path, &key) : store.mOpenKey(root, path, &key);
  store.mClose(root);
  return result == XSettings_Ok ? key : 0;
}

}  // namespace

TEST(SettingsStore, MissingValueAndSmallBufferAreDistinct) {
  SettingsStore store;
  XSettingsKey key = openUserKey(store, "Software\\Test");
  ASSERT_NE(key, 0u);
  const char text[] = "hello";
  ASSERT_EQ(store.mSetValue(key, "Greeting", XSettingsType_String, text, sizeof text), XSettings_Ok);

  char buffer[4] = {'x', 'x', 'x', 'x'};
  uint32_t type = 0, size = sizeof buffer;
  EXPECT_EQ(store.mQueryValue(key, "Absent", &type, buffer, &size), XSettings_NotFound);
  EXPECT_EQ(store.mQueryValue(key, "GREETING", &type, buffer, &size), XSettings_MoreData);
  EXPECT_EQ(type, XSettingsType_String);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(std::memcmp(buffer, "xxxx", 4), 0) << "a refused read leaves the buffer alone";

  size = 0;
  EXPECT_EQ(store.mQueryValue(key, "greeting", &type, nullptr, &size), XSettings_Ok);
  EXPECT_EQ(size, 6u);
  char big[16] = {};
  size = sizeof big;
  EXPECT_EQ(store.mQueryValue(key, "greeting", &type, big, &size), XSettings_Ok);
  EXPECT_EQ(size, 6u);
  EXPECT_STREQ(big, "hello");
  store.mClose(key);
  EXPECT_EQ(store.mQueryValue(key, "greeting", &type, big, &size), XSettings_InvalidHandle);
  EXPECT_EQ(store.mOpenHandles(), 0u);
}

TEST(SettingsStore, KeysOpenIgnoringCaseAndCreateTheirParents) {
  SettingsStore store;
  EXPECT_EQ(openUserKey(store, "Software\\A\\B", false), 0u) << "opening does not create";
  XSettingsKey made = openUserKey(store, "Software\\A\\B");
  ASSERT_NE(made, 0u);
  uint32_t four = 4;
  ASSERT_EQ(store.mSetValue(made, "N", XSettingsType_Dword, &four, 4), XSettings_Ok);
  XSettingsKey parent = openUserKey(store, "software", false);
  ASSERT_NE(parent, 0u);
  XSettingsKey again = 0;
  ASSERT_EQ(store.mOpenKey(parent, "a\\b", &again), XSettings_Ok);
  uint32_t read = 0, size = 4;
  EXPECT_EQ(store.mQueryValue(again, "n", nullptr, &read, &size), XSettings_Ok);
  EXPECT_EQ(read, 4u);

  XSettingsKey machine = 0, other = 0;
  ASSERT_EQ(store.mOpenRoot(XSettingsRoot_Machine, &machine), XSettings_Ok);
  EXPECT_EQ(store.mOpenKey(machine, "Software\\A\\B", &other), XSettings_NotFound) << "the roots are apart";
  EXPECT_EQ(store.mOpenRoot(2, &other), XSettings_InvalidArgument);
  EXPECT_EQ(store.mSetValue(again, "big", XSettingsType_Binary, &read, XSettingsMaxValueSize + 1),
            XSettings_InvalidArgument);
}

TEST(FileSettingsStore, RoundTripsEveryByteThroughTheFile) {
  TempDir dir;
  std::string path = dir.mFile("config/zarbo/settings.txt");
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  const std::string oddName = "a name with \"quotes\", 100% and \\ \x01\xff";
  {
    FileSettingsStore store(path);
    XSettingsKey key = openUserKey(store, "Software\\Morvelsoft\\Quorvex\\Zarbo Test");
    ASSERT_NE(key, 0u);
    uint32_t dword = 0x12345678;
    ASSERT_EQ(store.mSetValue(key, "Bytes", XSettingsType_Binary, all.data(), 256), XSettings_Ok);
    ASSERT_EQ(store.mSetValue(key, oddName, XSettingsType_Dword, &dword, 4), XSettings_Ok);
    ASSERT_EQ(store.mSetValue(key, "", XSettingsType_String, "", 0), XSettings_Ok);
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written before a flush";
    ASSERT_EQ(store.mFlushRoot(XSettingsRoot_User), XSettings_Ok);
    store.mClose(key);
  }
  ASSERT_TRUE(std::filesystem::exists(path));
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.mPath() / "config" / "zarbo")) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1u) << "no temporary file is left behind";

  XTraceCapture trace;
  FileSettingsStore reopened(path);
  EXPECT_TRUE(trace.mLines().empty());
  XSettingsKey key = openUserKey(reopened, "SOFTWARE\\morvelsoft\\quorvex\\zarbo test", false);
  ASSERT_NE(key, 0u);
  std::vector<uint8_t> bytes(300);
  uint32_t type = 0, size = 300;
  ASSERT_EQ(reopened.mQueryValue(key, "bytes", &type, bytes.data(), &size), XSettings_Ok);
  EXPECT_EQ(type, XSettingsType_Binary);
  bytes.resize(size);
  EXPECT_EQ(bytes, all);
  uint32_t dword = 0;
  size = 4;
  ASSERT_EQ(reopened.mQueryValue(key, oddName, &type, &dword, &size), XSettings_Ok);
  EXPECT_EQ(type, XSettingsType_Dword);
  EXPECT_EQ(dword, 0x12345678u);
  size = 8;
  ASSERT_EQ(reopened.mQueryValue(key, "", &type, bytes.data(), &size), XSettings_Ok);
  EXPECT_EQ(type, XSettingsType_String);
  EXPECT_EQ(size, 0u);

  // A second save replaces the file whole.
  std::string before = readFile(path);
  ASSERT_EQ(reopened.mSetValue(key, "bytes", XSettingsType_Binary, all.data(), 2), XSettings_Ok);
  ASSERT_EQ(reopened.mFlushRoot(XSettingsRoot_Machine), XSettings_Ok);
  std::string after = readFile(path);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, reopened.mSerialise());
}

// A folder that cannot be made (its parent is a file, which stops root too):
// one line on stderr naming the file and the reason, however often it is tried.
TEST(FileSettingsStore, SaysOnceThatAFileCannotBeWritten) {
  TempDir dir;
  writeFile(dir.mFile("blocker"), "a file where a folder should be");
  const std::string path = dir.mFile("blocker/settings.txt");
  XWarnReset();
  testing::internal::CaptureStderr();
  {
    FileSettingsStore store(path);
    XSettingsKey key = openUserKey(store, "Software");
    uint32_t one = 1;
    ASSERT_EQ(store.mSetValue(key, "x", XSettingsType_Dword, &one, 4), XSettings_Ok);
    EXPECT_EQ(store.mFlushRoot(XSettingsRoot_User), XSettings_Failed);
    EXPECT_EQ(store.mFlushRoot(XSettingsRoot_Machine), XSettings_Failed);
    store.mClose(key);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "zarbo: " + path +
                                                        ": cannot be written: " + std::strerror(ENOTDIR) +
                                                        "; the settings of this run are not saved\n");
  XWarnReset();
}

namespace {

const std::string kPlayersFile =
    "zarbo-settings 1\n"
    "key user \"Software\\Game\"\n"
    "value \"First\" dword 01000000\n"
    "value \"Broken\" dword 0g000000\n"
    "key user \"Software\\Game\\Options\"\n"
    "value \"GameLan\" string 4400\n"
    "value \"Volume\" dword 07000000\n";

// Sets one value and saves, as the game does at its end.
void saveOneValue(SettingsStore& store, int result = XSettings_Ok) {
  XSettingsKey key = openUserKey(store, "Software\\Game");
  uint32_t two = 2;
  ASSERT_EQ(store.mSetValue(key, "Second", XSettingsType_Dword, &two, 4), XSettings_Ok);
  EXPECT_EQ(store.mFlushRoot(XSettingsRoot_User), result);
  store.mClose(key);
}

}  // namespace

// A save whose file is in place but whose close failed says it may not be
// whole, not that it was not saved, and is not tried again in the run.
TEST(FileSettingsStore, ASaveThatMayNotBeWholeIsSaidSo) {
  TempDir dir;
  const std::string path = dir.mFile("settings.txt");
  XWarnReset();
  testing::internal::CaptureStderr();
  {
    FileSettingsStore store(path);
    XSetOutputFault(XOutputStep_Close, EIO);
    saveOneValue(store, XSettings_Failed);
    EXPECT_EQ(store.mFlushRoot(XSettingsRoot_User), XSettings_Failed);
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "zarbo: " + path + ": the settings may not be saved whole: closing it failed (" +
                      std::strerror(EIO) + ") once it was in place: it may not be whole on disk\n");
  EXPECT_TRUE(XIsSettingsText(readFile(path)));
  XWarnReset();
}

// A file damaged early is read up to the damage; the save that replaces it
// keeps the file as it was beside the new one, and says so when it is made;
// a second damaged file (other bytes) does not replace the first one kept.
TEST(FileSettingsStore, KeepsADamagedFileBesideTheNewOne) {
  TempDir dir;
  const std::string path = dir.mFile("settings.txt");
  const std::string second = kPlayersFile + "value \"Third\" dword 03000000\n";
  for (const auto& [kept, damaged] :
       {std::pair{path + ".damaged", kPlayersFile}, std::pair{path + ".damaged.1", second}}) {
    SCOPED_TRACE(kept);
    writeFile(path, damaged);
    XWarnReset();
    XTraceCapture trace;
    {
      FileSettingsStore store(path);
      EXPECT_TRUE(trace.mContains("zarbo: " + path + ": is damaged; what follows the damage is ignored"));
      EXPECT_TRUE(trace.mContains("the file as it was is kept as " + kept));
      EXPECT_FALSE(trace.mContains("saved anew")) << "nothing is saved yet";
      saveOneValue(store);
      EXPECT_TRUE(trace.mContains(
          "zarbo: " + path + ": the settings are saved anew; the damaged file as it was is kept as " + kept));
    }
    EXPECT_EQ(readFile(kept), damaged) << "every line the player had is kept";
    const std::string saved = readFile(path);
    EXPECT_NE(saved.find("value \"Second\" dword 02000000"), std::string::npos) << saved;
    EXPECT_NE(saved.find("value \"First\" dword 01000000"), std::string::npos) << saved;
  }
  EXPECT_EQ(readFile(path + ".damaged"), kPlayersFile) << "the first copy is not replaced";

  // A sound file is replaced without a copy.
  std::filesystem::remove(path + ".damaged");
  {
    FileSettingsStore store(path);
    saveOneValue(store);
  }
  EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
  XWarnReset();
}

// Two runs on one damaged file: the first keeps a copy when it reads the
// file, the second finds that copy with the file's bytes and makes no other;
// each line names it.
TEST(FileSettingsStore, TwoRunsOnOneDamagedFileShareOneCopy) {
  TempDir dir;
  const std::string path = dir.mFile("settings.txt");
  writeFile(path, kPlayersFile);
  XWarnReset();
  XTraceCapture trace;
  {
    FileSettingsStore first(path);
    FileSettingsStore second(path);
    saveOneValue(first);
    saveOneValue(second);
  }
  const std::string kept = path + ".damaged";
  EXPECT_EQ(readFile(kept), kPlayersFile);
  int lines = 0;
  for (const std::string& line : trace.mLines())
    if (line.find("is kept as " + kept) != std::string::npos && line.find("is damaged") != std::string::npos)
      ++lines;
  EXPECT_EQ(lines, 2) << "each run names the one copy";
  EXPECT_FALSE(std::filesystem::exists(path + ".damaged.1"));
  XWarnReset();
}

namespace {

// A store of the file at `path` that cannot be read: the one line said on
// stderr after the path, and its save refused.
void expectSaveSaysOnRead(const std::string& path, const std::string& said) {
  XWarnReset();
  testing::internal::CaptureStderr();
  {
    FileSettingsStore store(path);
    saveOneValue(store, XSettings_Failed);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "zarbo: " + path + said);
}

}  // namespace

// A name that is a link is followed: the settings are read from the target,
// and the save goes to the target (its temporary file beside it), the link
// staying a link. A link that leads nowhere yet gets its target made.
TEST(FileSettingsStore, WritesThroughALinkToItsTarget) {
  TempDir dir;
  std::filesystem::create_directories(dir.mPath() / "real");
  std::filesystem::create_directories(dir.mPath() / "links");
  writeFile(dir.mFile("real/settings.txt"),
            "zarbo-settings 1\nkey user \"Software\\Game\"\nvalue \"First\" dword 01000000\n");
  std::filesystem::create_symlink("../real/settings.txt", dir.mPath() / "links/settings.txt");
  std::filesystem::create_symlink(dir.mPath() / "real/new.txt", dir.mPath() / "links/dangling.txt");
  XTraceCapture trace;
  for (const char* name : {"settings.txt", "dangling.txt"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path link = dir.mPath() / "links" / name;
    FileSettingsStore store(link.string());
    saveOneValue(store);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const std::filesystem::path target = std::filesystem::read_symlink(link).is_absolute()
                                             ? std::filesystem::read_symlink(link)
                                             : link.parent_path() / std::filesystem::read_symlink(link);
    EXPECT_EQ(readFile(target.string()), store.mSerialise());
  }
  EXPECT_NE(readFile(dir.mFile("real/settings.txt")).find("\"First\""), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.mPath() / "links"),
                          std::filesystem::directory_iterator()),
            2)
      << "nothing is written beside the links";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.mPath() / "real"),
                          std::filesystem::directory_iterator()),
            2)
      << "no temporary file is left beside the targets";
  EXPECT_FALSE(trace.mContains("zarbo:")) << "nothing is reported";
}

// Links that go round in a loop, at a folder of the settings' path or at
// their name, are said to: one line, and nothing is read or made.
TEST(FileSettingsStore, ALoopOfLinksIsSaidToBeOne) {
  TempDir dir;
  std::filesystem::create_symlink("loop", dir.mPath() / "loop");
  std::filesystem::create_symlink("other", dir.mPath() / "round");
  std::filesystem::create_symlink("round", dir.mPath() / "other");
  for (const char* name : {"loop/s.txt", "round", "loop"}) {
    SCOPED_TRACE(name);
    expectSaveSaysOnRead(
        dir.mFile(name),
        ": the links on its path go round in a loop; the settings start from their defaults and "
        "are not saved\n");
  }
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(dir.mPath()), std::filesystem::directory_iterator()),
      3);
  XWarnReset();
}

namespace {

// Something that is not a plain file at `path` (or at the end of the link
// `path` is) is read as no settings, never written, and said once.
void expectLeftAsItIs(const std::string& path, const std::string& entry, const char* kind,
                      bool (*same)(const std::filesystem::path&)) {
  XWarnReset();
  testing::internal::CaptureStderr();
  {
    FileSettingsStore store(path);
    saveOneValue(store, XSettings_Failed);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(same(entry)) << entry << " is still " << kind;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("zarbo: " + path + ": "), std::string::npos) << err;
  EXPECT_NE(err.find(std::string(kind) + ", not a plain file"), std::string::npos) << err;
  EXPECT_NE(err.find("are not saved"), std::string::npos) << err;
  XWarnReset();
}

bool isFifo(const std::filesystem::path& p) {
  return std::filesystem::is_fifo(p);
}
bool isFolder(const std::filesystem::path& p) {
  return std::filesystem::is_directory(p);
}
bool isDevice(const std::filesystem::path& p) {
  return std::filesystem::is_character_file(p);
}

}  // namespace

TEST(FileSettingsStore, LeavesAFifoOrAFolderAsItIs) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.mFile("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.mFile("folder"));
  std::filesystem::create_symlink(dir.mFile("fifo"), dir.mFile("link"));
  expectLeftAsItIs(dir.mFile("fifo"), dir.mFile("fifo"), "a pipe", isFifo);
  expectLeftAsItIs(dir.mFile("folder"), dir.mFile("folder"), "a folder", isFolder);
  expectLeftAsItIs(dir.mFile("link"), dir.mFile("fifo"), "a pipe", isFifo);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.mFile("link")));
}

// A device of its own (one like the null device, in the test's folder): the
// machine's devices are never named.
TEST(FileSettingsStore, LeavesADeviceAsItIs) {
  TempDir dir;
  const std::string device = dir.mFile("device");
  if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
    GTEST_SKIP() << "making a device node needs the right to make devices (root): " << std::strerror(errno);
  expectLeftAsItIs(device, device, "a device", isDevice);
}

TEST(FileSettingsStore, ReadsADamagedFileAsFarAsItIsSound) {
  const std::string good =
      "zarbo-settings 1\n"
      "# written by hand\n"
      "key user \"Software\\Game\"\n"
      "value \"First\" dword 01000000\n";
  struct Case {
    const char* what;
    std::string text;
    bool firstKept;
  };
  const Case cases[] = {
      {"wrong header", "zarbo-settings 9\nkey user \"Software\\Game\"\nvalue \"First\" dword 01000000\n",
       false},
      {"odd hex digits", good + "value \"Second\" dword 0100000\nvalue \"Third\" dword 03000000\n", true},
      {"bad hex digit", good + "value \"Second\" dword 0g000000\n", true},
      {"unknown type", good + "value \"Second\" qword 02000000\n", true},
      {"bad escape", good + "value \"Sec%zzond\" dword 02000000\n", true},
      {"unquoted name", good + "value Second dword 02000000\n", true},
      {"unknown root", good + "key nobody \"X\"\n", true},
      {"extra field", good + "value \"Second\" dword 02000000 00\n", true},
      {"too large",
       good + "value \"Second\" binary " + std::string(2 * XSettingsMaxValueSize + 2, 'a') + "\n", true},
      {"name too long", good + "value \"" + std::string(300, 'n') + "\" dword 02000000\n", true},
      {"path too long", good + "key user \"" + std::string(2000, 'p') + "\"\n", true},
      {"truncated line", good + "value \"Second\" dword 0200", true},
      {"value before a key", "zarbo-settings 1\nvalue \"First\" dword 01000000\n", false},
      {"binary garbage",
       [] {
         const char text[] = "zarbo-settings 1\n\0\xff\x80 key\n";
         return std::string(text, sizeof text - 1);
       }(),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir.mFile("settings.txt"), c.text);
    XTraceCapture trace;
    FileSettingsStore store(dir.mFile("settings.txt"));
    EXPECT_TRUE(trace.mContains("Settings file")) << "a damaged file is traced";
    XSettingsKey key = openUserKey(store, "Software\\Game");
    uint32_t value = 0, size = 4;
    EXPECT_EQ(store.mQueryValue(key, "First", nullptr, &value, &size) == XSettings_Ok, c.firstKept);
    if (c.firstKept) {
      EXPECT_EQ(value, 1u);
    }
    size = 4;
    EXPECT_EQ(store.mQueryValue(key, "Second", nullptr, &value, &size), XSettings_NotFound);
    EXPECT_EQ(store.mQueryValue(key, "Third", nullptr, &value, &size), XSettings_NotFound);
    store.mClose(key);
  }
}

TEST(FileSettingsStore, PathComesFromTheEnvironment) {
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {{"ZARBO_SETTINGS", "", false}, {"XDG_CONFIG_HOME", "", false}, {"HOME", "", false}};
  for (Saved& s : saved)
    if (const char* v = std::getenv(s.name)) s.value = v, s.set = true;

  ::setenv("ZARBO_SETTINGS", "/tmp/named.txt", 1);
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(XSettingsFilePath(), "/tmp/named.txt");
  ::unsetenv("ZARBO_SETTINGS");
  EXPECT_EQ(XSettingsFilePath(), "/cfg/zarbo/settings.txt");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(XSettingsFilePath(), "/home/someone/.config/zarbo/settings.txt");

  for (Saved& s : saved) {
    if (s.set)
      ::setenv(s.name, s.value.c_str(), 1);
    else
      ::unsetenv(s.name);
  }
}

// The save replaces the file whole and as it was kept: its permissions stay,
// and a name as long as a name may be is saved (the temporary file beside it
// has a short name of its own).
TEST(FileSettingsStore, TheFileReplacedKeepsItsPermissionsAndAnyNameIsSaved) {
  TempDir dir;
  const std::string shared = dir.mFile("settings.txt");
  writeFile(shared, "zarbo-settings 1\n");
  ::chmod(shared.c_str(), 0644);
  const std::string longName = dir.mFile(std::string(250, 's'));
  XWarnReset();
  testing::internal::CaptureStderr();
  for (const std::string& path : {shared, longName}) {
    FileSettingsStore store(path);
    saveOneValue(store);
    EXPECT_NE(readFile(path).find("\"Second\""), std::string::npos) << path;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  struct stat st {};
  ASSERT_EQ(::stat(shared.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(dir.mPath()), std::filesystem::directory_iterator()),
      2)
      << "no temporary file is left";
  XWarnReset();
}

// A file of the game's content, by its own name or another, is never taken
// for the settings: one line says so, the defaults are taken, and the file
// is neither read as settings, kept as damaged, nor replaced. A settings file
// kept in the content folder is still the player's.
TEST(FileSettingsStore, AFileOfTheContentIsNeverTheSettings) {
  TempDir dir;
  std::filesystem::create_directories(dir.mPath() / "content");
  const std::string globals = dir.mFile("content/Globals");
  writeFile(globals, "the game's globals");
  std::filesystem::create_hard_link(globals, dir.mFile("settings.txt"));
  ContentRootScope root(dir.mFile("content"));
  for (const std::string& path : {globals, dir.mFile("settings.txt")}) {
    SCOPED_TRACE(path);
    XWarnReset();
    testing::internal::CaptureStderr();
    {
      FileSettingsStore store(path);
      saveOneValue(store, XSettings_Failed);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zarbo: " + path + ": it is a file of the game's content in " + dir.mFile("content") +
                  ", not a settings file; the settings start from their defaults and are not saved\n");
    EXPECT_EQ(readFile(globals), "the game's globals");
    EXPECT_EQ(readFile(dir.mFile("settings.txt")), "the game's globals");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.mPath() / "content"),
                          std::filesystem::directory_iterator()),
            1)
      << "nothing is kept beside Globals";
  const std::string kept = dir.mFile("content/settings.txt");
  writeFile(kept, "zarbo-settings 1\n");
  XWarnReset();
  testing::internal::CaptureStderr();
  {
    FileSettingsStore store(kept);
    saveOneValue(store);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(readFile(kept).find("\"Second\""), std::string::npos);
  XWarnReset();
}

// A damaged file whose readable part holds every value the run keeps is
// written anew all the same, and a line says so: the next run reads it whole,
// keeps no copy and says nothing. A name too long for "<name>.damaged" gets
// a copy whose name is cut to fit.
TEST(FileSettingsStore, ADamagedFileIsWrittenAnewAsSaid) {
  TempDir dir;
  const std::string sound =
      "zarbo-settings 1\nkey user \"Software\"\nkey user \"Software\\Game\"\nvalue \"First\" dword "
      "01000000\n";
  for (const std::string& name : {std::string("settings.txt"), std::string(250, 's')}) {
    SCOPED_TRACE(name.size());
    const std::string path = dir.mFile(name);
    writeFile(path, sound + "garbage\n");
    XWarnReset();
    XTraceCapture trace;
    {
      FileSettingsStore store(path);
      EXPECT_EQ(store.mFlushRoot(XSettingsRoot_User), XSettings_Ok)
          << "nothing changed, and still it is saved";
    }
    const std::string kept = XDamagedCopyName(path, 0);
    EXPECT_TRUE(trace.mContains("the file as it was is kept as " + kept));
    EXPECT_TRUE(
        trace.mContains("the settings are saved anew; the damaged file as it was is kept as " + kept));
    EXPECT_EQ(readFile(kept), sound + "garbage\n");
    EXPECT_EQ(readFile(path), sound);
    XTraceCapture again;
    { FileSettingsStore store(path); }
    EXPECT_FALSE(again.mContains("zarbo:"));
  }
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(dir.mPath()), std::filesystem::directory_iterator()),
      4);
  XWarnReset();
}

namespace {

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

}  // namespace

TEST(FileSettingsStore, TheNameOfADamagedCopyFits) {
  const std::string folder = "/home/player/";
  const struct {
    std::string name;
    int n;
    std::string kept;
  } cases[] = {
      {"settings.txt", 0, "settings.txt.damaged"},
      {"settings.txt", 2, "settings.txt.damaged.2"},
      {std::string(247, 'a'), 0, std::string(247, 'a') + ".damaged"},
      {std::string(248, 'a'), 0, std::string(247, 'a') + ".damaged"},
      {std::string(255, 'a'), 12, std::string(244, 'a') + ".damaged.12"},
      // A cut falls between characters: "\u00e9" is two bytes, "\u20ac" three.
      {repeat("\u00e9", 125), 1, repeat("\u00e9", 122) + ".damaged.1"},
      {repeat("\u00e9", 124), 0, repeat("\u00e9", 123) + ".damaged"},
      {repeat("\u20ac", 85), 1, repeat("\u20ac", 81) + ".damaged.1"},
      {"ab" + repeat("\u20ac", 84), 0, "ab" + repeat("\u20ac", 81) + ".damaged"},
      // Bytes that are no UTF-8 are cut where they fit.
      {std::string(255, '\x80'), 0, std::string(247, '\x80') + ".damaged"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(XDamagedCopyName(folder + c.name, c.n), folder + c.kept) << c.name.size();
}

// Only a file whose whole first line is the header (spaces or tabs around it
// aside) is a settings file the game wrote; a file of the content whose first
// line merely begins so is content, kept as it is, and never copied beside
// itself.
TEST(FileSettingsStore, TheHeaderIsTheWholeFirstLine) {
  const struct {
    const char* text;
    bool settings;
  } cases[] = {
      {"zarbo-settings 1\n", true},
      {"zarbo-settings 1\r\nkey user \"X\"\n", true},
      {"zarbo-settings 1 \n", true},
      {"    zarbo-settings 1\n", true},
      {"\t zarbo-settings 1\t\r\n", true},
      {"zarbo-settings 10\n", false},
      {"zarbo-settings 1", true},
      {"\xEF\xBB\xBFzarbo-settings 1\n", true},
      {"\xEF\xBB\xBF  zarbo-settings 1\r\nkey user \"X\"", true},
      {"\xEF\xBB\xBFzarbo-settings 1", true},
      {"\xEF\xBB\xBF\xEF\xBB\xBFzarbo-settings 1\n", false},
      {" \xEF\xBB\xBFzarbo-settings 1\n", false},
      {"zarbo-settings 1x\nkey user \"X\"\n", false},
      {"zarbo-settings  1\n", false},
      {"\n zarbo-settings 1\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(XIsSettingsText(c.text), c.settings) << c.text;
  // The start of a longer file: its first line must end within it.
  EXPECT_FALSE(XIsSettingsText("zarbo-settings 1", false));
  EXPECT_TRUE(XIsSettingsText("\xEF\xBB\xBFzarbo-settings 1\r\n", false));

  TempDir dir;
  std::filesystem::create_directories(dir.mPath() / "content");
  const std::string levels = dir.mFile("content/LevelDefault.txt");
  writeFile(levels, "zarbo-settings 10\n");
  ContentRootScope root(dir.mFile("content"));
  XWarnReset();
  testing::internal::CaptureStderr();
  {
    FileSettingsStore store(levels);
    saveOneValue(store, XSettings_Failed);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zarbo: " + levels + ": it is a file of the game's content in " + dir.mFile("content") +
                ", not a settings file; the settings start from their defaults and are not saved\n");
  EXPECT_EQ(readFile(levels), "zarbo-settings 10\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.mPath() / "content"),
                          std::filesystem::directory_iterator()),
            1);
  XWarnReset();
}

// The settings' folder swapped for a link into the content after they were
// read: what stands at their name is decided when they are saved, and a file
// of the content there is left as it is. A save said to fail is not made
// later in the run.
TEST(FileSettingsStore, WhatStandsAtTheNameIsDecidedWhenSaved) {
  TempDir dir;
  std::filesystem::create_directories(dir.mPath() / "content");
  std::filesystem::create_directories(dir.mPath() / "player");
  writeFile(dir.mFile("content/Globals"), "the game's globals");
  writeFile(dir.mFile("player/Globals"), "zarbo-settings 1\n");
  ContentRootScope root(dir.mFile("content"));
  XWarnReset();
  testing::internal::CaptureStderr();
  {
    FileSettingsStore store(dir.mFile("player/Globals"));
    std::filesystem::rename(dir.mPath() / "player", dir.mPath() / "moved");
    std::filesystem::create_directory_symlink(dir.mPath() / "content", dir.mPath() / "player");
    saveOneValue(store, XSettings_Failed);
    std::filesystem::remove(dir.mPath() / "player");
    std::filesystem::rename(dir.mPath() / "moved", dir.mPath() / "player");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zarbo: " + dir.mFile("player/Globals") +
                ": cannot be written: it is a file of the game's content in " + dir.mFile("content") +
                "; the settings of this run are not saved\n");
  EXPECT_EQ(readFile(dir.mFile("content/Globals")), "the game's globals");
  EXPECT_EQ(readFile(dir.mFile("player/Globals")), "zarbo-settings 1\n") << "not saved after all at the end";
  XWarnReset();
}

// The settings saved by an editor while the game runs, with a byte-order
// mark or without a newline after the header, are a settings file when the
// game saves: they are replaced, not refused as a file of another kind.
TEST(FileSettingsStore, AFileAnEditorSavedMeanwhileIsReplaced) {
  TempDir dir;
  const std::string path = dir.mFile("settings.txt");
  for (const char* edited : {"\xEF\xBB\xBFzarbo-settings 1\nkey user \"Edited\"\n", "zarbo-settings 1"}) {
    SCOPED_TRACE(edited);
    writeFile(path, "zarbo-settings 1\n");
    XWarnReset();
    testing::internal::CaptureStderr();
    {
      FileSettingsStore store(path);
      writeFile(dir.mFile("edited.tmp"), edited);
      std::filesystem::rename(dir.mFile("edited.tmp"), path);
      saveOneValue(store);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(readFile(path).find("\"Second\""), std::string::npos) << readFile(path);
  }
  XWarnReset();
}

// The settings lines as the README shows them, copied with the spaces that
// indent them there (or with tabs, or spaces after them), are the same lines:
// the file is read whole, nothing is reported or kept as damaged, and the
// save replaces it, in a folder of the content too. A line of only spaces is
// a blank line.
TEST(FileSettingsStore, ReadsLinesIndentedAsTheReadmeShowsThem) {
  const std::string key = "key user \"Software\\Morvelsoft\\Quorvex\\Zarbo\"";
  const std::string german = "value \"GameLan\" string 4765726d616e00";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"four spaces", "    zarbo-settings 1\n    " + key + "\n    " + german + "\n"},
      {"tabs and spaces after", "\tzarbo-settings 1 \t\n\t" + key + "  \n " + german + "\t\n"},
      {"blank lines of spaces",
       "  zarbo-settings 1\n    \n\t\n  " + key + "\r\n \t \r\n  " + german + " \r\n"},
      {"an indented comment", "zarbo-settings 1\n   # the language\n" + key + "\n" + german + "\n"},
  };
  for (const bool inContent : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (inContent ? ", in the content" : ""));
      TempDir dir;
      std::filesystem::create_directories(dir.mPath() / "content");
      writeFile(dir.mFile("content/Globals"), "the game's globals");
      ContentRootScope root(dir.mFile("content"));
      const std::string path = dir.mFile(inContent ? "content/settings.txt" : "settings.txt");
      writeFile(path, c.text);
      XWarnReset();
      XTraceCapture trace;
      testing::internal::CaptureStderr();
      {
        FileSettingsStore store(path);
        XSettingsKey zarbo = openUserKey(store, "Software\\Morvelsoft\\Quorvex\\Zarbo", false);
        ASSERT_NE(zarbo, 0u);
        char language[16] = {};
        uint32_t size = sizeof language;
        EXPECT_EQ(store.mQueryValue(zarbo, "GameLan", nullptr, language, &size), XSettings_Ok);
        EXPECT_STREQ(language, "German");
        store.mClose(zarbo);
        saveOneValue(store);
      }
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      EXPECT_FALSE(trace.mContains("Settings file")) << "no line is damaged";
      EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
      const std::string saved = readFile(path);
      EXPECT_NE(saved.find("\"Second\""), std::string::npos) << saved;
      EXPECT_NE(saved.find(german + "\n"), std::string::npos) << saved;
    }
  }
  XWarnReset();
}

// A damaged file that cannot be replaced (made read-only) is kept once: the
// next run on it, still damaged, names the copy that stands with its bytes
// and makes no other. No line says the settings are saved before they are;
// the save that fails says so. A copy that holds other bytes is not taken
// for it.
TEST(FileSettingsStore, ADamagedFileThatCannotBeWrittenIsKeptOnce) {
  const struct {
    const char* what;
    std::string before;  // what stands at "<name>.damaged" first; "-": nothing
    std::string kept;    // the name of the copy each run names
  } cases[] = {
      {"no copy yet", "-", ".damaged"},
      {"a copy of the same bytes (not a link)", kPlayersFile, ".damaged"},
      {"a copy of other bytes", kPlayersFile + "more\n", ".damaged.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.mFile("settings.txt");
    writeFile(path, kPlayersFile);
    ::chmod(path.c_str(), 0444);
    if (c.before != "-") writeFile(path + ".damaged", c.before);
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      XWarnReset();
      testing::internal::CaptureStderr();
      {
        FileSettingsStore store(path);
        saveOneValue(store, XSettings_Failed);
      }
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(err, "zarbo: " + path +
                         ": is damaged; what follows the damage is ignored (see ZARBO_TRACE for the line), "
                         "and the file as it was is kept as " +
                         path + c.kept + "\nzarbo: " + path + ": cannot be written: " +
                         std::strerror(EACCES) + "; the settings of this run are not saved\n");
    }
    EXPECT_EQ(readFile(path), kPlayersFile);
    EXPECT_EQ(readFile(path + c.kept), kPlayersFile);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.mPath()),
                            std::filesystem::directory_iterator()),
              c.before == "-" || c.kept == ".damaged" ? 2 : 3)
        << "one copy is kept";
  }
  XWarnReset();
}

namespace {

// Saves one value in a store of the file at `path`: the one line said on
// stderr after the path, or nothing when it is saved ("").
void expectSaveSays(const std::string& path, const std::string& said) {
  XWarnReset();
  testing::internal::CaptureStderr();
  {
    FileSettingsStore store(path);
    saveOneValue(store, said.empty() ? XSettings_Ok : XSettings_Failed);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), said.empty() ? "" : "zarbo: " + path + said);
}

// Nothing in `folder` but `entries` (names relative to it).
void expectOnly(const std::filesystem::path& folder, std::vector<std::string> entries) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    found.push_back(entry.path().lexically_relative(folder).string());
  std::sort(found.begin(), found.end());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(found, entries);
}

}  // namespace

// What the save would make is decided before anything is made: no folder is
// made inside the content (one spelt otherwise than the content's own would
// be read in its place), and a path that ends in "/" names a folder, not a
// settings file: one line says so when the settings are read, and nothing is
// made; so does a link that leads to such a path, when they are saved.
// Outside the content the folders are made and the settings saved.
TEST(FileSettingsStore, MakesNoFolderBeforeItIsDecided) {
  TempDir dir;
  std::filesystem::create_directories(dir.mPath() / "content/graphics");
  writeFile(dir.mFile("content/graphics/font.tga"), "a picture");
  std::filesystem::create_directories(dir.mPath() / "player");
  std::filesystem::create_symlink("new/", dir.mPath() / "player/link.txt");
  // Folders of the content kept elsewhere, reached through links in it.
  std::filesystem::create_directories(dir.mPath() / "elsewhere/levels/Desert");
  std::filesystem::create_directories(dir.mPath() / "ext");
  std::filesystem::create_directory_symlink("../elsewhere/levels", dir.mPath() / "content/Levels");
  std::filesystem::create_directory_symlink("../ext", dir.mPath() / "content/Ext");
  ContentRootScope root(dir.mFile("content"));
  const struct {
    const char* path;
    std::string said;  // the one line on stderr; "" when it is saved
  } cases[] = {
      {"content/GRAPHICS/settings.txt",
       ": cannot be written: the folder " + dir.mFile("content/GRAPHICS") +
           " is not made: the game would read it in the place of its \"graphics\" in " +
           dir.mFile("content") + "; the settings of this run are not saved\n"},
      {"content/graphics/new/settings.txt",
       ": cannot be written: the folder " + dir.mFile("content/graphics/new") +
           " is not made: it would be inside the game's content in " + dir.mFile("content") +
           "; the settings of this run are not saved\n"},
      {"content/new/deeper/settings.txt", ": cannot be written: the folder " + dir.mFile("content/new") +
                                              " is not made: it would be inside the game's content in " +
                                              dir.mFile("content") +
                                              "; the settings of this run are not saved\n"},
      {"content/Levels/Desert/New/settings.txt",
       ": cannot be written: the folder " + dir.mFile("content/Levels/Desert/New") +
           " is not made: it would be inside the game's content in " + dir.mFile("content") +
           "; the settings of this run are not saved\n"},
      {"elsewhere/levels/Desert/New/settings.txt",
       ": cannot be written: the folder " + dir.mFile("elsewhere/levels/Desert/New") +
           " is not made: it would be inside the game's content in " + dir.mFile("content") +
           "; the settings of this run are not saved\n"},
      {"ext/NEWDIR/settings.txt", ": cannot be written: the folder " + dir.mFile("ext/NEWDIR") +
                                      " is not made: it would be inside the game's content in " +
                                      dir.mFile("content") + "; the settings of this run are not saved\n"},
      {"player/new/settings.txt/",
       ": ends in \"/\" and so names a folder, not a settings file; nothing is made there, the "
       "settings start from their defaults and are not saved\n"},
      {"player/new/settings.txt/.",
       ": ends in \".\" and so names a folder, not a settings file; nothing is made there, the "
       "settings start from their defaults and are not saved\n"},
      {"player/link.txt", ": cannot be written: it is a link to " + dir.mFile("player/new/") +
                              ", which names a folder; the settings of this run are not saved\n"},
      {"player/new/deeper/settings.txt", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string path = dir.mFile(c.path);
    expectSaveSays(path, c.said);
  }
  expectOnly(dir.mPath() / "content", {"Ext", "Levels", "graphics", "graphics/font.tga"});
  expectOnly(dir.mPath() / "elsewhere", {"levels", "levels/Desert"});
  expectOnly(dir.mPath() / "ext", {});
  expectOnly(dir.mPath() / "player", {"link.txt", "new", "new/deeper", "new/deeper/settings.txt"});
  XWarnReset();
}

// The folders a save needs are found as the system resolves the path: a link
// is followed where it stands and ".." goes up from the folder it leads to,
// whatever the text before it says. A path that goes into a missing folder
// and out of it again by ".." makes nothing (the system could not resolve it
// without that folder, which the game does not make only to pass through);
// one that leads into the content makes nothing there. Each refusal is one
// line, and the content's "graphics" is left alone.
TEST(FileSettingsStore, FoldersAreDecidedOnThePathAsTheSystemResolvesIt) {
  TempDir dir;
  std::filesystem::create_directories(dir.mPath() / "content/graphics");
  writeFile(dir.mFile("content/graphics/font.tga"), "a picture");
  std::filesystem::create_directories(dir.mPath() / "player/sub");
  std::filesystem::create_directory_symlink(dir.mPath() / "content/graphics", dir.mPath() / "pictures");
  std::filesystem::create_directory_symlink("player/sub", dir.mPath() / "sublink");
  ContentRootScope root(dir.mFile("content"));
  const std::string notSaved = "; the settings of this run are not saved\n";
  const std::string readInstead =
      " is not made: the game would read it in the place of its \"graphics\" in " + dir.mFile("content");
  const struct {
    const char* path;
    std::string said;  // the one line on stderr after the path; "" when it is saved
  } cases[] = {
      {"x/../content/GRAPHICS/settings.txt",
       ": cannot be written: the folder " + dir.mFile("x") +
           " is not made: it is not there, and the path leaves it again by \"..\"" + notSaved},
      {"player/new/x/../settings.txt",
       ": cannot be written: the folder " + dir.mFile("player/new/x") +
           " is not made: it is not there, and the path leaves it again by \"..\"" + notSaved},
      {"player/../content/GRAPHICS/settings.txt",
       ": cannot be written: the folder " + dir.mFile("player/../content/GRAPHICS") + readInstead + notSaved},
      // ".." after the link goes up from the content's "graphics", into the
      // content, not back to where the link stands.
      {"pictures/../GRAPHICS/settings.txt",
       ": cannot be written: the folder " + dir.mFile("pictures/../GRAPHICS") + readInstead + notSaved},
      {"pictures/../new/settings.txt", ": cannot be written: the folder " + dir.mFile("pictures/../new") +
                                           " is not made: it would be inside the game's content in " +
                                           dir.mFile("content") + notSaved},
      // Up from "player/sub", where the link leads: the folders are made in
      // "player".
      {"sublink/../made/./deeper/settings.txt", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string path = dir.mFile(c.path);
    expectSaveSays(path, c.said);
  }
  expectOnly(dir.mPath(),
             {"content", "content/graphics", "content/graphics/font.tga", "pictures", "player", "player/sub",
              "player/made", "player/made/deeper", "player/made/deeper/settings.txt", "sublink"});
  EXPECT_NE(readFile(dir.mFile("player/made/deeper/settings.txt")).find("\"Second\""), std::string::npos);
  XWarnReset();
}

// The README's lines as editors save them: without a newline after the last
// line, with "\r\n" line ends (and none after the last), or after a UTF-8
// byte-order mark. Each is read whole: German, nothing said or kept, and the
// save replaces it. A last line that does not read whole (a quote not
// closed, an odd count of hex digits, a field missing, a value cut where a
// newline was lost: a dword short of four bytes, a string without its zero
// byte) is damaged still, and so is a byte-order mark anywhere but first.
TEST(FileSettingsStore, ReadsTheLastLineAsEditorsSaveIt) {
  const std::string header = "zarbo-settings 1";
  const std::string key = "key user \"Software\\Morvelsoft\\Quorvex\\Zarbo\"";
  const std::string german = "value \"GameLan\" string 4765726d616e00";
  const std::string bom = "\xEF\xBB\xBF";
  const std::string lines = header + "\n" + key + "\n" + german;
  const std::string crlf = header + "\r\n" + key + "\r\n" + german;
  const struct {
    const char* what;
    std::string text;
    bool whole;
    bool isGerman;
  } cases[] = {
      {"no newline after the last line", lines, true, true},
      {"CRLF, none after the last line", crlf, true, true},
      {"CRLF after every line", crlf + "\r\n", true, true},
      {"a byte-order mark", bom + lines + "\n", true, true},
      {"a byte-order mark, CRLF, none after the last line", bom + crlf, true, true},
      {"a carriage return ends the file", crlf + "\r", true, true},
      {"a dword at the end", lines + "\nvalue \"Volume\" dword 07000000", true, true},
      {"an empty value at the end", lines + "\nvalue \"Empty\" string -", true, true},
      {"a comment at the end", lines + "\n# the language", true, true},
      {"a quote not closed at the end", lines + "\nkey user \"Software\\Other", false, true},
      {"an odd count of hex digits at the end",
       header + "\n" + key + "\nvalue \"GameLan\" string 4765726d616e0", false, false},
      {"a field missing at the end", lines + "\nvalue \"Volume\" dword", false, true},
      {"a string cut at the end", header + "\n" + key + "\nvalue \"GameLan\" string 4765726d", false, false},
      {"a dword cut at the end", lines + "\nvalue \"Volume\" dword 0700", false, true},
      {"a byte-order mark on the second line", header + "\n" + bom + key + "\n" + german + "\n", false,
       false},
      {"two byte-order marks", bom + bom + lines + "\n", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.mFile("settings.txt");
    writeFile(path, c.text);
    XWarnReset();
    XTraceCapture trace;
    {
      FileSettingsStore store(path);
      XSettingsKey zarbo = openUserKey(store, "Software\\Morvelsoft\\Quorvex\\Zarbo");
      char language[16] = {};
      uint32_t size = sizeof language;
      const bool read = store.mQueryValue(zarbo, "GameLan", nullptr, language, &size) == XSettings_Ok;
      EXPECT_EQ(read && std::string(language) == "German", c.isGerman) << language;
      store.mClose(zarbo);
      saveOneValue(store);
    }
    EXPECT_EQ(trace.mContains("zarbo: " + path + ": is damaged"), !c.whole);
    EXPECT_EQ(trace.mContains("Settings file: line"), !c.whole);
    EXPECT_EQ(std::filesystem::exists(path + ".damaged"), !c.whole);
    if (!c.whole) {
      EXPECT_EQ(readFile(path + ".damaged"), c.text) << "the file as it was is kept";
    }
    const std::string saved = readFile(path);
    EXPECT_EQ(saved.rfind(header + "\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("\"Second\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find(german + "\n") != std::string::npos, c.isGerman) << saved;
  }
  XWarnReset();
}

// The copy kept of a damaged file is a file of its own with the bytes as they
// were read: writing into the settings file in place, during the run or
// after it, leaves the copy as it is. A second name of the file itself that
// stands at the copy's name (as an earlier version kept them) is no copy: a
// copy is made at the next name.
TEST(FileSettingsStore, TheKeptCopyIsAFileOfItsOwn) {
  enum Moment { kAfterTheRun, kDuringTheRun };
  const struct {
    const char* what;
    bool readOnly;   // the damaged file cannot be replaced
    bool linkFirst;  // a second name of it stands at "<name>.damaged"
    Moment edited;
    const char* kept;
  } cases[] = {
      {"read-only, not replaced", true, false, kAfterTheRun, ".damaged"},
      {"edited in place before the save", false, false, kDuringTheRun, ".damaged"},
      {"a second name of it at the copy's name", true, true, kAfterTheRun, ".damaged.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.mFile("settings.txt");
    writeFile(path, kPlayersFile);
    ::chmod(path.c_str(), c.readOnly ? 0444 : 0640);
    if (c.linkFirst) std::filesystem::create_hard_link(path, path + ".damaged");
    const std::string kept = path + c.kept;
    auto editInPlace = [&path] {
      ::chmod(path.c_str(), 0640);
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(0, std::ios::end);
      file << "value \"Edited\" dword 05000000\n";
    };
    XWarnReset();
    XTraceCapture trace;
    {
      FileSettingsStore store(path);
      EXPECT_TRUE(trace.mContains("the file as it was is kept as " + kept));
      if (c.edited == kDuringTheRun) editInPlace();
      saveOneValue(store, c.readOnly ? XSettings_Failed : XSettings_Ok);
    }
    if (c.edited == kAfterTheRun) {
      editInPlace();
      EXPECT_NE(readFile(path).find("\"Edited\""), std::string::npos) << "the settings file is written into";
    } else {
      EXPECT_TRUE(trace.mContains("zarbo: " + path + ": the settings are saved anew"));
    }
    EXPECT_EQ(readFile(kept), kPlayersFile) << "the copy holds the bytes as they were read";
    struct stat file {
    }, copy{};
    ASSERT_EQ(::stat(path.c_str(), &file), 0);
    ASSERT_EQ(::stat(kept.c_str(), &copy), 0);
    EXPECT_NE(file.st_ino, copy.st_ino);
    EXPECT_EQ(copy.st_nlink, 1u);
    EXPECT_EQ(copy.st_mode & 0777, c.readOnly ? 0444u : 0640u) << "the copy has the file's mode";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.mPath()),
                            std::filesystem::directory_iterator()),
              c.linkFirst ? 3 : 2)
        << "nothing else is left beside them";
  }
  XWarnReset();
}
