// RegexTables: the table layout against the library's own tables, and the
// code page views' case and word rules in matches, against the literal
// searchers that define them.
#include "search/RegexTables.h"

// Checks the character tables for PCRE2 from two sides. Built from ASCII letters, digits and the
// underscore, they must equal, byte by byte, the tables the library makes for the C locale. In
// use, RegexLineSearcher must fold case and judge words by the view's code page, first in
// hand-written cases, then on random lines where a quoted pattern has to report LineSearcher's
// hits in the same order. The code unit width must be defined before pcre2.h, which derives its
// function names from it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "SearchReference.h"
#include "search/LineSearcher.h"
#include "search/RegexLineSearcher.h"
#include "text/LineStore.h"

namespace {

TEST(RegexTables, LayoutEqualsTheLibrarysTablesForTheCLocale) {
    RegexCharDefinition def{};
    for (int c = 0; c < 256; ++c) {
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        // ASCII case pairs lie 32 apart: 'A' (65) gets 97 and 'a' (97) gets 65. A byte without a
        // pair is its own partner.
        def.partner[c] = static_cast<unsigned char>(upper ? c + 32 : lower ? c - 32 : c);
        def.upper[c] = upper;
        def.lower[c] = lower;
        def.letter[c] = upper || lower;
        def.word[c] = upper || lower || (c >= '0' && c <= '9') || c == '_';
    }
    uint8_t ours[kRegexTablesLength];
    BuildRegexTables(def, ours);
    // pcre2_maketables classifies bytes by the current locale, so the C locale must be in force
    // before the call.
    std::setlocale(LC_CTYPE, "C");
    const uint8_t* theirs = pcre2_maketables(nullptr);
    ASSERT_NE(theirs, nullptr);
    for (size_t i = 0; i < kRegexTablesLength; ++i) {
        EXPECT_EQ(ours[i], theirs[i]) << "byte " << i;
    }
    // Allocated under a null context, so released under a null context too.
    pcre2_maketables_free(nullptr, theirs);
}

struct CodePageCase {
    const char* pattern;
    uint16_t mode;
    const char* line;
    bool found;
};

// Strings such as "Stra\xDF" "e" are split because a hex escape takes in all hex digits that
// follow, and the 'e' is one.
const CodePageCase kCodePageCases[] = {
    // Case pairs: a-z and the umlauts of the view's code page, nothing else.
    {"\xC4rger", 0, "\xE4rger", true},
    {"\xC9t\xE9", 0, "\xE9t\xE9", false},
    {"\x8E", kSearchDosChars, "\x84", true},
    {"\x8E", 0, "\x84", false},
    {"[\xE4-\xE4]x", 0, "\xC4X", true},
    {"\xC4", kSearchCaseSensitive, "\xE4", false},
    // Word characters: the umlauts and sharp s of the code page.
    {"^\\w+$", kSearchCaseSensitive,
     "Stra\xDF"
     "e",
     true},
    {"^\\w+$", kSearchCaseSensitive | kSearchDosChars,
     "Stra\xDF"
     "e",
     false},
    {"^\\w+$", kSearchCaseSensitive | kSearchDosChars,
     "Stra\xE1"
     "e",
     true},
    {"\\bg\\b", kSearchCaseSensitive, "\xE4g", false},
    {"\\bg\\b", kSearchCaseSensitive, "\xE9g", true},
    {"g", kSearchCaseSensitive | kSearchWholeWords, "g\xFC", false},
    {"g", kSearchCaseSensitive | kSearchWholeWords, "g\xFA", true},
    // Letter classes follow the same letters.
    {"^[[:alpha:]]+$", kSearchCaseSensitive, "\xC4pfel", true},
    {"^[[:lower:]]$", kSearchCaseSensitive, "\xFC", true},
    {"^[[:upper:]]$", kSearchCaseSensitive, "\xFC", false},
    // Bytes, not characters: a dot is one byte.
    {"^..$", kSearchCaseSensitive, "\xC3\xA4", true},
};

TEST(RegexTables, CodePageViewsFoldAndJudgeWordsByTheirOwnCharacters) {
    for (const CodePageCase& c : kCodePageCases) {
        const auto store = ref::MakeStore({c.line});
        RegexLineSearcher s(store.get(), c.pattern, std::strlen(c.pattern), -1, -1, c.mode);
        ASSERT_EQ(s.Status(), kSearchUsable) << c.pattern << ": " << s.ErrorText();
        LineMatch m;
        EXPECT_EQ(s.Find(0, 0, false, m), c.found) << c.pattern << " mode " << c.mode;
    }
}

// The escaped text as a pattern: every byte literal.
std::string Escaped(const std::string& text) {
    // Quoting ends at the first \E, so the text must not contain one; kMixedAlphabet has no
    // backslash.
    return "\\Q" + text + "\\E";
}

TEST(RegexTables, ALiteralPatternFindsWhatTheLiteralSearchFinds) {
    std::mt19937 rng(1252);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> lines(1 + rng() % 8);
        for (auto& l : lines) {
            l = ref::RandomText(rng, rng() % 40, ref::kMixedAlphabet);
        }
        const auto store = ref::MakeStore(lines);
        const std::string pat = ref::RandomText(rng, 1 + rng() % 3, ref::kMixedAlphabet);
        for (uint16_t mode : {0, 0x0001, 0x1000, 0x0100, 0x1100, 0x0011, 0x1110}) {
            const auto m = static_cast<uint16_t>(mode);
            LineSearcher literal(store.get(), pat.c_str(), 0, -1, -1, m);
            const std::string rx = Escaped(pat);
            RegexLineSearcher regex(store.get(), rx.c_str(), rx.size(), -1, -1, m);
            ASSERT_EQ(regex.Status(), kSearchUsable);
            const bool backward = (m & kSearchBackward) != 0;
            // A backward search starts one past the last byte of the last line, a forward one at
            // the very beginning.
            int32_t line = backward ? static_cast<int32_t>(lines.size()) - 1 : 0;
            int32_t col = backward ? static_cast<int32_t>(lines.back().size()) : 0;
            int32_t rline = line;
            int32_t rcol = col;
            for (;;) {
                const bool a = literal.Find(line, col);
                LineMatch rm;
                const bool b = regex.Find(rline, rcol, false, rm);
                // Stops at the first disagreement, since the two positions could no longer be
                // compared after it.
                ASSERT_EQ(a, b) << "'" << pat << "' mode " << m;
                if (!a) {
                    break;
                }
                // LineSearcher moves line and col to the hit and, going backward, reports its last
                // byte, while the regex match gives its first. A 3-byte pattern reported at col 7
                // therefore starts at 7 - 3 + 1 = 5.
                const int32_t first = backward ? col - static_cast<int32_t>(pat.size()) + 1 : col;
                ASSERT_EQ(rm.line, line) << "'" << pat << "' mode " << m;
                ASSERT_EQ(rm.col, first) << "'" << pat << "' mode " << m;
                // Both searches go on from the same place without overlapping the hit: for 3 bytes
                // at col 5, forward from 8, backward from 5.
                col = backward ? first : first + static_cast<int32_t>(pat.size());
                rline = rm.line;
                rcol = col;
            }
        }
    }
}

}  // namespace
