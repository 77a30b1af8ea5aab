// FileScanner: the window walk over the file.
#include "search/FileScanner.h"

#include <sys/stat.h>

#include <cstring>
#include <new>

#include "hex/HexFileLength.h"
#include "text/FileObj.h"

namespace {

constexpr size_t kContextBytes = 2;  // one before and one after the window
constexpr size_t kStorageBytes = ScanBufferSize * kScanWindowsPerRead + kContextBytes;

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
    // Only regular files and block devices, as hex mode shows them: opening
    // a pipe would wait for a writer, and a character device has no end to
    // scan to.
    struct stat info {};
    if (::stat(fileName, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISBLK(info.st_mode))) {
        status_ = kSearchCannotOpen;
        return;
    }
    {
        // The name may have been replaced since the look above.
        FileObj file(fileName, kFileRead, false);
        const HexFileLength length =
            file.Status() == kFileOk ? MeasureHexFile(file.Handle()) : HexFileLength{};
        if (length.size < 0) {
            status_ = kSearchCannotOpen;
            return;
        }
        fileSize_ = length.size;
    }
    storage_.reset(new (std::nothrow) char[kStorageBytes]);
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

bool FileScanner::ReadAhead(int64_t from, size_t need) {
    const size_t extra = (windowsAhead_ - 1) * ScanBufferSize;
    int64_t start = from;
    size_t ask = need + extra;
    if (Backward()) {
        start = from > static_cast<int64_t>(extra) ? from - static_cast<int64_t>(extra) : 0;
        ask = static_cast<size_t>(from - start) + need;
    }
    chunkAsked_ = 0;
    chunkGot_ = 0;
    FileObj file(fileName_.get(), kFileRead, false);
    if (file.Status() != kFileOk || file.Seek(start, kSeekSet) < 0) {
        return false;
    }
    const size_t got = file.Read(storage_.get(), ask);
    if (file.Status() != kFileOk) {
        return false;
    }
    chunkPos_ = start;
    chunkAsked_ = ask;
    chunkGot_ = got;
    windowsAhead_ =
        windowsAhead_ * 2 <= kScanWindowsPerRead ? windowsAhead_ * 2 : kScanWindowsPerRead;
    return true;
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
    // The window with its context: what one read of it would bring.
    const int64_t from = bufFilePos_ - static_cast<int64_t>(lead);
    const size_t need = lead + want + 1;
    const bool inChunk =
        chunkAsked_ > 0 && from >= chunkPos_ &&
        from + static_cast<int64_t>(need) <= chunkPos_ + static_cast<int64_t>(chunkAsked_);
    if (!inChunk && !ReadAhead(from, need)) {
        return false;
    }
    const auto offset = static_cast<size_t>(from - chunkPos_);
    const size_t held = chunkGot_ > offset ? chunkGot_ - offset : 0;
    const size_t got = held < need ? held : need;
    const char* dest = storage_.get() + offset;
    window_ = dest + lead;
    if (got == 0) {
        return true;  // the file has shrunk below this window
    }
    if (lead != 0) {
        before = static_cast<unsigned char>(dest[0]);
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
    // Bytes read ahead by an earlier call are not used: the file may have
    // changed since.
    chunkAsked_ = 0;
    windowsAhead_ = 1;
    bool needWindow = !searched_;
    if (start >= 0) {
        if (searched_ && start >= bufFilePos_ &&
            start < bufFilePos_ + static_cast<int64_t>(bytesRead_)) {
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
            if (bytesRead_ < ScanBufferSize ||
                bufFilePos_ + static_cast<int64_t>(bytesRead_) >= fileSize_) {
                return -1;
            }
            PlaceWindow(bufFilePos_ + step);
        }
        needWindow = true;
    }
}
