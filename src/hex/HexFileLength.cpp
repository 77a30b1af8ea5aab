// Measuring regular files and block devices for hexadecimal mode.
#include "hex/HexFileLength.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "text/FileObj.h"

namespace {

// The size keeps its default of -1, so a caller can tell a refusal by size alone and needs error
// just for the reason.
HexFileLength Refused(int error) {
    HexFileLength length;
    length.error = error;
    return length;
}

}  // namespace

HexFileLength MeasureHexFile(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return Refused(errno);
    }
    if (S_ISREG(info.st_mode)) {
        HexFileLength length;
        length.size = static_cast<int64_t>(info.st_size);
        return length;
    }
    if (!S_ISBLK(info.st_mode)) {
        return Refused(S_ISDIR(info.st_mode) ? EISDIR : 0);
    }
    // A block device's st_size is 0: the device itself knows its size.
    HexFileLength length;
    length.blockDevice = true;
    uint64_t bytes = 0;
    if (::ioctl(fd, BLKGETSIZE64, &bytes) == 0) {
        length.size = static_cast<int64_t>(bytes);
        return length;
    }
    // Reached when the device does not answer the size request. The position is taken first,
    // because the seek to the end moves it and the caller's next read would otherwise start there.
    const off_t here = ::lseek(fd, 0, SEEK_CUR);
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0 || here < 0) {
        return Refused(errno);
    }
    ::lseek(fd, here, SEEK_SET);
    length.size = static_cast<int64_t>(end);
    return length;
}

bool IsHexReadable(const std::string& path) {
    FileObj file(path.c_str(), kFileRead, false);
    // Zero passes the test, so an empty file counts as readable.
    return file.Status() == kFileOk && MeasureHexFile(file.Handle()).size >= 0;
}

int64_t HexLengthOf(const std::string& path) {
    FileObj file(path.c_str(), kFileRead, false);
    // A refused measurement already carries -1, so both ways of failing give the same answer.
    return file.Status() == kFileOk ? MeasureHexFile(file.Handle()).size : -1;
}
