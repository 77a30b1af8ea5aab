// The view a document opens in: UTF-8 for a valid UTF-8 file with characters
// beyond ASCII and for a new document, code page 1252 for every other file;
// the View menu's "UTF-8" switches it without touching the bytes, and the
// status line's file information names the view and the line end.
#include <gtest/gtest.h>

#include "ui/app/AppFixture.h"

namespace {

class Utf8ViewTest : public AppTest {
protected:
    MainWin* StartOn(const std::vector<std::string>& args) {
        MainWin* win = Start(args, &store);
        Activate(win);
        return win;
    }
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
        {"ascii.txt", "plain\n", false, "   ANSI   LF"},
        {"bad.txt", "ab\xE2\x82\n", false, "   ANSI   LF"},
    };
    MainWin* win = StartOn({});
    EXPECT_TRUE(win->TextView()->Utf8Active());  // a new document
    EXPECT_TRUE(Checked(win));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogAnswers = {ChooseFile(WriteFile(c.name, c.bytes))};
        win->Command(kCmdOpen);
        EXPECT_EQ(win->TextView()->Utf8Active(), c.utf8);
        EXPECT_EQ(Checked(win), c.utf8);
        EXPECT_TRUE(win->FileInfoText().endsWith(QString::fromLatin1(c.infoEnd)))
            << win->FileInfoText().toStdString();
    }
    // The menu switches the view; the bytes stay, and Save As keeps the view.
    dialogAnswers = {ChooseFile(dir_ + "/utf8.txt")};
    win->Command(kCmdOpen);
    win->Command(kCmdUtf8View);
    EXPECT_FALSE(win->TextView()->Utf8Active());
    EXPECT_FALSE(Checked(win));
    EXPECT_EQ(Line(win, 0),
              "gr\xC3\xBC\xC3\x9F"
              "e");
    EXPECT_TRUE(win->FileInfoText().endsWith(QStringLiteral("   ANSI   LF")));
    dialogAnswers = {ChooseFile(dir_ + "/copy.txt")};
    win->Command(kCmdSaveAs);
    EXPECT_FALSE(win->TextView()->Utf8Active());
    win->Command(kCmdUtf8View);
    EXPECT_TRUE(win->TextView()->Utf8Active());
    // Hexadecimal mode and back reads the file again with the same result.
    win->Command(kCmdHexMode);
    win->Command(kCmdTextMode);
    EXPECT_TRUE(win->TextView()->Utf8Active());
    EXPECT_TRUE(Checked(win));
}

}  // namespace
