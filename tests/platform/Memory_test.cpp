// The free-memory query and its test override.
#include "platform/Memory.h"

#include <gtest/gtest.h>

namespace {

TEST(Memory, FreeMemoryIsPositiveAndCanBeForced) {
    EXPECT_GT(FreeMemory(), 0);
    SetFreeMemoryForTesting(12345);
    EXPECT_EQ(FreeMemory(), 12345);
    SetFreeMemoryForTesting(0);
    EXPECT_EQ(FreeMemory(), 0);
    SetFreeMemoryForTesting(-1);
    EXPECT_GT(FreeMemory(), 0);
}

}  // namespace
