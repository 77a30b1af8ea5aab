/*
 * Copies one regular file through a temporary file that takes the destination's name at the end.
 * CopyOneFile first checks the source, settles the final name and decides whether an existing
 * destination may go. Then it feeds plain or expanded bytes to a BlockWriter, which cuts them into
 * blocks and calls the hooks around each write. A stop inside the writing callback is carried out
 * in a separate variable, because cancelling, a bad source and a failed write lead to different
 * results.
 */
#include "setup/CopyOneFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileIo.h"
#include "setup/InstallFiles.h"
#include "setup/SzddReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace setup {

namespace {

// Read, write and execute bits only: set-user-ID, set-group-ID and sticky bits are dropped, so a
// source of mode 04755 gives a copy of mode 0755.
constexpr mode_t kCopiedModeBits = 0777;
constexpr char kCompressedNameEnd = '_';

// Why a write into the temporary file stopped early.
enum class Stop { None, Cancelled, Source };

// Gathers bytes into blocks of kCopyBlockBytes; before each block it asks
// whether the user cancelled, after it reports the progress.
class BlockWriter {
public:
    // The descriptor is borrowed and not closed here, and the hooks are held by reference, so both
    // must outlive the writer.
    BlockWriter(int fd, CopyHooks& hooks) : fd_(fd), hooks_(hooks) {
        block_.reserve(kCopyBlockBytes);
    }

    // Adds bytes; false when writing stopped (error_ or stop_ say why).
    bool Add(const char* data, size_t length) {
        // Starting with an empty block, 40000 bytes fill and write one block of 32767 and leave
        // 7233 waiting. The caller has to end with Flush to get that rest written.
        while (length > 0) {
            const size_t take = std::min(length, kCopyBlockBytes - block_.size());
            block_.insert(block_.end(), data, data + take);
            data += take;
            length -= take;
            if (block_.size() == kCopyBlockBytes && !Flush()) {
                return false;
            }
        }
        return true;
    }

    bool Flush() {
        // The question comes before the test for an empty block, so a Cancel is noticed even when
        // there is nothing left to write, as with an empty file.
        if (hooks_.PollCancelled()) {
            stop_ = Stop::Cancelled;
            return false;
        }
        if (block_.empty()) {
            return true;
        }
        error_ = WriteAllBytes(fd_, block_.data(), block_.size());
        if (error_ != 0) {
            return false;
        }
        hooks_.Progress(static_cast<int64_t>(block_.size()));
        // Reached only after a successful write. After a failed one the block keeps its bytes, so
        // another Flush would try to write them again.
        block_.clear();
        return true;
    }

    int error_ = 0;
    Stop stop_ = Stop::None;

private:
    int fd_;
    CopyHooks& hooks_;
    std::vector<char> block_;
};

// An inode number is unique only within its device, so both have to agree. This also recognises
// hard links and different paths to one file.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What the symbolic link at path says, as it says it.
std::string LinkText(const std::string& path) {
    std::vector<char> text(PATH_MAX);
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    // readlink adds no terminating zero, so the length comes from its result. The "?" keeps the
    // text non-empty on failure, and the question still shows that the name is a link.
    return n > 0 ? std::string(text.data(), static_cast<size_t>(n)) : std::string("?");
}

}  // namespace

CopyResult CopyOneFile(const std::string& source, std::string& destination, CopyHooks& hooks,
                       Existing existing) {
    const FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat src {};
    // The test uses the open descriptor, so it concerns the very file that is read later. A
    // directory can be opened for reading too and is turned away here.
    if (in.Get() < 0 || ::fstat(in.Get(), &src) != 0 || !S_ISREG(src.st_mode)) {
        return CopyResult::SourceProblem;
    }
    const bool compressed = HasSzddSignature(in.Get());
    // Only the renaming depends on the "_" ending. A source with the signature but another name is
    // still expanded and keeps its name.
    if (compressed && !source.empty() && source.back() == kCompressedNameEnd) {
        const auto header = ReadSzddHeader(in.Get());
        if (!header) {
            return CopyResult::SourceProblem;
        }
        if (header->missingChar != 0 && !destination.empty()) {
            // With 'T' stored in the header, a destination ending in "READ.TX_" becomes
            // "READ.TXT". This must precede the checks below, which look at the final name.
            destination.back() = header->missingChar;
        }
    }
    hooks.ShowPaths(source, destination);

    struct stat dst {};
    // lstat also finds a link that leads nowhere, which stat reports as missing. Such a link still
    // occupies the name, so the question is asked for it as well.
    if (::lstat(destination.c_str(), &dst) == 0) {
        struct stat target {};
        const bool reached = ::stat(destination.c_str(), &target) == 0;
        const bool itself = reached && SameFile(src, target);
        // The order matters: the first two tests end the evaluation, so AskOverwrite is not called
        // for the source itself or for a file to keep.
        if (itself || existing == Existing::Keep ||
            !hooks.AskOverwrite(destination, S_ISLNK(dst.st_mode) ? LinkText(destination) : "")) {
            if (reached && S_ISREG(target.st_mode)) {
                hooks.Progress(static_cast<int64_t>(target.st_size));
            }
            return CopyResult::Done;
        }
    }

    if (!MayReplace(destination)) {
        return CopyResult::DestinationProblem;
    }
    Stop stop = Stop::None;
    ReplaceOptions options;
    options.newFileMode = src.st_mode & kCopiedModeBits;
    options.exactNewFileMode = true;
    options.replaceName = true;
    const ReplaceResult result = ReplaceFileAtomically(destination, options, [&](int fd) {
        BlockWriter out(fd, hooks);
        if (compressed) {
            const ExpandStatus status = ExpandSzdd(
                in.Get(),
                [&out](const char* data, size_t length) { return out.Add(data, length); });
            if (status == ExpandStatus::SourceError) {
                stop = Stop::Source;
                return EIO;
            }
            // The last block is usually part full and is written here. If the writer stopped the
            // expansion, its own error_ and stop_ are looked at further down.
            if (status == ExpandStatus::Ok) {
                out.Flush();
            }
        } else {
            std::vector<char> buffer(kCopyBlockBytes);
            ssize_t n = 0;
            int64_t offset = 0;
            // A read shorter than the buffer marks the end. A file of 65534 bytes takes three
            // rounds: two full blocks, then a read of 0 bytes.
            do {
                n = ReadFullyAt(in.Get(), buffer.data(), buffer.size(), offset);
                if (n < 0) {
                    stop = Stop::Source;
                    return EIO;
                }
                offset += n;
            } while (out.Add(buffer.data(), static_cast<size_t>(n)) &&
                     static_cast<size_t>(n) == buffer.size());
            // After a stop the last Flush is left out, as it would ask or write once more.
            if (out.error_ == 0 && out.stop_ == Stop::None) {
                out.Flush();
            }
        }
        if (out.stop_ != Stop::None) {
            stop = out.stop_;
            return ECANCELED;
        }
        if (out.error_ != 0) {
            return out.error_;
        }
        // The copy gets the source's bits and time before it takes the
        // destination's name.
        const timespec times[2] = {src.st_atim, src.st_mtim};
        // The time is set after the last write, because a later write would change it again.
        // fchmod is not subject to the umask, so the bits arrive exactly.
        if (::fchmod(fd, src.st_mode & kCopiedModeBits) != 0 || ::futimens(fd, times) != 0) {
            return errno;
        }
        return 0;
    });
    // The stop reason is tested before the result, since a cancelled copy and a bad source also
    // make the callback return an error.
    if (stop == Stop::Cancelled) {
        return CopyResult::Done;
    }
    if (stop == Stop::Source) {
        return CopyResult::SourceProblem;
    }
    return result.Ok() ? CopyResult::Done : CopyResult::DestinationProblem;
}

}  // namespace setup
