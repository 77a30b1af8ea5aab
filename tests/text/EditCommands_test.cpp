// EditCommands: the control's editing sequences on a plain store, driven as
// the keys drive them, and Undo over each kind of change.
#include "text/EditCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Memory.h"
#include "text/EditCommandsFixture.h"
#include "text/EditOps.h"

namespace {

// Each test loads a small document with a caret, edits it through the fixture's keys or by calling
// the editing functions directly, and then compares the text, the selection and the recorder's
// spans. The recorder keeps at most one inserted and one deleted group; Undo swaps their effect,
// so a second Undo works as redo. Ranges are written as from line, to line, from column, to
// column, with the end exclusive. Shortage of memory is simulated by a limit on free memory or a
// count of allocations that may still succeed, and the fixture's TearDown lifts both.
const Lines kSix{"l0", "l1", "l2", "l3", "l4", ""};

TEST_F(EditCommandsTest, TypingThenUndoThreeTimes) {
    Load(kSix, 5, 0);
    Type("abc");
    // Three separate key presses have merged into one inserted span, because each character was
    // typed where the previous one ended.
    EXPECT_EQ(undo->InsertedSpan(), (TextRange{5, 5, 0, 3}));

    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc)[5], "");
    // Taking text out leaves an empty selection at the place where it stood, while putting text
    // back selects it, as the next Undo shows.
    EXPECT_EQ(sel, (TextRange{5, 5, 0, 0}));
    EXPECT_EQ(caretCol, 0);
    EXPECT_TRUE(undo->CanUndo());

    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc)[5], "abc");
    EXPECT_EQ(sel, (TextRange{5, 5, 0, 3}));  // put back, selected
    EXPECT_EQ(caretLine, 5);
    EXPECT_EQ(caretCol, 3);

    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), kSix);
    EXPECT_EQ(sel, (TextRange{5, 5, 0, 0}));
}

// Each Backspace removes the character before the last one removed, so the saved text grows at its
// front, from "c" to "bc" to "abc", and the start of the span moves from column 2 down to 0.
TEST_F(EditCommandsTest, BackspaceGroupThenUndo) {
    Load({"", "", "", "", "", "abcdef"}, 5, 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Backspace());
    }
    EXPECT_EQ(Text(*doc)[5], "def");
    EXPECT_EQ(undo->DeletedSpan(), (TextRange{5, 5, 0, 3}));
    EXPECT_EQ(Text(undo->SavedText()), (Lines{"abc"}));

    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc)[5], "abcdef");
    EXPECT_EQ(sel, (TextRange{5, 5, 0, 3}));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc)[5], "def");
}

// The caret stays at column 0 for all three deletions, yet the span grows to column 3: it is
// counted in the text as it was before the group, and each character is added at the end of the
// saved text.
TEST_F(EditCommandsTest, DeleteGroupSavesInOrder) {
    Load({"", "", "", "", "", "abcdef"}, 5, 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(DeleteKey());
    }
    EXPECT_EQ(Text(*doc)[5], "def");
    EXPECT_EQ(undo->DeletedSpan(), (TextRange{5, 5, 0, 3}));
    EXPECT_EQ(Text(undo->SavedText()), (Lines{"abc"}));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc)[5], "abcdef");
    EXPECT_EQ(sel, (TextRange{5, 5, 0, 3}));
}

TEST_F(EditCommandsTest, DeletionElsewhereForgetsTheFirst) {
    Load({"", "", "", "", "", "abcdef", "", "", "xyz"}, 5, 2);
    ASSERT_TRUE(DeleteKey());
    caretLine = 8;
    caretCol = 0;
    ASSERT_TRUE(DeleteKey());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc)[8], "xyz");
    EXPECT_EQ(Text(*doc)[5], "abdef");
}

TEST_F(EditCommandsTest, TypingOverASelectionThenUndo) {
    const Lines before{"l0", "l1", "l2: abcd", "l3", "xl4", "l5"};
    Load(before);
    // The range runs from "l2: " to just after the x of "xl4", so it takes "abcd", the whole of
    // "l3", the x and both line ends, and leaves "l2: l4" for the typing.
    ASSERT_TRUE(Delete({2, 4, 4, 1}));
    Type("x");
    EXPECT_EQ(Text(*doc), (Lines{"l0", "l1", "l2: xl4", "l5"}));

    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), before);  // the x is gone, both line ends are back
    // The selection covers the restored text and the caret stands at its end, not at its start.
    EXPECT_EQ(sel, (TextRange{2, 4, 4, 1}));
    EXPECT_EQ(caretLine, 4);
    EXPECT_EQ(caretCol, 1);

    ASSERT_TRUE(Undo());  // and back again
    EXPECT_EQ(Text(*doc), (Lines{"l0", "l1", "l2: xl4", "l5"}));
    // After the redo, only the typed x at columns 4 to 5 is selected.
    EXPECT_EQ(sel, (TextRange{2, 2, 4, 5}));
}

// Typing before a deletion on the same line keeps both groups: Undo removes
// the typing and restores the deleted text, and a second Undo brings back
// exactly the document before the first.
TEST_F(EditCommandsTest, TypingBeforeADeletionUndoesBothAndUndoAgainRestores) {
    Load({"abcdef"}, 0, 3);
    ASSERT_TRUE(DeleteKey());  // d
    caretCol = 1;
    Type("XY");
    const Lines typed{"aXYbcef"};
    EXPECT_EQ(Text(*doc), typed);
    ASSERT_TRUE(undo->HasDeleted() && undo->HasInserted());

    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), (Lines{"abcdef"}));
    // The d came from column 3, although it would belong at column 5 while "XY" is in the line.
    // The selection of columns 3 to 4 shows that its place is counted without the typing.
    EXPECT_EQ(sel, (TextRange{0, 0, 3, 4}));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), typed);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), (Lines{"abcdef"}));
}

// A second insertion group elsewhere leaves the first one's text in the
// document, so the deletion before them can no longer be put back at its
// recorded place: Undo takes back the last typing only.
TEST_F(EditCommandsTest, NewInsertionGroupEndsTheDeletionGroup) {
    Load({"abcdef"}, 0, 4);
    ASSERT_TRUE(DeleteKey());  // e
    caretCol = 1;
    Type("X");
    ASSERT_TRUE(undo->HasDeleted());
    // The X ended at column 2, so typing at column 0 does not continue it and starts a second
    // insertion group.
    caretCol = 0;
    Type("Y");
    EXPECT_FALSE(undo->HasDeleted());
    ASSERT_TRUE(Undo());
    // Only the Y is gone: the X has become ordinary text and the deleted e is not put back.
    EXPECT_EQ(Text(*doc), (Lines{"aXbcdf"}));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), (Lines{"YaXbcdf"}));
}

TEST_F(EditCommandsTest, JoinContinuesABackspaceGroup) {
    // Two presses remove y and x, and the third removes the line end before them. All three
    // adjoin, so they form one group although the caret changes lines.
    Load({"", "", "", "", "", "abcd", "xyz"}, 6, 2);
    ASSERT_TRUE(Backspace());
    ASSERT_TRUE(Backspace());
    ASSERT_TRUE(Backspace());  // at column 0: joins line 6 to line 5
    EXPECT_EQ(Text(*doc)[5], "abcdz");
    EXPECT_EQ(caretLine, 5);
    EXPECT_EQ(caretCol, 4);
    EXPECT_EQ(undo->DeletedSpan(), (TextRange{5, 6, 4, 2}));
    EXPECT_EQ(Text(undo->SavedText()), (Lines{"", "xy"}));

    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), (Lines{"", "", "", "", "", "abcd", "xyz"}));
    EXPECT_EQ(sel, (TextRange{5, 6, 4, 2}));
}

TEST_F(EditCommandsTest, DeleteKeyJoinContinuesForwards) {
    Load({"ab", "cd", "ef"}, 0, 1);
    ASSERT_TRUE(DeleteKey());  // b
    ASSERT_TRUE(DeleteKey());  // the line end
    ASSERT_TRUE(DeleteKey());  // c
    EXPECT_EQ(Text(*doc), (Lines{"ad", "ef"}));
    EXPECT_EQ(Text(undo->SavedText()), (Lines{"b", "c"}));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), (Lines{"ab", "cd", "ef"}));
    EXPECT_EQ(sel, (TextRange{0, 1, 1, 1}));
}

// After a deletion has ended the insertion group, typing elsewhere starts a
// group of its own: Undo takes back only that typing.
TEST_F(EditCommandsTest, TypingAfterADeletionUndoesOnlyThatTyping) {
    // The typing gives "XYabcZ", and deleting the X gives "YabcZ". The q is typed at column 5,
    // away from both earlier edits.
    Load({"XYZ"}, 0, 2);
    Type("abc");
    caretCol = 0;
    ASSERT_TRUE(DeleteKey());
    caretCol = 5;
    Type("q");
    EXPECT_EQ(Text(*doc), (Lines{"YabcZq"}));
    ASSERT_TRUE(Undo());
    // Neither the earlier "abc" nor the deleted X is touched by this Undo.
    EXPECT_EQ(Text(*doc), (Lines{"YabcZ"}));
}

TEST_F(EditCommandsTest, ConversionThenUndo) {
    const Lines before{"hello world", "second line", "third", "x"};
    Load(before);
    // The range starts after "hello " and ends two characters into the third line, so the first
    // and last lines are converted only in part and the middle one as a whole.
    const TextRange range{0, 2, 6, 2};
    ASSERT_TRUE(ConvertTextIn(*doc, *undo, range, kConvertUpper, false));
    const Lines upper{"hello WORLD", "SECOND LINE", "THird", "x"};
    EXPECT_EQ(Text(*doc), upper);

    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), before);
    EXPECT_EQ(sel, range);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), upper);
}

// False is expected where the range is empty, reaches beyond the document or the kind is unknown,
// and the text must then be unchanged. A range ending at column 0 is valid but leaves its last
// line alone.
TEST_F(EditCommandsTest, ConversionCases) {
    struct Case {
        const char* name;
        Lines before;
        TextRange range;
        int kind;
        bool dosMode;
        bool result;
        Lines after;
    };
    const Case cases[] = {
        {"within a line", {"abcdef"}, {0, 0, 1, 3}, kConvertUpper, false, true, {"aBCdef"}},
        {"DOS letters in DOS mode",
         {"a\x81\xe1"},
         {0, 0, 0, 3},
         kConvertUpper,
         true,
         true,
         {"A\x9a\xe1"}},
        {"whole document with empty lines",
         {"Ab", "", "CD"},
         {0, 2, 0, 2},
         kConvertLower,
         false,
         true,
         {"ab", "", "cd"}},
        {"range ending at column 0",
         {"ab", "cd"},
         {0, 1, 1, 0},
         kConvertUpper,
         false,
         true,
         {"aB", "cd"}},
        {"empty range does nothing", {"ab"}, {0, 0, 1, 1}, kConvertUpper, false, false, {"ab"}},
        {"range outside the document", {"ab"}, {0, 1, 0, 0}, kConvertUpper, false, false, {"ab"}},
        {"unknown kind", {"ab"}, {0, 0, 0, 2}, 0, false, false, {"ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.before);
        EXPECT_EQ(ConvertTextIn(*doc, *undo, c.range, c.kind, c.dosMode), c.result);
        EXPECT_EQ(Text(*doc), c.after);
        // A refused conversion has recorded nothing, so Undo is tried only after a successful one.
        if (c.result) {
            ASSERT_TRUE(Undo());
            EXPECT_EQ(Text(*doc), c.before);
        }
    }
}

TEST_F(EditCommandsTest, ConversionRefusedWithoutMemoryChangesNothing) {
    Load({"ab", "cd", "ef"});
    Type("x");
    // One byte below the reserve is the largest amount of free memory that must still be refused.
    // The typing comes before the limit is set, so the limit bears on the conversion alone.
    SetFreeMemoryForTesting(kEditReserve - 1);
    EXPECT_FALSE(ConvertTextIn(*doc, *undo, {0, 2, 0, 1}, kConvertUpper, false));
    EXPECT_EQ(Text(*doc), (Lines{"xab", "cd", "ef"}));
}

TEST_F(EditCommandsTest, ConversionWithFailingAllocationsChangesAllOrNothing) {
    const Lines before{"ab", "cd", "ef", "gh"};
    const Lines after{"aB", "CD", "EF", "Gh"};
    bool succeeded = false;
    // Each round lets one more allocation succeed, so every allocation in the conversion fails
    // once before a round gets through. The bound of 10 stops the loop if the conversion never
    // succeeds.
    for (int32_t allowed = 0; !succeeded; ++allowed) {
        SCOPED_TRACE(allowed);
        ASSERT_LT(allowed, 10);
        Load(before);
        FailEditAllocationsAfterForTesting(allowed);
        succeeded = ConvertTextIn(*doc, *undo, {0, 3, 1, 1}, kConvertUpper, false);
        // The failure is switched off before anything else runs, so that reading the text and the
        // next Load do not use up the count.
        FailEditAllocationsAfterForTesting(-1);
        EXPECT_EQ(Text(*doc), succeeded ? after : before);
    }
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), before);
}

// Undo that runs out of memory part way never damages the document: it is
// left as before the Undo or with the typing removed, and nothing leaks.
TEST_F(EditCommandsTest, UndoWithFailingAllocations) {
    const Lines original{"l0", "abc", "def", "l3"};
    const Lines typed{"l0", "abX", "Yf", "l3"};
    const Lines typingRemoved{"l0", "abf", "l3"};
    bool succeeded = false;
    for (int32_t allowed = 0; !succeeded; ++allowed) {
        SCOPED_TRACE(allowed);
        ASSERT_LT(allowed, 20);
        Load(original);
        // The deletion joins "ab" and "f" to "abf", and the typing then splits that into "abX" and
        // "Yf". Undo has to reverse both steps, which is why "abf" is a permitted state after a
        // failure between them.
        ASSERT_TRUE(Delete({1, 2, 2, 2}));
        Type("X\nY");
        ASSERT_EQ(Text(*doc), typed);
        FailEditAllocationsAfterForTesting(allowed);
        succeeded = Undo();
        FailEditAllocationsAfterForTesting(-1);
        const Lines now = Text(*doc);
        if (succeeded) {
            EXPECT_EQ(now, original);
        } else {
            EXPECT_TRUE(now == typed || now == typingRemoved);
        }
    }
}

// An Undo that fails for want of memory keeps the deleted text: once memory
// is back, Undo brings the document back as it was before the change, both
// after a plain deletion and after typing over a selection.
TEST_F(EditCommandsTest, FailedUndoKeepsTheDeletedText) {
    const Lines original{"l0", "abc", "def", "l3"};
    struct Case {
        const char* name;
        bool typeOver;
    };
    for (const Case& c : {Case{"deletion", false}, Case{"typing over a selection", true}}) {
        bool succeeded = false;
        for (int32_t allowed = 0; !succeeded; ++allowed) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(allowed));
            ASSERT_LT(allowed, 20);
            Load(original);
            ASSERT_TRUE(Delete({1, 2, 2, 2}));
            if (c.typeOver) {
                Type("X\nY");
            }
            FailEditAllocationsAfterForTesting(allowed);
            succeeded = Undo();
            FailEditAllocationsAfterForTesting(-1);
            if (!succeeded) {
                // The failed attempt may already have removed the typing. The next Undo must then
                // finish the work by restoring the deleted text, not put the typing back.
                ASSERT_TRUE(undo->CanUndo());
                ASSERT_TRUE(Undo());
            }
            EXPECT_EQ(Text(*doc), original);
        }
    }
}

// No edit builds a line longer than MaxLineLength: a file holding one would
// no longer load as text. Each refused edit leaves the document and both
// undo groups as they were; an edit that reaches the limit exactly is taken.
TEST_F(EditCommandsTest, EditsThatWouldBuildATooLongLineAreRefused) {
    const size_t limit = static_cast<size_t>(MaxLineLength);
    const std::string a(20000, 'a');
    const std::string b(limit - a.size() + 1, 'b');  // a + b is one too long
    const std::string full(limit, 'c');
    // The lines serve different cases: the first two are one character too long when joined, the
    // third is exactly full, the fourth is full with an indent of two blanks, and the last has
    // room.
    const Lines before{a, b, full, "  " + std::string(limit - 2, 'd'), "x"};
    auto Store = [](const Lines& lines) { return Make(lines); };
    struct Case {
        const char* name;
        // The edits capture by reference and run only after the setup in the loop, so each one
        // works on the document loaded for its own round.
        std::function<bool()> edit;
        bool taken;
    };
    const Case cases[] = {
        {"Delete joins forward",
         [&] {
             return Delete({0, 1, 20000, 0});
         },
         false},
        {"Backspace joins backward", [&] { return Delete(CharLeftRange(*doc, 1, 0)); }, false},
        {"deletion across lines",
         [&] {
             // 101 characters of the first line and limit - 100 of the third make limit + 1. The
             // next case keeps 100 characters instead and reaches the limit exactly.
             return Delete({0, 2, 101, 100});
         },
         false},
        {"deletion across lines to the limit",
         [&] {
             return Delete({0, 2, 100, 100});
         },
         true},
        {"typing at the end of a full line",
         [&] { return TypeCharIn(*doc, *undo, 2, int32_t(limit), 'z'); }, false},
        {"typing into a line below the limit", [&] { return TypeCharIn(*doc, *undo, 4, 1, 'z'); },
         true},
        {"string inserted in a line", [&] { return InsertTextIn(*doc, *undo, 0, 5, b.c_str()); },
         false},
        {"one-line paste",
         [&] {
             auto clip = Store({"yy"});
             int32_t line = 2, col = 5;
             return InsertStoreAt(*doc, *undo, *clip, line, col, nullptr);
         },
         false},
        {"paste whose last line meets a long tail",
         [&] {
             auto clip = Store({"y", "zz"});
             // At column 1 the full line leaves a tail of limit - 1 characters, and "zz" in front
             // of it makes limit + 1.
             int32_t line = 2, col = 1;
             return InsertStoreAt(*doc, *undo, *clip, line, col, nullptr);
         },
         false},
        {"paste whose first line meets a long head",
         [&] {
             auto clip = Store({"yy", "z"});
             // Here the head has limit - 1 characters, so "yy" is what makes the first line too
             // long, although the tail behind the paste is only one character.
             int32_t line = 2, col = int32_t(limit) - 1;
             return InsertStoreAt(*doc, *undo, *clip, line, col, nullptr);
         },
         false},
        {"block indent over a full line",
         [&] {
             // Only the second of the two lines is full, but the block is refused as a whole: the
             // first line, which has room, must not be indented either.
             TextRange block{1, 2, 0, 1};
             return IndentBlockIn(*doc, *undo, block, false) != kIndentRefused;
         },
         false},
        {"overwrite at the end of a full line",
         [&] { return OverwriteCharIn(*doc, *undo, 2, int32_t(limit), 'z'); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(before, 4, 0);
        // Typing a q and deleting it again returns the text to its starting state but leaves a
        // deleted group in the recorder, so a refused edit that dropped or altered the group would
        // be noticed.
        Type("q");
        ASSERT_TRUE(Delete({4, 4, 0, 1}));
        const TextRange deleted = undo->DeletedSpan();
        EXPECT_EQ(c.edit(), c.taken);
        if (c.taken) {
            // An accepted edit has changed the document and possibly the groups, so the checks for
            // an untouched state do not apply to it.
            continue;
        }
        EXPECT_TRUE(Text(*doc) == before);  // lines too long to print
        EXPECT_TRUE(undo->HasDeleted());
        EXPECT_EQ(undo->DeletedSpan(), deleted);
        EXPECT_EQ(Text(undo->SavedText()), (Lines{"q"}));
    }

    // Splitting an indented full line inside its indent: the new line would
    // be too long with the indent, so it starts without it.
    Load(before);
    // The split at column 1 leaves limit - 1 characters for the new line, and the two blanks of
    // indent would make that limit + 1. Starting at -1 shows that the reported 0 was really
    // written.
    int32_t indent = -1;
    ASSERT_TRUE(SplitLineIn(*doc, *undo, 3, 1, true, &indent));
    EXPECT_EQ(indent, 0);
    EXPECT_EQ(doc->LengthAt(4), limit - 1);
}

// Typing, deleting and typing again leaves recorded work behind. Loading another document must
// drop it, or Undo would apply old positions to the new text.
TEST_F(EditCommandsTest, NewDocumentCannotUndo) {
    Load({"abc"}, 0, 3);
    Type("d");
    ASSERT_TRUE(Backspace());
    Type("e");
    EXPECT_TRUE(undo->CanUndo());
    Load({"other"});
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_FALSE(Undo());
    EXPECT_EQ(Text(*doc), (Lines{"other"}));
}

// Spans that no longer fit the document (a change made without a note) are
// refused and forgotten instead of deleting the wrong text.
TEST_F(EditCommandsTest, UndoRefusesSpansOutsideTheDocument) {
    Load({"", "", "abc"}, 2, 3);
    Type("def");
    doc = Make({"short"});
    caretLine = 0;
    caretCol = 0;
    EXPECT_FALSE(Undo());
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_EQ(Text(*doc), (Lines{"short"}));
}

TEST_F(EditCommandsTest, DeleteSelectionRefusals) {
    Load({"ab", "cd"}, 1, 2);
    Type("x");
    // An empty selection, a range past the last line and a column past a line's end are each
    // refused, and the insertion noted for the x must survive all three.
    sel = {1, 1, 1, 1};
    EXPECT_FALSE(DeleteSelectionIn(*doc, *undo, sel));
    // Delete at the end of the last line: the join range goes past the end.
    sel = CharRightRange(*doc, 1, 3);
    EXPECT_EQ(sel, (TextRange{1, 2, 3, 0}));
    EXPECT_FALSE(DeleteSelectionIn(*doc, *undo, sel));
    EXPECT_EQ(sel, (TextRange{1, 1, 3, 3}));
    sel = {0, 1, 3, 0};  // a column past the line's end
    EXPECT_FALSE(DeleteSelectionIn(*doc, *undo, sel));
    EXPECT_EQ(Text(*doc), (Lines{"ab", "cdx"}));
    EXPECT_EQ(undo->InsertedSpan(), (TextRange{1, 1, 2, 3}));  // nothing noted
    EXPECT_TRUE(CharLeftRange(*doc, 0, 0).Empty());            // Backspace at (0, 0)
}

// The range functions only compute what a key would delete. An empty range, or one reaching past
// the document, makes Delete return false, so keys with nothing to remove need no test of their
// own before the deletion.
TEST_F(EditCommandsTest, DeletionRanges) {
    enum Kind { CharRight, CharLeft, WordRight, WordLeft, CaretLine };
    struct Case {
        const char* name;
        Lines before;
        Kind kind;
        int32_t line;
        int32_t col;
        bool result;
        Lines after;
    };
    // Deleting a word to the right never joins lines, unlike the Delete key. Deleting the last
    // line removes its text but keeps an empty line, as the document must hold at least one.
    const Case cases[] = {
        {"Delete one character", {"abc"}, CharRight, 0, 1, true, {"ac"}},
        {"Delete at a line's end joins", {"ab", "cd"}, CharRight, 0, 2, true, {"abcd"}},
        {"Delete at the end of the last line", {"ab", "cd"}, CharRight, 1, 2, false, {"ab", "cd"}},
        {"Backspace one character", {"abc"}, CharLeft, 0, 1, true, {"bc"}},
        {"Backspace at column 0 joins",
         {"a", "b", "c", "d"},
         CharLeft,
         3,
         0,
         true,
         {"a", "b", "cd"}},
        {"Backspace at (0, 0)", {"ab"}, CharLeft, 0, 0, false, {"ab"}},
        {"Ctrl+T over a word and its blanks", {"ab  cd"}, WordRight, 0, 0, true, {"cd"}},
        {"Ctrl+T on blanks up to the next word", {"ab   cd"}, WordRight, 0, 2, true, {"abcd"}},
        {"Ctrl+T inside a word", {"abc de"}, WordRight, 0, 1, true, {"ade"}},
        {"Ctrl+T at the line's end", {"ab", "cd"}, WordRight, 0, 2, false, {"ab", "cd"}},
        {"Ctrl+Backspace after a word", {"foo  bar"}, WordLeft, 0, 8, true, {"foo  "}},
        {"Ctrl+Backspace after blanks", {"foo  bar"}, WordLeft, 0, 5, true, {"bar"}},
        {"Ctrl+Backspace inside a word", {"foo bar"}, WordLeft, 0, 6, true, {"foo r"}},
        {"Ctrl+Backspace at column 0", {"ab"}, WordLeft, 0, 0, false, {"ab"}},
        {"Ctrl+Y on a middle line", {"a", "b", "c"}, CaretLine, 1, 0, true, {"a", "c"}},
        {"Ctrl+Y on the last line keeps it", {"a", "b"}, CaretLine, 1, 1, true, {"a", ""}},
        {"Ctrl+Y on the only empty line", {""}, CaretLine, 0, 0, false, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.before, c.line, c.col);
        TextRange range;
        switch (c.kind) {
            case CharRight:
                range = CharRightRange(*doc, c.line, c.col);
                break;
            case CharLeft:
                range = CharLeftRange(*doc, c.line, c.col);
                break;
            case WordRight:
                range = WordRightRange(*doc, c.line, c.col);
                break;
            case WordLeft:
                range = WordLeftRange(*doc, c.line, c.col);
                break;
            case CaretLine:
                range = CaretLineRange(*doc, c.line);
                break;
        }
        EXPECT_EQ(Delete(range), c.result);
        EXPECT_EQ(Text(*doc), c.after);
        if (c.result) {
            ASSERT_TRUE(Undo());
            EXPECT_EQ(Text(*doc), c.before);
        }
    }
}

// For each column the table gives the start of the next word, the end of the current word without
// its blanks, and the start of the word to the left. In "foo  bar" at column 0 these are 5, 3 and
// 0.
TEST_F(EditCommandsTest, WordMoves) {
    struct Case {
        const char* text;
        int32_t col;
        int32_t right;
        int32_t end;
        int32_t left;
    };
    const Case cases[] = {
        {"foo  bar", 0, 5, 3, 0}, {"foo  bar", 1, 5, 3, 0}, {"foo  bar", 3, 5, 3, 0},
        {"foo  bar", 4, 5, 4, 0}, {"foo  bar", 5, 8, 8, 0}, {"foo  bar", 6, 8, 8, 5},
        {"foo  bar", 8, 8, 8, 5}, {"\tx", 0, 1, 0, 0},      {"  ", 1, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" at " << c.col);
        const int32_t length = static_cast<int32_t>(std::string(c.text).size());
        EXPECT_EQ(WordRightEnd(c.text, length, c.col), c.right);
        EXPECT_EQ(WordEnd(c.text, length, c.col), c.end);
        EXPECT_EQ(WordLeftStart(c.text, length, c.col), c.left);
    }
    // A null text is accepted when its length is 0.
    EXPECT_EQ(WordRightEnd(nullptr, 0, 0), 0);
    EXPECT_EQ(WordLeftStart(nullptr, 0, 0), 0);
}

// The first pasted line joins the text before the caret and the last one the text after it, so "X"
// and "Y" end up on different lines with the caret before the Y.
TEST_F(EditCommandsTest, InsertStoreMovesTheCaretAndTakesTheStoreOver) {
    Load({"XY"}, 0, 1);
    auto paste = Make({"ab", "cd"});
    int32_t longest = -1;
    ASSERT_TRUE(InsertStoreAt(*doc, *undo, *paste, caretLine, caretCol, &longest));
    EXPECT_EQ(Text(*doc), (Lines{"Xab", "cdY"}));
    EXPECT_EQ(caretLine, 1);
    EXPECT_EQ(caretCol, 2);
    // The reported length is that of the longest pasted line, 2, not of the lines made by joining,
    // which have 3 characters.
    EXPECT_EQ(longest, 2);
    // The lines have moved into the document, so the pasted store is left empty and cannot be
    // pasted a second time.
    EXPECT_EQ(paste->Count(), 0);
    EXPECT_EQ(undo->InsertedSpan(), (TextRange{0, 1, 1, 2}));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), (Lines{"XY"}));
    EXPECT_EQ(caretCol, 1);
}

TEST_F(EditCommandsTest, PasteEndingInALineEndLeavesTheCaretOnTheNextLine) {
    Load({"XY"}, 0, 0);
    // The empty last line stands for a line end at the end of the pasted text, which pushes "XY"
    // to the next line and leaves the caret in front of it.
    auto paste = Make({"ab", ""});
    ASSERT_TRUE(InsertStoreAt(*doc, *undo, *paste, caretLine, caretCol, nullptr));
    EXPECT_EQ(Text(*doc), (Lines{"ab", "XY"}));
    EXPECT_EQ(caretLine, 1);
    EXPECT_EQ(caretCol, 0);
}

TEST_F(EditCommandsTest, InsertStoreRefusedLeavesEverything) {
    Load({"XY"}, 0, 1);
    Type("z");
    auto paste = Make({"ab", "cd"});
    SetFreeMemoryForTesting(kEditReserve - 1);
    EXPECT_FALSE(InsertStoreAt(*doc, *undo, *paste, caretLine, caretCol, nullptr));
    EXPECT_EQ(Text(*doc), (Lines{"XzY"}));
    EXPECT_EQ(caretLine, 0);
    EXPECT_EQ(caretCol, 2);
    // A refused paste must leave the lines with the caller's store, so that nothing is lost and
    // the paste can be tried again.
    EXPECT_EQ(Text(*paste), (Lines{"ab", "cd"}));
    EXPECT_EQ(undo->InsertedSpan(), (TextRange{0, 0, 1, 2}));
    auto empty = LineStore::Create(1, 1);
    // The memory limit is lifted first, so the refusal that follows is due to the store having no
    // lines.
    SetFreeMemoryForTesting(-1);
    EXPECT_FALSE(InsertStoreAt(*doc, *undo, *empty, caretLine, caretCol, nullptr));
}

// A cut of a large block moves its whole lines into the recorder and Undo
// moves the same lines back: no line's text is copied either way.
TEST_F(EditCommandsTest, LargeBlockMovesAndComesBack) {
    constexpr int32_t kLines = 20000;
    constexpr int32_t kFrom = 5000;
    constexpr int32_t kTo = 15000;
    Lines lines;
    for (int32_t i = 0; i < kLines; ++i) {
        lines.push_back("line " + std::to_string(i));
    }
    Load(lines);
    std::vector<const char*> inner;
    // The first and last lines of the block are left out because they are cut in the middle and
    // need new text; only the lines between them can move whole.
    for (int32_t i = kFrom + 1; i < kTo; ++i) {
        inner.push_back(doc->Get(i));
    }
    ASSERT_TRUE(Delete({kFrom, kTo, 2, 3}));
    EXPECT_EQ(doc->Count(), kLines - (kTo - kFrom));
    EXPECT_EQ(Text(*doc)[kFrom], "lie " + std::to_string(kTo));
    ASSERT_EQ(undo->SavedText().Count(), kTo - kFrom + 1);
    // For plain char pointers EXPECT_EQ compares addresses, not text, which is how this proves
    // that the line was moved and not copied.
    EXPECT_EQ(undo->SavedText().Get(1), inner.front());
    EXPECT_EQ(undo->SavedText().Get(kTo - kFrom - 1), inner.back());

    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), lines);
    EXPECT_EQ(doc->Get(kFrom + 1), inner.front());
    EXPECT_EQ(doc->Get(kTo - 1), inner.back());
    EXPECT_EQ(sel, (TextRange{kFrom, kTo, 2, 3}));

    ASSERT_TRUE(Undo());  // cut again: the lines move once more
    EXPECT_EQ(doc->Count(), kLines - (kTo - kFrom));
}

// Whatever allocation fails during a deletion, the document is either fully
// changed or untouched, and no line is leaked or owned by both stores.
TEST_F(EditCommandsTest, DeleteSelectionWithFailingAllocations) {
    const Lines before{"abcd", "efgh", "ijkl", "mnop"};
    const Lines after{"abjkl", "mnop"};
    bool succeeded = false;
    for (int32_t allowed = 0; !succeeded; ++allowed) {
        SCOPED_TRACE(allowed);
        ASSERT_LT(allowed, 10);
        Load(before);
        FailEditAllocationsAfterForTesting(allowed);
        // The range joins "ab" to "jkl" and takes the whole second line, so the deletion must
        // build a new line, save two partial lines and move one.
        succeeded = Delete({0, 2, 2, 1});
        FailEditAllocationsAfterForTesting(-1);
        EXPECT_EQ(Text(*doc), succeeded ? after : before);
        // A failed deletion must leave no group either, or a later Undo would insert text that was
        // never removed.
        EXPECT_EQ(undo->CanUndo(), succeeded);
    }
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), before);
}

// With too little memory to save the text, deleting still goes ahead and only Undo is given up:
// refusing would keep the user from freeing memory by deleting.
TEST_F(EditCommandsTest, DeletionStillHappensWhenTheRecorderCopyIsRefused) {
    Load({"abcd", "efgh", "ijkl"});
    SetFreeMemoryForTesting(kEditReserve - 1);
    ASSERT_TRUE(Delete({0, 2, 2, 1}));
    EXPECT_EQ(Text(*doc), (Lines{"abjkl"}));
    EXPECT_FALSE(undo->CanUndo());
}

// Unlike a deletion, an Undo without memory is refused and its group kept, so the same Undo
// succeeds once the limit is lifted.
TEST_F(EditCommandsTest, UndoRefusedForMemoryKeepsTheGroup) {
    Load({"abc"}, 0, 3);
    ASSERT_TRUE(Backspace());
    SetFreeMemoryForTesting(kEditReserve - 1);
    EXPECT_FALSE(Undo());
    EXPECT_EQ(Text(*doc), (Lines{"ab"}));
    EXPECT_TRUE(undo->CanUndo());
    SetFreeMemoryForTesting(-1);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), (Lines{"abc"}));
}

// The indent is the whole run of blanks at the start of the line, even when the split falls inside
// it: "\t\tx" split at column 1 leaves "\tx", which gets both tabs put in front, so the indent is
// 2 and the new line has three tabs.
TEST_F(EditCommandsTest, SplitLine) {
    struct Case {
        const char* name;
        Lines before;
        int32_t line;
        int32_t col;
        bool autoIndent;
        Lines after;
        int32_t indent;
    };
    const Case cases[] = {
        {"auto indent at the end", {"\t  abc"}, 0, 6, true, {"\t  abc", "\t  "}, 3},
        {"in the middle", {"abcd"}, 0, 2, false, {"ab", "cd"}, 0},
        {"at the start", {"abcd"}, 0, 0, false, {"", "abcd"}, 0},
        {"an empty line", {"", "x"}, 0, 0, true, {"", "", "x"}, 0},
        {"inside the indent copies the whole run", {"\t\tx"}, 0, 1, true, {"\t", "\t\t\tx"}, 2},
        {"auto indent off", {"  ab"}, 0, 3, false, {"  a", "b"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.before, c.line, c.col);
        int32_t indent = -1;
        ASSERT_TRUE(SplitLineIn(*doc, *undo, c.line, c.col, c.autoIndent, &indent));
        EXPECT_EQ(Text(*doc), c.after);
        EXPECT_EQ(indent, c.indent);
        // The inserted span covers the line end and the copied indent, so one Undo removes both
        // and no blanks are left in the joined line.
        EXPECT_EQ(undo->InsertedSpan(), (TextRange{c.line, c.line + 1, c.col, c.indent}));
        caretLine = c.line + 1;
        caretCol = indent;
        ASSERT_TRUE(Undo());
        EXPECT_EQ(Text(*doc), c.before);
    }
}

TEST_F(EditCommandsTest, SplitLineRefusedChangesNothing) {
    Load({"abcd"}, 0, 2);
    SetFreeMemoryForTesting(kEditReserve - 1);
    EXPECT_FALSE(SplitLineIn(*doc, *undo, 0, 2, true, nullptr));
    SetFreeMemoryForTesting(-1);
    // With no allocation or only one allowed, the split must fail without a half-made line. Column
    // 5 afterwards lies past the end of "abcd" and is refused for its position.
    for (int32_t allowed = 0; allowed < 2; ++allowed) {
        FailEditAllocationsAfterForTesting(allowed);
        EXPECT_FALSE(SplitLineIn(*doc, *undo, 0, 2, true, nullptr));
        FailEditAllocationsAfterForTesting(-1);
    }
    EXPECT_FALSE(SplitLineIn(*doc, *undo, 0, 5, true, nullptr));
    EXPECT_EQ(Text(*doc), (Lines{"abcd"}));
    EXPECT_FALSE(undo->CanUndo());
}

// The line end made by Enter belongs to the same group as the characters around it, so the span
// runs from column 5 of the first line to column 3 of the second.
TEST_F(EditCommandsTest, TypedLinesUndoAsOneGroup) {
    Load({"start"}, 0, 5);
    Type(" one\ntwo");
    EXPECT_EQ(Text(*doc), (Lines{"start one", "two"}));
    EXPECT_EQ(undo->InsertedSpan(), (TextRange{0, 1, 5, 3}));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), (Lines{"start"}));
}

// Replacing is a deletion followed by an insertion at the same place. The two groups are undone
// together, and the selection returns to the three characters of the old word, not the six of the
// new one.
TEST_F(EditCommandsTest, ReplaceWithinALineThenUndo) {
    Load({"say foo now"}, 0, 4);
    ASSERT_TRUE(Delete({0, 0, 4, 7}));
    ASSERT_TRUE(InsertTextIn(*doc, *undo, 0, 4, "barbaz"));
    EXPECT_EQ(Text(*doc), (Lines{"say barbaz now"}));
    EXPECT_EQ(undo->InsertedSpan(), (TextRange{0, 0, 4, 10}));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Text(*doc), (Lines{"say foo now"}));
    EXPECT_EQ(sel, (TextRange{0, 0, 4, 7}));
}

TEST_F(EditCommandsTest, EditsWithoutANoteEndBothGroups) {
    Load({"abc", " def"}, 0, 3);
    ASSERT_TRUE(Delete({0, 0, 0, 1}));
    Type("x");
    ASSERT_TRUE(undo->HasDeleted() && undo->HasInserted());
    EXPECT_FALSE(OverwriteCharIn(*doc, *undo, 0, 9, 'q'));  // refused: groups kept
    EXPECT_TRUE(undo->CanUndo());
    // Overwriting records nothing, so the columns and text held by the recorder could no longer be
    // relied on; both groups are dropped once the edit succeeds.
    ASSERT_TRUE(OverwriteCharIn(*doc, *undo, 0, 0, 'Q'));
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_EQ(Text(*doc), (Lines{"Qbc", " def"}));

    Type("y");
    TextRange block{0, 1, 0, 1};
    // Only the second line has a leading blank to remove. The block's end column moves from 1 to 0
    // with the text, so the selection still ends at the same character.
    EXPECT_EQ(IndentBlockIn(*doc, *undo, block, true), 1);
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_EQ(Text(*doc), (Lines{"Qybc", "def"}));
    EXPECT_EQ(block, (TextRange{0, 1, 0, 0}));

    Type("z");
    TextRange nothing{0, 1, 0, 1};
    // Both lines now start without a blank, so there is nothing to remove and the insertion of the
    // z can still be undone.
    EXPECT_EQ(IndentBlockIn(*doc, *undo, nothing, true), 0);  // nothing changed: groups kept
    EXPECT_TRUE(undo->CanUndo());
    TextRange empty{0, 0, 1, 1};
    EXPECT_EQ(IndentBlockIn(*doc, *undo, empty, false), 0);  // needs a selection
}

}  // namespace
