// Whole reads and writes, and the write-behind of long writes.
#include "platform/FileIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// How much a WriteBehind lets gather before it starts the disk on it: large
// enough to be written in big requests, small enough that the disk starts
// early.
constexpr off_t kWriteBehindStep = 8 * 1024 * 1024;

}  // namespace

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

int WriteAllAt(int fd, const char* data, size_t length, int64_t offset) {
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pwrite(fd, data + done, length - done,
                                   static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0 ? EIO : errno;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

ssize_t ReadFullyAt(int fd, char* buffer, size_t n, int64_t offset) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, buffer + got, n - got,
                                  static_cast<off_t>(offset + static_cast<int64_t>(got)));
        if (r < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (r == 0) {
            break;
        }
        got += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

WriteBehind::WriteBehind(int fd) : fd_(fd) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    written_ = started_ = at > 0 ? at : 0;
}

void WriteBehind::Wrote(size_t bytes) {
    written_ += static_cast<off_t>(bytes);
    if (written_ - started_ >= kWriteBehindStep) {
        ::sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
        started_ = written_;
    }
}
