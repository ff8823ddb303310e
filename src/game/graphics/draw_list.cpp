/*
 * Implements the slot ring of a draw list and the default DrawLists instance. mAllocate rounds
 * each slot up to the alignment and makes one zeroed block. A frame follows the order mBeginFrame,
 * mAllocItem as often as needed, then mEndFrame, which turns the frame into the closed run.
 * mExecute draws that run, as often as it is called, until the next mEndFrame.
 */
#include "game/graphics/draw_list.h"

#include <cstring>

#include "zadu/display.h"
#include "zadu/surface.h"

namespace zarbo {

// The default service instance is a function-local static, built on first use.
template <>
DrawLists& XService<DrawLists>::mDefault() {
  static DrawLists lists;
  return lists;
}

DrawList::DrawList(int32_t itemCount, int32_t itemSize, const char* name)
    : miItemSize(itemSize), miItemCount(itemCount), mpName(name ? name : "Unnamed DrawList") {
  mAllocate();
}

DrawList::~DrawList() {
  mFree();
}

void DrawList::mAllocate() {
  // Freeing first drops any old block and resets every index, so reallocating gives a fresh list.
  mFree();
  if (miItemCount <= 0 || miItemSize <= 0) return;
  // Rounded up to the alignment: a 180-byte slot with an alignment of 16 becomes 192.
  const int64_t stride =
      (int64_t{miItemSize} + DrawList_SlotAlign - 1) / DrawList_SlotAlign * DrawList_SlotAlign;
  const int64_t bytes = stride * miItemCount;
  if (bytes > int64_t{1} << 31) return;  // no list of the game comes near; refuse rather than wrap
  // Zero-initialised and non-throwing. On failure the list keeps no slots and gives no items.
  mpBlock.reset(new (std::nothrow) uint8_t[static_cast<std::size_t>(bytes)]());
  if (!mpBlock) return;
  miStride = static_cast<int32_t>(stride);
  mpSlots = mpBlock.get();
}

void DrawList::mFree() {
  mpBlock.reset();
  mpSlots = nullptr;
  miStride = 0;
  mReset();
}

void DrawList::mReset() {
  miRunStart = -1;
  miRunCount = 0;
  miFrameFirst = -1;
  miFrameCount = 0;
  miCursor = -1;
}

void* DrawList::mSlot(int32_t i) const {
  if (!mpSlots || i < 0 || i >= miItemCount) return nullptr;
  return mpSlots + static_cast<std::size_t>(i) * static_cast<std::size_t>(miStride);
}

void DrawList::mBeginFrame() {
  // A fresh cursor is set to the last slot, so the first mNext wraps round to slot 0.
  if (miCursor < 0) miCursor = miItemCount - 1;
  miFrameFirst = -1;
  miFrameCount = 0;
}

void* DrawList::mAllocItem(int32_t size) {
  // The count check keeps one frame from taking a slot twice around the ring.
  if (!mpSlots || size > miItemSize || miFrameCount >= miItemCount) return nullptr;
  miCursor = miCursor < 0 ? 0 : mNext(miCursor);
  if (miFrameFirst < 0) miFrameFirst = miCursor;
  ++miFrameCount;
  void* slot = mSlot(miCursor);
  // The whole stride is cleared, because items are built over old ones without being destroyed.
  std::memset(slot, 0, static_cast<std::size_t>(miStride));
  return slot;
}

void DrawList::mEndFrame() {
  miRunStart = miFrameFirst;
  // An empty frame leaves a run of zero, and mExecute then draws nothing.
  miRunCount = miFrameFirst < 0 ? 0 : miFrameCount;
  miFrameFirst = -1;
  miFrameCount = 0;
}

DrawItem* DrawList::mRunItem(int32_t n) const {
  if (miRunStart < 0 || n < 0 || n >= miRunCount) return nullptr;
  // The modulo wraps a run that passes the end of the ring back to slot 0.
  return static_cast<DrawItem*>(mSlot((miRunStart + n) % miItemCount));
}

void DrawList::mExecute() {
  if (miRunStart < 0 || miRunCount <= 0) return;
  XDSPSurface* screen = XDSPScreen();
  // Items draw through calls that lock for themselves when this lock fails.
  XDSPLockSurface(screen);
  // An item may execute another list (the main view's post step does), never
  // this one; the run drawn is the one closed last.
  const int32_t count = miRunCount;
  int32_t slot = miRunStart;
  for (int32_t n = 0; n < count; ++n, slot = mNext(slot)) static_cast<DrawItem*>(mSlot(slot))->mDraw();
  XDSPUnlockSurface(screen);
}

void PostDrawList::mExecute() {
  // The pending flag is cleared before the items draw.
  miPending = 0;
  DrawList::mExecute();
}

void DrawLists::mReset() {
  moMainView.mReset();
  moInGameInterface.mReset();
  moPost.mReset();
  moNonInterrupt.mReset();
  // The base reset does not touch the lists' targets, font or flag, so they are cleared here.
  moPost.mpTarget = nullptr;
  moPost.mpFont = nullptr;
  moPost.miPending = 0;
  moNonInterrupt.mpTarget = nullptr;
}

}  // namespace zarbo
