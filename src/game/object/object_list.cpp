/*
 * Implements the intrusive list operations. Each node records the list it is on, so inserting or
 * appending first takes the node off its current list. Removal keeps the head, tail and count of
 * the header consistent.
 */
#include "game/object/object_list.h"

#include "platform/dialogs.h"

namespace zarbo {

// Each node's list pointer is nulled so that a later insert does not ask this list to remove a
// node it no longer holds.
void ObjectList::mClear() {
  ObjectListNode* node = head;
  while (node) {
    ObjectListNode* next = node->next;
    node->list = nullptr;
    node->next = nullptr;
    node->prev = nullptr;
    node = next;
  }
  mResetHeader();
}

void ObjectList::mResetHeader() {
  count = 0;
  head = nullptr;
  tail = nullptr;
}

Object* ObjectList::mGetFirst() const {
  return head ? head->owner : nullptr;
}

// Matches by owner, not by node identity, so it returns 1 when any node on this list belongs to
// the same object. A null node gives 0.
int32_t ObjectList::mContainsOwnerOf(const ObjectListNode* node) const {
  if (!node) return 0;
  for (const ObjectListNode* n = head; n; n = n->next)
    if (n->owner == node->owner) return 1;
  return 0;
}

int32_t ObjectList::mContains(const Object* object) const {
  for (const ObjectListNode* n = head; n; n = n->next)
    if (n->owner == object) return 1;
  return 0;
}

int32_t ObjectList::mInsertOnList(ObjectListNode* node) {
  if (!node) return count;
  if (node->list) node->list->mRemoveFromList(node);
  if (node->prev) XTrace("mInsertOnList - ObjectPrev is not NULL\n");
  if (node->next) XTrace("mInsertOnList - ObjectNext is not NULL\n");
  node->prev = nullptr;
  node->next = head;
  node->list = this;
  if (head)
    head->prev = node;
  else
    tail = node;
  head = node;
  return ++count;
}

int32_t ObjectList::mAddToList(ObjectListNode* node) {
  if (!node) return count;
  if (node->list) node->list->mRemoveFromList(node);
  if (node->prev) XTrace("mAddToList - ObjectPrev is not NULL\n");
  if (node->next) XTrace("mAddToList - ObjectNext is not NULL\n");
  // An empty list has no tail to link after, so the head insert sets both ends.
  if (!head) return mInsertOnList(node);
  node->prev = tail;
  node->next = nullptr;
  node->list = this;
  tail->next = node;
  tail = node;
  return ++count;
}

void ObjectList::mRemoveFromList(ObjectListNode* node) {
  if (!node || node->list != this) return;
  if (node == head) {
    head = node->next;
    if (head) head->prev = nullptr;
  } else if (node->prev) {
    node->prev->next = node->next;
  }
  if (node->next)
    node->next->prev = node->prev;
  else
    tail = node->prev;
  node->next = nullptr;
  node->prev = nullptr;
  node->list = nullptr;
  --count;
}

}  // namespace zarbo
