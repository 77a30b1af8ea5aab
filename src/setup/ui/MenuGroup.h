// The program's entry in a group (a submenu) of the desktop's application
// menu: which groups exist, and writing the desktop entry, the directory
// file and the menu file that put it there.
#pragma once

#include "setup/ProgramItems.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace setup {

// The user's menu directories.
struct MenuPlaces {
    QString menusDir;         // $XDG_CONFIG_HOME/menus/applications-merged
    QString applicationsDir;  // $XDG_DATA_HOME/applications
    QString directoriesDir;   // $XDG_DATA_HOME/desktop-directories
};

// The places for the current environment (XDG variables, else the home
// directory's defaults).
MenuPlaces CurrentMenuPlaces();

// Whether groups can be made: the menu and application directories exist
// or could be created. Nothing is written to find out.
bool GroupsPossible(const MenuPlaces& places);

// The names of the submenus directly under "Applications" in the menu
// files of the menu directory, in file-name order, each name once. A file
// that cannot be read or parsed is left out, as is an empty name.
QStringList ExistingGroups(const MenuPlaces& places);

// The file names of ours for a group or an item: "scrivo-" and the text
// with every character other than letters, digits, '-', '_' and '.'
// replaced by '_'.
QString OwnFileName(const QString& text, const QString& suffix);

// The texts of the files (for tests and for CreateGroup). icon is the
// entry's Icon value: a name in the icon theme, or the icon file's path.
QString DesktopEntryText(const ProgramItem& item, const QString& icon);
QString DirectoryEntryText(const QString& group);
QString MenuFileText(const QString& group, const std::vector<ProgramItem>& items);

// Writes a desktop entry for each item, the group's directory file and a
// menu file that puts the entries into the submenu named group (a new one,
// or one that exists: the menus merge), and renews the desktop's cache of
// media types for the application directory. False when a file cannot be
// written.
bool CreateGroup(const MenuPlaces& places, const QString& group,
                 const std::vector<ProgramItem>& items, const QString& icon);

}  // namespace setup
