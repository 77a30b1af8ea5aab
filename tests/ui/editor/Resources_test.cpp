// The resource tables: menus 200 and 201 with their labels and command
// numbers, accelerator table 300, the string table and the artwork.
#include "editor/ui/Resources.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Key input through the window system interface, as the platform delivers
// it, so the shortcut map sees the keys as it would a user's.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace {

// The entries of a menu table flattened to "popup/popup/label" paths with
// their command numbers, separators as "-".
std::vector<std::pair<std::string, int>> Flatten(int menuId) {
    std::vector<std::pair<std::string, int>> out;
    // The labels of the popups still open at the current entry, outermost first; Popup pushes one
    // and End takes it off again.
    std::vector<std::string> path;
    for (const MenuEntry& entry : MenuTable(menuId)) {
        // Built before the switch, so a popup's label counts only for the entries after it. With
        // "&View" and "Character &set" open, the item "&UTF-8" becomes "&View/Character
        // &set/&UTF-8".
        std::string prefix;
        for (const std::string& p : path)
            prefix += p + "/";
        switch (entry.kind) {
            case MenuEntryKind::Popup:
                // A popup adds no line of its own to the result; it shows only in the paths of
                // what it contains.
                path.emplace_back(entry.label);
                break;
            case MenuEntryKind::End:
                // Each End needs an open Popup before it, since pop_back on an empty vector is
                // undefined.
                path.pop_back();
                break;
            case MenuEntryKind::Separator:
                // The 0 only fills the pair, as a separator has no command.
                out.emplace_back(prefix + "-", 0);
                break;
            case MenuEntryKind::Item:
                out.emplace_back(prefix + entry.label, entry.command);
                break;
        }
    }
    return out;
}

TEST(MenuTables, TextMenuAsGiven) {
    // The vectors are compared entry by entry, so order, separators and the "&" marks count as
    // much as the numbers. The part of a label after the tab is only text for display; the keys
    // themselves come from the accelerator table. Tab widths follow 184 plus the width: 2 gives
    // 186 and 16 gives 200.
    const std::vector<std::pair<std::string, int>> expected = {
        {"&File/&New", 112},
        {"&File/&Open ...\tCtrl+O", 113},
        {"&File/&Insert File ...", 114},
        {"&File/&Save\tCtrl+S", 115},
        {"&File/Save &As ...", 116},
        {"&File/-", 0},
        {"&File/&Block Save As ...", 118},
        {"&File/-", 0},
        {"&File/&Print ...\tCtrl+P", 117},
        {"&File/-", 0},
        {"&File/&Exit\tAlt+F4", 24340},
        {"&Edit/&Undo\tCtrl+Z", 128},
        {"&Edit/&Redo\tCtrl+Shift+Z", 139},
        {"&Edit/-", 0},
        {"&Edit/Cu&t\tCtrl+X", 129},
        {"&Edit/&Copy\tCtrl+C", 130},
        {"&Edit/&Delete\tDel", 131},
        {"&Edit/-", 0},
        {"&Edit/&Paste\tCtrl+V", 132},
        {"&Edit/-", 0},
        {"&Edit/Select &All", 133},
        {"&Edit/-", 0},
        {"&Edit/C&onvert ...", 136},
        {"&Search/&Search ...\tShift+F3", 144},
        {"&Search/&Replace ...\tCtrl+F3", 146},
        {"&Search/Search &Next\tF3", 145},
        {"&Search/-", 0},
        {"&Search/G&o to Line ...\tF5", 147},
        {"&Search/&Begin of File\tCtrl+Home", 149},
        {"&Search/&End of File\tCtrl+End", 150},
        {"&Search/-", 0},
        {"&Search/&Global Search (Grep) ...", 151},
        {"&Search/S&how Searches", 152},
        {"&View/&DOS Mode", 160},
        {"&View/&UTF-8", 166},
        {"&View/Character &set/&UTF-8", 240},
        {"&View/Character &set/windows-1252 (&Western)", 241},
        {"&View/Character &set/IBM437 (&DOS)", 242},
        {"&View/Character &set/ISO-8859-1 (Latin-1)", 243},
        {"&View/Character &set/ISO-8859-2 (Central European)", 244},
        {"&View/Character &set/ISO-8859-3 (South European)", 245},
        {"&View/Character &set/ISO-8859-4 (North European)", 246},
        {"&View/Character &set/ISO-8859-5 (Cyrillic)", 247},
        {"&View/Character &set/ISO-8859-6 (Arabic)", 248},
        {"&View/Character &set/ISO-8859-7 (Greek)", 249},
        {"&View/Character &set/ISO-8859-8 (Hebrew)", 250},
        {"&View/Character &set/ISO-8859-9 (Turkish)", 251},
        {"&View/Character &set/ISO-8859-10 (Nordic)", 252},
        {"&View/Character &set/ISO-8859-11 (Thai)", 253},
        {"&View/Character &set/ISO-8859-13 (Baltic)", 254},
        {"&View/Character &set/ISO-8859-14 (Celtic)", 255},
        {"&View/Character &set/ISO-8859-15 (Latin-9)", 256},
        {"&View/Character &set/ISO-8859-16 (South-East European)", 257},
        {"&View/Character &set/windows-1250 (&Central European)", 258},
        {"&View/Character &set/windows-1251 (C&yrillic)", 259},
        {"&View/Character &set/windows-1253 (&Greek)", 260},
        {"&View/Character &set/windows-1254 (&Turkish)", 261},
        {"&View/Character &set/windows-1255 (&Hebrew)", 262},
        {"&View/Character &set/windows-1256 (&Arabic)", 263},
        {"&View/Character &set/windows-1257 (&Baltic)", 264},
        {"&View/Character &set/windows-1258 (&Vietnamese)", 265},
        {"&View/Character &set/KOI8-&R (Russian)", 266},
        {"&View/Character &set/KOI8-&U (Ukrainian)", 267},
        {"&View/Choose &Font ...", 162},
        {"&View/-", 0},
        {"&View/&Hexadecimal Mode", 163},
        {"&Options/&Auto indent", 176},
        {"&Options/&Tabs/2", 186},
        {"&Options/&Tabs/3", 187},
        {"&Options/&Tabs/4", 188},
        {"&Options/&Tabs/5", 189},
        {"&Options/&Tabs/6", 190},
        {"&Options/&Tabs/7", 191},
        {"&Options/&Tabs/8", 192},
        {"&Options/&Tabs/9", 193},
        {"&Options/&Tabs/10", 194},
        {"&Options/&Tabs/11", 195},
        {"&Options/&Tabs/12", 196},
        {"&Options/&Tabs/13", 197},
        {"&Options/&Tabs/14", 198},
        {"&Options/&Tabs/15", 199},
        {"&Options/&Tabs/16", 200},
        {"&Options/-", 0},
        {"&Options/File &Filters ...", 179},
        {"&Options/&Colors/&Text ...", 181},
        {"&Options/&Colors/&Background ...", 182},
        {"&Options/-", 0},
        {"&Options/&More Options ...", 180},
        {"&Help/&Index", 208},
        {"&Help/&Help on Help", 209},
        {"&Help/Inf&o ...", 210}};
    EXPECT_EQ(Flatten(kMenuText), expected);
}

TEST(MenuTables, HexMenuAsGiven) {
    // Commands shared with the text menu keep their number even where the label differs: 128 is
    // "Undo" there and "Undo All" here, 147 goes to a line there and to an address here. Code that
    // handles a command therefore cannot tell the mode from the number alone.
    const std::vector<std::pair<std::string, int>> expected = {
        {"&File/&Open ...\tCtrl+O", 113},
        {"&File/&Save\tCtrl+S", 115},
        {"&File/Save &As ...", 116},
        {"&File/-", 0},
        {"&File/&Block Save As ...", 118},
        {"&File/-", 0},
        {"&File/&Print ...\tCtrl+P", 117},
        {"&File/-", 0},
        {"&File/&Exit\tAlt+F4", 24340},
        {"&Edit/Undo &All\tCtrl+Z", 128},
        {"&Edit/&Undo\tBackspace", 134},
        {"&Edit/-", 0},
        {"&Edit/&Copy\tCtrl+C", 130},
        {"&Edit/Copy as &Hex Dump", 137},
        {"&Edit/-", 0},
        {"&Edit/&Edit Mode\tIns", 135},
        {"&Search/&Search ...\tShift+F3", 144},
        {"&Search/Search &Next\tF3", 145},
        {"&Search/-", 0},
        {"&Search/G&o to Address ...\tF5", 147},
        {"&Search/&Begin of File\tCtrl+Home", 149},
        {"&Search/&End of File\tCtrl+End", 150},
        {"&Search/-", 0},
        {"&Search/&Global Search (Grep) ...", 151},
        {"&Search/S&how Searches", 152},
        {"&View/&DOS Mode", 160},
        {"&View/Choose &Font ...", 162},
        {"&View/Show All &Chars", 161},
        {"&View/-", 0},
        {"&View/&Text Mode", 164},
        {"&View/Text Mode (&new File)", 165},
        {"&Options/File &Filters ...", 179},
        {"&Options/&Colors/&Text ...", 181},
        {"&Options/&Colors/Text (&Addresses) ...", 183},
        {"&Options/&Colors/&Background ...", 182},
        {"&Options/-", 0},
        {"&Options/&More Options ...", 180},
        {"&Help/&Index", 208},
        {"&Help/&Help on Help", 209},
        {"&Help/Inf&o ...", 210}};
    EXPECT_EQ(Flatten(kMenuHex), expected);
}

TEST(MenuTables, UnknownMenuIsEmpty) {
    EXPECT_TRUE(MenuTable(202).empty());
    QMenuBar bar;
    // An unknown menu number is reported as false and adds nothing to the bar.
    EXPECT_FALSE(FillMenuBar(bar, 202));
    EXPECT_TRUE(bar.actions().isEmpty());
}

// Both menus: six popups in the same order; the Options submenus sit where
// the hints look for them (Tabs at 1 and Colors at 4 in the text menu,
// Colors at 1 in the hex menu).
TEST(MenuBars, PopupsAndSubmenuPositions) {
    for (int menuId : {kMenuText, kMenuHex}) {
        // A new bar for each menu, so the positions are not shifted by the entries of the menu
        // before.
        QMenuBar bar;
        ASSERT_TRUE(FillMenuBar(bar, menuId));
        QStringList titles;
        for (QAction* action : bar.actions())
            titles << action->text();
        EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Search", "&View", "&Options", "&Help"}));
        // Index 4 is "&Options" in the list of titles just compared.
        const QList<QAction*> options = bar.actions().at(4)->menu()->actions();
        // Positions count separators too. The text menu has Auto indent at 0, Tabs at 1, a
        // separator at 2, File Filters at 3 and Colors at 4; the hex menu has File Filters at 0
        // and Colors at 1. An entry inserted before a submenu moves it and fails here.
        if (menuId == kMenuText) {
            // Stops the test before at(4), which must not be called on a shorter list.
            ASSERT_GE(options.size(), 5);
            EXPECT_EQ(options.at(1)->text(), QStringLiteral("&Tabs"));
            EXPECT_NE(options.at(1)->menu(), nullptr);
            EXPECT_EQ(options.at(4)->text(), QStringLiteral("&Colors"));
        } else {
            EXPECT_EQ(options.at(1)->text(), QStringLiteral("&Colors"));
            EXPECT_NE(options.at(1)->menu(), nullptr);
        }
    }
}

TEST(MenuBars, EveryItemCarriesItsCommandNumber) {
    for (int menuId : {kMenuText, kMenuHex}) {
        QMenuBar bar;
        ASSERT_TRUE(FillMenuBar(bar, menuId));
        // Counts the items so that a table without any, for which the loop checks nothing, fails
        // as well.
        int items = 0;
        for (const MenuEntry& entry : MenuTable(menuId)) {
            if (entry.kind != MenuEntryKind::Item)
                continue;
            ++items;
            // The lookup starts at the bar, so it has to reach items inside nested popups too,
            // such as the tab widths under Options.
            QAction* action = FindCommandAction(bar, entry.command);
            ASSERT_NE(action, nullptr) << entry.command;
            // The number is kept in the action's data, and CommandOfAction has to return that same
            // number, as code that receives only the action relies on it.
            EXPECT_EQ(action->data().toInt(), entry.command);
            EXPECT_EQ(CommandOfAction(action), entry.command);
            EXPECT_EQ(action->text(), QString::fromLatin1(entry.label));
            // The name is made from the number, so command 113 can be found as "cmd113" whatever
            // its label says.
            EXPECT_EQ(action->objectName(), QStringLiteral("cmd%1").arg(entry.command));
            // A newly filled bar has everything enabled and nothing checked; the real state is set
            // afterwards through CheckMenuItem and EnableMenuItem.
            EXPECT_TRUE(action->isEnabled());
            EXPECT_FALSE(action->isChecked());
        }
        EXPECT_GT(items, 0);
    }
}

TEST(MenuBars, TriggeringAnItemReportsItsCommand) {
    QMenuBar bar;
    ASSERT_TRUE(FillMenuBar(bar, kMenuText));
    std::vector<int> commands;
    // The bar passes on the signal of an action in any of its menus, so one connection covers
    // nested items as well: 193 lies in the Tabs popup under Options.
    QObject::connect(&bar, &QMenuBar::triggered,
                     [&commands](QAction* action) { commands.push_back(CommandOfAction(action)); });
    FindCommandAction(bar, 193)->trigger();
    FindCommandAction(bar, kCmdExit)->trigger();
    EXPECT_EQ(commands, (std::vector<int>{193, 24340}));
}

TEST(MenuBars, CheckAndEnableByCommand) {
    QMenuBar bar;
    ASSERT_TRUE(FillMenuBar(bar, kMenuText));
    // kCmdTabBase plus the tab width is the command, so width 4 has to be 188, the number looked
    // up next.
    EXPECT_TRUE(CheckMenuItem(bar, kCmdTabBase + 4, true));
    EXPECT_TRUE(FindCommandAction(bar, 188)->isChecked());
    EXPECT_TRUE(CheckMenuItem(bar, 188, false));
    EXPECT_FALSE(FindCommandAction(bar, 188)->isChecked());
    EXPECT_TRUE(EnableMenuItem(bar, kCmdHexMode, false));
    EXPECT_FALSE(FindCommandAction(bar, kCmdHexMode)->isEnabled());
    // The hex-only commands are not in the text menu.
    EXPECT_FALSE(CheckMenuItem(bar, kCmdEditMode, true));
    // A command missing from the bar is a null action here and false from CheckMenuItem, so
    // callers that use the action directly have to test the pointer first.
    EXPECT_EQ(FindCommandAction(bar, kCmdCopyHexDump), nullptr);
}

TEST(Accelerators, TableAsGiven) {
    // Grouped by command, so the order of the table does not matter here; a key listed twice for
    // the same command would go unnoticed.
    std::map<int, std::set<QString>> keysOf;
    for (const AcceleratorEntry& entry : AcceleratorTable(kAcceleratorTable)) {
        // The portable form gives the same English key names in every locale, so Shift with the
        // Delete key is always "Shift+Del".
        keysOf[entry.command].insert(QKeySequence(entry.key).toString(QKeySequence::PortableText));
    }
    // Some keys shown in menu labels have no entry here, among them Alt+F4, Ctrl+Home, Ctrl+End
    // and Del. A label and this table are separate, so a changed key has to be changed in both.
    const std::map<int, std::set<QString>> expected = {
        {113, {"Ctrl+O"}},
        {115, {"Ctrl+S"}},
        {117, {"Ctrl+P"}},
        {128, {"Ctrl+Z", "Alt+Backspace"}},
        {129, {"Ctrl+X", "Shift+Del"}},
        {130, {"Ctrl+C", "Ctrl+Ins"}},
        {132, {"Ctrl+V", "Shift+Ins"}},
        {139, {"Ctrl+Shift+Z", "Alt+Shift+Backspace"}},
        {144, {"Shift+F3", "Ctrl+F"}},
        {145, {"F3"}},
        {146, {"Ctrl+F3", "Ctrl+H"}},
        {147, {"F5", "Ctrl+G"}},
        {208, {"F1"}},
        {220, {"Ctrl+Up"}},
        {221, {"Ctrl+Down"}},
        {24340, {"Ctrl+Q"}}};
    EXPECT_EQ(keysOf, expected);
    EXPECT_TRUE(AcceleratorTable(301).empty());
}

TEST(Accelerators, InstalledShortcutsRunTheirCommands) {
    QMainWindow window;
    std::vector<int> commands;
    const std::vector<QShortcut*> shortcuts = InstallAccelerators(
        window, kAcceleratorTable, [&commands](int command) { commands.push_back(command); });
    // One shortcut for each table entry, so a command with two keys, such as 132 with Ctrl+V and
    // Shift+Ins, gets two.
    ASSERT_EQ(shortcuts.size(), AcceleratorTable(kAcceleratorTable).size());
    for (QShortcut* shortcut : shortcuts) {
        // The window is the parent and deletes the shortcuts with itself, so callers may ignore
        // the returned list.
        EXPECT_EQ(shortcut->parent(), &window);
        // With this context a shortcut works while the focus is in any child of the active window,
        // not only on the window itself.
        EXPECT_EQ(shortcut->context(), Qt::WindowShortcut);
        // The signal is emitted directly, which tests the link from shortcut to command without a
        // shown or active window; the next test sends real keys.
        if (shortcut->key() == QKeySequence(Qt::SHIFT | Qt::Key_Insert))
            emit shortcut->activated();
        if (shortcut->key() == QKeySequence(Qt::Key_F1))
            emit shortcut->activated();
    }
    // The commands arrive in table order, so this also fixes that Shift+Ins stands before F1 in
    // the table.
    EXPECT_EQ(commands, (std::vector<int>{132, 208}));
    // The empty function is never called, because a table without entries installs no shortcut.
    EXPECT_TRUE(InstallAccelerators(window, 1, {}).empty());
}

TEST(Accelerators, RealKeysReachTheWindowThroughItsChildren) {
    QMainWindow window;
    auto* view = new QWidget(&window);
    view->setFocusPolicy(Qt::StrongFocus);
    window.setCentralWidget(view);
    std::vector<int> commands;
    InstallAccelerators(window, kAcceleratorTable,
                        [&commands](int command) { commands.push_back(command); });
    // The order matters: showing the window creates the native window that windowHandle() returns
    // below, and a window shortcut fires only while its window is active. The events are then
    // processed so that activation and focus have taken effect before the first key.
    window.show();
    QApplication::setActiveWindow(&window);
    view->setFocus();
    QApplication::processEvents();

    std::vector<int> expected;
    for (const AcceleratorEntry& entry : AcceleratorTable(kAcceleratorTable)) {
        // Splits the entry into key and modifiers, the form the window system interface takes:
        // Ctrl+Shift+Z becomes Key_Z with the Control and Shift modifiers.
        const int key = entry.key.key();
        const Qt::KeyboardModifiers mods = entry.key.keyboardModifiers();
        qt_handleKeyEvent(window.windowHandle(), QEvent::KeyPress, key, mods, {}, false, 1);
        qt_handleKeyEvent(window.windowHandle(), QEvent::KeyRelease, key, mods, {}, false, 1);
        // Lets each key take effect before the next is sent, so the commands come in the order of
        // the table.
        QApplication::processEvents();
        expected.push_back(entry.command);
    }
    // Exact equality means that each key ran its command once. A key given to two commands would
    // fail here, because Qt reports such a shortcut as ambiguous instead of activating it.
    EXPECT_EQ(commands, expected);

    // Keys outside the table do nothing.
    commands.clear();
    qt_handleKeyEvent(window.windowHandle(), QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier, {},
                      false, 1);
    qt_handleKeyEvent(window.windowHandle(), QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier, {},
                      false, 1);
    QApplication::processEvents();
    EXPECT_TRUE(commands.empty());
}

// A string number and the whole text expected for it, line breaks, spaces and placeholders such as
// %s included.
struct StringCase {
    int id;
    const char* text;
};

TEST(StringTable, TextsAsGiven) {
    const StringCase cases[] = {
        {1, "SCRIVOE"},
        {2, "Tarn Quillet"},
        {3, "SCRIVO.INI"},
        {6, "[noname]"},
        {17, "Open file ..."},
        {28, "Error ..."},
        {32, " Bytes   "},
        {48, "\nis to large for the text editor !\n\n"},
        {64, "File %s\n was changed !\nAll changes will be lost without saving.\nSave now ?"},
        {95, "Tarn Quillet: Grep / Found ..."},
        {103, "Clo&se"},
        {136, "Convert text from DOS to Windows charset and revers"},
        {1011, "Fonts, view modes,  ..."},
        {24340, "Exit program !!!"},
    };
    for (const StringCase& c : cases) {
        EXPECT_TRUE(HasResString(c.id)) << c.id;
        // ResString gives the full text however long it is; the cutting to a buffer is done by
        // LoadResString, tested below.
        EXPECT_EQ(ResString(c.id), QString::fromLatin1(c.text)) << c.id;
    }
    // A number without a string gives an empty text, so only HasResString tells a missing string
    // from an empty one.
    EXPECT_FALSE(HasResString(24));
    EXPECT_TRUE(ResString(24).isEmpty());
}

TEST(StringTable, EveryHintOfTheMenusIsThere) {
    // A command item shows the string of its number; the recent files and
    // the tab items share 119 and 184; the hex Undo All shows 138 and the
    // hex Go to 148.
    for (int menuId : {kMenuText, kMenuHex}) {
        for (const MenuEntry& entry : MenuTable(menuId)) {
            if (entry.kind != MenuEntryKind::Item)
                continue;
            // Only the tab widths are folded into one hint: 186 and 200 both look up
            // kStrHintSetTab. Every other item, each character set included, needs a string under
            // its own number, so a new menu command needs a new string too.
            const int id = entry.command >= kCmdTabFirst && entry.command <= kCmdTabLast
                               ? kStrHintSetTab
                               : entry.command;
            EXPECT_TRUE(HasResString(id)) << entry.label;
        }
    }
    // Numbers such as 138 and 148 are no command in either menu table, so the loop above cannot
    // reach them.
    for (int id : {119, 138, 148, 165, 184, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015}) {
        EXPECT_TRUE(HasResString(id)) << id;
    }
}

TEST(StringTable, LoadingCutsToTheBuffer) {
    EXPECT_EQ(LoadResString(kStrProgramTitle), QStringLiteral("Tarn Quillet"));
    // 19 characters fit a 20-byte buffer.
    EXPECT_EQ(LoadResString(113), QStringLiteral("Select and open fil"));
    EXPECT_EQ(LoadResString(113).size(), kStringBufferBytes - 1);
    // A given size replaces the default: 12 leaves room for 11 characters, and the 10 of this name
    // come through whole.
    EXPECT_EQ(LoadResString(kStrSettingsFile, 12), QStringLiteral("SCRIVO.INI"));
    // These 27 characters fit a buffer of 30 but would be cut to 19 with the default size, so a
    // caller that needs the whole text has to pass a larger one.
    EXPECT_EQ(LoadResString(81, 30), QStringLiteral("Change background color ..."));
    // Size 1 has room for the terminator only, and size 0 not even for that; both give an empty
    // string.
    EXPECT_EQ(LoadResString(2, 1), QString());
    EXPECT_EQ(LoadResString(2, 0), QString());
    EXPECT_TRUE(LoadResString(9999).isEmpty());
}

TEST(StringTable, IdsAscendAndAreUnique) {
    const std::vector<int> ids = ResStringIds();
    ASSERT_FALSE(ids.empty());
    // Strictly less for each neighbouring pair proves both the order and that no number occurs
    // twice.
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_LT(ids[i - 1], ids[i]);
}

TEST(Artwork, ToolbarBitmapsHaveTheirSize) {
    for (int id = kBitmapToolbarFirst; id < kBitmapToolbarFirst + kToolbarButtonCount; ++id) {
        const QPixmap bitmap = ToolbarBitmap(id);
        ASSERT_FALSE(bitmap.isNull()) << id;
        EXPECT_EQ(bitmap.size(), QSize(kToolbarBitmapWidth, kToolbarBitmapHeight)) << id;
        const QImage image = bitmap.toImage();
        // Collects the distinct colours with the alpha bits forced on, so pixels that differ only
        // in transparency count as one.
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y) | 0xFF000000u);
        // At most 16 colours, and more than one, so a bitmap that came out as a single flat area
        // fails too.
        EXPECT_LE(colours.size(), 16u) << id;
        EXPECT_GT(colours.size(), 1u) << id;
    }
    // A number without a toolbar bitmap gives a null pixmap, which callers can test for.
    EXPECT_TRUE(ToolbarBitmap(500).isNull());
    EXPECT_TRUE(ToolbarBitmap(511).isNull());
}

TEST(Artwork, GrayingBitmapIsACheckerboard) {
    const QImage graying = GrayingBitmap();
    // The size has to be right before the loops, since pixel() is only valid for coordinates
    // inside the image.
    ASSERT_EQ(graying.size(), QSize(kGrayingBitmapSize, kGrayingBitmapSize));
    for (int y = 0; y < kGrayingBitmapSize; ++y) {
        for (int x = 0; x < kGrayingBitmapSize; ++x) {
            // An even sum of the coordinates is gray and an odd one white: (0,0) is gray, (1,0)
            // and (0,1) are white, (1,1) is gray again.
            const QRgb expected = (x + y) % 2 == 0 ? qRgb(128, 128, 128) : qRgb(255, 255, 255);
            EXPECT_EQ(graying.pixel(x, y) | 0xFF000000u, expected) << x << "," << y;
        }
    }
}

TEST(Artwork, Logo) {
    EXPECT_EQ(LogoBitmap().size(), QSize(200, 48));
}

TEST(Artwork, IconsOfBothModesDiffer) {
    const QIcon text = ProgramIcon(kIconText);
    const QIcon hex = ProgramIcon(kIconHex);
    ASSERT_FALSE(text.isNull());
    ASSERT_FALSE(hex.isNull());
    EXPECT_TRUE(text.availableSizes().contains(QSize(kIconSize, kIconSize)));
    // QIcon has no comparison of its own, so both are drawn at the same size and compared as
    // images.
    EXPECT_NE(text.pixmap(kIconSize).toImage(), hex.pixmap(kIconSize).toImage());
    // A number that names no icon gives a null icon, not the icon of one of the modes.
    EXPECT_TRUE(ProgramIcon(102).isNull());
}

}  // namespace
