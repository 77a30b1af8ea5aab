// LineSearcher: walks the lines of the store between the start and the limit.
#include "search/LineSearcher.h"

#include <climits>
#include <cstring>

#include "text/LineStore.h"

namespace {

// (aLine, aCol) before (bLine, bCol)?
bool Before(int32_t aLine, int32_t aCol, int32_t bLine, int32_t bCol) {
    return aLine < bLine || (aLine == bLine && aCol < bCol);
}

size_t Length(const char* text) { return text ? std::strlen(text) : 0; }

int ByteAt(const char* text, size_t i) { return static_cast<unsigned char>(text[i]); }

// Lines are separate blocks, so the walk asks for the text a few lines ahead
// while it scans the current one; a line of typical length spans two cache
// lines.
constexpr int32_t kPrefetchLines = 8;
constexpr size_t kCacheLine = 64;

void Prefetch(const char* text) {
    if (text) {
        __builtin_prefetch(text);
        __builtin_prefetch(text + kCacheLine);
    }
}

}  // namespace

LineSearcher::LineSearcher(const LineStore* lines, const char* pattern, size_t patLen, int32_t limitLine,
                           int32_t limitCol, uint16_t mode)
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
    return Backward() ? FindBackward(line, col, limitLine, limitCol) : FindForward(line, col, limitLine, limitCol);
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
    size_t end = (ln == limitLine && static_cast<size_t>(limitCol) < len) ? static_cast<size_t>(limitCol) : len;
    size_t start = static_cast<size_t>(col) < end ? static_cast<size_t>(col) : end;
    const char* hit = nullptr;
    if (end - start >= patLen) {
        hit = SearchWithin(text + start, end - start, start > 0 ? ByteAt(text, start - 1) : kNoByte,
                           end < len ? ByteAt(text, end) : kNoByte);
    }
    while (!hit && ln < lastLine) {
        ++ln;
        if (ln + kPrefetchLines <= lastLine) {
            Prefetch(lines_->Get(ln + kPrefetchLines));
        }
        text = lines_->Get(ln);
        if (!text) {
            continue;
        }
        len = std::strlen(text);
        end = (ln == limitLine && static_cast<size_t>(limitCol) < len) ? static_cast<size_t>(limitCol) : len;
        // A line without a plain match is passed over without setting up a
        // search; most lines are.
        if (end < patLen || FindFirstMatch(Prepared(), text, end) == kNoMatch) {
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
        --ln;
        if (ln - kPrefetchLines >= limitLine) {
            Prefetch(lines_->Get(ln - kPrefetchLines));
        }
        text = lines_->Get(ln);
        if (!text) {
            continue;
        }
        len = std::strlen(text);
        low = 0;
        if (ln == limitLine) {
            low = static_cast<size_t>(limitCol) < len ? static_cast<size_t>(limitCol) : len;
        }
        if (len - low < patLen || FindLastMatch(Prepared(), text + low, len - low) == kNoMatch) {
            continue;
        }
        hit = SearchWithin(text + low, len - low, low > 0 ? ByteAt(text, low - 1) : kNoByte, kNoByte);
    }
    if (!hit) {
        return false;
    }
    line = ln;
    col = static_cast<int32_t>(hit - text);
    return true;
}
