/*
 * Checks XList, a doubly linked list whose nodes start with an XListNode header. XListInit fixes
 * the full node size. XListNewNode allocates a node of that size with the bytes after the header
 * zeroed, points the node back at its list and appends it at the tail. XListUnlink detaches a node
 * and can be repeated, while XListFreeNode also keeps first and last correct when the head, the
 * tail or the only node goes. XListNewObject and XListDeleteObject do the same for types derived
 * from XListNode, and null arguments are tolerated throughout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zadu/list.h"

using namespace zarbo;

namespace {

// Follows next pointers from XListFirst, giving the nodes in list order so that a test can compare
// the whole order at once.
std::vector<XListNode*> walk(XList& list) {
  std::vector<XListNode*> nodes;
  for (XListNode* n = XListFirst(&list); n; n = n->next) nodes.push_back(n);
  return nodes;
}

}  // namespace

TEST(XList, NewNodeIsZeroedBehindItsHeaderAndAppended) {
  XList list;
  // The size 88 includes the header, so 88 - sizeof(XListNode) payload bytes follow it and each
  // must start at zero.
  XListInit(&list, 88);
  XListNode* a = XListNewNode(&list);
  XListNode* b = XListNewNode(&list);
  ASSERT_NE(a, nullptr);
  const unsigned char* payload = reinterpret_cast<const unsigned char*>(a) + sizeof(XListNode);
  for (size_t i = 0; i < 88 - sizeof(XListNode); ++i) EXPECT_EQ(payload[i], 0) << i;
  EXPECT_EQ(a->list, &list);
  EXPECT_EQ(list.first, a);
  EXPECT_EQ(list.last, b);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->prev, a);
  XListFreeNode(a);
  XListFreeNode(b);
}

TEST(XList, FreeingHeadTailAndOnlyNode) {
  XList list;
  XListInit(&list, sizeof(XListNode));
  XListNode* a = XListNewNode(&list);
  XListNode* b = XListNewNode(&list);
  XListNode* c = XListNewNode(&list);
  XListFreeNode(a);
  EXPECT_EQ(list.first, b);
  EXPECT_EQ(b->prev, nullptr);
  XListFreeNode(c);
  EXPECT_EQ(list.last, b);
  EXPECT_EQ(b->next, nullptr);
  XListFreeNode(b);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
}

TEST(XList, UnlinkedNodeIsNeverReachedAgain) {
  XList list;
  XListInit(&list, sizeof(XListNode));
  XListNode* a = XListNewNode(&list);
  XListNode* b = XListNewNode(&list);
  // After the first unlink, a is out of the list, and the second unlink changes nothing. The later
  // node c is therefore appended after b, and a is not reached by the walk. a still has to be
  // freed on its own.
  XListUnlink(a);
  XListUnlink(a);  // harmless
  XListNode* c = XListNewNode(&list);
  EXPECT_EQ(walk(list), (std::vector<XListNode*>{b, c}));
  XListFreeNode(a);
  XListFreeNode(b);
  XListFreeNode(c);
  // A null node is ignored by XListFreeNode, and the null list is answered with nullptr by
  // XListNewNode and XListFirst.
  XListFreeNode(nullptr);
  EXPECT_EQ(XListNewNode(nullptr), nullptr);
  EXPECT_EQ(XListFirst(nullptr), nullptr);
}

namespace {
// Derives from XListNode so the header comes first in memory. It holds a std::string, so its
// constructor must run, which is why the tests use XListNewObject and XListDeleteObject rather
// than the raw node calls.
struct Pooled : XListNode {
  explicit Pooled(int v) : value(v) {}
  int value;
  std::string name = "pooled";
};
}  // namespace

TEST(XList, TypedObjectsKeepTheirLinks) {
  XList list;
  XListInit(&list, sizeof(Pooled));
  Pooled* p = XListNewObject<Pooled>(&list, 7);
  Pooled* q = XListNewObject<Pooled>(&list, 8);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->value, 7);
  EXPECT_EQ(p->list, &list);
  EXPECT_EQ(p->next, q);
  XListDeleteObject(p);
  EXPECT_EQ(list.first, q);
  XListDeleteObject(q);
  EXPECT_EQ(list.first, nullptr);
  XList small;
  XListInit(&small, sizeof(XListNode));
  // A list whose node size holds only the header is too small for a Pooled, so XListNewObject
  // refuses it with nullptr instead of writing past the node.
  EXPECT_EQ(XListNewObject<Pooled>(&small, 1), nullptr);
}
