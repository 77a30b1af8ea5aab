// The write-to-temporary-then-rename replacement shared by the text saver and
// the settings file.
//
// Steps and what the target holds when one fails:
//   1. resolve the target, check it may be written    old file, nothing made
//   2. create the temporary file beside it             old file
//   3. permissions, write, fsync, close                old file; temporary removed
//   4. rename over the target                          old file; temporary removed
//   5. fsync the directory (failure ignored)           new file
// The rename is the only step that changes what the target's name refers to.
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/Paths.h"

namespace {

constexpr int kMaxSymlinkDepth = 40;  // the kernel's own limit on link chains
constexpr mode_t kPermissionBits = 07777;
// Of the target's name in its temporary file's name, which keeps the
// temporary name within NAME_MAX.
constexpr size_t kTempBaseChars = 200;
constexpr int kTempAttempts = 100;

using Fd = FileDescriptor;

std::string DirectoryOf(const std::string& path) {
    return DirectoryPart(path).value_or(".");
}

// Creates a new, empty temporary file beside target. Empty name with error
// set on failure.
std::string CreateTempBeside(const std::string& target, mode_t mode, Fd& fd, int& error) {
    const size_t slash = target.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base =
        (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, kTempBaseChars);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(::getpid()),
                      ++counter);
        std::string name = dir + "." + base + suffix;
        const int handle = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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

// The fallback for a directory that refuses the temporary file or the
// rename: the existing file is truncated and written through its own name.
ReplaceResult WriteInPlace(const std::string& target, const std::function<int(int fd)>& writer) {
    Fd fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.Get() < 0) {
        return {ReplaceStep::Write, errno};
    }
    const int error = WriteFlushClose(fd, writer);
    return error == 0 ? ReplaceResult{} : ReplaceResult{ReplaceStep::Write, error};
}

bool DirectoryRefusesTemp(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

bool DirectoryRefusesRename(int error) {
    return error == EBUSY || error == EPERM || error == EXDEV;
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

int WriteAllBytes(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
    return 0;
}

std::string ResolveSaveTarget(const std::string& path, int& error) {
    std::string current = path;
    for (int depth = 0; depth < kMaxSymlinkDepth; ++depth) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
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

void SyncDirectory(const std::string& directory) {
    const Fd d(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.Get() >= 0) {
        ::fsync(d.Get());
    }
}

ReplaceResult ReplaceFileAtomically(const std::string& path, const ReplaceOptions& options,
                                    const std::function<int(int fd)>& writer) {
    int error = 0;
    const std::string target = path.empty() ? std::string() : ResolveSaveTarget(path, error);
    if (target.empty()) {
        return {ReplaceStep::Target, error != 0 ? error : ENOENT};
    }
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing) {
        if (!S_ISREG(old.st_mode)) {
            return {ReplaceStep::Target, S_ISDIR(old.st_mode) ? EISDIR : EINVAL};
        }
        // Replacing by rename needs no write permission on the file itself,
        // so ask for it: a file the user may not write is not saved over.
        if (::access(target.c_str(), W_OK) != 0) {
            return {ReplaceStep::Target, errno};
        }
    } else if (errno != ENOENT) {
        return {ReplaceStep::Target, errno};
    }
    const mode_t mode = replacing ? (old.st_mode & kPermissionBits) : options.newFileMode;
    Fd fd;
    const std::string temp = CreateTempBeside(target, mode, fd, error);
    if (temp.empty()) {
        if (replacing && options.writeInPlaceWhenRefused && DirectoryRefusesTemp(error)) {
            return WriteInPlace(target, writer);
        }
        return {ReplaceStep::Create, error};
    }
    if (replacing) {
        // Keep the owner's group where we may, and the exact permission bits
        // (the umask applied at creation).
        if (old.st_gid != ::getegid() || old.st_uid != ::geteuid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd.Get(), old.st_uid, old.st_gid);
        }
    }
    if ((replacing || options.exactNewFileMode) && ::fchmod(fd.Get(), mode) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        return {ReplaceStep::Write, error};
    }
    error = WriteFlushClose(fd, writer);
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        if (replacing && options.writeInPlaceWhenRefused && DirectoryRefusesRename(error)) {
            return WriteInPlace(target, writer);
        }
        return {ReplaceStep::Write, error};
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return {ReplaceStep::Write, error};
    }
    SyncDirectory(DirectoryOf(target));
    return {};
}
