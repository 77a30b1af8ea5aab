// RegexGuard: which items of a pattern's text end with a repeat, and how each
// kind of pattern is guarded. That the ticks change no match is shown by the
// comparisons with grep and perl, which run every pattern guarded.
#include "search/RegexGuard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "search/RegexPattern.h"

namespace {

TEST(RegexGuard, TellsARepeatFromTheCharactersThatLookLikeOne) {
    struct Case {
        const char* item;
        bool extended;
        bool repeated;
    };
    const Case kCases[] = {
        {"a*", false, true},     {"\\d+?", false, true},    {"[a-z]++", false, true},
        {"x?", false, true},     {"a{2,}", false, true},    {"a{2,5}?", false, true},
        {")+", false, true},     {"\\\\*", false, true},    {"\\x{41}{1,3}", false, true},
        {"a * ", true, true},    {"\\*", false, false},     {"\\\\\\+", false, false},
        {"a{3}", false, false},  {"\\x{41}", false, false}, {"\\p{Lu}", false, false},
        {"a{x,}", false, false}, {"\\{2,}", false, false},  {"[*+?]", false, false},
        {"a * ", false, false},  {"(?:", false, false},     {"", false, false},
    };
    for (const Case& c : kCases) {
        const std::string text = c.item;
        EXPECT_EQ(EndsWithRepeat(text, RegexItem{0, text.size()}, c.extended), c.repeated)
            << c.item;
    }
}

TEST(RegexGuard, TicksAtRepeatsOrFallsBackToTheLibrarysCallouts) {
    struct Case {
        const char* pattern;
        RegexGuardKind guard;
    };
    const Case kCases[] = {
        {"abc", RegexGuardKind::None},
        {"x{3}y|\\d{5}[a-f]{3}", RegexGuardKind::None},
        {"E[A-Z]+VAL", RegexGuardKind::Ticks},
        {"(a|b)*c", RegexGuardKind::Ticks},
        {"(*NO_START_OPT)a+", RegexGuardKind::Ticks},
        {"\\Qa*\\E+", RegexGuardKind::Automatic},
        {"a*(?#note)b", RegexGuardKind::Automatic},
        {"(?x) a* # note", RegexGuardKind::Automatic},
        {"(?x) a * b", RegexGuardKind::Ticks},
    };
    for (const Case& c : kCases) {
        for (bool words : {false, true}) {
            RegexOptions options;
            options.wholeWords = words;
            const RegexPattern pattern(c.pattern, std::strlen(c.pattern), options);
            ASSERT_EQ(pattern.Status(), 0) << c.pattern << ": " << pattern.ErrorText();
            EXPECT_EQ(pattern.Guard(), c.guard) << c.pattern;
        }
    }
    // With ticks the items stay what they were: a tick inside a repeat's
    // braces or after an escape would change the matches.
    const std::vector<RegexItem> items{{0, 2}, {2, 6}, {8, 2}};
    EXPECT_EQ(WithRepeatTicks("a*b{1,2}\\+", items), "a*(?C2)b{1,2}(?C2)\\+");
}

}  // namespace
