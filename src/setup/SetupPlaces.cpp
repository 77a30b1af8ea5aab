/*
 * Works out the directories the installer uses and keeps listed names below them. Root gets fixed
 * places, other users get ones derived from the environment or the home directory. PlacesFor
 * gathers the three directories, ExpandDirKey picks one by an entry's prefix, and JoinInside adds
 * the rest part by part. A path typed by the user goes through ReachDirectory instead, which
 * checks it against the file system.
 */
#include "setup/SetupPlaces.h"

#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <pwd.h>
#include <array>
#include <climits>
#include <cstdlib>

namespace setup {

namespace {

constexpr const char* kRootDestination = "/opt/scrivo";
constexpr const char* kUserDestinationName = "scrivo";
constexpr const char* kRootSharedData = "/usr/local/share";
constexpr const char* kRootCommands = "/usr/local/bin";
constexpr mode_t kNewDirectoryMode = 0755;

// HOME counts only when it is an absolute path; otherwise the password entry of the effective user
// decides, and "/" is the last resort.
std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return "/";
}

// A relative or unset value becomes empty, which SharedDataDirectory treats as not set.
std::string Absolute(const char* value) {
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

// Ties a key to the SetupPlaces member it stands for. The keys include their backslash, so
// "SYSTEM" alone is an ordinary name under the destination.
struct DirKey {
    std::string_view key;
    std::string SetupPlaces::*place;
};

const std::array<DirKey, 3> kDirKeys = {{
    {"INSTDIR\\", &SetupPlaces::destDir},
    {kSettingsKey, &SetupPlaces::windowsDir},
    {"SYSTEM\\", &SetupPlaces::systemDir},
}};

}  // namespace

bool InstallsForEveryone() {
    return ::geteuid() == 0;
}

std::string SharedDataDirectory(bool forEveryone) {
    if (forEveryone) {
        return kRootSharedData;
    }
    const std::string xdg = Absolute(std::getenv("XDG_DATA_HOME"));
    return xdg.empty() ? ExpandPath(HomeDirectory() + "/.local/share") : ExpandPath(xdg);
}

std::string CommandDirectory(bool forEveryone) {
    return forEveryone ? kRootCommands : ExpandPath(HomeDirectory() + "/.local/bin");
}

SetupPlaces PlacesFor(const std::string& destDir, bool forEveryone) {
    return {destDir, SettingsDirectory(), SharedDataDirectory(forEveryone)};
}

std::string DefaultDestination() {
    if (InstallsForEveryone()) {
        return kRootDestination;
    }
    return ExpandPath(HomeDirectory() + "/" + kUserDestinationName);
}

std::string InstallerDirectory() {
    std::array<char, PATH_MAX> self{};
    // readlink adds no terminating NUL, so the path is taken by the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n > 0) {
        if (auto dir = DirectoryPart(std::string_view(self.data(), static_cast<size_t>(n)))) {
            return *dir;
        }
    }
    return CurrentWorkingDirectory().value_or("/");
}

std::optional<std::string> ReachDirectory(std::string_view typed, bool create) {
    const std::string path = ExpandPath(typed);
    if (path.empty()) {
        return std::nullopt;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && create && errno == ENOENT) {
        ::mkdir(path.c_str(), kNewDirectoryMode);
    }
    // Looking again, rather than relying on mkdir's result, also accepts a directory that appeared
    // meanwhile and turns down a plain file.
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        ::access(path.c_str(), X_OK) != 0) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> JoinInside(const std::string& directory, std::string_view name) {
    // Every part brings its own '/', so the root must start out empty or the result would begin
    // with "//".
    std::string joined = directory == "/" ? std::string() : directory;
    bool any = false;
    size_t pos = 0;
    // Under /opt/scrivo, "sub\.\a.txt" gives /opt/scrivo/sub/a.txt. A leading separator only
    // yields an empty part, so "/etc" lands below the directory too. After the last part pos is
    // one past the size, which ends the loop.
    while (pos <= name.size()) {
        size_t end = name.find_first_of("\\/", pos);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        const std::string_view part = name.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == ".." || part.find('\0') != std::string_view::npos) {
            return std::nullopt;
        }
        joined += '/';
        joined += part;
        any = true;
    }
    if (!any) {
        return std::nullopt;
    }
    return joined;
}

std::optional<std::string> ExpandDirKey(std::string_view entry, const SetupPlaces& places) {
    for (const DirKey& k : kDirKeys) {
        if (entry.substr(0, k.key.size()) == k.key) {
            return JoinInside(places.*k.place, entry.substr(k.key.size()));
        }
    }
    return JoinInside(places.destDir, entry);
}

}  // namespace setup
