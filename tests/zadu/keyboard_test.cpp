/*
 * Exercises keyboard polling against the headless backend that ShellFixture supplies through
 * mBackend. Each XInputPollKeyboard call reads the held keys and sets XInputCurrentKey to a word:
 * the chosen key's code in the low byte, with modifier bits above it, or 0 when there is nothing
 * new to report. A held key is reported once, then again only after the repeat delay and at each
 * repeat interval after that. The tests also cover giving up, losing and failing to retake the
 * device, and what the word and XInputKeyState hold in each case.
 */
#include "zadu/keyboard.h"

#include <gtest/gtest.h>

#include "support/shell_fixture.h"

using namespace zarbo;

namespace {

// Key codes as the headless backend takes them. Their numeric order matters: the modifier tests
// depend on which codes lie above or below others.
constexpr uint8_t A = 0x1E, B = 0x30, S = 0x1F, Z = 0x2C, H = 0x23, P = 0x19;
constexpr uint8_t LCtrl = 0x1D, RCtrl = 0x9D, LShift = 0x2A, RShift = 0x36, LAlt = 0x38, RAlt = 0xB8;

class Keyboard : public ShellFixture {
 protected:
  // The base fixture is set up first so that mBackend exists, then the clock is calibrated, then
  // the keyboard is started; a start result of 0 means success.
  void SetUp() override {
    ShellFixture::SetUp();
    XClockCalibrate();
    ASSERT_EQ(XInputStartKeyboard(), 0);
  }
  // Every poll in these tests is expected to succeed (return 0). The helper hands back the word
  // the poll left in XInputCurrentKey.
  int32_t mPoll() {
    EXPECT_EQ(XInputPollKeyboard(), 0);
    return XInputCurrentKey;
  }
  HeadlessKeyboard& mKeys() { return mBackend.mKeyboard; }
};

// With the default timing, the first poll reports the key at once and 333 ms later gives 0. After
// the further clock advance the first repeat arrives. From then on a repeat comes every 100 ms, so
// 99 ms gives 0 and one more gives A.
TEST_F(Keyboard, HeldKeyRepeatsAfterAThirdOfASecondThenEveryTenth) {
  mKeys().mSetKey(A, true);
  EXPECT_EQ(mPoll(), A);
  mAdvanceMs(333);
  EXPECT_EQ(mPoll(), 0);
  mBackend.mClock.mAdvance(333334);  // 1/3 s in all
  EXPECT_EQ(mPoll(), A);
  mAdvanceMs(99);
  EXPECT_EQ(mPoll(), 0);
  mAdvanceMs(1);
  EXPECT_EQ(mPoll(), A);
  mAdvanceMs(100);
  EXPECT_EQ(mPoll(), A);
}

// B (0x30) has a higher code than A (0x1E), so B stays the current key while A is also held, and
// the poll gives 0 because B is waiting for its repeat. Releasing B lets A be reported without any
// delay.
TEST_F(Keyboard, HigherCodeWinsAndReleasingItReportsTheOtherAtOnce) {
  mKeys().mSetKey(B, true);
  EXPECT_EQ(mPoll(), B);
  mKeys().mSetKey(A, true);
  EXPECT_EQ(mPoll(), 0);  // still B, waiting for its repeat
  mKeys().mSetKey(B, false);
  EXPECT_EQ(mPoll(), A);
}

// Modifier keys are never the chosen key, and they add their bit only when their code is below the
// chosen key's code. For example, left Shift (0x2A) adds 0x200 to Z (0x2C) but nothing to S
// (0x1F). In the F1 case only left Alt (0x38) counts, not right Alt (0xB8). The three lock keys,
// all below keypad 7 (0x47), together add 0x3800. Modifiers held alone give 0.
TEST_F(Keyboard, ModifiersCountOnlyBelowTheKeysCode) {
  struct Case {
    std::vector<uint8_t> keys;
    int32_t word;
  };
  const Case cases[] = {
      {{LShift, S}, S},  // Shift's code is above S's
      {{LShift, Z}, 0x200 | Z},
      {{LCtrl, H}, 0x100 | H},
      {{RCtrl, H}, H},  // right Ctrl is 0x9D
      {{RCtrl, RShift, H}, H},
      {{LCtrl, LShift, H}, 0x100 | H},  // left Shift (0x2A) is above H
      {{LCtrl, LShift, Z}, 0x300 | Z},
      {{LCtrl, P}, P},                            // P (0x19) is below left Ctrl
      {{LAlt, RAlt, 0x3B}, 0x400 | 0x3B},         // F1 with left Alt
      {{0x3A, 0x45, 0x46, 0x47}, 0x3800 | 0x47},  // Caps, Num, Scroll Lock with keypad 7
      {{LCtrl, LShift}, 0},                       // modifiers alone
  };
  // Releasing every key and polling once before each case clears the current key, so the next
  // press counts as new rather than as a repeat.
  for (const Case& c : cases) {
    mKeys().mReleaseAll();
    EXPECT_EQ(mPoll(), 0);
    for (uint8_t key : c.keys) mKeys().mSetKey(key, true);
    EXPECT_EQ(mPoll(), c.word);
  }
}

// Releasing A and holding only a modifier gives 0 but resets the repeat timing, so A pressed again
// is reported at once instead of after the repeat delay.
TEST_F(Keyboard, OnlyModifiersResetTheRepeat) {
  mKeys().mSetKey(A, true);
  EXPECT_EQ(mPoll(), A);
  mKeys().mSetKey(A, false);
  mKeys().mSetKey(LShift, true);
  EXPECT_EQ(mPoll(), 0);
  mKeys().mSetKey(LShift, false);
  mKeys().mSetKey(A, true);
  EXPECT_EQ(mPoll(), A);  // at once, although no time has passed
}

// Giving up the keyboard zeroes every byte of XInputKeyState. Polling while it is given up yields
// 0, even after a second, and does not take the device back. After an explicit acquire, A is read
// again and its state byte is 0x80.
TEST_F(Keyboard, UnacquiredKeyboardIsClearedAndNotPolled) {
  mKeys().mSetKey(A, true);
  EXPECT_EQ(mPoll(), A);
  XInputCurrentKey = 0;
  XInputUnacquireKeyboard();
  for (uint8_t byte : XInputKeyState) ASSERT_EQ(byte, 0);
  mAdvanceMs(1000);
  EXPECT_EQ(mPoll(), 0);
  EXPECT_FALSE(mKeys().mAcquired);
  XInputAcquireKeyboard();
  EXPECT_EQ(mPoll(), A);
  EXPECT_EQ(XInputKeyState[A], 0x80);
}

// A lost device is taken back inside the poll: the acquire count rises by exactly one, and the key
// is then read in the same poll.
TEST_F(Keyboard, ALostDeviceIsTakenAgainAndRead) {
  mKeys().mSetKey(A, true);
  mKeys().mLose();
  int32_t acquired = mKeys().mAcquireCount;
  EXPECT_EQ(mPoll(), A);
  EXPECT_EQ(mKeys().mAcquireCount, acquired + 1);
}

// When the device cannot be taken back, the poll returns 7 and the key state is cleared, but
// XInputCurrentKey keeps its last word.
TEST_F(Keyboard, ADeviceThatCannotBeTakenClearsTheStateAndKeepsTheWord) {
  mKeys().mSetKey(A, true);
  EXPECT_EQ(mPoll(), A);
  mKeys().mLose();
  mKeys().mFailAcquire = true;
  EXPECT_EQ(XInputPollKeyboard(), 7);
  EXPECT_EQ(XInputCurrentKey, A);
  EXPECT_EQ(XInputKeyState[A], 0);
}

// After a reset, a failed open makes the start return 7 and leaves the keyboard not started.
// Polling then returns 0 without reading, so a held key never reaches XInputCurrentKey.
TEST_F(Keyboard, StartFailsWithoutKeyboardInput) {
  XInputResetKeyboard();
  mKeys().mFailOpen = true;
  EXPECT_EQ(XInputStartKeyboard(), 7);
  EXPECT_FALSE(XInputKeyboardStarted());
  mKeys().mSetKey(A, true);
  EXPECT_EQ(XInputPollKeyboard(), 0);
  EXPECT_EQ(XInputCurrentKey, 0);
}

// Both setters take milliseconds. Here the first repeat comes at 500 ms (499 ms still gives 0),
// and later repeats come every 50 ms.
TEST_F(Keyboard, RepeatTimesCanBeChanged) {
  XInputSetKeyRepeatDelay(500);
  XInputSetKeyRepeatInterval(50);
  mKeys().mSetKey(A, true);
  EXPECT_EQ(mPoll(), A);
  mAdvanceMs(499);
  EXPECT_EQ(mPoll(), 0);
  mAdvanceMs(1);
  EXPECT_EQ(mPoll(), A);
  mAdvanceMs(50);
  EXPECT_EQ(mPoll(), A);
}

}  // namespace
