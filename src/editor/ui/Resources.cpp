// The editor's resources: string table, menus, accelerators, bitmaps, icons.
#include "editor/ui/Resources.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <iterator>

// The resource file is linked from a static library, so its registration is
// pulled in by hand before the first look-up. Outside any namespace, as the
// registration function is declared where Q_INIT_RESOURCE is expanded.
void EnsureResourcesRegistered() {
    // The initialiser of a function-local static runs once, on the first call, even when threads
    // race for it. Each loader can therefore call this function without checking whether another
    // one did.
    static const bool registered = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)registered;
}

namespace {

// FindString hands out pointers into this table, and text is read as Latin-1.
struct StringEntry {
    int id;
    const char* text;
};

// Being constexpr lets StringTableSorted check the ids while compiling.
constexpr StringEntry kStringTable[] = {
#include "../../../resources/StringTable.inc"
};

// Only Item takes a command and flags. The other builders store 0 for both, and Separator and End
// use "" so that a label is never null.
constexpr MenuEntry Popup(const char* label) {
    return {MenuEntryKind::Popup, 0, label, 0};
}
constexpr MenuEntry Item(int command, const char* label, unsigned flags = 0) {
    return {MenuEntryKind::Item, command, label, flags};
}
constexpr MenuEntry Separator() {
    return {MenuEntryKind::Separator, 0, "", 0};
}
constexpr MenuEntry End() {
    return {MenuEntryKind::End, 0, "", 0};
}

constexpr MenuEntry kMenuTextTable[] = {
#include "../../../resources/MenuText.inc"
};

constexpr MenuEntry kMenuHexTable[] = {
#include "../../../resources/MenuHex.inc"
};

const AcceleratorEntry kAcceleratorTable300[] = {
#include "../../../resources/Accelerators.inc"
};

// FillMenuBar appends the command number, so command 205 gives the object name "cmd205".
constexpr char kCommandObjectPrefix[] = "cmd";
// ProgramIcon builds one file name per size, so a size added here needs a matching file for both
// icons.
constexpr int kIconSizes[] = {16, 32, 48, 64, 128};

// Binary search for the first entry whose id is not below the wanted one. That may be the end or a
// larger id: with ids 10 and 20, a search for 15 stops at 20, fails the equality test and gives
// null. The end test comes first because the end cannot be read.
const StringEntry* FindString(int id) {
    const auto it =
        std::lower_bound(std::begin(kStringTable), std::end(kStringTable), id,
                         [](const StringEntry& entry, int key) { return entry.id < key; });
    return it != std::end(kStringTable) && it->id == id ? it : nullptr;
}

// Compares neighbours with >=, so a duplicate id fails as well as a descending one.
constexpr bool StringTableSorted() {
    for (size_t i = 1; i < std::size(kStringTable); ++i) {
        if (kStringTable[i - 1].id >= kStringTable[i].id)
            return false;
    }
    return true;
}
// Stops the build on a misplaced row, which the binary search in FindString could otherwise miss
// at run time.
static_assert(StringTableSorted(), "the string table is kept in ascending id order");

// Visits depth first in menu order. An action that opens a submenu is replaced by the submenu's
// contents and not visited itself. Separators are visited, but they carry no data, so
// CommandOfAction gives 0 for them.
template <typename Visit>
void ForEachAction(const QMenu& menu, Visit&& visit) {
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            // Passed as an lvalue, so one callable with its captured state serves every level.
            ForEachAction(*sub, visit);
        } else {
            visit(action);
        }
    }
}

// Unlike the QMenu overload, this one skips top-level actions that have no submenu.
template <typename Visit>
void ForEachAction(const QMenuBar& bar, Visit&& visit) {
    for (QAction* action : bar.actions()) {
        if (QMenu* sub = action->menu())
            ForEachAction(*sub, visit);
    }
}

}  // namespace

bool HasResString(int id) {
    // Tells a missing id from an entry whose text is empty, which look alike through ResString.
    return FindString(id) != nullptr;
}

QString ResString(int id) {
    const StringEntry* entry = FindString(id);
    // Latin-1 turns each byte into one QChar, so LoadResString can count characters as bytes.
    return entry != nullptr ? QString::fromLatin1(entry->text) : QString();
}

QString LoadResString(int id, int bufferBytes) {
    // QString::left returns the whole string for a negative length, so a size of 0 must not reach
    // it as -1.
    if (bufferBytes <= 0)
        return QString();
    // One byte is kept for the terminating zero: a 25-character string in 20 bytes keeps 19
    // characters, and a size of 1 gives an empty string.
    return ResString(id).left(bufferBytes - 1);
}

std::vector<int> ResStringIds() {
    std::vector<int> ids;
    ids.reserve(std::size(kStringTable));
    for (const StringEntry& entry : kStringTable)
        ids.push_back(entry.id);
    return ids;
}

// The spans view static tables, so they stay valid while the program runs.
std::span<const MenuEntry> MenuTable(int menuId) {
    if (menuId == kMenuText)
        return kMenuTextTable;
    if (menuId == kMenuHex)
        return kMenuHexTable;
    return {};
}

// Turns the flat table into nested menus with a stack of open popups. For Popup A, Item x, Popup
// B, Item y, End, End, x goes into A, B becomes a submenu of A, and y goes into B.
bool FillMenuBar(QMenuBar& bar, int menuId) {
    const std::span<const MenuEntry> table = MenuTable(menuId);
    if (table.empty())
        return false;
    // Borrowed pointers: each menu belongs to the bar or to the menu that created it.
    std::vector<QMenu*> open;
    for (const MenuEntry& entry : table) {
        // Null at bar level. It is read before a Popup is pushed, so the new menu is attached to
        // its parent.
        QMenu* current = open.empty() ? nullptr : open.back();
        switch (entry.kind) {
            case MenuEntryKind::Popup:
                open.push_back(current != nullptr
                                   ? current->addMenu(QString::fromLatin1(entry.label))
                                   : bar.addMenu(QString::fromLatin1(entry.label)));
                break;
            case MenuEntryKind::End:
                // A surplus End is ignored, since pop_back on an empty vector is undefined.
                if (!open.empty())
                    open.pop_back();
                break;
            case MenuEntryKind::Separator:
                if (current != nullptr)
                    current->addSeparator();
                break;
            case MenuEntryKind::Item: {
                // Items outside a popup are dropped, as separators are.
                if (current == nullptr)
                    break;
                // Our menus have one column: a column break becomes a separator.
                if ((entry.flags & kMenuBreak) != 0)
                    current->addSeparator();
                // The key text after the tab is only displayed. InstallAccelerators is what binds
                // keys.
                QAction* action = current->addAction(QString::fromLatin1(entry.label));
                // CommandOfAction reads this value back, and the find, check and enable functions
                // all match on it.
                action->setData(entry.command);
                action->setObjectName(QLatin1String(kCommandObjectPrefix) +
                                      QString::number(entry.command));
                // Items without this flag stay uncheckable until CheckMenuItem is called for them.
                if ((entry.flags & kMenuChecked) != 0) {
                    action->setCheckable(true);
                    action->setChecked(true);
                }
                // Each flag is tested by its own bit, so 0x0009 gives an item that is both checked
                // and disabled.
                action->setEnabled((entry.flags & kMenuGrayed) == 0);
                break;
            }
        }
    }
    return true;
}

// Accepts null, so the result of a failed FindCommandAction can be passed straight in.
int CommandOfAction(const QAction* action) {
    if (action == nullptr)
        return 0;
    bool ok = false;
    const int command = action->data().toInt(&ok);
    return ok ? command : 0;
}

QAction* FindCommandAction(const QMenu& menu, int command) {
    QAction* found = nullptr;
    ForEachAction(menu, [&](QAction* action) {
        // The traversal cannot stop early, so this test keeps the first match instead of the last.
        if (found == nullptr && CommandOfAction(action) == command)
            found = action;
    });
    return found;
}

QAction* FindCommandAction(const QMenuBar& bar, int command) {
    QAction* found = nullptr;
    ForEachAction(bar, [&](QAction* action) {
        if (found == nullptr && CommandOfAction(action) == command)
            found = action;
    });
    return found;
}

bool CheckMenuItem(QMenuBar& bar, int command, bool checked) {
    bool found = false;
    ForEachAction(bar, [&](QAction* action) {
        if (CommandOfAction(action) != command)
            return;
        // Clearing the mark leaves the item checkable too, and Qt then toggles a checkable action
        // by itself when it is triggered.
        action->setCheckable(true);
        action->setChecked(checked);
        found = true;
    });
    return found;
}

bool EnableMenuItem(QMenuBar& bar, int command, bool enabled) {
    bool found = false;
    ForEachAction(bar, [&](QAction* action) {
        if (CommandOfAction(action) != command)
            return;
        action->setEnabled(enabled);
        found = true;
    });
    return found;
}

std::span<const AcceleratorEntry> AcceleratorTable(int tableId) {
    if (tableId == kAcceleratorTable)
        return kAcceleratorTable300;
    return {};
}

std::vector<QShortcut*> InstallAccelerators(QWidget& window, int tableId,
                                            std::function<void(int)> onCommand) {
    std::vector<QShortcut*> shortcuts;
    for (const AcceleratorEntry& entry : AcceleratorTable(tableId)) {
        // The window owns the shortcut, so the returned pointers die with it. Installing the same
        // table twice on one window makes its keys ambiguous, and Qt then does not emit activated.
        auto* shortcut = new QShortcut(QKeySequence(entry.key), &window);
        shortcut->setContext(Qt::WindowShortcut);
        const int command = entry.command;
        // Each connection holds its own copy of onCommand, so whatever that captures by reference
        // must outlive the shortcuts.
        QObject::connect(shortcut, &QShortcut::activated, &window, [onCommand, command] {
            // Calling an empty std::function would throw.
            if (onCommand)
                onCommand(command);
        });
        shortcuts.push_back(shortcut);
    }
    return shortcuts;
}

QPixmap ToolbarBitmap(int bitmapId) {
    // The upper bound is exclusive: 510 passes and 511 gives a null pixmap.
    if (bitmapId < kBitmapToolbarFirst || bitmapId >= kBitmapToolbarFirst + kToolbarButtonCount)
        return {};
    // Must come before the path is opened, or the resource may not be found.
    EnsureResourcesRegistered();
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(bitmapId));
}

QImage GrayingBitmap() {
    EnsureResourcesRegistered();
    return QImage(QStringLiteral(":/bitmaps/graying.png"));
}

QPixmap LogoBitmap() {
    EnsureResourcesRegistered();
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(kBitmapLogo));
}

QIcon ProgramIcon(int iconId) {
    if (iconId != kIconText && iconId != kIconHex)
        return {};
    EnsureResourcesRegistered();
    QIcon icon;
    // The id fills %1 and the size %2, as in ":/icons/100-16.png". Qt picks the best fitting file
    // when it paints.
    for (int size : kIconSizes)
        icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(iconId).arg(size), QSize(size, size));
    return icon;
}
