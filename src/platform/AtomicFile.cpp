// The save rule shared by every writer of files: text saves, hex copies,
// backups and the settings file.
//
// Replacing by rename, and what the target holds when a step fails:
//   1. resolve the target, check it may be written    old file, nothing made
//   2. create the temporary file beside it and give   old file; temporary
//      it the old file's owner, group, mode and       removed (a part that
//      extended attributes                            cannot be given: in place)
//   3. write, fsync, close                            old file; temporary removed
//   4. rename over the target                         old file; temporary removed
//                                                     (a refused rename: in place)
//   5. fsync the directory (failure ignored)          new file
//
// Rewriting in place:
//   1. open the old file, check it is still the one stat saw
//   2. check the file-size limit; keep a copy of the old bytes; check the
//      free space for the growth                      old file; copy removed
//   3. write from offset 0, cut to the new length, fsync
//                                                     mixed: the copy is
//                                                     written back, then removed
//   4. remove the copy                                new file
// A crash in step 3 leaves the copy and its marker for the next start.
#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/KeptCopy.h"
#include "platform/Paths.h"

namespace {

constexpr int kMaxSymlinkDepth = 40;  // the kernel's own limit on link chains
constexpr mode_t kPermissionBits = 07777;
// Of the target's name in its temporary file's name, which keeps the
// temporary name within NAME_MAX.
constexpr size_t kTempBaseChars = 200;
constexpr int kTempAttempts = 100;
constexpr int kDecimalBase = 10;
constexpr int kFallbackShift = 32;

using Fd = FileDescriptor;

std::string DirectoryOf(const std::string& path) {
    return DirectoryPart(path).value_or(".");
}

// A number no other user can tell in advance, so that in a shared directory
// nobody can take the temporary names of a save first and make it fail.
unsigned long long UnguessableNumber() {
    static unsigned long long fallback = 0;
    unsigned long long value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
        value = (++fallback << kFallbackShift) ^ static_cast<unsigned long long>(::clock());
    }
    return value;
}

// Creates a new, empty temporary file beside target. Empty name with error
// set on failure.
std::string CreateTempBeside(const std::string& target, mode_t mode, Fd& fd, int& error) {
    const size_t slash = target.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base =
        (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, kTempBaseChars);
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, "%s%ld-%llu", kSaveTempMarker,
                      static_cast<long>(::getpid()), UnguessableNumber());
        std::string name = dir + "." + base + suffix;
        const int handle =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (handle >= 0) {
            fd.Reset(handle);
            return name;
        }
        error = errno;
        if (error != EEXIST) {
            break;
        }
    }
    return {};
}

// Whether a save may follow the link at path (link as lstat saw it). In a
// sticky directory that others may write, a link planted by another user
// would lead the save to a file of the planter's choosing.
bool MayFollow(const std::string& path, const struct stat& link, bool ownLinksOnly) {
    const uid_t user = ::geteuid();
    if (link.st_uid == user) {
        return true;
    }
    if (ownLinksOnly) {
        return false;
    }
    struct stat dir {};
    if (::stat(DirectoryOf(path).c_str(), &dir) != 0) {
        return false;
    }
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == dir.st_uid;
}

// Writes, flushes and closes fd; 0 or the errno of the step that failed.
int WriteFlushClose(Fd& fd, const std::function<int(int fd)>& writer) {
    int error = writer(fd.Get());
    if (error == 0 && ::fsync(fd.Get()) != 0) {
        error = errno;
    }
    if (!fd.Close() && error == 0) {
        error = errno;
    }
    return error;
}

// The names of a list from listxattr: NUL-terminated, one after another.
std::vector<std::string> SplitNames(const std::vector<char>& list, ssize_t length) {
    std::vector<std::string> names;
    for (ssize_t at = 0; at < length;) {
        const std::string name(list.data() + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    return names;
}

// The extended attribute names of the file at path (fd < 0) or of fd; an
// empty list where the file system keeps none. False on another error.
bool ListAttributes(const char* path, int fd, std::vector<std::string>& names) {
    for (;;) {
        const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP;
        }
        std::vector<char> list(static_cast<size_t>(size) + 1, '\0');
        const ssize_t got = fd >= 0 ? ::flistxattr(fd, list.data(), list.size())
                                    : ::listxattr(path, list.data(), list.size());
        if (got < 0 && errno == ERANGE) {
            continue;  // grew between the two calls
        }
        if (got < 0) {
            return false;
        }
        names = SplitNames(list, got);
        return true;
    }
}

bool ReadAttribute(const char* path, int fd, const std::string& name, std::vector<char>& value) {
    for (;;) {
        const ssize_t size = fd >= 0 ? ::fgetxattr(fd, name.c_str(), nullptr, 0)
                                     : ::getxattr(path, name.c_str(), nullptr, 0);
        if (size < 0) {
            return false;
        }
        value.resize(static_cast<size_t>(size));
        const ssize_t got = fd >= 0 ? ::fgetxattr(fd, name.c_str(), value.data(), value.size())
                                    : ::getxattr(path, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        value.resize(static_cast<size_t>(got));
        return true;
    }
}

// Gives fd exactly the extended attributes of the file at source: each one
// copied (where fd does not already hold the same value, as a label given
// at creation may), and any other that fd was born with removed.
bool CopyAttributes(const std::string& source, int fd) {
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!ListAttributes(source.c_str(), -1, wanted) || !ListAttributes(nullptr, fd, present)) {
        return false;
    }
    std::vector<char> value;
    std::vector<char> current;
    for (const std::string& name : wanted) {
        if (!ReadAttribute(source.c_str(), -1, name, value)) {
            return false;
        }
        if (ReadAttribute(nullptr, fd, name, current) && current == value) {
            continue;
        }
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    for (const std::string& name : present) {
        bool kept = false;
        for (const std::string& w : wanted) {
            kept = kept || w == name;
        }
        if (!kept && ::fremovexattr(fd, name.c_str()) != 0) {
            return false;
        }
    }
    return true;
}

// Makes the new file fd what the old file (target, as stat saw it) is:
// owner and group, mode, extended attributes. False when any of them cannot
// be given, or did not stick.
bool GiveIdentity(int fd, const std::string& target, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        return false;
    }
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        return false;
    }
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(fd, old.st_mode & kPermissionBits) != 0 || !CopyAttributes(target, fd)) {
        return false;
    }
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & kPermissionBits) == (old.st_mode & kPermissionBits);
}

// The soft file-size limit, or -1 when there is none.
int64_t FileSizeLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return -1;
    }
    return static_cast<int64_t>(limit.rlim_cur);
}

// EFBIG when the contents are known to exceed the file-size limit: writing
// them would fail half way (or end the program by SIGXFSZ).
int CheckSizeLimit(const ReplaceOptions& options) {
    const int64_t limit = FileSizeLimit();
    if (limit < 0 || !options.contentSize) {
        return 0;
    }
    return options.contentSize() > limit ? EFBIG : 0;
}

// Rewrites target (old as stat saw it) in place behind a kept copy.
ReplaceResult WriteInPlace(const std::string& target, const struct stat& old,
                           const ReplaceOptions& options,
                           const std::function<int(int fd)>& writer) {
    Fd fd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        // Writable but not readable: no copy of the old bytes can be kept.
        return {ReplaceStep::Create, errno};
    }
    struct stat now {};
    if (::fstat(fd.Get(), &now) != 0 || now.st_dev != old.st_dev || now.st_ino != old.st_ino ||
        !S_ISREG(now.st_mode)) {
        return {ReplaceStep::Target, EAGAIN};  // replaced while we looked
    }
    const int64_t newSize = options.contentSize ? options.contentSize() : -1;
    const int64_t limit = FileSizeLimit();
    if (limit >= 0 && newSize > limit) {
        return {ReplaceStep::Write, EFBIG};
    }
    KeptCopy copy;
    const int copyError = copy.Make(fd.Get(), now.st_size, target);
    if (copyError != 0) {
        return {ReplaceStep::Create, copyError};
    }
    if (newSize > now.st_size && !HasRoomFor(fd.Get(), newSize - now.st_size)) {
        copy.Remove();
        return {ReplaceStep::Write, ENOSPC};
    }
    if (options.keptCopyMade) {
        options.keptCopyMade(copy.Path());
    }
    int error = ::lseek(fd.Get(), 0, SEEK_SET) == 0 ? writer(fd.Get()) : errno;
    if (error == 0) {
        const off_t end = ::lseek(fd.Get(), 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(fd.Get(), end) != 0 || ::fsync(fd.Get()) != 0) {
            error = errno;
        }
    }
    if (error != 0) {
        // The old bytes go back; if even that fails the copy stays where
        // the next start will name it.
        if (copy.RestoreInto(fd.Get()) == 0) {
            copy.Remove();
        }
        return {ReplaceStep::Write, error};
    }
    fd.Close();
    copy.Remove();
    return {ReplaceStep::None, 0, ReplaceWay::InPlace};
}

// Writes a new file to temp (already open as fd) and renames it to target.
// renameError is set when only the rename failed (the temporary is gone).
ReplaceResult WriteAndRename(Fd& fd, const std::string& temp, const std::string& target,
                             const std::function<int(int fd)>& writer, int& renameError) {
    int error = WriteFlushClose(fd, writer);
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        renameError = error;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return {ReplaceStep::Write, error};
    }
    SyncDirectory(DirectoryOf(target));
    return {ReplaceStep::None, 0, ReplaceWay::Rename};
}

// The rename a directory refuses: a mount point (EBUSY), another user's
// file in a sticky directory (EPERM), another file system (EXDEV).
bool DirectoryRefusesRename(int error) {
    return error == EBUSY || error == EPERM || error == EXDEV;
}

// A new file under name, or name replaced whatever it was.
ReplaceResult WriteNew(const std::string& name, const ReplaceOptions& options,
                       const std::function<int(int fd)>& writer) {
    int error = 0;
    Fd fd;
    const std::string temp = CreateTempBeside(name, options.newFileMode, fd, error);
    if (temp.empty()) {
        return {ReplaceStep::Create, error};
    }
    if (options.exactNewFileMode && ::fchmod(fd.Get(), options.newFileMode) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        return {ReplaceStep::Write, error};
    }
    int renameError = 0;
    return WriteAndRename(fd, temp, name, writer, renameError);
}

}  // namespace

bool FileDescriptor::Close() {
    if (fd_ < 0) {
        return true;
    }
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
}

std::string ResolveSaveTarget(const std::string& path, bool ownLinksOnly, int& error) {
    std::string current = path;
    for (int depth = 0; depth < kMaxSymlinkDepth; ++depth) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        if (!MayFollow(current, st, ownLinksOnly)) {
            error = EACCES;
            return {};
        }
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return {};
        }
        target.resize(static_cast<size_t>(n));
        current = target[0] == '/' ? target : DirectoryOf(current) + "/" + target;
    }
    error = ELOOP;
    return {};
}

bool HasRoomFor(int fd, int64_t bytes) {
    struct statvfs fs {};
    if (bytes <= 0 || ::fstatvfs(fd, &fs) != 0) {
        return true;
    }
    const auto available = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    return static_cast<unsigned long long>(bytes) + fs.f_frsize <= available;
}

void SyncDirectory(const std::string& directory) {
    const Fd d(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.Get() >= 0) {
        ::fsync(d.Get());
    }
}

pid_t SaveTempOwnerPid(const char* name) {
    if (name == nullptr || name[0] != '.') {
        return 0;
    }
    const char* marker = std::strstr(name + 1, kSaveTempMarker);
    while (marker != nullptr) {
        const char* p = marker + std::strlen(kSaveTempMarker);
        char* end = nullptr;
        const long pid = std::strtol(p, &end, kDecimalBase);
        if (end != p && *end == '-' && pid > 0 && end[1] >= '0' && end[1] <= '9') {
            const char* q = end + 1;
            while (*q >= '0' && *q <= '9') {
                ++q;
            }
            if (*q == '\0') {
                return static_cast<pid_t>(pid);
            }
        }
        marker = std::strstr(marker + 1, kSaveTempMarker);
    }
    return 0;
}

void RemoveStaleSaveTemps(const std::string& directory) {
    DIR* d = ::opendir(directory.c_str());
    if (d == nullptr) {
        return;
    }
    const int dirFd = ::dirfd(d);
    while (const dirent* entry = ::readdir(d)) {
        const pid_t pid = SaveTempOwnerPid(entry->d_name);
        if (pid == 0 || pid == ::getpid() || ProcessRuns(pid)) {
            continue;
        }
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid()) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(d);
}

namespace {

ReplaceResult Replace(const std::string& path, const ReplaceOptions& options,
                      const std::function<int(int fd)>& writer) {
    int error = 0;
    std::string target = path;
    if (!options.replaceName && !path.empty()) {
        target = ResolveSaveTarget(path, options.ownLinksOnly, error);
    }
    if (target.empty()) {
        return {ReplaceStep::Target, error != 0 ? error : ENOENT};
    }
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        return {ReplaceStep::Target, errno};
    }
    if (exists && S_ISDIR(old.st_mode)) {
        return {ReplaceStep::Target, EISDIR};
    }
    RemoveStaleSaveTemps(DirectoryOf(target));
    if ((error = CheckSizeLimit(options)) != 0) {
        return {ReplaceStep::Write, error};
    }
    if (options.replaceName) {
        if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
            return {ReplaceStep::Target, EINVAL};
        }
        return WriteNew(target, options, writer);
    }
    if (!exists) {
        return WriteNew(target, options, writer);
    }
    if (!S_ISREG(old.st_mode)) {
        return {ReplaceStep::Target, EINVAL};
    }
    // Replacing by rename needs no write permission on the file itself, so
    // ask for it: a file the user may not write is not saved over.
    if (::access(target.c_str(), W_OK) != 0) {
        return {ReplaceStep::Target, errno};
    }
    if (old.st_nlink == 1) {
        Fd fd;
        const std::string temp = CreateTempBeside(target, old.st_mode & kPermissionBits, fd, error);
        if (!temp.empty()) {
            if (GiveIdentity(fd.Get(), target, old)) {
                int renameError = 0;
                const ReplaceResult result = WriteAndRename(fd, temp, target, writer, renameError);
                if (result.Ok() || !DirectoryRefusesRename(renameError)) {
                    return result;
                }
            } else {
                fd.Close();
                ::unlink(temp.c_str());
            }
        }
    }
    return WriteInPlace(target, old, options, writer);
}

}  // namespace

ReplaceResult ReplaceFileAtomically(const std::string& path, const ReplaceOptions& options,
                                    const std::function<int(int fd)>& writer) {
    const ReplaceResult result = Replace(path, options, writer);
    // Callers that only learn that a save failed still find why in errno.
    if (!result.Ok()) {
        errno = result.error;
    }
    return result;
}
