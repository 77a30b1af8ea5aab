// RegexByteScanner: lines found around the candidates, matched one by one.
#include "search/RegexByteScanner.h"

#include <cstdint>
#include <cstring>

#include "search/BufferSearcher.h"

namespace {

// The bytes after a hit of the literal that are matched with it: a first
// window, doubled while the next hit comes within it, up to the most.
constexpr size_t kFirstLiteralWindow = 1024;
constexpr size_t kMostLiteralWindow = 256 * 1024;

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// The first byte of the line that holds position p (p may be its end).
size_t LineStartOf(const char* buf, size_t p) {
    while (p > 0 && !IsLineEnd(buf[p - 1])) {
        --p;
    }
    return p;
}

// The end of the line that starts at or holds p: its line end, or n.
size_t LineEndOf(const char* buf, size_t n, size_t p) {
    while (p < n && !IsLineEnd(buf[p])) {
        ++p;
    }
    return p;
}

// The start of the line after the one that ends at e (e < n).
size_t NextLineStart(const char* buf, size_t n, size_t e) {
    return buf[e] == '\r' && e + 1 < n && buf[e + 1] == '\n' ? e + 2 : e + 1;
}

}  // namespace

RegexByteScanner::RegexByteScanner(const RegexPattern& pattern)
    : pattern_(pattern), matcher_(pattern) {
    const RegexPlan& plan = pattern.Plan();
    if (!plan.literal.empty()) {
        literal_ = PreparePattern(plan.literal.data(), plan.literal.size(), plan.literalFolded,
                                  pattern.Options().dos);
    }
}

bool RegexByteScanner::Usable() const {
    return matcher_.Usable() && pattern_.Options().subject == RegexSubject::Bytes;
}

RegexResult RegexByteScanner::InLine(const char* buf, size_t ls, size_t le, size_t from,
                                     bool refuseEmpty, bool last, size_t bound, size_t& start,
                                     size_t& length) {
    const char* line = buf + ls;
    const size_t len = le - ls;
    const RegexResult r =
        last ? matcher_.FindLast(line, len, 0, bound - ls, refuseEmpty)
             : matcher_.Find(line, len, from - ls, len, refuseEmpty ? kRegexNotEmptyAtStart : 0);
    if (r == RegexResult::Match) {
        lineStart_ = ls;
        start = ls + matcher_.MatchStart();
        length = matcher_.MatchEnd() - matcher_.MatchStart();
    }
    return r;
}

RegexResult RegexByteScanner::Next(const char* buf, size_t n, size_t from, bool refuseEmptyHere,
                                   size_t& start, size_t& length) {
    if (!Usable() || !buf || from > n) {
        return RegexResult::NoMatch;
    }
    const bool runs = pattern_.Plan().runsOfLines;
    size_t pos = from;
    bool refuse = refuseEmptyHere;
    constexpr size_t kNoWindow = SIZE_MAX;
    size_t window = kFirstLiteralWindow;
    size_t lastWindowEnd = kNoWindow;
    for (;;) {
        // A candidate position: a hit of the literal or of the whole rest,
        // or just the next line.
        // The literal's scan runs many times faster than the matcher, so it
        // goes first where there is one; where runs of lines may be matched,
        // a window of lines from the hit's is then matched as one, so that
        // hits close together cost one call of the matcher (and hits that
        // keep coming close, fewer and fewer).
        size_t hit = pos;
        if (literal_.length > 0) {
            const size_t at = n - pos >= literal_.length
                                  ? FindFirstMatch(literal_, buf + pos, n - pos)
                                  : kNoMatch;
            if (at == kNoMatch) {
                return RegexResult::NoMatch;
            }
            hit = pos + at;
            if (runs) {
                if (lastWindowEnd != kNoWindow) {
                    window = hit - lastWindowEnd < window
                                 ? (window < kMostLiteralWindow ? window * 2 : window)
                                 : kFirstLiteralWindow;
                }
                const size_t ls = LineStartOf(buf, hit);
                const size_t low = ls > pos ? ls : pos;
                const size_t end = hit + window < n ? hit + window : n;
                const size_t high = LineEndOf(buf, n, end);
                const bool refuseLow = refuse && low == pos;
                // The subject ends with the window (and the line end after
                // it, which the window's last line may look at): the
                // matcher's scan for a start goes no further.
                const size_t seen = high + 2 < n ? high + 2 : n;
                const RegexResult r =
                    matcher_.Find(buf, seen, low, high, refuseLow ? kRegexNotEmptyAtStart : 0);
                if (r == RegexResult::NoMatch) {
                    if (high >= n) {
                        return r;
                    }
                    lastWindowEnd = high;
                    pos = NextLineStart(buf, n, high);
                    refuse = false;
                    continue;
                }
                hit = r == RegexResult::Match ? matcher_.MatchStart() : low;
            }
        } else if (runs) {
            const RegexResult r = matcher_.Find(buf, n, pos, n, refuse ? kRegexNotEmptyAtStart : 0);
            if (r == RegexResult::NoMatch) {
                return r;
            }
            // Given up in the whole rest: the lines one by one decide.
            hit = r == RegexResult::Match ? matcher_.MatchStart() : pos;
        }
        if (hit == n && n > 0 && IsLineEnd(buf[n - 1])) {
            return RegexResult::NoMatch;  // a final line end starts no line
        }
        if (hit > pos && hit < n && buf[hit] == '\n' && buf[hit - 1] == '\r') {
            // Between the CR and the LF of a line end: in no line.
            pos = hit + 1;
            refuse = false;
            continue;
        }
        const size_t ls = LineStartOf(buf, hit);
        const size_t le = LineEndOf(buf, n, hit);
        const size_t at = ls > pos ? ls : pos;
        const RegexResult r =
            InLine(buf, ls, le, at, refuse && at == from, false, 0, start, length);
        if (r != RegexResult::NoMatch) {
            return r;
        }
        if (le >= n) {
            return RegexResult::NoMatch;
        }
        pos = NextLineStart(buf, n, le);
        refuse = false;
    }
}

RegexResult RegexByteScanner::Prev(const char* buf, size_t n, size_t to, bool refuseEmptyHere,
                                   size_t& start, size_t& length) {
    if (!Usable() || !buf || to > n) {
        return RegexResult::NoMatch;
    }
    // The line that holds `to`, then the lines before it, each the whole
    // line; a line without the literal is passed over.
    size_t bound = to;
    bool refuse = refuseEmptyHere;
    if (bound == n && n > 0 && IsLineEnd(buf[n - 1])) {
        // A final line end starts no line: the last line ends in front of it.
        bound = n - 1;
        if (bound > 0 && buf[bound] == '\n' && buf[bound - 1] == '\r') {
            --bound;
        }
        refuse = false;
    }
    for (;;) {
        if (literal_.length > 0) {
            const size_t end = LineEndOf(buf, n, bound);
            const size_t at = end >= literal_.length ? FindLastMatch(literal_, buf, end) : kNoMatch;
            if (at == kNoMatch) {
                return RegexResult::NoMatch;
            }
            if (at + literal_.length <= LineStartOf(buf, bound)) {
                bound = LineEndOf(buf, n, at);
                refuse = false;
            }
        }
        const size_t ls = LineStartOf(buf, bound);
        const size_t le = LineEndOf(buf, n, bound);
        const RegexResult r = InLine(buf, ls, le, 0, refuse, true, bound, start, length);
        if (r != RegexResult::NoMatch || ls == 0) {
            return r;
        }
        // The end of the line before: in front of its CR, LF or CR LF.
        bound = ls - 1;
        if (bound > 0 && buf[bound] == '\n' && buf[bound - 1] == '\r') {
            --bound;
        }
        refuse = false;
    }
}
