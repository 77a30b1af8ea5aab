// RegexLineSearcher: the walk over a store (runs of loaded lines, the
// literal's scan, lines removed and replaced since the load) against the
// same pattern matched line by line; and the rules of a search within a
// line: backward, empty matches, limits, whole words.
#include "search/RegexLineSearcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "SearchReference.h"
#include "text/LineStore.h"

namespace {

using Match = std::tuple<int32_t, int32_t, int32_t>;  // line, col, length

// Every match the way Search Next walks them: forward from the end of the
// previous match, backward from its start; an empty match is not taken
// twice.
std::vector<Match> Walk(LineFinder& finder, int32_t line, int32_t col) {
    std::vector<Match> out;
    bool refuse = false;
    LineMatch m;
    while (finder.Find(line, col, refuse, m)) {
        out.emplace_back(m.line, m.col, m.length);
        line = m.line;
        col = finder.Backward() ? m.col : m.col + m.length;
        refuse = m.length == 0;
        if (out.size() > 200000) {
            ADD_FAILURE() << "no end";
            break;
        }
    }
    EXPECT_EQ(finder.Failure(), 0);
    return out;
}

// The same walk line by line with a matcher of its own.
std::vector<Match> LineByLine(const std::vector<std::string>& lines, const RegexPattern& pattern,
                              bool backward) {
    RegexMatcher matcher(pattern);
    std::vector<Match> out;
    for (size_t k = 0; k < lines.size(); ++k) {
        const size_t i = backward ? lines.size() - 1 - k : k;
        const std::string& t = lines[i];
        size_t at = backward ? t.size() : 0;
        bool refuse = false;
        for (;;) {
            const RegexResult r = backward ? matcher.FindLast(t.data(), t.size(), 0, at, refuse)
                                           : matcher.Find(t.data(), t.size(), at, t.size(),
                                                          refuse ? kRegexNotEmptyAtStart : 0);
            if (r != RegexResult::Match) {
                break;
            }
            const size_t s = matcher.MatchStart();
            const size_t e = matcher.MatchEnd();
            out.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(s),
                             static_cast<int32_t>(e - s));
            at = backward ? s : e;
            refuse = s == e;
        }
    }
    return out;
}

// Patterns over the test alphabet "aAbB _-" and its high bytes, for the
// literal scan, runs with and without it, patterns that must go line by
// line, line anchors (the stores hold CR LF and LF lines), empty matches and
// invalid UTF-8.
const char* const kPatterns[] = {
    "a",       "ab",        "aB_",      "a+b",       "[ab]{2}", "b_",       "^a",  "^$",     "a$",
    "(?<=a)b", "(?<!a)b",   "\\bab\\b", "a[^b]*b",   "[^a]+$",  "(a|b)\\1", "x*",  "(?i)ab", "\xE4",
    "\\w+",    "-\\s",      "^[^ ]*",   "(?>a+)b",   "a(?=b)",  "a(?!b)",   "\\B", "b*?a",   "^\\w",
    "_-$",     "(?<!\\S)-", "[^ab]{3}", "\xC4|\x84", "a.b",     "\\s",
};

TEST(RegexLineSearcher, WalksAStoreLikeTheLinesOneByOne) {
    std::mt19937 rng(24);
    const uint16_t modes[] = {kSearchCaseSensitive,
                              0,
                              kSearchWholeWords,
                              kSearchCaseSensitive | kSearchUtf8,
                              kSearchUtf8,
                              kSearchDosChars,
                              kSearchDosChars | kSearchWholeWords | kSearchCaseSensitive};
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> lines(1 + rng() % 60);
        for (auto& l : lines) {
            l = rng() % 5 == 0 ? std::string()
                               : ref::RandomText(rng, rng() % 50, ref::kMixedAlphabet);
        }
        const auto store = ref::MakeStore(lines);
        for (const char* pat : kPatterns) {
            for (uint16_t mode : modes) {
                for (bool backward : {false, true}) {
                    const auto m = static_cast<uint16_t>(mode | (backward ? kSearchBackward : 0));
                    RegexLineSearcher s(store.get(), pat, std::strlen(pat), -1, -1, m);
                    if ((mode & kSearchUtf8) != 0 && s.Status() == kRegexBadPattern) {
                        continue;  // a code page byte is no UTF-8 pattern
                    }
                    ASSERT_EQ(s.Status(), kSearchUsable) << pat;
                    const auto last = static_cast<int32_t>(lines.size()) - 1;
                    const auto got = backward
                                         ? Walk(s, last, static_cast<int32_t>(lines.back().size()))
                                         : Walk(s, 0, 0);
                    ASSERT_EQ(got, LineByLine(lines, s.Pattern(), backward))
                        << "pattern '" << pat << "' mode " << m << " round " << round;
                }
            }
        }
    }
}

// Builds a store of loaded lines from text (one block).
std::unique_ptr<LineStore> Loaded(const std::vector<std::string>& lines) {
    return ref::MakeStore(lines);
}

struct InLineCase {
    const char* pattern;
    uint16_t mode;
    const char* line;
    int32_t col;       // where the search starts
    int32_t limitCol;  // on the same line; -1: the whole document
    bool refuse;
    int32_t wantCol;  // -1: nothing found
    int32_t wantLength;
};

const InLineCase kInLineCases[] = {
    // Backward: the match with the last start, ending at or before col.
    {"a+", kSearchBackward, "aaa", 3, -1, false, 2, 1},
    {"a+", kSearchBackward, "aaa xaa", 6, -1, false, 5, 1},
    {"ab|b", kSearchBackward, "ab", 2, -1, false, 1, 1},
    {"x*", kSearchBackward, "ab", 2, -1, false, 2, 0},
    {"x*", kSearchBackward, "ab", 2, -1, true, 1, 0},
    // Forward: an empty match at the start is passed over only when asked.
    {"x*", 0, "ab", 1, -1, false, 1, 0},
    {"x*", 0, "ab", 1, -1, true, 2, 0},
    {"b*", 0, "abb", 1, -1, true, 1, 2},
    // A limit bounds the match, not what the pattern sees.
    {"a+", 0, "aaaa", 0, 2, false, 0, 2},
    {"a(?=b)", 0, "xab", 0, 2, false, 1, 1},
    {"a$", 0, "xab", 0, 2, false, -1, 0},
    {"ab\\b", 0, "xabc", 0, 3, false, -1, 0},
    {"ab", kSearchWholeWords, "ab abc", 3, 5, false, -1, 0},
    {"ab", kSearchWholeWords | kSearchBackward, "ab abc", 5, -1, false, 0, 2},
    // Whole words: no word character right before or after, whatever the
    // pattern's own ends are.
    {"-x", kSearchWholeWords, "a-x -x", 0, -1, false, 4, 2},
    {"cat", kSearchWholeWords, "concat cat_x cat", 0, -1, false, 13, 3},
    {"ab|abc", kSearchWholeWords, "abc", 0, -1, false, 0, 3},
    // A start inside a word sees the word's head.
    {"\\w+", kSearchWholeWords, "abc def", 1, -1, false, 4, 3},
    // The wrapper survives what the pattern leaves open or commented.
    {"\\Qa.b", 0, "xa.b", 0, -1, false, 1, 3},
    {"(?x) a b # c", 0, "zab", 0, -1, false, 1, 2},
    {"(?x) a b # c", kSearchWholeWords, "zab ab", 0, -1, false, 4, 2},
    {"(*UCP)\\w+", kSearchUtf8, "-\xC3\xA9t\xC3\xA9", 0, -1, false, 1, 5},
    // An invalid byte never stops a UTF-8 search.
    {"b.d", kSearchUtf8,
     "\xFF"
     "a\xE4 bcd",
     0, -1, false, 4, 3},
    {"\\w+", kSearchUtf8 | kSearchCaseSensitive,
     "\xC3"
     "ab",
     0, -1, false, 1, 2},
};

TEST(RegexLineSearcher, FindsWithinALineByItsRules) {
    for (const InLineCase& c : kInLineCases) {
        const auto store = Loaded({"first", c.line, "last"});
        const int32_t limitLine = c.limitCol < 0 ? -1 : 1;
        RegexLineSearcher s(store.get(), c.pattern, std::strlen(c.pattern), limitLine, c.limitCol,
                            static_cast<uint16_t>(c.mode | kSearchCaseSensitive));
        ASSERT_EQ(s.Status(), kSearchUsable) << c.pattern;
        LineMatch m;
        const bool found = s.Find(1, c.col, c.refuse, m) && m.line == 1;
        if (c.wantCol < 0) {
            EXPECT_FALSE(found) << c.pattern << " on '" << c.line << "' col " << m.col;
            continue;
        }
        ASSERT_TRUE(found) << c.pattern << " on '" << c.line << "'";
        EXPECT_EQ(m.col, c.wantCol) << c.pattern << " on '" << c.line << "'";
        EXPECT_EQ(m.length, c.wantLength) << c.pattern << " on '" << c.line << "'";
    }
}

// A search with a limit and a start inside the document matches what a
// walk line by line between them gives.
TEST(RegexLineSearcher, StopsAtTheLimitInEitherDirection) {
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> lines(1 + rng() % 30);
        for (auto& l : lines) {
            l = ref::RandomText(rng, rng() % 30, ref::kMixedAlphabet);
        }
        const auto store = ref::MakeStore(lines);
        const char* pat = kPatterns[rng() % (sizeof kPatterns / sizeof kPatterns[0])];
        const bool backward = rng() % 2 == 0;
        auto a = static_cast<int32_t>(rng() % lines.size());
        auto b = static_cast<int32_t>(rng() % lines.size());
        if (a > b) {
            std::swap(a, b);
        }
        auto aCol = static_cast<int32_t>(rng() % (lines[a].size() + 1));
        auto bCol = static_cast<int32_t>(rng() % (lines[b].size() + 1));
        if (a == b && aCol > bCol) {
            std::swap(aCol, bCol);
        }
        const int32_t fromLine = backward ? b : a;
        const int32_t fromCol = backward ? bCol : aCol;
        RegexLineSearcher s(store.get(), pat, std::strlen(pat), backward ? a : b,
                            backward ? aCol : bCol, backward ? kSearchBackward : 0);
        LineMatch m;
        const bool found = s.Find(fromLine, fromCol, false, m);
        // The reference: each line between, bounded at both ends.
        RegexMatcher matcher(s.Pattern());
        bool want = false;
        Match wanted{};
        for (int32_t k = 0; k <= b - a && !want; ++k) {
            const int32_t i = backward ? b - k : a + k;
            const std::string& t = lines[static_cast<size_t>(i)];
            const size_t low = i == a ? static_cast<size_t>(aCol) : 0;
            const size_t high = i == b ? static_cast<size_t>(bCol) : t.size();
            const RegexResult r = backward ? matcher.FindLast(t.data(), t.size(), low, high, false)
                                           : matcher.Find(t.data(), t.size(), low, high);
            if (r == RegexResult::Match) {
                want = true;
                wanted = Match{i, static_cast<int32_t>(matcher.MatchStart()),
                               static_cast<int32_t>(matcher.MatchEnd() - matcher.MatchStart())};
            }
        }
        ASSERT_EQ(found, want) << pat << " round " << round;
        if (found) {
            EXPECT_EQ(Match(m.line, m.col, m.length), wanted) << pat << " round " << round;
        }
    }
}

TEST(RegexLineSearcher, ReportsABadPatternWithTheLibrarysTextAndOffset) {
    const auto store = Loaded({"abc"});
    struct Bad {
        const char* pattern;
        uint16_t mode;
        size_t offset;
        const char* text;
    };
    const Bad kBad[] = {
        {"a(b", 0, 3, "missing closing parenthesis"},
        {"ab)", 0, 2, "unmatched closing parenthesis"},
        {"[z-a]", 0, 3, "range out of order"},
        {"x{3,2}", 0, 5, "out of order"},
        {"ab\\", 0, 3, "\\ at end of pattern"},
        {"(?<=a+)b", 0, 0, "lookbehind"},
        {"a\xE9z", kSearchUtf8, 1, "UTF-8 error"},
        {"(*UTF)a", 0, 6, "UTF is disabled"},
    };
    for (const Bad& b : kBad) {
        RegexLineSearcher s(store.get(), b.pattern, std::strlen(b.pattern), -1, -1, b.mode);
        EXPECT_EQ(s.Status(), kRegexBadPattern) << b.pattern;
        EXPECT_EQ(s.ErrorOffset(), b.offset) << b.pattern;
        EXPECT_NE(s.ErrorText().find(b.text), std::string::npos)
            << b.pattern << ": " << s.ErrorText();
        LineMatch m;
        EXPECT_FALSE(s.Find(0, 0, false, m));
    }
    RegexLineSearcher empty(store.get(), "", 0, -1, -1, 0);
    EXPECT_EQ(empty.Status(), kSearchNoPattern);
}

// Nested repeats explode on a long line; so do repeats of single
// characters one after another, whose steps the library's limits do not
// count (the guard's clock ends those), also in the forms the guard can only
// watch through the library's automatic callouts (quoting, extended mode).
TEST(RegexLineSearcher, GivesUpOnCatastrophicBacktrackingAtTheLimits) {
    const std::string longLine =
        "x" + std::string(static_cast<size_t>(MaxLineLength) - 2, 'a') + "!";
    ASSERT_EQ(longLine.size(), 32000u);
    const auto store = Loaded({"x!", longLine, "aaaa!"});
    for (const char* pat : {"(a+)+$", "^(\\w+\\s?)*$", "(a|aa)+[bc]", "a{0,3000}a{0,3000}[bc]",
                            "(a+)\\1\\1[bc]", "a*a*a*[bc]", "(?:a?){40}a{40}[bc]",
                            "\\Qa\\Ea{0,3000}a{0,3000}[bc]", "(?x) a{0,3000} a{0,3000} [bc] # c"}) {
        for (uint16_t mode : {uint16_t{0}, kSearchUtf8, kSearchBackward}) {
            RegexLineSearcher s(store.get(), pat, std::strlen(pat), -1, -1, mode);
            ASSERT_EQ(s.Status(), kSearchUsable) << pat;
            LineMatch m;
            const bool backward = (mode & kSearchBackward) != 0;
            EXPECT_FALSE(s.Find(backward ? 1 : 0, backward ? MaxLineLength : 0, false, m)) << pat;
            EXPECT_EQ(s.Failure(), kSearchTooComplex) << pat;
        }
    }
    EXPECT_STREQ(kRegexTooComplexText, "pattern too complex");
}

TEST(RegexLineSearcher, SharesOneInterfaceWithTheLiteralSearch) {
    const auto store = Loaded({"one two", "two"});
    for (bool regex : {false, true}) {
        for (uint16_t mode : {uint16_t{0}, kSearchBackward}) {
            auto finder = MakeLineFinder(store.get(), "two", 3, -1, -1, mode, regex);
            ASSERT_NE(finder, nullptr);
            const auto got = mode == 0 ? Walk(*finder, 0, 0) : Walk(*finder, 1, 3);
            const std::vector<Match> forward{{0, 4, 3}, {1, 0, 3}};
            const std::vector<Match> backward{{1, 0, 3}, {0, 4, 3}};
            EXPECT_EQ(got, mode == 0 ? forward : backward) << regex;
            std::string repl;
            EXPECT_TRUE(finder->ReplacementFor("<\\0>", 4, repl));
            EXPECT_EQ(repl, regex ? "<two>" : "<\\0>");
        }
    }
}

}  // namespace
