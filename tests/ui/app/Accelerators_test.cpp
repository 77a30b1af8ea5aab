// The accelerators of table 300 act only when their menu item would be
// enabled: a grayed item sends no command, and neither does its key.
#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "editor/ui/HelpWindow.h"
#include "hex/ui/HexEdit.h"
#include "platform/ui/Clipboard.h"
#include "ui/app/AppFixture.h"

namespace {

// Runs every accelerator of the table against three prepared document states and compares the
// commands that a hook in MainWin reports with the row's expectation. Open builds the state in a
// fresh editor instance and empties the record last, so only the key sent afterwards counts. With
// 18 rows and three states the main test starts 54 instances, one after the other. The paste test
// works differently: it keeps one instance and checks the text, the selection and the modified
// flag instead of the record.
constexpr int kFindTextBox = 241;
constexpr int kOkButton = 1;

enum class State {
    EmptyText,  // an empty document: nothing selected, to undo or searched
    ReadyText,  // text, a selection, something to undo, text on the clipboard, a search made
    IdleHex,    // hex mode without changes, selection or search
};

// One row holds a key and one expectation for each State. A new State needs its own column here
// and its own branch in the test's choice of column, which otherwise falls through to
// actsInIdleHex.
struct AcceleratorCase {
    int key;
    Qt::KeyboardModifiers mods;
    int command;
    bool actsOnEmptyText;
    bool actsOnReadyText;
    bool actsInIdleHex;  // commands without an item in menu 201 pass and do nothing there
};

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kAlt = Qt::AltModifier;

// Every entry of table 300.
const AcceleratorCase kTable300[] = {
    {Qt::Key_O, kCtrl, kCmdOpen, true, true, true},
    {Qt::Key_S, kCtrl, kCmdSave, true, true, true},
    {Qt::Key_P, kCtrl, kCmdPrint, false, true, true},
    {Qt::Key_Z, kCtrl, kCmdUndo, false, true, false},
    {Qt::Key_Backspace, kAlt, kCmdUndo, false, true, false},
    // Redo shows above one undo level only; at the one level of a start
    // without settings its keys do nothing in text mode.
    {Qt::Key_Z, kCtrl | kShift, kCmdRedo, false, false, true},
    {Qt::Key_Backspace, kAlt | kShift, kCmdRedo, false, false, true},
    {Qt::Key_X, kCtrl, kCmdCut, false, true, true},
    {Qt::Key_Delete, kShift, kCmdCut, false, true, true},
    {Qt::Key_C, kCtrl, kCmdCopy, false, true, false},
    {Qt::Key_Insert, kCtrl, kCmdCopy, false, true, false},
    {Qt::Key_V, kCtrl, kCmdPaste, false, true, true},
    {Qt::Key_Insert, kShift, kCmdPaste, false, true, true},
    {Qt::Key_F3, kShift, kCmdSearch, false, true, true},
    {Qt::Key_F3, kNone, kCmdSearchNext, false, true, false},
    {Qt::Key_F3, kCtrl, kCmdReplace, false, true, true},
    {Qt::Key_F5, kNone, kCmdGoTo, false, true, true},
    {Qt::Key_F1, kNone, kCmdHelpIndex, true, true, true},
    {Qt::Key_Up, kCtrl, kCmdUpperCase, true, true, true},
    {Qt::Key_Down, kCtrl, kCmdLowerCase, true, true, true},
    {Qt::Key_F, kCtrl, kCmdSearch, false, true, true},
    {Qt::Key_H, kCtrl, kCmdReplace, false, true, true},
    {Qt::Key_G, kCtrl, kCmdGoTo, false, true, true},
    {Qt::Key_Q, kCtrl, kCmdExit, true, true, true},
};

class AcceleratorTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The hook is set on the class, not on a window, so one call covers all instances that
        // Open starts. It captures this and therefore must not outlive the fixture.
        MainWin::SetAcceleratorHookForTesting([this](int command) { ran.push_back(command); });
    }
    void TearDown() override {
        // Removed before anything else is torn down, so that no late command writes into a fixture
        // that is going away.
        MainWin::SetAcceleratorHookForTesting({});
        WinHelp(nullptr, QString::fromLatin1(kProgramHelpFile), HELP_QUIT, 0);
        AppTest::TearDown();
    }

    MainWin* Open(State state) {
        const bool empty = state == State::EmptyText;
        if (running_) {
            StopLast();  // a second instance would hand its file over
        }
        running_ = true;
        MainWin* win = Start({WriteFile("doc.txt", empty ? "" : "abc abc\r\n")});
        Activate(win);
        if (state == State::IdleHex) {
            win->Command(kCmdHexMode);
            EXPECT_TRUE(win->HexMode());
        } else if (state == State::ReadyText) {
            dialogAnswers = {[](QDialog& dialog) {
                dialog.findChild<QComboBox*>(ControlName(kFindTextBox))
                    ->setEditText(QStringLiteral("abc"));
                dialog.findChild<QAbstractButton*>(ControlName(kOkButton))->click();
                return dialog.result();
            }};
            win->Command(kCmdSearch);
            TxtEdit* view = win->TextView();
            view->Editor().SetCaret(7, 0, false);
            ui::Key(view, 0, kNone, QStringLiteral("!"));
            view->Editor().SetCaret(0, 0, false);
            view->Editor().SetCaret(2, 0, true);
            EXPECT_TRUE(PutClipboardBytes("x"));
        }
        if (state != State::ReadyText) {
            QGuiApplication::clipboard()->clear();
        }
        ran.clear();
        return win;
    }

    static QWidget* Focus(MainWin* win) {
        return win->HexMode() ? static_cast<QWidget*>(win->HexView())
                              : static_cast<QWidget*>(win->TextView());
    }

    // Command ids in the order the hook reported them. Comparing the whole vector also catches a
    // command that is reported twice.
    std::vector<int> ran;

private:
    // Tells whether there is an instance to end. StopLast pops from its list without checking, so
    // it must not be called before the first start.
    bool running_ = false;
};

TEST_F(AcceleratorTest, EachKeyActsOnlyWhenItsMenuItemIsEnabled) {
    for (const State state : {State::EmptyText, State::ReadyText, State::IdleHex}) {
        for (const AcceleratorCase& c : kTable300) {
            SCOPED_TRACE(testing::Message() << "state " << static_cast<int>(state) << ", command "
                                            << c.command << ", modifiers " << c.mods.toInt());
            MainWin* win = Open(state);
            ASSERT_TRUE(ran.empty());
            ui::Key(Focus(win), c.key, c.mods);
            const bool acts = state == State::EmptyText   ? c.actsOnEmptyText
                              : state == State::ReadyText ? c.actsOnReadyText
                                                          : c.actsInIdleHex;
            // Ctrl+Z, for example, must leave the record empty on an empty document but give
            // exactly {kCmdUndo} on the prepared text.
            EXPECT_EQ(ran, acts ? std::vector<int>{c.command} : std::vector<int>{});
            // An answer left over from the preparation would otherwise reply to a dialog in the
            // next round.
            dialogAnswers.clear();
            WinHelp(nullptr, QString::fromLatin1(kProgramHelpFile), HELP_QUIT, 0);
        }
    }
}

// Paste with nothing on the clipboard is grayed: its keys leave the
// selection alone instead of deleting it and pasting nothing.
TEST_F(AcceleratorTest, PasteKeysWithAnEmptyClipboardKeepTheSelection) {
    MainWin* win = Start({WriteFile("doc.txt", "abc\r\n")});
    Activate(win);
    TxtEdit* view = win->TextView();
    for (const Qt::KeyboardModifiers mods : {kCtrl, kShift}) {
        view->Editor().SetCaret(0, 0, false);
        view->Editor().SetCaret(2, 0, true);
        QGuiApplication::clipboard()->clear();
        ui::Key(view, mods == kCtrl ? Qt::Key_V : Qt::Key_Insert, mods);
        EXPECT_EQ(Line(win, 0), "abc");
        EXPECT_TRUE(view->HasSelection());
        EXPECT_FALSE(view->IsModified());
    }
}

// Ctrl+F, Ctrl+H and Ctrl+G open their dialogs and type nothing into either
// view (Ctrl+H is no Backspace here, Ctrl+F and Ctrl+G no hex digits);
// Ctrl+Q closes the window.
TEST_F(AcceleratorTest, SearchReplaceGoToAndExitKeysReachNoView) {
    MainWin::SetAcceleratorHookForTesting({});
    const QString search = QStringLiteral("Tarn Quillet: Search ...");
    const QString replace = QStringLiteral("Tarn Quillet: Replace ...");
    const QString goTo = QStringLiteral("Tarn Quillet: Go to ...");
    for (const bool hex : {false, true}) {
        SCOPED_TRACE(hex ? "hex mode" : "text mode");
        MainWin* win = Start({WriteFile("doc.txt", "abc\r\n")});
        Activate(win);
        if (hex) {
            win->Command(kCmdHexMode);
            ui::Key(win->HexView(), Qt::Key_Insert);
            ASSERT_TRUE(win->HexView()->EditMode());
        } else {
            win->TextView()->Editor().SetCaret(3, 0, false);
        }
        dialogTitles.clear();
        for (const int key : {Qt::Key_F, Qt::Key_H, Qt::Key_G}) {
            ui::Key(Focus(win), key, kCtrl, QString(QChar(key - Qt::Key_A + 1)));
        }
        const std::vector<QString> opened =
            hex ? std::vector<QString>{search, goTo} : std::vector<QString>{search, replace, goTo};
        EXPECT_EQ(dialogTitles, opened);
        if (hex) {
            EXPECT_FALSE(win->HexView()->IsModified());
            EXPECT_EQ(win->HexView()->CursorOffset(), 0);
        } else {
            EXPECT_EQ(Line(win, 0), "abc");
            EXPECT_FALSE(win->TextView()->IsModified());
        }
        ui::Key(Focus(win), Qt::Key_Q, kCtrl, QString(QChar(0x11)));
        EXPECT_FALSE(win->isVisible());
        StopLast();
    }
}

}  // namespace
