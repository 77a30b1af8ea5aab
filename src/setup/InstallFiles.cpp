/*
 * Puts single items of an installation in place: a file from bytes in memory, a theme icon and a
 * symbolic link that serves as a command. New content is prepared under another name and then
 * takes the final one, so a failure leaves what was there before. InstallThemeIcon builds on
 * WriteInstalledFile, which asks MayReplace first; LinkCommand does its own check and replaces
 * nothing but symbolic links. OnSearchPath changes nothing and tells whether PATH names a
 * directory.
 */
#include "setup/InstallFiles.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace setup {

namespace {

// The leading slash is needed, as the text is appended directly to the data directory.
constexpr const char* kThemeApps = "/icons/hicolor/128x128/apps";
constexpr std::string_view kIconSuffix = ".png";
// An icon is a small file; anything larger is not one.
constexpr off_t kMaxIconBytes = off_t{8} << 20;
// The temporary link lies in the same directory as the final one, because rename cannot move a
// name to another file system.
constexpr const char* kLinkTempPrefix = "/.scrivo-link-";
constexpr int kLinkAttempts = 100;

bool MakeDirectories(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    // create_directories returns false when the directory already exists, so its result says
    // nothing about success. This test accepts an existing directory and refuses a name held by a
    // file.
    return std::filesystem::is_directory(directory, error);
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    // The size is checked before memory is reserved for it.
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > kMaxIconBytes) {
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    // A file that became shorter since fstat is refused; otherwise the end of the string would
    // keep its zero bytes.
    if (ReadFullyAt(fd.Get(), bytes.data(), bytes.size(), 0) !=
        static_cast<ssize_t>(bytes.size())) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

// Renaming over a file needs write permission for the directory, not for the file, so a
// write-protected file would be replaced without this test. A free name and a symbolic link pass,
// since there is no regular file at the name itself to protect.
bool MayReplace(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
           ::access(path.c_str(), W_OK) == 0;
}

bool WriteInstalledFile(const std::string& path, std::string_view bytes) {
    if (!MayReplace(path)) {
        return false;
    }
    ReplaceOptions options;
    options.replaceName = true;
    return ReplaceFileAtomically(
               path, options,
               [bytes](int fd) { return WriteAllBytes(fd, bytes.data(), bytes.size()); })
        .Ok();
}

std::string ThemeIconDirectory(const std::string& dataDir) {
    return dataDir + kThemeApps;
}

std::optional<std::string> InstallThemeIcon(const std::string& iconFile,
                                            const std::string& dataDir) {
    const std::string_view fileName = NamePart(iconFile);
    // A file called just ".png" is refused too, as the icon name returned at the end would be
    // empty.
    if (!fileName.ends_with(kIconSuffix) || fileName.size() == kIconSuffix.size()) {
        return std::nullopt;
    }
    const std::string directory = ThemeIconDirectory(dataDir);
    // The icon is read before the directory is made, so an unusable icon leaves no new directories
    // behind.
    const auto bytes = ReadSmallFile(iconFile);
    if (!bytes || !MakeDirectories(directory) ||
        !WriteInstalledFile(directory + "/" + std::string(fileName), *bytes)) {
        return std::nullopt;
    }
    // The name without its ending: "editor.png" gives "editor".
    return std::string(fileName.substr(0, fileName.size() - kIconSuffix.size()));
}

CommandLink LinkCommand(const std::string& program, const std::string& directory) {
    const std::string link = directory + "/" + std::string(NamePart(program));
    if (!MakeDirectories(directory)) {
        return CommandLink::Failed;
    }
    struct stat st {};
    // lstat looks at the name itself, so a link to an existing program counts as a link and may be
    // replaced. A real file or directory is left alone.
    if (::lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        return CommandLink::Occupied;
    }
    // A new link under a name of its own, renamed over the old one, so the
    // command is never missing in between.
    for (int attempt = 0; attempt < kLinkAttempts; ++attempt) {
        // With process number 1234 the first name tried ends in "1234-0", the next in "1234-1".
        const std::string temp = directory + kLinkTempPrefix + std::to_string(::getpid()) + "-" +
                                 std::to_string(attempt);
        if (::symlink(program.c_str(), temp.c_str()) != 0) {
            // A name that is taken, perhaps left by an interrupted run, is not touched; the next
            // number is tried. Any other error would come again, so it ends the loop.
            if (errno == EEXIST) {
                continue;
            }
            return CommandLink::Failed;
        }
        // The name may have been taken in the meantime: it is kept then.
        if (::lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
            ::unlink(temp.c_str());
            return CommandLink::Occupied;
        }
        // If this fails, the old link is still in place and just the temporary one has to go.
        if (::rename(temp.c_str(), link.c_str()) != 0) {
            ::unlink(temp.c_str());
            return CommandLink::Failed;
        }
        return CommandLink::Made;
    }
    return CommandLink::Failed;
}

bool OnSearchPath(const std::string& directory) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return false;
    }
    const std::string_view all(path);
    // For "/usr/bin:/bin", 13 characters long, start goes 0, 9, 14 and the loop ends. Since end
    // never exceeds the size, start + 1 steps past it after the last entry; start equal to the
    // size gives an empty entry, which is skipped.
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find(':', start);
        if (end == std::string_view::npos) {
            end = all.size();
        }
        const std::string_view entry = all.substr(start, end - start);
        // Empty and relative entries depend on the current directory, so they do not count. The
        // comparison is by text: directory has to be spelled as ExpandPath returns it, and a
        // symbolic link to it is not recognised by this test.
        if (!entry.empty() && entry[0] == '/' && ExpandPath(entry) == directory) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace setup
