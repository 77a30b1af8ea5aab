// The main window over a document backed by its file, its index held back
// so that it still runs: the progress on the status line, the commands that
// need lines not found yet wait for them (or not, when the wait is
// cancelled), a file changed under the document is told once with the
// reload offered, and an index that finds the file is no text asks about
// hex mode.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "app/LargeTextFlows.h"
#include "app/MainWin.h"
#include "search/ui/GoToDialog.h"
#include "text/FileIndex.h"
#include "text/TextDocument.h"
#include "text/ui/IndexWaitDialog.h"
#include "textview/ui/TxtEdit.h"
#include "ui/app/AppFixture.h"

namespace {

constexpr int kLines = 80000;  // about 2 MiB

class LargeTextTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Files above 1 MiB are backed by their file (as set in More
        // Options); the index finds 4 KiB and then waits until the test lets
        // it go on.
        store.prepared.LARGEMB = 1;
        SetFileIndexPartsForTesting(4096, 65536, 2);
        HoldFileIndexForTesting(true);
    }
    void TearDown() override {
        HoldFileIndexForTesting(false);
        AppTest::TearDown();
        SetFileIndexPartsForTesting(0, 0, 0);
        TextDocument::SetBackedAbove(0);
    }
    MainWin* Open(const std::string& file) { return Start({file}, &store); }

    // A log of kLines numbered lines, with extra at the end.
    std::string Log(const std::string& extra = {}) {
        std::string text;
        for (int i = 1; i <= kLines; ++i) {
            text += "line " + std::to_string(i) + " of the log\n";
        }
        return WriteFile("big.log", text + extra);
    }

    // Lets the index go on while the wait dialog is up, as a user who waits.
    static int LetTheIndexGoOn(QDialog& dialog) {
        HoldFileIndexForTesting(false);
        EXPECT_NE(dynamic_cast<IndexWaitDialog*>(&dialog), nullptr);
        return QDialog::Accepted;
    }

    // Waits up to ten seconds (a sanitizer build is slow) for done,
    // handling events meanwhile.
    template <class Done>
    static bool Within(Done done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return done();
    }
};

TEST_F(LargeTextTest, TheStatusLineShowsTheIndexUntilItIsDone) {
    MainWin* win = Open(Log());
    TextDocument* doc = win->Session().Document();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->IsFileBacked());
    ASSERT_TRUE(doc->Indexing());
    EXPECT_LT(doc->LineCount(), kLines);
    EXPECT_TRUE(Within([&] { return win->Status().progress.startsWith("Reading the lines: "); }));
    HoldFileIndexForTesting(false);
    EXPECT_TRUE(Within([&] { return !doc->Indexing(); }));
    EXPECT_EQ(doc->LineCount(), kLines + 1);
    EXPECT_TRUE(Within([&] { return win->Status().progress.isEmpty(); }));
    EXPECT_TRUE(boxes.empty());
}

// Go to a line past those found: the range shows what the file will have,
// the wait runs until the line is there, and the caret goes to it.
TEST_F(LargeTextTest, GoToPastTheLinesFoundWaitsForThem) {
    MainWin* win = Open(Log());
    ASSERT_TRUE(win->Session().Document()->Indexing());
    dialogAnswers = {[](QDialog& dialog) {
                         auto& goTo = dynamic_cast<GoToDialog&>(dialog);
                         EXPECT_TRUE(goTo.RangeLabel()->text().startsWith("( 1 ... "));
                         goTo.Combo()->setEditText(QStringLiteral("79000"));
                         goTo.accept();
                         return static_cast<int>(QDialog::Accepted);
                     },
                     LetTheIndexGoOn};
    win->Command(kCmdGoTo);
    EXPECT_EQ(win->TextView()->Caret().Line(), 78999);
    EXPECT_EQ(Line(win, 78999), "line 79000 of the log");
}

// A line to open at (the command line's, a recent file's, a found one's)
// waits for the index as Go To does.
TEST_F(LargeTextTest, TheLineToOpenAtWaitsForTheIndex) {
    const std::string file = Log();
    dialogAnswers = {LetTheIndexGoOn};
    MainWin* win = Start({file, "-L79000"}, &store);
    EXPECT_TRUE(dialogAnswers.empty());
    EXPECT_EQ(win->TextView()->Caret().Line(), 78999);
    EXPECT_EQ(Line(win, 78999), "line 79000 of the log");
}

// Search, save and the other commands of the whole file wait for it; a wait
// cancelled runs none of them.
TEST_F(LargeTextTest, CommandsOfTheWholeFileWaitOrAreCancelled) {
    const std::string file = Log("the needle\n");
    MainWin* win = Open(file);
    ui::Key(win->TextView(), 0, Qt::NoModifier, "x");
    // Cancelled: nothing is saved.
    dialogAnswers = {[](QDialog&) { return static_cast<int>(QDialog::Rejected); }};
    win->Command(kCmdSave);
    EXPECT_TRUE(win->Session().Document()->IsModified());
    EXPECT_EQ(ReadAll(file).substr(0, 6), "line 1");
    // Waited for: the end of the file is its end, and the save is whole.
    dialogAnswers = {LetTheIndexGoOn};
    win->Command(kCmdEndOfFile);
    EXPECT_EQ(win->TextView()->Caret().Line(), kLines + 1);
    win->Command(kCmdSave);
    EXPECT_FALSE(win->Session().Document()->IsModified());
    const std::string saved = ReadAll(file);
    EXPECT_EQ(saved.substr(0, 7), "xline 1");
    EXPECT_EQ(saved.substr(saved.size() - 11), "the needle\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LargeTextTest, AFileChangedUnderTheDocumentOffersTheReloadOnce) {
    const std::string file = Log();
    MainWin* win = Open(file);
    Activate(win);
    HoldFileIndexForTesting(false);
    ASSERT_TRUE(Within([&] { return !win->Session().Document()->Indexing(); }));
    ASSERT_EQ(::truncate(file.c_str(), 1000), 0);
    answers = {kIdNo};
    EXPECT_TRUE(Within([&] { return !boxes.empty(); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.indexOf("was changed by another program"), -1);
    EXPECT_EQ(Line(win, 20000), "") << "a line that cannot be vouched for shows as empty";
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(boxes.size(), 1u) << "told once";
}

TEST_F(LargeTextTest, AnIndexThatFindsNoTextAsksAboutHexMode) {
    const std::string file = Log(std::string("binary\0data\n", 12));
    MainWin* win = Open(file);
    answers = {kIdYes};
    HoldFileIndexForTesting(false);
    EXPECT_TRUE(Within([&] { return win->HexMode(); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.indexOf("is not a text file"), -1);
    EXPECT_EQ(win->CurrentFileName(), file);
}

}  // namespace
