// Search without case in the UTF-8 view: the searcher folds pattern and text
// by Utf8Fold, which follows utf8proc's case folding wherever that keeps a
// character's length.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "search/BufferSearcher.h"
#include "text/Utf8Text.h"

namespace {

// utf8proc's full case folding of a text.
std::string Utf8procFold(const std::string& text) {
    utf8proc_uint8_t* folded = nullptr;
    const utf8proc_ssize_t n =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                     static_cast<utf8proc_ssize_t>(text.size()), &folded, UTF8PROC_CASEFOLD);
    std::string out = n < 0 ? std::string() : std::string(reinterpret_cast<char*>(folded));
    free(folded);
    return out;
}

// The offset of the first match, or -1.
int64_t Find(const std::string& text, const std::string& pattern, bool caseSensitive) {
    BufferSearcher searcher(
        pattern.data(), pattern.size(),
        static_cast<uint16_t>(SearchMode(caseSensitive, false, false, false) | kSearchUtf8));
    const char* at = searcher.Search(text.data(), text.size());
    return at == nullptr ? -1 : at - text.data();
}

struct FoldCase {
    const char* name;
    std::string text;
    std::string pattern;
    int64_t withoutCase;  // where the search without case finds it, or -1
    // Whether utf8proc's folding alone matches them; it differs only where
    // a fold is longer or shorter than the character folded.
    bool utf8procMatches;
};

const FoldCase kFoldCases[] = {
    // Dotless i folds to itself and I to the ASCII i: a search for I finds
    // the i after the dotless one.
    {"dotless i is no I", "\u0131i", "I", 2, true},
    {"dotless i in a word", "\u0131l\u0131k", "ILIK", -1, false},
    // Dotted capital I folds to i and a combining dot above, which is
    // longer: it stays itself and matches only itself.
    {"dotted I is no i", "D\u0130YARBAKIR", "di", -1, true},
    {"dotted I against dotted I", "\u0130stanbul", "\u0130STANBUL", 0, true},
    {"dotted I in utf8proc's fold", "\u0130", "i\u0307", -1, true},
    // Georgian Mtavruli folds to Mkhedruli, Asomtavruli to Nuskhuri.
    {"Mtavruli against Mkhedruli", "\u1CA1\u1C90\u1CA5\u1C90\u1CA0\u1C97\u1C95\u1C94\u1C9A\u1C9D",
     "\u10E1\u10D0\u10E5\u10D0\u10E0\u10D7\u10D5\u10D4\u10DA\u10DD", 0, true},
    {"Asomtavruli against Nuskhuri", "x\u10A0\u10A1", "\u2D00\u2D01", 1, true},
    {"Cherokee small against capital", "\uAB70\uAB71", "\u13A0\u13A1", 0, true},
    {"title case Dz with caron", "\u01C4", "\u01C5", 0, true},
    // Final sigma folds to sigma, as does capital sigma.
    {"final sigma", "\u039B\u039F\u0393\u039F\u03A3", "\u03BB\u03BF\u03B3\u03BF\u03C2", 0, true},
    // A pattern of ASCII alone is searched without a folded copy: sharp s
    // stays itself, the ASCII letters fold.
    {"ASCII pattern", "Stra\u00DFe STRASSE", "strasse", 8, true},
    {"ASCII pattern against a letter beyond ASCII", "\u00E4\u00C4", "a", -1, false},
    // The Kelvin sign folds to k, a byte shorter: it stays itself.
    {"Kelvin sign", "\u212A", "k", -1, true},
};

TEST(Utf8Search, WithoutCaseFoldsByUtf8procWhereLengthsAllow) {
    for (const FoldCase& c : kFoldCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Find(c.text, c.pattern, false), c.withoutCase);
        EXPECT_EQ(Utf8procFold(c.text).find(Utf8procFold(c.pattern)) != std::string::npos,
                  c.utf8procMatches);
        // With case only the same bytes match.
        const size_t exact = c.text.find(c.pattern);
        EXPECT_EQ(Find(c.text, c.pattern, true),
                  exact == std::string::npos ? -1 : static_cast<int64_t>(exact));
    }
}

// Folding keeps every character's length, so offsets in the folded text
// are offsets in the text.
TEST(Utf8Search, FoldingKeepsEveryLength) {
    for (char32_t code = 0; code < 0x110000; ++code) {
        const char32_t folded = Utf8Fold(code);
        char a[4];
        char b[4];
        EXPECT_EQ(EncodeUtf8(code, a), EncodeUtf8(folded, b))
            << std::hex << static_cast<uint32_t>(code);
        // The fold is its own fold, so pattern and text meet.
        EXPECT_EQ(Utf8Fold(folded), folded) << std::hex << static_cast<uint32_t>(code);
    }
}

}  // namespace
