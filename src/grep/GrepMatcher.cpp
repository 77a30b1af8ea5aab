// The choice of a run's matcher.
#include "grep/GrepMatcher.h"

#include <new>
#include <string>

#include "grep/GrepOptions.h"
#include "grep/LiteralMatcher.h"
#include "platform/Charset.h"

std::unique_ptr<GrepMatcher> MakeGrepMatcher(const GrepOptions& opts) {
    std::string pattern = opts.searchText;
    if (pattern.empty()) {
        return nullptr;
    }
    if (opts.asciiChars) {
        AnsiToOemBuf(pattern.data(), pattern.size());
    }
    auto matcher = std::unique_ptr<LiteralMatcher>(new (std::nothrow) LiteralMatcher(
        std::move(pattern),
        SearchMode(opts.caseSensitive, false, opts.asciiChars, opts.wholeWords)));
    if (matcher && !matcher->Usable()) {
        matcher.reset();
    }
    return matcher;
}
