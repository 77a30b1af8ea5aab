// The document session on its own: loading text and hex files, switching
// modes both ways with the old view and lines let go, failed loads that
// leave everything as it was, saves in each mode, and what printing reads.
#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/DocumentSession.h"
#include "hex/ui/HexEdit.h"
#include "support/TempDir.h"
#include "textview/ui/TxtEdit.h"

namespace {

// Only its size is used, for the parent widget in SetUp, so the 0, 0 position has no effect on the
// tests.
const QRect kViewRect(0, 0, 500, 300);

// Builds the same font and colours on each call. The printing test calls it again and compares the
// font family with what the session reports, so the result must not vary between calls.
ViewLook Look() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(13);
    font.setStyleHint(QFont::Monospace);
    return ViewLook{font, Qt::black, Qt::darkBlue, QBrush(Qt::white), false};
}

// Reads the lines through the view's editor and not from the session's document, so the tests
// compare what the view itself holds. A null line text becomes an empty string, because building a
// std::string from a null pointer is undefined.
std::vector<std::string> ViewLines(const TxtEdit& view) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < view.Editor().LineCount(); ++i) {
        const char* text = view.Editor().LineText(i);
        out.emplace_back(text != nullptr ? text : "");
    }
    return out;
}

// Gives each test its own directory, parent widget and session. The callbacks passed to the
// session capture the fixture, so they write to members that must outlive the session; viewsShown_
// counts how often it reports a view.
class DocumentSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("session");
        // A fatal failure in SetUp skips the test body but still runs TearDown, which copes with
        // pointers that were not yet set.
        ASSERT_FALSE(dir_.empty());
        parent_ = std::make_unique<QWidget>();
        parent_->resize(kViewRect.size());
        // The look callback ignores its bool argument, so both values give the view the same font
        // and colours.
        session_ = std::make_unique<DocumentSession>(
            parent_.get(), [this](int code, int64_t) { codes_.push_back(code); },
            [](bool) { return Look(); }, [this] { ++viewsShown_; });
    }

    void TearDown() override {
        // The session goes before the parent: its text view is a child of that widget, which would
        // delete the view while the session still points to it. Both go before the directory with
        // their files is removed.
        session_.reset();
        parent_.reset();
        // With an error code remove_all reports a failed removal there instead of throwing, so a
        // failed cleanup does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Binary mode keeps CR, LF and zero bytes as given. The stream closes when the function
    // returns, so the file is complete before a caller opens it; an existing file of that name is
    // overwritten.
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path;
    }

    // A file that cannot be opened reads as an empty string, so comparing with non-empty text also
    // shows that the file exists.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A text document loaded from bytes and shown in the text view.
    void StartText(const std::string& bytes) {
        const std::string path = WriteFile("start.txt", bytes);
        // A fatal assertion in a helper returns from the helper alone; the calling test carries
        // on.
        ASSERT_TRUE(session_->Open(OpenRequest{path, OpenAs::Text, {}}).Ok());
        EXPECT_EQ(session_->CurrentFileName(), path);
    }

    // A hex document over bytes.
    void StartHex(const std::string& bytes) {
        const std::string path = WriteFile("start.bin", bytes);
        ASSERT_TRUE(session_->Open(OpenRequest{path, OpenAs::Hex, {}}).Ok());
        EXPECT_EQ(session_->CurrentFileName(), path);
    }

    std::string dir_;
    std::unique_ptr<QWidget> parent_;
    std::unique_ptr<DocumentSession> session_;
    std::vector<int> codes_;
    int viewsShown_ = 0;
};

TEST_F(DocumentSessionTest, StartsWithoutViewOrNameAndANewDocumentIsOneEmptyLine) {
    EXPECT_EQ(session_->CurrentFileName(), kNoNameText);
    EXPECT_FALSE(session_->HexMode());
    EXPECT_EQ(session_->TextView(), nullptr);
    EXPECT_FALSE(session_->CanSave());
    session_->New();
    EXPECT_EQ(viewsShown_, 1) << "a text view shows it";
    ASSERT_NE(session_->Document(), nullptr);
    EXPECT_EQ(session_->Document()->LineCount(), 1);
    EXPECT_EQ(session_->LongestLine(), 0);
    EXPECT_EQ(session_->Traits().lineEnd, LineEnd::Lf);
}

TEST_F(DocumentSessionTest, OpenTextShowsTheLinesWithLongestLineAndTraits) {
    StartText("first\r\nthe longest\r\nx");
    TxtEdit* view = session_->TextView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), parent_.get());
    EXPECT_EQ(view->Document(), session_->Document());
    EXPECT_EQ(ViewLines(*view), (std::vector<std::string>{"first", "the longest", "x"}));
    // "the longest" has 3 + 1 + 7 = 11 characters; the CR and LF after it are not counted.
    EXPECT_EQ(session_->LongestLine(), 11);
    EXPECT_EQ(session_->Traits().lineEnd, LineEnd::CrLf);
    EXPECT_FALSE(session_->HexMode());
    EXPECT_TRUE(session_->CanSave());

    // A second load replaces the lines; the view shows the new ones.
    const std::string other = WriteFile("other.txt", "a\nb\n");
    // The view pointer taken before this load is used again after it, so loading text in text mode
    // has to keep the view and exchange only its document.
    ASSERT_TRUE(session_->Open(OpenRequest{other, OpenAs::Text, {}}).Ok());
    EXPECT_EQ(view->Document(), session_->Document());
    // The line end after "b" opens one more, empty line, so two line ends give three lines.
    EXPECT_EQ(ViewLines(*view), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(session_->Traits().lineEnd, LineEnd::Lf);
}

TEST_F(DocumentSessionTest, OpenHexShowsTheBytesWithoutLines) {
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and be empty.
    StartHex(std::string("\x00\x01\x02zz", 5));
    ASSERT_NE(session_->HexView(), nullptr);
    EXPECT_TRUE(session_->HexMode());
    EXPECT_EQ(session_->HexView()->Doc().Size(), 5);
    EXPECT_EQ(session_->HexView()->Doc().ValueAt(4), 'z');
    EXPECT_EQ(session_->TextView(), nullptr);
    EXPECT_EQ(session_->Document(), nullptr);
    EXPECT_TRUE(session_->CanSave());
}

TEST_F(DocumentSessionTest, SwitchingModesBothWaysLetsTheOldViewAndLinesGo) {
    StartText("one\ntwo\n");
    // A QPointer becomes null when its object is destroyed, so it can be checked after the switch,
    // where a plain pointer would dangle.
    QPointer<TxtEdit> oldText = session_->TextView();

    session_->ShowMode(true);
    HexEdit* hex = session_->HexView();
    ASSERT_NE(hex, nullptr);
    EXPECT_TRUE(oldText.isNull()) << "the text view is deleted";
    EXPECT_EQ(session_->Document(), nullptr) << "leaving text mode drops the lines";
    EXPECT_TRUE(session_->HexMode());
    // "one\ntwo\n" is 4 + 4 bytes, line ends included.
    EXPECT_EQ(hex->Doc().Size(), 8) << "the hex view shows the current file";

    QPointer<HexEdit> oldHex = hex;
    // Opening the current file as text is also the way back from hex mode: the load has to bring
    // new lines, since the switch to hex dropped the old ones.
    ASSERT_TRUE(session_->Open(OpenRequest{session_->CurrentFileName(), OpenAs::Text, {}}).Ok());
    TxtEdit* text = session_->TextView();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(oldHex.isNull()) << "the hex view is deleted";
    EXPECT_EQ(session_->HexView(), nullptr);
    EXPECT_FALSE(session_->HexMode());
    EXPECT_EQ(text->Document(), session_->Document());
    EXPECT_EQ(ViewLines(*text), (std::vector<std::string>{"one", "two", ""}));

    // A text view replacing a text view keeps the lines.
    TextDocument* lines = session_->Document();
    QPointer<TxtEdit> first = text;
    session_->ShowMode(false);
    TxtEdit* second = session_->TextView();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(session_->Document(), lines);
    EXPECT_EQ(second->Document(), lines);
    // One view each from StartText, the switch to hex, the reopening as text, and the text view
    // that replaced a text view.
    EXPECT_EQ(viewsShown_, 4);
}

TEST_F(DocumentSessionTest, FailedTextLoadLeavesTheSessionAsItWas) {
    StartText("kept\r\nlines\r\n");
    struct Case {
        const char* name;
        std::string path;
        int expected;  // what failed
    };
    // The cases fail at different stages: the first file cannot be opened, the second opens but
    // holds a zero byte and is turned down as text.
    const Case cases[] = {
        {"missing", dir_ + "/nothing-here.txt", kLoadCannotOpen},
        {"binary", WriteFile("binary.dat", std::string("ab\0cd", 5)), kLoadNotText},
    };
    TextDocument* lines = session_->Document();
    const std::string name = session_->CurrentFileName();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(session_->Open(OpenRequest{c.path, OpenAs::Text, {}}).status, c.expected);
        // Comparing pointers shows that the very same document is still in place, not an equal one
        // loaded again.
        EXPECT_EQ(session_->Document(), lines);
        EXPECT_EQ(session_->TextView()->Document(), lines);
        EXPECT_EQ(ViewLines(*session_->TextView()),
                  (std::vector<std::string>{"kept", "lines", ""}));
        EXPECT_EQ(session_->LongestLine(), 5);
        EXPECT_EQ(session_->Traits().lineEnd, LineEnd::CrLf);
        EXPECT_EQ(session_->CurrentFileName(), name);
        EXPECT_FALSE(session_->HexMode());
    }
    // Reading for an insertion never touches the document.
    const LoadedText loaded = DocumentSession::ReadText(WriteFile("insert.txt", "new\n"));
    EXPECT_TRUE(loaded.outcome.Ok());
    ASSERT_NE(loaded.lines, nullptr);
    EXPECT_EQ(session_->Document(), lines);
}

TEST_F(DocumentSessionTest, FailedHexOpenLeavesTheHexDocumentAsItWas) {
    StartHex("abc");
    HexEdit* hex = session_->HexView();
    const std::string path = hex->Doc().Path();
    EXPECT_EQ(session_->Open(OpenRequest{dir_ + "/nothing-here.bin", OpenAs::Hex, {}}).status,
              kLoadCannotOpen);
    EXPECT_EQ(session_->HexView(), hex);
    EXPECT_EQ(hex->Doc().Path(), path);
    EXPECT_EQ(hex->Doc().Size(), 3);
    EXPECT_TRUE(session_->HexMode());
    EXPECT_EQ(session_->CurrentFileName(), path);
}

// Text first, then hex: a file that is no text is shown in hex mode; one that
// cannot be opened at all changes nothing, not even the mode.
TEST_F(DocumentSessionTest, TextThenHexFallsBackToHexAndAFailedOpenChangesNothing) {
    StartText("kept\n");
    TextDocument* lines = session_->Document();
    const std::string binary = WriteFile("binary.dat", std::string("ab\0cd", 5));
    // The missing file must be noticed before the text view and its lines are given up, and
    // TextThenHex must not take a file that cannot be opened for one that is merely not text.
    for (const OpenAs as : {OpenAs::Hex, OpenAs::TextThenHex}) {
        EXPECT_EQ(session_->Open(OpenRequest{dir_ + "/nothing-here", as, {}}).status,
                  kLoadCannotOpen);
        EXPECT_FALSE(session_->HexMode());
        EXPECT_EQ(session_->Document(), lines);
    }
    // Start 2 and length 3 select offsets 2 up to, but not including, 5, which is exactly the end
    // of the 5-byte file.
    const OpenPosition at{OpenPosition::Kind::Bytes, 2, 3};
    ASSERT_TRUE(session_->Open(OpenRequest{binary, OpenAs::TextThenHex, at}).Ok());
    EXPECT_TRUE(session_->HexMode());
    EXPECT_EQ(session_->CurrentFileName(), binary);
    EXPECT_EQ(session_->HexSelection()->Start, 2);
    EXPECT_EQ(session_->HexSelection()->End, 5);
    // The last byte is at offset 4, so a position starting at 5 is refused even with a length of
    // 1.
    EXPECT_FALSE(session_->ShowPosition({OpenPosition::Kind::Bytes, 5, 1})) << "past the end";
}

TEST_F(DocumentSessionTest, SaveInTextModeWritesTheLineEndAndClearsTheChange) {
    StartText("a\nb");
    // Nothing was typed, so the flag is set by hand to give the save something to clear.
    session_->TextView()->Document()->SetModified(true);
    const std::string target = dir_ + "/saved.txt";
    ASSERT_TRUE(session_->Save(target, LineEnd::CrLf, false).Ok());
    // The line end stands between lines only; the last line had none and gets none.
    EXPECT_EQ(ReadFile(target), "a\r\nb");
    EXPECT_FALSE(session_->IsModified());
    EXPECT_EQ(session_->Traits().lineEnd, LineEnd::CrLf) << "what a reload would find";

    // The selection alone, with its own line end.
    session_->TextView()->Editor().SetCaret(0, 0, false);
    // The third argument extends the selection from the caret set before, at the start of the
    // text, to behind "b". The block then covers both lines and is written with LF, although the
    // document was just saved with CR LF.
    session_->TextView()->Editor().SetCaret(1, 1, true);
    const std::string block = dir_ + "/block.txt";
    ASSERT_TRUE(session_->SaveSelection(block, LineEnd::Lf).Ok());
    EXPECT_EQ(ReadFile(block), "a\nb");

    // A directory that does not exist refuses the file; nothing changes.
    session_->TextView()->Document()->SetModified(true);
    EXPECT_FALSE(session_->Save(dir_ + "/no/such/dir.txt", LineEnd::Lf, false).Ok());
    EXPECT_TRUE(session_->IsModified());
    // The failed save asked for LF, so the CR LF still found here shows that the traits change
    // only on success.
    EXPECT_EQ(session_->Traits().lineEnd, LineEnd::CrLf);
}

TEST_F(DocumentSessionTest, SaveInHexModeWritesThePendingChangesIntoACopy) {
    StartHex("abcd");
    const std::string original = session_->CurrentFileName();
    HexEdit* hex = session_->HexView();
    ASSERT_EQ(hex->Doc().SetByte(1, 'X'), SetByteResult::Done);
    EXPECT_TRUE(session_->IsModified());

    const std::string copy = dir_ + "/copy.bin";
    // The copy is made first and holds the bytes on disk, "abcd"; saving to its path then brings
    // in the pending X at offset 1.
    ASSERT_TRUE(session_->CopyHexFile(copy).Ok());
    ASSERT_TRUE(session_->Save(copy, LineEnd::Lf, false).Ok());
    EXPECT_EQ(ReadFile(copy), "aXcd");
    EXPECT_EQ(ReadFile(original), "abcd") << "the old file keeps its bytes";

    EXPECT_FALSE(session_->CopyHexFile(dir_ + "/no/such/dir.bin").Ok());
}

}  // namespace

namespace {

TEST_F(DocumentSessionTest, PrintingReadsTheTextDocumentSelectionAndView) {
    StartText("l0\nl1\nl2\nl3\n");
    PrintSource& source = *session_;
    EXPECT_FALSE(source.HexMode());
    EXPECT_EQ(source.DocumentName(), session_->CurrentFileName());
    // The addresses are compared because printing reads the document's own lines, not a copy of
    // them.
    EXPECT_EQ(source.Lines(), &session_->Document()->Lines());
    EXPECT_EQ(source.Hex(), nullptr);
    EXPECT_FALSE(source.TextSelection().has_value());
    EXPECT_EQ(source.FirstVisibleRow(), 0);
    EXPECT_GT(source.VisibleRows(), 0);
    EXPECT_EQ(source.TabSize(), session_->TextView()->Layout().TabSize());
    EXPECT_EQ(source.ScreenFont().family(), Look().font.family());
    EXPECT_FALSE(source.DosMode());
    EXPECT_EQ(source.OwnerWindow(), parent_.get());

    session_->TextView()->Editor().SetCaret(0, 1, false);
    session_->TextView()->Editor().SetCaret(1, 2, true);
    ASSERT_TRUE(source.TextSelection().has_value());
    // The end the caret moved to, 1 and 2, comes first in the range, followed by 0 and 1, where
    // the selection began.
    EXPECT_EQ(*source.TextSelection(), (TextRange{1, 2, 0, 1}));
}

TEST_F(DocumentSessionTest, PrintingReadsTheHexDocumentAndItsSelection) {
    StartHex("0123456789abcdef0123456789abcdef!");
    PrintSource& source = *session_;
    EXPECT_TRUE(source.HexMode());
    EXPECT_EQ(source.Lines(), nullptr);
    // Fatal on a mismatch, because the next line reads through this pointer.
    ASSERT_EQ(source.Hex(), &session_->HexView()->Doc());
    EXPECT_EQ(source.Hex()->Size(), 33);
    EXPECT_FALSE(source.HexSelection().has_value());
    EXPECT_FALSE(source.ShowAllChars());

    // A match of 4 bytes at offset 16 becomes the selection 16 to 20, with the end not included.
    session_->HexView()->ShowMatch(16, 4, false, false);
    ASSERT_TRUE(source.HexSelection().has_value());
    EXPECT_EQ(source.HexSelection()->Start, 16);
    EXPECT_EQ(source.HexSelection()->End, 20);
    session_->HexView()->ToggleShowAll();
    EXPECT_TRUE(source.ShowAllChars());
    EXPECT_GT(source.VisibleRows(), 0);
}

}  // namespace
