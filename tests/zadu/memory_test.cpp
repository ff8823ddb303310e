/*
 * Checks that every block from XMemAlloc comes back zero-filled, for odd, even, small and large
 * sizes, including a block of the same size that was dirtied and freed just before. A size of 0
 * still yields distinct non-null blocks, and freeing null is ignored.
 */
#include "zadu/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace zarbo;

TEST(XMemAlloc, EveryByteStartsZeroForOddAndEvenSizes) {
  for (uint32_t size : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 13u, 4096u, 65537u}) {
    // Dirty a block of the same size first, so that a reused block would show.
    auto* dirty = static_cast<unsigned char*>(XMemAlloc(size));
    std::memset(dirty, 0xAB, size);
    XMemFree(dirty);
    auto* block = static_cast<const unsigned char*>(XMemAlloc(size));
    ASSERT_NE(block, nullptr);
    // Every byte is checked, including the tail bytes of sizes that are not a multiple of four.
    for (uint32_t i = 0; i < size; ++i) ASSERT_EQ(block[i], 0) << "size " << size << " byte " << i;
    XMemFree(const_cast<unsigned char*>(block));
  }
}

TEST(XMemAlloc, ZeroBytesGivesAValidBlockAndNullFreeIsIgnored) {
  void* a = XMemAlloc(0);
  void* b = XMemAlloc(0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
  XMemFree(a);
  XMemFree(b);
  XMemFree(nullptr);
}
