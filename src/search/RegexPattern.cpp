// RegexPattern: compiling with the library, and the matcher's calls.
//
// The pattern as typed is compiled first on its own, so that an error names
// the place in the user's text; that compile also lists its items, after
// each repeated one of which goes a tick of the guard (RegexGuard.h). What
// runs is the pattern wrapped as
//     [(*...) start options] [(?<!\w)] (?: pattern \E ) (?=(?C1)) [(?!\w)]
// where the look-arounds make "whole words only", \E closes an open \Q, and
// the callout lets a match through only when it ends at or before the
// matcher's end (it is passed over when no end is set). It sits in a
// look-ahead so that the library does not make the pattern's last repeat
// possessive, which would keep a shorter match from being tried. When the
// pattern ends inside an extended-mode comment, a line end (NUL for lines)
// closes the comment before the wrapper's parenthesis. A pattern whose text
// cannot take the ticks is compiled with the library's automatic callouts,
// which tick before every item: slower, but just as bounded.
#include "search/RegexPattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "search/BufferSearcher.h"
#include "search/RegexGuard.h"
#include "search/RegexTables.h"

namespace {

constexpr size_t kErrorTextBytes = 256;

std::string ErrorMessage(int code) {
    PCRE2_UCHAR buffer[kErrorTextBytes];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) {
        return "unknown error";
    }
    return reinterpret_cast<const char*>(buffer);
}

// Compile options and context shared by the plain and the wrapped compile.
class CompileSetup {
public:
    explicit CompileSetup(const RegexOptions& options) {
        context_ = pcre2_compile_context_create(nullptr);
        if (!context_) {
            return;
        }
        pcre2_set_newline(context_, options.subject == RegexSubject::Lines ? PCRE2_NEWLINE_NUL
                                                                           : PCRE2_NEWLINE_ANYCRLF);
        flags_ = PCRE2_MULTILINE | PCRE2_NEVER_BACKSLASH_C;
        if (!options.caseSensitive) {
            flags_ |= PCRE2_CASELESS;
        }
        if (options.utf8) {
            flags_ |= PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
        } else {
            // Bytes through the code page's own tables; a (*UTF) or (*UCP)
            // in the pattern may not bring Unicode rules back.
            flags_ |= PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
            pcre2_set_character_tables(context_, RegexCodePageTables(options.dos));
        }
    }
    CompileSetup(const CompileSetup&) = delete;
    CompileSetup& operator=(const CompileSetup&) = delete;
    ~CompileSetup() { pcre2_compile_context_free(context_); }

    bool Ok() const { return context_ != nullptr; }
    pcre2_code* Compile(const std::string& text, int& error, size_t& offset,
                        uint32_t extraFlags = 0) const {
        PCRE2_SIZE at = 0;
        pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                         flags_ | extraFlags, &error, &at, context_);
        offset = at;
        return code;
    }

private:
    pcre2_compile_context* context_ = nullptr;
    uint32_t flags_ = 0;
};

// The length of the start options such as (*UCP) or (*LIMIT_MATCH=100) that
// must stay in front of everything.
size_t StartOptionsLength(const std::string& text) {
    size_t at = 0;
    while (text.compare(at, 2, "(*") == 0) {
        size_t i = at + 2;
        while (i < text.size() &&
               ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= '0' && text[i] <= '9') ||
                text[i] == '_' || text[i] == '=')) {
            ++i;
        }
        if (i >= text.size() || text[i] != ')' || i == at + 2) {
            break;
        }
        at = i + 1;
    }
    return at;
}

constexpr uint32_t kEndCallout = 1;

int CollectItem(pcre2_callout_enumerate_block* block, void* data) {
    static_cast<std::vector<RegexItem>*>(data)->push_back(
        RegexItem{block->pattern_position, block->next_item_length});
    return 0;
}

// The text that runs for the typed pattern (body: the typed text, or it with
// its ticks).
std::string WrappedText(const std::string& typed, const std::string& body, size_t lead,
                        const RegexOptions& options, const CompileSetup& setup) {
    std::string closed = body.substr(lead) + "\\E";
    // A closing parenthesis that still compiles was swallowed by a comment.
    int error = 0;
    size_t offset = 0;
    if (pcre2_code* probe = setup.Compile(typed.substr(0, lead) + closed + ")", error, offset)) {
        pcre2_code_free(probe);
        // The comment ends at a line end of the pattern's own convention.
        closed += options.subject == RegexSubject::Lines ? std::string(1, '\0') : "\n";
    }
    std::string wrapped = typed.substr(0, lead);
    if (options.wholeWords) {
        wrapped += "(?<!\\w)";
    }
    wrapped += "(?:" + closed + ")(?=(?C1))";
    if (options.wholeWords) {
        wrapped += "(?!\\w)";
    }
    return wrapped;
}

}  // namespace

// The end check and the guard's ticks, on the matcher's state.
int RegexMatcher::Callout(pcre2_callout_block* block, void* data) {
    auto& state = *static_cast<CalloutState*>(data);
    if (block->callout_number == kEndCallout) {
        return !state.checkEnd || block->current_position <= state.end ? 0 : 1;
    }
    // A tick (ours, or an automatic one); a callout the user wrote in the
    // pattern ticks as well, which only reads the clock a little sooner.
    return state.clock.Tick() ? 0 : PCRE2_ERROR_MATCHLIMIT;
}

RegexOptions RegexOptionsOfMode(uint16_t mode, RegexSubject subject) {
    RegexOptions options;
    options.utf8 = (mode & kSearchUtf8) != 0;
    options.dos = !options.utf8 && (mode & kSearchDosChars) != 0;
    options.caseSensitive = (mode & kSearchCaseSensitive) != 0;
    options.wholeWords = (mode & kSearchWholeWords) != 0;
    options.subject = subject;
    return options;
}

RegexPattern::RegexPattern(const char* pattern, size_t length, const RegexOptions& options)
    : options_(options) {
    if (!pattern || length == 0) {
        status_ = kSearchNoPattern;
        return;
    }
    CompileSetup setup(options);
    if (!setup.Ok()) {
        status_ = kSearchNoMemory;
        return;
    }
    const std::string typed(pattern, length);
    int error = 0;
    size_t offset = 0;
    pcre2_code* plain = setup.Compile(typed, error, offset);
    if (plain) {
        pcre2_code_free(plain);
        // Again with automatic callouts, to list the items the ticks go
        // after. A pattern that grows too large with them cannot be guarded
        // and is refused as too large.
        plain = setup.Compile(typed, error, offset, PCRE2_AUTO_CALLOUT);
    }
    if (!plain) {
        status_ = error == PCRE2_ERROR_NOMEMORY ? kSearchNoMemory : kRegexBadPattern;
        errorText_ = ErrorMessage(error);
        errorOffset_ = std::min(offset, length);
        return;
    }
    std::vector<RegexItem> items;
    pcre2_callout_enumerate(plain, CollectItem, &items);
    pcre2_code_free(plain);

    const size_t lead = StartOptionsLength(typed);
    if (const std::optional<std::string> ticked = WithRepeatTicks(typed, items)) {
        guard_ = *ticked == typed ? RegexGuardKind::None : RegexGuardKind::Ticks;
        code_ = setup.Compile(WrappedText(typed, *ticked, lead, options, setup), error, offset);
    }
    if (!code_) {
        // Text the ticks cannot go into, or a form the library takes only
        // untouched: the automatic callouts guard it instead.
        guard_ = RegexGuardKind::Automatic;
        code_ = setup.Compile(WrappedText(typed, typed, lead, options, setup), error, offset,
                              PCRE2_AUTO_CALLOUT);
    }
    if (!code_) {
        status_ = error == PCRE2_ERROR_NOMEMORY ? kSearchNoMemory : kRegexBadPattern;
        errorText_ = ErrorMessage(error);
        errorOffset_ = length;
        return;
    }
    uint32_t captures = 0;
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &captures);
    groups_ = captures;
    uint32_t jitAvailable = 0;
    pcre2_config(PCRE2_CONFIG_JIT, &jitAvailable);
    jit_ = jitAvailable != 0 && pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
    plan_ = lead == 0 ? PlanRegex(pattern, length, options.utf8, !options.caseSensitive,
                                  options.subject == RegexSubject::Bytes)
                      : RegexPlan{};
    RegexMatcher probe(*this);
    matchesEmptyLine_ = probe.Usable() && probe.Find("", 0, 0, 0) == RegexResult::Match;
}

RegexPattern::~RegexPattern() {
    pcre2_code_free(code_);
}

RegexMatcher::RegexMatcher(const RegexPattern& pattern) : pattern_(pattern) {
    if (pattern.Status() != kSearchUsable || !pattern.Code()) {
        return;
    }
    context_ = pcre2_match_context_create(nullptr);
    if (!context_) {
        return;
    }
    pcre2_set_match_limit(context_, kRegexMatchLimit);
    pcre2_set_depth_limit(context_, kRegexDepthLimit);
    pcre2_set_heap_limit(context_, kRegexHeapLimitKiB);
    pcre2_set_callout(context_, Callout, &callout_);
    if (pattern.Compiled()) {
        stack_ = pcre2_jit_stack_create(kRegexJitStackStart, kRegexJitStackMax, nullptr);
        if (!stack_) {
            return;
        }
        pcre2_jit_stack_assign(context_, nullptr, stack_);
    }
    data_ = pcre2_match_data_create_from_pattern(pattern.Code(), nullptr);
}

RegexMatcher::~RegexMatcher() {
    pcre2_match_data_free(data_);
    pcre2_jit_stack_free(stack_);
    pcre2_match_context_free(context_);
}

RegexResult RegexMatcher::Find(const char* subject, size_t length, size_t start, size_t end,
                               uint32_t flags) {
    if (!data_ || start > end || end > length) {
        return RegexResult::NoMatch;
    }
    callout_.end = end;
    callout_.checkEnd = end < length;
    callout_.clock.Start(length);
    const uint32_t options = (flags & kRegexNotEmptyAtStart) != 0 ? PCRE2_NOTEMPTY_ATSTART : 0;
    // An empty subject still needs a valid address.
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject ? subject : "");
    const int rc = pcre2_match(pattern_.Code(), text, length, start, options, data_, context_);
    if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL) {
        return RegexResult::NoMatch;
    }
    if (rc < 0) {
        // The limits of steps, depth, heap and stack, the guard's clock, and
        // memory: the search cannot say whether there is a match.
        return RegexResult::TooComplex;
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
    matchStart_ = ov[0];
    matchEnd_ = ov[1];
    // \K may put the reported start behind the end; such a match is taken
    // as the empty match at its end.
    if (matchStart_ > matchEnd_) {
        matchStart_ = matchEnd_;
    }
    return RegexResult::Match;
}

RegexResult RegexMatcher::FindLast(const char* subject, size_t length, size_t low, size_t high,
                                   bool refuseEmptyAtHigh) {
    const bool utf8 = pattern_.Options().utf8;
    // Every start that has a match, from the left: the last one is taken.
    size_t best = SIZE_MAX;
    for (size_t p = low; p <= high;) {
        const RegexResult r = Find(subject, length, p, high);
        if (r == RegexResult::TooComplex) {
            return r;
        }
        if (r == RegexResult::NoMatch || (refuseEmptyAtHigh && matchStart_ == high)) {
            break;
        }
        best = matchStart_;
        // On to the next character: in the UTF-8 view past the continuation
        // bytes, which start no match.
        p = best + 1;
        while (utf8 && p < length && (static_cast<unsigned char>(subject[p]) & 0xC0) == 0x80) {
            ++p;
        }
    }
    if (best == SIZE_MAX) {
        return RegexResult::NoMatch;
    }
    // Again at the best start, for its groups.
    return Find(subject, length, best, high);
}

bool RegexMatcher::Group(uint32_t n, size_t& start, size_t& end) const {
    if (!data_ || n > pattern_.Groups()) {
        return false;
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
    if (n >= pcre2_get_ovector_count(data_) || ov[2 * n] == PCRE2_UNSET) {
        return false;
    }
    start = ov[2 * n];
    end = ov[2 * n + 1];
    if (n == 0) {
        start = matchStart_;
        end = matchEnd_;
    }
    return true;
}
