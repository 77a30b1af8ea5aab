// Commands 151 and 152 in the main window: the run from the menu command,
// opening found files at their matches, and the grep settings kept in the
// settings file.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>

#include "grep/GrepOptions.h"
#include "grep/ui/GrepDialog.h"
#include "grep/ui/GrepFlow.h"
#include "grep/ui/GrepIds.h"
#include "grep/ui/GrepWin.h"
#include "hex/ui/HexEdit.h"
#include "ui/app/AppFixture.h"

namespace {

// T must be the widget's own class or a base of it. findChild returns null when the name or the
// class does not fit, and the callers use the pointer unchecked.
template <class T>
T* Control(QDialog& dialog, int id) {
    return dialog.findChild<T*>(ControlName(id));
}

class GrepCommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        current_ = WriteFile("current.txt", "current text\r\n");
        // The last line has no line end and is 11 characters long, so a selection there has to
        // stop at column 11.
        text_ = WriteFile("found.txt", "one\r\ntwo needle\r\nthree\r\nlast needle");
        // The length is given because the leading zero bytes would end a C string at once: 3 zeros
        // and 6 letters make 9.
        bin_ = WriteFile("found.bin", std::string("\0\0\0needle", 9));
        // The search starts in the directory current at start-up.
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    // Answers the grep dialog: the text typed, then "&Run".
    DialogAnswer RunGrep(const std::string& text) {
        // The text is captured by value, since the answer is stored and runs after this function
        // has returned.
        return [text](QDialog& dialog) {
            auto* grep = dynamic_cast<GrepDialog*>(&dialog);
            EXPECT_NE(grep, nullptr);
            // EXPECT_NE does not stop the answer, so a wrong dialog is rejected here before its
            // controls are looked up.
            if (grep == nullptr) {
                return static_cast<int>(QDialog::Rejected);
            }
            Control<QComboBox>(dialog, kCtlGrepText)->setEditText(QString::fromStdString(text));
            Control<QPushButton>(dialog, kCtlGrepRun)->click();
            return dialog.result();
        };
    }
    // Opens entry row of the results window with "&Open file".
    static void OpenRow(MainWin* win, int row) {
        GrepWin* results = win->Grep()->Window();
        ASSERT_NE(results, nullptr);
        results->List()->setCurrentRow(row);
        results->Button(kCtlResultsOpen)->click();
        ui::Settle();
    }

    std::string current_;
    std::string text_;
    std::string bin_;
};

TEST_F(GrepCommandsTest, FoundFilesOpenAtTheirMatches) {
    MainWin* win = Start({"scrivo", current_}, &store);
    ASSERT_NE(win, nullptr);
    // The answer has to be queued before the command, which does not return until its dialog is
    // answered.
    dialogAnswers.push_back(RunGrep("needle"));
    win->Command(kCmdGrep);
    GrepWin* results = win->Grep()->Window();
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->List()->count(), 5);  // + found.bin, $3, - found.txt, line 2, line 4

    OpenRow(win, 3);
    EXPECT_EQ(win->CurrentFileName(), text_);
    EXPECT_FALSE(win->HexMode());
    const TextRange line2 = win->TextView()->Caret().Selection();
    EXPECT_EQ(line2.FromLine, 1);
    EXPECT_EQ(line2.FromCol, 0);
    EXPECT_EQ(line2.ToLine, 2);
    EXPECT_EQ(line2.ToCol, 0);
    EXPECT_EQ(win->TextView()->Caret().Line(), 1);

    // The same file again asks nothing and only moves the selection; on the
    // last line the selection runs to its end.
    OpenRow(win, 4);
    const TextRange last = win->TextView()->Caret().Selection();
    EXPECT_EQ(last.FromLine, 3);
    EXPECT_EQ(last.ToLine, 3);
    EXPECT_EQ(last.ToCol, 11);
    EXPECT_EQ(win->TextView()->Caret().Col(), 0);

    OpenRow(win, 1);
    EXPECT_EQ(win->CurrentFileName(), bin_);
    ASSERT_TRUE(win->HexMode());
    // The end is one past the last selected byte: 3 + 6 letters = 9.
    EXPECT_EQ(win->HexView()->SelStart(), 3);
    EXPECT_EQ(win->HexView()->SelEnd(), 9);
    EXPECT_TRUE(boxes.empty());
}

// A regular expression's raw match opens selected at its own length.
TEST_F(GrepCommandsTest, ARawMatchOfARegularExpressionOpensSelectedWhole) {
    MainWin* win = Start({"scrivo", current_}, &store);
    ASSERT_NE(win, nullptr);
    dialogAnswers.push_back([](QDialog& dialog) {
        // In "needle" from offset 3 the pattern takes "eedle", so the match starts at 4 and its 5
        // bytes end at 9.
        Control<QComboBox>(dialog, kCtlGrepText)->setEditText(QStringLiteral("e+dle"));
        Control<QCheckBox>(dialog, kCtlGrepRegex)->setChecked(true);
        Control<QPushButton>(dialog, kCtlGrepRun)->click();
        return dialog.result();
    });
    win->Command(kCmdGrep);
    GrepWin* results = win->Grep()->Window();
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->List()->count(), 5);
    EXPECT_EQ(results->List()->item(1)->text(), "  $00000004");
    OpenRow(win, 1);
    ASSERT_TRUE(win->HexMode());
    EXPECT_EQ(win->HexView()->SelStart(), 4);
    EXPECT_EQ(win->HexView()->SelEnd(), 9);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GrepCommandsTest, ShowSearchesReopensTheLastList) {
    MainWin* win = Start({"scrivo", current_}, &store);
    ASSERT_NE(win, nullptr);
    // The order matters: the action must exist before its menu is opened, and its state is read
    // with the menu open. A missing action passes as well as a disabled one.
    EXPECT_FALSE(ActionOf(win, kCmdShowSearches) != nullptr && ShowPopup(win, 2) != nullptr &&
                 ActionOf(win, kCmdShowSearches)->isEnabled());
    dialogAnswers.push_back(RunGrep("needle"));
    win->Command(kCmdGrep);
    ASSERT_NE(win->Grep()->Window(), nullptr);
    win->Grep()->Window()->close();
    ui::Settle();
    EXPECT_EQ(win->Grep()->Window(), nullptr);
    ShowPopup(win, 2);
    EXPECT_TRUE(ActionOf(win, kCmdShowSearches)->isEnabled());
    // No second dialog answer is queued, so the five entries must come from the list kept after
    // its window closed.
    win->Command(kCmdShowSearches);
    ASSERT_NE(win->Grep()->Window(), nullptr);
    EXPECT_EQ(win->Grep()->Window()->List()->count(), 5);
}

TEST_F(GrepCommandsTest, OptionsAndWindowPlaceAreKeptInTheSettings) {
    // The settings have to be prepared before Start, which hands them to the program.
    store.prepared.SOP = 1;
    store.prepared.grepFlags = kGrepCaseSensitive | kGrepFilesOnly;
    store.prepared.grepRect = {30, 40, 500, 300};
    store.prepared.filters = {{"Texts", "*.txt"}, {"All Files", "*.*"}};
    store.prepared.GREPTHREADS = 1;
    MainWin* win = Start({"scrivo", current_}, &store);
    ASSERT_NE(win, nullptr);
    // The stored thread count reaches the runs: one thread scans.
    EXPECT_EQ(win->Grep()->Options().scanThreads, 1u);
    // Shows that the answer ran; otherwise the checks inside it could be skipped unnoticed.
    bool shown = false;
    dialogAnswers.push_back([&](QDialog& dialog) {
        EXPECT_TRUE(Control<QCheckBox>(dialog, kCtlGrepCase)->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(dialog, kCtlGrepFilesOnly)->isChecked());
        auto* spec = Control<QComboBox>(dialog, kCtlGrepSpec);
        // The two stored filters fill the list, and the first one is the current text.
        EXPECT_EQ(spec->count(), 2);
        EXPECT_EQ(spec->currentText(), "*.txt");
        EXPECT_EQ(Control<QComboBox>(dialog, kCtlGrepPath)->currentText(),
                  QString::fromStdString(dir_));
        // Adds whole words to the two stored flags, which the written flags must show at the end.
        Control<QCheckBox>(dialog, kCtlGrepWords)->click();
        shown = true;
        return RunGrep("needle")(dialog);
    });
    win->Command(kCmdGrep);
    EXPECT_TRUE(shown);
    ASSERT_NE(win->Grep()->Window(), nullptr);
    EXPECT_EQ(win->Grep()->Window()->geometry(), QRect(30, 40, 500, 300));
    // The window is still open when the program stops, so its new place must be saved without the
    // test closing it first.
    win->Grep()->Window()->setGeometry(50, 60, 420, 240);
    StopLast();
    EXPECT_EQ(store.written.grepFlags, kGrepCaseSensitive | kGrepFilesOnly | kGrepWholeWords);
    EXPECT_EQ(store.written.grepRect, (WindowRect{50, 60, 420, 240}));
    EXPECT_EQ(store.written.GREPTHREADS, 1);
}

}  // namespace
