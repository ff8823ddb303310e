// The engine's lists: circular doubly linked lists with a sentinel node, each
// node holding one record, and the voice table (ids to voices, chained
// buckets). Nodes come from the engine's heap hooks; moving a node between
// lists allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarbo {

struct SoundEngineVoice;

struct SoundEngineNode {
  SoundEngineNode* prev = nullptr;
  SoundEngineNode* next = nullptr;
  void* record = nullptr;
};

class SoundEngineList {
 public:
  SoundEngineList() { mClear(); }
  SoundEngineList(const SoundEngineList&) = delete;
  SoundEngineList& operator=(const SoundEngineList&) = delete;

  // Forgets every node without freeing (the list must be empty or its nodes
  // freed by the caller).
  void mClear() {
    mSentinel.prev = mSentinel.next = &mSentinel;
    muCount = 0;
  }
  size_t mCount() const { return muCount; }
  bool mEmpty() const { return muCount == 0; }
  SoundEngineNode* mHead() const { return mSentinel.next; }
  SoundEngineNode* mTail() const { return mSentinel.prev; }
  const SoundEngineNode* mEnd() const { return &mSentinel; }

  // New nodes (null when the heap refuses).
  SoundEngineNode* mPushBack(void* record);
  SoundEngineNode* mPushFront(void* record);
  // Voice lists: behind every voice of equal or higher priority.
  SoundEngineNode* mInsertByPriority(SoundEngineVoice* voice);
  // Moves a node of another list here by priority, or to the back.
  void mMoveByPriority(SoundEngineList& from, SoundEngineNode* node);
  void mMoveBack(SoundEngineList& from, SoundEngineNode* node);
  SoundEngineNode* mFind(const void* record) const;
  // Unlinks and frees the node; false when the record is not here.
  bool mRemove(const void* record);
  void mErase(SoundEngineNode* node);

 private:
  void mLinkBefore(SoundEngineNode* position, SoundEngineNode* node);
  void mUnlink(SoundEngineNode* node);
  SoundEngineNode mSentinel;
  size_t muCount = 0;
};

// Ids to voices: bucket = id modulo the bucket count (a power of two), new
// entries in front of their chain.
class SoundEngineVoiceTable {
 public:
  void mCreate(size_t requested);
  void mDestroy();
  bool mAdd(SoundEngineVoice* voice);
  void mRemove(uint32_t id);
  SoundEngineVoice* mFind(uint32_t id) const;
  size_t mBucketCount() const { return mBuckets.size(); }
  size_t mCount() const;

 private:
  std::vector<SoundEngineList> mBuckets;
};

}  // namespace zarbo
