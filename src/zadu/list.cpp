/*
 * Keeps an intrusive doubly linked list whose nodes the list allocates itself: each new node is a
 * zero-filled block appended at the tail, and unlinking clears the node's list pointer, so freeing
 * an unlinked node only releases its memory.
 */
#include "zadu/list.h"

#include "zadu/memory.h"

namespace zarbo {

XList* XListInit(XList* list, int32_t nodeSize) {
  if (!list) return list;
  list->first = nullptr;
  list->last = nullptr;
  list->nodeSize = nodeSize;
  return list;
}

XListNode* XListNewNode(XList* list) {
  if (!list) return nullptr;
  // The block is never smaller than the header: a nodeSize of 4 still gets sizeof(XListNode),
  // while a nodeSize of 64 stays 64.
  int32_t size = list->nodeSize < static_cast<int32_t>(sizeof(XListNode)) ? static_cast<int32_t>(sizeof(XListNode))
                                                                          : list->nodeSize;
  auto* node = static_cast<XListNode*>(XMemAlloc(static_cast<uint32_t>(size)));
  node->list = list;
  node->next = nullptr;
  if (!list->last) {
    list->first = node;
    node->prev = nullptr;
  } else {
    node->prev = list->last;
    list->last->next = node;
  }
  list->last = node;
  return node;
}

void XListUnlink(XListNode* node) {
  if (!node || !node->list) return;
  XList* list = node->list;
  if (list->last == node) list->last = node->prev;
  if (!node->prev)
    list->first = node->next;
  else
    node->prev->next = node->next;
  if (!node->next)
    list->last = node->prev;
  else
    node->next->prev = node->prev;
  // A second unlink of the same node must not touch the list again.
  node->list = nullptr;
}

void XListFreeNode(XListNode* node) {
  if (!node) return;
  XListUnlink(node);
  XMemFree(node);
}

XListNode* XListFirst(XList* list) { return list ? list->first : nullptr; }

}  // namespace zarbo
