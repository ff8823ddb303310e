// The draw lists' ring: frames of items drawn in order with the screen locked
// once per execution, frames continuing around the ring, full frames.
#include "game/graphics/draw_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/screen_scope.h"
#include "zadu/display.h"

namespace zarbo {
namespace {

// One entry per mDraw call, holding the item's id and whether the display's screen surface was
// locked at that moment; tests compare the id sequence and check the flag on every entry.
struct DrawRecord {
  int id;
  bool screenLocked;
};

class RecordingItem : public DrawItem {
 public:
  RecordingItem(std::vector<DrawRecord>* log, int id) : mpLog(log), miId(id) {}
  // The lock flag is false when XDSPScreen() returns null, so a draw outside any screen would show
  // up as unlocked rather than crash.
  void mDraw() override { mpLog->push_back({miId, XDSPScreen() && XDSPScreen()->locked != 0}); }

 private:
  std::vector<DrawRecord>* mpLog;
  int miId;
};

class DrawListTest : public testing::Test {
 protected:
  // Declared before log, so the screen exists before anything is recorded and outlives every list
  // built inside a test.
  ScreenScope screen{16, 32, 16};
  std::vector<DrawRecord> log;

  // Tests take the difference around mExecute rather than reading the count itself, since setup
  // may already have locked the display.
  int locks() const { return screen.mDisplay.mDisplay.mLockCalls(); }
  std::vector<int> drawn() const {
    std::vector<int> ids;
    for (const DrawRecord& r : log) ids.push_back(r.id);
    return ids;
  }
  // Runs one whole begin/add/end cycle; a refused add fails the ASSERT, which returns from this
  // helper only, so the calling test goes on with whatever was added.
  template <class List>
  void frame(List& list, std::initializer_list<int> ids) {
    list.mBeginFrame();
    for (int id : ids) ASSERT_NE(list.template mAdd<RecordingItem>(&log, id), nullptr);
    list.mEndFrame();
  }
};

TEST_F(DrawListTest, NamesAndSlots) {
  DrawLists lists;
  EXPECT_STREQ(lists.moMainView.mName(), "Main View Draw List");
  EXPECT_STREQ(lists.moInGameInterface.mName(), "In Game Interface");
  EXPECT_STREQ(lists.moPost.mName(), "Post Draw List");
  EXPECT_STREQ(lists.moNonInterrupt.mName(), "Non Interrupt");
  // Each list's slot count and slot size are fixed: 4000 × 180 for the main view, 500 × 576 for
  // the interface, 1024 for post and 10000 × 1040 for non-interrupt.
  EXPECT_EQ(lists.moMainView.mItemCount(), 4000);
  EXPECT_EQ(lists.moMainView.mItemSize(), 180);
  EXPECT_EQ(lists.moInGameInterface.mItemCount(), 500);
  EXPECT_EQ(lists.moInGameInterface.mItemSize(), 576);
  EXPECT_EQ(lists.moPost.mItemCount(), 1024);
  EXPECT_EQ(lists.moNonInterrupt.mItemCount(), 10000);
  EXPECT_EQ(lists.moNonInterrupt.mItemSize(), 1040);
  // A null name falls back to the default text.
  DrawList unnamed(2, 8, nullptr);
  EXPECT_STREQ(unnamed.mName(), "Unnamed DrawList");
  // Slots are aligned for any item, whatever the item size.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(reinterpret_cast<uintptr_t>(lists.moMainView.mSlot(i)) % DrawList_SlotAlign, 0u) << i;
}

TEST_F(DrawListTest, FirstItemIsSlotZeroAndExecutingTwiceDrawsTheRunTwice) {
  FixedDrawList<4, 64> list("small");
  list.mBeginFrame();
  RecordingItem* first = list.mAdd<RecordingItem>(&log, 1);
  // The first item of a list's first frame is built in slot 0.
  EXPECT_EQ(static_cast<void*>(first), list.mSlot(0));
  list.mAdd<RecordingItem>(&log, 2);
  list.mEndFrame();
  const int before = locks();
  list.mExecute();
  list.mExecute();
  EXPECT_EQ(drawn(), (std::vector<int>{1, 2, 1, 2}));
  for (const DrawRecord& r : log) EXPECT_TRUE(r.screenLocked);
  // Two executions give a lock count of exactly 2 and leave the screen unlocked afterwards.
  EXPECT_EQ(locks() - before, 2);  // once per execution, not per item
  EXPECT_EQ(screen.mScreen->locked, 0);
}

TEST_F(DrawListTest, AnEmptyFrameDrawsNothingAndTakesNoLock) {
  FixedDrawList<4, 64> list("small");
  // Executing a list that has never had a frame draws nothing.
  list.mExecute();  // never used
  frame(list, {1});
  // The empty frame replaces the run holding item 1, so the next execution neither draws nor
  // locks.
  frame(list, {});
  const int before = locks();
  list.mExecute();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(locks(), before);
}

TEST_F(DrawListTest, FramesContinueAroundTheRingAndSlotsComeZeroed) {
  FixedDrawList<4, 64> list("small");
  frame(list, {1, 2, 3});
  list.mBeginFrame();
  std::memset(list.mSlot(1), 0xab, 64);  // what an earlier frame left behind
  // The first frame took slots 0 to 2, so this frame starts at slot 3 instead of going back to
  // slot 0.
  EXPECT_EQ(list.mAllocItem(8), list.mSlot(3));
  std::memset(list.mSlot(3), 0xab, 64);
  list.mAdd<RecordingItem>(&log, 4);  // wraps onto slot 0 (over item 1)
  void* third = list.mAllocItem(8);
  ASSERT_EQ(third, list.mSlot(1));
  const auto* bytes = static_cast<const uint8_t*>(third);
  // Slot 1 was filled with 0xab above, yet comes back as 64 zero bytes, so every slot handed out
  // is cleared first.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(bytes[i], 0) << i;
  ::new (third) RecordingItem(&log, 5);
  ::new (list.mSlot(3)) RecordingItem(&log, 3);
  list.mEndFrame();
  list.mExecute();
  // Items are drawn in the order they were allocated, slots 3, 0, then 1, not in slot order.
  EXPECT_EQ(drawn(), (std::vector<int>{3, 4, 5}));
}

TEST_F(DrawListTest, AFrameOfExactlyTheItemCountIsDrawnWholeAndTheNextItemIsRefused) {
  auto list = std::make_unique<MainViewDrawList>();
  // Item 0 takes slot 0, so the 4000 items that follow run from slot 1 round to slot 0 and fill
  // every slot.
  frame(*list, {0});  // the full frame starts mid-ring
  log.clear();
  list->mBeginFrame();
  for (int i = 0; i < MainViewDrawList::kItemCount; ++i)
    ASSERT_NE(list->mAdd<RecordingItem>(&log, i), nullptr) << i;
  EXPECT_EQ(list->mAdd<RecordingItem>(&log, -1), nullptr);  // the 4001st
  // Once the ring is full, a raw allocation is refused just as mAdd is.
  EXPECT_EQ(list->mAllocItem(8), nullptr);
  list->mEndFrame();
  list->mExecute();
  ASSERT_EQ(log.size(), size_t(MainViewDrawList::kItemCount));
  for (int i = 0; i < MainViewDrawList::kItemCount; ++i) ASSERT_EQ(log[size_t(i)].id, i);
  // The next frame takes slots again, continuing after the full one.
  log.clear();
  frame(*list, {7});
  // 4000 items starting at slot 1 bring the ring back to slot 1, so that is where the next frame's
  // first item goes.
  EXPECT_EQ(static_cast<void*>(list->mRunItem(0)), list->mSlot(1));
  list->mExecute();
  EXPECT_EQ(drawn(), (std::vector<int>{7}));
}

TEST_F(DrawListTest, ListsWithoutSlotsAndOversizedAsksGiveNothing) {
  // A list with zero slots refuses every allocation, and ending and executing its empty frame must
  // still work.
  DrawList none(0, 64, "none");
  none.mBeginFrame();
  EXPECT_EQ(none.mAllocItem(8), nullptr);
  none.mEndFrame();
  none.mExecute();
  FixedDrawList<2, 64> list("small");
  list.mBeginFrame();
  // An ask one byte over the 64-byte slot size is refused, while exactly 64 fits.
  EXPECT_EQ(list.mAllocItem(65), nullptr);
  EXPECT_NE(list.mAllocItem(64), nullptr);
}

TEST_F(DrawListTest, PostListClearsItsPendingFlagAndResetForgetsTheRun) {
  DrawLists lists;
  lists.moPost.miPending = 1;
  frame(lists.moPost, {1});
  lists.moPost.mExecute();
  // Executing the post list clears its pending flag.
  EXPECT_EQ(lists.moPost.miPending, 0);
  EXPECT_EQ(drawn(), (std::vector<int>{1}));
  lists.mReset();
  lists.moPost.mExecute();
  // After mReset, executing the post list draws nothing more; the log still holds only the earlier
  // 1.
  EXPECT_EQ(drawn(), (std::vector<int>{1}));
  lists.moPost.mBeginFrame();
  // Reset also rewinds the ring, so the next frame starts again at slot 0.
  EXPECT_EQ(lists.moPost.mAllocItem(8), lists.moPost.mSlot(0));
}

}  // namespace
}  // namespace zarbo
