// LineSearcher: walks the lines of the store between the start and the limit,
// loaded lines a run at a time, and lines that stay in their file a run of
// the file at a time.
#include "search/LineSearcher.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "search/MatchPrimitives.h"
#include "text/FileSource.h"
#include "text/LineBlock.h"
#include "text/LineStore.h"

namespace {

// (aLine, aCol) before (bLine, bCol)?
bool Before(int32_t aLine, int32_t aCol, int32_t bLine, int32_t bCol) {
    return aLine < bLine || (aLine == bLine && aCol < bCol);
}

size_t Length(const char* text) {
    return text ? std::strlen(text) : 0;
}

int ByteAt(const char* text, size_t i) {
    return static_cast<unsigned char>(text[i]);
}

// A run of loaded lines is searched as one buffer; the first run is short
// and every run that holds no match doubles the next, so a search that hits
// on every line reads only a few lines ahead, while a search for a rare text
// reads whole blocks at a time.
constexpr int32_t kFirstRunLines = 16;
constexpr int32_t kLongestRunLines = 1 << 16;

int32_t Grown(int32_t runLines) {
    return runLines < kLongestRunLines / 2 ? runLines * 2 : kLongestRunLines;
}

bool HasMatch(const PreparedPattern& pp, const char* text, size_t len) {
    return len >= pp.length && FindFirstMatch(pp, text, len) != kNoMatch;
}

// Runs of lines that stay in their file are read from it in blocks of at
// most this many bytes; lines further apart than kLargestRunGap (the bytes
// of lines removed since, say) start a new run.
constexpr int64_t kLargestRunBytes = int64_t{8} << 20;
constexpr int64_t kLargestRunGap = int64_t{64} << 10;

// A run of lines from first in the direction of step (+1 or -1), up to the
// line `to` and at most kLongestRunLines long, that lie in one file one after
// another, and its bytes in the file: [low, high) from the lowest line's
// start to the highest line's end.
struct FileRun {
    FileSource* source = nullptr;
    int32_t last = 0;  // the run's other end
    int64_t low = 0;
    int64_t high = 0;
};

bool FindFileRun(const LineStore& lines, int32_t first, int32_t to, int step, FileRun& run) {
    FileLineRef ref;
    if (!lines.FileLineAt(first, ref)) {
        return false;
    }
    run.source = FileSourceById(ref.source);
    run.last = first;
    run.low = ref.offset;
    run.high = ref.offset + ref.length;
    int64_t edge = step > 0 ? run.high : run.low;  // where the next line must lie beyond
    for (int32_t k = first + step, n = 1; n < kLongestRunLines && (step > 0 ? k <= to : k >= to);
         k += step, ++n) {
        FileLineRef next;
        if (!lines.FileLineAt(k, next) || next.source != ref.source) {
            break;
        }
        const int64_t gap = step > 0 ? next.offset - edge : edge - (next.offset + next.length);
        const int64_t low = step > 0 ? run.low : next.offset;
        const int64_t high = step > 0 ? next.offset + next.length : run.high;
        if (gap < 0 || gap > kLargestRunGap || high - low > kLargestRunBytes) {
            break;
        }
        run.low = low;
        run.high = high;
        run.last = k;
        edge = step > 0 ? high : low;
    }
    return run.source != nullptr;
}

// The line of lo .. hi (which lie one after another in the file) whose text
// starts at or before offset, the last such.
int32_t FileLineAtOffset(const LineStore& lines, int32_t lo, int32_t hi, int64_t offset) {
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo + 1) / 2;
        FileLineRef ref;
        lines.FileLineAt(mid, ref);
        if (ref.offset <= offset) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

// The descriptors a thread reads the files of its stretch through: its
// own ones (FileSource::OpenReader) for a long stretch, else the sources'.
class RunReaders {
public:
    explicit RunReaders(bool own) : own_(own) { fds_.fill(-1); }
    RunReaders(const RunReaders&) = delete;
    RunReaders& operator=(const RunReaders&) = delete;
    ~RunReaders() {
        for (int fd : fds_) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    int For(const FileSource& source) {
        int& fd = fds_[source.Id()];
        if (own_ && fd < 0) {
            fd = source.OpenReader();
        }
        return fd >= 0 ? fd : source.Fd();
    }

private:
    bool own_;
    std::array<int, kMaxFileSources> fds_;
};

// A run is read and scanned in pieces this large, which stay in the
// processor's cache between the copy and the scan; each piece takes in the
// pattern's length less one of the piece before, so no match falls between.
constexpr size_t kScanPiece = size_t{128} << 10;
size_t gScanPiece = kScanPiece;  // tests make it small

// The file offset of the first (step 1) or last (step -1) plain match in
// [low, high) of source, read through fd; -1 when there is none or the file
// cannot be read (its lines then read as empty).
int64_t ScanRun(FileSource& source, int fd, int64_t low, int64_t high, const PreparedPattern& pp,
                int step, std::vector<char>& buffer) {
    if (high - low < static_cast<int64_t>(pp.length) || pp.length == 0) {
        return -1;
    }
    const size_t overlap = pp.length - 1;
    const size_t piece = std::max(gScanPiece, 2 * pp.length);
    if (buffer.size() < piece) {
        buffer.resize(piece);
    }
    for (int64_t near = step > 0 ? low : high;;) {
        const int64_t start = step > 0 ? near : std::max(low, near - static_cast<int64_t>(piece));
        const int64_t end = step > 0 ? std::min(high, near + static_cast<int64_t>(piece)) : near;
        const auto n = static_cast<size_t>(end - start);
        if (!source.ReadAt(fd, start, buffer.data(), n)) {
            return -1;
        }
        const size_t at =
            step > 0 ? FindFirstMatch(pp, buffer.data(), n) : FindLastMatch(pp, buffer.data(), n);
        if (at != kNoMatch) {
            return start + static_cast<int64_t>(at);
        }
        if (step > 0 ? end >= high : start <= low) {
            return -1;
        }
        near =
            step > 0 ? end - static_cast<int64_t>(overlap) : start + static_cast<int64_t>(overlap);
    }
}

// The first line of lo .. hi (step 1) or the last (step -1) whose whole
// text holds a plain match, or -1: the lines that stay in their file a run
// of the file at a time, the others one by one. Gives up (-1) once *first,
// when given, names a stretch before `me` that found a match. Safe on any
// thread while the store does not change.
int32_t ScanLines(const LineStore& lines, const PreparedPattern& pp, int32_t lo, int32_t hi,
                  int step, std::vector<char>& buffer, RunReaders& readers,
                  const std::atomic<int32_t>* first = nullptr, int32_t me = 0) {
    const int32_t to = step > 0 ? hi : lo;
    for (int32_t k = step > 0 ? lo : hi; step > 0 ? k <= hi : k >= lo;) {
        if (first != nullptr && first->load(std::memory_order_relaxed) < me) {
            return -1;
        }
        FileRun run;
        if (FindFileRun(lines, k, to, step, run)) {
            const int fd = readers.For(*run.source);
            const int64_t at = ScanRun(*run.source, fd, run.low, run.high, pp, step, buffer);
            run.source->Drop(fd, run.low, run.high - run.low);
            if (at >= 0) {
                return FileLineAtOffset(lines, std::min(k, run.last), std::max(k, run.last), at);
            }
            k = run.last + step;
            continue;
        }
        // A line of its own (or one whose file is gone, which reads as empty).
        const char* text = lines.SlotAt(k);
        if (text != nullptr && !IsFileLine(text) && HasMatch(pp, text, std::strlen(text))) {
            return k;
        }
        k += step;
    }
    return -1;
}

// The most stripes a long search is cut into, each searched on a thread of
// its own: copying the bytes out of the page cache costs as much as the
// scan, and each stripe read from its start on a descriptor of its own is
// read ahead by the kernel as a file read from start to end.
constexpr int32_t kParallelParts = 8;

// NextCandidate and PrevCandidate over a store with lines that stay in their
// file: stretches that grow as in the run walk, so that a match close by is
// found at once; once they are long, the rest in stripes side by side, each
// giving up once one before it has found a match.
int32_t CandidateInFileLines(const LineStore& lines, const PreparedPattern& pp, int32_t from,
                             int32_t to, int step, std::vector<std::vector<char>>& buffers) {
    buffers.resize(kParallelParts);
    int32_t span = kFirstRunLines;
    int32_t k = from;
    while (span < kLongestRunLines && (step > 0 ? k <= to : k >= to)) {
        const int64_t end = k + static_cast<int64_t>(step) * (span - 1);
        const auto lo = static_cast<int32_t>(step > 0 ? k : std::max<int64_t>(end, to));
        const auto hi = static_cast<int32_t>(step > 0 ? std::min<int64_t>(end, to) : k);
        RunReaders readers(false);
        const int32_t found = ScanLines(lines, pp, lo, hi, step, buffers[0], readers);
        if (found >= 0) {
            return found;
        }
        k = (step > 0 ? hi : lo) + step;
        span = Grown(span);
    }
    const int32_t none = step > 0 ? to + 1 : to - 1;
    if (step > 0 ? k > to : k < to) {
        return none;
    }
    // Stripes on threads of their own, whether the file is in memory (the
    // copy out of the page cache costs as much as the scan) or comes from
    // the disk (a file larger than the memory: the disk keeps up with
    // several streams read ahead at once better than with one, 2.0 s
    // against 2.7 s for an 8 GiB file not in memory).
    const int64_t total = (step > 0 ? to - k : k - to) + 1;
    const auto stripes = static_cast<int32_t>(
        std::clamp<int64_t>((total + kLongestRunLines - 1) / kLongestRunLines, 1, kParallelParts));
    const int64_t per = (total + stripes - 1) / stripes;
    std::array<int32_t, kParallelParts> found{};
    std::atomic<int32_t> first{stripes};  // the first stripe that found a match
    const auto scan = [&](int32_t i) {
        const int64_t near = k + static_cast<int64_t>(step) * per * i;
        const int64_t far = near + static_cast<int64_t>(step) * (per - 1);
        const auto lo = static_cast<int32_t>(step > 0 ? near : std::max<int64_t>(far, to));
        const auto hi = static_cast<int32_t>(step > 0 ? std::min<int64_t>(far, to) : near);
        RunReaders readers(true);
        found[i] = ScanLines(lines, pp, lo, hi, step, buffers[i], readers, &first, i);
        if (found[i] >= 0) {
            int32_t seen = first.load();
            while (i < seen && !first.compare_exchange_weak(seen, i)) {
            }
        }
    };
    // Stripes 1 .. helpers go to threads of their own, the others are this
    // one's.
    std::vector<std::thread> helpers;
    for (int32_t i = 1; i < stripes; ++i) {
        try {
            helpers.emplace_back(scan, i);
        } catch (const std::system_error&) {
            break;
        }
    }
    scan(0);
    for (auto i = static_cast<int32_t>(helpers.size()) + 1; i < stripes; ++i) {
        scan(i);
    }
    for (std::thread& helper : helpers) {
        helper.join();
    }
    for (int32_t i = 0; i < stripes; ++i) {
        if (found[i] >= 0) {
            return found[i];
        }
    }
    return none;
}

// The first line in from .. to whose whole text holds a plain match (a match
// of the bytes, before any word rule), or to + 1 when none does.
//
// Lines that lie one after the other in the same block are searched as one
// buffer: from the first of them to the end of the last, terminators and any
// bytes of lines removed since the load included. A match there is only a
// candidate: the line it starts in is returned and the caller checks that
// line on its own, so a match that crosses a terminator or lies in removed
// bytes costs a look and is never reported. No match in a line can be
// missed, since every line's text lies in the buffer as it is.
int32_t NextCandidate(const LineStore& lines, const PreparedPattern& pp, int32_t from, int32_t to,
                      std::vector<std::vector<char>>& buffers) {
    if (lines.HasFileLines()) {
        return CandidateInFileLines(lines, pp, from, to, 1, buffers);
    }
    int32_t runLines = kFirstRunLines;
    int32_t k = from;
    while (k <= to) {
        const char* first = lines.SlotAt(k);
        if (!first) {
            ++k;
            continue;
        }
        const LineBlock* block = LineBlockOf(first);
        if (!block) {
            if (HasMatch(pp, first, std::strlen(first))) {
                return k;
            }
            ++k;
            continue;
        }
        const auto blockEnd = reinterpret_cast<uintptr_t>(block->bytes) + block->size;
        int32_t last = k;
        auto lastStart = reinterpret_cast<uintptr_t>(first);
        const int32_t stop = to - k < runLines ? to : k + runLines;
        const Line* run = lines.Slots(k, stop);
        int32_t m = k + 1;
        for (; m <= stop; ++m) {
            if (const char* text = run != nullptr ? run[m - k] : lines.SlotAt(m)) {
                const auto at = reinterpret_cast<uintptr_t>(text);
                if (at <= lastStart || at >= blockEnd) {
                    break;
                }
                last = m;
                lastStart = at;
            }
        }
        const char* lastText = lines.SlotAt(last);
        const size_t n = static_cast<size_t>(lastText - first) + std::strlen(lastText);
        const size_t at = n >= pp.length ? FindFirstMatch(pp, first, n) : kNoMatch;
        if (at == kNoMatch) {
            k = m;
            runLines = Grown(runLines);
            continue;
        }
        const char* hit = first + at;
        int32_t line = k;
        for (int32_t i = k + 1; i <= last; ++i) {
            if (const char* text = lines.SlotAt(i)) {
                if (text > hit) {
                    break;
                }
                line = i;
            }
        }
        return line;
    }
    return to + 1;
}

// The last line in to .. from (from >= to) whose whole text holds a plain
// match, or to - 1 when none does; runs as in NextCandidate, walked down.
int32_t PrevCandidate(const LineStore& lines, const PreparedPattern& pp, int32_t from, int32_t to,
                      std::vector<std::vector<char>>& buffers) {
    if (lines.HasFileLines()) {
        return CandidateInFileLines(lines, pp, from, to, -1, buffers);
    }
    int32_t runLines = kFirstRunLines;
    int32_t k = from;
    while (k >= to) {
        const char* top = lines.SlotAt(k);
        if (!top) {
            --k;
            continue;
        }
        const LineBlock* block = LineBlockOf(top);
        if (!block) {
            if (HasMatch(pp, top, std::strlen(top))) {
                return k;
            }
            --k;
            continue;
        }
        const auto blockBegin = reinterpret_cast<uintptr_t>(block->bytes);
        int32_t first = k;
        auto firstStart = reinterpret_cast<uintptr_t>(top);
        const int32_t stop = k - to < runLines ? to : k - runLines;
        const Line* run = lines.Slots(stop, k);
        int32_t m = k - 1;
        for (; m >= stop; --m) {
            if (const char* text = run != nullptr ? run[m - stop] : lines.SlotAt(m)) {
                const auto at = reinterpret_cast<uintptr_t>(text);
                if (at >= firstStart || at < blockBegin) {
                    break;
                }
                first = m;
                firstStart = at;
            }
        }
        const char* low = lines.SlotAt(first);
        const size_t n = static_cast<size_t>(top - low) + std::strlen(top);
        const size_t at = n >= pp.length ? FindLastMatch(pp, low, n) : kNoMatch;
        if (at == kNoMatch) {
            k = m;
            runLines = Grown(runLines);
            continue;
        }
        const char* hit = low + at;
        for (int32_t i = k; i > first; --i) {
            const char* text = lines.SlotAt(i);
            if (text && text <= hit) {
                return i;
            }
        }
        return first;
    }
    return to - 1;
}

}  // namespace

LineSearcher::LineSearcher(const LineStore* lines, const char* pattern, size_t patLen,
                           int32_t limitLine, int32_t limitCol, uint16_t mode)
    : BufferSearcher(pattern, patLen, mode), lines_(lines) {
    SetLimit(limitLine, limitCol);
}

void LineSearcher::SetLimit(int32_t limitLine, int32_t limitCol) {
    wholeDocument_ = limitLine < 0 || limitCol < 0;
    limitLine_ = wholeDocument_ ? -1 : limitLine;
    limitCol_ = wholeDocument_ ? -1 : limitCol;
}

bool LineSearcher::Find(int32_t& line, int32_t& col) {
    const bool found = FindInLines(line, col);
    // The run buffers of lines that stay in their file go between searches.
    runBuffers_.clear();
    return found;
}

bool LineSearcher::FindInLines(int32_t& line, int32_t& col) {
    if (status_ != kSearchUsable || !lines_ || PatLen() == 0 || line < 0 || col < 0) {
        return false;
    }
    const int32_t count = lines_->Count();
    if (count <= 0) {
        return false;
    }
    int32_t limitLine = limitLine_;
    int32_t limitCol = limitCol_;
    if (wholeDocument_) {
        limitLine = Backward() ? 0 : count - 1;
        limitCol = Backward() ? 0 : static_cast<int32_t>(lines_->LengthAt(count - 1));
    }
    return Backward() ? FindBackward(line, col, limitLine, limitCol)
                      : FindForward(line, col, limitLine, limitCol);
}

bool LineSearcher::FindForward(int32_t& line, int32_t& col, int32_t limitLine, int32_t limitCol) {
    const int32_t count = lines_->Count();
    if (Before(limitLine, limitCol, line, col) || line >= count) {
        return false;
    }
    const int32_t lastLine = limitLine < count - 1 ? limitLine : count - 1;
    const size_t patLen = PatLen();
    int32_t ln = line;

    // The first line from col on; on the limit line only up to the limit, with
    // the character at the limit as the text that follows.
    const char* text = lines_->Get(ln);
    size_t len = Length(text);
    size_t end = (ln == limitLine && static_cast<size_t>(limitCol) < len)
                     ? static_cast<size_t>(limitCol)
                     : len;
    size_t start = static_cast<size_t>(col) < end ? static_cast<size_t>(col) : end;
    const char* hit = nullptr;
    if (end - start >= patLen) {
        hit = SearchWithin(text + start, end - start, start > 0 ? ByteAt(text, start - 1) : kNoByte,
                           end < len ? ByteAt(text, end) : kNoByte);
    }
    while (!hit && ln < lastLine) {
        // A folded search finds what the plain scan of a line would miss.
        ln = FoldsCopy() ? ln + 1
                         : NextCandidate(*lines_, Prepared(), ln + 1, lastLine, runBuffers_);
        if (ln > lastLine) {
            break;
        }
        text = lines_->Get(ln);
        len = Length(text);  // a folded search walks empty lines too
        end = (ln == limitLine && static_cast<size_t>(limitCol) < len)
                  ? static_cast<size_t>(limitCol)
                  : len;
        if (end < patLen || (!FoldsCopy() && FindFirstMatch(Prepared(), text, end) == kNoMatch)) {
            continue;
        }
        hit = SearchWithin(text, end, kNoByte, end < len ? ByteAt(text, end) : kNoByte);
    }
    if (!hit) {
        return false;
    }
    line = ln;
    col = static_cast<int32_t>(hit - text);
    return true;
}

bool LineSearcher::FindBackward(int32_t& line, int32_t& col, int32_t limitLine, int32_t limitCol) {
    const int32_t count = lines_->Count();
    int32_t ln = line;
    size_t stop = static_cast<size_t>(col);
    if (ln >= count) {
        // Lines past the end are empty: the search really starts at the end
        // of the last line.
        ln = count - 1;
        stop = SIZE_MAX;
    }
    if (Before(line, col, limitLine, limitCol) || Before(ln, INT_MAX, limitLine, limitCol)) {
        return false;
    }
    const size_t patLen = PatLen();

    // The first line before col; on the limit line only from the limit on,
    // with the character before the limit as the text that precedes.
    const char* text = lines_->Get(ln);
    size_t len = Length(text);
    size_t end = stop < len ? stop : len;
    size_t low = 0;
    if (ln == limitLine) {
        low = static_cast<size_t>(limitCol) < end ? static_cast<size_t>(limitCol) : end;
    }
    const char* hit = nullptr;
    if (end - low >= patLen) {
        hit = SearchWithin(text + low, end - low, low > 0 ? ByteAt(text, low - 1) : kNoByte,
                           end < len ? ByteAt(text, end) : kNoByte);
    }
    while (!hit && ln > limitLine) {
        ln = FoldsCopy() ? ln - 1
                         : PrevCandidate(*lines_, Prepared(), ln - 1, limitLine, runBuffers_);
        if (ln < limitLine) {
            break;
        }
        text = lines_->Get(ln);
        len = Length(text);
        low = 0;
        if (ln == limitLine) {
            low = static_cast<size_t>(limitCol) < len ? static_cast<size_t>(limitCol) : len;
        }
        if (len - low < patLen ||
            (!FoldsCopy() && FindLastMatch(Prepared(), text + low, len - low) == kNoMatch)) {
            continue;
        }
        hit =
            SearchWithin(text + low, len - low, low > 0 ? ByteAt(text, low - 1) : kNoByte, kNoByte);
    }
    if (!hit) {
        return false;
    }
    line = ln;
    col = static_cast<int32_t>(hit - text);
    return true;
}

void SetScanPieceForTesting(size_t bytes) {
    gScanPiece = bytes > 0 ? bytes : kScanPiece;
}
