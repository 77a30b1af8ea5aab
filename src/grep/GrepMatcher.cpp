// The choice of a run's matcher.
#include "grep/GrepMatcher.h"

#include <new>
#include <string>

#include "grep/GrepOptions.h"
#include "grep/LiteralMatcher.h"
#include "grep/RegexGrepMatcher.h"
#include "platform/Charset.h"
#include "search/RegexPattern.h"

namespace {

// searchText in the bytes it is matched as.
std::string PatternText(const GrepOptions& opts) {
    // Converted in a copy, because the conversion works in place and opts must keep the text as
    // typed.
    std::string pattern = opts.searchText;
    if (opts.asciiChars) {
        AnsiToOemBuf(pattern.data(), pattern.size());
    }
    return pattern;
}

}  // namespace

std::unique_ptr<RegexPattern> MakeGrepRegex(const GrepOptions& opts) {
    const std::string pattern = PatternText(opts);
    RegexOptions options;
    // Must follow the same option as the conversion in PatternText, or pattern and file bytes
    // would be read in different character sets.
    options.dos = opts.asciiChars;
    options.caseSensitive = opts.caseSensitive;
    options.wholeWords = opts.wholeWords;
    options.subject = RegexSubject::Bytes;
    return std::unique_ptr<RegexPattern>(new (std::nothrow)
                                             RegexPattern(pattern.data(), pattern.size(), options));
}

// Each failure ends in null, so a caller has one test to make. RunGrep asks for no matcher when
// the text is empty, and treats null for any other text as matching nothing.
std::unique_ptr<GrepMatcher> MakeGrepMatcher(const GrepOptions& opts) {
    if (opts.searchText.empty()) {
        return nullptr;
    }
    if (opts.regex) {
        std::shared_ptr<const RegexPattern> pattern(MakeGrepRegex(opts));
        if (!pattern || pattern->Status() != kSearchUsable) {
            return nullptr;
        }
        auto matcher = std::unique_ptr<RegexGrepMatcher>(new (std::nothrow)
                                                             RegexGrepMatcher(std::move(pattern)));
        // A matcher that was built but reports itself unusable is dropped, so that callers need
        // not ask again.
        if (matcher && !matcher->Usable()) {
            matcher.reset();
        }
        return matcher;
    }
    auto matcher = std::unique_ptr<LiteralMatcher>(new (std::nothrow) LiteralMatcher(
        PatternText(opts),
        SearchMode(opts.caseSensitive, false, opts.asciiChars, opts.wholeWords)));
    if (matcher && !matcher->Usable()) {
        matcher.reset();
    }
    return matcher;
}
