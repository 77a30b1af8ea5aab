// FileScanner: the window walk over the file.
#include "search/FileScanner.h"

#include <sys/stat.h>

#include <cstring>
#include <new>

#include "text/FileObj.h"

namespace {

constexpr size_t kContextBytes = 2;  // one before and one after the window

}  // namespace

FileScanner::FileScanner(const char* fileName, const char* pattern, size_t patLen, uint16_t mode)
    : BufferSearcher(pattern, patLen, mode) {
    if (status_ != kSearchUsable) {
        return;
    }
    if (!fileName) {
        status_ = kSearchCannotOpen;
        return;
    }
    const size_t nameLen = std::strlen(fileName);
    fileName_.reset(new (std::nothrow) char[nameLen + 1]);
    if (!fileName_) {
        status_ = kSearchNoMemory;
        return;
    }
    std::memcpy(fileName_.get(), fileName, nameLen + 1);
    // Only regular files: opening a pipe would wait for a writer, and a
    // device has no end to scan to.
    struct stat info {};
    if (::stat(fileName, &info) != 0 || !S_ISREG(info.st_mode)) {
        status_ = kSearchCannotOpen;
        return;
    }
    {
        // The name may have been replaced since the look above.
        FileObj file(fileName, kFileRead, false);
        if (file.Status() != kFileOk || ::fstat(file.Handle(), &info) != 0 ||
            !S_ISREG(info.st_mode)) {
            status_ = kSearchCannotOpen;
            return;
        }
        const int64_t size = file.Size();
        fileSize_ = size > 0 ? size : 0;
    }
    storage_.reset(new (std::nothrow) char[ScanBufferSize + kContextBytes]);
    if (!storage_) {
        status_ = kSearchNoMemory;
        return;
    }
    const auto window = static_cast<int64_t>(ScanBufferSize);
    PlaceWindow(Backward() && fileSize_ > window ? fileSize_ - window : 0);
}

FileScanner::~FileScanner() = default;

void FileScanner::PlaceWindow(int64_t pos) {
    toRead_ = ScanBufferSize;
    if (pos < 0) {
        // Backward at the start of the file: the window ends where it would
        // have ended, so nothing behind it is read twice.
        toRead_ = static_cast<size_t>(static_cast<int64_t>(ScanBufferSize) + pos);
        pos = 0;
    }
    bufFilePos_ = pos;
}

bool FileScanner::LoadWindow(int& before, int& after) {
    searched_ = false;
    before = kNoByte;
    after = kNoByte;
    bytesRead_ = 0;
    size_t want = toRead_;
    const int64_t left = fileSize_ - bufFilePos_;
    if (left < static_cast<int64_t>(want)) {
        want = left > 0 ? static_cast<size_t>(left) : 0;
    }
    const size_t lead = bufFilePos_ > 0 ? 1 : 0;
    FileObj file(fileName_.get(), kFileRead, false);
    if (file.Status() != kFileOk || file.Seek(bufFilePos_ - static_cast<int64_t>(lead), kSeekSet) < 0) {
        return false;
    }
    char* dest = storage_.get() + 1 - lead;
    const size_t got = file.Read(dest, lead + want + 1);
    if (file.Status() != kFileOk) {
        return false;
    }
    if (got == 0) {
        return true;  // the file has shrunk below this window
    }
    if (lead != 0) {
        before = static_cast<unsigned char>(storage_[0]);
    }
    const size_t inWindow = got - lead;
    bytesRead_ = inWindow < want ? inWindow : want;
    if (inWindow > want) {
        after = static_cast<unsigned char>(Window()[want]);
    }
    return true;
}

int64_t FileScanner::Find(int64_t start) {
    if (status_ != kSearchUsable || PatLen() == 0 || PatLen() > ScanBufferSize) {
        return -1;
    }
    const auto window = static_cast<int64_t>(ScanBufferSize);
    bool needWindow = !searched_;
    if (start >= 0) {
        if (searched_ && start >= bufFilePos_ && start < bufFilePos_ + static_cast<int64_t>(bytesRead_)) {
            RestartAt(static_cast<size_t>(start - bufFilePos_));
            needWindow = false;
        } else {
            // Nothing past the measured end is scanned, so a backward start
            // beyond it is the same as one at the last byte.
            if (Backward() && start >= fileSize_) {
                start = fileSize_ - 1;
            }
            if (start < 0 || start >= fileSize_) {
                return -1;
            }
            PlaceWindow(Backward() ? start - window + 1 : start);
            needWindow = true;
        }
    }
    const auto step = static_cast<int64_t>(ScanBufferSize - PatLen() + 1);
    // When the walk moves on to the next window: the file offset that the
    // previous window's scan had consumed up to. The overlap of the windows
    // is there for matches across the boundary, not to report again a match
    // (or a rejected candidate) that overlaps one already taken.
    int64_t consumed = -1;
    for (;;) {
        if (needWindow) {
            int before = kNoByte;
            int after = kNoByte;
            if (!LoadWindow(before, after)) {
                return -1;
            }
            SetBuffer(Window(), bytesRead_, before, after);
            searched_ = true;
            if (consumed >= 0) {
                const int64_t edge = consumed - bufFilePos_;
                if (!Backward() && edge > 0) {
                    RestartAt(static_cast<size_t>(edge));
                } else if (Backward() && edge < static_cast<int64_t>(bytesRead_)) {
                    RestartAt(static_cast<size_t>(edge > 0 ? edge : 0));
                }
            }
        }
        const char* hit = Next();
        if (hit) {
            return bufFilePos_ + (hit - Window());
        }
        consumed = bufFilePos_ + static_cast<int64_t>(Cursor());
        if (Backward()) {
            // Windows before this one exist even when this one came out short
            // (a start beyond the end, or a file that has shrunk).
            if (bufFilePos_ == 0) {
                return -1;
            }
            PlaceWindow(bufFilePos_ - step);
        } else {
            // A short window was the last one, and so is one that reaches the
            // end of the file.
            if (bytesRead_ < ScanBufferSize || bufFilePos_ + static_cast<int64_t>(bytesRead_) >= fileSize_) {
                return -1;
            }
            PlaceWindow(bufFilePos_ + step);
        }
        needWindow = true;
    }
}
