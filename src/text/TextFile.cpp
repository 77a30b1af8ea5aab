// TextFile: the saver and the backup copy (the loader is in TextLoad.cpp).
#include "text/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/AtomicFile.h"
#include "platform/FreeDeleter.h"
#include "platform/Memory.h"
#include "text/FileObj.h"
#include "text/SaveParts.h"
#include "text/StreamSave.h"

namespace {

constexpr size_t kWriteBuffer = 256 * 1024;  // SaveText collects this much before a write
constexpr size_t kCopyBuffer = 1024 * 1024;  // CopyFileBytes moves this much per step
constexpr mode_t kNewFileMode = 0666;        // a new file: the umask decides
constexpr mode_t kPermissionBits = 07777;
// Characters of the old extension kept after the tilde of a backup name.
constexpr size_t kBackupExtChars = 2;

using Fd = FileDescriptor;
using textsave::BufferedWriter;
using textsave::ClampSaveRange;
using textsave::SaveRangeBytes;

void WriteRange(const LineStore& store, const TextRange& r, LineEnd lineEnd, BufferedWriter& out) {
    static constexpr char kCrLf[] = {'\r', '\n'};
    const char* const ending = lineEnd == LineEnd::CrLf ? kCrLf : kCrLf + 1;
    const size_t endingLength = lineEnd == LineEnd::CrLf ? sizeof kCrLf : 1;
    if (r.FromLine == r.ToLine) {
        if (r.ToCol > r.FromCol) {
            out.Put(store.Get(r.FromLine) + r.FromCol, static_cast<size_t>(r.ToCol - r.FromCol));
        }
        return;
    }
    const char* first = store.Get(r.FromLine);
    if (first) {
        const size_t len = std::strlen(first);
        out.Put(first + r.FromCol, len - static_cast<size_t>(r.FromCol));
    }
    out.Put(ending, endingLength);
    for (int32_t i = r.FromLine + 1; i < r.ToLine && !out.Failed(); ++i) {
        if (const char* line = store.Get(i)) {
            out.Put(line, std::strlen(line));
        }
        out.Put(ending, endingLength);
    }
    if (r.ToCol > 0) {
        out.Put(store.Get(r.ToLine), static_cast<size_t>(r.ToCol));
    }
}

}  // namespace

// SaveText writes through ReplaceFileAtomically, the one save rule of the
// program: a new file renamed over the old one where that keeps the file
// what it is, else the old file rewritten behind a kept copy of its bytes.
namespace {

FileOutcome Save(const char* fileName, const LineStore* store, const TextRange* range,
                 LineEnd lineEnd) {
    if (!store || store->Count() == 0) {
        return FileOutcome::NothingDone();
    }
    const TextRange r = ClampSaveRange(*store, range);
    if (r.FromLine > r.ToLine || (r.FromLine == r.ToLine && r.FromCol > r.ToCol)) {
        // A range whose start lies after its end holds nothing to save.
        return FileOutcome::NothingDone();
    }
    if (!fileName || *fileName == '\0') {
        return FileOutcome::Failed(kLoadCannotOpen, FileStep::Target, ENOENT);
    }
    if (store->HasFileLines()) {
        return SaveStreamed(fileName, *store, r, lineEnd, nullptr);
    }
    std::unique_ptr<char, FreeDeleter> buffer(static_cast<char*>(std::malloc(kWriteBuffer)));
    if (!buffer) {
        return FileOutcome::Failed(kLoadWriteFailed, FileStep::Memory, ENOMEM);
    }
    ReplaceOptions options;
    options.newFileMode = kNewFileMode;
    options.contentSize = [&] { return SaveRangeBytes(*store, r, lineEnd); };
    const ReplaceResult result = ReplaceFileAtomically(fileName, options, [&](int fd) {
        BufferedWriter out(fd, buffer.get(), kWriteBuffer);
        WriteRange(*store, r, lineEnd, out);
        if (out.Flush()) {
            return 0;
        }
        return errno != 0 ? errno : EIO;
    });
    return OutcomeOf(result);
}

}  // namespace

bool SaveText(const char* fileName, const LineStore* store, const TextRange* range, LineEnd lineEnd,
              FileOutcome* outcome) {
    const FileOutcome result = Save(fileName, store, range, lineEnd);
    if (outcome) {
        *outcome = result;
    }
    return result.Ok();
}

std::string BackupName(const char* fileName) {
    std::string name = fileName ? fileName : "";
    const size_t slash = name.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = name.rfind('.');
    // A leading dot marks a hidden file here, not an extension.
    if (dot == std::string::npos || dot <= nameStart) {
        return name + ".~";
    }
    const std::string ext = name.substr(dot + 1, kBackupExtChars);
    return name.substr(0, dot + 1) + "~" + ext;
}

bool MakeBackup(const char* fileName, bool /*hexMode: both modes copy*/) {
    if (!fileName || ::access(fileName, W_OK) != 0) {
        return false;
    }
    // A copy, never a second link: a file with another link is saved in
    // place, which would write the new text into its backup as well.
    const std::string backup = BackupName(fileName);
    return CopyFileBytes(fileName, backup.c_str(), true);
}

bool CopyFileBytes(const char* from, const char* to, bool keepTime) {
    // Without blocking: a pipe of that name must be refused, not waited on.
    Fd in(::open(from, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat src {};
    if (in.Get() < 0 || ::fstat(in.Get(), &src) != 0 || !S_ISREG(src.st_mode)) {
        return false;
    }
    struct stat dst {};
    if (::stat(to, &dst) == 0 && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
        // The same file under a second name (an old backup made as a hard
        // link): that name gets a copy of its own. The same name, or a
        // symbolic link to the source, is refused, since replacing it would
        // lose the file or the link.
        struct stat link {};
        if (std::strcmp(from, to) == 0 || ::lstat(to, &link) != 0 || S_ISLNK(link.st_mode) ||
            link.st_nlink < 2) {
            return false;
        }
    }
    std::unique_ptr<char, FreeDeleter> buffer(static_cast<char*>(std::malloc(kCopyBuffer)));
    if (!buffer) {
        return false;
    }
    ReplaceOptions options;
    options.newFileMode = src.st_mode & kPermissionBits;
    options.exactNewFileMode = true;
    options.replaceName = true;
    options.contentSize = [&src] { return static_cast<int64_t>(src.st_size); };
    const ReplaceResult result = ReplaceFileAtomically(to, options, [&](int fd) {
        WriteBehind behind(fd);
        off_t offset = 0;
        for (;;) {
            const ssize_t n = ReadFullyAt(in.Get(), buffer.get(), kCopyBuffer, offset);
            if (n < 0) {
                return errno;
            }
            if (n == 0) {
                break;
            }
            if (const int error = WriteAllBytes(fd, buffer.get(), static_cast<size_t>(n))) {
                return error;
            }
            behind.Wrote(static_cast<size_t>(n));
            offset += n;
        }
        if (keepTime) {
            const struct timespec times[2] = {src.st_atim, src.st_mtim};
            if (::futimens(fd, times) != 0) {
                return errno;
            }
        }
        return 0;
    });
    return result.Ok();
}
