// Kept copies: made before an in-place write, removed after it succeeded or
// was undone; a marker beside each names the file it belongs to, so the next
// start can offer to put the old bytes of an interrupted write back.
#include "platform/KeptCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/AtomicFile.h"
#include "platform/FileIo.h"
#include "platform/FreeDeleter.h"

namespace {

constexpr size_t kCopyChunk = 1024 * 1024;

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

}  // namespace

int KeptCopy::Make(int fd, int64_t size, const std::string& original) {
    int error = ENOENT;
    for (const std::string& dir : MarkedCopyDirectories()) {
        Fd out;
        std::string name;
        if ((error = CreateCopyFile(dir, kKeptCopyPrefix, out, name)) != 0) {
            continue;
        }
        error = HasRoomFor(out.Get(), size) ? CopyRange(fd, out.Get(), size) : ENOSPC;
        if (error == 0 && ::fsync(out.Get()) != 0) {
            error = errno;
        }
        if (!out.Close() && error == 0) {
            error = errno;
        }
        // The marker last: until it is written the copy counts as unfinished.
        if (error == 0 && (error = WriteCopyMarker(name, original)) == 0) {
            copy_ = name;
            marker_ = name + kCopyMarkerSuffix;
            size_ = size;
            return 0;
        }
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
    return FindMarkedCopies(kKeptCopyPrefix);
}

int RestoreKeptCopy(const KeptCopyInfo& info) {
    const Fd in(::open(info.copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (in.Get() < 0 || ::fstat(in.Get(), &st) != 0) {
        return errno;
    }
    if (!S_ISREG(st.st_mode)) {
        return EINVAL;
    }
    std::unique_ptr<char, FreeDeleter> buffer(static_cast<char*>(std::malloc(kCopyChunk)));
    if (!buffer) {
        return ENOMEM;
    }
    ReplaceOptions options;
    options.contentSize = [&st] { return static_cast<int64_t>(st.st_size); };
    const ReplaceResult result = ReplaceFileAtomically(info.original, options, [&](int out) {
        for (int64_t at = 0;;) {
            const ssize_t got = ReadFullyAt(in.Get(), buffer.get(), kCopyChunk, at);
            if (got <= 0) {
                return got == 0 ? 0 : errno;
            }
            if (const int error = WriteAllBytes(out, buffer.get(), static_cast<size_t>(got))) {
                return error;
            }
            at += got;
        }
    });
    if (!result.Ok()) {
        return result.error != 0 ? result.error : EIO;
    }
    RemoveMarkedCopy(info);
    return 0;
}

void RemoveKeptCopy(const KeptCopyInfo& info) {
    RemoveMarkedCopy(info);
}
