/*
 * Tests the intrusive ObjectList and ObjectPool. Each Object owns ObjectListNodes bound to it by
 * mBindListNodes, and a node records the one list it is on, so putting it on another list moves
 * it. The random test drives three lists against a std::vector model and checks links, counts and
 * order after every step. The pool test checks the order in which free objects are handed out and
 * taken back.
 */
#include "game/object/object_list.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "game/object/object.h"
#include "game/object/object_pool.h"

using namespace zarbo;

namespace {

struct Owners {
  // Binding gives each object's nodes their owner, which Walk reads back.
  Owners() {
    for (Object& o : objects) o.mBindListNodes(&o);
  }
  std::array<Object, 12> objects;
};

// Collects owners head to tail by following next links.
std::vector<Object*> Walk(const ObjectList& list) {
  std::vector<Object*> out;
  for (ObjectListNode* n = list.head; n; n = n->next) out.push_back(n->owner);
  return out;
}

// Counts match the reachable nodes, links are consistent both ways and every
// node names the list it is on.
void ExpectConsistent(const ObjectList& list) {
  int32_t n = 0;
  const ObjectListNode* prev = nullptr;
  for (const ObjectListNode* node = list.head; node; node = node->next) {
    EXPECT_EQ(node->list, &list);
    EXPECT_EQ(node->prev, prev);
    prev = node;
    ++n;
  }
  EXPECT_EQ(list.tail, prev);
  EXPECT_EQ(list.count, n);
}

}  // namespace

// The same seed gives the same sequence on every run, so a failing step can be reproduced.
TEST(ObjectList, RandomInsertAppendRemoveKeepsEveryListConsistent) {
  Owners owners;
  std::array<ObjectList, 3> lists;
  std::array<std::vector<Object*>, 3> model;  // expected order per list
  std::mt19937 random(1234);
  for (int step = 0; step < 4000; ++step) {
    Object& o = owners.objects[random() % owners.objects.size()];
    const std::size_t target = random() % lists.size();
    const int action = static_cast<int>(random() % 3);
    if (action == 0 || action == 1) {
      // A node is on at most one list, so before an insert the object is dropped from every model
      // list.
      for (auto& m : model) std::erase(m, &o);
      if (action == 0) {
        lists[target].mInsertOnList(&o.poolLink);
        model[target].insert(model[target].begin(), &o);
      } else {
        lists[target].mAddToList(&o.poolLink);
        model[target].push_back(&o);
      }
    } else {
      // Removing through a list the node is not on changes nothing.
      if (o.poolLink.list == &lists[target]) std::erase(model[target], &o);
      lists[target].mRemoveFromList(&o.poolLink);
    }
    for (std::size_t i = 0; i < lists.size(); ++i) {
      ExpectConsistent(lists[i]);
      ASSERT_EQ(Walk(lists[i]), model[i]) << "step " << step << " list " << i;
    }
  }
  for (Object& o : owners.objects) {
    int32_t memberships = 0;
    for (const ObjectList& list : lists) memberships += list.mContains(&o);
    // At the end, an object whose node names a list is found on exactly one list, and on none
    // otherwise.
    EXPECT_EQ(memberships, o.poolLink.list ? 1 : 0);
  }
}

TEST(ObjectList, InsertMovesBetweenListsAndAtHeadChangesNothing) {
  Owners owners;
  ObjectList a, b;
  Object& x = owners.objects[0];
  Object& y = owners.objects[1];
  a.mInsertOnList(&x.poolLink);
  a.mInsertOnList(&y.poolLink);
  // Inserting the node already at the head returns the count, 2, and leaves the order as it was.
  EXPECT_EQ(a.mInsertOnList(&y.poolLink), 2);
  EXPECT_EQ(Walk(a), (std::vector<Object*>{&y, &x}));
  // Inserting x on b takes it off a.
  b.mInsertOnList(&x.poolLink);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(b.count, 1);
  EXPECT_EQ(x.poolLink.list, &b);
  // Tells whether the node's owner is on this list.
  EXPECT_EQ(a.mContainsOwnerOf(&y.poolLink), 1);
  EXPECT_EQ(a.mContainsOwnerOf(&x.poolLink), 0);
  a.mRemoveFromList(&y.poolLink);
  EXPECT_EQ(a.head, nullptr);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.mGetFirst(), nullptr);
}

TEST(ObjectList, ClearDetachesItsNodes) {
  Owners owners;
  ObjectList a, b;
  for (int i = 0; i < 3; ++i) a.mAddToList(&owners.objects[i].poolLink);
  a.mClear();
  EXPECT_EQ(a.count, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(owners.objects[i].poolLink.list, nullptr);
    EXPECT_EQ(owners.objects[i].poolLink.next, nullptr);
  }
  // A node of the cleared list goes on another without touching the old one.
  b.mInsertOnList(&owners.objects[1].poolLink);
  a.mRemoveFromList(&owners.objects[1].poolLink);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(b.count, 1);
}

TEST(ObjectPool, HandsOutHighestIndexFirstAndReusesLastInFirstOut) {
  std::array<Object, 3> objects;
  ObjectPool pool;
  // mBuild returns the stride it was given and marks the pool built; the three objects get pool
  // indices 0..2.
  EXPECT_EQ(pool.mBuild(&objects[0], 3, sizeof(Object)), static_cast<int32_t>(sizeof(Object)));
  EXPECT_EQ(pool.capacity, 3);
  EXPECT_EQ(pool.built, 1);
  Object* a = pool.mTakeFree();
  Object* b = pool.mTakeFree();
  Object* c = pool.mTakeFree();
  ASSERT_TRUE(a && b && c);
  // Free objects come out highest index first, and once all three are taken none is left.
  EXPECT_EQ(a->poolIndex, 2);
  EXPECT_EQ(b->poolIndex, 1);
  EXPECT_EQ(c->poolIndex, 0);
  EXPECT_EQ(pool.mTakeFree(), nullptr);
  // The first used object is the last one taken.
  EXPECT_EQ(pool.mGetFirstUsed(), c);
  pool.mRelease(b);
  EXPECT_EQ(pool.mIsFree(b), 1);
  // A released object is the next one handed out.
  EXPECT_EQ(pool.mTakeFree(), b);
  pool.mRelease(a);
  pool.mMarkUsed(a);
  EXPECT_EQ(pool.mIsFree(a), 0);
  // After release, mMarkUsed puts a back among the used, and the two lists still account for all
  // three objects.
  EXPECT_EQ(pool.used.count + pool.free.count, 3);
}
