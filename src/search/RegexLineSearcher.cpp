// RegexLineSearcher: the walk over the lines, with the runs of loaded lines.
//
// Lines that lie one after another in one block are taken as a run. A run
// without the pattern's literal (RegexPlan) is passed over by the fast scan
// of the literal searchers; otherwise, where the plan allows, the run is
// matched as one subject, each line ended by its NUL terminator. Either way
// a hit only names a candidate line, which is then matched on its own with
// the bounds of the search, so the result is always that of a search line
// by line. A run that gives up at the library's limits has its lines
// matched one by one, which then decides.
#include "search/RegexLineSearcher.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "search/RegexReplace.h"
#include "text/LineBlock.h"
#include "text/LineStore.h"

namespace {

// Strict order of two positions, line first and column second. Equal positions are not before each
// other, so a search whose start lies exactly on its limit is still carried out and can find an
// empty match there.
bool Before(int32_t aLine, int32_t aCol, int32_t bLine, int32_t bCol) {
    return aLine < bLine || (aLine == bLine && aCol < bCol);
}

// A null text counts as an empty line.
size_t Length(const char* text) {
    return text ? std::strlen(text) : 0;
}

// Runs start small, so that a match close by costs little collecting, and Grown doubles them from
// there: 16, 32, 64 and so on up to 65536.
constexpr int32_t kFirstRunLines = 16;
// The lines after a hit of the literal that are matched with it.
constexpr int32_t kLiteralWindowLines = 64;

// Negative, so that it cannot be mistaken for a line number.
constexpr int32_t kNoLine = -1;
constexpr int32_t kLongestRunLines = 1 << 16;

// The comparison with half the cap comes before the doubling, so the result neither passes the cap
// nor overflows: 16384 gives 32768, and 32768 gives 65536.
int32_t Grown(int32_t runLines) {
    return runLines < kLongestRunLines / 2 ? runLines * 2 : kLongestRunLines;
}

}  // namespace

// The searcher moves l and c to its hit. Backward, that column is the last byte of the match, so
// it is turned into the first: a hit of 3 bytes reported at column 9 starts at 9 - 3 + 1 = 7.
bool LiteralLineFinder::Find(int32_t line, int32_t col, bool refuseEmptyHere, LineMatch& match) {
    (void)refuseEmptyHere;  // a literal match is never empty
    int32_t l = line;
    int32_t c = col;
    if (!searcher_.Find(l, c)) {
        return false;
    }
    const auto len = static_cast<int32_t>(searcher_.PatLen());
    match = LineMatch{l, searcher_.Backward() ? c - len + 1 : c, len};
    return true;
}

// A null replacement gives an empty text whatever length says, since no bytes may be read through
// a null pointer.
bool LiteralLineFinder::ReplacementFor(const char* replacement, size_t length,
                                       std::string& out) const {
    out.assign(replacement ? replacement : "", replacement ? length : 0);
    return true;
}

// The matcher is built from pattern_, so pattern_ has to stay declared in front of matcher_ in the
// class: members are initialised in the order of their declaration, not in that of this list.
RegexLineSearcher::RegexLineSearcher(const LineStore* lines, const char* pattern, size_t patLen,
                                     int32_t limitLine, int32_t limitCol, uint16_t mode)
    : lines_(lines),
      pattern_(pattern, patLen, RegexOptionsOfMode(mode, RegexSubject::Lines)),
      matcher_(pattern_),
      backward_((mode & kSearchBackward) != 0) {
    // Without a literal in the plan literal_ stays unprepared, and the candidate walks take its
    // length of 0 to mean that there is nothing to scan for.
    const RegexPlan& plan = pattern_.Plan();
    if (!plan.literal.empty()) {
        literal_ = PreparePattern(plan.literal.data(), plan.literal.size(), plan.literalFolded,
                                  pattern_.Options().dos);
    }
    SetLimit(limitLine, limitCol);
}

RegexLineSearcher::~RegexLineSearcher() = default;

// A pattern that failed to compile is reported ahead of the matcher, so the caller gets the reason
// of the pattern and not a memory error.
uint16_t RegexLineSearcher::Status() const {
    if (pattern_.Status() != kSearchUsable) {
        return pattern_.Status();
    }
    return matcher_.Usable() ? kSearchUsable : kSearchNoMemory;
}

// One negative value is enough to mean the whole document, and both members then become -1. The
// real bounds are worked out in each Find, because the number of lines may change between two
// searches.
void RegexLineSearcher::SetLimit(int32_t limitLine, int32_t limitCol) {
    wholeDocument_ = limitLine < 0 || limitCol < 0;
    limitLine_ = wholeDocument_ ? -1 : limitLine;
    limitCol_ = wholeDocument_ ? -1 : limitCol;
}

// The failure of the search before is cleared ahead of the checks, so a call that returns early
// does not report an old one.
bool RegexLineSearcher::Find(int32_t line, int32_t col, bool refuseEmptyHere, LineMatch& match) {
    failure_ = 0;
    if (Status() != kSearchUsable || !lines_ || line < 0 || col < 0) {
        return false;
    }
    const int32_t count = lines_->Count();
    if (count <= 0) {
        return false;
    }
    // Local copies are adjusted, not the members: LimitLine and LimitCol go on giving -1 for the
    // whole document, and the next search computes its bounds from the line count of that time.
    int32_t limitLine = limitLine_;
    int32_t limitCol = limitCol_;
    if (wholeDocument_) {
        limitLine = backward_ ? 0 : count - 1;
        limitCol = backward_ ? 0 : static_cast<int32_t>(lines_->LengthAt(count - 1));
    }
    // A document may have changed since the last search.
    singleUntil_ = -1;
    // With -1 and INT32_MAX no line falls into the range matched one by one. Line numbers kept
    // from an earlier search could name other lines by now.
    singleFrom_ = INT32_MAX;
    return backward_ ? FindBackward(line, col, refuseEmptyHere, limitLine, limitCol, match)
                     : FindForward(line, col, refuseEmptyHere, limitLine, limitCol, match);
}

// Only a match writes anything, so match and lastFound_ keep their values after a miss. matchText_
// keeps the pointer and not a copy: ReplacementFor reads through it later and needs the line's
// text still in place.
RegexResult RegexLineSearcher::Taken(int32_t ln, const char* text, RegexResult r,
                                     LineMatch& match) {
    if (r == RegexResult::Match) {
        matchText_ = text;
        match = LineMatch{ln, static_cast<int32_t>(matcher_.MatchStart()),
                          static_cast<int32_t>(matcher_.MatchEnd() - matcher_.MatchStart())};
        lastFound_ = match;
    }
    return r;
}

// The full length of the line goes in as the subject and end only as a bound, so assertions at the
// end of the line still test its real end when the limit cuts the search short.
RegexResult RegexLineSearcher::ForwardInLine(int32_t ln, size_t start, size_t end, bool refuseEmpty,
                                             LineMatch& match) {
    const char* text = lines_->Get(ln);
    return Taken(
        ln, text,
        matcher_.Find(text, Length(text), start, end, refuseEmpty ? kRegexNotEmptyAtStart : 0),
        match);
}

RegexResult RegexLineSearcher::BackwardInLine(int32_t ln, size_t low, size_t high, bool refuseEmpty,
                                              LineMatch& match) {
    const char* text = lines_->Get(ln);
    return Taken(ln, text, matcher_.FindLast(text, Length(text), low, high, refuseEmpty), match);
}

// The line of the start is matched on its own, because the start column and refuseEmpty concern it
// alone. The lines after it are reached through NextCandidate and matched from column 0.
bool RegexLineSearcher::FindForward(int32_t line, int32_t col, bool refuseEmpty, int32_t limitLine,
                                    int32_t limitCol, LineMatch& match) {
    const int32_t count = lines_->Count();
    if (Before(limitLine, limitCol, line, col) || line >= count) {
        return false;
    }
    const int32_t lastLine = limitLine < count - 1 ? limitLine : count - 1;
    const auto endOf = [&](int32_t ln) {
        const size_t len = lines_->LengthAt(ln);
        return ln == limitLine && static_cast<size_t>(limitCol) < len
                   ? static_cast<size_t>(limitCol)
                   : len;
    };
    int32_t ln = line;
    const size_t end = endOf(ln);
    // A column behind the end is pulled back to it. An empty match found there is not at the
    // position the caller refuses, so the refusal is dropped: column 12 in a line of 8 bytes
    // starts at 8, and an empty match at 8 is accepted.
    const size_t start = static_cast<size_t>(col) < end ? static_cast<size_t>(col) : end;
    RegexResult r =
        ForwardInLine(ln, start, end, refuseEmpty && start == static_cast<size_t>(col), match);
    // A candidate may still fail on its own, and the walk then goes on behind it. TooComplex also
    // ends the loop: going on could report a later match although this line was not decided.
    while (r == RegexResult::NoMatch && ln < lastLine) {
        ln = NextCandidate(ln + 1, lastLine);
        if (ln > lastLine) {
            return false;
        }
        // Matching the candidate again also sets the matcher's group bounds relative to this line.
        // After a run was matched they were offsets into the run.
        r = ForwardInLine(ln, 0, endOf(ln), false, match);
    }
    if (r == RegexResult::TooComplex) {
        failure_ = kSearchTooComplex;
    }
    return r == RegexResult::Match;
}

bool RegexLineSearcher::FindBackward(int32_t line, int32_t col, bool refuseEmpty, int32_t limitLine,
                                     int32_t limitCol, LineMatch& match) {
    const int32_t count = lines_->Count();
    int32_t ln = line;
    size_t stop = static_cast<size_t>(col);
    // A start below the last line is moved to the end of that line. SIZE_MAX makes the line's
    // length the bound, and the refusal goes because the position it meant does not exist.
    if (ln >= count) {
        ln = count - 1;
        stop = SIZE_MAX;
        refuseEmpty = false;
    }
    if (Before(line, col, limitLine, limitCol) || Before(ln, INT_MAX, limitLine, limitCol)) {
        return false;
    }
    // The limit column is capped at high, so that the lower bound does not pass the upper one in a
    // short line: limit column 20 in a line of 8 bytes gives 8.
    const auto lowOf = [&](int32_t l, size_t high) {
        return l == limitLine ? std::min(static_cast<size_t>(limitCol), high) : size_t{0};
    };
    const size_t len = lines_->LengthAt(ln);
    const size_t high = stop < len ? stop : len;
    // The refusal holds only if high is the caller's own column and not the line's end put in its
    // place.
    RegexResult r = BackwardInLine(ln, lowOf(ln, high), high, refuseEmpty && high == stop, match);
    while (r == RegexResult::NoMatch && ln > limitLine) {
        ln = PrevCandidate(ln - 1, limitLine);
        if (ln < limitLine) {
            return false;
        }
        const size_t lineLen = lines_->LengthAt(ln);
        r = BackwardInLine(ln, lowOf(ln, lineLen), lineLen, false, match);
    }
    if (r == RegexResult::TooComplex) {
        failure_ = kSearchTooComplex;
    }
    return r == RegexResult::Match;
}

// Valid for the run collected last, since runLfGaps_ describes that one. A plan with lineStart
// rules out a run in which a line after the first directly follows an LF byte; such lines are left
// to the literal's scan or matched singly.
bool RegexLineSearcher::RunIsMatchable() const {
    const RegexPlan& plan = pattern_.Plan();
    return plan.runsOfLines && !(plan.lineStart && runLfGaps_);
}

// Both directions leave the starts in ascending order, which the binary searches over runLines_
// and runStarts_ need. On false the fields still describe the previous run, so the callers then
// handle the line by itself.
bool RegexLineSearcher::CollectRun(int32_t from, int32_t to, int32_t maxLines, bool down) {
    const char* at = lines_->Get(from);
    const LineBlock* block = at ? LineBlockOf(at) : nullptr;
    if (!block) {
        return false;
    }
    // If the pattern matches an empty line, a line without text is a candidate itself and has to
    // end the run. Otherwise it is passed over: it counts between runFirst_ and runLast_ but has
    // no start.
    const bool emptyStops = pattern_.MatchesEmptyLine();
    runLines_.clear();
    runStarts_.clear();
    runLines_.push_back(from);
    runStarts_.push_back(at);
    // Addresses are compared as integers, because a line's text may lie in another block, and the
    // order of pointers into different objects is not defined by the language.
    const auto lowest = reinterpret_cast<uintptr_t>(block->bytes);
    const auto highest = lowest + block->size;
    auto edge = reinterpret_cast<uintptr_t>(at);
    int32_t m = from;
    if (!down) {
        // The distance is compared first, so from + maxLines is computed only when it does not
        // exceed to and cannot overflow.
        const int32_t stop = to - from < maxLines ? to : from + maxLines;
        for (m = from + 1; m <= stop; ++m) {
            const char* text = lines_->Get(m);
            if (!text) {
                if (emptyStops) {
                    break;
                }
                continue;
            }
            const auto p = reinterpret_cast<uintptr_t>(text);
            // The next text has to lie further up in the same block. A line stored elsewhere or
            // out of order ends the run, as the run is read as one stretch of bytes.
            if (p <= edge || p >= highest) {
                break;
            }
            runLines_.push_back(m);
            runStarts_.push_back(text);
            edge = p;
        }
        runFirst_ = from;
        // Empty lines passed over at the end are included, so the next run starts behind them.
        runLast_ = m - 1;
    } else {
        const int32_t stop = from - to < maxLines ? to : from - maxLines;
        for (m = from - 1; m >= stop; --m) {
            const char* text = lines_->Get(m);
            if (!text) {
                if (emptyStops) {
                    break;
                }
                continue;
            }
            const auto p = reinterpret_cast<uintptr_t>(text);
            if (p >= edge || p < lowest) {
                break;
            }
            runLines_.push_back(m);
            runStarts_.push_back(text);
            edge = p;
        }
        // Collected from the bottom up, the lines are turned round into ascending order.
        std::reverse(runLines_.begin(), runLines_.end());
        std::reverse(runStarts_.begin(), runStarts_.end());
        runFirst_ = m + 1;
        runLast_ = from;
    }
    runBegin_ = runStarts_.front();
    const char* last = runStarts_.back();
    // The size stops at the end of the last text, without its terminator. The terminators between
    // the lines are part of the run.
    runSize_ = static_cast<size_t>(last - runBegin_) + std::strlen(last);
    runLfGaps_ = false;
    // The gaps are looked at only if the plan depends on them. The loop starts at 1 because the
    // byte in front of the first line is outside the run.
    if (pattern_.Plan().lineStart) {
        for (size_t i = 1; i < runStarts_.size() && !runLfGaps_; ++i) {
            runLfGaps_ = runStarts_[i][-1] == '\n';
        }
    }
    return true;
}

// Steps back from the first start behind the offset. With lines at 0 (5 bytes) and 8, offset 3
// gives the first line, 6 gives -1 and 8 the second line.
int32_t RegexLineSearcher::RunLineAt(size_t offset) const {
    const char* p = runBegin_ + offset;
    const auto after = std::upper_bound(runStarts_.begin(), runStarts_.end(), p);
    if (after == runStarts_.begin()) {
        return -1;
    }
    const auto i = static_cast<size_t>(after - runStarts_.begin()) - 1;
    // The terminator still belongs to its line, because a match at the end of a line, such as an
    // empty one, starts there. With 5 bytes from offset 0, offset 5 is in the line.
    if (p > runStarts_[i] + std::strlen(runStarts_[i])) {
        return -1;
    }
    return runLines_[i];
}

// The result is beyond an offset inside the run, or is the run's size, so a loop that continues
// from it moves forward and comes to an end.
size_t RegexLineSearcher::NextLineAfter(size_t offset) const {
    const auto next = std::upper_bound(runStarts_.begin(), runStarts_.end(), runBegin_ + offset);
    return next == runStarts_.end() ? runSize_ : static_cast<size_t>(*next - runBegin_);
}

size_t RegexLineSearcher::RunEndOf(int32_t line) const {
    // The end of the text of the last line of the run at or before `line`.
    auto it = std::upper_bound(runLines_.begin(), runLines_.end(), line);
    if (it == runLines_.begin()) {
        return 0;
    }
    const char* text = runStarts_[static_cast<size_t>(it - runLines_.begin()) - 1];
    return static_cast<size_t>(text - runBegin_) + std::strlen(text);
}

size_t RegexLineSearcher::RunOffsetOf(int32_t line) const {
    const auto it = std::lower_bound(runLines_.begin(), runLines_.end(), line);
    if (it == runLines_.end()) {
        return runSize_;
    }
    return static_cast<size_t>(runStarts_[static_cast<size_t>(it - runLines_.begin())] - runBegin_);
}

// The subject begins at the run's first byte even when off is further on, so the matcher can look
// back at the bytes in front of off. Only the start of a hit counts here, since the line it names
// is matched again by itself.
int32_t RegexLineSearcher::MatchRun(size_t off, size_t end) {
    while (off < end) {
        const RegexResult r = matcher_.Find(runBegin_, end, off, end);
        if (r == RegexResult::TooComplex) {
            // The lines from here to the run's end decide one by one.
            singleUntil_ = runLast_;
            // The lines in front of off are already ruled out, so the one at off is the next
            // candidate. Those behind it come back singly through singleUntil_.
            return RunLineAt(off);
        }
        if (r == RegexResult::NoMatch) {
            return kNoLine;
        }
        const int32_t hit = RunLineAt(matcher_.MatchStart());
        if (hit >= 0) {
            return hit;
        }
        // In the bytes between two lines: on at the next line.
        off = NextLineAfter(matcher_.MatchStart());
    }
    return kNoLine;
}

// Passes over only lines that cannot match: those without the literal, those a run match found
// nothing in, and empty ones if the pattern does not match an empty line. Each pass deals with one
// line or one whole run and goes on behind it.
int32_t RegexLineSearcher::NextCandidate(int32_t from, int32_t to) {
    const RegexPlan& plan = pattern_.Plan();
    const bool literal = literal_.length > 0;
    const bool matchesEmpty = pattern_.MatchesEmptyLine();
    int32_t runLines = kFirstRunLines;
    int32_t k = from;
    while (k <= to) {
        // Either a run that holds this line gave up, or the plan offers neither a literal nor
        // matching by runs. Each line is then a candidate.
        if (k <= singleUntil_ || (!literal && !plan.runsOfLines)) {
            return k;
        }
        const char* text = lines_->Get(k);
        if (!text) {
            if (matchesEmpty) {
                return k;
            }
            ++k;
            continue;
        }
        if (!CollectRun(k, to, runLines, false)) {
            const size_t len = std::strlen(text);
            // A line outside a block can be ruled out only by the literal. The length is compared
            // first, so the scan is not asked to look in a text shorter than the literal.
            if (!literal ||
                (len >= literal_.length && FindFirstMatch(literal_, text, len) != kNoMatch)) {
                return k;
            }
            ++k;
            continue;
        }
        const bool matchable = RunIsMatchable();
        // Nothing can rule out a line of this run. Marking it up to its end keeps the run from
        // being collected anew for each of its lines.
        if (!literal && !matchable) {
            singleUntil_ = runLast_;
            return k;
        }
        size_t off = 0;
        while (off < runSize_) {
            if (literal) {
                const size_t left = runSize_ - off;
                const size_t at = left >= literal_.length
                                      ? FindFirstMatch(literal_, runBegin_ + off, left)
                                      : kNoMatch;
                if (at == kNoMatch) {
                    break;
                }
                const int32_t hit = RunLineAt(off + at);
                if (hit < 0) {
                    // In the bytes of a line removed since the load.
                    off = NextLineAfter(off + at);
                    continue;
                }
                // The run cannot be matched as a whole, so the line with the literal is matched by
                // itself.
                if (!matchable) {
                    return hit;
                }
                // Back to the start of the line, because the match may begin in front of the
                // literal: for [0-9]+px the scan stops at the p, behind the digits.
                off = RunOffsetOf(hit);
                // The lines around a hit of the literal are matched as one
                // subject, a window of them: the rest of a long run is left
                // to the literal's scan.
                const int32_t windowLast = std::min(hit + kLiteralWindowLines, runLast_);
                const size_t windowEnd = RunEndOf(windowLast);
                const int32_t line = MatchRun(off, windowEnd);
                if (line != kNoLine) {
                    return line;
                }
                // No line of the window has a match, so the literal's scan resumes behind it.
                // After the last window this is the run's size.
                off = RunOffsetOf(windowLast + 1);
                continue;
            }
            const int32_t line = MatchRun(off, runSize_);
            if (line != kNoLine) {
                return line;
            }
            // MatchRun has gone through the whole run, so there is nothing left to repeat.
            break;
        }
        k = runLast_ + 1;
        runLines = Grown(runLines);
    }
    return to + 1;
}

// The mirror of NextCandidate, except that a hit of the literal is returned at once, without
// matching a window: the last occurrence names the nearest line that can match.
int32_t RegexLineSearcher::PrevCandidate(int32_t from, int32_t to) {
    const RegexPlan& plan = pattern_.Plan();
    const bool literal = literal_.length > 0;
    const bool matchesEmpty = pattern_.MatchesEmptyLine();
    int32_t runLines = kFirstRunLines;
    int32_t k = from;
    while (k >= to) {
        if (k >= singleFrom_ || (!literal && !plan.runsOfLines)) {
            return k;
        }
        const char* text = lines_->Get(k);
        if (!text) {
            if (matchesEmpty) {
                return k;
            }
            --k;
            continue;
        }
        if (!CollectRun(k, to, runLines, true)) {
            const size_t len = std::strlen(text);
            if (!literal ||
                (len >= literal_.length && FindFirstMatch(literal_, text, len) != kNoMatch)) {
                return k;
            }
            --k;
            continue;
        }
        if (literal) {
            // The last occurrence of the literal names the candidate.
            size_t size = runSize_;
            // The searched part shrinks from its end with each hit between lines, until a hit lies
            // in a line or too few bytes are left.
            while (size >= literal_.length) {
                const size_t at = FindLastMatch(literal_, runBegin_, size);
                if (at == kNoMatch) {
                    break;
                }
                const int32_t hit = RunLineAt(at);
                if (hit >= 0) {
                    return hit;
                }
                // Removed bytes: look before them, up to the end of the line
                // in front.
                const auto next =
                    std::upper_bound(runStarts_.begin(), runStarts_.end(), runBegin_ + at);
                // The hit lies behind the text of this line, so cutting at the end of that text
                // leaves the hit out and the loop makes progress.
                const char* prev = *(next - 1);
                size = static_cast<size_t>(prev - runBegin_) + std::strlen(prev);
            }
        } else if (!RunIsMatchable()) {
            // The lines from here down to the run's first are then returned one by one without
            // collecting the run again.
            singleFrom_ = runFirst_;
            return k;
        } else {
            // Matched forward through the run: the last line with a hit.
            int32_t last = -1;
            size_t off = 0;
            while (off < runSize_) {
                // Each search starts at the beginning of a line, and one hit per line is enough.
                // The run is followed to its end because a later hit is nearer to the start of a
                // backward search.
                const RegexResult r = matcher_.Find(runBegin_, runSize_, off, runSize_);
                if (r == RegexResult::TooComplex) {
                    singleFrom_ = runFirst_;
                    // A hit already noted in last is not returned: the lines behind it are
                    // undecided and come first when searching backward, so the walk restarts
                    // singly at k.
                    return k;
                }
                if (r == RegexResult::NoMatch) {
                    break;
                }
                const int32_t hit = RunLineAt(matcher_.MatchStart());
                if (hit >= 0) {
                    last = hit;
                }
                off = NextLineAfter(matcher_.MatchStart());
            }
            if (last >= 0) {
                return last;
            }
        }
        k = runFirst_ - 1;
        runLines = Grown(runLines);
    }
    return to - 1;
}

// Needs a successful Find just before. The groups are read from the matcher, which every further
// search overwrites, and their text through matchText_.
bool RegexLineSearcher::ReplacementFor(const char* replacement, size_t length,
                                       std::string& out) const {
    const RegexReplacement repl(replacement, length);
    return repl.Expand(matchText_, Length(matchText_), matcher_, out);
}

// Null means only that the finder object could not be allocated. A pattern that does not compile
// still gives a finder, whose Status tells why it cannot search.
std::unique_ptr<LineFinder> MakeLineFinder(const LineStore* lines, const char* pattern,
                                           size_t patLen, int32_t limitLine, int32_t limitCol,
                                           uint16_t mode, bool regex) {
    if (regex) {
        return std::unique_ptr<LineFinder>(new (std::nothrow) RegexLineSearcher(
            lines, pattern, patLen, limitLine, limitCol, mode));
    }
    return std::unique_ptr<LineFinder>(
        new (std::nothrow) LiteralLineFinder(lines, pattern, patLen, limitLine, limitCol, mode));
}
