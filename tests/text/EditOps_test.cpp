// EditOps: in-line edits, joins, fragment moves, range deletion, conversions
// and block indent, with the ownership of lines that move between stores.
#include "text/EditOps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "StoreLines.h"
#include "platform/Memory.h"

namespace {

// Resets the test hooks whatever a test did.
class EditOpsTest : public ::testing::Test {
protected:
    // Both hooks are switched off with -1 here because a failed ASSERT leaves the test body early,
    // and a limit still set would then make edits in the next test fail.
    void TearDown() override {
        SetFreeMemoryForTesting(-1);
        FailEditAllocationsAfterForTesting(-1);
    }
};

// A store whose slot block can be made to refuse growth.
class RefusingStore : public LineStore {
public:
    RefusingStore() : LineStore(1) {}
    // Growth goes through this virtual call, so a test can fill the store normally, then set
    // refuse and watch an edit fail for want of a slot. With refuse false the base class decides.
    bool SetCapacity(int32_t n) override { return refuse ? false : LineStore::SetCapacity(n); }
    bool refuse = false;
};

// Chooses the edit function that the loop in InLineEdits calls, so one table can cover four
// functions with different parameters.
enum class Op { InsertChar, InsertText, DeleteChars, Overwrite };

struct InLineCase {
    const char* name;
    Lines before;
    Op op;
    int32_t line;
    int32_t col;
    // InsertChar and Overwrite read text[0], so a row for them must not hold a null pointer. An
    // empty string there supplies the NUL character for the refusal rows. A null pointer is meant
    // for InsertText.
    const char* text;  // the character is text[0]
    // Read by DeleteChars alone; the other rows carry 0.
    int32_t count;
    bool result;
    Lines after;
};

TEST_F(EditOpsTest, InLineEdits) {
    const InLineCase cases[] = {
        {"char at end appends", {"abc"}, Op::InsertChar, 0, 3, "x", 0, true, {"abcx"}},
        {"char in middle", {"abc"}, Op::InsertChar, 0, 1, "x", 0, true, {"axbc"}},
        {"char one beyond end refused", {"abc"}, Op::InsertChar, 0, 4, "x", 0, false, {"abc"}},
        {"char negative column refused", {"abc"}, Op::InsertChar, 0, -1, "x", 0, false, {"abc"}},
        {"char into empty line", {""}, Op::InsertChar, 0, 0, "x", 0, true, {"x"}},
        {"char NUL refused", {"abc"}, Op::InsertChar, 0, 1, "", 0, false, {"abc"}},
        {"char on missing line refused", {"abc"}, Op::InsertChar, 1, 0, "x", 0, false, {"abc"}},
        {"text in middle", {"abc"}, Op::InsertText, 0, 1, "XY", 0, true, {"aXYbc"}},
        {"text at start", {"abc"}, Op::InsertText, 0, 0, "XY", 0, true, {"XYabc"}},
        {"empty text keeps empty line empty", {""}, Op::InsertText, 0, 0, "", 0, true, {""}},
        {"null text changes nothing", {"abc"}, Op::InsertText, 0, 2, nullptr, 0, true, {"abc"}},
        {"text beyond end refused", {"abc"}, Op::InsertText, 0, 5, "XY", 0, false, {"abc"}},
        {"empty text on missing line refused",
         {"abc"},
         Op::InsertText,
         3,
         0,
         "",
         0,
         false,
         {"abc"}},
        {"delete past end keeps the start",
         {"abcde"},
         Op::DeleteChars,
         0,
         2,
         "",
         100,
         true,
         {"ab"}},
        {"delete in middle", {"abcde"}, Op::DeleteChars, 0, 1, "", 2, true, {"ade"}},
        {"delete all leaves no line", {"abc"}, Op::DeleteChars, 0, 0, "", 3, true, {""}},
        {"delete on empty line succeeds", {""}, Op::DeleteChars, 0, 0, "", 1, true, {""}},
        {"delete at end changes nothing", {"abc"}, Op::DeleteChars, 0, 3, "", 1, true, {"abc"}},
        {"delete nothing", {"abc"}, Op::DeleteChars, 0, 1, "", 0, true, {"abc"}},
        {"delete beyond end refused", {"abc"}, Op::DeleteChars, 0, 4, "", 1, false, {"abc"}},
        {"delete on missing line refused", {"abc"}, Op::DeleteChars, -1, 0, "", 1, false, {"abc"}},
        {"overwrite in place", {"abc"}, Op::Overwrite, 0, 1, "X", 0, true, {"aXc"}},
        {"overwrite at end appends", {"abc"}, Op::Overwrite, 0, 3, "X", 0, true, {"abcX"}},
        {"overwrite empty line", {""}, Op::Overwrite, 0, 0, "X", 0, true, {"X"}},
        {"overwrite beyond end refused", {"abc"}, Op::Overwrite, 0, 4, "X", 0, false, {"abc"}},
        {"overwrite with NUL refused", {"abc"}, Op::Overwrite, 0, 1, "", 0, false, {"abc"}},
    };
    for (const InLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = Make(c.before);
        bool result = false;
        switch (c.op) {
            case Op::InsertChar:
                result = InsertCharAt(*store, c.line, c.col, c.text[0]);
                break;
            case Op::InsertText:
                result = InsertTextAt(*store, c.line, c.col, c.text);
                break;
            case Op::DeleteChars:
                result = DeleteCharsAt(*store, c.line, c.col, c.count);
                break;
            case Op::Overwrite:
                result = OverwriteCharAt(*store, c.line, c.col, c.text[0]);
                break;
        }
        EXPECT_EQ(result, c.result);
        // Checked for refused edits too, whose rows repeat the old text in after: a refusal must
        // leave the line as it was.
        EXPECT_EQ(Text(*store), c.after);
    }
}

TEST_F(EditOpsTest, OverwriteWorksInPlaceAndLengthChangesRebuildOnlyTheLine) {
    auto store = Make({"abc", "def"});
    // The raw pointers identify the line buffers, so comparing them later tells an edit in place
    // from a rebuilt line, which equal text could not.
    const char* before = store->Get(0);
    const char* other = store->Get(1);
    ASSERT_TRUE(OverwriteCharAt(*store, 0, 0, 'X'));
    EXPECT_EQ(store->Get(0), before);
    ASSERT_TRUE(InsertCharAt(*store, 0, 0, 'Y'));
    EXPECT_EQ(std::strlen(store->Get(0)), 4u);
    EXPECT_EQ(store->Get(1), other);
}

TEST_F(EditOpsTest, LineExists) {
    auto store = Make({"a", ""});
    // A null store is a permitted argument and has no lines, so callers need no check of their
    // own.
    EXPECT_FALSE(LineExists(nullptr, 0));
    EXPECT_FALSE(LineExists(store.get(), -1));
    EXPECT_TRUE(LineExists(store.get(), 0));
    EXPECT_TRUE(LineExists(store.get(), 1));
    EXPECT_FALSE(LineExists(store.get(), 2));
}

TEST_F(EditOpsTest, InsertLineAt) {
    auto store = Make({"a"});
    EXPECT_TRUE(InsertLineAt(*store, 0, "first"));
    // The store holds two lines now, so index 2 is one past the last and appends. After the next
    // two calls there are five lines, which makes 5 the highest index accepted and 6 the first one
    // refused.
    EXPECT_TRUE(InsertLineAt(*store, 2, "last"));
    EXPECT_TRUE(InsertLineAt(*store, 1, ""));
    // Null text gives an empty line, just as "" does.
    EXPECT_TRUE(InsertLineAt(*store, 1, nullptr));
    EXPECT_FALSE(InsertLineAt(*store, 6, "x"));
    EXPECT_FALSE(InsertLineAt(*store, -1, "x"));
    EXPECT_EQ(Text(*store), (Lines{"first", "", "", "a", "last"}));

    // The limit is inclusive: one unit less than kEditReserve refuses the insertion, exactly
    // kEditReserve lets it through. The refused call adds no line, so the count ends at 5 + 1 = 6.
    SetFreeMemoryForTesting(kEditReserve - 1);
    EXPECT_FALSE(InsertLineAt(*store, 0, "x"));
    SetFreeMemoryForTesting(kEditReserve);
    EXPECT_TRUE(InsertLineAt(*store, 0, "x"));
    EXPECT_EQ(store->Count(), 6);
}

TEST_F(EditOpsTest, InsertLineAtRefusedWhenBlockCannotGrowOrCopyFails) {
    RefusingStore store;
    store.refuse = true;
    EXPECT_FALSE(InsertLineAt(store, 0, "x"));
    EXPECT_EQ(store.Count(), 0);
    store.refuse = false;
    // An allowance of 0 makes the very next edit allocation fail. It stays in force for the two
    // calls below, which is how the second one shows that an empty line allocates nothing for its
    // text.
    FailEditAllocationsAfterForTesting(0);
    EXPECT_FALSE(InsertLineAt(store, 0, "x"));
    EXPECT_TRUE(InsertLineAt(store, 0, ""));  // an empty line needs no copy
    // One line, from the empty insertion: the failed copy before it must not leave an unused slot
    // behind.
    EXPECT_EQ(store.Count(), 1);
}

TEST_F(EditOpsTest, JoinWithNext) {
    struct Case {
        Lines before;
        int32_t line;
        bool result;
        Lines after;
    };
    // Joining needs a following line, so the last line (1 of 2) is refused just like -1. Two empty
    // lines join into one empty line, which still counts as a line.
    const Case cases[] = {
        {{"ab", "cd", "ef"}, 0, true, {"abcd", "ef"}},
        {{"ab", ""}, 0, true, {"ab"}},
        {{"", "cd"}, 0, true, {"cd"}},
        {{"", ""}, 0, true, {""}},
        {{"ab", "cd"}, 1, false, {"ab", "cd"}},
        {{"ab", "cd"}, -1, false, {"ab", "cd"}},
    };
    for (const Case& c : cases) {
        auto store = Make(c.before);
        EXPECT_EQ(JoinWithNext(*store, c.line), c.result);
        EXPECT_EQ(Text(*store), c.after);
    }
    auto store = Make({"ab", "cd"});
    // The joined text needs a new buffer. When that cannot be had, both lines must still be there,
    // so the old ones may not be given up before the allocation has succeeded.
    FailEditAllocationsAfterForTesting(0);
    EXPECT_FALSE(JoinWithNext(*store, 0));
    EXPECT_EQ(Text(*store), (Lines{"ab", "cd"}));
}

struct FragmentCase {
    const char* name;
    Lines dest;
    Lines source;
    // Without a value the whole source is inserted and the source ends up empty. With a value the
    // source keeps its text until DeleteRange is called on it.
    std::optional<TextRange> range;
    int32_t line;
    int32_t col;
    // For a fragment of several lines this is the length of its longest piece, without the text of
    // dest around it: "ab", "cd" put into "XY" at column 1 gives 2, although the first line
    // becomes "Xab". For a single piece it is the column where the piece ends: "ab" at column 1
    // gives 1 + 2 = 3.
    int32_t result;
    Lines destAfter;
    // The position just behind the inserted text. With several pieces the column is the length of
    // the last one, as in "cdY" where it is 2; with a single piece it is the old column plus the
    // length of the piece.
    int32_t lineAfter;
    int32_t colAfter;
};

TEST_F(EditOpsTest, InsertFragment) {
    const FragmentCase cases[] = {
        {"two lines into the middle",
         {"XY"},
         {"ab", "cd"},
         std::nullopt,
         0,
         1,
         2,
         {"Xab", "cdY"},
         1,
         2},
        {"line and empty line at start",
         {"XY"},
         {"ab", ""},
         std::nullopt,
         0,
         0,
         2,
         {"ab", "XY"},
         1,
         0},
        {"one line", {"XY"}, {"ab"}, std::nullopt, 0, 1, 3, {"XabY"}, 0, 3},
        {"one empty line changes nothing", {"XY"}, {""}, std::nullopt, 0, 1, 1, {"XY"}, 0, 1},
        {"longest counts middle lines",
         {"XY", "Z"},
         {"ab", "a long line", "c"},
         std::nullopt,
         0,
         2,
         11,
         {"XYab", "a long line", "c", "Z"},
         2,
         1},
        {"into an empty line", {""}, {"ab", "cd"}, std::nullopt, 0, 0, 2, {"ab", "cd"}, 1, 2},
        {"end of last line",
         {"a", "XY"},
         {"", "cd"},
         std::nullopt,
         1,
         2,
         2,
         {"a", "XY", "cd"},
         2,
         2},
        {"range over three lines",
         {""},
         {"abcd", "efgh", "ijkl"},
         TextRange{0, 2, 2, 1},
         0,
         0,
         4,
         {"cd", "efgh", "i"},
         2,
         1},
        {"range within a line",
         {"XY"},
         {"abcdef"},
         TextRange{0, 0, 1, 4},
         0,
         1,
         4,
         {"XbcdY"},
         0,
         4},
        {"range ending at column 0",
         {"XY"},
         {"abc", "def"},
         TextRange{0, 1, 1, 0},
         0,
         1,
         2,
         {"Xbc", "Y"},
         1,
         0},
    };
    for (const FragmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto dest = Make(c.dest);
        auto source = Make(c.source);
        const Lines sourceBefore = Text(*source);
        int32_t line = c.line;
        int32_t col = c.col;
        // A null range asks for the whole source, so the optional is turned into a pointer that is
        // null when the row has no range.
        const TextRange* range = c.range ? &*c.range : nullptr;
        EXPECT_EQ(InsertFragment(*dest, source.get(), range, line, col), c.result);
        EXPECT_EQ(Text(*dest), c.destAfter);
        EXPECT_EQ(line, c.lineAfter);
        EXPECT_EQ(col, c.colAfter);
        if (range) {
            // The source keeps its text; lines strictly inside the range are
            // now dest's and must be dropped from the source unfreed.
            EXPECT_EQ(Text(*source), sourceBefore);
            // DeleteRange rewrites the range it is given, and the table row is const, so it works
            // on a copy.
            TextRange r = *range;
            ASSERT_TRUE(DeleteRange(*source, r, true));
        } else {
            // The lines were handed over or used up, so the source must hold none, not even one
            // empty line.
            EXPECT_EQ(source->Count(), 0);
        }
    }
}

TEST_F(EditOpsTest, InsertFragmentMovesWholeLinesInsteadOfCopying) {
    auto dest = Make({"XY"});
    auto source = Make({"ab", "mid1", "mid2", "cd"});
    // The addresses are noted before the call because the source no longer has these lines
    // afterwards. Finding the same addresses in dest proves a move, where equal text would also
    // fit a copy.
    const char* mid1 = source->Get(1);
    const char* mid2 = source->Get(2);
    const char* last = source->Get(3);
    int32_t line = 0;
    // Column 2 is the end of "XY", so nothing of that line has to follow the fragment.
    int32_t col = 2;
    ASSERT_GE(InsertFragment(*dest, source.get(), nullptr, line, col), 0);
    EXPECT_EQ(dest->Get(1), mid1);
    EXPECT_EQ(dest->Get(2), mid2);
    EXPECT_EQ(dest->Get(3), last);  // no tail: the last line moves too
    EXPECT_EQ(Text(*dest), (Lines{"XYab", "mid1", "mid2", "cd"}));

    auto other = Make({"ab", "mid", "cd"});
    const char* mid = other->Get(1);
    TextRange range{0, 2, 1, 1};
    line = 1;
    col = 0;
    ASSERT_GE(InsertFragment(*dest, other.get(), &range, line, col), 0);
    EXPECT_EQ(dest->Get(2), mid);
    // Until DeleteRange runs, both stores point to the same buffer for "mid". The argument true
    // below makes the source let go of it without freeing it; with false, dest would be left with
    // a dangling line.
    EXPECT_EQ(other->Get(1), mid);
    ASSERT_TRUE(DeleteRange(*other, range, true));
    EXPECT_EQ(Text(*other), (Lines{"ad"}));
    EXPECT_EQ(Text(*dest), (Lines{"XYab", "b", "mid", "cmid1", "mid2", "cd"}));
}

TEST_F(EditOpsTest, InsertFragmentRefusals) {
    auto dest = Make({"XY"});
    auto source = Make({"ab", "cd"});
    auto empty = LineStore::Create(1, 1);
    const TextRange outside{0, 2, 0, 0};
    const TextRange backwards{0, 0, 2, 1};
    // "ab" is 2 long, so a start at column 3 lies behind its end.
    const TextRange pastLineEnd{0, 1, 3, 0};
    struct Case {
        const char* name;
        LineStore* source;
        const TextRange* range;
        int32_t line;
        int32_t col;
    };
    const Case cases[] = {
        {"no source", nullptr, nullptr, 0, 0},
        {"source is dest", dest.get(), nullptr, 0, 0},
        {"empty source", empty.get(), nullptr, 0, 0},
        {"range past the last line", source.get(), &outside, 0, 0},
        {"range backwards", source.get(), &backwards, 0, 0},
        {"range column past the line end", source.get(), &pastLineEnd, 0, 0},
        {"position past the line end", source.get(), nullptr, 0, 3},
        {"position on a missing line", source.get(), nullptr, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t line = c.line;
        int32_t col = c.col;
        EXPECT_EQ(InsertFragment(*dest, c.source, c.range, line, col), -1);
        // line and col are passed by reference and move on success, so a refusal has to leave the
        // caller's position alone as well.
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(Text(*dest), (Lines{"XY"}));
        EXPECT_EQ(Text(*source), (Lines{"ab", "cd"}));
    }
    // One unit below the reserve refuses a fragment that would otherwise fit, and the source must
    // keep its lines.
    SetFreeMemoryForTesting(kEditReserve - 1);
    int32_t line = 0;
    int32_t col = 1;
    EXPECT_EQ(InsertFragment(*dest, source.get(), nullptr, line, col), -1);
    EXPECT_EQ(Text(*dest), (Lines{"XY"}));
    EXPECT_EQ(Text(*source), (Lines{"ab", "cd"}));
}

// Every allocation of a fragment insertion may fail: the result is then -1
// with both stores as they were (no half-cut insertion line), and nothing
// leaks or is freed twice.
TEST_F(EditOpsTest, InsertFragmentFailingAllocationLeavesBothStoresIntact) {
    // The four combinations take different paths: a range copies the cut ends of the source, and a
    // tail ("Y" behind column 1 of "XY") has to be joined to the last piece, while "X" has none.
    for (const bool withRange : {false, true}) {
        for (const bool withTail : {false, true}) {
            bool succeeded = false;
            // Each round permits one more allocation than the last, so the failure moves on step
            // by step until the insertion goes through. The stores are built anew each time.
            for (int32_t allowed = 0; !succeeded; ++allowed) {
                SCOPED_TRACE(testing::Message() << "range " << withRange << " tail " << withTail
                                                << " allowed " << allowed);
                // Ends the loop should the insertion never succeed, for example if it failed for a
                // reason other than memory.
                ASSERT_LT(allowed, 10);
                auto dest = Make({withTail ? "XY" : "X"});
                auto source = Make({"ab", "mid", "cd"});
                const TextRange range{0, 2, 1, 1};
                int32_t line = 0;
                int32_t col = 1;
                // Set after both stores are built, so that the allowance is spent on the insertion
                // itself.
                FailEditAllocationsAfterForTesting(allowed);
                const int32_t result =
                    InsertFragment(*dest, source.get(), withRange ? &range : nullptr, line, col);
                // Lifted at once, since DeleteRange below has to allocate the joined line "ad".
                FailEditAllocationsAfterForTesting(-1);
                if (result < 0) {
                    EXPECT_EQ(Text(*dest), (Lines{withTail ? "XY" : "X"}));
                    EXPECT_EQ(Text(*source), (Lines{"ab", "mid", "cd"}));
                    EXPECT_EQ(line, 0);
                    EXPECT_EQ(col, 1);
                    continue;
                }
                succeeded = true;
                const std::string tail = withTail ? "Y" : "";
                if (withRange) {
                    EXPECT_EQ(Text(*dest), (Lines{"Xb", "mid", "c" + tail}));
                    TextRange r = range;
                    ASSERT_TRUE(DeleteRange(*source, r, true));
                } else {
                    EXPECT_EQ(Text(*dest), (Lines{"Xab", "mid", "cd" + tail}));
                }
            }
        }
    }
}

TEST_F(EditOpsTest, InsertFragmentRefusedWhenDestCannotGrow) {
    RefusingStore dest;
    Line xy = nullptr;
    ASSERT_TRUE(MakeLine("XY", 2, &xy));
    dest.Append(xy);
    // Set after the append, which itself may need a slot.
    dest.refuse = true;
    auto source = Make({"ab", "cd"});
    int32_t line = 0;
    int32_t col = 1;
    EXPECT_EQ(InsertFragment(dest, source.get(), nullptr, line, col), -1);
    EXPECT_EQ(Text(dest), (Lines{"XY"}));
    EXPECT_EQ(Text(*source), (Lines{"ab", "cd"}));
}

TEST_F(EditOpsTest, DeleteRange) {
    struct Case {
        const char* name;
        Lines before;
        TextRange range;
        bool result;
        Lines after;
    };
    // The text before the start and the text after the end are joined into one line: "ab" of
    // "abcd" and "jkl" of "ijkl" give "abjkl". The two columns are treated differently: an end
    // column past the line is cut to the line end, but a start column past it is refused. Deleting
    // everything leaves one empty line, not an empty store.
    const Case cases[] = {
        {"across three lines", {"abcd", "efgh", "ijkl"}, {0, 2, 2, 1}, true, {"abjkl"}},
        {"first line with its line end", {"abc", "def"}, {0, 1, 0, 0}, true, {"def"}},
        {"within a line", {"abcd"}, {0, 0, 1, 3}, true, {"ad"}},
        {"a whole single line", {"abc"}, {0, 0, 0, 3}, true, {""}},
        {"a line end (join)", {"ab", "cd"}, {0, 1, 2, 0}, true, {"abcd"}},
        {"everything", {"ab", "cd", "ef"}, {0, 2, 0, 2}, true, {""}},
        {"from an empty line", {"", "x", "cd"}, {0, 2, 0, 1}, true, {"d"}},
        {"middle block of whole lines", {"a", "b", "c", "d"}, {1, 3, 0, 0}, true, {"a", "d"}},
        {"end column past the line is the line end", {"ab", "cd"}, {0, 1, 1, 9}, true, {"a"}},
        {"last line past the store refused", {"ab", "cd"}, {0, 2, 0, 0}, false, {"ab", "cd"}},
        {"start column past the line refused", {"ab", "cd"}, {0, 1, 3, 0}, false, {"ab", "cd"}},
        {"start after end refused", {"abcd"}, {0, 0, 3, 1}, false, {"abcd"}},
        {"lines backwards refused", {"ab", "cd"}, {1, 0, 0, 0}, false, {"ab", "cd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = Make(c.before);
        TextRange range = c.range;
        // The argument is false because no other store has taken these lines over, so the store
        // must free what it removes.
        EXPECT_EQ(DeleteRange(*store, range, false), c.result);
        EXPECT_EQ(Text(*store), c.after);
        if (c.result) {
            // On success the range shrinks to its start, which is where the cursor position
            // remains valid after the deletion.
            EXPECT_EQ(range, (TextRange{c.range.FromLine, c.range.FromLine, c.range.FromCol,
                                        c.range.FromCol}));
        } else {
            EXPECT_EQ(range, c.range);
        }
    }
}

TEST_F(EditOpsTest, DeleteRangeOfWholeLinesKeepsTheFollowingLine) {
    auto store = Make({"a", "b", "c", "d"});
    // With both columns 0 there is nothing to join: "d" must slide up as it is, keeping its
    // buffer, and not be rebuilt.
    const char* d = store->Get(3);
    TextRange range{1, 3, 0, 0};
    ASSERT_TRUE(DeleteRange(*store, range, false));
    EXPECT_EQ(store->Get(1), d);
}

TEST_F(EditOpsTest, DeleteRangeFailingAllocationChangesNothing) {
    auto store = Make({"abcd", "efgh", "ijkl"});
    TextRange range{0, 2, 2, 1};
    // The first allocation fails, so the joined line "abjkl" cannot be built. Text and range must
    // then both be untouched, which means the line is built before anything is removed.
    FailEditAllocationsAfterForTesting(0);
    EXPECT_FALSE(DeleteRange(*store, range, false));
    EXPECT_EQ(Text(*store), (Lines{"abcd", "efgh", "ijkl"}));
    EXPECT_EQ(range, (TextRange{0, 2, 2, 1}));
}

// A large block in the middle of a large store goes in one block move; the
// lines around it stay in order.
TEST_F(EditOpsTest, DeleteRangeOfALargeMiddleBlock) {
    constexpr int32_t kLines = 200000;
    constexpr int32_t kFrom = 50000;
    constexpr int32_t kTo = 150000;
    auto store = LineStore::Create(kLines, 1);
    for (int32_t i = 0; i < kLines; ++i) {
        const std::string s = std::to_string(i);
        Line line = nullptr;
        ASSERT_TRUE(MakeLine(s.data(), s.size(), &line));
        store->Append(line);
    }
    TextRange range{kFrom, kTo, 2, 1};
    ASSERT_TRUE(DeleteRange(*store, range, false));
    EXPECT_EQ(store->Count(), kLines - (kTo - kFrom));
    EXPECT_STREQ(store->Get(kFrom - 1), std::to_string(kFrom - 1).c_str());
    EXPECT_STREQ(store->Get(kFrom), ("50" + std::to_string(kTo).substr(1)).c_str());
    EXPECT_STREQ(store->Get(kFrom + 1), std::to_string(kTo + 1).c_str());
    EXPECT_STREQ(store->Get(store->Count() - 1), std::to_string(kLines - 1).c_str());
}

// The block forms that fragment moves and range deletion rely on.
TEST_F(EditOpsTest, StoreBlockInsertAndRemove) {
    auto store = Make({"a", "b"}, 4);  // capacity 4, growth 4
    // Two lines plus five make seven, more than the capacity of 4, so one growth step of 4 brings
    // it to 8.
    ASSERT_TRUE(store->InsertEmpty(1, 5));
    EXPECT_EQ(store->Capacity(), 8);  // whole growth steps
    EXPECT_EQ(Text(*store), (Lines{"a", "", "", "", "", "", "b"}));
    // With seven lines, index 7 would still be the place behind the last one; 8 is the first that
    // would leave a gap.
    EXPECT_FALSE(store->InsertEmpty(8, 1));
    EXPECT_EQ(store->ErrorCode(), kStoreIndexTooHigh);
    EXPECT_FALSE(store->InsertEmpty(-1, 1));
    EXPECT_EQ(store->ErrorCode(), kStoreNegativeIndex);
    store->RemoveRange(1, 5);
    EXPECT_EQ(Text(*store), (Lines{"a", "b"}));
    store->RemoveRange(1, 2);
    EXPECT_EQ(store->ErrorCode(), kStoreIndexTooHigh);
    EXPECT_EQ(store->Count(), 2);

    RefusingStore refusing;
    refusing.refuse = true;
    EXPECT_FALSE(refusing.InsertEmpty(0, 3));
    EXPECT_EQ(refusing.ErrorCode(), kStoreCannotGrow);
    EXPECT_EQ(refusing.Count(), 0);
    auto empty = LineStore::Create(1, 1);
    empty->RemoveRange(0, 1);
    EXPECT_EQ(empty->ErrorCode(), kStoreEmpty);
}

TEST_F(EditOpsTest, ConvertLines) {
    struct Case {
        const char* name;
        int kind;
        bool dosMode;
        std::string before;
        std::string after;
    };
    // dosMode decides how high bytes are read when the case is changed: "\x81" becomes "\x9a" with
    // it and stays as it is without it. The two code page conversions undo each other on the bytes
    // used here: "\x82\x81" becomes "\xe9\xfc" and back.
    const Case cases[] = {
        {"DOS upper case keeps other high bytes", kConvertUpper, true, "a\x81\xe1", "A\x9a\xe1"},
        {"DOS upper case pairs", kConvertUpper, true, "z\x84\x94", "Z\x8e\x99"},
        {"DOS lower case pairs", kConvertLower, true, "Q\x8e\x99\x9a", "q\x84\x94\x81"},
        {"ANSI upper case", kConvertUpper, false, "ab\xe9\xfc", "AB\xc9\xdc"},
        {"ANSI lower case", kConvertLower, false, "AB\xc9\xdc", "ab\xe9\xfc"},
        {"ANSI upper leaves the DOS letters alone", kConvertUpper, false, "\x81", "\x81"},
        {"DOS to Windows", kConvertOemToAnsi, false, "e\x82\x81", "e\xe9\xfc"},
        {"Windows to DOS", kConvertAnsiToOem, false, "e\xe9\xfc", "e\x82\x81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty line in the middle must be passed over without ending the loop, which the
        // third line shows.
        auto store = Make({c.before, "", c.before});
        const char* first = store->Get(0);
        EXPECT_TRUE(ConvertLines(store.get(), c.kind, c.dosMode));
        EXPECT_EQ(Text(*store), (Lines{c.after, "", c.after}));
        EXPECT_EQ(store->Get(0), first);  // in place
    }
    auto empty = LineStore::Create(1, 1);
    auto one = Make({"a"});
    EXPECT_FALSE(ConvertLines(nullptr, kConvertUpper, false));
    EXPECT_FALSE(ConvertLines(empty.get(), kConvertUpper, false));
    // Kinds outside the known values are refused, at the low end with 0 and at the high end with
    // one past kConvertUtf8Lower, and the text stays as it was.
    EXPECT_FALSE(ConvertLines(one.get(), 0, false));
    EXPECT_FALSE(ConvertLines(one.get(), kConvertUtf8Lower + 1, false));
    EXPECT_EQ(Text(*one), (Lines{"a"}));
}

TEST_F(EditOpsTest, IndentLines) {
    struct Case {
        const char* name;
        Lines before;
        TextRange range;
        bool unindent;
        // Counts the lines whose text changed, not the lines covered: unindenting "\tab", " cd",
        // "ef" covers three and gives 2.
        int32_t changed;
        Lines after;
        TextRange rangeAfter;
    };
    const Lines six{"a", "b", "c", "d", "e", "f"};
    const Case cases[] = {
        {"range ending at column 0 leaves that line",
         six,
         {1, 5, 0, 0},
         false,
         4,
         {"a", " b", " c", " d", " e", "f"},
         {1, 5, 1, 0}},
        {"indent within a line moves both columns",
         {"abc"},
         {0, 0, 1, 2},
         false,
         1,
         {" abc"},
         {0, 0, 2, 3}},
        {"indent an empty line", {"", "x"}, {0, 1, 0, 1}, false, 2, {" ", " x"}, {0, 1, 1, 2}},
        {"unindent tab and space",
         {"\tab", " cd", "ef"},
         {0, 2, 2, 1},
         true,
         2,
         {"ab", "cd", "ef"},
         {0, 2, 1, 1}},
        {"unindent first line starting with a letter keeps FromCol",
         {"ab", " cd"},
         {0, 1, 1, 2},
         true,
         1,
         {"ab", "cd"},
         {0, 1, 1, 1}},
        {"unindent at column 0 stays at 0",
         {" ab", " cd"},
         {0, 1, 0, 3},
         true,
         2,
         {"ab", "cd"},
         {0, 1, 0, 2}},
        {"unindent removes one blank only", {"  ab"}, {0, 0, 0, 4}, true, 1, {" ab"}, {0, 0, 0, 3}},
        {"unindent nothing to remove", {"ab", ""}, {0, 1, 0, 0}, true, 0, {"ab", ""}, {0, 1, 0, 0}},
        {"empty range at column 0 changes nothing",
         {"ab"},
         {0, 0, 0, 0},
         false,
         0,
         {"ab"},
         {0, 0, 0, 0}},
        {"lines past the store are ignored", {"ab"}, {0, 3, 0, 1}, false, 1, {" ab"}, {0, 3, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = Make(c.before);
        TextRange range = c.range;
        EXPECT_EQ(IndentLines(*store, range, c.unindent), c.changed);
        EXPECT_EQ(Text(*store), c.after);
        EXPECT_EQ(range, c.rangeAfter);
    }
}

// The document as one string with '\n' between lines, and the offset of a
// position in it: a model that range deletion and fragment insertion must
// agree with.
std::string Flat(const LineStore& store) {
    std::string out;
    for (int32_t i = 0; i < store.Count(); ++i) {
        // The separator goes between lines and not behind the last, so a store with one empty line
        // gives "", and deleting a line end in the store equals erasing one '\n' in the model.
        if (i > 0) {
            out += '\n';
        }
        const char* s = store.Get(i);
        // An empty line is held as a null pointer, not as a buffer with just the terminator.
        // Checking it here covers each line that the edits of the model tests produce.
        EXPECT_TRUE(s == nullptr || s[0] != '\0') << "line " << i << " is an empty string";
        out += s ? s : "";
    }
    return out;
}

size_t Offset(const LineStore& store, int32_t line, int32_t col) {
    size_t at = 0;
    for (int32_t i = 0; i < line; ++i) {
        at += store.LengthAt(i) + 1;
    }
    return at + static_cast<size_t>(col);
}

Lines RandomLines(Random& rnd, int32_t maxLines) {
    // At least one line, because RandomPosition cannot pick a line from an empty store.
    Lines lines(static_cast<size_t>(1 + rnd.Below(maxLines)));
    for (std::string& s : lines) {
        // A quarter of the lines is made empty on purpose, and the second draw can give 0 as well.
        // Empty lines are stored differently and deserve more than a rare visit.
        const int32_t length = rnd.Below(4) == 0 ? 0 : rnd.Below(6);
        for (int32_t k = 0; k < length; ++k) {
            s += static_cast<char>('a' + rnd.Below(26));
        }
    }
    return lines;
}

// A random position (line, col) inside store.
void RandomPosition(Random& rnd, const LineStore& store, int32_t& line, int32_t& col) {
    line = rnd.Below(store.Count());
    // The added 1 makes the column behind the last character possible, and gives an empty line its
    // one valid column, 0.
    col = rnd.Below(static_cast<int32_t>(store.LengthAt(line)) + 1);
}

TextRange RandomRange(Random& rnd, const LineStore& store) {
    TextRange r;
    RandomPosition(rnd, store, r.FromLine, r.FromCol);
    RandomPosition(rnd, store, r.ToLine, r.ToCol);
    // Two independent positions may come in either order, and DeleteRange refuses a backwards
    // range. Line and column are swapped together, or the ends would point to other places. Equal
    // positions stay and give an empty range.
    if (r.ToLine < r.FromLine || (r.ToLine == r.FromLine && r.ToCol < r.FromCol)) {
        std::swap(r.FromLine, r.ToLine);
        std::swap(r.FromCol, r.ToCol);
    }
    return r;
}

TEST_F(EditOpsTest, DeleteRangeAgreesWithAStringModel) {
    // A fixed seed repeats the same sequence, so the iteration number in a failure message is
    // enough to find the case again.
    Random rnd{7};
    for (int iteration = 0; iteration < 500; ++iteration) {
        auto store = Make(RandomLines(rnd, 6));
        TextRange range = RandomRange(rnd, *store);
        std::string model = Flat(*store);
        // Both offsets are taken before the deletion, which changes the store and collapses the
        // range.
        const size_t from = Offset(*store, range.FromLine, range.FromCol);
        const size_t to = Offset(*store, range.ToLine, range.ToCol);
        model.erase(from, to - from);
        const TextRange before = range;
        ASSERT_TRUE(DeleteRange(*store, range, false));
        ASSERT_EQ(Flat(*store), model) << "iteration " << iteration;
        EXPECT_EQ(range,
                  (TextRange{before.FromLine, before.FromLine, before.FromCol, before.FromCol}));
    }
}

// The copy-then-delete pair the undo recorder uses: the fragment lands in the
// other store as text, the source loses it, and every line has one owner.
TEST_F(EditOpsTest, FragmentMoveAgreesWithAStringModel) {
    Random rnd{11};
    for (int iteration = 0; iteration < 500; ++iteration) {
        SCOPED_TRACE(iteration);
        auto source = Make(RandomLines(rnd, 6));
        auto dest = Make(RandomLines(rnd, 4));
        const bool withRange = rnd.Below(2) == 0;
        TextRange range = RandomRange(rnd, *source);
        int32_t line = 0;
        int32_t col = 0;
        RandomPosition(rnd, *dest, line, col);

        std::string destModel = Flat(*dest);
        std::string sourceModel = Flat(*source);
        // Must come before InsertFragment, which moves line and col behind the new text.
        const size_t at = Offset(*dest, line, col);
        // Without a range the piece is the entire source text, line breaks included; with one it
        // is the part between the two offsets, which the source model loses.
        std::string piece = sourceModel;
        if (withRange) {
            const size_t from = Offset(*source, range.FromLine, range.FromCol);
            const size_t to = Offset(*source, range.ToLine, range.ToCol);
            piece = sourceModel.substr(from, to - from);
            sourceModel.erase(from, to - from);
        }
        destModel.insert(at, piece);

        ASSERT_GE(InsertFragment(*dest, source.get(), withRange ? &range : nullptr, line, col), 0);
        EXPECT_EQ(Flat(*dest), destModel);
        // The new position must lie exactly one piece further in the flat text. This checks line
        // and column together, whether or not the piece contains line breaks.
        EXPECT_EQ(Offset(*dest, line, col), at + piece.size());
        if (withRange) {
            // True, since dest now owns the whole lines inside the range. The range is still the
            // original one here, because InsertFragment gets it as const in the other tests and
            // does not collapse it.
            ASSERT_TRUE(DeleteRange(*source, range, true));
            EXPECT_EQ(Flat(*source), sourceModel);
        } else {
            EXPECT_EQ(source->Count(), 0);
        }
    }
}

}  // namespace
