// RegexPlan: the literal every match holds and whether runs of lines may be
// matched as one subject, for patterns that try each rule of the pass.
#include "search/RegexPlan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PlanCase {
    const char* pattern;
    bool utf8;
    bool caseless;
    const char* literal;
    bool folded;
    bool runsInStore;  // lines of a store
    bool runsInBytes;  // raw bytes
};

const PlanCase kPlanCases[] = {
    // The longest literal of the top level; repeats and groups end runs.
    {"E[A-Z]+VAL", false, false, "VAL", false, true, true},
    {"abc?d", false, false, "ab", false, true, true},
    {"ab+cde", false, false, "cde", false, true, true},
    {"x{3,5}yz", false, false, "xxx", false, true, true},
    {"q{4}[A-Z]{3}", false, false, "qqqq", false, true, true},
    {"(foo)bar", false, false, "bar", false, true, true},
    {"foo|barbaz", false, false, "", false, true, true},
    {"(?:a|b)cde", false, false, "cde", false, true, true},
    {"\\Qa.b\\E+c", false, false, "a.b", false, true, true},
    {"\\x41\\x{42}C", false, false, "ABC", false, true, true},
    {"caf\xC3\xA9s", true, false, "caf\xC3\xA9s", false, true, true},
    // Without case in the UTF-8 view: letters whose case leaves ASCII end
    // the run; in a code page view every byte folds by the table.
    {"ask", true, true, "a", true, true, true},
    {"caf\xC3\xA9x", true, true, "caf", true, true, true},
    {"g\xE4nse", false, true, "g\xE4nse", true, true, true},
    {"ab(?i)cde", false, false, "cde", true, true, true},
    // Items that may take a separator byte, with pruning constructs.
    {"\"[^\"]*\"", false, false, "\"", false, true, true},
    {"(?>[^x]*)y", false, false, "y", false, false, false},
    {"a[^b]*+$", false, false, "a", false, false, false},
    {"(?<!.)x", false, false, "x", false, false, true},
    {"(?<!\\s)x", false, false, "x", false, false, false},
    {"(?!y)\\w+", false, false, "", false, true, true},
    {"(?![\\x00-\\x7f])z", false, false, "z", false, false, false},
    {"(?![a-z])z", false, false, "z", false, true, true},
    {"\\S++x", false, false, "x", false, false, false},
    {"(?s)(?!.)q", false, false, "q", false, false, false},
    {"\\p{L}++:", true, false, ":", false, true, true},
    {"\\p{Cc}++:", true, false, ":", false, false, false},
    {"\\P{L}++:", true, false, ":", false, false, false},
    // Anchors of the whole subject, and what the pass does not read.
    {"foo\\z", false, false, "foo", false, false, false},
    {"\\Afoo", false, false, "foo", false, false, false},
    {"(*COMMIT)abc", false, false, "", false, false, false},
    {"(?x) a b c", false, false, "", false, false, false},
    {"(?(1)a|b)", false, false, "", false, false, false},
    {"a{,3}b", false, false, "", false, false, false},
    {"(?m)foo", false, false, "", false, false, false},
    {"\\12x", false, false, "", false, false, false},
};

TEST(RegexPlan, FindsTheLiteralAndTheRunRuleOfEachPattern) {
    for (const PlanCase& c : kPlanCases) {
        const std::string pattern(c.pattern);
        const RegexPlan store =
            PlanRegex(pattern.data(), pattern.size(), c.utf8, c.caseless, false);
        const RegexPlan bytes = PlanRegex(pattern.data(), pattern.size(), c.utf8, c.caseless, true);
        EXPECT_EQ(store.literal, c.literal) << pattern;
        EXPECT_EQ(store.literalFolded, c.folded) << pattern;
        EXPECT_EQ(store.runsOfLines, c.runsInStore) << pattern;
        EXPECT_EQ(bytes.runsOfLines, c.runsInBytes) << pattern;
    }
}

TEST(RegexPlan, NotesTheLineStartAnchor) {
    EXPECT_TRUE(PlanRegex("^ab", 3, false, false, false).lineStart);
    EXPECT_TRUE(PlanRegex("x|(^a)", 6, false, false, false).lineStart);
    EXPECT_FALSE(PlanRegex("[^a]b", 5, false, false, false).lineStart);
    EXPECT_FALSE(PlanRegex("\\^a", 3, false, false, false).lineStart);
}

}  // namespace
