// The game's intrusive object lists. Every object carries six nodes of its own
// (pool, map cell, heat source, container's children, active objects, attached
// list), so it can be on six lists at once without any allocation.
#pragma once

#include <cstdint>

namespace zarbo {

class Object;
struct ObjectList;

struct ObjectListNode {
  Object* owner = nullptr;     // set once by Object::mBindListNodes
  ObjectList* list = nullptr;  // the list the node is on, null when on none
  ObjectListNode* next = nullptr;
  ObjectListNode* prev = nullptr;
};

// A doubly linked list of nodes. A tail pointer keeps appending constant-time;
// the order is the same as a walk from the head would give.
struct ObjectList {
  int32_t count = 0;
  ObjectListNode* head = nullptr;
  ObjectListNode* tail = nullptr;

  ObjectList() = default;
  ObjectList(const ObjectList&) = delete;
  ObjectList& operator=(const ObjectList&) = delete;

  // Empties the list; every node that was on it is detached (it names no list).
  void mClear();
  // Forgets the nodes without touching them: only for headers whose nodes are
  // known to be gone (the construction of a fresh object).
  void mResetHeader();
  Object* mGetFirst() const;
  int32_t mContainsOwnerOf(const ObjectListNode* node) const;
  int32_t mContains(const Object* object) const;
  // Puts the node at the head (taking it off any list it is on); the new count.
  int32_t mInsertOnList(ObjectListNode* node);
  // Puts the node at the tail (taking it off any list it is on); the new count.
  int32_t mAddToList(ObjectListNode* node);
  // Takes the node off this list when it is on it.
  void mRemoveFromList(ObjectListNode* node);
};

}  // namespace zarbo
