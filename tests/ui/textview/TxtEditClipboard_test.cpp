// Cut, copy and paste of a real TxtEdit through the system clipboard, which
// holds the bytes exactly under the program's own type and UTF-8 text with LF
// line ends for other programs, and block insertion of a store.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "TxtEditFixture.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WaitCursor.h"

namespace {

using Doc_t = std::vector<std::string>;

// Runs copy, cut, paste and block insertion on the fixture's TxtEdit and compares the document,
// caret, beeps and notifications afterwards. The read helpers fetch one clipboard format at a
// time, so the program's own bytes and the converted text can be checked apart. The system
// clipboard outlives a test, so tests that depend on its content set or clear it first. Open comes
// before the edit calls, because it builds the view and empties the notice list. The beep count
// keeps growing, so tests compare it with a value taken just before the command.
std::string ClipboardData(const char* mime) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A missing format gives a marker instead of an empty string, so a failed comparison shows
    // whether the format was absent or merely empty.
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(mime)))
        return "<none>";
    const QByteArray bytes = data->data(QString::fromLatin1(mime));
    // The length is passed along, so a zero byte in the data does not cut the result short.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The exact bytes the program's own pastes read.
std::string ClipboardBytes() {
    return ClipboardData(kPrivateBytesMime);
}

// What another program reads.
std::string ClipboardText() {
    return ClipboardData("text/plain");
}

// ASSERT_TRUE needs a void function, and a failure here leaves only this helper: the calling test
// goes on with the old clipboard.
void SetClipboardBytes(const std::string& bytes) {
    ASSERT_TRUE(PutClipboardBytes(bytes));
}

TEST_F(TxtEditTest, CopyPutsTheSelectedBytesWithCrLf) {
    // In the first row the selection runs from (0,2) to (1,0), which takes "cd" and the line break
    // but nothing of "efgh". In the third row byte 0x80 is the euro sign, three bytes in UTF-8,
    // and 0xFF becomes the two bytes C3 BF.
    struct Case {
        Doc_t Lines;
        TextRange Sel;
        std::string Clip;
        std::string Text;  // for other programs: code page 1252 as UTF-8, LF
    } cases[] = {
        {{"abcd", "efgh"}, Range(0, 2, 1, 0), "cd\r\n", "cd\n"},
        {{"abcd", "efgh"}, Range(0, 1, 0, 3), "bc", "bc"},
        {{"a\x80\xff", "", "z\t"},
         Range(0, 0, 2, 2),
         "a\x80\xff\r\n\r\nz\t",
         "a\xE2\x82\xAC\xC3\xBF\n\nz\t"},
        {{"x", ""}, Range(0, 0, 1, 0), "x\r\n", "x\n"},
    };
    for (const Case& c : cases) {
        Open(c.Lines);
        // Without this, later rows would start with the text of the row before, and a copy over
        // existing text sends no kNotifyClipboardText.
        PutClipboardNothing();
        // SetCaret takes the column before the line, the reverse of TextPos and Range. The call
        // with false drops the anchor and the one with true extends the selection from it.
        edit_->Editor().SetCaret(c.Sel.FromCol, c.Sel.FromLine, false);
        edit_->Editor().SetCaret(c.Sel.ToCol, c.Sel.ToLine, true);
        EXPECT_TRUE(edit_->CopySelection());
        EXPECT_EQ(ClipboardBytes(), c.Clip);
        EXPECT_EQ(ClipboardText(), c.Text);
        EXPECT_EQ(ClipboardData("text/plain;charset=utf-8"), c.Text);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.Text);
        EXPECT_EQ(Count(kNotifyClipboardText), 1);  // the clipboard held no text before
        EXPECT_EQ(Doc(), c.Lines);
    }
}

TEST_F(TxtEditTest, CopyWithoutASelectionLeavesTheClipboard) {
    Open({"abc"});
    SetClipboardBytes("keep");
    EXPECT_FALSE(edit_->CopySelection());
    EXPECT_EQ(ClipboardBytes(), "keep");
    edit_->Editor().SetCaret(1, 0, true);
    EXPECT_TRUE(edit_->CopySelection());
    EXPECT_EQ(ClipboardBytes(), "a");
    EXPECT_EQ(Count(kNotifyClipboardText), 0);  // it held text already
}

// The selection (0,3)-(1,2) takes "lo", the line break and "wo"; the remainders "hel" and "rld"
// join into one line. A single Undo has to bring both lines back.
TEST_F(TxtEditTest, CutCopiesAndDeletes) {
    Open({"hello", "world"});
    edit_->Editor().SetCaret(3, 0, false);
    edit_->Editor().SetCaret(2, 1, true);
    EXPECT_TRUE(edit_->CutSelection());
    EXPECT_EQ(ClipboardBytes(), "lo\r\nwo");
    EXPECT_EQ(Doc(), (Doc_t{"helrld"}));
    EXPECT_EQ(Caret(), (TextPos{0, 3}));
    EXPECT_TRUE(edit_->IsModified());
    EXPECT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc(), (Doc_t{"hello", "world"}));
}

TEST_F(TxtEditTest, PasteTable) {
    struct Case {
        const char* Name;
        std::string Clip;
        // The literal is split after \xff because a hex escape runs on through b and c, which are
        // hex digits too.
        Doc_t Doc;
        // The caret ends behind the pasted text. "1\r\n" has an empty last piece, so "bc" moves to
        // a new line and the caret stands at (1,0).
        TextPos Caret;
    } cases[] = {
        {"within a line", "XY", {"aXYbc"}, {0, 3}},
        {"two lines", "1\r\n2", {"a1", "2bc"}, {1, 1}},
        {"ending in CR LF", "1\r\n", {"a1", "bc"}, {1, 0}},
        {"eight-bit bytes",
         "\x80\xe9\xff",
         {"a\x80\xe9\xff"
          "bc"},
         {0, 4}},
        {"bare LF and CR", "p\nq\rr", {"ap", "q", "rbc"}, {2, 1}},
    };
    for (const Case& c : cases) {
        Open({"abc"});
        edit_->Editor().SetCaret(1, 0, false);
        SetClipboardBytes(c.Clip);
        EXPECT_TRUE(edit_->PasteFrom(ClipboardMode::Clipboard, false)) << c.Name;
        EXPECT_EQ(Doc(), c.Doc) << c.Name;
        EXPECT_EQ(Caret(), c.Caret) << c.Name;
        EXPECT_FALSE(edit_->HasSelection()) << c.Name;
        EXPECT_TRUE(edit_->IsModified()) << c.Name;
        EXPECT_EQ(WaitCursor::ActiveCount(), 0) << c.Name;
        // The vertical range is the line count less one, but at least 1: one line gives max(1, 0)
        // = 1, three lines give 2.
        EXPECT_EQ(edit_->Scroller().YRange(),
                  std::max<int64_t>(1, static_cast<int64_t>(c.Doc.size()) - 1))
            << c.Name;
    }
}

TEST_F(TxtEditTest, PasteByShiftInsertAndUndo) {
    Open({"abc"});
    SetClipboardBytes("one\r\ntwo");
    edit_->Editor().SetCaret(3, 0, false);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Doc(), (Doc_t{"abcone", "two"}));
    EXPECT_TRUE(edit_->Editor().InsertMode());  // Shift+Insert pastes and keeps the mode
    EXPECT_TRUE(edit_->Editor().Undo());
    EXPECT_EQ(Doc(), (Doc_t{"abc"}));
}

TEST_F(TxtEditTest, CopyAndPasteRoundTripTheBytes) {
    Open({"\x01\x7f\x80\x9f\xa0\xff", "\t tab", ""});
    edit_->Editor().SetCaret(0, 0, false);
    edit_->Editor().GoToEnd(true);
    ASSERT_TRUE(edit_->CopySelection());
    EXPECT_EQ(ClipboardBytes(), std::string("\x01\x7f\x80\x9f\xa0\xff\r\n\t tab\r\n"));
    edit_->Editor().GoToEnd(false);
    ASSERT_TRUE(edit_->PasteFrom(ClipboardMode::Clipboard, false));
    EXPECT_EQ(Doc(), (Doc_t{"\x01\x7f\x80\x9f\xa0\xff", "\t tab", "\x01\x7f\x80\x9f\xa0\xff",
                            "\t tab", ""}));
}

TEST_F(TxtEditTest, PasteOfAnUnreadableTextBeepsAndReportsCannotInsert) {
    Open({"abc"});
    SetClipboardBytes(std::string(MaxLineLength + 1, 'x'));  // one line over the length limit
    const int beeps = BeepCount();
    EXPECT_FALSE(edit_->PasteFrom(ClipboardMode::Clipboard, false));
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(LastValue(kNotifyError), kErrorCannotInsert);
    EXPECT_EQ(Doc(), (Doc_t{"abc"}));
    EXPECT_FALSE(edit_->IsModified());
}

// Having nothing to paste returns false just as a refused paste does, but without the beep and the
// error notification.
TEST_F(TxtEditTest, PasteFromAnEmptyClipboardDoesNothing) {
    Open({"abc"});
    PutClipboardNothing();
    const int beeps = BeepCount();
    EXPECT_FALSE(edit_->PasteFrom(ClipboardMode::Clipboard, false));
    EXPECT_EQ(BeepCount(), beeps);
    EXPECT_EQ(Count(kNotifyError), 0);
}

TEST_F(TxtEditTest, InsertStoreTakesTheLinesAndCanSelectThem) {
    Open({"abc", "def"});
    // The first block line joins the text before the caret, "d", and the last one the text behind
    // it, "ef". The selection then spans the inserted text from (1,1) to (3,1).
    auto block = MakeStore({"12", "34", "5"});
    edit_->Editor().SetCaret(1, 1, false);
    EXPECT_TRUE(edit_->Editor().InsertStore(*block, true));
    EXPECT_EQ(Doc(), (Doc_t{"abc", "d12", "34", "5ef"}));
    EXPECT_EQ(block->Count(), 0);  // the view took the lines over
    EXPECT_EQ(edit_->Caret().Selection(), Range(1, 1, 3, 1));
    EXPECT_EQ(Caret(), (TextPos{3, 1}));
}

TEST_F(TxtEditTest, InsertStoreRefusedBeepsAndLeavesTheCaret) {
    Open({"abc"});
    auto block = MakeStore({"12", "34"});
    edit_->Editor().SetCaret(2, 0, false);
    SetFreeMemoryForTesting(100);
    const int beeps = BeepCount();
    EXPECT_FALSE(edit_->Editor().InsertStore(*block, false));
    // The override is process-wide and has to end here, or later tests would run short of memory.
    // The check before it is an EXPECT, so a failure still reaches this line.
    SetFreeMemoryForTesting(-1);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(LastValue(kNotifyError), kErrorCannotInsert);
    EXPECT_EQ(Doc(), (Doc_t{"abc"}));
    EXPECT_EQ(Caret(), (TextPos{0, 2}));
    // A refused insertion leaves the block with its lines, whereas a successful one empties it.
    EXPECT_EQ(block->Count(), 2);
}

TEST_F(TxtEditTest, DeleteSelectionCommand) {
    Open({"abc", "def"});
    EXPECT_FALSE(edit_->Editor().DeleteSelection());
    edit_->Editor().SetCaret(1, 0, false);
    edit_->Editor().SetCaret(1, 1, true);
    EXPECT_TRUE(edit_->Editor().DeleteSelection());
    EXPECT_EQ(Doc(), (Doc_t{"aef"}));
    EXPECT_EQ(Caret(), (TextPos{0, 1}));
    EXPECT_EQ(edit_->Scroller().YRange(), 1);
}

}  // namespace

namespace {

// Text as another program offers it: text/plain only.
void SetOtherProgramsText(const QString& text) {
    // The clipboard takes ownership of the object, so it is not deleted here. Setting it replaces
    // the former content, including program bytes that a paste would prefer.
    auto* data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

TEST_F(TxtEditTest, TextOfOtherProgramsIsPastedInTheViewsCharset) {
    struct Case {
        const char* name;
        bool utf8;
        bool dos;
        QString text;
        Doc_t result;  // empty: refused with a beep, nothing pasted
    } cases[] = {
        {"ansi",
         false,
         false,
         QString::fromUtf8("Grüße\r\nx\ny\rz"),
         {"Gr\xFC\xDF"
          "e",
          "x", "y", "z"}},
        {"ansi refuses", false, false, QString::fromUtf8("ok 日"), {}},
        {"dos", false, true, QString::fromUtf8("ü"), {"\x81"}},
        {"utf8", true, false, QString::fromUtf8("日\nΩ"), {"\xE6\x97\xA5", "\xCE\xA9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open({""});
        // The modes are set after Open, which creates a new view for the row. They pick the target
        // bytes: "ü" becomes 0x81 in the DOS row, while the ANSI row stores it as 0xFC.
        edit_->SetUtf8View(c.utf8);
        edit_->SetDosMode(c.dos);
        SetOtherProgramsText(c.text);
        const int beeps = BeepCount();
        const bool pasted = edit_->PasteFrom(ClipboardMode::Clipboard, false);
        EXPECT_EQ(pasted, !c.result.empty());
        EXPECT_EQ(Doc(), c.result.empty() ? Doc_t{""} : c.result);
        EXPECT_EQ(BeepCount(), beeps + (c.result.empty() ? 1 : 0));
    }
}

TEST_F(TxtEditTest, TheProgramsOwnBytesWinOverItsText) {
    // A copy from a code page view pasted into the UTF-8 view keeps its bytes.
    Open({"caf\xE9", "x"});
    edit_->Editor().SetCaret(0, 0, false);
    edit_->Editor().SetCaret(0, 1, true);
    ASSERT_TRUE(edit_->CopySelection());
    Open({""});
    edit_->SetUtf8View(true);
    ASSERT_TRUE(edit_->PasteFrom(ClipboardMode::Clipboard, false));
    // 0xE9 alone is not valid UTF-8, yet it arrives unchanged. Had the paste used the text format,
    // the view would hold C3 A9.
    EXPECT_EQ(Doc(), (Doc_t{"caf\xE9", ""}));
}

}  // namespace
