// XList: the framework's intrusive doubly linked list. The list allocates its
// nodes itself: every node is one zero-filled block of the list's node size
// that begins with the XListNode header, the pooled object's fields behind it.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

namespace zarbo {

struct XList;

struct XListNode {
  XList* list;
  XListNode* next;
  XListNode* prev;
};

struct XList {
  XListNode* first;
  XListNode* last;
  int32_t nodeSize;
};

XList* XListInit(XList* list, int32_t nodeSize);
XListNode* XListNewNode(XList* list);
void XListUnlink(XListNode* node);
void XListFreeNode(XListNode* node);
XListNode* XListFirst(XList* list);

// Typed helpers for pooled objects that derive from XListNode: the object is
// built in a new node's block, after the header has been linked.
template <class T, class... Args>
T* XListNewObject(XList* list, Args&&... args) {
  static_assert(sizeof(T) >= sizeof(XListNode));
  if (!list || list->nodeSize < static_cast<int32_t>(sizeof(T))) return nullptr;
  XListNode* node = XListNewNode(list);
  if (!node) return nullptr;
  XListNode links = *node;
  T* object = new (static_cast<void*>(node)) T(std::forward<Args>(args)...);
  static_cast<XListNode&>(*object) = links;
  return object;
}

// Destroys an object made by XListNewObject and frees its node.
template <class T>
void XListDeleteObject(T* object) {
  if (!object) return;
  XListNode* node = object;
  XListUnlink(node);
  object->~T();
  XListFreeNode(node);  // already unlinked: only frees
}

}  // namespace zarbo
