// The main window with real events: enabling rules of the menus, command
// dispatch through menu items and accelerators, help on menu items, the
// status line after caret moves and edits, and the toolbar.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "app/BMButtonN.h"
#include "editor/ui/HelpWindow.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Clipboard.h"
#include "ui/app/AppFixture.h"

namespace {

// The values are passed as popup positions and also index the actions of the menu bar, so they
// must follow the order of the titles.
enum { kFile = 0, kEdit = 1, kSearch = 2, kView = 3, kOptions = 4, kHelp = 5 };

class MainWinTest : public AppTest {
protected:
    // Writes the text to doc.txt, opens it and activates the window. The path stays in path_ so
    // that a test can change or remove the file behind the window's back.
    MainWin* StartWith(const std::string& text) {
        path_ = WriteFile("doc.txt", text);
        MainWin* win = Start({path_});
        Activate(win);
        return win;
    }

    // Reads the state while the popup is open, so that whatever the window updates on showing a
    // menu is included. The popup is closed and events are settled before returning, so calls can
    // follow each other. The command must have an item in that popup, because the lookup result is
    // used without a null check.
    static bool Enabled(MainWin* win, int position, int command) {
        QMenu* popup = ShowPopup(win, position);
        const bool on = FindCommandAction(*popup, command)->isEnabled();
        popup->close();
        ui::Settle();
        return on;
    }

    // Set by StartWith; it stays empty in tests that call Start themselves.
    std::string path_;
};

TEST_F(MainWinTest, EnablingRulesFollowTheDocument) {
    // Freshly loaded text has no selection, no edit to undo and no earlier search, which is why
    // the items that depend on these are expected gray.
    MainWin* win = StartWith("Hello\r\nworld\r\n");
    EXPECT_TRUE(Enabled(win, kFile, kCmdSaveAs));
    EXPECT_TRUE(Enabled(win, kFile, kCmdPrint));
    EXPECT_FALSE(Enabled(win, kFile, kCmdBlockSaveAs));
    EXPECT_FALSE(Enabled(win, kEdit, kCmdUndo));
    for (int command : {kCmdCut, kCmdCopy, kCmdDelete}) {
        EXPECT_FALSE(Enabled(win, kEdit, command)) << command;
    }
    EXPECT_TRUE(Enabled(win, kEdit, kCmdSelectAll));
    EXPECT_TRUE(Enabled(win, kSearch, kCmdSearch));
    EXPECT_FALSE(Enabled(win, kSearch, kCmdSearchNext));
    EXPECT_FALSE(Enabled(win, kSearch, kCmdShowSearches));
    EXPECT_TRUE(Enabled(win, kView, kCmdHexMode));
    EXPECT_TRUE(Enabled(win, kView, kCmdChooseFont));

    // A selection is all that changes here, and it turns on Block Save As, Cut, Copy and Delete
    // together.
    win->Command(kCmdSelectAll);
    EXPECT_TRUE(Enabled(win, kFile, kCmdBlockSaveAs));
    for (int command : {kCmdCut, kCmdCopy, kCmdDelete}) {
        EXPECT_TRUE(Enabled(win, kEdit, command)) << command;
    }

    // The clipboard outlives a single test, so it is cleared first; otherwise older content could
    // keep Paste enabled.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(Enabled(win, kEdit, kCmdPaste));
    PutClipboardBytes("clip");
    EXPECT_TRUE(Enabled(win, kEdit, kCmdPaste));

    // A file deleted on disk can no longer be shown in hexadecimal mode.
    std::remove(path_.c_str());
    // The text is still loaded in the window, but this item depends on the file on disk. Enabled
    // opens the popup anew, so the deletion is noticed.
    EXPECT_FALSE(Enabled(win, kView, kCmdHexMode));

    win->Command(kCmdDosMode);
    EXPECT_TRUE(ActionOf(win, kCmdDosMode)->isChecked());
    EXPECT_FALSE(Enabled(win, kView, kCmdChooseFont));
}

TEST_F(MainWinTest, EmptyDocumentGraysItsItems) {
    MainWin* win = Start({});
    EXPECT_EQ(win->CurrentFileName(), "[noname]");
    for (int command : {kCmdSaveAs, kCmdPrint}) {
        EXPECT_FALSE(Enabled(win, kFile, command)) << command;
    }
    EXPECT_FALSE(Enabled(win, kEdit, kCmdSelectAll));
    EXPECT_FALSE(Enabled(win, kEdit, kCmdConvert));
    // Walks the command ids as a number range. Ids without an item in the Search popup give null
    // and are skipped, which also protects Enabled from a missing action. kCmdGrep has to stay
    // outside the range, since it is expected to be enabled below.
    for (int command = kCmdSearch; command <= kCmdEndOfFile; ++command) {
        if (QAction* action = FindCommandAction(*win->Menus().Popup(kSearch), command)) {
            EXPECT_FALSE(Enabled(win, kSearch, command)) << command;
            (void)action;
        }
    }
    // Grep searches files rather than the open document, so an empty document does not gray it.
    EXPECT_TRUE(Enabled(win, kSearch, kCmdGrep));
    EXPECT_FALSE(Enabled(win, kView, kCmdHexMode));
    EXPECT_FALSE(win->Button(kPrintButton)->IsEnabled());
    EXPECT_FALSE(win->Button(kSearchButton)->IsEnabled());
}

TEST_F(MainWinTest, MenuItemsAndAcceleratorsRunTheirCommands) {
    MainWin* win = StartWith("Hello world\r\nsecond\r\n");
    TxtEdit* view = win->TextView();
    ActionOf(win, kCmdSelectAll)->trigger();
    ASSERT_TRUE(view->HasSelection());
    EXPECT_EQ(view->Caret().Selection(), (TextRange{0, 2, 0, 0}));

    // The selection made by Select All is still there, so the accelerator changes the selected
    // text, and a single undo brings the old case back.
    ui::Key(view, Qt::Key_Up, Qt::ControlModifier);  // 220: upper case
    EXPECT_EQ(Line(win, 0), "HELLO WORLD");
    ui::Key(view, Qt::Key_Z, Qt::ControlModifier);  // 128: undo
    EXPECT_EQ(Line(win, 0), "Hello world");

    // SetCaret takes column, line and whether to extend the selection. The first call drops the
    // old selection and sets the anchor, the second extends to column 5, which selects "Hello".
    view->Editor().SetCaret(0, 0, false);
    view->Editor().SetCaret(5, 0, true);
    // Cleared so that only the copy below can put "Hello" there.
    QGuiApplication::clipboard()->clear();
    ui::Key(view, Qt::Key_C, Qt::ControlModifier);  // 130: copy
    EXPECT_EQ(ReadClipboardBytes().value_or(""), "Hello");
    ui::Key(view, Qt::Key_X, Qt::ControlModifier);  // 129: cut
    EXPECT_EQ(Line(win, 0), " world");
    // After the cut the line is " world", six characters long, so column 6 is its end and the
    // paste appends.
    view->Editor().SetCaret(6, 0, false);
    ui::Key(view, Qt::Key_V, Qt::ControlModifier);  // 132: paste
    EXPECT_EQ(Line(win, 0), " worldHello");

    ActionOf(win, kCmdEndOfFile)->trigger();
    EXPECT_EQ(view->Caret().Line(), 2);
    ActionOf(win, kCmdBeginOfFile)->trigger();
    EXPECT_EQ(view->Caret().Line(), 0);
    EXPECT_EQ(view->Caret().Col(), 0);

    // Selects the first three characters of " worldHello", the space, w and o, so deleting them
    // leaves "rldHello".
    view->Editor().SetCaret(0, 0, false);
    view->Editor().SetCaret(3, 0, true);
    ActionOf(win, kCmdDelete)->trigger();
    EXPECT_EQ(Line(win, 0), "rldHello");

    ui::Key(view, Qt::Key_F1);  // 208: help index
    ASSERT_NE(HelpWindow::Instance(), nullptr);
    EXPECT_EQ(HelpWindow::Instance()->CurrentTopic(), kHelpContentsPage);
}

TEST_F(MainWinTest, OptionsCommandsChangeTheView) {
    MainWin* win = StartWith("a\tb\r\n");
    // The test compares with the starting value instead of a fixed one, so it holds whichever way
    // the switch is set at first.
    const bool indent = win->TextView()->Editor().AutoIndent();
    ActionOf(win, kCmdAutoIndent)->trigger();
    EXPECT_NE(win->TextView()->Editor().AutoIndent(), indent);
    EXPECT_EQ(ActionOf(win, kCmdAutoIndent)->isChecked(), !indent);

    // The chosen width must reach both the window and the layout of the view, and the check mark
    // must be on this item and not on the one for kCmdTabBase + 8.
    ActionOf(win, kCmdTabLast)->trigger();
    EXPECT_EQ(win->TabWidth(), 16);
    EXPECT_EQ(win->TextView()->Layout().TabSize(), 16);
    EXPECT_TRUE(ActionOf(win, kCmdTabLast)->isChecked());
    EXPECT_FALSE(ActionOf(win, kCmdTabBase + 8)->isChecked());
}

TEST_F(MainWinTest, F1OnAMenuItemShowsItsHelpInsteadOfRunning) {
    MainWin* win = StartWith("Hello\r\n");
    struct Case {
        int position;
        int command;
        // Empty when F1 on the item must not bring up any help.
        std::optional<int> topic;
    };
    // Covers an item with a topic of its own, two items inside the Options menu that lead to a
    // shared kind of topic, and one without help.
    const Case cases[] = {
        {kEdit, kCmdSelectAll, kCmdSelectAll},
        {kOptions, kCmdTabBase + 5, kHelpTabs},
        {kOptions, kCmdTextColor, kHelpColors},
        {kHelp, kCmdInfo, std::nullopt},
    };
    for (const Case& c : cases) {
        // Puts away the help window of the round before, so that a visible one further down can
        // only come from this round's F1.
        WinHelp(win, QString::fromLatin1(kProgramHelpFile), HELP_QUIT, 0);
        QMenu* popup = ShowPopup(win, c.position);
        QAction* action = FindCommandAction(*popup, c.command);
        ASSERT_NE(action, nullptr) << c.command;
        // The menu that directly contains the item, which is where the highlight and the key have
        // to go. It stays the top popup unless a submenu turns out to hold the item.
        QMenu* holder = popup;
        for (QAction* a : popup->actions()) {
            // The lookup from the top popup also finds items nested in submenus. Getting the same
            // action from a submenu shows that the item lives there, so that submenu is opened
            // too.
            if (a->menu() != nullptr && FindCommandAction(*a->menu(), c.command) == action) {
                popup->setActiveAction(a);
                a->menu()->popup(win->mapToGlobal(QPoint(40, 40)));
                ui::Settle();
                holder = a->menu();
            }
        }
        holder->setActiveAction(action);
        ui::Key(holder, Qt::Key_F1);
        ui::Settle();
        // Select All is among the cases; had F1 run it, the text would now be selected.
        EXPECT_FALSE(win->TextView()->HasSelection());
        HelpWindow* help = HelpWindow::Instance();
        if (c.topic) {
            ASSERT_TRUE(help != nullptr && help->isVisible()) << c.command;
            EXPECT_EQ(help->CurrentTopic(), *c.topic) << c.command;
        } else {
            // The instance may still exist from an earlier round, so a hidden window counts as no
            // help just as a null one does.
            EXPECT_TRUE(help == nullptr || !help->isVisible()) << c.command;
        }
        // This closes the menus and the help window but the main window as well, so it must be
        // shown and activated again for the next round.
        QApplication::closeAllWindows();
        win->show();
        Activate(win);
    }
    // The next command runs again.
    ActionOf(win, kCmdSelectAll)->trigger();
    EXPECT_TRUE(win->TextView()->HasSelection());
}

TEST_F(MainWinTest, StatusLineFollowsCaretAndEdits) {
    MainWin* win = StartWith("first line\r\nsecond\r\n");
    TxtEdit* view = win->TextView();
    // The status line counts line and column from 1, while the caret itself counts from 0.
    EXPECT_EQ(win->Status().caret.Text(), "     1:1");
    EXPECT_TRUE(win->Status().insertMode);
    EXPECT_FALSE(win->Status().modified);

    ui::Key(view, Qt::Key_Down);
    ui::Key(view, Qt::Key_End);
    EXPECT_EQ(win->Status().caret.Text(), "     2:7");
    ui::Key(view, Qt::Key_Y, Qt::NoModifier, "y");
    EXPECT_EQ(win->Status().caret.Text(), "     2:8");
    EXPECT_TRUE(win->Status().modified);
    ui::Key(view, Qt::Key_Insert);
    EXPECT_FALSE(win->Status().insertMode);
    // The panes are painted without trouble in both states.
    EXPECT_FALSE(win->Client()->grab().isNull());
}

TEST_F(MainWinTest, HintsOfMenuItemsAndErrors) {
    MainWin* win = StartWith("text\r\n");
    QMenu* edit = ShowPopup(win, kEdit);
    edit->setActiveAction(FindCommandAction(*edit, kCmdSelectAll));
    EXPECT_EQ(win->Status().hint, "Select the entire text");
    edit->close();
    ui::Settle();
    // Closing the popup must take its hint along.
    EXPECT_EQ(win->Status().hint, "");

    QMenu* options = ShowPopup(win, kOptions);
    for (QAction* a : options->actions()) {
        // Finds the tabulator submenu by an item it contains, so the test does not depend on its
        // place or title. The title of the submenu and the item inside have different hints.
        if (a->menu() != nullptr && FindCommandAction(*a->menu(), kCmdTabBase + 7) != nullptr) {
            options->setActiveAction(a);
            EXPECT_EQ(win->Status().hint, "Set tabulators ...");
            a->menu()->popup(win->mapToGlobal(QPoint(40, 40)));
            ui::Settle();
            a->menu()->setActiveAction(FindCommandAction(*a->menu(), kCmdTabBase + 7));
            EXPECT_EQ(win->Status().hint, "Set this tabulator");
        }
    }
    QApplication::closeAllWindows();
    win->show();
    ui::Settle();

    // The notification is sent directly, so no real read error is needed. This error goes to the
    // status line, while the next one opens a message box and leaves the hint empty.
    win->EditNotify(kNotifyError, kErrorReadFailed);
    EXPECT_EQ(win->Status().hint, "ERROR: Cannot open / read file !");
    EXPECT_TRUE(win->Status().hintIsError);
    win->EditNotify(kNotifyError, kErrorCannotInsert);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\nCannot insert more text !");
    EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Error ...");
    EXPECT_EQ(boxes[0].Icon(), kMbIconExclamation);
    EXPECT_EQ(win->Status().hint, "");
}

// A menu title's hint goes when the highlight leaves the menu bar: the
// mouse moving off the title, or Esc leaving the bar.
TEST_F(MainWinTest, MenuBarHintClearedWhenTheBarLetsGo) {
    MainWin* win = StartWith("text\r\n");
    QMenuBar* bar = win->Menus().Current();
    ASSERT_TRUE(bar->isVisible());
    QAction* file = bar->actions().value(kFile);
    ASSERT_NE(file, nullptr);
    // The centre of the File title in the bar's own coordinates; the mouse event below needs the
    // same point in global coordinates too.
    const QPoint title = bar->actionGeometry(file).center();
    // Both rounds first raise the hint with the mouse and then differ only in how the bar loses
    // its highlight.
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Esc" : "mouse leaves");
        QMouseEvent move(QEvent::MouseMove, QPointF(title), QPointF(bar->mapToGlobal(title)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        ui::Settle();
        // Makes sure there is a hint to clear; without it the check for an empty hint at the end
        // of the round could pass for nothing.
        ASSERT_EQ(win->Status().hint, "Open, save, print files, ...");
        if (byEscape) {
            bar->setFocus();
            ui::Key(bar, Qt::Key_Escape);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(bar, &leave);
        }
        ui::Settle();
        EXPECT_EQ(win->Status().hint, "");
    }
}

TEST_F(MainWinTest, NarrowWindowShowsNoHint) {
    MainWin* win = StartWith("text\r\n");
    // The hint pane needs 10 pixels of room and the 10-pixel right margin.
    const int narrowest = CurrentStatusLayout().text.hintLeft + 20;
    // At hintLeft + 20 the room is used up exactly and no hint appears; one pixel more, at
    // hintLeft + 21, is enough. The two widths pin down the boundary.
    win->resize(narrowest, 300);
    ui::Settle();
    // Stops the test if the window did not take the requested width, for example because its
    // minimum width is larger; the boundary would then not be tested.
    ASSERT_EQ(win->Client()->width(), narrowest);
    win->EditNotify(kNotifyError, kErrorReadFailed);
    EXPECT_EQ(win->Status().hint, "");
    win->resize(narrowest + 1, 300);
    ui::Settle();
    win->EditNotify(kNotifyError, kErrorReadFailed);
    EXPECT_EQ(win->Status().hint, "ERROR: Cannot open / read file !");
}

TEST_F(MainWinTest, MinimumSizeAndViewLayout) {
    MainWin* win = StartWith("text\r\n");
    // Asks for less than the minimum. The limit shows as the width of the whole window but as the
    // height of the client area.
    win->resize(50, 50);
    ui::Settle();
    EXPECT_EQ(win->width(), 200);
    EXPECT_EQ(win->Client()->height(), 150);
    win->resize(500, 400);
    ui::Settle();
    const QSize client = win->Client()->size();
    // The view keeps 9 pixels free at the left and 31 at the top, which leaves 15 - 9 = 6 at the
    // right and 58 - 31 = 27 at the bottom. A client 500 pixels wide gives a view 485 wide.
    EXPECT_EQ(win->TextView()->geometry(), QRect(9, 31, client.width() - 15, client.height() - 58));
}

// Hovering a toolbar button shows its hint as a tooltip too, in the words
// of the current mode.
// A text wider than the view has a horizontal scroll bar, and the frame
// beside it stays the plain frame: no black bar at its left.
TEST_F(MainWinTest, NoBlackBarBesideTheHorizontalScrollBar) {
    MainWin* win = StartWith(std::string(2000, 'w') + "\r\n");
    // The 2000 letters must really overflow the view; without a horizontal scroll bar the pixel
    // check would prove nothing.
    ASSERT_GT(win->TextView()->Scroller().XRange(), 0);
    const QImage image = win->Client()->grab().toImage();
    const int h = image.height();
    // The view starts at x = 9 and ends 27 pixels above the bottom, so columns 6 to 8 lie just
    // left of it and rows h - 45 to h - 30 lie beside its lowest part, where the horizontal scroll
    // bar is. The assertion ends the test at the first black pixel instead of reporting up to 48.
    for (int x = 6; x <= 8; ++x) {
        for (int y = h - 45; y < h - 29; ++y) {
            ASSERT_NE(image.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
        }
    }
}

TEST_F(MainWinTest, ToolbarButtonsHaveTheirHintsAsTooltips) {
    MainWin* win = StartWith("Hello world\r\n");
    // In the order of the button indexes. The loop below runs to kToolbarButtonCount, so a new
    // button needs an entry here, or the loop reads past the end of the array.
    const char* const textTips[] = {"Create an empty file",
                                    "Select and open file",
                                    "Save current file",
                                    "Print file, print and page setup",
                                    "Move selected text to clipboard",
                                    "Copy selected text to clipboard",
                                    "Copy selected text from clipboard at the cursor position",
                                    "Search for text",
                                    "Repeat last search",
                                    "Search for text or files in several directories"};
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        EXPECT_EQ(win->Button(i)->toolTip().toStdString(), textTips[i]) << i;
    }
    // The mode switch has to replace the tooltips of existing buttons. The first button gets new
    // words, while the second keeps the same ones in both modes.
    win->Command(kCmdHexMode);
    ASSERT_TRUE(win->HexMode());
    EXPECT_EQ(win->Button(0)->toolTip().toStdString(), "Switch to text mode and create new file");
    EXPECT_EQ(win->Button(1)->toolTip().toStdString(), "Select and open file");
}

TEST_F(MainWinTest, ToolbarButtonsShowHintsAndRunOnRelease) {
    MainWin* win = StartWith("Hello world\r\n");
    BMButtonN* copy = win->Button(kCopyButton);
    EXPECT_EQ(copy->objectName(), "BMButtonN");
    EXPECT_EQ(copy->geometry(), QRect(147, 1, 24, 22));

    win->TextView()->Editor().SetCaret(0, 0, false);
    win->TextView()->Editor().SetCaret(5, 0, true);
    ASSERT_TRUE(copy->IsEnabled());
    QGuiApplication::clipboard()->clear();
    // The points are relative to the button, which is 24 by 22 pixels: (5, 5) is inside and (100,
    // 100) outside. Pressing shows the hint, dragging off hides it, coming back shows it again,
    // and a release inside runs the command.
    ui::Press(copy, QPoint(5, 5));
    ui::Settle();
    EXPECT_EQ(win->Status().hint, "Copy selected text to clipboard");
    ui::DragTo(copy, QPoint(100, 100));
    ui::Settle();
    EXPECT_EQ(win->Status().hint, "");
    ui::DragTo(copy, QPoint(5, 5));
    ui::Settle();
    EXPECT_EQ(win->Status().hint, "Copy selected text to clipboard");
    ui::Release(copy, QPoint(5, 5));
    ui::Settle();
    EXPECT_EQ(win->Status().hint, "");
    EXPECT_EQ(ReadClipboardBytes().value_or(""), "Hello");

    // Selection state grays Cut and Copy; a gray button only hints.
    win->TextView()->Editor().SetCaret(0, 0, false);
    // The button states follow the selection by events, so these must be processed before the
    // states are read.
    ui::Settle();
    EXPECT_FALSE(copy->IsEnabled());
    EXPECT_FALSE(win->Button(kCutButton)->IsEnabled());
    // The count keeps running through the whole program, so it is compared with the value taken
    // just before.
    const int beeps = BeepCount();
    ui::Press(copy, QPoint(5, 5));
    ui::Settle();
    EXPECT_EQ(win->Status().hint, "Copy selected text to clipboard");
    ui::Release(copy, QPoint(5, 5));
    ui::Settle();
    EXPECT_EQ(BeepCount(), beeps);

    // Copying makes Paste available.
    QGuiApplication::clipboard()->clear();
    // Extends from the caret left at column 0, so "Hel" is selected. The clipboard was emptied
    // just before, so Paste can only be enabled through this copy.
    win->TextView()->Editor().SetCaret(3, 0, true);
    win->Command(kCmdCopy);
    EXPECT_TRUE(win->Button(kPasteButton)->IsEnabled());
}

TEST_F(MainWinTest, EmptyDocumentGraysPrintAndSearchButtons) {
    // Starts with text so that the buttons are seen enabled first; the change to gray then comes
    // from emptying the document, not from how it was opened.
    MainWin* win = StartWith("x\r\n");
    EXPECT_TRUE(win->Button(kPrintButton)->IsEnabled());
    win->Command(kCmdSelectAll);
    win->Command(kCmdDelete);
    ui::Settle();
    EXPECT_TRUE(win->TextView()->Editor().IsEmpty());
    EXPECT_FALSE(win->Button(kPrintButton)->IsEnabled());
    const int beeps = BeepCount();
    ui::Click(win->Button(kPrintButton), QPoint(5, 5));
    ui::Settle();
    EXPECT_EQ(BeepCount(), beeps);  // the print flow's beep would tell it ran
}

}  // namespace

namespace {

TEST_F(MainWinTest, HelpRequestsAndHelpOnHelp) {
    MainWin* win = StartWith("text\r\n");
    struct Case {
        int code;
        int context;
        int topic;
    };
    // Only kHelpRequestContext uses the context, here as the topic itself. The other codes pass 0
    // and lead to a fixed topic each.
    const Case cases[] = {
        {kHelpRequestContext, kCmdOpen, kCmdOpen}, {kHelpRequestSearch, 0, kCmdSearch},
        {kHelpRequestReplace, 0, kCmdReplace},     {kHelpRequestConvert, 0, kCmdConvert},
        {kHelpRequestPrint, 0, kCmdPrint},         {kHelpRequestFilters, 0, kCmdFileFilters},
    };
    for (const Case& c : cases) {
        win->HelpRequest(c.code, c.context);
        ASSERT_NE(HelpWindow::Instance(), nullptr);
        EXPECT_EQ(HelpWindow::Instance()->CurrentTopic(), c.topic) << c.code;
    }
    ActionOf(win, kCmdHelpOnHelp)->trigger();
    EXPECT_EQ(HelpWindow::Instance()->CurrentTopic(), kHelpOnHelpPage);
    EXPECT_EQ(ActionOf(win, kCmdHelpOnHelp)->text(), "&Help on Help");
}

TEST_F(MainWinTest, GrepWindowFocusSwallowsCommandsUntilItIsGone) {
    MainWin* win = StartWith("text\r\n");
    // A plain widget is enough to play the Grep window, because only its keyboard focus matters
    // here.
    QWidget grep;
    grep.setFocusPolicy(Qt::StrongFocus);
    grep.show();
    grep.activateWindow();
    grep.setFocus();
    ui::Settle();
    // The rule under test depends on real focus; if the widget did not get it, Select All would
    // simply run.
    ASSERT_EQ(QApplication::focusWidget(), &grep);
    win->SetGrepWindow(&grep);
    win->Command(kCmdSelectAll);
    EXPECT_FALSE(win->TextView()->HasSelection());
    // The widget still exists and has the focus, so it is this notification that lets commands
    // through again. It also comes before the local widget is destroyed at the end of the test.
    win->GrepNotify(kGrepWindowGone);
    win->Command(kCmdSelectAll);
    EXPECT_TRUE(win->TextView()->HasSelection());

    win->GrepNotify(kGrepListTooLarge);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "List of matches is to large !\nCannot show the whole list !");
    EXPECT_EQ(boxes[0].caption, "Tarn Quillet: Grep ...");
}

TEST_F(MainWinTest, RecentFileItemHintAndToolbarHintInTextMode) {
    const std::string a = WriteFile("a.txt", "a\r\n");
    // Must be filled before Start, which receives the store. Only the first of the three files
    // exists, which does not matter, since the items are highlighted and never run.
    store.prepared.recentFiles = {a, a + "2", a + "3"};
    store.prepared.FIL = 0;
    MainWin* win = Start({}, &store);
    QMenu* file = ShowPopup(win, kFile);
    // The recent files have consecutive ids, so + 2 is the third entry.
    file->setActiveAction(FindCommandAction(*file, kCmdRecentFirst + 2));
    EXPECT_EQ(win->Status().hint, "Open this file");
    file->setActiveAction(FindCommandAction(*file, kCmdPrint));
    EXPECT_EQ(win->Status().hint, "Print file, print and page setup");
    file->close();
    ui::Settle();
    // Calls the toolbar's notification directly, without a mouse press on the button.
    win->ToolbarNotify(kToolbarFirstId, kCmdNew, kButtonShowHint);
    EXPECT_EQ(win->Status().hint, "Create an empty file");
}

}  // namespace

namespace {

TEST_F(MainWinTest, MnemonicOpensThePopupOfTheAttachedMenu) {
    MainWin* win = StartWith("text\r\n");
    // The key goes to the main window, not to the menu bar, so the mnemonic has to find its way to
    // the attached menu. The open popup must be the very object that Menus() hands out.
    ui::Key(win, Qt::Key_E, Qt::AltModifier);
    ui::Settle();
    EXPECT_EQ(QApplication::activePopupWidget(), win->Menus().Popup(kEdit));
    // Closes the popup so that it does not stay open into the next test.
    QApplication::closeAllWindows();
}

TEST_F(MainWinTest, PrintRequestOfTheCommandLineArrivesWhenTheLoopRuns) {
    const std::string path = WriteFile("p.txt", "print me\r\n");
    const int beeps = BeepCount();
    MainWin* win = Start({path, "-P"});
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(BeepCount(), beeps);
    // The PDF takes its name from p.txt. The size query throws when the file does not exist, so a
    // print job that never ran also fails the test.
    EXPECT_GT(std::filesystem::file_size(dir_ + "/home/p.pdf"), 0u);  // no printer: a PDF file
}

}  // namespace

namespace {

TEST_F(MainWinTest, ActivationSetsPasteByTheClipboard) {
    MainWin* win = StartWith("text\r\n");
    // A second window to take the activation away. Without it the main window would stay active,
    // and activating it again would be no change it could react to.
    QWidget other;
    other.show();
    QGuiApplication::clipboard()->clear();
    other.activateWindow();
    ui::Settle();
    Activate(win);
    EXPECT_FALSE(win->Button(kPasteButton)->IsEnabled());
    // The clipboard changes while the main window is active, but the button is checked only after
    // leaving and coming back, since the activation is what is tested.
    PutClipboardBytes("x");
    other.activateWindow();
    ui::Settle();
    Activate(win);
    EXPECT_TRUE(win->Button(kPasteButton)->IsEnabled());
}

}  // namespace

namespace {

TEST_F(MainWinTest, HighlightedMenuBarTitleShowsThePopupHint) {
    MainWin* win = StartWith("text\r\n");
    QMenuBar* bar = win->Menus().Text();
    // The highlight is set on the title itself, so the hint belongs to the whole popup and not to
    // one of its items.
    bar->setActiveAction(bar->actions()[kEdit]);
    ui::Settle();
    EXPECT_EQ(win->Status().hint, "Edit file using clipboard, ...");
    QApplication::closeAllWindows();
    ui::Settle();
    EXPECT_EQ(win->Status().hint, "");
}

}  // namespace

namespace {

TEST_F(MainWinTest, F1OnAGrayedItemOrALeftMenuLeavesNoHelpRequestBehind) {
    // No file is opened, because the empty document is what grays Print.
    MainWin* win = Start({});
    Activate(win);
    QMenu* file = ShowPopup(win, kFile);
    QAction* print = FindCommandAction(*file, kCmdPrint);
    ASSERT_FALSE(print->isEnabled());
    file->setActiveAction(print);
    ui::Key(file, Qt::Key_F1);
    ASSERT_NE(HelpWindow::Instance(), nullptr);
    // A gray item cannot run its command, yet F1 must still show its topic.
    EXPECT_EQ(HelpWindow::Instance()->CurrentTopic(), kCmdPrint);
    QApplication::closeAllWindows();
    win->show();
    Activate(win);

    // F1 on a submenu opens it; leaving the menu then forgets the request.
    QMenu* options = ShowPopup(win, kOptions);
    for (QAction* a : options->actions()) {
        // Any submenu will do, so the first one found is highlighted.
        if (a->menu() != nullptr) {
            options->setActiveAction(a);
            break;
        }
    }
    ui::Key(options, Qt::Key_F1);
    ui::Settle();
    options->close();
    ui::Settle();
    // A help request left over from either F1 would be used up by this command instead of letting
    // it run; the check mark shows that it did run.
    win->Command(kCmdDosMode);
    EXPECT_TRUE(ActionOf(win, kCmdDosMode)->isChecked());
}

}  // namespace

namespace {

TEST_F(MainWinTest, SecondAcceleratorsOfTheClipboardAndUndo) {
    MainWin* win = StartWith("abcdef\r\n");
    TxtEdit* view = win->TextView();
    view->Editor().SetCaret(0, 0, false);
    view->Editor().SetCaret(2, 0, true);
    QGuiApplication::clipboard()->clear();
    ui::Key(view, Qt::Key_Insert, Qt::ControlModifier);  // copy
    EXPECT_EQ(ReadClipboardBytes().value_or(""), "ab");
    EXPECT_TRUE(view->Editor().InsertMode());          // the key did not reach the view
    // The copy left "ab" selected, so the cut needs no new selection.
    ui::Key(view, Qt::Key_Delete, Qt::ShiftModifier);  // cut
    EXPECT_EQ(Line(win, 0), "cdef");
    view->Editor().SetCaret(4, 0, false);
    ui::Key(view, Qt::Key_Insert, Qt::ShiftModifier);  // paste
    EXPECT_EQ(Line(win, 0), "cdefab");
    // Undo takes back only the paste: the line returns to "cdef", not to the "abcdef" from before
    // the cut.
    ui::Key(view, Qt::Key_Backspace, Qt::AltModifier);  // undo
    EXPECT_EQ(Line(win, 0), "cdef");
}

}  // namespace
