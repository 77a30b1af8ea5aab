// Arbitrary patterns through the regular-expression compiler and its plan,
// in both views and for both kinds of subject.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "search/RegexPattern.h"
#include "search/RegexPlan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the options, the rest is the pattern.
    const uint8_t flags = data[0];
    const std::string pattern(reinterpret_cast<const char*>(data + 1), size - 1);
    RegexOptions options;
    options.utf8 = (flags & 1) != 0;
    options.dos = (flags & 2) != 0;
    options.caseSensitive = (flags & 4) != 0;
    options.wholeWords = (flags & 8) != 0;
    options.subject = (flags & 16) != 0 ? RegexSubject::Bytes : RegexSubject::Lines;
    const RegexPattern compiled(pattern.data(), pattern.size(), options);
    if (compiled.Status() == kRegexBadPattern && compiled.ErrorOffset() > pattern.size()) {
        std::abort();  // an error offset must lie in the pattern
    }
    if (compiled.Status() == 0) {
        const RegexPlan& plan = compiled.Plan();
        // A literal is made of the pattern's own characters: never longer.
        if (plan.literal.size() > pattern.size() * 4) {
            std::abort();
        }
        RegexMatcher matcher(compiled);
        if (!matcher.Usable()) {
            std::abort();
        }
    }
    return 0;
}
