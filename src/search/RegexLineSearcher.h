// RegexLineSearcher: finds a regular expression in the lines of a line
// store, from a position towards a limit, with the contract of LineSearcher;
// and LineFinder, the one interface behind which a search command finds
// either a literal text or a regular expression.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "search/LineSearcher.h"
#include "search/MatchPrimitives.h"
#include "search/RegexPattern.h"

class LineStore;
class RegexLineSearcher;

// A match: its line, the column of its first byte and its length in bytes
// (0 for an empty match, which a regular expression may have).
struct LineMatch {
    int32_t line = 0;
    int32_t col = 0;
    int32_t length = 0;
};

class LineFinder {
public:
    virtual ~LineFinder() = default;

    // kSearchUsable, or why the finder cannot search (kSearchNoPattern,
    // kSearchNoMemory, kRegexBadPattern).
    virtual uint16_t Status() const = 0;
    virtual bool Backward() const = 0;

    // Searches from (line, col) towards the limit, as LineSearcher::Find
    // does, and reports the match by its first byte and its length whatever
    // the direction. refuseEmptyHere passes over an empty match at (line,
    // col) itself: a search that goes on from the end (forward) or the start
    // (backward) of an empty match sets it, so that it moves on. False when
    // nothing is found, or when the search gave up (Failure()).
    virtual bool Find(int32_t line, int32_t col, bool refuseEmptyHere, LineMatch& match) = 0;
    // Why the last Find gave up: 0, or kSearchTooComplex.
    virtual uint16_t Failure() const { return 0; }

    virtual void SetLimit(int32_t limitLine, int32_t limitCol) = 0;
    virtual bool WholeDocument() const = 0;
    virtual int32_t LimitLine() const = 0;
    virtual int32_t LimitCol() const = 0;

    // The replacement of the last match found: the literal finder gives
    // the text as it is; the regular-expression one expands its group
    // references (RegexReplace.h) from that match.
    virtual bool ReplacementFor(const char* replacement, size_t length, std::string& out) const = 0;

    // The searcher behind the finder, for the replace loop of its kind (one
    // of the two is set).
    virtual LineSearcher* Literal() { return nullptr; }
    virtual RegexLineSearcher* Regex() { return nullptr; }
};

// Failure() of a search that stopped at the library's limits.
inline constexpr uint16_t kSearchTooComplex = 30;

// LineFinder over a LineSearcher.
class LiteralLineFinder : public LineFinder {
public:
    LiteralLineFinder(const LineStore* lines, const char* pattern, size_t patLen, int32_t limitLine,
                      int32_t limitCol, uint16_t mode)
        : searcher_(lines, pattern, patLen, limitLine, limitCol, mode) {}

    uint16_t Status() const override { return searcher_.Status(); }
    bool Backward() const override { return searcher_.Backward(); }
    bool Find(int32_t line, int32_t col, bool refuseEmptyHere, LineMatch& match) override;
    void SetLimit(int32_t limitLine, int32_t limitCol) override {
        searcher_.SetLimit(limitLine, limitCol);
    }
    bool WholeDocument() const override { return searcher_.WholeDocument(); }
    int32_t LimitLine() const override { return searcher_.LimitLine(); }
    int32_t LimitCol() const override { return searcher_.LimitCol(); }
    bool ReplacementFor(const char* replacement, size_t length, std::string& out) const override;
    LineSearcher* Literal() override { return &searcher_; }
    LineSearcher& Searcher() { return searcher_; }

private:
    LineSearcher searcher_;
};

class RegexLineSearcher : public LineFinder {
public:
    // As LineSearcher: lines is not owned and must outlive the searcher; a
    // negative limit line or column means the whole document; mode holds
    // kSearchBackward, kSearchCaseSensitive, kSearchWholeWords,
    // kSearchDosChars and kSearchUtf8. The pattern is compiled now: Status
    // kRegexBadPattern with ErrorText and ErrorOffset when it is invalid.
    RegexLineSearcher(const LineStore* lines, const char* pattern, size_t patLen, int32_t limitLine,
                      int32_t limitCol, uint16_t mode);
    ~RegexLineSearcher() override;

    uint16_t Status() const override;
    const std::string& ErrorText() const { return pattern_.ErrorText(); }
    size_t ErrorOffset() const { return pattern_.ErrorOffset(); }
    bool Backward() const override { return backward_; }

    // Forward: the first match that starts at or after (line, col) and ends
    // at or before the limit; backward: the match with the last start that
    // ends at or before (line, col) and starts at or after the limit. Within
    // a line the pattern sees the whole line; the start and the limit only
    // bound where the match may lie.
    bool Find(int32_t line, int32_t col, bool refuseEmptyHere, LineMatch& match) override;
    uint16_t Failure() const override { return failure_; }

    void SetLimit(int32_t limitLine, int32_t limitCol) override;
    bool WholeDocument() const override { return wholeDocument_; }
    int32_t LimitLine() const override { return limitLine_; }
    int32_t LimitCol() const override { return limitCol_; }
    bool ReplacementFor(const char* replacement, size_t length, std::string& out) const override;

    RegexLineSearcher* Regex() override { return this; }

    const RegexPattern& Pattern() const { return pattern_; }
    // The last match: the group bounds, in columns of its line.
    const RegexMatcher& LastMatch() const { return matcher_; }
    // The match the last successful Find reported.
    const LineMatch& LastFound() const { return lastFound_; }

private:
    // Takes a match of line ln (whose text is text) into match.
    RegexResult Taken(int32_t ln, const char* text, RegexResult r, LineMatch& match);
    // The outcome of a line: found, none, or given up.
    RegexResult ForwardInLine(int32_t ln, size_t start, size_t end, bool refuseEmpty,
                              LineMatch& match);
    RegexResult BackwardInLine(int32_t ln, size_t low, size_t high, bool refuseEmpty,
                               LineMatch& match);
    bool FindForward(int32_t line, int32_t col, bool refuseEmpty, int32_t limitLine,
                     int32_t limitCol, LineMatch& match);
    bool FindBackward(int32_t line, int32_t col, bool refuseEmpty, int32_t limitLine,
                      int32_t limitCol, LineMatch& match);
    // The next (previous) line from `from` towards `to` that may hold a
    // match, or to + 1 (to - 1) when none does.
    int32_t NextCandidate(int32_t from, int32_t to);
    int32_t PrevCandidate(int32_t from, int32_t to);
    // Collects the run of lines from `from` that lie one after another in
    // one block, at most maxLines of them, walking up (or down).
    bool CollectRun(int32_t from, int32_t to, int32_t maxLines, bool down);
    // The run's line that holds the byte at offset, or -1 when it falls
    // between lines.
    int32_t RunLineAt(size_t offset) const;
    // The offset of the first run line at or after `line` (the run's size
    // when there is none), and the end of the text of the last one at or
    // before it.
    size_t RunOffsetOf(int32_t line) const;
    size_t RunEndOf(int32_t line) const;
    // The offset of the first run line that starts after offset, or the
    // run's size.
    size_t NextLineAfter(size_t offset) const;
    // Matches the run's bytes [0, end) from the line start at off: the line
    // of the first hit, or -1.
    int32_t MatchRun(size_t off, size_t end);
    bool RunIsMatchable() const;

    const LineStore* lines_;
    RegexPattern pattern_;
    RegexMatcher matcher_;
    PreparedPattern literal_;
    bool backward_ = false;
    int32_t limitLine_ = -1;
    int32_t limitCol_ = -1;
    bool wholeDocument_ = true;
    uint16_t failure_ = 0;
    // The line whose text the last match is in.
    const char* matchText_ = nullptr;
    LineMatch lastFound_;

    // The current run: the lines runFirst_ .. runLast_ (empty ones not in
    // runStarts_), bytes [runBegin_, runBegin_ + runSize_).
    int32_t runFirst_ = 0;
    int32_t runLast_ = -1;
    const char* runBegin_ = nullptr;
    size_t runSize_ = 0;
    bool runLfGaps_ = false;
    std::vector<int32_t> runLines_;
    std::vector<const char*> runStarts_;
    // Lines up to here (forward; from here backward) are matched one by one
    // after a run gave up at the limits.
    int32_t singleUntil_ = -1;
    int32_t singleFrom_ = INT32_MAX;
};

// A finder for the options: the regular-expression searcher when regex is
// set, else the literal one; nullptr without memory.
std::unique_ptr<LineFinder> MakeLineFinder(const LineStore* lines, const char* pattern,
                                           size_t patLen, int32_t limitLine, int32_t limitCol,
                                           uint16_t mode, bool regex);
