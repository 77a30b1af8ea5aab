// EditCommands under random groups of edits: Undo restores what each group
// changed, and a second Undo gives back the document before the first.
#include "text/EditCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "text/EditCommandsFixture.h"
#include "text/EditOps.h"

namespace {

Lines RandomLines(Random& rnd) {
    Lines lines(static_cast<size_t>(1 + rnd.Below(5)));
    for (std::string& s : lines) {
        // The first draw forces some lines to be empty and Below(7) can give 0 as well, so line
        // joins and empty ranges come up often; other lines hold up to six characters.
        const int32_t length = rnd.Below(4) == 0 ? 0 : rnd.Below(7);
        for (int32_t k = 0; k < length; ++k) {
            s += rnd.Below(5) == 0 ? ' ' : static_cast<char>('a' + rnd.Below(26));
        }
    }
    return lines;
}

// The length is at least 1, and ApplyGroup relies on that when it returns true after typing
// without comparing texts. A '\n' becomes a line split in Type.
std::string RandomText(Random& rnd, bool withLineEnds) {
    std::string text;
    const int32_t length = 1 + rnd.Below(6);
    for (int32_t k = 0; k < length; ++k) {
        const int32_t pick = rnd.Below(8);
        text += pick == 0 && withLineEnds ? '\n'
                : pick == 1               ? ' '
                                          : static_cast<char>('A' + rnd.Below(26));
    }
    return text;
}

// The values serve as numbers too: they seed both tests and index kNames, and the mixed test casts
// 0 to 6 back to a Group. A new group must also be added to kNames, kGroups and the instantiation
// list.
enum class Group { Backspaces, Deletes, Typing, SelectionTyped, Paste, Conversion, WordsAndLines };

// One group of edits, then Undo restores the document as it was before the
// group, and a second Undo brings the group's result back. After every step
// the recorder's spans must fit the document and its saved text.
class UndoGroupTest : public EditCommandsTest, public ::testing::WithParamInterface<Group> {
protected:
    void CheckRecorder() {
        // The inserted text is still in the document, so both the last line and the end column of
        // its span must exist there.
        if (undo->HasInserted()) {
            const TextRange& s = undo->InsertedSpan();
            ASSERT_TRUE(s.FromLine >= 0 && s.ToLine < doc->Count());
            ASSERT_LE(s.ToCol, static_cast<int32_t>(doc->LengthAt(s.ToLine)));
        }
        // The deleted span tells where the text stood before it was removed, so its last line may
        // now lie past the end of the document. Only its first line is checked against the
        // document; the rest is checked against the saved text.
        if (undo->HasDeleted()) {
            const TextRange& s = undo->DeletedSpan();
            const LineStore& saved = undo->SavedText();
            ASSERT_EQ(saved.Count(), s.ToLine - s.FromLine + 1);
            // Within one line the saved length is the difference of the columns: 2 to 5 saves 3
            // characters. Over several lines the last saved line starts at column 0, so its length
            // is ToCol itself.
            const int32_t lastLength = s.FromLine == s.ToLine ? s.ToCol - s.FromCol : s.ToCol;
            ASSERT_EQ(static_cast<int32_t>(saved.LengthAt(saved.Count() - 1)), lastLength);
            ASSERT_LT(s.FromLine, doc->Count());
        }
    }

    TextRange RandomRange(Random& rnd) {
        TextRange r;
        r.FromLine = rnd.Below(doc->Count());
        // The + 1 lets the column stand after the last character, and keeps the argument above 0
        // on an empty line.
        r.FromCol = rnd.Below(static_cast<int32_t>(doc->LengthAt(r.FromLine)) + 1);
        r.ToLine = r.FromLine + rnd.Below(doc->Count() - r.FromLine);
        r.ToCol = rnd.Below(static_cast<int32_t>(doc->LengthAt(r.ToLine)) + 1);
        // Only a range within one line can come out backwards, for example columns 4 to 1, which
        // become 1 to 4. Equal columns stay and give an empty range.
        if (r.ToLine == r.FromLine && r.ToCol < r.FromCol) {
            std::swap(r.FromCol, r.ToCol);
        }
        return r;
    }

    // Applies one group; false when it turned out to change nothing.
    bool ApplyGroup(Random& rnd, Group group) {
        const int32_t steps = 1 + rnd.Below(6);
        bool changed = false;
        switch (group) {
            case Group::Backspaces:
                for (int32_t k = 0; k < steps; ++k) {
                    // The call stands before the || so that it runs on every step; the other way
                    // round, the first success would stop all later deletions. The single Undo in
                    // the test must then restore all the steps together.
                    changed = Backspace() || changed;
                    CheckRecorder();
                }
                return changed;
            case Group::Deletes:
                for (int32_t k = 0; k < steps; ++k) {
                    changed = DeleteKey() || changed;
                    CheckRecorder();
                }
                return changed;
            case Group::Typing:
                Type(RandomText(rnd, true), rnd.Below(2) == 0);
                CheckRecorder();
                return true;
            case Group::SelectionTyped: {
                const TextRange range = RandomRange(rnd);
                if (range.Empty()) {
                    return false;
                }
                // Delete moves the caret to the start of the range, so the typing below replaces
                // the selection. One Undo has to take back both the typing and the deletion.
                EXPECT_TRUE(Delete(range));
                CheckRecorder();
                Type(RandomText(rnd, true), rnd.Below(2) == 0);
                CheckRecorder();
                return true;
            }
            case Group::Paste: {
                Lines lines = RandomLines(rnd);
                auto store = Make(lines);
                const int32_t line = caretLine;
                const int32_t col = caretCol;
                EXPECT_TRUE(InsertStoreAt(*doc, *undo, *store, caretLine, caretCol, nullptr));
                CheckRecorder();
                // A caret that did not move means nothing was inserted, as when the pasted store
                // is a single empty line.
                return line != caretLine || col != caretCol;
            }
            case Group::Conversion: {
                const TextRange range = RandomRange(rnd);
                const Lines before = Text(*doc);
                if (!ConvertTextIn(*doc, *undo, range,
                                   rnd.Below(2) == 0 ? kConvertUpper : kConvertLower, false)) {
                    return false;
                }
                CheckRecorder();
                // A conversion can succeed and leave the text as it was, such as lower case
                // applied to "abc", so the texts are compared.
                return Text(*doc) != before;
            }
            case Group::WordsAndLines: {
                const int32_t pick = rnd.Below(3);
                const TextRange range = pick == 0   ? WordRightRange(*doc, caretLine, caretCol)
                                        : pick == 1 ? WordLeftRange(*doc, caretLine, caretCol)
                                                    : CaretLineRange(*doc, caretLine);
                changed = Delete(range);
                CheckRecorder();
                return changed;
            }
        }
        return false;
    }
};

TEST_P(UndoGroupTest, UndoRestoresTheGroupAndUndoAgainRedoesIt) {
    // A fixed seed for each group makes a failure repeatable: Typing, with value 2, starts from
    // 15839.
    Random rnd{static_cast<uint32_t>(GetParam()) * 7919u + 1u};
    for (int iteration = 0; iteration < 300; ++iteration) {
        SCOPED_TRACE(iteration);
        const Lines before = RandomLines(rnd);
        // Load also clears the recorder, so Undo can reach only this iteration's group. It puts
        // the caret at the start, hence the random caret is set afterwards.
        Load(before);
        caretLine = rnd.Below(doc->Count());
        caretCol = rnd.Below(static_cast<int32_t>(doc->LengthAt(caretLine)) + 1);
        if (!ApplyGroup(rnd, GetParam())) {
            continue;
        }
        const Lines after = Text(*doc);
        ASSERT_TRUE(Undo());
        CheckRecorder();
        ASSERT_EQ(Text(*doc), before);
        ASSERT_TRUE(Undo());
        CheckRecorder();
        ASSERT_EQ(Text(*doc), after);
    }
}

// Mixed edits without a fresh recorder: whatever the groups hold, Undo is
// undoable and a second Undo gives back the document before the first.
TEST_P(UndoGroupTest, UndoTwiceIsIdentityAfterMixedEdits) {
    Random rnd{static_cast<uint32_t>(GetParam()) * 104729u + 3u};
    Load(RandomLines(rnd));
    constexpr int kGroups = 7;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        // The previous step may have shortened the document, so the caret is drawn anew from its
        // present size.
        caretLine = rnd.Below(doc->Count());
        caretCol = rnd.Below(static_cast<int32_t>(doc->LengthAt(caretLine)) + 1);
        // The parameter's own group gets extra weight, about 3 of 7 steps if the draws are even,
        // while the others still mix in.
        const Group group = rnd.Below(3) == 0 ? GetParam() : static_cast<Group>(rnd.Below(kGroups));
        // The result is not needed here: the check compares the texts around a pair of Undos,
        // whatever the group did.
        ApplyGroup(rnd, group);
        // Undo is tried on only some steps, so edits of several groups pile up in the recorder in
        // between.
        if (rnd.Below(3) != 0 || !undo->CanUndo()) {
            continue;
        }
        const Lines before = Text(*doc);
        ASSERT_TRUE(Undo());
        CheckRecorder();
        ASSERT_TRUE(undo->CanUndo());
        ASSERT_TRUE(Undo());
        CheckRecorder();
        ASSERT_EQ(Text(*doc), before);
    }
}

std::string GroupName(const ::testing::TestParamInfo<Group>& param) {
    static const char* const kNames[] = {"Backspaces",     "Deletes", "Typing",
                                         "SelectionTyped", "Paste",   "Conversion",
                                         "WordsAndLines"};
    return kNames[static_cast<int>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(Groups, UndoGroupTest,
                         ::testing::Values(Group::Backspaces, Group::Deletes, Group::Typing,
                                           Group::SelectionTyped, Group::Paste, Group::Conversion,
                                           Group::WordsAndLines),
                         GroupName);

}  // namespace
