// Undo of a real TxtEdit after typing, deleting, joining, replacing a
// selection and converting, and the undo of the undo.
#include "TxtEditFixture.h"
#include "text/EditOps.h"

namespace {

std::vector<std::string> Lines10() {
    return {"line0",  "line1", "line2 text", "line3", "line4",
            "abcdef", "six",   "seven",      "eight", "nine"};
}

using Doc_t = std::vector<std::string>;

TEST_F(TxtEditTest, TypingThenUndoRedoesAndUndoesAgain) {
    Open(Lines10());
    const Doc_t original = Doc();
    // SetCaret takes the column first and then the line, while TextPos and Range put the line
    // first. Passing true as the third argument extends the selection.
    edit_->Editor().SetCaret(0, 5, false);
    Type("xyz");
    ASSERT_EQ(Doc()[5], "xyzabcdef");
    EXPECT_TRUE(edit_->Editor().CanUndo());
    EXPECT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc(), original);
    EXPECT_EQ(Caret(), (TextPos{5, 0}));
    EXPECT_FALSE(edit_->HasSelection());
    EXPECT_TRUE(edit_->Editor().Undo());  // the undo of the undo: the text comes back, selected
    EXPECT_EQ(Doc()[5], "xyzabcdef");
    EXPECT_EQ(edit_->Caret().Selection(), Range(5, 0, 5, 3));
    EXPECT_EQ(Caret(), (TextPos{5, 3}));
    EXPECT_EQ(LastValue(kNotifySelection), 1);
    // A third undo takes "xyz" out again, so repeated calls swap between the two states and don't
    // step further back.
    EXPECT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc(), original);
}

struct GroupCase {
    const char* Name;
    TextPos Start;
    int Key;
    int Times;
    std::string LineAfter;
    // The selection after the undo: it spans exactly the text put back, in columns of the restored
    // line.
    TextRange Restored;
};

TEST_F(TxtEditTest, RepeatedDeletionsUndoAsOneGroup) {
    // Backspace from column 3 removes c, b, a while the caret moves left; Delete at column 0
    // removes a, b, c with the caret still. Both must restore the same range, 0 to 3.
    const GroupCase cases[] = {
        {"backspace three times", {5, 3}, Qt::Key_Backspace, 3, "def", Range(5, 0, 5, 3)},
        {"delete three times", {5, 0}, Qt::Key_Delete, 3, "def", Range(5, 0, 5, 3)},
        {"delete in the middle", {5, 2}, Qt::Key_Delete, 2, "abef", Range(5, 2, 5, 4)},
    };
    for (const GroupCase& c : cases) {
        Open(Lines10());
        const Doc_t original = Doc();
        edit_->Editor().SetCaret(c.Start.Col, c.Start.Line, false);
        Keys(c.Key, c.Times);
        ASSERT_EQ(Doc()[5], c.LineAfter) << c.Name;
        // One call has to bring back the deletions of all the key presses together.
        EXPECT_TRUE(edit_->Editor().Undo()) << c.Name;
        EXPECT_EQ(Doc(), original) << c.Name;
        EXPECT_EQ(edit_->Caret().Selection(), c.Restored) << c.Name;
    }
}

TEST_F(TxtEditTest, ADeletionElsewhereForgetsTheEarlierGroup) {
    Open(Lines10());
    edit_->Editor().SetCaret(2, 5, false);
    Key(Qt::Key_Delete);  // "abdef"
    edit_->Editor().SetCaret(0, 8, false);
    Key(Qt::Key_Delete);  // "ight"
    EXPECT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc()[8], "eight");
    EXPECT_EQ(Doc()[5], "abdef");
}

TEST_F(TxtEditTest, BackspaceJoinContinuesTheGroupOfItsLine) {
    Open(Lines10());
    const Doc_t original = Doc();
    edit_->Editor().SetCaret(2, 6, false);
    Keys(Qt::Key_Backspace, 3);  // two characters, then the join with line 5
    ASSERT_EQ(Doc()[5], "abcdefx");
    EXPECT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc(), original);
    EXPECT_EQ(edit_->Caret().Selection(), Range(5, 6, 6, 2));
}

TEST_F(TxtEditTest, TypingOverASelectionUndoesToTheSelectedText) {
    Open({"zero", "one", "two lines", "three", "four!", "five"});
    const Doc_t original = Doc();
    edit_->Editor().SetCaret(4, 2, false);
    // The selection covers "lines", all of "three" and the "f" of "four!". Typing x therefore
    // leaves "two " + "x" + "our!" on a single line.
    edit_->Editor().SetCaret(1, 4, true);
    ASSERT_EQ(edit_->Caret().Selection(), Range(2, 4, 4, 1));
    Type("x");
    ASSERT_EQ(Doc(), (Doc_t{"zero", "one", "two xour!", "five"}));
    EXPECT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc(), original);
    EXPECT_EQ(edit_->Caret().Selection(), Range(2, 4, 4, 1));
    EXPECT_TRUE(edit_->Editor().Undo());  // back to the typed x
    EXPECT_EQ(Doc(), (Doc_t{"zero", "one", "two xour!", "five"}));
}

TEST_F(TxtEditTest, SplitUndoesAsAnInsertion) {
    Open({"\tabcdef"});
    edit_->Editor().SetCaret(4, 0, false);
    // Return repeats the leading tab on the new line, so the undo must remove both the break and
    // that tab to get "\tabcdef" back.
    Key(Qt::Key_Return);
    ASSERT_EQ(Doc(), (Doc_t{"\tabc", "\tdef"}));
    EXPECT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc(), (Doc_t{"\tabcdef"}));
    EXPECT_EQ(Caret(), (TextPos{0, 4}));
}

TEST_F(TxtEditTest, ConversionToUpperCaseUndoesToTheOldLetters) {
    Open({"Mixed Case", "t\xe9xt"});
    edit_->Editor().SetCaret(0, 0, false);
    edit_->Editor().SetCaret(3, 1, true);
    EXPECT_TRUE(edit_->Editor().ConvertText(kConvertUpper, true));
    EXPECT_EQ(Doc(), (Doc_t{"MIXED CASE",
                            "T\xc9X"
                            "t"}));
    EXPECT_EQ(edit_->Caret().Selection(), Range(0, 0, 1, 3));
    EXPECT_TRUE(edit_->IsModified());
    EXPECT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc(), (Doc_t{"Mixed Case", "t\xe9xt"}));
}

TEST_F(TxtEditTest, ConversionTable) {
    struct Case {
        int Kind;
        // Chooses the character set for the case change: in DOS mode 0x81 becomes 0x9a and 0xe1
        // stays, whereas code page 1252 would turn 0xe1 into 0xc1.
        bool DosMode;
        std::string Before;
        std::string After;
    } cases[] = {
        {kConvertUpper, false, "ab\xe4", "AB\xc4"},
        {kConvertLower, false, "AB\xc4", "ab\xe4"},
        {kConvertUpper, true, std::string{'a', '\x81', '\xe1'}, std::string{'A', '\x9a', '\xe1'}},
        {kConvertAnsiToOem, false, "\xe4", "\x84"},
        {kConvertOemToAnsi, false, "\x84", "\xe4"},
    };
    for (const Case& c : cases) {
        Open({c.Before});
        edit_->SetDosMode(c.DosMode);
        EXPECT_TRUE(edit_->Editor().ConvertText(c.Kind, false))
            << c.Kind;  // no selection: the whole document
        EXPECT_EQ(Doc(), (Doc_t{c.After})) << c.Kind;
    }
}

TEST_F(TxtEditTest, SelectionOnlyConversionWithoutASelectionDoesNothing) {
    Open({"abc"});
    // With true, the conversion is limited to the selection, so without one it returns false and
    // must not fall back to the whole document.
    EXPECT_FALSE(edit_->Editor().ConvertText(kConvertUpper, true));
    EXPECT_EQ(Doc(), (Doc_t{"abc"}));
    EXPECT_FALSE(edit_->IsModified());
}

TEST_F(TxtEditTest, NothingToUndoAfterANewDocument) {
    Open(Lines10());
    EXPECT_FALSE(edit_->Editor().CanUndo());
    // The beeps are counted before the call, so the comparison shows that an undo with nothing to
    // undo is silent.
    const int beeps = BeepCount();
    edit_->Editor().Undo();
    EXPECT_EQ(Doc(), Lines10());
    EXPECT_FALSE(edit_->IsModified());
    EXPECT_EQ(BeepCount(), beeps);
}

TEST_F(TxtEditTest, UndoMarksTheDocumentModified) {
    Open(Lines10());
    Type("q");
    // Typing has already set the flag; clearing it here means that only the undo can account for
    // the modified state checked below.
    edit_->Document()->SetModified(false);
    EXPECT_TRUE(edit_->Editor().Undo());
    EXPECT_TRUE(edit_->IsModified());
}

}  // namespace
