// The commands of the Edit, View and Options menus that run the option
// dialogs: conversion, font, colours, more options and the information
// dialog, each answered through the dialog hook, OK and Cancel.
#include <QColorDialog>
#include <QFontDialog>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "hex/ui/HexEdit.h"
#include "settings/ui/ConvertDialog.h"
#include "settings/ui/OptionsDialog.h"
#include "ui/app/AppFixture.h"

namespace {

// Opens a small text file in a main window, queues the answer for the next dialog, sends a menu
// command and checks the view, the window or the settings afterwards. The answer has to be in
// dialogAnswers before the command is sent, because the dialog is answered while Command runs.
// Tests that look at saved settings first close the window and call StopLast, then read
// store.written, the same store that StartWithText handed to Start.
class OptionCommandsTest : public AppTest {
protected:
    MainWin* StartWithText(const std::string& text) {
        path_ = WriteFile("doc.txt", text);
        MainWin* win = Start({path_}, &store);
        Activate(win);
        return win;
    }

    // Clicking runs the dialog's own handlers before click() returns, so result() already holds
    // what they set. A missing button is recorded as a test failure, but the dialog's current
    // result is still returned, so the command under test can finish.
    static int Press(QDialog& dialog, int id) {
        auto* button = dialog.findChild<QAbstractButton*>(ControlName(id));
        EXPECT_NE(button, nullptr) << id;
        if (button != nullptr) {
            button->click();
        }
        return dialog.result();
    }

    static DialogAnswer Cancel() {
        return [](QDialog& dialog) { return Press(dialog, kCtlCancel); };
    }

    std::string path_;
};

// Three runs on one document: a cancelled one that must leave 0xC4 alone, one over both lines, and
// one limited to a selection.
TEST_F(OptionCommandsTest, ConvertOnTheWholeTextOrTheSelection) {
    // 0xC4 is A with diaeresis in the Windows set, 0x8E in the DOS set.
    MainWin* win = StartWithText("\xC4\r\n\xC4\r\n");
    dialogAnswers = {Cancel()};
    win->Command(kCmdConvert);
    EXPECT_EQ(Line(win, 0), "\xC4");

    // Starts as true so that the later EXPECT_FALSE can pass only if the answer ran and found the
    // selected-only button unchecked or absent.
    bool selectedShown = true;
    dialogAnswers = {[&selectedShown](QDialog& dialog) {
        auto* selected = dialog.findChild<QAbstractButton*>(ControlName(kCtlSelectedOnly));
        selectedShown = selected != nullptr && selected->isChecked();
        dialog.findChild<QAbstractButton*>(ControlName(kCtlWindowsToDos))->click();
        return Press(dialog, kCtlOk);
    }};
    win->Command(kCmdConvert);
    EXPECT_FALSE(selectedShown);  // nothing was selected
    EXPECT_EQ(Line(win, 0), "\x8E");
    EXPECT_EQ(Line(win, 1), "\x8E");
    EXPECT_TRUE(win->TextView()->IsModified());

    // Back to Windows on the first line only.
    win->TextView()->Editor().SetCaret(0, 0, false);
    win->TextView()->Editor().SetCaret(1, 0, true);
    // No direction is clicked this time, yet 0x8E has to turn back into 0xC4, so the test also
    // relies on the dialog coming up set for DOS to Windows.
    dialogAnswers = {[&selectedShown](QDialog& dialog) {
        auto* selected = dialog.findChild<QAbstractButton*>(ControlName(kCtlSelectedOnly));
        selectedShown = selected != nullptr && selected->isChecked();
        return Press(dialog, kCtlOk);
    }};
    win->Command(kCmdConvert);
    EXPECT_TRUE(selectedShown);
    EXPECT_EQ(Line(win, 0), "\xC4");
    EXPECT_EQ(Line(win, 1), "\x8E");
}

TEST_F(OptionCommandsTest, ColoursGoToTheViewsAndTheSettings) {
    MainWin* win = StartWithText("text\r\n");
    const QColor before = win->BackgroundColor();
    dialogAnswers = {Cancel()};
    win->Command(kCmdBackgroundColor);
    EXPECT_EQ(win->BackgroundColor(), before);
    EXPECT_EQ(dialogTitles.back(), "Change background color ...");

    dialogAnswers = {[](QDialog& dialog) {
        // The cast is unchecked and holds only while this command opens a QColorDialog; the colour
        // must be set before OK is pressed, as accepting takes the current one.
        static_cast<QColorDialog&>(dialog).setCurrentColor(QColor(10, 20, 30));
        return Press(dialog, kCtlOk);
    }};
    win->Command(kCmdBackgroundColor);
    EXPECT_EQ(win->BackgroundColor(), QColor(10, 20, 30));

    // The address colour is a hexadecimal-mode command only.
    const size_t dialogs = dialogTitles.size();
    // The file is open as text here, so the command must add no title: an unchanged count shows
    // that no dialog came up.
    win->Command(kCmdAddressColor);
    EXPECT_EQ(dialogTitles.size(), dialogs);

    dialogAnswers = {[](QDialog& dialog) {
        static_cast<QColorDialog&>(dialog).setCurrentColor(QColor(200, 0, 0));
        return Press(dialog, kCtlOk);
    }};
    win->Command(kCmdTextColor);
    EXPECT_EQ(dialogTitles.back(), "Change text color ...");
    win->close();
    StopLast();
    // An assertion rather than an expectation, since the next line dereferences the optional.
    ASSERT_TRUE(store.written.textColor.has_value());
    EXPECT_EQ(*store.written.textColor, QColor(200, 0, 0));
    EXPECT_EQ(*store.written.backColor, QColor(10, 20, 30));
}

TEST_F(OptionCommandsTest, ChooseFontKeepsTheChosenDescription) {
    MainWin* win = StartWithText("text\r\n");
    dialogAnswers = {Cancel()};
    win->Command(kCmdChooseFont);
    // Taken after the cancelled dialog, so the comparison below measures the effect of OK alone.
    const QFont unchanged = win->TextView()->State().font;

    QFont wanted = SystemFixedFont();
    wanted.setPointSize(20);
    dialogAnswers = {[wanted](QDialog& dialog) {
        static_cast<QFontDialog&>(dialog).setCurrentFont(wanted);
        return Press(dialog, kCtlOk);
    }};
    win->Command(kCmdChooseFont);
    EXPECT_NE(win->TextView()->State().font, unchanged);
    win->close();
    StopLast();
    ASSERT_TRUE(store.written.textFont.has_value());
    // The exact height for 20 points is not pinned down, only that it is neither the default nor
    // zero.
    EXPECT_NE(store.written.textFont->height, kDefaultFontHeight);
    EXPECT_NE(store.written.textFont->height, 0);
}

TEST_F(OptionCommandsTest, MoreOptionsSwitchesActAtTheNextSaveAndExit) {
    MainWin* win = StartWithText("old\r\n");
    dialogAnswers = {[](QDialog& dialog) {
        // click() toggles, so the expected BAK of 1 and SIZ of 0 depend on both options starting
        // out the other way round.
        dialog.findChild<QAbstractButton*>(ControlName(kCtlBackup))->click();
        dialog.findChild<QAbstractButton*>(ControlName(kCtlRestoreSize))->click();
        return Press(dialog, kCtlOk);
    }};
    win->Command(kCmdMoreOptions);
    EXPECT_EQ(win->Settings().BAK, 1);
    EXPECT_EQ(win->Settings().SIZ, 0);
    // Typing a character modifies the document, so the save has a change to write and an old text
    // to back up.
    ui::Key(win->TextView(), 0, Qt::NoModifier, "n");
    win->Command(kCmdSave);
    // The backup lies beside the document, with the extension's first letters moved behind a
    // tilde: doc.txt gives doc.~tx.
    std::ifstream backup(dir_ + "/doc.~tx", std::ios::binary);
    EXPECT_TRUE(backup.good());

    dialogAnswers = {Cancel()};
    win->Command(kCmdMoreOptions);
    EXPECT_EQ(win->Settings().BAK, 1);
    win->close();
    StopLast();
    EXPECT_EQ(store.written.BAK, 1);
    EXPECT_EQ(store.written.SIZ, 0);
}

TEST_F(OptionCommandsTest, InformationDialogRuns) {
    MainWin* win = StartWithText("text\r\n");
    win->Command(kCmdInfo);
    // Stops the test before dialogTitles[0] is read if no dialog was opened.
    ASSERT_EQ(dialogTitles.size(), 1u);
    EXPECT_EQ(dialogTitles[0], "Tarn Quillet: Info ...");
}

}  // namespace
