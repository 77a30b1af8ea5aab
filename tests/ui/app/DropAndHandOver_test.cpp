// Files dropped from a file manager, and the hand-over of a file between two
// running instances over their channel, both in one test process.
#include <sys/stat.h>
#include <unistd.h>

#include <QColor>
#include <QDialog>
#include <QDropEvent>
#include <QEventLoop>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/BMButtonN.h"
#include "hex/ui/HexEdit.h"
#include "platform/Memory.h"
#include "platform/ui/Beep.h"
#include "platform/ui/InstanceChannel.h"
#include "ui/app/AppFixture.h"
#include "ui/app/MemoryCgroup.h"

namespace {

class DropTest : public AppTest {
protected:
    // Drops the files on the main window's client area as a file manager
    // would: text/uri-list with the modifier keys held.
    static void Drop(MainWin* win, const std::vector<std::string>& paths,
                     Qt::KeyboardModifiers mods = {}) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& p : paths) {
            urls.append(QUrl::fromLocalFile(QString::fromStdString(p)));
        }
        data.setUrls(urls);
        ASSERT_TRUE(data.hasFormat("text/uri-list"));
        // Over the text view, delivered to the window, which finds the
        // widget that takes drops as it does for a real drag.
        QWidget* view = win->TextView() != nullptr ? static_cast<QWidget*>(win->TextView())
                                                   : static_cast<QWidget*>(win->HexView());
        const QPoint at = view->mapTo(win, view->rect().center());
        QWindow* window = ui::WindowOf(win);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, mods);
        QApplication::sendEvent(window, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::NoButton, mods);
        QApplication::sendEvent(window, &drop);
        ui::Settle();
    }
};

TEST_F(DropTest, OpensOnlyTheFirstFile) {
    const std::string first = WriteFile("first.txt", "one\r\n");
    const std::string second = WriteFile("second.txt", "two\r\n");
    MainWin* win = Start({});
    Drop(win, {first, second, dir_});
    EXPECT_EQ(win->CurrentFileName(), first);
    EXPECT_EQ(Line(win, 0), "one");
    EXPECT_EQ(win->windowTitle(), QString::fromStdString("Tarn Quillet:  " + first));
}

TEST_F(DropTest, DirectoryBeepsAndChangesNothing) {
    const std::string file = WriteFile("a.txt", "a\r\n");
    MainWin* win = Start({file});
    const int beeps = BeepCount();
    Drop(win, {MakeDir("folder")});
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(win->CurrentFileName(), file);
}

TEST_F(DropTest, ShiftInsertsAtTheCaret) {
    const std::string file = WriteFile("main.txt", "top\r\nbottom\r\n");
    const std::string part = WriteFile("part.txt", "mid1\r\nmid2\r\n");
    MainWin* win = Start({file});
    win->TextView()->Editor().SetCaret(0, 1, false);
    Drop(win, {part}, Qt::ShiftModifier);
    EXPECT_EQ(win->CurrentFileName(), file);
    EXPECT_EQ(Line(win, 0), "top");
    EXPECT_EQ(Line(win, 1), "mid1");
    EXPECT_EQ(Line(win, 2), "mid2");
    EXPECT_EQ(Line(win, 3), "bottom");
    EXPECT_TRUE(win->TextView()->IsModified());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DropTest, ShiftWithABinaryFileCannotInsert) {
    const std::string file = WriteFile("main.txt", "top\r\n");
    const std::string binary = WriteFile("b.bin", std::string("x\0y\r\n", 5));
    MainWin* win = Start({file});
    Drop(win, {binary}, Qt::ShiftModifier);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "b.bin\ncannot be inserted !\n\nFile is not a text file.");
    EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Insert file ...");
    EXPECT_EQ(boxes[0].Icon(), kMbIconStop);
    EXPECT_EQ(win->TextView()->Editor().LineCount(), 2);
}

TEST_F(DropTest, ChangedDocumentAsksFirst) {
    const std::string file = WriteFile("main.txt", "text\r\n");
    const std::string other = WriteFile("other.txt", "other\r\n");
    MainWin* win = Start({file});
    Activate(win);
    ui::Key(win->TextView(), Qt::Key_Z, Qt::NoModifier, "z");
    answers = {kIdCancel};
    Drop(win, {other});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Close file ...");
    EXPECT_EQ(win->CurrentFileName(), file);
    EXPECT_EQ(Line(win, 0), "ztext");

    answers = {kIdNo};
    Drop(win, {other});
    EXPECT_EQ(win->CurrentFileName(), other);
    EXPECT_FALSE(win->TextView()->IsModified());
}

TEST_F(DropTest, BinaryFileOffersHexModeAndKeepsTheDocument) {
    const std::string file = WriteFile("main.txt", "text\r\n");
    const std::string binary = WriteFile("data.bin", std::string("\0\1\2\3", 4));
    MainWin* win = Start({file});
    answers = {kIdNo};
    Drop(win, {binary});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "data.bin\nis not a text file !\n\nSwitch to Hex mode ?");
    EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Open file ...");
    EXPECT_EQ(boxes[0].Buttons(), kMbYesNo);
    EXPECT_EQ(win->CurrentFileName(), file);
    EXPECT_EQ(Line(win, 0), "text");
}

TEST_F(DropTest, VanishedFileReportsAndKeepsTheDocument) {
    const std::string file = WriteFile("main.txt", "text\r\n");
    MainWin* win = Start({file});
    Drop(win, {dir_ + "/gone.txt"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "gone.txt\ncannot be opened !\n\nFile is deleted or access is denied.\n"
              "No such file or directory");
    EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Open file ...");
    EXPECT_EQ(boxes[0].Icon(), kMbIconStop);
    EXPECT_EQ(win->CurrentFileName(), file);
    EXPECT_EQ(Line(win, 0), "text");
}

TEST_F(DropTest, CtrlDropOpensTheFileInTheOtherMode) {
    const std::string file = WriteFile("main.txt", "text\r\n");
    const std::string other = WriteFile("other.txt", "other\r\n");
    MainWin* win = Start({file});
    Drop(win, {other}, Qt::ControlModifier);
    EXPECT_EQ(win->CurrentFileName(), other);
    ASSERT_TRUE(win->HexMode());
    ASSERT_NE(win->HexView(), nullptr);
    EXPECT_EQ(win->HexView()->Doc().Size(), 7);
    EXPECT_EQ(win->TextView(), nullptr);
    EXPECT_EQ(win->Session().Document(), nullptr);
    EXPECT_EQ(win->windowTitle(), QString::fromStdString("Tarn Quillet:  " + other));

    // Back with Ctrl: text mode with the dropped file.
    Drop(win, {file}, Qt::ControlModifier);
    EXPECT_FALSE(win->HexMode());
    EXPECT_EQ(win->HexView(), nullptr);
    EXPECT_EQ(win->CurrentFileName(), file);
    EXPECT_EQ(Line(win, 0), "text");
    EXPECT_TRUE(boxes.empty());
}

using HandOverTest = AppTest;

TEST_F(HandOverTest, SecondStartHandsItsFileToTheRunningInstance) {
    const std::string first = WriteFile("first.txt", "first\r\n");
    const std::string second = WriteFile("second.txt", "second\r\n");
    MainWin* running = Start({first});
    ASSERT_NE(running, nullptr);
    running->showMinimized();
    ui::Settle();

    // The second start ends at once: no window of its own.
    EXPECT_EQ(Start({"-L5", second}), nullptr);
    for (int i = 0; i < 100 && running->CurrentFileName() != second; ++i) {
        ui::Settle();
    }
    EXPECT_EQ(running->CurrentFileName(), second);
    EXPECT_EQ(Line(running, 0), "second");
    EXPECT_FALSE(running->isMinimized());
    // The start line is not passed on.
    EXPECT_EQ(running->TextView()->Caret().Line(), 0);
}

TEST_F(HandOverTest, SameFileIsNotReopenedAndPrintFollows) {
    const std::string first = WriteFile("first.txt", "first\r\n");
    MainWin* running = Start({first});
    Activate(running);
    ui::Key(running->TextView(), Qt::Key_Q, Qt::NoModifier, "q");
    ASSERT_TRUE(running->TextView()->IsModified());
    running->showMinimized();
    ui::Settle();
    answers = {kIdNo};
    ASSERT_TRUE(HandOverFile(QByteArray::fromStdString(first), true));
    const std::string printed = dir_ + "/home/first.pdf";
    for (int i = 0; i < 100 && !std::filesystem::exists(printed); ++i) {
        ui::Settle();
    }
    // The print request arrived (without a printer: a PDF file), the window
    // stays an icon, and the changed document was asked about but kept.
    EXPECT_TRUE(std::filesystem::exists(printed));
    EXPECT_TRUE(running->isMinimized());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Line(running, 0), "qfirst");
}

TEST_F(HandOverTest, StartWithoutFileOpensASecondWindowSharingTheBackground) {
    MainWin* first = Start({});
    MainWin* second = Start({});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);

    const QColor red(200, 10, 20);
    second->SetBackgroundColor(red);
    for (int i = 0; i < 100 && first->BackgroundColor() != red; ++i) {
        ui::Settle();
    }
    EXPECT_EQ(first->BackgroundColor(), red);

    // After the second window is gone, a change reaches nobody else.
    StopLast();
    first->SetBackgroundColor(QColor(1, 2, 3));
    ui::Settle();
    EXPECT_EQ(first->BackgroundColor(), QColor(1, 2, 3));
}

}  // namespace

namespace {

// Loading needs the file's size and a reserve of free memory.
class LowMemory {
public:
    explicit LowMemory(int64_t bytes) { SetFreeMemoryForTesting(bytes); }
    ~LowMemory() { SetFreeMemoryForTesting(-1); }
    LowMemory(const LowMemory&) = delete;
    LowMemory& operator=(const LowMemory&) = delete;
};

TEST_F(DropTest, TooLittleMemoryToInsertOrOpen) {
    const std::string file = WriteFile("main.txt", "top\r\n");
    const std::string part = WriteFile("part.txt", "more\r\n");
    MainWin* win = Start({file});
    LowMemory low(1000);
    Drop(win, {part}, Qt::ShiftModifier);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\nCannot insert more text !");
    EXPECT_EQ(win->TextView()->Editor().LineCount(), 2);

    answers = {kIdNo};
    Drop(win, {part});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "part.txt\nis to large for the text editor !\n\nSwitch to Hex mode ?");
    EXPECT_EQ(win->CurrentFileName(), file);
}

TEST_F(DropTest, HandedOverFileAndNoMemoryLeaveTheDocument) {
    const std::string file = WriteFile("main.txt", "top\r\n");
    const std::string other = WriteFile("other.txt", "other\r\n");
    MainWin* win = Start({file});
    LowMemory low(1000);
    win->OpenHandedOverFile(QByteArray::fromStdString(other), false);
    // Trying text and then the hexadecimal view asks nothing.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(win->CurrentFileName(), other);
    EXPECT_TRUE(win->HexMode());
}

// A file handed over while a dialog runs its own message loop waits until
// the dialog has closed: opening it inside that loop would replace the view
// and the document the dialog's caller still works on.
TEST_F(DropTest, HandedOverFileWaitsForAnOpenDialog) {
    const std::string file = WriteFile("main.txt", "top\r\n");
    const std::string other = WriteFile("other.txt", "other\r\n");
    MainWin* win = Start({file});
    QDialog dialog(win);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    win->OpenHandedOverFile(QByteArray::fromStdString(other), false);
    EXPECT_EQ(win->CurrentFileName(), file);
    dialog.close();
    for (int i = 0; i < 50 && win->CurrentFileName() != other; ++i) {
        QEventLoop wait;
        QTimer::singleShot(20, &wait, &QEventLoop::quit);
        wait.exec();
    }
    EXPECT_EQ(win->CurrentFileName(), other);
}

}  // namespace

namespace {

using CtrlDropTest = DropTest;

TEST_F(CtrlDropTest, CtrlDropOfABinaryFileInHexModeLeavesAnEmptyText) {
    const std::string text = WriteFile("main.txt", "text\r\n");
    const std::string binary = WriteFile("data.bin", std::string("a\0b", 3));
    MainWin* win = Start({text});
    Drop(win, {text}, Qt::ControlModifier);
    ASSERT_TRUE(win->HexMode());
    answers = {kIdNo};  // stay in text mode
    Drop(win, {binary}, Qt::ControlModifier);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "data.bin\nis not a text file !\n\nSwitch to Hex mode ?");
    EXPECT_FALSE(win->HexMode());
    EXPECT_EQ(win->CurrentFileName(), "[noname]");
    ASSERT_NE(win->TextView(), nullptr);
    EXPECT_TRUE(win->TextView()->Editor().IsEmpty());
    ui::Key(win->TextView(), 0, Qt::NoModifier, "k");
    EXPECT_EQ(Line(win, 0), "k");
}

}  // namespace

namespace {

using HandOverFailTest = AppTest;

constexpr unsigned kFreezeSeconds = 20;

// A handed-over name that neither mode can show (gone, a FIFO without a
// writer, a directory) is reported with the open error and leaves the
// document as it was; the FIFO is never waited on.
TEST_F(HandOverFailTest, HandedOverFileThatCannotBeReadIsReportedAndLeavesTheDocument) {
    const std::string file = WriteFile("main.txt", "top\r\n");
    const std::string fifo = dir_ + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    MainWin* win = Start({file});
    for (const std::string& name : {dir_ + "/gone.txt", fifo, MakeDir("folder")}) {
        boxes.clear();
        alarm(kFreezeSeconds);  // a blocking open ends the test program instead of hanging it
        win->OpenHandedOverFile(QByteArray::fromStdString(name), false);
        alarm(0);
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("cannot be opened !")))
            << boxes[0].text.toStdString();
        EXPECT_FALSE(win->HexMode()) << name;
        EXPECT_EQ(win->CurrentFileName(), file) << name;
        EXPECT_EQ(Line(win, 0), "top") << name;
    }
}

}  // namespace

namespace {

// Under a control group's memory limit, inserting a file larger than the
// room the group leaves is refused before a byte is read, although the
// system as a whole has the memory.
TEST_F(DropTest, InsertBeyondTheControlGroupsLimitIsRefused) {
    constexpr int64_t kMiB = 1024 * 1024;
    const std::string file = WriteFile("main.txt", "top\r\n");
    std::string big;
    const std::string line(78, 'b');
    while (big.size() < static_cast<size_t>(96 * kMiB)) {
        big += line + "\r\n";
    }
    const std::string part = WriteFile("big.txt", big);
    big.clear();
    big.shrink_to_fit();
    MainWin* win = Start({file});
    {
        memcg::LimitedGroup group(64 * kMiB);
        if (!group.Reason().empty()) {
            GTEST_SKIP() << "no control group could be made: " << group.Reason();
        }
        SetFreeMemoryForTesting(-1);  // measured afresh, inside the group
        ASSERT_LT(FreeMemory(), 64 * kMiB);
        Drop(win, {part}, Qt::ShiftModifier);
    }
    SetFreeMemoryForTesting(-1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\nCannot insert more text !");
    EXPECT_EQ(win->TextView()->Editor().LineCount(), 2);
    EXPECT_EQ(Line(win, 0), "top");
}

}  // namespace
