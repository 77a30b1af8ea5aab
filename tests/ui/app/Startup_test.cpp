// The start-up sequence and shutdown order with real files: the command
// line, the first document, the start line and the settings seam.
#include <gtest/gtest.h>

#include "app/ErrorReport.h"
#include "editor/ui/HelpWindow.h"
#include "ui/app/AppFixture.h"

namespace {

// Starts the editor with real files and checks the window that comes up, then ends it and checks
// what it left behind. A test first writes its files and fills the prepared settings in the store,
// since both have to be there before the start, then reads the caret, title, status line and
// menus. StopLast destroys the running instance, and only then are the settings written, so checks
// on what was stored come after it. Loops stop each instance before starting the next, and queued
// answers stand in for the user at message boxes.
std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "line " + std::to_string(i) + "\r\n";
    }
    return text;
}

using StartupTest = AppTest;

TEST_F(StartupTest, FileAndStartLinePlaceTheCaret) {
    const std::string path = WriteFile("notes.txt", Lines(30));
    // The option is taken before or after the file name, with a large or a small L.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-L25", path}, std::vector<std::string>{path, "-l25"}}) {
        MainWin* win = Start(args);
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(win->CurrentFileName(), path);
        EXPECT_EQ(win->objectName(), "SCRIVOE");
        EXPECT_EQ(win->windowTitle(), QString::fromStdString("Tarn Quillet:  " + path));
        ASSERT_NE(win->TextView(), nullptr);
        EXPECT_EQ(win->TextView()->objectName(), "TxtEdit");
        // Caret lines count from 0 and the option from 1, so -L25 gives 24 here, while the status
        // line shows 25:1 again.
        EXPECT_EQ(win->TextView()->Caret().Line(), 24);
        EXPECT_EQ(win->TextView()->Caret().Col(), 0);
        EXPECT_EQ(win->Status().caret.Text(), "    25:1");
        EXPECT_EQ(win->TextView()->Editor().LineCount(), 31);
        // Nine lines of 8 bytes and 21 of 9 make 261 bytes, right-justified to eight characters.
        EXPECT_TRUE(win->Status().fileInfo.startsWith(
            QString::number(Lines(30).size()).rightJustified(8) + " Bytes"))
            << win->Status().fileInfo.toStdString();
        StopLast();
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StartupTest, BadStartLinesAreIgnored) {
    const std::string path = WriteFile("notes.txt", Lines(30));
    // Zero, a negative number, a number with a letter after it and no number at all: in each case
    // the caret stays on the first line.
    for (const char* option : {"-L0", "-L-3", "-L12x", "-L"}) {
        MainWin* win = Start({option, path});
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(win->TextView()->Caret().Line(), 0) << option;
        StopLast();
    }
}

TEST_F(StartupTest, NoCaretMoveWhenEveryLineIsEmpty) {
    const std::string path = WriteFile("blank.txt", "\r\n\r\n\r\n");
    MainWin* win = Start({"-L2", path});
    EXPECT_EQ(win->TextView()->Caret().Line(), 0);
}

TEST_F(StartupTest, MissingOrUnreadableFileGivesNonameSilently) {
    // The length is given because the text holds a NUL byte; without it the string would end after
    // "ab" and the file would be plain text.
    const std::string binary = WriteFile("data.bin", std::string("ab\0cd\r\n", 7));
    for (const std::string& path : {dir_ + "/missing.txt", binary}) {
        MainWin* win = Start({path});
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(win->CurrentFileName(), "[noname]");
        EXPECT_EQ(win->windowTitle(), "Tarn Quillet:  [noname]");
        EXPECT_TRUE(win->TextView()->Editor().IsEmpty());
        EXPECT_EQ(win->TextView()->Editor().LineCount(), 1);
        EXPECT_TRUE(win->Status().fileInfo.isEmpty());
        StopLast();
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StartupTest, EmptyFileKeepsItsName) {
    const std::string path = WriteFile("empty.txt", "");
    MainWin* win = Start({path});
    // Unlike a missing file, one of zero bytes counts as opened: the text is empty but the name is
    // not [noname].
    EXPECT_EQ(win->CurrentFileName(), path);
    EXPECT_TRUE(win->TextView()->Editor().IsEmpty());
}

TEST_F(StartupTest, EmptyTokenEndsTheCommandLine) {
    const std::string path = WriteFile("a.txt", "x\r\n");
    const CommandLine line = ReadCommandLine(std::vector<std::string>{path, "", "-P"});
    // The -P stands after the empty token and so is not read; the file before it still opens.
    EXPECT_FALSE(line.PrintOnStart);
    MainWin* win = Start({path, "", "-P"});
    EXPECT_EQ(win->CurrentFileName(), path);
}

TEST_F(StartupTest, NamedFileMakesItsDirectoryCurrent) {
    MakeDir("sub");
    const std::string path = WriteFile("sub/in.txt", "text\r\n");
    Start({path});
    // With a null buffer getcwd allocates the result itself, so the test has to free it.
    char* cwd = getcwd(nullptr, 0);
    EXPECT_EQ(std::string(cwd), dir_ + "/sub");
    std::free(cwd);
}

TEST_F(StartupTest, RestoresLastFileOnlyWhenNoneIsNamed) {
    const std::string last = WriteFile("last.txt", "one\r\ntwo\r\n");
    const std::string other = WriteFile("other.txt", "x\r\n");
    // The first entry is the one a start without a file name opens.
    store.prepared.recentFiles = {last, other};
    store.prepared.recentLines = {1, 0};

    MainWin* win = Start({}, &store);
    EXPECT_EQ(win->CurrentFileName(), last);
    // The recent files are in the File menu, numbered.
    QAction* first = ActionOf(win, kCmdRecentFirst);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QString::fromStdString("&1 " + last));
    ASSERT_NE(ActionOf(win, kCmdRecentFirst + 1), nullptr);
    // Two recent files take the first two command numbers, and the third has no action.
    EXPECT_EQ(ActionOf(win, kCmdRecentFirst + 2), nullptr);
    StopLast();

    win = Start({other}, &store);
    EXPECT_EQ(win->CurrentFileName(), other);
    StopLast();

    // With FIL at 0 a start without a file name ignores the recent files, which are still
    // prepared.
    store.prepared.FIL = 0;
    win = Start({}, &store);
    EXPECT_EQ(win->CurrentFileName(), "[noname]");
}

TEST_F(StartupTest, SettingsAreReadOnceAndWrittenAtDestruction) {
    store.prepared.TAB = 40;  // clamped to 16
    store.prepared.IND = 0;
    MainWin* win = Start({}, &store);
    EXPECT_EQ(store.reads, 1);
    EXPECT_EQ(win->TabWidth(), 16);
    // A tab width's command is the base plus the width, so 16 is the checked item and base plus 4
    // sets a width of 4.
    EXPECT_TRUE(ActionOf(win, kCmdTabBase + 16)->isChecked());
    EXPECT_FALSE(win->TextView()->Editor().AutoIndent());
    EXPECT_FALSE(ActionOf(win, kCmdAutoIndent)->isChecked());
    win->Command(kCmdTabBase + 4);
    EXPECT_EQ(win->TextView()->Layout().TabSize(), 4);
    // The new width already holds in the layout, but nothing is stored while the window lives.
    EXPECT_EQ(store.writes, 0);
    StopLast();
    EXPECT_EQ(store.writes, 1);
    // The width chosen during the run is stored, not the 40 that was read or the 16 it was clamped
    // to.
    EXPECT_EQ(store.written.TAB, 4);
    EXPECT_EQ(store.written.IND, 0);
}

TEST_F(StartupTest, ShutdownClosesTheHelpWindow) {
    MainWin* win = Start({});
    win->Command(kCmdHelpIndex);
    ASSERT_NE(HelpWindow::Instance(), nullptr);
    EXPECT_TRUE(HelpWindow::Instance()->isVisible());
    StopLast();
    // The window may be gone or just hidden; the null test comes first so that isVisible is not
    // called on a null pointer.
    EXPECT_TRUE(HelpWindow::Instance() == nullptr || !HelpWindow::Instance()->isVisible());
}

TEST_F(StartupTest, CloseAsksAboutChangesAndCancelKeepsTheWindow) {
    const std::string path = WriteFile("keep.txt", "abc\r\n");
    MainWin* win = Start({path});
    Activate(win);
    ui::Key(win->TextView(), Qt::Key_X, Qt::NoModifier, "x");
    ASSERT_TRUE(win->TextView()->IsModified());
    answers = {kIdCancel};
    // Cancel makes close() return false and leaves the window open, so the same window can be
    // closed again below with No.
    EXPECT_FALSE(win->close());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Close file ...");
    EXPECT_EQ(
        boxes[0].text,
        "File keep.txt\n was changed !\nAll changes will be lost without saving.\nSave now ?");
    EXPECT_EQ(boxes[0].Buttons(), kMbYesNoCancel);
    EXPECT_EQ(boxes[0].Icon(), kMbIconQuestion);
    answers = {kIdNo};
    EXPECT_TRUE(win->close());
}

TEST(RunTimeError, BoxTextAndCaption) {
    std::vector<MessageBoxRequest> seen;
    // This test has no fixture, so it installs its own handler. The list is declared first because
    // the handler writes to it by reference and must not outlive it.
    ScopedDialogHandlers handlers([&](const MessageBoxRequest& r) {
        seen.push_back(r);
        return kIdOk;
    });
    ShowRunTimeError(kRunErrorUnhandled);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].owner, nullptr);
    EXPECT_EQ(seen[0].text, "Error-Number: 1\r\rThe program exits now!");
    EXPECT_EQ(seen[0].caption, "Tarn Quillet: Error ...");
    EXPECT_EQ(seen[0].flags, kMbOk | kMbIconStop);
}

}  // namespace

namespace {

using StartupSettingsTest = AppTest;

TEST_F(StartupSettingsTest, WindowPlacementAndColoursFollowTheirSwitches) {
    store.prepared.windowRect = QRect(30, 40, 520, 380);
    store.prepared.backColor = QColor(10, 20, 30);
    store.prepared.COL = 1;
    MainWin* win = Start({}, &store);
    EXPECT_EQ(win->geometry().size(), QSize(640, 420));  // the fixture resized it after the start
    EXPECT_EQ(win->BackgroundColor(), QColor(10, 20, 30));
    StopLast();
    // The size at the end is stored, 640 by 420, not the 520 by 380 that was prepared.
    EXPECT_EQ(store.written.windowRect->size(), QSize(640, 420));

    store.prepared.COL = 0;
    store.prepared.SIZ = 0;
    // Built directly and not through Start, because the fixture's resize would hide the size the
    // program itself chose.
    auto app = std::make_unique<EditorApp>(&store);
    ASSERT_EQ(app->Start(ReadCommandLine(std::vector<std::string>{})),
              EditorApp::StartResult::Running);
    // The colour is still prepared, but with COL at 0 it is not used.
    EXPECT_NE(app->Window()->BackgroundColor(), QColor(10, 20, 30));
    // Without the size switch: the default size, where the window manager puts it.
    EXPECT_EQ(app->Window()->geometry().size(), QSize(600, 400));
    // The old instance has to go first: assigning a new one directly would construct it while the
    // old one was still alive.
    app.reset();

    store.prepared.SIZ = 1;
    app = std::make_unique<EditorApp>(&store);
    ASSERT_EQ(app->Start(ReadCommandLine(std::vector<std::string>{})),
              EditorApp::StartResult::Running);
    EXPECT_EQ(app->Window()->geometry().size(), QSize(520, 380));
}

}  // namespace

namespace {

using ShutdownTest = AppTest;

TEST_F(ShutdownTest, ExitCommandClosesAndEndsTheLoop) {
    MainWin* win = Start({}, &store);
    int closed = 0;
    // The lambda holds a reference to the local counter, which is valid because StopLast destroys
    // the window before the test returns.
    QObject::connect(win, &MainWin::Closed, [&closed] { ++closed; });
    win->Command(kCmdExit);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(win->isVisible());
    // The settings are written only when the window is destroyed.
    EXPECT_EQ(store.writes, 0);
    StopLast();
    EXPECT_EQ(store.writes, 1);
}

}  // namespace
