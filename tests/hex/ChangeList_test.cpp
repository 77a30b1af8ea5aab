// The sorted change list: ordering, lookup, the capacity limit.
#include <gtest/gtest.h>

#include "hex/ChangeList.h"

namespace {

// Exercises the change list on its own: inserting out of order, replacing, finding, removing and
// filling it up. Records stay sorted by offset with one record per offset, and the result of
// Insert tells a new record from a replaced or refused one.
TEST(ChangeList, KeepsRecordsSortedBySignedOffset) {
    ChangeList list;
    for (int32_t offset : {50, -3, INT32_MAX, 0, 7, 49}) {
        ASSERT_EQ(list.Insert({offset, 1, 2}), ChangeInsert::Inserted);
    }
    ASSERT_EQ(list.Count(), 6);
    for (int32_t i = 1; i < list.Count(); ++i) {
        EXPECT_LT(list.At(i - 1).Offset, list.At(i).Offset);
    }
    EXPECT_EQ(list.Insert({7, 9, 2}), ChangeInsert::Replaced);
    ASSERT_NE(list.Find(7), nullptr);
    EXPECT_EQ(list.Find(7)->NewValue, 9);
    EXPECT_EQ(list.Find(8), nullptr);
    // The order is -3, 0, 7, 49, 50, INT32_MAX, so the first offset not below 8 is 49 at index 3.
    EXPECT_EQ(list.LowerBound(8), 3);
    EXPECT_TRUE(list.Remove(-3));
    EXPECT_FALSE(list.Remove(-3));
    EXPECT_EQ(list.At(0).Offset, 0);
}

TEST(ChangeList, RefusesTheRecordPastTheLimit) {
    ChangeList list;
    // Inserted from the top down so every insert shifts the whole array.
    for (int32_t offset = kMaxChanges - 1; offset >= 0; --offset) {
        // Doubling leaves the odd offsets free, so offset 1 below is truly new and needs a slot of
        // its own.
        ASSERT_EQ(list.Insert({offset * 2, 1, 0}), ChangeInsert::Inserted);
    }
    EXPECT_TRUE(list.Full());
    EXPECT_EQ(list.Insert({1, 1, 0}), ChangeInsert::Full);
    EXPECT_EQ(list.Find(1), nullptr);
    EXPECT_EQ(list.Count(), kMaxChanges);
    // Replacing needs no extra slot, so it works in a full list.
    EXPECT_EQ(list.Insert({2, 5, 0}), ChangeInsert::Replaced);
    EXPECT_TRUE(list.Remove(2));
    EXPECT_EQ(list.Insert({1, 1, 0}), ChangeInsert::Inserted);
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

}  // namespace
