// LineSearcher: walks the lines of the store between the start and the limit,
// loaded lines a run at a time.
#include "search/LineSearcher.h"

#include <climits>
#include <cstring>

#include "search/MatchPrimitives.h"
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
int32_t NextCandidate(const LineStore& lines, const PreparedPattern& pp, int32_t from, int32_t to) {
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
int32_t PrevCandidate(const LineStore& lines, const PreparedPattern& pp, int32_t from, int32_t to) {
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
        ln = FoldsCopy() ? ln + 1 : NextCandidate(*lines_, Prepared(), ln + 1, lastLine);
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
        ln = FoldsCopy() ? ln - 1 : PrevCandidate(*lines_, Prepared(), ln - 1, limitLine);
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
