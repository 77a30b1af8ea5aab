// Lexical path normalisation and the settings directory.
#include "platform/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// Works out paths by text alone and picks the settings and cache directories from the environment.
// The two directory functions choose a base, pass it through ExpandPath so the result is absolute
// and free of dots, and make what is missing with MakeDirectories. An empty string is how
// ExpandPath reports failure, and callers test for it before going on. No state is kept between
// calls, so a changed environment variable or current directory shows in the next result.
constexpr mode_t kSettingsDirMode = 0700;
constexpr const char* kAppDirName = "scrivo";
constexpr const char* kConfigDirName = ".config";
constexpr const char* kCacheDirName = ".cache";

// The value of an environment variable, or nothing when unset or empty.
std::optional<std::string> EnvValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

std::string HomeDirectory() {
    if (auto home = EnvValue("HOME")) {
        return *home;
    }
    // The user database stands in when HOME is unset or empty; its entry is in static storage, so
    // the name is copied out at once.
    const passwd* entry = ::getpwuid(::getuid());
    if (entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/";
}

// Creates dir and any missing parents with mode 0700 (set explicitly, since
// the umask may take bits away); existing ones are kept as they are.
void MakeDirectories(const std::string& dir) {
    // Starting at 1 skips the leading slash. For "/a/b/c" the prefixes are "/a", "/a/b" and, once
    // find gives npos, the whole "/a/b/c"; the return below then ends the loop before slash + 1 is
    // computed from npos.
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string prefix = dir.substr(0, slash);
        if (::mkdir(prefix.c_str(), kSettingsDirMode) == 0) {
            ::chmod(prefix.c_str(), kSettingsDirMode);
        } else if (errno != EEXIST) {
            return;
        }
        if (slash == std::string::npos) {
            return;
        }
    }
}

}  // namespace

std::optional<std::string> CurrentWorkingDirectory() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            return std::string(buffer.data());
        }
        // ERANGE means the buffer is too small for the path, so it is doubled and asked again;
        // other errors end the search.
        if (errno != ERANGE) {
            return std::nullopt;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string ExpandPath(std::string_view path, std::string_view base) {
    // A NUL byte would cut the name short when the system is given it, so
    // such a text names no file.
    if (path.empty() || path.find('\0') != std::string_view::npos ||
        base.find('\0') != std::string_view::npos) {
        return {};
    }
    std::string joined;
    if (path.front() != '/') {
        if (base.empty() || base.front() != '/') {
            return {};
        }
        joined.assign(base);
        joined.push_back('/');
    }
    joined.append(path);

    // Each kept step is a "/name" piece of the result.
    std::string result;
    // With base "/x/y" and path "../b/./c", joined is "/x/y/../b/./c": "/x/y" is built, ".." cuts
    // it to "/x", "." is skipped, and the result is "/x/b/c".
    size_t pos = 0;
    while (pos < joined.size()) {
        while (pos < joined.size() && joined[pos] == '/') {
            ++pos;
        }
        size_t end = joined.find('/', pos);
        if (end == std::string::npos) {
            end = joined.size();
        }
        const std::string_view step(joined.data() + pos, end - pos);
        pos = end;
        if (step.empty() || step == ".") {
            continue;
        }
        if (step == "..") {
            // Erasing from the last slash drops one "/name" piece. At the root result is empty and
            // rfind gives npos, so erasing from 0 leaves it empty.
            const size_t last = result.rfind('/');
            result.erase(last == std::string::npos ? 0 : last);
            continue;
        }
        result.push_back('/');
        result.append(step);
    }
    return result.empty() ? std::string("/") : result;
}

std::string ExpandPath(std::string_view path) {
    if (path.empty()) {
        return {};
    }
    if (path.front() == '/') {
        // The base goes unused for an absolute path; this way the call works even when the current
        // directory is gone.
        return ExpandPath(path, "/");
    }
    const auto cwd = CurrentWorkingDirectory();
    if (!cwd) {
        return {};
    }
    return ExpandPath(path, *cwd);
}

std::string_view NamePart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> DirectoryPart(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    if (slash == 0) {
        return std::string("/");
    }
    return std::string(path.substr(0, slash));
}

std::string SettingsDirectory() {
    std::string dir;
    if (auto own = EnvValue("SCRIVO_HOME")) {
        // A relative value is taken from the current directory. If that cannot be determined, dir
        // stays empty and the choice falls to the next candidate.
        dir = ExpandPath(*own);
    }
    if (dir.empty()) {
        const auto xdg = EnvValue("XDG_CONFIG_HOME");
        if (xdg && xdg->front() == '/') {
            dir = ExpandPath(*xdg + "/" + kAppDirName);
        } else {
            dir = ExpandPath(HomeDirectory() + "/" + kConfigDirName + "/" + kAppDirName);
        }
    }
    if (dir.empty()) {
        dir = "/";
    }
    struct stat info {};
    // stat follows links, so a link to an existing directory counts as present and is left alone.
    if (::stat(dir.c_str(), &info) != 0) {
        MakeDirectories(dir);
    }
    return dir;
}

std::string CacheDirectory() {
    const auto xdg = EnvValue("XDG_CACHE_HOME");
    std::string dir = xdg && xdg->front() == '/'
                          ? ExpandPath(*xdg + "/" + kAppDirName)
                          : ExpandPath(HomeDirectory() + "/" + kCacheDirName + "/" + kAppDirName);
    // Unlike SettingsDirectory there is no fallback to "/": callers can get an empty string.
    if (dir.empty()) {
        return dir;
    }
    struct stat info {};
    // lstat looks at the name itself, so even a link whose target is missing counts as present and
    // nothing is created.
    if (::lstat(dir.c_str(), &info) != 0) {
        MakeDirectories(dir);
    }
    return dir;
}

std::string SettingsFilePath() {
    std::string dir = SettingsDirectory();
    // The root directory already ends in a slash, which gives "/SCRIVO.INI" and not
    // "//SCRIVO.INI".
    if (dir.empty() || dir.back() != '/') {
        dir.push_back('/');
    }
    return dir + kSettingsFileName;
}
