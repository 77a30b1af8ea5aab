// The undo levels in the window: one level as it always was (no Redo, a
// second Ctrl+Z redoes), More Options setting the levels, and above one
// level Undo and Redo from their keys and the Edit menu, a replace of every
// match as one step, and an Undo without memory saying so.
#include <QComboBox>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "settings/ui/OptionsDialog.h"
#include "text/UndoHistory.h"
#include "ui/app/AppFixture.h"

namespace {

// Drives the undo levels through the window as a user would, with keys, menu commands and dialogs.
// A test sets the number of levels in the prepared settings, starts on a small file, edits it, and
// after each Undo or Redo compares the whole text, joined into one string. Answers for dialogs and
// message boxes are queued before the command that opens them, because the command runs the dialog
// before it returns.
constexpr int kEditPopup = 1;
constexpr int kFindCombo = 241;
constexpr int kReplaceCombo = 242;
constexpr int kConfirmBox = 251;
constexpr int kDialogOk = 1;

class UndoLevelsTest : public AppTest {
protected:
    // The levels go into the prepared settings before the start, which reads them. It also sets
    // view_, which the typing and text helpers use, so a test calls this first.
    MainWin* StartWithLevels(int16_t levels, const std::string& text) {
        store.prepared.UNDO = levels;
        MainWin* win = StartOn({WriteFile("doc.txt", text)});
        view_ = win->TextView();
        return win;
    }
    // Sends one key event per character, with key code 0 and the character as its text, so joining
    // a run of typing into one step is left to the editor.
    void Type(const QString& text) {
        for (const QChar ch : text)
            ui::Key(view_, 0, Qt::NoModifier, QString(ch));
    }
    void Keys(int key, Qt::KeyboardModifiers mods) { ui::Key(view_, key, mods); }
    // Joins the lines with a bar. A final line break shows as a bar at the end, so "abc" and a
    // break read "abc|".
    std::string Text(MainWin* win) const {
        std::string text;
        for (int32_t i = 0; i < view_->Editor().LineCount(); ++i)
            text += (i > 0 ? "|" : "") + Line(win, i);
        return text;
    }
    // Opens the Edit menu before looking up Redo, then closes it again, since ui::Key sends keys
    // to an open popup instead of the text.
    static QAction* RedoItem(MainWin* win) {
        QMenu* edit = ShowPopup(win, kEditPopup);
        edit->close();
        return FindCommandAction(*edit, kCmdRedo);
    }

    TxtEdit* view_ = nullptr;
    const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Qt::KeyboardModifiers kAlt = Qt::AltModifier;
    const Qt::KeyboardModifiers kAltShift = Qt::AltModifier | Qt::ShiftModifier;
};

TEST_F(UndoLevelsTest, OneLevelIsAsItWasAndMoreOptionsSetsTheLevels) {
    MainWin* win = StartWithLevels(1, "abc\n");
    EXPECT_FALSE(RedoItem(win)->isVisible());
    // The column comes first, then the line: this is the end of "abc".
    view_->Editor().SetCaret(3, 0, false);
    Type("de");
    view_->Editor().SetCaret(0, 0, false);
    Type("x");
    Keys(Qt::Key_Z, kCtrl);
    // Moving the caret ended the first run of typing, so only the "x" is taken back and "de"
    // stays.
    EXPECT_EQ(Text(win), "abcde|");
    Keys(Qt::Key_Z, kCtrl);
    EXPECT_EQ(Text(win), "xabcde|") << "the second Ctrl+Z redoes";
    Keys(Qt::Key_Z, kCtrlShift);
    Keys(Qt::Key_Backspace, kAltShift);
    EXPECT_EQ(Text(win), "xabcde|") << "no Redo at one level";

    dialogAnswers = {[](QDialog& dialog) {
        dialog.findChild<QSpinBox*>(ControlName(kCtlUndoLevels))->setValue(50);
        dialog.findChild<QAbstractButton*>(ControlName(kDialogOk))->click();
        return dialog.result();
    }};
    win->Command(kCmdMoreOptions);
    EXPECT_EQ(win->Settings().UNDO, 50);
    EXPECT_EQ(win->Session().Document()->UndoLevels(), 50) << "at once, for the document shown";
    EXPECT_TRUE(RedoItem(win)->isVisible());
    // Redo is now shown but greyed, as there is nothing to redo.
    EXPECT_FALSE(RedoItem(win)->isEnabled());
    win->close();
    StopLast();
    EXPECT_EQ(store.written.UNDO, 50);
}

TEST_F(UndoLevelsTest, ManyLevelsUndoAndRedoFromTheKeysAndTheMenu) {
    MainWin* win = StartWithLevels(50, "one\ntwo\n");
    view_->Editor().SetCaret(3, 0, false);
    Type(" alpha");  // one step: a run of typing
    view_->Editor().SetCaret(0, 1, false);
    Type("beta");
    Keys(Qt::Key_Backspace, Qt::NoModifier);
    Keys(Qt::Key_Backspace, Qt::NoModifier);  // a run of Backspace
    // The text after 0, 1, 2 and 3 steps: typing " alpha", typing "beta", and two Backspaces that
    // count as one. Each Undo below goes one index down, each Redo one up.
    const std::vector<std::string> steps = {"one|two|", "one alpha|two|", "one alpha|betatwo|",
                                            "one alpha|betwo|"};
    ASSERT_EQ(Text(win), steps[3]);
    Keys(Qt::Key_Z, kCtrl);
    EXPECT_EQ(Text(win), steps[2]);
    Keys(Qt::Key_Backspace, kAlt);
    EXPECT_EQ(Text(win), steps[1]);
    win->Command(kCmdUndo);
    EXPECT_EQ(Text(win), steps[0]);
    // Three steps were made and three taken back, so nothing is left to undo although 50 levels
    // are allowed.
    EXPECT_FALSE(win->TextView()->Editor().CanUndo());
    EXPECT_TRUE(RedoItem(win)->isEnabled());
    Keys(Qt::Key_Z, kCtrlShift);
    EXPECT_EQ(Text(win), steps[1]);
    Keys(Qt::Key_Backspace, kAltShift);
    EXPECT_EQ(Text(win), steps[2]);
    win->Command(kCmdRedo);
    EXPECT_EQ(Text(win), steps[3]);
    EXPECT_FALSE(RedoItem(win)->isEnabled());
    // A reload (here another file) starts without a history.
    dialogAnswers = {ChooseFile(WriteFile("other.txt", "x\n"))};
    answers = {kIdNo};  // do not save the changes
    win->Command(kCmdOpen);
    EXPECT_FALSE(win->TextView()->Editor().CanUndo());
    // The history went with the old file, but the number of levels holds for the new one.
    EXPECT_EQ(win->Session().Document()->UndoLevels(), 50);
}

TEST_F(UndoLevelsTest, AReplaceOfEveryMatchIsOneStepAndAnUndoWithoutMemorySaysSo) {
    MainWin* win = StartWithLevels(50, "a cat\nthe cat sat on a cat\n");
    dialogAnswers = {[](QDialog& dialog) {
        dialog.findChild<QComboBox*>(ControlName(kFindCombo))->setEditText("cat");
        dialog.findChild<QComboBox*>(ControlName(kReplaceCombo))->setEditText("dog");
        auto* confirm = dialog.findChild<QAbstractButton*>(ControlName(kConfirmBox));
        // A click toggles the box, so it is clicked only when it is checked.
        if (confirm != nullptr && confirm->isChecked())
            confirm->click();
        dialog.findChild<QAbstractButton*>(ControlName(kDialogOk))->click();
        return dialog.result();
    }};
    win->Command(kCmdReplace);
    ASSERT_EQ(Text(win), "a dog|the dog sat on a dog|");
    // Makes the next Undo fail for lack of memory; -1 ends this again, or the second Ctrl+Z would
    // fail too.
    FailUndoAllocationAfterForTesting(0);
    // Emptied so that the count below covers just the message from the failed Undo.
    boxes.clear();
    Keys(Qt::Key_Z, kCtrl);
    FailUndoAllocationAfterForTesting(-1);
    EXPECT_EQ(Text(win), "a dog|the dog sat on a dog|");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\nNot enough memory to undo !\n\nThe text is as it was.");
    // The failed Undo did not use up its step, so the same key now takes back all three
    // replacements.
    Keys(Qt::Key_Z, kCtrl);
    EXPECT_EQ(Text(win), "a cat|the cat sat on a cat|") << "every replacement in one Undo";
}

}  // namespace
