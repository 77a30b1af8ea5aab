// GrepScan: the block-wise text and raw scans of one file.
#include "grep/GrepScan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <cpuid.h>
#include <emmintrin.h>
#endif

#include "grep/GrepMatcher.h"
#include "grep/TextCheckAvx2.h"
#include "text/LineStore.h"

namespace {

// Bytes read per block. A text block carries the unfinished last line over
// to the next one, so the buffer holds a block beside the longest line.
constexpr size_t kBlockSize = kScanBlockSize;
constexpr size_t kPageSize = 4096;
constexpr size_t kBufferSize =
    (kBlockSize + static_cast<size_t>(MaxLineLength) + 2 + kPageSize - 1) / kPageSize * kPageSize;

// Closes the descriptor when the scan of the file ends, whichever way.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads up to n bytes at offset; a short count means the end of the file.
// -1 when the read fails.
ssize_t ReadAt(int fd, char* buf, size_t n, int64_t offset) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r =
            ::pread(fd, buf + got, n - got, static_cast<off_t>(offset + static_cast<int64_t>(got)));
        if (r < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        got += static_cast<size_t>(r);
        // A regular file reads short only at its end, so no further call is
        // spent on learning that.
        if (r == 0 || got < n) {
            break;
        }
    }
    return static_cast<ssize_t>(got);
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// The number of line ends in [p, end): every CR, and every LF that does not
// complete a CR LF; prev is the byte before p (0 when there is none).
int64_t CountLineEnds(const char* p, const char* end, char prev) {
    int64_t count = 0;
    if (p < end) {
        count += (*p == '\r' || (*p == '\n' && prev != '\r')) ? 1 : 0;
        ++p;
    }
#if defined(__SSE2__)
    // Byte counters in a vector (each step subtracts the all-ones masks),
    // summed before they can overflow.
    constexpr ptrdiff_t kLane = 16;
    constexpr int kMaxSteps = 255;
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= kLane) {
        __m128i acc = _mm_setzero_si128();
        for (int step = 0; step < kMaxSteps && end - p >= kLane; ++step, p += kLane) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
            const __m128i lone =
                _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(v, lf));
            acc = _mm_sub_epi8(acc, _mm_or_si128(_mm_cmpeq_epi8(v, cr), lone));
        }
        const __m128i sums = _mm_sad_epu8(acc, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; p < end; ++p) {
        count += (*p == '\r' || (*p == '\n' && p[-1] != '\r')) ? 1 : 0;
    }
    return count;
}

#if defined(__x86_64__)
// LZCNT is bit 5 of ECX in the extended feature leaf; asked through cpuid
// because not every compiler knows it by name in __builtin_cpu_supports.
bool HasLzcnt() {
    constexpr unsigned kLzcntBit = 1u << 5;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) != 0 && (ecx & kLzcntBit) != 0;
}

const bool kUseAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0 && HasLzcnt();
}();
#endif

// The text checks over the bytes as they arrive.
struct TextCheck {
    int64_t lastEnd = -1;  // file offset of the last line-end byte seen
    bool text = true;

    // Checks the n bytes at file offset base.
    void Feed(const char* p, size_t n, int64_t base) {
        size_t i = 0;
#if defined(__x86_64__)
        if (kUseAvx2) {
            if (!CheckTextChunksAvx2(p, n, base, MaxLineLength, lastEnd, i)) {
                text = false;
                return;
            }
        }
#endif
#if defined(__SSE2__)
        constexpr size_t kLane = 16;
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i nul = _mm_setzero_si128();
        for (; i + kLane <= n; i += kLane) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, nul)) != 0) {
                text = false;
                return;
            }
            const auto ends = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
            const int64_t at = base + static_cast<int64_t>(i);
            if (ends == 0) {
                if (at + static_cast<int64_t>(kLane) - lastEnd - 1 > MaxLineLength) {
                    text = false;
                    return;
                }
                continue;
            }
            const int64_t first = at + __builtin_ctz(ends);
            if (first - lastEnd - 1 > MaxLineLength) {
                text = false;
                return;
            }
            lastEnd = at + (31 - __builtin_clz(ends));
        }
#endif
        for (; i < n; ++i) {
            const int64_t at = base + static_cast<int64_t>(i);
            if (p[i] == '\0') {
                text = false;
                return;
            }
            if (IsLineEnd(p[i])) {
                if (at - lastEnd - 1 > MaxLineLength) {
                    text = false;
                    return;
                }
                lastEnd = at;
            }
        }
    }

    // At the end of a file of size bytes: the last line's length.
    void Finish(int64_t size) {
        if (text && size - lastEnd - 1 > MaxLineLength) {
            text = false;
        }
    }
};

}  // namespace

GrepScanner::GrepScanner(GrepMatcher& matcher, bool filesOnly)
    : matcher_(matcher), filesOnly_(filesOnly) {
    // Page-aligned, so the kernel's copy into it runs at full speed.
    buffer_.reset(static_cast<char*>(std::aligned_alloc(kPageSize, kBufferSize)));
}

GrepScanner::~GrepScanner() = default;

void GrepScanner::ScanFile(const char* path, size_t room, const std::atomic<bool>& cancel,
                           FileScan& out) {
    out.kind = kScanNoMatch;
    out.entries.clear();
    out.matches = 0;
    out.unreadable = false;
    out.tooComplex = false;
    if (!Usable()) {
        return;
    }
    // O_NONBLOCK: a FIFO put in the file's place after the listing must not
    // stop the run waiting for a writer.
    Fd fd(::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
        out.unreadable = true;
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        return;
    }
    const TextOutcome text = ScanText(fd.get(), st.st_size, room, cancel, out);
    if (text != TextOutcome::NotText) {
        out.kind = text == TextOutcome::Matched ? kScanTextMatch : kScanNoMatch;
        return;
    }
    out.entries.clear();
    out.matches = 0;
    out.tooComplex = false;
    out.kind = ScanBinary(fd.get(), room, cancel, out);
}

GrepScanner::TextOutcome GrepScanner::ScanText(int fd, int64_t size, size_t room,
                                               const std::atomic<bool>& cancel, FileScan& out) {
    char* const buf = buffer_.get();
    TextCheck check;
    bool searching = room > 0;
    bool matched = false;
    int64_t lineNumber = 1;  // the number of the line that starts at buf[countFrom]
    size_t countFrom = 0;
    char prevByte = 0;    // the byte before buf[0]
    size_t carry = 0;     // bytes of an unfinished line at the start of buf
    int64_t readPos = 0;  // file offset of the next byte to read
    for (;;) {
        if (cancel.load(std::memory_order_relaxed)) {
            return matched ? TextOutcome::Matched : TextOutcome::NoMatch;
        }
        const ssize_t got = ReadAt(fd, buf + carry, kBlockSize, readPos);
        if (got < 0) {
            return TextOutcome::NotText;
        }
        const bool atEnd = static_cast<size_t>(got) < kBlockSize;
        check.Feed(buf + carry, static_cast<size_t>(got), readPos);
        readPos += got;
        if (atEnd) {
            check.Finish(readPos);
        }
        if (!check.text) {
            return TextOutcome::NotText;
        }
        const size_t n = carry + static_cast<size_t>(got);
        // The lines complete in this block: up to the last line end, or all
        // of it at the end of the file. A CR at the very end may be the first
        // half of a CR LF: its line waits for the next block.
        size_t end = n;
        if (!atEnd) {
            while (end > 0 && !IsLineEnd(buf[end - 1])) {
                --end;
            }
            if (end > 0 && buf[end - 1] == '\r') {
                --end;
                while (end > 0 && !IsLineEnd(buf[end - 1])) {
                    --end;
                }
            }
        }
        size_t from = 0;
        while (searching && from < end) {
            const GrepHit hit = matcher_.FindInLines(buf + from, buf + end);
            if (!hit) {
                if (matcher_.GaveUp()) {
                    out.tooComplex = true;
                    searching = false;
                }
                break;
            }
            const auto at = static_cast<size_t>(hit.at - buf);
            size_t lineStart = at;
            while (lineStart > from && !IsLineEnd(buf[lineStart - 1])) {
                --lineStart;
            }
            size_t lineEnd = at + hit.length;
            while (lineEnd < end && !IsLineEnd(buf[lineEnd])) {
                ++lineEnd;
            }
            lineNumber += CountLineEnds(buf + countFrom, buf + lineStart,
                                        countFrom > 0 ? buf[countFrom - 1] : prevByte);
            countFrom = lineStart;
            matched = true;
            ++out.matches;
            if (filesOnly_) {
                searching = false;
                break;
            }
            out.entries.push_back(
                TextMatch(lineNumber, std::string_view(buf + lineStart, lineEnd - lineStart)));
            if (out.entries.size() >= room) {
                searching = false;
                break;
            }
            // On at the next line's start.
            from = lineEnd;
            if (from < end) {
                from += buf[from] == '\r' && from + 1 < end && buf[from + 1] == '\n' ? 2 : 1;
            }
        }
        // The line count goes on while matches may still come, and in a file
        // large enough to hold more than MaxLines lines.
        if ((searching && !atEnd) || size >= MaxLines) {
            lineNumber += CountLineEnds(buf + countFrom, buf + end,
                                        countFrom > 0 ? buf[countFrom - 1] : prevByte);
            if (lineNumber > MaxLines) {
                return TextOutcome::NotText;
            }
        }
        if (atEnd) {
            return matched ? TextOutcome::Matched : TextOutcome::NoMatch;
        }
        prevByte = end > 0 ? buf[end - 1] : prevByte;
        carry = n - end;
        std::memmove(buf, buf + end, carry);
        countFrom = 0;
    }
}

int GrepScanner::ScanBinary(int fd, size_t room, const std::atomic<bool>& cancel, FileScan& out) {
    char* const buf = buffer_.get();
    const bool ownLengths = matcher_.LengthVaries();
    int64_t pos = 0;  // file offset of buf[0]
    int before = GrepMatcher::kNoByte;
    bool matched = false;
    for (;;) {
        if (cancel.load(std::memory_order_relaxed)) {
            break;
        }
        // One byte beyond the block tells whether a match at its very end
        // ends a word.
        const ssize_t got = ReadAt(fd, buf, kBlockSize + 1, pos);
        if (got < 0) {
            out.unreadable = true;
            break;
        }
        if (got == 0) {
            break;
        }
        const bool atEnd = static_cast<size_t>(got) <= kBlockSize;
        const size_t length = atEnd ? static_cast<size_t>(got) : kBlockSize;
        const int after =
            atEnd ? GrepMatcher::kNoByte : static_cast<unsigned char>(buf[kBlockSize]);
        GrepHit hit = matcher_.FirstRaw(buf, length, before, after);
        int64_t next = pos + static_cast<int64_t>(matcher_.RawAdvance(length));
        for (; hit; hit = matcher_.NextRaw()) {
            const int64_t offset = pos + (hit.at - buf);
            matched = true;
            ++out.matches;
            if (filesOnly_) {
                return kScanBinaryMatch;
            }
            out.entries.push_back(
                BinaryMatch(offset, ownLengths ? static_cast<int32_t>(hit.length) : 0));
            if (out.entries.size() >= room) {
                return kScanBinaryMatch;
            }
            if (offset + static_cast<int64_t>(hit.length) > next) {
                next = offset + static_cast<int64_t>(hit.length);
            }
        }
        if (matcher_.GaveUp()) {
            out.tooComplex = true;
            break;
        }
        if (atEnd) {
            break;
        }
        before = static_cast<unsigned char>(buf[next - pos - 1]);
        pos = next;
    }
    return matched ? kScanBinaryMatch : kScanNoMatch;
}
