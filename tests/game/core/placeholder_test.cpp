/*
 * Holds a single test that always passes once the suite compiles.
 */
#include <gtest/gtest.h>
TEST(Placeholder, Builds) { EXPECT_TRUE(true); }
