// The scripted input of a headless run: keys, pointer moves and mouse
// buttons at virtual times, and the entries it refuses.
#include "game/core/headless_input.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "support/temp_dir.h"

#include "platform/dialogs.h"
#include "platform/headless/headless_backend.h"
#include "zadu/mouse.h"

namespace zarbo {
namespace {

// Opens and acquires the headless mouse and keyboard so that reads succeed, and resets the mouse
// position before and after each test so that it reads 0 until a move entry runs.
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
    // The clock advances by the difference from the last time, so the times given must rise from
    // test to test step.
    backend.mClock.mAdvanceMs(ms - mNow);
    mNow = ms;
    backend.mScript.mRunDue();
  }
  // True only when the read succeeds and the key's byte in the state array is set.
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
  // Seven comma fields, one of them empty and skipped, give 6 scheduled entries.
  EXPECT_EQ(XScriptHeadlessInput(backend,
                                 "100:1c,200:move:400:300,,300:click,400:press:1,600:release:1,700:click:2"),
            6);
  mAt(100);
  EXPECT_TRUE(mKey(0x1c));
  // A key entry holds its key 100 ms: pressed at 100, still down at 199, released at 200.
  mAt(199);
  EXPECT_TRUE(mKey(0x1c));
  EXPECT_EQ(XInputMouseX(), 0);
  mAt(200);
  EXPECT_FALSE(mKey(0x1c));
  EXPECT_EQ(XInputMouseX(), 400);
  EXPECT_EQ(XInputMouseY(), 300);
  mAt(300);
  EXPECT_TRUE(mButton(0));
  // A click holds button 0 for 50 ms, so it is down at 349 and up at 350.
  mAt(349);
  EXPECT_TRUE(mButton(0));
  mAt(350);
  EXPECT_FALSE(mButton(0));
  mAt(400);
  // Press and release hold button 1 from 400 until 600; click:2 clicks button 2 for 50 ms as well.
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

TEST_F(HeadlessInputTest, MalformedEntriesAreSkippedWithATrace) {
  for (const char* entry :
       {"1c", "x:1c", "-5:1c", "100", "100:", "100:0", "100:100", "100:1cz", "100:move:1", "100:move:a:2",
        "100:move:1:2:3", "100:click:3", "100:clicks", "100:press:", "100:release:-1", "100:wiggle", "100:frames"}) {
    SCOPED_TRACE(entry);
    XTraceCapture trace;
    // Each malformed entry schedules nothing, returns 0 and traces its own text.
    EXPECT_EQ(XScriptHeadlessInput(backend, entry), 0);
    EXPECT_TRUE(trace.mContains(entry));
  }
  EXPECT_TRUE(backend.mScript.mEmpty());
  EXPECT_EQ(XScriptHeadlessInput(backend, nullptr), 0);
  // A bad entry does not stop the good one beside it from being counted.
  EXPECT_EQ(XScriptHeadlessInput(backend, "100:wiggle,200:1f"), 1);
}

TEST_F(HeadlessInputTest, ALongListIsReadFromAFileWithComments) {
  TempDir dir;
  const std::string path = dir.mFile("input.txt");
  // An @ path reads entries from a file: # runs to the end of the line, spaces, commas, carriage
  // returns and blank lines separate entries, and 3 of the 4 are valid.
  std::ofstream(path) << "# the title\n100:1c  200:move:400:300 # then the mouse\r\n\n300:click,400:wiggle\n";
  XTraceCapture trace;
  EXPECT_EQ(XScriptHeadlessInput(backend, ("@" + path).c_str()), 3);
  EXPECT_TRUE(trace.mContains("400:wiggle"));
  mAt(200);
  EXPECT_EQ(XInputMouseX(), 400);
  mAt(300);
  EXPECT_TRUE(mButton(0));
  EXPECT_EQ(XScriptHeadlessInput(backend, ("@" + dir.mFile("missing.txt")).c_str()), 0);
  EXPECT_TRUE(trace.mContains("missing.txt\" cannot be read"));
}

// A frame entry saves what the screen shows at its time (the end-to-end runs
// check the saved pictures); with nothing presented yet it says so.
TEST_F(HeadlessInputTest, AFrameEntryWithNothingOnTheScreenSavesNothing) {
  // A frame entry counts as scheduled, and the saved file is named after its time.
  EXPECT_EQ(XScriptHeadlessInput(backend, "100:frame"), 1);
  XTraceCapture trace;
  mAt(100);
  EXPECT_TRUE(trace.mContains("no frame on the screen to save as frame100.bmp"));
}

}  // namespace
}  // namespace zarbo
