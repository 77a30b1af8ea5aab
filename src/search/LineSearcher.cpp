// LineSearcher: walks the lines of the store between the start and the limit,
// loaded lines a run at a time, and lines that stay in their file a run of
// the file at a time.
#include "search/LineSearcher.h"

#include <algorithm>
#include <array>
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
// line `to` and at most runLines further, that lie in one file one after
// another, and its bytes in the file: [low, high) from the lowest line's
// start to the highest line's end.
struct FileRun {
    FileSource* source = nullptr;
    int32_t last = 0;  // the run's other end
    int64_t low = 0;
    int64_t high = 0;
};

bool FindFileRun(const LineStore& lines, int32_t first, int32_t to, int step, int32_t runLines,
                 FileRun& run) {
    FileLineRef ref;
    if (!lines.FileLineAt(first, ref)) {
        return false;
    }
    run.source = FileSourceById(ref.source);
    run.last = first;
    run.low = ref.offset;
    run.high = ref.offset + ref.length;
    int64_t edge = step > 0 ? run.high : run.low;  // where the next line must lie beyond
    for (int32_t k = first + step, n = 1; n < runLines && (step > 0 ? k <= to : k >= to);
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

// Reads run into buffer; false when the file cannot be read (its lines then
// read as empty, and hold no match).
bool ReadFileRun(const FileRun& run, std::vector<char>& buffer) {
    const auto n = static_cast<size_t>(run.high - run.low);
    if (buffer.size() < n) {
        buffer.resize(n);
    }
    return run.source->ReadAt(run.low, buffer.data(), n);
}

// The first line of lo .. hi (step 1) or the last (step -1) whose whole
// text holds a plain match, or -1: the lines that stay in their file a run
// of the file at a time, the others one by one. Safe on any thread while
// the store does not change.
int32_t ScanLines(const LineStore& lines, const PreparedPattern& pp, int32_t lo, int32_t hi,
                  int step, std::vector<char>& buffer) {
    const int32_t to = step > 0 ? hi : lo;
    for (int32_t k = step > 0 ? lo : hi; step > 0 ? k <= hi : k >= lo;) {
        FileRun run;
        if (FindFileRun(lines, k, to, step, kLongestRunLines, run)) {
            const auto length = static_cast<size_t>(run.high - run.low);
            if (length >= pp.length && ReadFileRun(run, buffer)) {
                const size_t at = step > 0 ? FindFirstMatch(pp, buffer.data(), length)
                                           : FindLastMatch(pp, buffer.data(), length);
                if (at != kNoMatch) {
                    return FileLineAtOffset(lines, std::min(k, run.last), std::max(k, run.last),
                                            run.low + static_cast<int64_t>(at));
                }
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

// Long stretches are searched this many parts at a time, each on a thread
// of its own: copying the bytes out of the file costs as much as the scan,
// and a disk is the faster the more it is asked at once.
constexpr int32_t kParallelParts = 8;

// NextCandidate and PrevCandidate over a store with lines that stay in their
// file: stretches of lines that grow as in the run walk, and once they are
// long, kParallelParts of them side by side.
int32_t CandidateInFileLines(const LineStore& lines, const PreparedPattern& pp, int32_t from,
                             int32_t to, int step, std::vector<std::vector<char>>& buffers) {
    buffers.resize(kParallelParts);
    int32_t span = kFirstRunLines;
    int32_t k = from;
    while (step > 0 ? k <= to : k >= to) {
        const int32_t parts = span >= kLongestRunLines ? kParallelParts : 1;
        std::array<int32_t, kParallelParts> lo{};
        std::array<int32_t, kParallelParts> hi{};
        std::array<int32_t, kParallelParts> found{};
        int32_t n = 0;
        for (int64_t at = k; n < parts && (step > 0 ? at <= to : at >= to); ++n) {
            const int64_t end = at + static_cast<int64_t>(step) * (span - 1);
            lo[n] = static_cast<int32_t>(step > 0 ? at : std::max<int64_t>(end, to));
            hi[n] = static_cast<int32_t>(step > 0 ? std::min<int64_t>(end, to) : at);
            found[n] = -1;
            at = (step > 0 ? hi[n] : lo[n]) + static_cast<int64_t>(step);
        }
        // What the next step will read is read ahead meanwhile.
        const int32_t after = (step > 0 ? hi[n - 1] : lo[n - 1]) + step;
        FileLineRef next;
        if ((step > 0 ? after <= to : after >= to) && lines.FileLineAt(after, next)) {
            if (FileSource* source = FileSourceById(next.source)) {
                const int64_t ahead = static_cast<int64_t>(parts) * kLargestRunBytes;
                source->WillNeed(step > 0 ? next.offset : std::max<int64_t>(next.offset - ahead, 0),
                                 ahead);
            }
        }
        const auto scan = [&](int32_t i) {
            found[i] = ScanLines(lines, pp, lo[i], hi[i], step, buffers[i]);
        };
        // Parts 1 .. helpers go to threads of their own, the others are
        // this one's.
        std::vector<std::thread> helpers;
        for (int32_t i = 1; i < n; ++i) {
            try {
                helpers.emplace_back(scan, i);
            } catch (const std::system_error&) {
                break;
            }
        }
        scan(0);
        for (auto i = static_cast<int32_t>(helpers.size()) + 1; i < n; ++i) {
            scan(i);
        }
        for (std::thread& helper : helpers) {
            helper.join();
        }
        for (int32_t i = 0; i < n; ++i) {
            if (found[i] >= 0) {
                return found[i];
            }
        }
        k = (step > 0 ? hi[n - 1] : lo[n - 1]) + step;
        span = Grown(span);
    }
    return step > 0 ? to + 1 : to - 1;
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
        const char* first = lines.Get(k);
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
        int32_t m = k + 1;
        for (; m <= stop; ++m) {
            if (const char* text = lines.Get(m)) {
                const auto at = reinterpret_cast<uintptr_t>(text);
                if (at <= lastStart || at >= blockEnd) {
                    break;
                }
                last = m;
                lastStart = at;
            }
        }
        const char* lastText = lines.Get(last);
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
            if (const char* text = lines.Get(i)) {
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
        const char* top = lines.Get(k);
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
        int32_t m = k - 1;
        for (; m >= stop; --m) {
            if (const char* text = lines.Get(m)) {
                const auto at = reinterpret_cast<uintptr_t>(text);
                if (at >= firstStart || at < blockBegin) {
                    break;
                }
                first = m;
                firstStart = at;
            }
        }
        const char* low = lines.Get(first);
        const size_t n = static_cast<size_t>(top - low) + std::strlen(top);
        const size_t at = n >= pp.length ? FindLastMatch(pp, low, n) : kNoMatch;
        if (at == kNoMatch) {
            k = m;
            runLines = Grown(runLines);
            continue;
        }
        const char* hit = low + at;
        for (int32_t i = k; i > first; --i) {
            const char* text = lines.Get(i);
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
        ln = NextCandidate(*lines_, Prepared(), ln + 1, lastLine, runBuffers_);
        if (ln > lastLine) {
            break;
        }
        text = lines_->Get(ln);
        len = Length(text);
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
        ln = PrevCandidate(*lines_, Prepared(), ln - 1, limitLine, runBuffers_);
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
