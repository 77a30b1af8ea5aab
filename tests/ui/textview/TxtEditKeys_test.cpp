// Editing keys and typed characters of a real TxtEdit: the document, caret,
// modified flag, beeps and notifications after each key.
#include <QInputMethodEvent>
#include <functional>

#include "TxtEditFixture.h"
#include "platform/Charset.h"
#include "platform/ui/Clipboard.h"
#include "textview/CancelRequest.h"

namespace {

// Sends keys, typed text and input method events to a TxtEdit and checks what they do to the
// document, caret, modified flag, undo state and notifications. The larger tests are tables: a row
// holds the starting lines and caret, an action and the expected result, and one loop opens a new
// view for the row, runs the action and compares. Actions are stored as functions because the view
// they act on does not exist when the table is built. Clipboard content, free memory and the
// cancel flag are shared by the whole process, so tests that depend on them set them first.
struct EditCase {
    const char* Name;
    std::vector<std::string> Lines;
    TextPos Start;
    std::function<void()> Act;
    std::vector<std::string> Doc;
    TextPos Caret;
    bool Modified;
};

TEST_F(TxtEditTest, EditingKeysTable) {
    const auto ctrl = Qt::ControlModifier;
    // The key and modifiers are captured by value, since the inner function runs long after this
    // call has returned.
    auto key = [this](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [this, k, m] { Key(k, m); };
    };
    auto type = [this](const char* s) { return [this, s] { Type(QString::fromLatin1(s)); }; };
    // Keys that look alike differ at line edges: Ctrl+Delete at a line end joins the next line,
    // while Ctrl+T there and Ctrl+Backspace at column 0 do nothing. In "one two  three" with the
    // caret at 9, Ctrl+Backspace removes columns 4 to 8, the word and both blanks, and leaves the
    // caret at 4. Enter after "\t  abc" repeats the tab and two blanks, so the caret lands in
    // column 3. Ctrl+Alt with a text types it, as AltGr does, but Alt alone does not.
    const EditCase cases[] = {
        {"typing inserts", {"ac"}, {0, 1}, type("b"), {"abc"}, {0, 2}, true},
        {"tab is typed", {"ab"}, {0, 1}, key(Qt::Key_Tab), {"a\tb"}, {0, 2}, true},
        {"delete a character", {"abc"}, {0, 1}, key(Qt::Key_Delete), {"ac"}, {0, 1}, true},
        {"delete at line end joins",
         {"ab", "cd"},
         {0, 2},
         key(Qt::Key_Delete),
         {"abcd"},
         {0, 2},
         true},
        {"delete at the end of the last line",
         {"ab", "cd"},
         {1, 2},
         key(Qt::Key_Delete),
         {"ab", "cd"},
         {1, 2},
         false},
        {"ctrl delete deletes the word right",
         {"one two"},
         {0, 0},
         key(Qt::Key_Delete, ctrl),
         {"two"},
         {0, 0},
         true},
        {"ctrl delete at line end joins",
         {"ab", "cd"},
         {0, 2},
         key(Qt::Key_Delete, ctrl),
         {"abcd"},
         {0, 2},
         true},
        {"backspace", {"abc"}, {0, 2}, key(Qt::Key_Backspace), {"ac"}, {0, 1}, true},
        {"backspace at (0,0)", {"abc"}, {0, 0}, key(Qt::Key_Backspace), {"abc"}, {0, 0}, false},
        {"backspace at column 0 joins",
         {"a", "b", "cd", "ef"},
         {3, 0},
         key(Qt::Key_Backspace),
         {"a", "b", "cdef"},
         {2, 2},
         true},
        {"ctrl backspace deletes the word left",
         {"one two  three"},
         {0, 9},
         key(Qt::Key_Backspace, ctrl),
         {"one three"},
         {0, 4},
         true},
        {"ctrl backspace at column 0",
         {"a", "b"},
         {1, 0},
         key(Qt::Key_Backspace, ctrl),
         {"a", "b"},
         {1, 0},
         false},
        {"enter splits", {"abcd"}, {0, 2}, key(Qt::Key_Return), {"ab", "cd"}, {1, 0}, true},
        {"keypad enter splits", {"abcd"}, {0, 2}, key(Qt::Key_Enter), {"ab", "cd"}, {1, 0}, true},
        {"enter copies the indent",
         {"\t  abc"},
         {0, 6},
         key(Qt::Key_Return),
         {"\t  abc", "\t  "},
         {1, 3},
         true},
        {"enter in an empty line", {""}, {0, 0}, key(Qt::Key_Return), {"", ""}, {1, 0}, true},
        {"ctrl enter does nothing",
         {"ab"},
         {0, 1},
         key(Qt::Key_Return, ctrl),
         {"ab"},
         {0, 1},
         false},
        {"ctrl n breaks after the caret",
         {"abcd"},
         {0, 2},
         key(Qt::Key_N, ctrl),
         {"ab", "cd"},
         {0, 2},
         true},
        {"ctrl y deletes the line",
         {"a", "b", "c"},
         {1, 1},
         key(Qt::Key_Y, ctrl),
         {"a", "c"},
         {1, 0},
         true},
        {"ctrl y on the last line empties it",
         {"a", "bc"},
         {1, 1},
         key(Qt::Key_Y, ctrl),
         {"a", ""},
         {1, 0},
         true},
        {"ctrl t deletes the word right",
         {"one two"},
         {0, 1},
         key(Qt::Key_T, ctrl),
         {"otwo"},
         {0, 1},
         true},
        {"ctrl t on blanks", {"a   b"}, {0, 1}, key(Qt::Key_T, ctrl), {"ab"}, {0, 1}, true},
        {"ctrl t at line end",
         {"ab", "c"},
         {0, 2},
         key(Qt::Key_T, ctrl),
         {"ab", "c"},
         {0, 2},
         false},
        {"other ctrl letters do nothing",
         {"ab"},
         {0, 1},
         key(Qt::Key_Q, ctrl),
         {"ab"},
         {0, 1},
         false},
        {"ctrl i without shift", {"ab"}, {0, 1}, key(Qt::Key_I, ctrl), {"ab"}, {0, 1}, false},
        {"alt with a letter is the menu's",
         {"ab"},
         {0, 1},
         [this] { Key(Qt::Key_F, Qt::AltModifier, QStringLiteral("f")); },
         {"ab"},
         {0, 1},
         false},
        {"altgr types its character",
         {"ab"},
         {0, 1},
         [this] { Key(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, QString(QChar(0x20AC))); },
         {"a\x80"
          "b"},
         {0, 2},
         true},
        {"latin-1 letters",
         {""},
         {0, 0},
         [this] { Type(QStringLiteral("\u00e9\u00df")); },
         {"\xe9\xdf"},
         {0, 2},
         true},
        {"shift insert pastes nothing from an empty clipboard",
         {"ab"},
         {0, 1},
         key(Qt::Key_Insert, Qt::ShiftModifier),
         {"ab"},
         {0, 1},
         false},
    };
    for (const EditCase& c : cases) {
        Open(c.Lines);
        edit_->Editor().SetCaret(c.Start.Col, c.Start.Line, false);
        // The Shift+Insert row expects no change, so text left by an earlier test must not be
        // there to paste.
        PutClipboardNothing();
        c.Act();
        EXPECT_EQ(Doc(), c.Doc) << c.Name;
        EXPECT_EQ(Caret(), c.Caret) << c.Name;
        // Rows whose key has no effect also expect the flag to stay false: a key that changes
        // nothing must not mark the document.
        EXPECT_EQ(edit_->IsModified(), c.Modified) << c.Name;
    }
}

TEST_F(TxtEditTest, OverwriteModeTable) {
    struct Case {
        const char* Name;
        std::vector<std::string> Lines;
        TextPos Start;
        bool AutoIndent;
        // Character rows send key 0 with a text, and Enter rows send a key with an empty text, so
        // one Key call serves both.
        int Key;
        const char* Text;
        std::vector<std::string> Doc;
        // In overwrite mode Enter adds a line only on the last line; elsewhere it moves down. With
        // auto indent it stops at column 2, behind the blanks of "  def", and without it at column
        // 0.
        TextPos Caret;
    } cases[] = {
        {"replaces the character", {"abc"}, {0, 1}, true, 0, "X", {"aXc"}, {0, 2}},
        {"appends at the line end", {"ab"}, {0, 2}, true, 0, "c", {"abc"}, {0, 3}},
        {"enter before the last line only moves",
         {"abc", "  def"},
         {0, 1},
         true,
         Qt::Key_Return,
         "",
         {"abc", "  def"},
         {1, 2}},
        {"enter without auto indent goes to column 0",
         {"abc", "  def"},
         {0, 1},
         false,
         Qt::Key_Return,
         "",
         {"abc", "  def"},
         {1, 0}},
        {"enter on the last line appends a line",
         {"abc"},
         {0, 1},
         false,
         Qt::Key_Return,
         "",
         {"abc", ""},
         {1, 0}},
    };
    for (const Case& c : cases) {
        Open(c.Lines);
        edit_->Editor().SetAutoIndent(c.AutoIndent);
        edit_->Editor().SetCaret(c.Start.Col, c.Start.Line, false);
        // A new view starts in insert mode, so one press of Insert switches to overwriting. The
        // ASSERT stops the test if it did not, since the rows would then check the wrong mode.
        Key(Qt::Key_Insert);
        ASSERT_FALSE(edit_->Editor().InsertMode());
        Key(c.Key, Qt::NoModifier, QString::fromLatin1(c.Text));
        EXPECT_EQ(Doc(), c.Doc) << c.Name;
        EXPECT_EQ(Caret(), c.Caret) << c.Name;
    }
}

TEST_F(TxtEditTest, OverwriteTypingEndsTheUndoGroups) {
    Open({"abc"});
    Type("xy");
    // Shows that there was something to undo, so that the later check proves the overwrite
    // discarded it. "Z" replaces the 'a' behind the caret, which gives "xyZbc".
    ASSERT_TRUE(edit_->Editor().CanUndo());
    Key(Qt::Key_Insert);
    Type("Z");
    EXPECT_EQ(Doc(), (std::vector<std::string>{"xyZbc"}));
    EXPECT_FALSE(edit_->Editor().CanUndo());
}

TEST_F(TxtEditTest, TypingReplacesTheSelection) {
    Open({"hello world"});
    edit_->Editor().SetCaret(0, 0, false);
    // Five steps from column 0 select "hello". The typed "J" takes its place, and the caret stands
    // behind it at column 1.
    Keys(Qt::Key_Right, 5, Qt::ShiftModifier);
    Type("J");
    EXPECT_EQ(Doc(), (std::vector<std::string>{"J world"}));
    EXPECT_FALSE(edit_->HasSelection());
    EXPECT_EQ(Caret(), (TextPos{0, 1}));
}

TEST_F(TxtEditTest, EnterAndBackspaceDeleteASelectionFirst) {
    Open({"abcdef"});
    edit_->Editor().SetCaret(1, 0, false);
    // The selection is "bcd". Enter removes it first and then splits between "a" and "ef".
    Keys(Qt::Key_Right, 3, Qt::ShiftModifier);
    Key(Qt::Key_Return);
    EXPECT_EQ(Doc(), (std::vector<std::string>{"a", "ef"}));
    // Selects "ef" from column 0. Backspace then removes just the selection; it does not go on to
    // join the emptied line to "a".
    Key(Qt::Key_End, Qt::ShiftModifier);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Doc(), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(Caret(), (TextPos{1, 0}));
}

TEST_F(TxtEditTest, BlockIndentShiftsTheSelectedLines) {
    Open({"one", "\ttwo", "three", "four"});
    edit_->Editor().SetCaret(1, 0, false);
    Keys(Qt::Key_Down, 2, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);  // selection (0,1)-(2,1)
    // The columns checked below depend on this exact selection, so the test stops here if the keys
    // produced another.
    ASSERT_EQ(edit_->Caret().Selection(), Range(0, 1, 2, 1));
    // The event carries a tab as its text, and that tab must not be typed over the selection. One
    // blank goes before each selected line, so both ends of the selection move from column 1 to 2.
    Key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(9)));
    EXPECT_EQ(Doc(), (std::vector<std::string>{" one", " \ttwo", " three", "four"}));
    EXPECT_EQ(edit_->Caret().Selection(), Range(0, 2, 2, 2));
    EXPECT_EQ(Caret(), (TextPos{2, 2}));
    EXPECT_TRUE(edit_->IsModified());
    // The first press takes away the added blank. The second finds a leading tab on "\ttwo" alone
    // and removes it; "one" and "three" have nothing to give up, so the selection columns stay at
    // 1.
    Key(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Doc(), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(edit_->Caret().Selection(), Range(0, 1, 2, 1));
    EXPECT_FALSE(edit_->Editor().CanUndo());  // indenting makes no undo note
}

TEST_F(TxtEditTest, BlockIndentWithoutASelectionDoesNothing) {
    Open({"one"});
    Key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Doc(), (std::vector<std::string>{"one"}));
    EXPECT_FALSE(edit_->IsModified());
}

TEST_F(TxtEditTest, EscapeSetsCancelRequestedOnly) {
    Open({"abc"});
    // The flag is global, so it is cleared beforehand to prove that this key set it, and again at
    // the end so that later tests do not see a pending cancel.
    CancelRequested = false;
    Key(Qt::Key_Escape);
    EXPECT_TRUE(CancelRequested);
    EXPECT_EQ(Doc(), (std::vector<std::string>{"abc"}));
    EXPECT_FALSE(edit_->IsModified());
    CancelRequested = false;
}

TEST_F(TxtEditTest, DosModeTypesTheDosFormOfTheCharacter) {
    Open({""});
    // SetDosMode returns the mode that was in force before: false here and true in the last call
    // of the test.
    EXPECT_FALSE(edit_->SetDosMode(true));
    Type(QStringLiteral("a\u00e4"));
    const std::string expected{'a', static_cast<char>(AnsiToOem(0xE4))};
    EXPECT_EQ(Doc(), (std::vector<std::string>{expected}));
    // Plain char may be signed, in which case 132 would compare as -124 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(expected[1]), 132);
    EXPECT_TRUE(edit_->SetDosMode(false));
}

TEST_F(TxtEditTest, CharactersOutsideTheCodePageAreRefusedWithABeep) {
    Open({"ab"});
    const int beeps = BeepCount();
    Type(QString(QChar(0x3A9)));  // a Greek capital omega has no byte in code page 1252
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(Doc(), (std::vector<std::string>{"ab"}));
    EXPECT_FALSE(edit_->IsModified());
}

TEST_F(TxtEditTest, TypingAtTheEndOfALineWiderThan32000PixelsWorks) {
    // Two bytes short of the limit, so typing "xy" makes a line of exactly MaxLineLength. That
    // length is still accepted.
    const std::string wide(static_cast<size_t>(MaxLineLength) - 2, 'w');
    Open({wide});
    Key(Qt::Key_End);
    Type("xy");
    EXPECT_EQ(Doc(), (std::vector<std::string>{wide + "xy"}));
    EXPECT_EQ(Caret(), (TextPos{0, MaxLineLength}));
}

TEST_F(TxtEditTest, TypingWidensTheHorizontalRangeByFifty) {
    Open({std::string(30, 'a'), std::string(40, 'b')});
    ASSERT_EQ(edit_->Scroller().XRange(), 40);
    edit_->Editor().SetCaret(30, 0, false);
    Type("0123456789a");  // line 0 becomes 41 wide
    EXPECT_EQ(edit_->Scroller().XRange(), 41 + 50);
}

TEST_F(TxtEditTest, ModifiedIsNotifiedOnceOnTheFirstChange) {
    Open({"abc"});
    Type("xyz");
    EXPECT_TRUE(edit_->IsModified());
    EXPECT_EQ(Count(kNotifyModified), 1);
    // Clearing the flag on the document reaches the view as a change too, hence the second
    // notification. It also arms the next one: the Delete that follows removes the 'a' behind the
    // caret and brings the third.
    edit_->Document()->SetModified(false);
    EXPECT_EQ(Count(kNotifyModified), 2);
    Key(Qt::Key_Delete);
    EXPECT_TRUE(edit_->IsModified());
    EXPECT_EQ(Count(kNotifyModified), 3);
}

TEST_F(TxtEditTest, EmptyDocumentNotificationFollowsTheText) {
    Open({""});
    Type("a");
    // The value is 0 once there is text and 1 when the last character is gone. A document of one
    // empty line counts as empty.
    EXPECT_EQ(LastValue(kNotifyEmptyDoc), 0);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(LastValue(kNotifyEmptyDoc), 1);
    EXPECT_TRUE(edit_->Editor().IsEmpty());
}

TEST_F(TxtEditTest, SplitRefusedAtTheLineLimitReportsCannotInsert) {
    Open({"abc"});
    SetFreeMemoryForTesting(100);  // below the edit reserve: new lines are refused
    // Enter would need a second line. The refusal has to leave "abc" whole, not cut at the caret,
    // and the modified flag unset.
    Key(Qt::Key_Return);
    // Ends the override before the checks, so the rest of the process does not inherit it.
    SetFreeMemoryForTesting(-1);
    EXPECT_EQ(Doc(), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(LastValue(kNotifyError), kErrorCannotInsert);
    EXPECT_FALSE(edit_->IsModified());
}

TEST_F(TxtEditTest, InsertTextAtCaretIsOneUndoableInsertion) {
    Open({"abef"});
    edit_->Editor().SetCaret(2, 0, false);
    EXPECT_TRUE(edit_->Editor().InsertTextAtCaret("cd"));
    EXPECT_EQ(Doc(), (std::vector<std::string>{"abcdef"}));
    EXPECT_EQ(Caret(), (TextPos{0, 4}));
    EXPECT_TRUE(edit_->IsModified());
    // One Undo removes both characters, so the text went in as a single step and not as two typed
    // ones.
    EXPECT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc(), (std::vector<std::string>{"abef"}));
    // Far along a line wider than 32,000 pixels as well.
    const std::string wide(static_cast<size_t>(MaxLineLength) / 2, 'w');
    Open({wide});
    Key(Qt::Key_End);
    EXPECT_TRUE(edit_->Editor().InsertTextAtCaret("xy"));
    EXPECT_EQ(Doc(), (std::vector<std::string>{wide + "xy"}));
}

TEST_F(TxtEditTest, InputMethodCommitsAreTyped) {
    Open({"ab"});
    edit_->Editor().SetCaret(1, 0, false);
    // Preedit text is still being composed, so the document must stay as it was until the commit
    // arrives.
    QInputMethodEvent preedit(QStringLiteral("e"), {});
    QApplication::sendEvent(edit_.get(), &preedit);
    EXPECT_EQ(Doc(), (std::vector<std::string>{"ab"}));
    QInputMethodEvent commit;
    // One commit may hold several characters. These two become the bytes E9 and E8, and the caret
    // moves from column 1 to 3.
    commit.setCommitString(QStringLiteral("\u00e9\u00e8"));
    QApplication::sendEvent(edit_.get(), &commit);
    EXPECT_EQ(Doc(), (std::vector<std::string>{"a\xe9\xe8"
                                               "b"}));
    EXPECT_EQ(Caret(), (TextPos{0, 3}));
}

}  // namespace

namespace {

// The keys that would build a line over MaxLineLength beep and change
// nothing; a paste also reports that no text could be inserted.
TEST_F(TxtEditTest, KeysThatWouldBuildATooLongLineBeepAndChangeNothing) {
    const std::string head(20000, 'a');
    // Sized so that head and rest together are one byte over the limit: 20000 + (MaxLineLength -
    // 20000 + 1) = MaxLineLength + 1. Joining them with Backspace therefore has to fail, though
    // either line alone is allowed.
    const std::string rest(static_cast<size_t>(MaxLineLength) - head.size() + 1, 'b');
    // The third line is exactly at the limit, so it has no room for the two pasted bytes.
    const std::vector<std::string> doc{head, rest, std::string(MaxLineLength, 'c')};
    struct Case {
        const char* Name;
        TextPos Start;
        std::function<void()> Act;
        bool ReportsCannotInsert;
    };
    const Case cases[] = {
        {"Backspace joins", {1, 0}, [this] { Key(Qt::Key_Backspace); }, false},
        {"paste",
         {2, 5},
         [this] {
             // Inside a lambda a failed ASSERT leaves only the lambda; the checks in the loop
             // below still run.
             ASSERT_TRUE(PutClipboardBytes("xy"));
             edit_->PasteFrom(ClipboardMode::Clipboard, false);
         },
         true},
        {"block indent",
         {1, 1},
         [this] {
             edit_->Editor().SetCaret(1, 2, true);
             Key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(doc);
        edit_->Editor().SetCaret(c.Start.Col, c.Start.Line, false);
        const int beeps = BeepCount();
        c.Act();
        EXPECT_EQ(BeepCount(), beeps + 1);
        EXPECT_TRUE(Doc() == doc);  // lines too long to print
        EXPECT_FALSE(edit_->IsModified());
        // kNoNotice means that no error notification came at all. Rows that do not report are
        // expected to beep and nothing more.
        EXPECT_EQ(LastValue(kNotifyError), c.ReportsCannotInsert ? kErrorCannotInsert : kNoNotice);
    }
}

}  // namespace
