// FileObj over POSIX descriptors: reads and writes loop over short transfers
// and EINTR, so a result below the count means end of file or failure.
#include "text/FileObj.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

FileObj::FileObj(const char* path, int mode, bool create) {
    const bool writeAccess = (mode & kFileWrite) != 0 || mode == kFileReadWrite;
    if ((mode & kFileWrite) != 0 && create) {
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            Fail(kFileCreateFailed);
            return;
        }
        ::close(fd);
    }
    int flags = O_RDONLY;
    if (mode == kFileReadWrite) {
        flags = O_RDWR;
    } else if (writeAccess) {
        flags = O_WRONLY;
    }
    // Opening a pipe for reading would wait for a writer; without blocking the
    // open returns at once and the caller can refuse what is no regular file.
    // Reads of regular files and block devices ignore the flag.
    if (flags == O_RDONLY) {
        flags |= O_NONBLOCK;
    }
    handle_ = ::open(path, flags | O_CLOEXEC);
    if (handle_ < 0) {
        Fail(kFileOpenFailed);
    }
}

void FileObj::Fail(uint8_t code) {
    if (status_ == kFileOk) {
        status_ = code;
        error_ = errno;
    }
}

FileObj::~FileObj() {
    Close();
}

bool FileObj::Close() {
    if (handle_ < 0) {
        return true;
    }
    const int rc = ::close(handle_);
    handle_ = -1;
    return rc == 0;
}

size_t FileObj::Read(void* buffer, size_t count) {
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(handle_, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(kFileReadFailed);
            lastRead_ = 0;
            return 0;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    lastRead_ = done;
    return done;
}

int64_t FileObj::Write(const void* buffer, size_t count) {
    const auto* in = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(handle_, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(kFileWriteFailed);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t FileObj::Seek(int64_t offset, int origin) {
    int whence = SEEK_SET;
    if (origin == kSeekCur) {
        whence = SEEK_CUR;
    } else if (origin == kSeekEnd) {
        whence = SEEK_END;
    }
    const off_t pos = ::lseek(handle_, static_cast<off_t>(offset), whence);
    position_ = pos;
    if (pos < 0) {
        position_ = -1;
        Fail(kFileSeekFailed);
    }
    return position_;
}

int64_t FileObj::Size() {
    const int64_t here = Tell();
    const int64_t end = Seek(0, kSeekEnd);
    Seek(here < 0 ? 0 : here, kSeekSet);
    return end;
}
