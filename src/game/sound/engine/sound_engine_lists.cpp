/*
 * Node storage and ordering for the engine's lists and its voice table. Nodes come from the heap
 * hooks and are always linked in before some position, with the sentinel standing at both ends, so
 * an empty list needs no special case. Moving a node between lists only relinks it. Voice lists
 * are kept in descending priority, and the table spreads voices over a power-of-two number of
 * buckets, each of them a SoundEngineList.
 */
#include "game/sound/engine/sound_engine_lists.h"

#include <new>

#include "game/sound/engine/sound_engine.h"

namespace zarbo {

namespace {

SoundEngineNode* NewNode(void* record) {
  void* block = XSoundEngineHooks().heapAlloc(sizeof(SoundEngineNode));
  if (!block) return nullptr;
  SoundEngineNode* node = new (block) SoundEngineNode();
  node->record = record;
  return node;
}

void FreeNode(SoundEngineNode* node) {
  node->~SoundEngineNode();
  XSoundEngineHooks().heapFree(node);
}

// Casts the record to a voice, so only the priority functions of voice lists use it.
int32_t PriorityOf(const SoundEngineNode* node) {
  return static_cast<const SoundEngineVoice*>(node->record)->priority;
}

}  // namespace

// Links the node in before position; with the sentinel as position this appends, and in an empty
// list sentinel.next is the sentinel too.
void SoundEngineList::mLinkBefore(SoundEngineNode* position, SoundEngineNode* node) {
  node->next = position;
  node->prev = position->prev;
  position->prev->next = node;
  position->prev = node;
  ++muCount;
}

void SoundEngineList::mUnlink(SoundEngineNode* node) {
  node->prev->next = node->next;
  node->next->prev = node->prev;
  // Cleared links mark the node as in no list; the node stays allocated, and freeing or relinking
  // it is up to the caller.
  node->prev = node->next = nullptr;
  --muCount;
}

SoundEngineNode* SoundEngineList::mPushBack(void* record) {
  SoundEngineNode* node = NewNode(record);
  if (node) mLinkBefore(&mSentinel, node);
  return node;
}

SoundEngineNode* SoundEngineList::mPushFront(void* record) {
  SoundEngineNode* node = NewNode(record);
  if (node) mLinkBefore(mSentinel.next, node);
  return node;
}

SoundEngineNode* SoundEngineList::mInsertByPriority(SoundEngineVoice* voice) {
  SoundEngineNode* node = NewNode(voice);
  if (!node) return nullptr;
  SoundEngineNode* at = mSentinel.next;
  while (at != &mSentinel && PriorityOf(at) >= voice->priority) at = at->next;
  mLinkBefore(at, node);
  return node;
}

void SoundEngineList::mMoveByPriority(SoundEngineList& from, SoundEngineNode* node) {
  from.mUnlink(node);
  const int32_t priority = PriorityOf(node);
  SoundEngineNode* at = mSentinel.next;
  while (at != &mSentinel && PriorityOf(at) >= priority) at = at->next;
  mLinkBefore(at, node);
}

void SoundEngineList::mMoveBack(SoundEngineList& from, SoundEngineNode* node) {
  from.mUnlink(node);
  mLinkBefore(&mSentinel, node);
}

SoundEngineNode* SoundEngineList::mFind(const void* record) const {
  for (SoundEngineNode* node = mSentinel.next; node != &mSentinel; node = node->next)
    if (node->record == record) return node;
  return nullptr;
}

bool SoundEngineList::mRemove(const void* record) {
  SoundEngineNode* node = mFind(record);
  if (!node) return false;
  mErase(node);
  return true;
}

void SoundEngineList::mErase(SoundEngineNode* node) {
  mUnlink(node);
  FreeNode(node);
}

void SoundEngineVoiceTable::mCreate(size_t requested) {
  size_t buckets = 1;
  while (buckets < requested) buckets <<= 1;
  mBuckets = std::vector<SoundEngineList>(buckets);
}

void SoundEngineVoiceTable::mDestroy() {
  // Frees only the table's nodes; the voices they point to are not freed here.
  for (SoundEngineList& bucket : mBuckets)
    while (!bucket.mEmpty()) bucket.mErase(bucket.mHead());
  mBuckets.clear();
}

bool SoundEngineVoiceTable::mAdd(SoundEngineVoice* voice) {
  // Before mCreate there are no buckets, so every add fails.
  if (mBuckets.empty()) return false;
  return mBuckets[voice->id & (mBuckets.size() - 1)].mPushFront(voice) != nullptr;
}

void SoundEngineVoiceTable::mRemove(uint32_t id) {
  if (mBuckets.empty()) return;
  SoundEngineList& bucket = mBuckets[id & (mBuckets.size() - 1)];
  for (SoundEngineNode* node = bucket.mHead(); node != bucket.mEnd(); node = node->next) {
    if (static_cast<SoundEngineVoice*>(node->record)->id == id) {
      bucket.mErase(node);
      return;
    }
  }
}

SoundEngineVoice* SoundEngineVoiceTable::mFind(uint32_t id) const {
  // Id 0 names no voice and is never found.
  if (mBuckets.empty() || id == 0) return nullptr;
  const SoundEngineList& bucket = mBuckets[id & (mBuckets.size() - 1)];
  for (SoundEngineNode* node = bucket.mHead(); node != bucket.mEnd(); node = node->next) {
    auto* voice = static_cast<SoundEngineVoice*>(node->record);
    if (voice->id == id) return voice;
  }
  return nullptr;
}

size_t SoundEngineVoiceTable::mCount() const {
  size_t count = 0;
  for (const SoundEngineList& bucket : mBuckets) count += bucket.mCount();
  return count;
}

}  // namespace zarbo
