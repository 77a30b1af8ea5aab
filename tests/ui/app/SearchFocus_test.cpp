// The keys stay with the view after a search: Search and Search Next leave
// the keyboard focus where it was, so typing goes on at the match. Driven by
// real key events through the main window's accelerators, with the search
// dialog shown and answered as a user would; and in the built program under
// a window manager, which moves the focus between windows itself.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

#include "hex/ui/HexEdit.h"
#include "ui/app/AppFixture.h"
#include "ui/app/XDisplay.h"

namespace {

constexpr int kFindTextBox = 241;
constexpr int kHexStringBox = 251;

class SearchFocusTest : public AppTest {
protected:
    // Shows the search dialog, so that it takes the activation as for a
    // user, types find into it (a hex string when hex) and presses Enter.
    static DialogAnswer Find(const char* find, bool hex) {
        return [find, hex](QDialog& dialog) {
            dialog.show();
            ui::Settle();
            auto* text = dialog.findChild<QComboBox*>(ControlName(kFindTextBox));
            text->setFocus();
            text->clearEditText();
            Type(&dialog, find);
            if (auto* box = dialog.findChild<QCheckBox*>(ControlName(kHexStringBox));
                box != nullptr && !box->isHidden() && box->isChecked() != hex) {
                box->click();
            }
            ui::Key(&dialog, Qt::Key_Return);
            return dialog.result();
        };
    }

    // Shift+F3 and the dialog; then the window manager gives the activation
    // back to the main window, after the search has run.
    static void SearchThroughTheDialog(MainWin* win) {
        ui::Key(win, Qt::Key_F3, Qt::ShiftModifier);
        Activate(win);
        ui::Settle();
    }

    // Types text into the window that holds w, one key per character.
    static void Type(QWidget* w, const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            const QChar ch = QChar::fromLatin1(*c);
            ui::Key(w, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
        }
    }

    static std::string Bytes(MainWin* win) {
        HexDoc& doc = win->HexView()->Doc();
        std::string bytes;
        for (int32_t i = 0; i < doc.Size(); ++i) {
            bytes += static_cast<char>(doc.ValueAt(i));
        }
        return bytes;
    }
};

TEST_F(SearchFocusTest, HexViewKeepsTheKeysAfterSearchAndSearchNext) {
    struct Case {
        const char* find;
        bool hex;
        const char* typed;  // overwrites the match's last byte, in the match's pane
        const char* afterFirst;
        const char* afterNext;
    };
    const Case cases[] = {
        {"42 43", true, "5A", "ABZDBCxxBCyy", "ABZDBZxxBCyy"},
        {"BC", false, "q", "ABqDBCxxBCyy", "ABqDBqxxBCyy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        const std::string path = WriteFile("bytes.bin", "ABCDBCxxBCyy");
        MainWin* win = StartOn({});
        dialogAnswers = {ChooseFile(path, true)};
        win->Command(kCmdOpen);
        ASSERT_TRUE(win->HexMode());
        HexEdit* view = win->HexView();
        ui::Key(win, Qt::Key_Insert);
        ASSERT_TRUE(view->EditMode());

        dialogAnswers = {Find(c.find, c.hex)};
        SearchThroughTheDialog(win);
        ASSERT_TRUE(dialogAnswers.empty());
        EXPECT_EQ(view->SelStart(), 1);
        EXPECT_EQ(view->SelEnd(), 3);
        EXPECT_EQ(view->CursorOffset(), 2);
        EXPECT_EQ(view->CharPane(), !c.hex);
        EXPECT_EQ(QApplication::focusWidget(), view);
        Type(win, c.typed);
        EXPECT_EQ(Bytes(win), c.afterFirst);

        ui::Key(win, Qt::Key_F3);
        ui::Settle();
        EXPECT_EQ(view->SelStart(), 4);
        EXPECT_EQ(view->CursorOffset(), 5);
        EXPECT_EQ(QApplication::focusWidget(), view);
        Type(win, c.typed);
        EXPECT_EQ(Bytes(win), c.afterNext);
        // Tab still switches panes and the arrows still move.
        const bool pane = view->CharPane();
        ui::Key(win, Qt::Key_Tab);
        EXPECT_NE(view->CharPane(), pane);
        ui::Key(win, Qt::Key_Right);
        EXPECT_EQ(view->CursorOffset(), c.hex ? 7 : 6);
        EXPECT_TRUE(boxes.empty());
        StopLast();
    }
}

TEST_F(SearchFocusTest, TextViewKeepsTheKeysAfterSearchAndSearchNext) {
    MainWin* win = StartOn({WriteFile("words.txt", "one two\r\ntwo three\r\n")});
    TxtEdit* view = win->TextView();
    dialogAnswers = {Find("two", false)};
    SearchThroughTheDialog(win);
    EXPECT_EQ(QApplication::focusWidget(), view);
    Type(win, "!");  // over the selected match
    EXPECT_EQ(Line(win, 0), "one !");

    ui::Key(win, Qt::Key_F3);
    ui::Settle();
    EXPECT_EQ(QApplication::focusWidget(), view);
    Type(win, "?");
    EXPECT_EQ(Line(win, 1), "? three");
    EXPECT_TRUE(boxes.empty());
}

class SearchFocusUnderWindowManager : public XDisplayTest {
protected:
    SearchFocusUnderWindowManager() : XDisplayTest("the focus under a window manager") {}

    void Type(const char* text) {
        Tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                         QStringLiteral("50"), QString::fromLatin1(text)});
    }

    // The search dialog is the active window (the message box of a failed
    // search has the same caption, but no check box to tick).
    bool SearchDialogActive() {
        return Tool(QStringLiteral("xdotool"),
                    {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")})
            .contains("Quillet: Search");
    }
};

TEST_F(SearchFocusUnderWindowManager, HexViewTakesTheKeysAfterSearchNext) {
    const std::string path = WriteFile("bytes.bin", "ABCDBCxxBCyy");
    ASSERT_NO_FATAL_FAILURE(Edit(path));
    Keys({QStringLiteral("alt+v"), QStringLiteral("h")});  // Hexadecimal Mode
    Keys({QStringLiteral("Insert"), QStringLiteral("shift+F3")});
    ASSERT_TRUE(WaitFor([&] { return SearchDialogActive(); })) << "no search dialog";
    Type("42 43");
    Keys({QStringLiteral("alt+x")});  // Text is Hex string
    Keys({QStringLiteral("Return")});
    ASSERT_TRUE(WaitFor([&] { return !SearchDialogActive(); }));
    Type("5A");
    Keys({QStringLiteral("F3")});
    Type("5A");
    Keys({QStringLiteral("Tab")});
    Type("z");
    Keys({QStringLiteral("ctrl+s")});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(path) == "ABZDBZzxBCyy"; }, kXRunMs)) << ReadAll(path);
}

}  // namespace
