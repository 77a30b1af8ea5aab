// Kept copies: made before an in-place write, removed after it succeeded or
// was undone; a marker beside each names the file it belongs to, so the next
// start can tell the user where the old bytes of an interrupted write are.
#include "platform/KeptCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/AtomicFile.h"
#include "platform/FileIo.h"
#include "platform/FreeDeleter.h"
#include "platform/Paths.h"

namespace {

// Keeps a file's old bytes on disk while that file is overwritten. Make copies and syncs the
// bytes, then writes a marker that holds the original's path; RestoreInto puts the bytes back and
// Remove deletes both files. FindKeptCopies works from the other end: it lists the markers in the
// same directories, passes over those whose process still runs, and reads the original's path out
// of the rest. The marker is written after the copy and removed before it, so a marker stands for
// a finished copy.
constexpr size_t kCopyChunk = 1024 * 1024;
constexpr mode_t kKeptCopyMode = 0600;
constexpr int kCreateAttempts = 100;
constexpr size_t kMaxMarkerBytes = 8192;  // a path and then some
constexpr int kDecimalBase = 10;

using Fd = FileDescriptor;

// Copies the first count bytes of in over the start of out (pread/pwrite,
// so neither descriptor's position moves).
int CopyRange(int in, int out, int64_t count) {
    std::unique_ptr<char, FreeDeleter> buffer(static_cast<char*>(std::malloc(kCopyChunk)));
    if (!buffer) {
        return ENOMEM;
    }
    int64_t done = 0;
    while (done < count) {
        const int64_t left = count - done;
        // Each round takes at most 1 MiB: a count of 2500000 goes as 1048576, 1048576 and 402848
        // bytes.
        const size_t want =
            left < static_cast<int64_t>(kCopyChunk) ? static_cast<size_t>(left) : kCopyChunk;
        const ssize_t got = ReadFullyAt(in, buffer.get(), want, done);
        if (got <= 0) {
            return got == 0 ? EIO : errno;  // the file shrank under us
        }
        if (const int error = WriteAllAt(out, buffer.get(), static_cast<size_t>(got), done)) {
            return error;
        }
        done += got;
    }
    return 0;
}

std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') {
        dir.push_back('/');
    }
    return dir;
}

// The pid in "scrivo-kept-<pid>-<n>.name"; 0 when name is no marker.
pid_t MarkerPid(const char* name) {
    const size_t prefix = std::strlen(kKeptCopyPrefix);
    const size_t length = std::strlen(name);
    const size_t suffix = std::strlen(kKeptCopyMarkerSuffix);
    // The length test comes first: it keeps the suffix from overlapping the prefix and leaves at
    // least one character between them for the pid.
    if (length <= prefix + suffix || std::strncmp(name, kKeptCopyPrefix, prefix) != 0 ||
        std::strcmp(name + length - suffix, kKeptCopyMarkerSuffix) != 0) {
        return 0;
    }
    char* end = nullptr;
    const long pid = std::strtol(name + prefix, &end, kDecimalBase);
    // The digits must end at a '-': "scrivo-kept-412-3.name" gives 412. The copy itself, which
    // lacks ".name", was turned away above.
    return (end != nullptr && *end == '-' && pid > 0) ? static_cast<pid_t>(pid) : 0;
}

// Opens without following a link or waiting on a FIFO, then examines the open descriptor instead
// of the path, so the file checked is the file read. Only a regular file of this user with at most
// 8192 bytes is accepted, since the temporary directory may be shared.
bool ReadSmallFile(const std::string& path, std::string& text) {
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || st.st_size > static_cast<off_t>(kMaxMarkerBytes)) {
        return false;
    }
    text.resize(static_cast<size_t>(st.st_size));
    const ssize_t got = ::pread(fd.Get(), text.data(), text.size(), 0);
    // One pread must deliver the whole size; a shorter read counts as failure, although text has
    // already been resized.
    return got == st.st_size;
}

}  // namespace

bool ProcessRuns(pid_t pid) {
    // Signal 0 delivers nothing and only tests whether the process can be signalled. The pid must
    // be positive because kill takes 0 and negative values as process groups.
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

std::vector<std::string> KeptCopyDirectories() {
    std::vector<std::string> dirs;
    const std::string settings = SettingsDirectory();
    if (!settings.empty()) {
        dirs.push_back(settings);
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string temp = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
    // Listing the same directory twice would make FindKeptCopies report its copies twice.
    if (temp != settings) {
        dirs.push_back(temp);
    }
    return dirs;
}

int KeptCopy::Make(int fd, int64_t size, const std::string& original) {
    // Runs on across calls, so each name tried by this process has a new number.
    static unsigned counter = 0;
    int error = ENOENT;
    for (const std::string& dir : KeptCopyDirectories()) {
        Fd out;
        std::string name;
        for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
            char leaf[64];
            std::snprintf(leaf, sizeof leaf, "%s%ld-%u", kKeptCopyPrefix,
                          static_cast<long>(::getpid()), ++counter);
            name = WithSlash(dir) + leaf;
            out.Reset(::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                             kKeptCopyMode));
            // Only a name already taken, perhaps left by an earlier process with the same pid, is
            // worth another number; other errors would repeat, so the next directory is tried.
            if (out.Get() >= 0 || errno != EEXIST) {
                break;
            }
        }
        if (out.Get() < 0) {
            error = errno;
            continue;
        }
        if (!HasRoomFor(out.Get(), size)) {
            error = ENOSPC;
        } else {
            error = CopyRange(fd, out.Get(), size);
        }
        // The bytes must reach the disk before the marker exists, or a crash could leave a marker
        // that names an incomplete copy.
        if (error == 0 && ::fsync(out.Get()) != 0) {
            error = errno;
        }
        // A failed close spoils the copy too, but an earlier error is kept because it tells the
        // cause.
        if (!out.Close() && error == 0) {
            error = errno;
        }
        const std::string marker = name + kKeptCopyMarkerSuffix;
        if (error == 0) {
            Fd m(::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        kKeptCopyMode));
            error = m.Get() < 0 ? errno : WriteAllBytes(m.Get(), original.data(), original.size());
            if (error == 0 && ::fsync(m.Get()) != 0) {
                error = errno;
            }
            if (!m.Close() && error == 0) {
                error = errno;
            }
        }
        if (error == 0) {
            SyncDirectory(dir);
            // The members change only when both files are complete; after a failed Make they still
            // hold what they held before.
            copy_ = name;
            marker_ = marker;
            size_ = size;
            return 0;
        }
        ::unlink(marker.c_str());
        ::unlink(name.c_str());
    }
    return error;
}

int KeptCopy::RestoreInto(int fd) const {
    const Fd in(::open(copy_.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) {
        return errno;
    }
    int error = CopyRange(in.Get(), fd, size_);
    // The interrupted write may have made the file longer: with 100 old bytes and 150 now, this
    // drops the last 50.
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(size_)) != 0) {
        error = errno;
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    return error;
}

void KeptCopy::Remove() {
    // The marker goes first, so a stop between the two steps leaves an unnamed copy and not a
    // marker without its copy.
    if (!marker_.empty()) {
        ::unlink(marker_.c_str());
    }
    if (!copy_.empty()) {
        ::unlink(copy_.c_str());
    }
    // With both names empty, a second call does nothing.
    copy_.clear();
    marker_.clear();
}

std::vector<KeptCopyInfo> FindKeptCopies() {
    std::vector<KeptCopyInfo> found;
    for (const std::string& dir : KeptCopyDirectories()) {
        DIR* d = ::opendir(dir.c_str());
        if (d == nullptr) {
            continue;
        }
        while (const dirent* entry = ::readdir(d)) {
            const pid_t pid = MarkerPid(entry->d_name);
            // A running process may still need its copy, and this also passes over our own. If the
            // pid has been reused, the copy stays unlisted until that process ends.
            if (pid == 0 || ProcessRuns(pid)) {
                continue;
            }
            KeptCopyInfo info;
            info.marker = WithSlash(dir) + entry->d_name;
            info.copy =
                info.marker.substr(0, info.marker.size() - std::strlen(kKeptCopyMarkerSuffix));
            struct stat st {};
            // An entry counts only when its marker names a file and its copy is a regular file of
            // this user. lstat is used so that a link is not taken for the copy. Entries that fail
            // are skipped, not deleted.
            if (!ReadSmallFile(info.marker, info.original) || info.original.empty() ||
                ::lstat(info.copy.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
                st.st_uid != ::geteuid()) {
                continue;
            }
            found.push_back(std::move(info));
        }
        ::closedir(d);
    }
    return found;
}

void ForgetKeptCopy(const KeptCopyInfo& info) {
    ::unlink(info.marker.c_str());
}
