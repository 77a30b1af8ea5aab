// TextFile: the line splitter, the loader with its line-count estimate, the
// saver and the backup copy.
//
// The loader reads the file in chunks of kReadChunk bytes through one buffer.
// The unfinished last line of a chunk (its tail) is moved to the front of the
// buffer and the next chunk is filled up behind it, which gives the same
// chunks as seeking back over the tail and reading again, without reading the
// bytes twice. A NUL byte anywhere refuses the file, so no byte is ever
// silently dropped at a NUL.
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
#include "platform/Memory.h"
#include "text/FileObj.h"

int LoadStatus = kLoadOk;

namespace {

constexpr size_t kReadChunk = 32766;            // bytes per chunk
constexpr int64_t kSamplingThreshold = 200000;  // files this large get a sampled estimate
constexpr int64_t kMemoryReserve = 200000;      // kept free beyond the file's size
constexpr size_t kSampleWalkLimit = 32764;      // the sample walk stops at this offset
constexpr int64_t kSmallFileBytesPerLine = 40;  // estimate for small files: size / 40 + 100
constexpr int64_t kSmallFileExtraLines = 100;
constexpr int64_t kSampledExtraLines = 20;
constexpr int32_t kGrowthDivisor = 10;  // the store grows by a tenth of the estimate

// The first byte in [p, end) that is NUL, CR or LF; end when there is none.
const char* FindLineEndOrNul(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    constexpr ptrdiff_t kLane = 16;
    while (end - p >= kLane) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                         _mm_cmpeq_epi8(v, nul));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
        p += kLane;
    }
#endif
    while (p < end && *p != '\r' && *p != '\n' && *p != '\0') {
        ++p;
    }
    return p;
}

int AppendLine(const char* text, size_t len, LineStore& store, SplitState& state) {
    if (len > static_cast<size_t>(MaxLineLength)) {
        return kSplitLineTooLong;
    }
    if (state.LineCount >= MaxLines) {
        return kSplitTooManyLines;
    }
    Line line = nullptr;
    if (!MakeLine(text, len, &line)) {
        return kSplitNoMemory;
    }
    const int32_t before = store.Count();
    store.Append(line);
    if (store.Count() == before) {
        DropLine(line);
        return kSplitNoMemory;
    }
    ++state.LineCount;
    if (static_cast<int32_t>(len) > state.Longest) {
        state.Longest = static_cast<int32_t>(len);
    }
    return kSplitOk;
}

// Whether the rest of a file being loaded still fits: the part read so far
// tells what one byte of the file costs in the store (lines cost their
// overhead on top of their text), and the bytes still to come must fit at
// that rate into the free memory above the reserve. Checked between chunks,
// so a file of many short lines fails with a status instead of exhausting
// the memory.
bool RestFits(int64_t size, int64_t consumed, int64_t lines) {
    if (consumed <= 0) {
        return true;
    }
    const double costPerByte =
        (static_cast<double>(lines) * static_cast<double>(kLineOverheadBytes) +
         static_cast<double>(consumed)) /
        static_cast<double>(consumed);
    const double rest = static_cast<double>(size - consumed) * costPerByte;
    return static_cast<double>(FreeMemory() - kMemoryReserve) > rest;
}

// The line-count estimate from the first chunk of a large file: walks the
// sample counting steps and line ends (the byte after a line end is skipped).
// 0 when the sample holds a NUL before the walk limit or no line end at all.
int64_t SampledEstimate(const char* sample, size_t n, int64_t size) {
    const size_t limit = n < kSampleWalkLimit ? n : kSampleWalkLimit;
    int64_t steps = 0;
    int64_t lineEnds = 0;
    size_t i = 0;
    while (i < limit) {
        const char c = sample[i];
        if (c == '\0') {
            return 0;
        }
        ++steps;
        if (c == '\r' || c == '\n') {
            ++lineEnds;
            i += 2;
        } else {
            ++i;
        }
    }
    if (lineEnds == 0) {
        return 0;
    }
    return size / (steps / lineEnds + 1) + kSampledExtraLines;
}

constexpr size_t kWriteBuffer = 256 * 1024;  // SaveText collects this much before a write
constexpr size_t kCopyBuffer = 1024 * 1024;  // CopyFileBytes moves this much per step
constexpr mode_t kNewFileMode = 0666;        // a new file: the umask decides
constexpr mode_t kPermissionBits = 07777;
// Characters of the old extension kept after the tilde of a backup name.
constexpr size_t kBackupExtChars = 2;

using Fd = FileDescriptor;

bool WriteAll(int fd, const char* data, size_t len) {
    return WriteAllBytes(fd, data, len) == 0;
}

// Collects small writes into one buffer; the first failure sticks.
class BufferedWriter {
public:
    BufferedWriter(int fd, char* buffer, size_t capacity)
        : fd_(fd), buffer_(buffer), capacity_(capacity) {}
    void Put(const char* data, size_t len) {
        if (failed_) {
            return;
        }
        if (used_ + len > capacity_) {
            Flush();
            if (len >= capacity_) {
                failed_ = failed_ || !WriteAll(fd_, data, len);
                return;
            }
        }
        std::memcpy(buffer_ + used_, data, len);
        used_ += len;
    }
    bool Flush() {
        if (!failed_ && used_ > 0) {
            failed_ = !WriteAll(fd_, buffer_, used_);
        }
        used_ = 0;
        return !failed_;
    }
    bool Failed() const { return failed_; }

private:
    int fd_;
    char* buffer_;
    size_t capacity_;
    size_t used_ = 0;
    bool failed_ = false;
};

// The range a save or copy covers, with lines and columns kept inside the
// store so that a stale range never reads beyond a line.
TextRange ClampRange(const LineStore& store, const TextRange* range) {
    const int32_t last = store.Count() - 1;
    TextRange r{0, last, 0, static_cast<int32_t>(store.LengthAt(last))};
    if (range) {
        r = *range;
    }
    auto clampLine = [last](int32_t line) { return line < 0 ? 0 : (line > last ? last : line); };
    r.FromLine = clampLine(r.FromLine);
    r.ToLine = clampLine(r.ToLine);
    const auto fromLen = static_cast<int32_t>(store.LengthAt(r.FromLine));
    const auto toLen = static_cast<int32_t>(store.LengthAt(r.ToLine));
    r.FromCol = r.FromCol < 0 ? 0 : (r.FromCol > fromLen ? fromLen : r.FromCol);
    r.ToCol = r.ToCol < 0 ? 0 : (r.ToCol > toLen ? toLen : r.ToCol);
    return r;
}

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

// The number of bytes WriteRange writes for r.
int64_t RangeBytes(const LineStore& store, const TextRange& r, LineEnd lineEnd) {
    if (r.FromLine == r.ToLine) {
        return r.ToCol > r.FromCol ? r.ToCol - r.FromCol : 0;
    }
    const int64_t endingLength = lineEnd == LineEnd::CrLf ? 2 : 1;
    int64_t bytes = static_cast<int64_t>(store.LengthAt(r.FromLine)) - r.FromCol + endingLength;
    for (int32_t i = r.FromLine + 1; i < r.ToLine; ++i) {
        bytes += static_cast<int64_t>(store.LengthAt(i)) + endingLength;
    }
    return bytes + r.ToCol;
}

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

}  // namespace

int SplitLines(const char* buffer, size_t length, LineStore& store, SplitState& state,
               size_t& tailLength, const char*& tailStart) {
    const char* p = buffer;
    const char* const end = buffer + length;
    tailLength = 0;
    tailStart = nullptr;
    if (state.PendingCr && p < end) {
        state.PendingCr = false;
        if (*p == '\n') {
            ++p;
        }
    }
    for (;;) {
        const char* e = FindLineEndOrNul(p, end);
        if (e == end) {
            break;
        }
        if (*e == '\0') {
            return kSplitNulByte;
        }
        const int rc = AppendLine(p, static_cast<size_t>(e - p), store, state);
        if (rc != kSplitOk) {
            return rc;
        }
        p = e + 1;
        if (*e == '\r') {
            if (p == end) {
                state.PendingCr = true;
            } else if (*p == '\n') {
                ++p;
            }
        }
    }
    const size_t tail = static_cast<size_t>(end - p);
    if (tail > static_cast<size_t>(MaxLineLength)) {
        return kSplitLineTooLong;
    }
    if (static_cast<int32_t>(tail) > state.Longest) {
        state.Longest = static_cast<int32_t>(tail);
    }
    if (tail > 0) {
        tailLength = tail;
        tailStart = p;
    }
    return kSplitOk;
}

int AppendLastLine(const char* tail, size_t len, LineStore& store, SplitState& state) {
    return AppendLine(tail, len, store, state);
}

bool LoadText(const char* fileName, std::unique_ptr<LineStore>& store, int32_t& longest,
              TextTraits* traits) {
    LoadStatus = kLoadOk;
    store.reset();
    longest = -1;

    // Only regular files: a directory cannot be read as text, and a pipe or a
    // device would have no size and might never end. The look before opening
    // spares the open; the open itself never waits for a pipe's writer, and
    // the look at the open file closes the gap between the two.
    struct stat st {};
    if (!fileName || ::stat(fileName, &st) != 0 || !S_ISREG(st.st_mode)) {
        LoadStatus = kLoadCannotOpen;
        return false;
    }
    FileObj file(fileName, kFileRead, false);
    if (file.Status() != kFileOk || ::fstat(file.Handle(), &st) != 0 || !S_ISREG(st.st_mode)) {
        LoadStatus = kLoadCannotOpen;
        return false;
    }
    const int64_t size = file.Size();
    if (size < 0) {
        LoadStatus = kLoadNotText;
        return false;
    }
    if (size + kMemoryReserve > FreeMemory()) {
        LoadStatus = kLoadNoMemory;
        return false;
    }
    std::unique_ptr<char, FreeDeleter> buffer(static_cast<char*>(std::malloc(kReadChunk + 1)));
    if (!buffer) {
        LoadStatus = kLoadNoMemory;
        return false;
    }
    char* const buf = buffer.get();

    // The first chunk doubles as the sample of a large file.
    size_t n = file.Read(buf, kReadChunk);
    if (file.Status() != kFileOk) {
        LoadStatus = kLoadNotText;
        return false;
    }
    TextTraitsScanner scanner;
    scanner.Feed(buf, n);
    int64_t estimate = 0;
    if (size < kSamplingThreshold) {
        estimate = size / kSmallFileBytesPerLine + kSmallFileExtraLines;
    } else {
        estimate = SampledEstimate(buf, n, size);
        if (estimate == 0) {
            LoadStatus = kLoadNotText;
            return false;
        }
    }
    if (estimate > MaxLines) {
        estimate = MaxLines;
    }
    const auto capacity = static_cast<int32_t>(estimate);
    std::unique_ptr<LineStore> lines = LineStore::Create(capacity, capacity / kGrowthDivisor);
    if (!lines) {
        LoadStatus = kLoadNoMemory;
        return false;
    }

    SplitState state;
    size_t tailLength = 0;
    const char* tailStart = nullptr;
    int64_t readBytes = static_cast<int64_t>(n);
    for (;;) {
        const int rc = SplitLines(buf, n, *lines, state, tailLength, tailStart);
        if (rc != kSplitOk) {
            LoadStatus = rc == kSplitTooManyLines ? kLoadTooManyLines
                         : rc == kSplitNoMemory   ? kLoadNoMemory
                                                  : kLoadNotText;
            return false;
        }
        if (n < kReadChunk) {
            break;
        }
        if (!RestFits(size, readBytes - static_cast<int64_t>(tailLength), state.LineCount)) {
            LoadStatus = kLoadNoMemory;
            return false;
        }
        if (tailLength > 0) {
            std::memmove(buf, tailStart, tailLength);
        }
        const size_t got = file.Read(buf + tailLength, kReadChunk - tailLength);
        readBytes += static_cast<int64_t>(got);
        n = tailLength + got;
        if (file.Status() != kFileOk) {
            LoadStatus = kLoadNotText;
            return false;
        }
        scanner.Feed(buf + tailLength, got);
    }
    const int rc = AppendLastLine(tailStart, tailLength, *lines, state);
    if (rc != kSplitOk) {
        LoadStatus = rc == kSplitTooManyLines ? kLoadTooManyLines : kLoadNoMemory;
        return false;
    }
    longest = state.Longest;
    if (traits) {
        *traits = scanner.Result();
    }
    store = std::move(lines);
    return true;
}

// SaveText writes through ReplaceFileAtomically, the one save rule of the
// program: a new file renamed over the old one where that keeps the file
// what it is, else the old file rewritten behind a kept copy of its bytes.
bool SaveText(const char* fileName, const LineStore* store, const TextRange* range, LineEnd lineEnd) {
    LoadStatus = kLoadOk;
    if (!store || store->Count() == 0) {
        return false;
    }
    const TextRange r = ClampRange(*store, range);
    if (r.FromLine > r.ToLine || (r.FromLine == r.ToLine && r.FromCol > r.ToCol)) {
        return false;  // a range whose start lies after its end holds nothing to save
    }
    if (!fileName || *fileName == '\0') {
        LoadStatus = kLoadCannotOpen;
        return false;
    }
    std::unique_ptr<char, FreeDeleter> buffer(static_cast<char*>(std::malloc(kWriteBuffer)));
    if (!buffer) {
        LoadStatus = kLoadWriteFailed;
        return false;
    }
    ReplaceOptions options;
    options.newFileMode = kNewFileMode;
    options.contentSize = [&] { return RangeBytes(*store, r, lineEnd); };
    const ReplaceResult result = ReplaceFileAtomically(fileName, options, [&](int fd) {
        BufferedWriter out(fd, buffer.get(), kWriteBuffer);
        WriteRange(*store, r, lineEnd, out);
        if (out.Flush()) {
            return 0;
        }
        return errno != 0 ? errno : EIO;
    });
    if (!result.Ok()) {
        LoadStatus = result.failed == ReplaceStep::Write ? kLoadWriteFailed : kLoadCannotOpen;
        return false;
    }
    return true;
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
        off_t offset = 0;
        for (;;) {
            const ssize_t n = ::pread(in.Get(), buffer.get(), kCopyBuffer, offset);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return errno;
            }
            if (n == 0) {
                break;
            }
            if (const int error = WriteAllBytes(fd, buffer.get(), static_cast<size_t>(n))) {
                return error;
            }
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
