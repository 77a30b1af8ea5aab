// StrList: order, ownership, growth and the entry limit.
#include "text/StrList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Lists of C strings are filled, read back in order through this helper and emptied again.
// AppendCopy stores a copy, while InsertAt takes over the malloc'ed string it is given, but only
// when it succeeds. RemoveAt gives a string back for the caller to free, and FreeAt and FreeAll
// release strings in the list.
std::vector<std::string> Items(const StrList& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.Count(); ++i) {
        out.emplace_back(list.At(i));
    }
    return out;
}

TEST(StrList, InsertRemoveAndOrder) {
    auto list = StrList::Create(2, 2);
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->AppendCopy("b"));
    ASSERT_TRUE(list->InsertAt(0, DupString("a")));
    ASSERT_TRUE(list->AppendCopy("d"));
    ASSERT_TRUE(list->InsertAt(2, DupString("c")));
    EXPECT_EQ(Items(*list), (std::vector<std::string>{"a", "b", "c", "d"}));

    char* taken = list->RemoveAt(1);  // handed back, not freed
    ASSERT_NE(taken, nullptr);
    EXPECT_STREQ(taken, "b");
    std::free(taken);
    list->FreeAt(0);
    EXPECT_EQ(Items(*list), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(list->At(2), nullptr);
    EXPECT_EQ(list->At(-1), nullptr);
    EXPECT_EQ(list->RemoveAt(5), nullptr);
    list->FreeAll();
    EXPECT_EQ(list->Count(), 0);
}

TEST(StrList, BadIndexLeavesTheItemToTheCaller) {
    auto list = StrList::Create(4, 4);
    char* item = DupString("x");
    // In an empty list only index 0 is valid. The same item is offered twice and freed once at the
    // end, so a refused call must not free it.
    EXPECT_FALSE(list->InsertAt(1, item));
    EXPECT_FALSE(list->InsertAt(-1, item));
    EXPECT_EQ(list->Count(), 0);
    std::free(item);
}

TEST(StrList, WithoutGrowthItHoldsItsCapacity) {
    // A growth of 0 fixes the list at its 3 slots.
    auto list = StrList::Create(3, 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(list->AppendCopy("s"));
    }
    EXPECT_FALSE(list->AppendCopy("one too many"));
    EXPECT_EQ(list->Count(), 3);
}

TEST(StrList, HoldsAtMost16380Entries) {
    auto list = StrList::Create(4, 40);
    // With a limit of 16380, steps of 40 from 4 reach 16364 and would next give 16404, so the last
    // step crosses the limit.
    for (int32_t i = 0; i < MaxStrListItems; ++i) {
        ASSERT_TRUE(list->AppendCopy("e")) << i;
    }
    EXPECT_FALSE(list->AppendCopy("over"));
    char* extra = DupString("over");
    EXPECT_FALSE(list->InsertAt(0, extra));
    std::free(extra);
    EXPECT_EQ(list->Count(), MaxStrListItems);
    // The limit applies to the entries held now, so freeing one makes room again.
    list->FreeAt(0);
    EXPECT_TRUE(list->AppendCopy("fits again"));
}

}  // namespace
