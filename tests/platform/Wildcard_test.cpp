// DOS wildcard matching of file names.
#include "platform/Wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the matcher over a table of patterns and names, and tests the search for wildcard
// characters separately. Each row becomes a test of its own, so one failing row does not stop the
// rest, and the failure message names the pattern and the file name.
struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

class WildcardTable : public testing::TestWithParam<MatchCase> {};
TEST_P(WildcardTable, Matches) {
    EXPECT_EQ(WildcardMatch(GetParam().pattern, GetParam().name), GetParam().matches)
        << GetParam().pattern << " on " << GetParam().name;
}
// A name without a dot counts as having an empty extension: "read.*" takes "read" but not "ready",
// and "*." takes "Makefile" but not "a.txt". A "?" needs exactly one character, so "?.c" refuses
// ".c". The long row of "a" has no "b" at its end, which would make a matcher that tries every
// split of the stars run practically forever. Brackets are plain characters.
INSTANTIATE_TEST_SUITE_P(
    Wildcard, WildcardTable,
    testing::Values(MatchCase{"*.*", "readme.txt", true}, MatchCase{"*.*", "Makefile", true},
                    MatchCase{"*.*", ".profile", true}, MatchCase{"*.*", "a.b.c", true},
                    MatchCase{"*", "anything.at.all", true}, MatchCase{"*.txt", "a.txt", true},
                    MatchCase{"*.txt", "A.TXT", true}, MatchCase{"*.TXT", "a.txt", true},
                    MatchCase{"*.txt", "a.txt.bak", false}, MatchCase{"*.txt", "txt", false},
                    MatchCase{"*.txt", ".txt", true}, MatchCase{"read.*", "read", true},
                    MatchCase{"read.*", "read.me", true}, MatchCase{"read.*", "ready", false},
                    MatchCase{"*.", "Makefile", true}, MatchCase{"*.", "a.txt", false},
                    MatchCase{"?.c", "x.c", true}, MatchCase{"?.c", "xy.c", false},
                    MatchCase{"?.c", ".c", false}, MatchCase{"a?c", "abc", true},
                    MatchCase{"a*b*c", "aXXbYYc", true}, MatchCase{"a*b*c", "aXXcYYb", false},
                    MatchCase{"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
                    MatchCase{"**", "", true}, MatchCase{"", "", true}, MatchCase{"", "a", false},
                    MatchCase{"abc", "abc", true}, MatchCase{"abc", "abcd", false},
                    // Only ASCII letters fold; other bytes compare exactly.
                    MatchCase{"\xE9*", "\xC9.txt", false}, MatchCase{"\xE9*", "\xE9.txt", true},
                    MatchCase{"[ab].c", "[ab].c", true}, MatchCase{"[ab].c", "a.c", false}));

// A dot alone does not make a name a pattern.
TEST(Wildcard, HasWildcards) {
    EXPECT_TRUE(HasWildcards("*.c"));
    EXPECT_TRUE(HasWildcards("a?"));
    EXPECT_FALSE(HasWildcards("readme.txt"));
}

}  // namespace
