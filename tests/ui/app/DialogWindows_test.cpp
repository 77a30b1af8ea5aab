// Every dialog the commands open is a dialog window, transient for the
// window that opened it, with a close button only and a fixed size: no
// minimise or maximise button takes the room of its caption.
#include <QAbstractButton>
#include <QWindow>

#include <gtest/gtest.h>

#include "ui/app/AppFixture.h"

namespace {

constexpr int kPrinterButton = 279;  // "&Printer..." of the print dialog
constexpr int kPageButton = 280;     // "P&age..." of the print dialog

struct Frame {
    QString title;
    Qt::WindowFlags flags;
    QWindow* transientParent = nullptr;
    QWindow* owner = nullptr;
    bool fixedSize = false;
};

class DialogWindowsTest : public AppTest {
protected:
    // Shows the dialog, notes its frame, presses the button (opening the next
    // dialog, answered by the next entry) and cancels.
    DialogAnswer Note(int button = 0) {
        return [this, button](QDialog& dialog) {
            dialog.show();
            ui::Settle();
            Frame frame;
            frame.title = dialog.windowTitle();
            frame.flags = dialog.windowFlags();
            frame.transientParent = dialog.windowHandle() != nullptr
                                        ? dialog.windowHandle()->transientParent()
                                        : nullptr;
            frame.owner = dialog.parentWidget() != nullptr
                              ? dialog.parentWidget()->window()->windowHandle()
                              : nullptr;
            frame.fixedSize = dialog.minimumSize() == dialog.maximumSize();
            frames.push_back(frame);
            if (button != 0) {
                if (auto* press = dialog.findChild<QAbstractButton*>(ControlName(button))) {
                    press->click();
                } else {
                    ADD_FAILURE() << "no button " << button << " in " << frame.title.toStdString();
                }
            }
            dialog.reject();
            return static_cast<int>(QDialog::Rejected);
        };
    }

    std::vector<Frame> frames;
};

TEST_F(DialogWindowsTest, EveryDialogHasACloseButtonOnlyAndBelongsToItsOwner) {
    struct Case {
        int command;
        std::vector<int> buttons;  // pressed in the dialogs in turn, opening the next
    };
    const Case cases[] = {
        {kCmdOpen, {0}},
        {kCmdSaveAs, {0}},
        {kCmdInsertFile, {0}},
        {kCmdPrint, {kPageButton, 0}},
        {kCmdPrint, {kPrinterButton, 0}},
        {kCmdSearch, {0}},
        {kCmdReplace, {0}},
        {kCmdGoTo, {0}},
        {kCmdGrep, {0}},
        {kCmdConvert, {0}},
        {kCmdFileFilters, {0}},
        {kCmdMoreOptions, {0}},
        {kCmdChooseFont, {0}},
        {kCmdTextColor, {0}},
        {kCmdInfo, {0}},
    };
    MainWin* win = StartOn({WriteFile("doc.txt", "some text\r\n")});
    size_t expected = 0;
    for (const Case& c : cases) {
        for (const int button : c.buttons) {
            dialogAnswers.push_back(Note(button));
        }
        win->Command(c.command);
        ui::Settle();
        expected += c.buttons.size();
        EXPECT_EQ(frames.size(), expected) << "command " << c.command;
        dialogAnswers.clear();
    }
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.title.toStdString());
        EXPECT_EQ(frame.flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(frame.flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(frame.flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(frame.flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(frame.flags.testFlag(Qt::WindowContextHelpButtonHint));
        ASSERT_NE(frame.owner, nullptr);
        EXPECT_EQ(frame.transientParent, frame.owner);
        EXPECT_TRUE(frame.fixedSize);
    }
}

}  // namespace
