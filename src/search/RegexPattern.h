// RegexPattern: a regular expression compiled for the searchers, and the
// RegexMatcher that runs it on one line or on a run of lines.
//
// In the UTF-8 view a pattern is UTF-8 with Unicode classes and case
// folding, and an invalid byte in a subject is a character that nothing but
// a negated class matches, never an error. In the code page view a pattern
// matches bytes, with the case pairs, word characters and classes of code
// page 1252 (437 in DOS mode) of RegexTables.h. "Whole words only" takes a
// match only where no word character stands right before or after it.
//
// A match never spans a line end, and ^ and $ are the ends of the line:
// patterns for the lines of a store (RegexSubject::Lines) take NUL as the
// line end, so a run of loaded lines can be matched as one subject; patterns
// for raw bytes (RegexSubject::Bytes) take CR, LF and CR LF.
//
// A compiled pattern is never changed after it is made and may be matched
// on several threads at once, each through a RegexMatcher of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "search/RegexGuard.h"
#include "search/RegexPlan.h"

struct pcre2_callout_block_8;
struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;
struct pcre2_real_jit_stack_8;

enum class RegexSubject : uint8_t { Lines, Bytes };

struct RegexOptions {
    bool utf8 = false;
    bool dos = false;  // code page 437 instead of 1252 (the code page view only)
    bool caseSensitive = false;
    bool wholeWords = false;
    RegexSubject subject = RegexSubject::Lines;
};

// The options of a searcher mode word (kSearchUtf8, kSearchDosChars,
// kSearchCaseSensitive, kSearchWholeWords; the direction is the searcher's).
RegexOptions RegexOptionsOfMode(uint16_t mode, RegexSubject subject);

// Status of a pattern, in the searchers' numbering (kSearchUsable,
// kSearchNoPattern, kSearchNoMemory) with one more value.
inline constexpr uint16_t kRegexBadPattern = 2;

// The text shown when a match gives up at the library's limits.
inline constexpr char kRegexTooComplexText[] = "pattern too complex";

// The limits a match runs under: the backtracking steps, the nesting of
// backtracking points, the heap the interpreter may take and the stack of
// the compiled machine code, and the time RegexClock allows. Beyond them a
// search stops with TooComplex.
inline constexpr uint32_t kRegexMatchLimit = 10000000;
inline constexpr uint32_t kRegexDepthLimit = 250000;
inline constexpr uint32_t kRegexHeapLimitKiB = 256 * 1024;
inline constexpr size_t kRegexJitStackStart = 32 * 1024;
inline constexpr size_t kRegexJitStackMax = 16 * 1024 * 1024;

enum class RegexResult : uint8_t { Match, NoMatch, TooComplex };

// How a compiled pattern keeps to the time limit (RegexGuard.h): it has no
// repeated item and needs no guard, it ticks after each repeated item, or it
// takes the library's automatic callouts before every item.
enum class RegexGuardKind : uint8_t { None, Ticks, Automatic };

class RegexPattern {
public:
    // Compiles pattern[0 .. length). A null or empty pattern gives
    // kSearchNoPattern; one the library refuses kRegexBadPattern, with its
    // message and the offset (in bytes of the pattern) where it stopped.
    RegexPattern(const char* pattern, size_t length, const RegexOptions& options);
    RegexPattern(const RegexPattern&) = delete;
    RegexPattern& operator=(const RegexPattern&) = delete;
    ~RegexPattern();

    uint16_t Status() const { return status_; }
    const std::string& ErrorText() const { return errorText_; }
    size_t ErrorOffset() const { return errorOffset_; }
    const RegexOptions& Options() const { return options_; }
    const RegexPlan& Plan() const { return plan_; }
    // The number of capturing groups.
    uint32_t Groups() const { return groups_; }
    // The pattern runs as machine code (the library's JIT).
    bool Compiled() const { return jit_; }
    RegexGuardKind Guard() const { return guard_; }
    // Whether the empty line holds a match, which lines that are not in any
    // block (empty ones) are checked by.
    bool MatchesEmptyLine() const { return matchesEmptyLine_; }
    pcre2_real_code_8* Code() const { return code_; }

private:
    RegexOptions options_;
    RegexPlan plan_;
    pcre2_real_code_8* code_ = nullptr;
    uint16_t status_ = 0;
    std::string errorText_;
    size_t errorOffset_ = 0;
    uint32_t groups_ = 0;
    bool jit_ = false;
    RegexGuardKind guard_ = RegexGuardKind::None;
    bool matchesEmptyLine_ = false;
};

// Flags of RegexMatcher::Find.
inline constexpr uint32_t kRegexNotEmptyAtStart = 1;  // no empty match at the start offset

class RegexMatcher {
public:
    // pattern is not owned and must outlive the matcher.
    explicit RegexMatcher(const RegexPattern& pattern);
    RegexMatcher(const RegexMatcher&) = delete;
    RegexMatcher& operator=(const RegexMatcher&) = delete;
    ~RegexMatcher();

    // False when the pattern is not usable or memory ran out.
    bool Usable() const { return data_ != nullptr; }
    const RegexPattern& Pattern() const { return pattern_; }

    // The leftmost match in subject[0 .. length) that starts at or after
    // start and ends at or before end (end <= length): the whole subject is
    // the text the pattern sees (look-behind, \b and look-ahead read beyond
    // start and end), only the match must lie between them.
    RegexResult Find(const char* subject, size_t length, size_t start, size_t end,
                     uint32_t flags = 0);
    // The match with the last start in [low, high] that ends at or before
    // high, as a backward search wants it; refuseEmptyAtHigh passes over an
    // empty match at high itself.
    RegexResult FindLast(const char* subject, size_t length, size_t low, size_t high,
                         bool refuseEmptyAtHigh);
    // The last successful Find: its bounds, and those of group n (false when
    // the group took no part in the match or does not exist).
    size_t MatchStart() const { return matchStart_; }
    size_t MatchEnd() const { return matchEnd_; }
    bool Group(uint32_t n, size_t& start, size_t& end) const;

private:
    // What the callouts of one match read: the end a match must keep to
    // (when checkEnd) and the guard's clock.
    struct CalloutState {
        size_t end = 0;
        bool checkEnd = false;
        RegexClock clock;
    };
    static int Callout(pcre2_callout_block_8* block, void* data);

    const RegexPattern& pattern_;
    pcre2_real_match_data_8* data_ = nullptr;
    pcre2_real_match_context_8* context_ = nullptr;
    pcre2_real_jit_stack_8* stack_ = nullptr;
    CalloutState callout_;
    size_t matchStart_ = 0;
    size_t matchEnd_ = 0;
};
