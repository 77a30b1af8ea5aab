// The editor's resources: the string table, menus 200 and 201, accelerator
// table 300, the toolbar bitmaps, the icons and the graying bitmap, with the
// functions that turn them into Qt menus, shortcuts and pixmaps.
#pragma once

#include "editor/ui/ResourceIds.h"

#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QPixmap>
#include <QString>

#include <functional>
#include <span>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QShortcut;
class QWidget;

// Registers the compiled-in resource file (":/..."); the loaders below call
// it, and code that opens a resource path itself calls it first.
void EnsureResourcesRegistered();

// ---- String table ----------------------------------------------------------

// Strings are loaded into buffers of this size, so they hold 19 characters.
inline constexpr int kStringBufferBytes = 20;

// Whether the table has string id.
bool HasResString(int id);
// The whole text of string id; empty when the table has none.
QString ResString(int id);
// String id as loaded into a buffer of bufferBytes bytes: cut to
// bufferBytes - 1 characters (the default: 19).
QString LoadResString(int id, int bufferBytes = kStringBufferBytes);
// Every id of the table, ascending.
std::vector<int> ResStringIds();

// ---- Menus -----------------------------------------------------------------

enum class MenuEntryKind {
    Item,  // a command item
    Separator,
    Popup,  // opens a submenu; the entries up to its End belong to it
    End,    // closes the innermost open Popup
};

// Flags of an entry as the menu resource gives them.
inline constexpr unsigned kMenuChecked = 0x0008;
inline constexpr unsigned kMenuGrayed = 0x0001;
// The item starts a new column of its submenu (shown as a separator here,
// since our menus have one column).
inline constexpr unsigned kMenuBreak = 0x0040;

struct MenuEntry {
    MenuEntryKind kind;
    int command;        // Item only; 0 otherwise
    const char* label;  // with its & mnemonic and "\t" before the key text
    unsigned flags;
};

// The entries of menu 200 or 201 in resource order (the six popups of the
// menu bar, each closed by End); empty for another id.
std::span<const MenuEntry> MenuTable(int menuId);

// Fills an empty menu bar from menu table menuId. Every command item becomes
// a QAction whose data() is the command number (an int) and whose object
// name is "cmd<number>"; checked items are checkable and checked, grayed
// ones disabled. The actions trigger nothing by themselves: connect to
// QMenuBar::triggered (or QMenu::triggered) and read data(). Returns false
// for an unknown id.
bool FillMenuBar(QMenuBar& bar, int menuId);
// The action of a command anywhere in the bar (recursing into submenus), or
// null.
QAction* FindCommandAction(const QMenuBar& bar, int command);
QAction* FindCommandAction(const QMenu& menu, int command);
// Command number of an action made by FillMenuBar; 0 for other actions.
int CommandOfAction(const QAction* action);
// Sets the check mark of a command's item (making it checkable) or its
// enabled state, in every submenu of the bar; false when the bar has no
// item of that command.
bool CheckMenuItem(QMenuBar& bar, int command, bool checked);
bool EnableMenuItem(QMenuBar& bar, int command, bool enabled);

// ---- Accelerators ----------------------------------------------------------

struct AcceleratorEntry {
    QKeyCombination key;
    int command;
};

// The entries of accelerator table 300; empty for another id.
std::span<const AcceleratorEntry> AcceleratorTable(int tableId);

// Installs the accelerators of tableId on window as QShortcuts of window
// context; each one calls onCommand with its command number. The shortcuts
// are children of window. Returns them (empty for an unknown id).
std::vector<QShortcut*> InstallAccelerators(QWidget& window, int tableId,
                                            std::function<void(int)> onCommand);

// ---- Bitmaps and icons -----------------------------------------------------

// Toolbar bitmap id (501 .. 510): 19 x 17 pixels, 16 colours. Null for
// another id.
QPixmap ToolbarBitmap(int bitmapId);
inline constexpr int kToolbarBitmapWidth = 19;
inline constexpr int kToolbarBitmapHeight = 17;

// The 8 x 8 "GrayingBitmap": a checkerboard of RGB(128, 128, 128) and white.
QImage GrayingBitmap();
inline constexpr int kGrayingBitmapSize = 8;

// The logo of the information dialog (bitmap 2521), 200 x 48 pixels.
QPixmap LogoBitmap();

// Icon 100 (text mode) or 101 (hexadecimal mode), 32 x 32 with smaller and
// larger sizes; a null icon for another id.
QIcon ProgramIcon(int iconId);
inline constexpr int kIconSize = 32;
