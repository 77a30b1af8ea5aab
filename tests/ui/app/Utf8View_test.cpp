// The view a document opens in: UTF-8 for a valid UTF-8 file (plain ASCII
// included) and for a new document, code page 1252 for every other file;
// the View menu's "UTF-8" switches it without touching the bytes, and the
// status line's file information names the view and the line end.
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "ui/app/AppFixture.h"

namespace {

class Utf8ViewTest : public AppTest {
protected:
    static bool Checked(MainWin* win) { return ActionOf(win, kCmdUtf8View)->isChecked(); }
};

TEST_F(Utf8ViewTest, TheFilesBytesChooseTheViewAndTheMenuSwitchesIt) {
    struct Case {
        const char* name;
        std::string bytes;
        bool utf8;
        const char* infoEnd;
    };
    const Case cases[] = {
        {"utf8.txt",
         "gr\xC3\xBC\xC3\x9F"
         "e\n",
         true, "   UTF-8   LF"},
        {"ansi.txt",
         "gr\xFC\xDF"
         "e\r\n",
         false, "   ANSI   CR LF"},
        {"ascii.txt", "plain\n", true, "   UTF-8   LF"},
        {"bad.txt", "ab\xE2\x82\n", false, "   ANSI   LF"},
    };
    MainWin* win = StartOn({});
    EXPECT_TRUE(win->TextView()->Editor().Utf8());  // a new document
    EXPECT_TRUE(Checked(win));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogAnswers = {ChooseFile(WriteFile(c.name, c.bytes))};
        win->Command(kCmdOpen);
        EXPECT_EQ(win->TextView()->Editor().Utf8(), c.utf8);
        EXPECT_EQ(Checked(win), c.utf8);
        EXPECT_TRUE(win->Status().fileInfo.endsWith(QString::fromLatin1(c.infoEnd)))
            << win->Status().fileInfo.toStdString();
    }
    // The menu switches the view; the bytes stay, and Save As keeps the view.
    dialogAnswers = {ChooseFile(dir_ + "/utf8.txt")};
    win->Command(kCmdOpen);
    win->Command(kCmdUtf8View);
    EXPECT_FALSE(win->TextView()->Editor().Utf8());
    EXPECT_FALSE(Checked(win));
    EXPECT_EQ(Line(win, 0),
              "gr\xC3\xBC\xC3\x9F"
              "e");
    EXPECT_TRUE(win->Status().fileInfo.endsWith(QStringLiteral("   ANSI   LF")));
    dialogAnswers = {ChooseFile(dir_ + "/copy.txt")};
    win->Command(kCmdSaveAs);
    EXPECT_FALSE(win->TextView()->Editor().Utf8());
    win->Command(kCmdUtf8View);
    EXPECT_TRUE(win->TextView()->Editor().Utf8());
    // Hexadecimal mode and back reads the file again with the same result.
    win->Command(kCmdHexMode);
    win->Command(kCmdTextMode);
    EXPECT_TRUE(win->TextView()->Editor().Utf8());
    EXPECT_TRUE(Checked(win));
}

// Typing beyond ASCII into a file of plain ASCII stores UTF-8, so the saved
// file is UTF-8 for every other program too.
TEST_F(Utf8ViewTest, APureAsciiFileTakesWhatIsTypedAsUtf8) {
    const std::string path = WriteFile("hello.txt", "Hello world\n");
    MainWin* win = StartOn({path});
    EXPECT_TRUE(win->TextView()->Editor().Utf8());
    EXPECT_TRUE(Checked(win));
    EXPECT_TRUE(win->Status().fileInfo.endsWith(QStringLiteral("   UTF-8   LF")))
        << win->Status().fileInfo.toStdString();
    for (const QChar ch : QStringLiteral("Gr\u00FC\u00DFe "))
        ui::Key(win->TextView(), 0, Qt::NoModifier, QString(ch));
    win->Command(kCmdSave);
    EXPECT_EQ(ReadAll(path),
              "Gr\xC3\xBC\xC3\x9F"
              "e Hello world\n");
}

// The search dialog's text is typed and searched as UTF-8 in the UTF-8 view,
// and as code page 1252 (refusing what it cannot hold) in the other view.
TEST_F(Utf8ViewTest, TheSearchDialogTakesTheViewsEncoding) {
    constexpr int kFindCombo = 241;
    constexpr int kDialogOk = 1;
    const std::string path = WriteFile("u.txt", "x \xE6\x97\xA5\xC3\xA9 y\n");
    MainWin* win = StartOn({path});
    ASSERT_TRUE(win->TextView()->Editor().Utf8());
    QString shown;
    bool takesCjk = false;
    const auto enter = [&](const QString& text) {
        return [&, text](QDialog& dialog) {
            auto* combo = dialog.findChild<QComboBox*>(ControlName(kFindCombo));
            shown = combo->currentText();
            QString probe = QString::fromUtf8("\xE6\x97\xA5");
            int pos = 0;
            takesCjk =
                combo->lineEdit()->validator()->validate(probe, pos) == QValidator::Acceptable;
            combo->setEditText(text);
            dialog.findChild<QAbstractButton*>(ControlName(kDialogOk))->click();
            return dialog.result();
        };
    };
    dialogAnswers = {enter(QString::fromUtf8("\xE6\x97\xA5\xC3\x89"))};  // upper-case E acute
    win->Command(kCmdSearch);
    EXPECT_TRUE(takesCjk);
    ASSERT_TRUE(win->TextView()->HasSelection());
    EXPECT_EQ(win->TextView()->Caret().Selection(), (TextRange{0, 0, 2, 7}));
    // The history shows the text as typed.
    dialogAnswers = {enter(QString::fromUtf8("\xE6\x97\xA5\xC3\x89"))};
    win->Command(kCmdSearch);
    EXPECT_EQ(shown, QString::fromUtf8("\xE6\x97\xA5\xC3\x89"));
    // The code page view refuses the character it cannot hold.
    win->Command(kCmdUtf8View);
    dialogAnswers = {enter(QStringLiteral("y"))};
    win->Command(kCmdSearch);
    EXPECT_FALSE(takesCjk);
}

}  // namespace
