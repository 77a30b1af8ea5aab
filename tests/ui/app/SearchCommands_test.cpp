// The search commands of the main window on both views: Search, Search
// Next, Replace and Go to through the search flows, answered through the
// dialog hook, and the enabling of Search Next.
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "hex/ui/HexEdit.h"
#include "search/ui/SearchDialogIds.h"
#include "ui/app/AppFixture.h"

namespace {

// Runs the search commands with prepared dialog answers and checks where the caret or the
// selection ends up, first in the text view and then in the hex view. Enter builds such an answer:
// it fills one combo box, lets the test adjust further controls, and presses OK. Positions in the
// text view count lines and columns from 0, while the hex view is checked by byte offset.
constexpr int kGoToCombo = 262;
constexpr int kSearchPopup = 2;

class SearchCommandsTest : public AppTest {
protected:
    MainWin* StartWithText(const std::string& text) {
        path_ = WriteFile("doc.txt", text);
        MainWin* win = Start({path_}, &store);
        Activate(win);
        return win;
    }

    // Types text into the combo box id of the dialog and presses OK.
    static DialogAnswer Enter(int id, const std::string& text,
                              std::function<void(QDialog&)> more = {}) {
        // Captures by value, because the answer runs later, when the arguments of Enter are gone.
        return [id, text, more](QDialog& dialog) {
            auto* combo = dialog.findChild<QComboBox*>(ControlName(id));
            EXPECT_NE(combo, nullptr) << id;
            if (combo == nullptr) {
                // The cast gives both return statements the type int, which a lambda with a
                // deduced return type needs.
                return static_cast<int>(QDialog::Rejected);
            }
            combo->setEditText(QString::fromStdString(text));
            // An empty function tests false; a given one runs after the text is set and before OK,
            // so its changes are part of what the dialog accepts.
            if (more) {
                more(dialog);
            }
            dialog.findChild<QAbstractButton*>(ControlName(kCtlOk))->click();
            return dialog.result();
        };
    }

    std::string path_;
};

TEST_F(SearchCommandsTest, SearchSelectsAndSearchNextGoesOn) {
    MainWin* win = StartWithText("one fox\r\ntwo fox\r\n");
    QMenu* search = ShowPopup(win, kSearchPopup);
    EXPECT_FALSE(FindCommandAction(*search, kCmdSearchNext)->isEnabled());
    search->close();
    dialogAnswers = {Enter(kCtlFindText, "fox")};
    win->Command(kCmdSearch);
    ASSERT_TRUE(win->TextView()->HasSelection());
    EXPECT_EQ(win->TextView()->Caret().Line(), 0);
    EXPECT_EQ(win->TextView()->Caret().Col(), 7);

    // The popup is shown afresh, so that the enabled state is read after the search has stored its
    // text.
    search = ShowPopup(win, kSearchPopup);
    EXPECT_TRUE(FindCommandAction(*search, kCmdSearchNext)->isEnabled());
    search->close();
    win->Command(kCmdSearchNext);
    EXPECT_EQ(win->TextView()->Caret().Line(), 1);
    EXPECT_EQ(win->TextView()->Caret().Col(), 7);

    win->Command(kCmdSearchNext);  // no further match
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().caption, "Tarn Quillet: Search ...");
}

TEST_F(SearchCommandsTest, ReplaceWithoutConfirmationChangesEveryMatch) {
    MainWin* win = StartWithText("a cat\r\nthe cat sat\r\n");
    dialogAnswers = {Enter(kCtlFindText, "cat", [](QDialog& dialog) {
        dialog.findChild<QComboBox*>(ControlName(kCtlReplaceText))->setEditText("dog");
        auto* confirm = dialog.findChild<QAbstractButton*>(ControlName(kCtlHexOrConfirm));
        // Clicks only when the box is checked, so confirmation ends up off whatever state the
        // dialog opened with.
        if (confirm != nullptr && confirm->isChecked()) {
            confirm->click();
        }
    })};
    win->Command(kCmdReplace);
    EXPECT_EQ(Line(win, 0), "a dog");
    EXPECT_EQ(Line(win, 1), "the dog sat");
    EXPECT_TRUE(win->TextView()->IsModified());
}

TEST_F(SearchCommandsTest, GoToLineAndAddress) {
    MainWin* win = StartWithText("1\r\n2\r\n3\r\n4\r\n");
    dialogAnswers = {Enter(kGoToCombo, "3")};
    win->Command(kCmdGoTo);
    // The user's line numbers start at 1, so entering 3 leads to line index 2.
    EXPECT_EQ(win->TextView()->Caret().Line(), 2);

    // 64 filler bytes put "needle" at offsets 64 to 69, behind address 0x20 (32), where the cursor
    // stands when the search starts.
    const std::string data = WriteFile("data.bin", std::string(64, 'x') + "needle");
    dialogAnswers = {ChooseFile(data, true)};
    win->Command(kCmdOpen);
    ASSERT_TRUE(win->HexMode());
    win->Command(kCmdEditMode);
    dialogAnswers = {Enter(kGoToCombo, "20")};  // hexadecimal address
    win->Command(kCmdGoTo);
    EXPECT_EQ(win->HexView()->CursorOffset(), 0x20);

    dialogAnswers = {Enter(kCtlFindText, "needle")};
    win->Command(kCmdSearch);
    EXPECT_TRUE(win->HexView()->HasSelection());
    EXPECT_EQ(win->HexView()->SelStart(), 64);
    // The end is exclusive: 64 plus the 6 bytes of the match.
    EXPECT_EQ(win->HexView()->SelEnd(), 70);

    // Replace is a text-mode command.
    const size_t dialogs = dialogTitles.size();
    // The window is still in hex mode, so the count of dialog titles must not grow.
    win->Command(kCmdReplace);
    EXPECT_EQ(dialogTitles.size(), dialogs);
}

}  // namespace
