// UndoRecorder: how deletions and insertions group, and where the saved text
// of each deletion goes.
#include "text/UndoRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Positions are in the document as it stands just before that deletion, with the end exclusive.
// The order is line, column, line, column, unlike TextRange, which lists both lines first.
struct Deletion {
    int32_t fromLine, fromCol, toLine, toCol;
    int32_t savedLine, savedCol;  // the position NoteDelete hands back
};

struct GroupCase {
    const char* name;
    std::vector<Deletion> deletions;
    TextRange span;  // DeletedSpan after the last one
};

TEST(UndoRecorder, CreateStartsWithNothingSaved) {
    auto undo = UndoRecorder::Create();
    ASSERT_TRUE(undo);
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_FALSE(undo->HasDeleted());
    EXPECT_FALSE(undo->HasInserted());
    EXPECT_EQ(undo->DeletedSpan(), TextRange::Unset());
    EXPECT_EQ(undo->InsertedSpan(), TextRange::Unset());
    // Even when nothing is saved, the store holds one null line. That is the slot at index 0 that
    // the tests below fill with ReplaceAt.
    EXPECT_EQ(undo->SavedText().Count(), 1);
    EXPECT_EQ(undo->SavedText().Get(0), nullptr);
}

// A deletion continues the group if it starts where the group starts (Delete) or ends there
// (Backspace). Delete saves its text behind the earlier text, Backspace in front of it at 0, 0.
// The span is measured in the text as it was before the group: three Deletes at column 0 give
// columns 0 to 3.
TEST(UndoRecorder, DeletionGroups) {
    const GroupCase cases[] = {
        {"Backspace three times",
         {{5, 2, 5, 3, 0, 0}, {5, 1, 5, 2, 0, 0}, {5, 0, 5, 1, 0, 0}},
         {5, 5, 0, 3}},
        {"Delete three times",
         {{5, 0, 5, 1, 0, 0}, {5, 0, 5, 1, 0, 1}, {5, 0, 5, 1, 0, 2}},
         {5, 5, 0, 3}},
        {"Delete then join forwards then Delete",
         {{5, 2, 5, 3, 0, 0}, {5, 2, 6, 0, 0, 1}, {5, 2, 5, 3, 1, 0}},
         {5, 6, 2, 1}},
        {"Backspace to column 0 then join backwards",
         {{6, 2, 6, 3, 0, 0}, {6, 1, 6, 2, 0, 0}, {6, 0, 6, 1, 0, 0}, {5, 4, 6, 0, 0, 0}},
         {5, 6, 4, 3}},
        {"multi-line block then Delete appends to its last line",
         {{5, 0, 7, 2, 0, 0}, {5, 0, 5, 1, 2, 2}},
         {5, 7, 0, 3}},
        {"multi-line block then Backspace goes in front",
         {{5, 3, 7, 2, 0, 0}, {5, 2, 5, 3, 0, 0}},
         {5, 7, 2, 2}},
        {"another line starts a new group", {{5, 2, 5, 3, 0, 0}, {8, 0, 8, 1, 0, 0}}, {8, 8, 0, 1}},
        {"same line, not adjacent, starts a new group",
         {{5, 2, 5, 3, 0, 0}, {5, 5, 5, 6, 0, 0}},
         {5, 5, 5, 6}},
        {"a join ending elsewhere starts a new group",
         {{6, 2, 6, 3, 0, 0}, {5, 4, 6, 1, 0, 0}},
         {5, 6, 4, 1}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto undo = UndoRecorder::Create();
        for (const Deletion& d : c.deletions) {
            // NoteDelete takes the start by reference and overwrites it with the position in the
            // saved text, so it needs copies of the case's values.
            int32_t line = d.fromLine;
            int32_t col = d.fromCol;
            undo->NoteDelete(line, col, d.toLine, d.toCol);
            EXPECT_EQ(line, d.savedLine);
            EXPECT_EQ(col, d.savedCol);
        }
        EXPECT_TRUE(undo->HasDeleted());
        EXPECT_EQ(undo->DeletedSpan(), c.span);
    }
}

TEST(UndoRecorder, NewDeletionGroupFreesTheSavedText) {
    auto undo = UndoRecorder::Create();
    int32_t line = 5;
    int32_t col = 2;
    undo->NoteDelete(line, col, 5, 3);
    Line saved = nullptr;
    ASSERT_TRUE(MakeLine("c", 1, &saved));
    // The store owns the line from here on, so the test does not free it.
    undo->SavedText().ReplaceAt(0, saved);  // as the copy into the recorder does
    line = 8;
    col = 0;
    undo->NoteDelete(line, col, 8, 1);  // the old text must be freed, not leaked
    EXPECT_EQ(undo->SavedText().Count(), 1);
    EXPECT_EQ(undo->SavedText().Get(0), nullptr);
}

// Backspacing over the last character typed touches the inserted span, columns 0 to 3, yet it
// still ends the insertion group and is not merged into it.
TEST(UndoRecorder, DeletionAfterInsertionStartsANewGroup) {
    auto undo = UndoRecorder::Create();
    undo->NoteInsert(5, 5, 0, 3);
    int32_t line = 5;
    int32_t col = 2;
    undo->NoteDelete(line, col, 5, 3);
    EXPECT_FALSE(undo->HasInserted());
    EXPECT_TRUE(undo->HasDeleted());
    EXPECT_EQ(undo->DeletedSpan(), (TextRange{5, 5, 2, 3}));
    EXPECT_EQ(line, 0);
    EXPECT_EQ(col, 0);
}

TEST(UndoRecorder, InsertionGroups) {
    auto undo = UndoRecorder::Create();
    // NoteInsert takes both lines and then both columns, while NoteDelete takes line and column in
    // pairs. An insertion continues the group when it starts where the span ends, as 0 to 1, 1 to
    // 2 and 2 to 3 do here.
    undo->NoteInsert(5, 5, 0, 1);
    undo->NoteInsert(5, 5, 1, 2);
    undo->NoteInsert(5, 5, 2, 3);
    EXPECT_EQ(undo->InsertedSpan(), (TextRange{5, 5, 0, 3}));
    undo->NoteInsert(5, 6, 3, 2);  // a line split continues the group
    EXPECT_EQ(undo->InsertedSpan(), (TextRange{5, 6, 0, 2}));
    undo->NoteInsert(9, 9, 0, 1);
    EXPECT_EQ(undo->InsertedSpan(), (TextRange{9, 9, 0, 1}));
    EXPECT_TRUE(undo->CanUndo());
    undo->ForgetInserted();
    // No deletion group was ever noted here, so forgetting the insertion leaves nothing to undo.
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_EQ(undo->InsertedSpan(), TextRange::Unset());
}

// An insertion keeps the deletion group only when the deleted text lay on the
// insertion's first line at or after its start.
TEST(UndoRecorder, DeletionGroupSurvivesInsertionOnlyAtOrBeforeIt) {
    struct Case {
        const char* name;
        TextRange insertion;
        bool survives;
    };
    const Case cases[] = {
        {"typing where the selection began", {2, 2, 4, 5}, true},
        {"typing before it on the same line", {2, 2, 1, 2}, true},
        {"typing after it", {2, 2, 5, 6}, false},
        {"typing on another line", {3, 3, 4, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto undo = UndoRecorder::Create();
        int32_t line = 2;
        int32_t col = 4;
        undo->NoteDelete(line, col, 4, 1);
        undo->NoteInsert(c.insertion.FromLine, c.insertion.ToLine, c.insertion.FromCol,
                         c.insertion.ToCol);
        EXPECT_EQ(undo->HasDeleted(), c.survives);
        // A surviving span is not shifted by typing in front of it: it still starts at column 4
        // after the insertion at column 1.
        EXPECT_EQ(undo->DeletedSpan(), c.survives ? (TextRange{2, 4, 4, 1}) : TextRange::Unset());
        EXPECT_TRUE(undo->HasInserted());
    }
}

// A deletion ends the insertion group; its old span must not be continued
// afterwards, since the text it names is no longer what is in the document.
TEST(UndoRecorder, EndedInsertionGroupIsNotContinued) {
    auto undo = UndoRecorder::Create();
    undo->NoteInsert(5, 5, 2, 5);
    int32_t line = 5;
    int32_t col = 0;
    undo->NoteDelete(line, col, 5, 1);
    // It starts exactly where the ended span 2 to 5 stopped. Were that span continued, the result
    // would be columns 2 to 6.
    undo->NoteInsert(5, 5, 5, 6);
    EXPECT_EQ(undo->InsertedSpan(), (TextRange{5, 5, 5, 6}));
}

TEST(UndoRecorder, DeletionGroupSurvivesOnlyTheFirstInsertionGroup) {
    auto undo = UndoRecorder::Create();
    int32_t line = 2;
    int32_t col = 4;
    undo->NoteDelete(line, col, 2, 5);
    // The deletion starts at column 4, behind all three insertions, so the position rule alone
    // would never drop it.
    undo->NoteInsert(2, 2, 1, 2);
    undo->NoteInsert(2, 2, 2, 3);  // continues: still the first group
    EXPECT_TRUE(undo->HasDeleted());
    undo->NoteInsert(2, 2, 0, 1);  // a new group at a place the rule would allow
    EXPECT_FALSE(undo->HasDeleted());
    EXPECT_EQ(undo->InsertedSpan(), (TextRange{2, 2, 0, 1}));
}

// NoteUndoInsert records the inserted span but leaves the deletion group alone, even though the
// insertion at column 4 starts after the deletion at column 1.
TEST(UndoRecorder, UndoReinsertionKeepsTheDeletionGroup) {
    auto undo = UndoRecorder::Create();
    int32_t line = 2;
    int32_t col = 1;
    undo->NoteDelete(line, col, 2, 3);
    undo->NoteUndoInsert(2, 2, 4, 5);  // NoteInsert would drop the group here
    EXPECT_TRUE(undo->HasDeleted());
    EXPECT_EQ(undo->DeletedSpan(), (TextRange{2, 2, 1, 3}));
    EXPECT_EQ(undo->InsertedSpan(), (TextRange{2, 2, 4, 5}));
}

TEST(UndoRecorder, TakeSavedTextHandsTheLinesOver) {
    auto undo = UndoRecorder::Create();
    int32_t line = 1;
    int32_t col = 0;
    undo->NoteDelete(line, col, 1, 2);
    Line saved = nullptr;
    ASSERT_TRUE(MakeLine("ab", 2, &saved));
    undo->SavedText().ReplaceAt(0, saved);
    // The lines go with the returned store and the deletion group ends, since its text is no
    // longer here. The recorder is left with a new store of one null line, ready for the next
    // deletion.
    auto taken = undo->TakeSavedText();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Count(), 1);
    // The same pointer comes back, so the line was moved and not copied.
    EXPECT_EQ(taken->Get(0), saved);
    EXPECT_FALSE(undo->HasDeleted());
    EXPECT_EQ(undo->DeletedSpan(), TextRange::Unset());
    EXPECT_EQ(undo->SavedText().Count(), 1);
    EXPECT_EQ(undo->SavedText().Get(0), nullptr);
}

}  // namespace
