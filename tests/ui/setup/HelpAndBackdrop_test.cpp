// The help window (its text, headings and scrolling by keys), the
// backdrop's bands and logo, the program's start and end, and the version
// check.
#include <QImage>
#include <QPushButton>
#include <QScrollBar>

#include "setup/ui/SetupBackdrop.h"
#include "setup/ui/SetupHelpWindow.h"
#include "setup/ui/SetupStart.h"
#include "ui/setup/SetupFixture.h"

namespace {

using namespace setup;

using HelpWindowTest = SetupFixture;

// Checks the help window, the backdrop and the version comparison of the setup program. The tests
// with a dialog use the setup fixture: Open brings up dialog_, Alt sends a mnemonic key to it, and
// ui::Settle lets pending events run before the outcome is looked at. The drawing of the backdrop
// and the version check need no installation and are plain tests.
TEST_F(HelpWindowTest, HelpTextHasItsLinesAndHeadings) {
    const QStringList lines = SetupHelpLines();
    ASSERT_EQ(lines.size(), 42);
    QStringList headings;
    for (const QString& line : lines) {
        if (line.startsWith('~')) {
            headings.push_back(line);
        }
    }
    EXPECT_EQ(headings, (QStringList{"~Setup help information",
                                     "~Directories:", "~- Input line: Source Drive / Directory",
                                     "~- Input line: Destination Drive / Directory",
                                     "~Program Group:", "~- Radiobutton: create new group",
                                     "~- Radiobutton: insert into existing group",
                                     "~- Radiobutton: no group"}));
}

TEST_F(HelpWindowTest, HelpOpensOnceAndScrollsByKeys) {
    Open();
    Alt(Qt::Key_H);
    SetupHelpWindow* help = dialog_->HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Setup: Help ...");
    EXPECT_TRUE(help->isVisible());
    // Ten lines of text plus the scroll bar and 4 pixels. The steps below need a page of at least
    // 9 lines, and a width small enough that Right has somewhere to go.
    help->resize(300,
                 10 * help->LineHeight() + help->horizontalScrollBar()->sizeHint().height() + 4);
    Alt(Qt::Key_H);
    EXPECT_EQ(dialog_->findChildren<SetupHelpWindow*>().size(), 1);

    help->activateWindow();
    ui::Settle();
    struct Step {
        Qt::Key key;
        int top, left;
    };
    const int page = help->verticalScrollBar()->pageStep();
    EXPECT_GE(page, 9);
    const Step steps[] = {
        {Qt::Key_Down, 1, 0},   {Qt::Key_Down, 2, 0}, {Qt::Key_PageDown, 2 + page, 0},
        {Qt::Key_PageUp, 2, 0}, {Qt::Key_Up, 1, 0},   {Qt::Key_Right, 1, 1},
        {Qt::Key_Right, 1, 2},  {Qt::Key_Left, 1, 1}, {Qt::Key_Up, 0, 1},
        {Qt::Key_Up, 0, 1},
    };
    for (const Step& s : steps) {
        ui::Key(help, s.key);
        EXPECT_EQ(help->TopLine(), s.top) << s.key;
        EXPECT_EQ(help->LeftColumn(), s.left) << s.key;
    }
    // Scrolling right moves the text left by whole character widths.
    EXPECT_EQ(help->LinePosition(3), QPoint(6 - help->CharWidth(), 3 * help->LineHeight()));
    // Far more pages than the text has, to run into the end. The top line stops at 42, the number
    // of lines, which is one past the last index 41.
    for (int i = 0; i < 60; ++i) {
        ui::Key(help, Qt::Key_PageDown);
    }
    EXPECT_EQ(help->TopLine(), 42);

    // A closed window is gone, and Help opens a new one.
    help->close();
    ui::Settle();
    EXPECT_EQ(dialog_->HelpWindow(), nullptr);
    // The help window had the focus, so the dialog is made active again before it gets Alt+H.
    dialog_->activateWindow();
    ui::Settle();
    Alt(Qt::Key_H);
    EXPECT_NE(dialog_->HelpWindow(), nullptr);
}

TEST(SetupBackdropTest, BandsAndLogo) {
    // Each band has 23 less blue than the one before, from 255 down to 2 for band 11. Band 12
    // would be -21 and wraps round to 256 - 21 = 235.
    const int blues[] = {255, 232, 209, 186, 163, 140, 117, 94, 71, 48, 25, 2, 235};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(BandBlue(i), blues[i]) << i;
    }
    const QPixmap logo = SetupLogo();
    EXPECT_EQ(logo.size(), QSize(kLogoWidth, kLogoHeight));

    SetupBackdrop backdrop(false);
    backdrop.resize(800, 605);
    const QImage shot = backdrop.grab().toImage();
    // Bands of 60 pixels; the last, cut at the bottom, is band 10.
    for (const int y : {0, 59, 60, 300, 599, 604}) {
        // Both sides of an edge are sampled: 59 / 60 is band 0, 60 / 60 is band 1, and 604 / 60 is
        // band 10.
        EXPECT_EQ(shot.pixelColor(700, y), QColor(0, 0, BandBlue(y / 60))) << y;
    }
    EXPECT_EQ(shot.pixelColor(30, 6), logo.toImage().pixelColor(0, 0));
    EXPECT_EQ(shot.pixelColor(30 + kLogoWidth, 6), QColor(0, 0, 255));
}

TEST_F(HelpWindowTest, BackdropRunsTheDialogAndEndsWithIt) {
    SetupBackdrop backdrop(false);
    backdrop.show();
    // The dialog is not there right after show() but comes up while events run, so the test waits
    // a limited number of rounds.
    for (int i = 0; i < 20 && backdrop.Dialog() == nullptr; ++i) {
        ui::Settle();
    }
    InstallDialog* dialog = backdrop.Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    // Help open or not, the end of the dialog ends the program.
    dialog->findChild<QPushButton*>(ControlName(kCtlHelpButton))->click();
    ASSERT_NE(dialog->HelpWindow(), nullptr);
    dialog->findChild<QPushButton*>(ControlName(kCtlCancel))->click();
    ui::Settle();
    EXPECT_FALSE(backdrop.isVisible());
    // The dialog is still read after it ended, so the backdrop must not delete it at that moment.
    EXPECT_EQ(dialog->HelpWindow(), nullptr);
}

TEST(SetupStartTest, VersionCheck) {
    // The first argument is the version found, the second the one required. 6.3.9 fails on its
    // minor number whatever follows it, and 5.15 fails on its major number although 15 is more
    // than 4.
    const QVersionNumber built(6, 4);
    EXPECT_EQ(VersionProblem(QVersionNumber(6, 4, 0), built), std::nullopt);
    EXPECT_EQ(VersionProblem(QVersionNumber(6, 5), built), std::nullopt);
    EXPECT_EQ(VersionProblem(QVersionNumber(7, 0), built), std::nullopt);
    EXPECT_EQ(VersionProblem(QVersionNumber(6, 3, 9), built),
              "Installation program and the program to be\ninstalled need Qt 6.4 or higher !");
    EXPECT_NE(VersionProblem(QVersionNumber(5, 15), built), std::nullopt);
}

}  // namespace
