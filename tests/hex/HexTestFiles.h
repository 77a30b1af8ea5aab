// Temporary directories and files for the hex document tests.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/TempDir.h"

// Writes, reads and measures files through direct POSIX calls, reporting failure by return value:
// false, an empty or partial vector, or -1. The guard class at the end holds a path, not a
// descriptor, and clears the flag in its destructor, so the file must keep its name until then.
inline bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // Closing comes first in the expression so the descriptor is released even after a failed or
    // short write.
    return ::close(fd) == 0 && ok;
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path, int64_t offset = 0,
                                          size_t count = SIZE_MAX) {
    std::vector<uint8_t> out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return out;
    }
    uint8_t chunk[4096];
    while (out.size() < count) {
        // With count 5000, the first pass asks for 4096 bytes and the second for 904.
        const size_t want = count - out.size() < sizeof chunk ? count - out.size() : sizeof chunk;
        const ssize_t n =
            ::pread(fd, chunk, want, static_cast<off_t>(offset + static_cast<int64_t>(out.size())));
        // End of file and a read error both stop here, keeping the bytes already read.
        if (n <= 0) {
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    return out;
}

inline int64_t FileLength(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

// Sets the file system's immutable flag on a file for as long as it lives, so
// that even a privileged user cannot open it for writing.
class ImmutableFile {
public:
    explicit ImmutableFile(std::string path) : path_(std::move(path)) {}
    // A copy would clear the flag while the other object still relied on it.
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    ~ImmutableFile() {
        if (set_) {
            Change(false);
        }
    }
    // Fails without CAP_LINUX_IMMUTABLE or file system support, so check the result.
    bool Set() {
        set_ = Change(true);
        return set_;
    }

private:
    bool Change(bool on) {
        // Read-only access is enough for the ioctls, and a write open would fail once the flag is
        // set.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            // Changes one bit and keeps the file's other flags.
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    std::string path_;
    bool set_ = false;
};
