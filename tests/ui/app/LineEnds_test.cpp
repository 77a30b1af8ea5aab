// The line end a document's saves write: the one its file had (LF for all-LF
// files and new documents), kept by Save As and Block Save As, and CR LF for
// every file with the "Always write CR LF" switch.
#include <gtest/gtest.h>

#include <sstream>

#include "ui/app/AppFixture.h"

namespace {

class LineEndsTest : public AppTest {
protected:
    static void Type(MainWin* win, const char* text) {
        for (const char* p = text; *p != 0; ++p) {
            if (*p == '\n')
                ui::Key(win->TextView(), Qt::Key_Return);
            else
                ui::Key(win->TextView(), 0, Qt::NoModifier, QString(QChar::fromLatin1(*p)));
        }
    }
};

TEST_F(LineEndsTest, SavesKeepTheFilesLineEnd) {
    const std::string lf = WriteFile("lf.txt", "one\ntwo\n");
    MainWin* win = StartOn({lf});
    Type(win, "x\n");
    win->Command(kCmdSave);
    EXPECT_EQ(ReadAll(lf), "x\none\ntwo\n");

    // Save As and Block Save As keep the document's line end.
    const std::string other = dir_ + "/other.txt";
    dialogAnswers = {ChooseFile(other)};
    win->Command(kCmdSaveAs);
    EXPECT_EQ(ReadAll(other), "x\none\ntwo\n");
    win->TextView()->Editor().SetCaret(0, 0, false);
    win->TextView()->Editor().SetCaret(1, 1, true);
    const std::string block = dir_ + "/block.txt";
    dialogAnswers = {ChooseFile(block)};
    win->Command(kCmdBlockSaveAs);
    EXPECT_EQ(ReadAll(block), "x\no");

    // A DOS file opened in the same window goes back to CR LF.
    const std::string dos = WriteFile("dos.txt", "a\r\nb\r\n");
    dialogAnswers = {ChooseFile(dos)};
    win->Command(kCmdOpen);
    Type(win, "c\n");
    win->Command(kCmdSave);
    EXPECT_EQ(ReadAll(dos), "c\r\na\r\nb\r\n");

    // New gives LF again.
    win->Command(kCmdNew);
    Type(win, "n\nm");
    const std::string fresh = dir_ + "/fresh.txt";
    dialogAnswers = {ChooseFile(fresh)};
    win->Command(kCmdSave);
    EXPECT_EQ(ReadAll(fresh), "n\nm");
}

TEST_F(LineEndsTest, AlwaysWriteCrLfForcesCrLfAndIsKeptInTheSettings) {
    store.prepared.CRLF = 1;
    const std::string lf = WriteFile("lf.txt", "one\ntwo\n");
    MainWin* win = StartOn({lf});
    Type(win, "x");
    win->Command(kCmdSave);
    EXPECT_EQ(ReadAll(lf), "xone\r\ntwo\r\n");
    StopLast();
    EXPECT_EQ(store.written.CRLF, 1);
}

}  // namespace
