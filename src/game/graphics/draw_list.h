// Draw lists: all drawing of the game screen is deferred. Code that wants
// something drawn takes a slot of a list during one frame, builds a small
// draw item in it and returns; the list is executed later, with the screen
// locked, and each item draws itself, in the order the slots were taken.
//
// A list is a fixed ring of equal slots made once: nothing is allocated or
// freed while the game runs, the slot after the cursor is always the next one
// taken, and successive frames continue around the ring. A frame holds at
// most one ring's worth of items; once it is full the list gives no more slots
// (callers skip a null slot) and the full frame is drawn whole.
//
// Items own nothing: slots are zeroed and reused without destruction, so an
// item keeps only plain values and pointers to things that outlive the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/service.h"

namespace zarbo {

struct XDSPFont;
struct XDSPSurface;

// The base of every item. Items are built in place in a slot just taken and
// never destroyed: the destructor is trivial, and adding a member with one of
// its own is refused at compile time by DrawList::mAdd.
class DrawItem {
 public:
  DrawItem() = default;
  DrawItem(const DrawItem&) = default;
  DrawItem& operator=(const DrawItem&) = default;

  virtual void mDraw() = 0;
  // The surface whose pixel format the item's colours are made for: null (the
  // screen's) for the plain items.
  virtual XDSPSurface* mGetTarget() { return nullptr; }
};

// Slots start on this boundary whatever the list's item size, so that every
// item (with its table pointer) is properly aligned.
constexpr int32_t DrawList_SlotAlign = alignof(std::max_align_t);

class DrawList {
 public:
  // A list without a name is called "Unnamed DrawList".
  DrawList(int32_t itemCount, int32_t itemSize, const char* name);
  ~DrawList();
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;

  // Makes the slots (with a positive count and size); on failure the list has
  // none and gives no item.
  void mAllocate();
  void mFree();

  // Starts a frame; the first frame of a fresh list takes slot 0 first.
  void mBeginFrame();
  // The next slot of the ring, zeroed, for the caller to build an item in;
  // null when the list has no slots, the size is larger than a slot, or the
  // frame already holds one ring's worth of items.
  void* mAllocItem(int32_t size);
  // Closes the frame: its items are what the next executions draw.
  void mEndFrame();
  // Draws the last closed frame's items in order, with the screen locked once
  // around them. Nothing (and no lock) when that frame was empty.
  void mExecute();

  // Forgets the cursor, the open frame and the closed run, as a fresh list.
  void mReset();

  const char* mName() const { return mpName; }
  int32_t mItemCount() const { return miItemCount; }
  int32_t mItemSize() const { return miItemSize; }
  bool mHasSlots() const { return mpBlock != nullptr; }
  // Slot i of the ring; null outside it.
  void* mSlot(int32_t i) const;
  // The items of the closed run: their number and the n-th in drawing order.
  int32_t mRunCount() const { return miRunCount; }
  DrawItem* mRunItem(int32_t n) const;
  // Items taken since the frame began.
  int32_t mFrameCount() const { return miFrameCount; }

  // Takes a slot and builds an item of type Item in it; null when the list
  // gives no slot. SlotSize is the list's slot size as a constant, so that an
  // item that does not fit is refused at compile time.
  template <int32_t SlotSize, class Item, class... Args>
  Item* mAddSized(Args&&... args) {
    static_assert(std::is_base_of_v<DrawItem, Item>, "draw lists hold draw items");
    static_assert(sizeof(Item) <= static_cast<std::size_t>(SlotSize),
                  "the item does not fit in the list's slots");
    static_assert(alignof(Item) <= static_cast<std::size_t>(DrawList_SlotAlign),
                  "the item needs a stricter alignment");
    static_assert(std::is_trivially_destructible_v<Item>,
                  "items are reused without destruction: they own nothing");
    void* slot = mAllocItem(static_cast<int32_t>(sizeof(Item)));
    return slot ? ::new (slot) Item(std::forward<Args>(args)...) : nullptr;
  }

 private:
  int32_t mNext(int32_t slot) const { return slot + 1 < miItemCount ? slot + 1 : 0; }

  int32_t miItemSize = 0;
  int32_t miItemCount = 0;
  const char* mpName = nullptr;
  int32_t miStride = 0;  // the item size rounded up to the slot alignment
  std::unique_ptr<uint8_t[]> mpBlock;
  uint8_t* mpSlots = nullptr;  // the aligned start of the block
  // Slot indices; -1 is none.
  int32_t miRunStart = -1;
  int32_t miRunCount = 0;
  int32_t miFrameFirst = -1;
  int32_t miFrameCount = 0;
  int32_t miCursor = -1;
};

// A list whose slot count and size are fixed, with the typed way to add items.
template <int32_t Count, int32_t Size>
class FixedDrawList : public DrawList {
 public:
  static constexpr int32_t kItemCount = Count;
  static constexpr int32_t kItemSize = Size;

  explicit FixedDrawList(const char* name) : DrawList(Count, Size, name) {}

  template <class Item, class... Args>
  Item* mAdd(Args&&... args) {
    return mAddSized<Size, Item>(std::forward<Args>(args)...);
  }
};

// The "Main View Draw List": the main view's passes and the objects' scene
// items, built by the object manager's update and executed by the main view.
// Its items reach the one main view through XMainView().
class MainViewDrawList : public FixedDrawList<4000, 180> {
 public:
  MainViewDrawList() : FixedDrawList("Main View Draw List") {}
};

// The "In Game Interface" list: what the in-game interface elements draw.
class InGameInterfaceDrawList : public FixedDrawList<500, 576> {
 public:
  InGameInterfaceDrawList() : FixedDrawList("In Game Interface") {}
};

// The "Post Draw List", begun and ended around the world update and the
// interface pass, executed by the main view's post step and the front end.
class PostDrawList : public FixedDrawList<1024, 1040> {
 public:
  PostDrawList() : FixedDrawList("Post Draw List") {}

  void mSetTarget(XDSPSurface* surface) { mpTarget = surface; }
  void mSetFont(XDSPFont* font) { mpFont = font; }
  // Clears the pending flag and executes the list.
  void mExecute();

  XDSPSurface* mpTarget = nullptr;
  XDSPFont* mpFont = nullptr;
  int32_t miPending = 0;  // set by the list's owner
};

// The "Non Interrupt" list: overlays (bars, icons, labels, corner frames) that
// scene items add while the main view draws, drawn over the finished scene on
// the list's current target.
class NonInterruptDrawList : public FixedDrawList<10000, 1040> {
 public:
  NonInterruptDrawList() : FixedDrawList("Non Interrupt") {}

  XDSPSurface* mpTarget = nullptr;
};

// The four lists, built in this order once before the application starts.
class DrawLists {
 public:
  DrawLists() = default;
  DrawLists(const DrawLists&) = delete;
  DrawLists& operator=(const DrawLists&) = delete;

  // Every list as fresh (tests; a list's slots are kept).
  void mReset();

  MainViewDrawList moMainView;
  InGameInterfaceDrawList moInGameInterface;
  PostDrawList moPost;
  NonInterruptDrawList moNonInterrupt;
};

inline DrawLists& XDrawLists() {
  return XService<DrawLists>::mGet();
}
inline MainViewDrawList& XMainViewDrawList() {
  return XDrawLists().moMainView;
}
inline InGameInterfaceDrawList& XInGameInterfaceDrawList() {
  return XDrawLists().moInGameInterface;
}
inline PostDrawList& XPostDrawList() {
  return XDrawLists().moPost;
}
inline NonInterruptDrawList& XNonInterruptDrawList() {
  return XDrawLists().moNonInterrupt;
}

}  // namespace zarbo
