// The scripted input of a headless run: keys, pointer moves and mouse
// buttons at virtual times, the lists it refuses, and the run length.
#include "game/app/headless_input.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "support/temp_dir.h"

#include "platform/dialogs.h"
#include "platform/headless/headless_backend.h"
#include "zadu/mouse.h"

namespace zarbo {
namespace {

class HeadlessInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XInputResetMouse();
    ASSERT_TRUE(backend.mMouse.mOpen());
    ASSERT_TRUE(backend.mMouse.mAcquire());
    ASSERT_TRUE(backend.mKeyboard.mOpen());
    ASSERT_TRUE(backend.mKeyboard.mAcquire());
  }
  void TearDown() override { XInputResetMouse(); }
  // Moves the virtual clock to `ms` and runs what is due.
  void mAt(uint64_t ms) {
    backend.mClock.mAdvanceMs(ms - mNow);
    mNow = ms;
    backend.mScript.mRunDue();
  }
  bool mKey(uint8_t code) {
    std::array<uint8_t, XKeyStateSize> state{};
    return backend.mKeyboard.mRead(state.data()) && state[code] != 0;
  }
  bool mButton(int button) {
    XMouseReading reading{};
    return backend.mMouse.mRead(reading) && reading.buttons[button] != 0;
  }

  HeadlessBackend backend;
  uint64_t mNow = 0;
};

TEST_F(HeadlessInputTest, KeysMovesAndButtonsHappenAtTheirTimes) {
  EXPECT_EQ(XScriptHeadlessInput(backend,
                                 "100:1c,200:move:400:300,,300:click,400:press:1,600:release:1,700:click:2"),
            6);
  mAt(100);
  EXPECT_TRUE(mKey(0x1c));
  mAt(199);
  EXPECT_TRUE(mKey(0x1c));
  EXPECT_EQ(XInputMouseX(), 0);
  mAt(200);
  EXPECT_FALSE(mKey(0x1c));
  EXPECT_EQ(XInputMouseX(), 400);
  EXPECT_EQ(XInputMouseY(), 300);
  mAt(300);
  EXPECT_TRUE(mButton(0));
  mAt(349);
  EXPECT_TRUE(mButton(0));
  mAt(350);
  EXPECT_FALSE(mButton(0));
  mAt(400);
  EXPECT_TRUE(mButton(1));
  mAt(599);
  EXPECT_TRUE(mButton(1));
  mAt(600);
  EXPECT_FALSE(mButton(1));
  mAt(700);
  EXPECT_TRUE(mButton(2));
  mAt(750);
  EXPECT_FALSE(mButton(2));
}

// A list is taken whole or not at all: one entry not understood refuses it,
// says which, and schedules nothing.
TEST_F(HeadlessInputTest, AMalformedEntryRefusesTheWholeList) {
  for (const char* entry :
       {"1c", "x:1c", "-5:1c", "100", "100:", "100:0", "100:100", "100:1cz", "100: 1c", "100:-1", "100:move:1",
        "100:move:a:2", "100:move:1:2:3", "100:click:3", "100:clicks", "100:press:", "100:release:-1",
        "100:wiggle", "100:frames", "2147483648:1f", "100:move:800:0", "100:move:0:600", "100:move:-1:5",
        "100:move:5:-1", "+100:1f", " 100:1f", "100:move:+40:5", "100:move:40: 5", "100:move:--4:5",
        "100:click:+1", "100:move:-0:5", "100:move:5:-00"}) {
    SCOPED_TRACE(entry);
    std::string error;
    EXPECT_EQ(XScriptHeadlessInput(backend, (std::string("50:1f,") + entry).c_str(), &error), -1);
    EXPECT_NE(error.find(entry), std::string::npos) << error;
  }
  EXPECT_TRUE(backend.mScript.mEmpty());
  EXPECT_EQ(XScriptHeadlessInput(backend, nullptr), 0);
}

// The pointer stays on the 800 x 600 screen: its corners are taken, a point
// past them is refused as such.
TEST_F(HeadlessInputTest, AMoveOffTheScreenIsRefusedAsSuch) {
  EXPECT_EQ(XScriptHeadlessInput(backend, "100:move:0:0,200:move:799:599"), 2);
  mAt(200);
  EXPECT_EQ(XInputMouseX(), 799);
  EXPECT_EQ(XInputMouseY(), 599);
  HeadlessBackend fresh;
  std::string error;
  EXPECT_EQ(XScriptHeadlessInput(fresh, "100:move:800:300", &error), -1);
  EXPECT_NE(error.find("off the 800 x 600 screen"), std::string::npos) << error;
}

// A refused entry is named by its first 40 characters, however long it is.
TEST_F(HeadlessInputTest, ALongBadEntryIsNamedCutShort) {
  const std::string entry = "100:" + std::string(100000, 'z');
  std::string error;
  EXPECT_EQ(XScriptHeadlessInput(backend, entry.c_str(), &error), -1);
  EXPECT_NE(error.find("\"" + entry.substr(0, 40) + "...\""), std::string::npos) << error.substr(0, 200);
  EXPECT_LT(error.size(), 200u);
}

TEST_F(HeadlessInputTest, ALongListIsReadFromAFileWithComments) {
  TempDir dir;
  const std::string path = dir.mFile("input.txt");
  std::ofstream(path) << "# the title\n100:1c  200:move:400:300 # then the mouse\r\n\n300:click\n";
  EXPECT_EQ(XScriptHeadlessInput(backend, ("@" + path).c_str()), 3);
  mAt(200);
  EXPECT_EQ(XInputMouseX(), 400);
  mAt(300);
  EXPECT_TRUE(mButton(0));
}

// A file and entries given together are both taken, each entry at its time;
// a file that cannot be read, or one that names another file, refuses the run.
TEST_F(HeadlessInputTest, AFileAndEntriesTogetherAreMergedByTime) {
  TempDir dir;
  const std::string path = dir.mFile("input.txt");
  std::ofstream(path) << "100:move:10:20\n300:move:30:40\n";
  EXPECT_EQ(XScriptHeadlessInput(backend, ("200:move:50:60,@" + path + ",400:click").c_str()), 4);
  mAt(100);
  EXPECT_EQ(XInputMouseX(), 10);
  mAt(200);
  EXPECT_EQ(XInputMouseX(), 50);
  mAt(300);
  EXPECT_EQ(XInputMouseX(), 30);
  mAt(400);
  EXPECT_TRUE(mButton(0));

  HeadlessBackend fresh;
  std::string error;
  EXPECT_EQ(XScriptHeadlessInput(fresh, ("@" + dir.mFile("missing.txt") + ",2600:frame").c_str(), &error), -1);
  EXPECT_NE(error.find("missing.txt\" cannot be read"), std::string::npos) << error;
  std::ofstream(dir.mFile("nested.txt")) << "@" << path << "\n";
  EXPECT_EQ(XScriptHeadlessInput(fresh, ("@" + dir.mFile("nested.txt")).c_str(), &error), -1);
  EXPECT_NE(error.find("names another list file"), std::string::npos) << error;
  // A file over the size limit names the limit.
  std::ofstream(dir.mFile("huge.txt")) << std::string((1 << 20) + 1, ',');
  EXPECT_EQ(XScriptHeadlessInput(fresh, ("@" + dir.mFile("huge.txt")).c_str(), &error), -1);
  EXPECT_NE(error.find("huge.txt\" cannot be read (larger than the limit of 1 MiB"), std::string::npos) << error;
  std::ofstream(dir.mFile("bad.txt")) << "100:1f\n200:wiggle\n";
  EXPECT_EQ(XScriptHeadlessInput(fresh, ("@" + dir.mFile("bad.txt")).c_str(), &error), -1);
  EXPECT_NE(error.find("\"200:wiggle\" in \"" + dir.mFile("bad.txt")), std::string::npos) << error;
  EXPECT_TRUE(fresh.mScript.mEmpty());
}

// A list file's name holding a line end or an escape sequence is shown
// escaped wherever a refusal names it, so the refusal stays one line that
// does nothing to the terminal; and whole, however long (the other list file
// a list file names too).
TEST_F(HeadlessInputTest, AListFileIsNamedEscaped) {
  TempDir dir;
  const std::string odd = dir.mFile("odd\nzarbo: forged\x1b[31m");
  const std::string shown = XPrintable(odd);
  ASSERT_NE(shown.find("odd\\nzarbo: forged\\x1b[31m"), std::string::npos) << shown;
  std::ofstream(odd + "bad.txt") << "100:1f\n200:wiggle\n";
  // The list file it names is long, and shown whole all the same.
  const std::string other = dir.mFile("a-list-file-named-at-such-length-that-it-runs-past-forty\x07.txt");
  std::ofstream(odd + "nested.txt") << "@" << other << "\n";
  struct Case {
    std::string list;
    std::string said;
  };
  const Case cases[] = {
      {"@" + odd + "missing.txt", "the input list \"" + shown + "missing.txt\" cannot be read (No such file"},
      {"@" + odd + "bad.txt", "\"200:wiggle\" in \"" + shown + "bad.txt\" is not a scan code"},
      {"@" + odd + "nested.txt",
       "the list file \"" + shown + "nested.txt\" names another list file (\"@" + XPrintable(other) + "\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    std::string error;
    EXPECT_EQ(XScriptHeadlessInput(backend, c.list.c_str(), &error), -1);
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    EXPECT_EQ(error, XPrintable(error));  // nothing left to escape
  }
  EXPECT_TRUE(backend.mScript.mEmpty());
}

TEST(HeadlessRunLength, OnlyAPositiveWholeNumberOfMillisecondsIsTaken) {
  struct Case {
    const char* text;
    bool taken;
    uint64_t ms;
  };
  for (const Case& c : {Case{nullptr, true, 10000}, Case{"", true, 10000}, Case{"1", true, 1},
                        Case{"20000", true, 20000}, Case{"2147483647", true, 2147483647}, Case{"0", false, 0},
                        Case{"-5", false, 0}, Case{"+5", false, 0}, Case{" 5", false, 0}, Case{"5s", false, 0},
                        Case{"1.5", false, 0}, Case{"2147483648", false, 0}, Case{"99999999999999999999", false, 0},
                        Case{"ten", false, 0}}) {
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    uint64_t ms = 0;
    std::string error;
    EXPECT_EQ(XParseHeadlessMs(c.text, ms, error), c.taken);
    if (c.taken) EXPECT_EQ(ms, c.ms);
    else EXPECT_NE(error.find(std::string("ZARBO_HEADLESS_MS=\"") + c.text + "\""), std::string::npos) << error;
  }
}

// A frame entry saves what the screen shows at its time (the end-to-end runs
// check the saved pictures); with nothing presented yet it says so.
TEST_F(HeadlessInputTest, AFrameEntryWithNothingOnTheScreenSavesNothing) {
  EXPECT_EQ(XScriptHeadlessInput(backend, "100:frame"), 1);
  XTraceCapture trace;
  mAt(100);
  EXPECT_TRUE(trace.mContains("no frame on the screen to save as frame100.bmp"));
}

}  // namespace
}  // namespace zarbo
