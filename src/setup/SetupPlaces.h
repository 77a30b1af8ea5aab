// Where the installer reads and writes: the source and destination
// directories, the places the directory keys of its file list name, and
// the joining of a listed name under them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace setup {

// The key of the entries that go into the settings directory.
inline constexpr std::string_view kSettingsKey = "WINDOWS\\";

// The directories the keys of a file entry stand for.
struct SetupPlaces {
    std::string destDir;     // "INSTDIR\": the chosen destination
    std::string windowsDir;  // "WINDOWS\": the editor's settings directory
    std::string systemDir;   // "SYSTEM\": the shared data directory
};

// Whether the editor is installed for every user of the machine: the
// installer runs as root.
bool InstallsForEveryone();

// The places for destDir: the settings directory (created 0700 when
// missing) and the shared data directory ($XDG_DATA_HOME, else
// ~/.local/share; /usr/local/share for everyone).
SetupPlaces PlacesFor(const std::string& destDir, bool forEveryone = InstallsForEveryone());
std::string SharedDataDirectory(bool forEveryone = InstallsForEveryone());

// Where the link that puts the editor on the search path goes:
// ~/.local/bin, or /usr/local/bin for everyone.
std::string CommandDirectory(bool forEveryone = InstallsForEveryone());

// The destination offered first: /opt/scrivo for root, else "scrivo" in
// the home directory, written out in full.
std::string DefaultDestination();

// The directory of the running program (/proc/self/exe), or the current
// directory when that cannot be read.
std::string InstallerDirectory();

// The directory the user typed, absolute and normalised (a trailing '/'
// removed): nothing when it is not a directory the user may enter. With
// create, a missing directory is made when its parent exists (one level).
std::optional<std::string> ReachDirectory(std::string_view typed, bool create);

// name under directory. The name's parts may be separated by '\' or '/';
// "." and empty parts are dropped. Nothing when a part is "..", the name
// holds a NUL byte or names no file, so a name can never reach outside the
// directory.
std::optional<std::string> JoinInside(const std::string& directory, std::string_view name);

// A file entry of the string table with its directory key expanded:
// "INSTDIR\rest", "WINDOWS\rest" and "SYSTEM\rest" put rest under the
// directory of the key, any other entry goes under the destination. Nothing
// when the rest would leave that directory.
std::optional<std::string> ExpandDirKey(std::string_view entry, const SetupPlaces& places);

}  // namespace setup
