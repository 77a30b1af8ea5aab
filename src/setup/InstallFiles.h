// What the installer writes besides the copied files: its own texts, the
// icon in the desktop's icon theme and the link that puts the editor on the
// search path. Each replaces the name it writes, never the file a symbolic
// link at that name points to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace setup {

// Whether what stands at path may be replaced by a new file: anything but a
// regular file the user may not write (a read-only file stays as it is; a
// symbolic link is replaced itself, whatever it points to).
bool MayReplace(const std::string& path);

// Writes bytes as the file at path (mode 0666 less the umask), replacing
// whatever stands at the name when MayReplace allows, a symbolic link
// included; false when it cannot be written.
bool WriteInstalledFile(const std::string& path, std::string_view bytes);

// The directory of the icon theme's 128-pixel application icons under
// dataDir (the theme every desktop falls back to).
std::string ThemeIconDirectory(const std::string& dataDir);

// Copies the icon file into ThemeIconDirectory(dataDir), made when missing,
// under its own name. The name a desktop entry's Icon key gives it (the
// file name without ".png"), or nothing when it could not be installed.
std::optional<std::string> InstallThemeIcon(const std::string& iconFile,
                                            const std::string& dataDir);

enum class CommandLink {
    Made,      // directory/name now points to the program
    Occupied,  // something other than a symbolic link has the name: kept
    Failed,
};

// Makes directory/<program's name> a symbolic link to program, the
// directory made when missing. A symbolic link at that name (an earlier
// installation's) is replaced; anything else there is kept.
CommandLink LinkCommand(const std::string& program, const std::string& directory);

// Whether directory is one of the directories of $PATH.
bool OnSearchPath(const std::string& directory);

}  // namespace setup
