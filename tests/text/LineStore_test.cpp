// LineStore: growth, index checks, ownership.
#include "text/LineStore.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

Line L(const char* s) {
    Line out = nullptr;
    MakeLine(s, std::strlen(s), &out);
    return out;
}

TEST(LineStore, GrowsLinearlyByGrowBy) {
    auto store = LineStore::Create(2, 3);
    ASSERT_TRUE(store);
    for (int i = 0; i < 3; ++i) {
        store->Append(L("x"));
    }
    EXPECT_EQ(store->Capacity(), 5);
    EXPECT_EQ(store->Count(), 3);
}

TEST(LineStore, IndexErrors) {
    auto store = LineStore::Create(0, 4);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Capacity(), 0);
    store->Append(L("a"));
    EXPECT_EQ(store->Capacity(), 4);
    EXPECT_EQ(store->LineAt(1), nullptr);
    EXPECT_EQ(store->ErrorCode(), 0);
    EXPECT_EQ(store->LineAt(-1), nullptr);
    EXPECT_EQ(store->ErrorCode(), kStoreNegativeIndex);
    EXPECT_EQ(store->ErrorInfo(), -1);
    Line b = L("b");
    store->InsertAt(2, b);
    EXPECT_EQ(store->ErrorCode(), kStoreIndexTooHigh);
    EXPECT_EQ(store->Count(), 1);
    DropLine(b);
}
}  // namespace
