// Utf8Text: characters, caret stops, cells, letter case and word characters
// of UTF-8 bytes, invalid bytes included.
#include "text/Utf8Text.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// 'a', e-acute (2), euro (3), smiling face (4), 'e' + combining acute, a
// stray continuation byte, a cut three-byte sequence, then 'z'.
const std::string kMixed =
    "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82"
    "e\xCC\x81\x80\xE2\x82"
    "z";
const std::vector<size_t> kMixedStops = {0, 1, 3, 6, 10, 13, 14, 15, 16, 17};

TEST(Utf8Text, CaretStopsWalkWholeCharactersBothWays) {
    const char* text = kMixed.data();
    const size_t len = kMixed.size();
    std::vector<size_t> forward = {0};
    for (size_t col = 0; col < len;) {
        col = NextCaretStop(text, len, col);
        forward.push_back(col);
    }
    EXPECT_EQ(forward, kMixedStops);
    std::vector<size_t> backward = {len};
    for (size_t col = len; col > 0;) {
        col = PrevCaretStop(text, len, col);
        backward.insert(backward.begin(), col);
    }
    EXPECT_EQ(backward, kMixedStops);
    // Every byte offset falls back to the stop at or before it.
    size_t stop = 0;
    for (size_t col = 0; col <= len; ++col) {
        if (std::find(kMixedStops.begin(), kMixedStops.end(), col) != kMixedStops.end())
            stop = col;
        EXPECT_EQ(CaretStopAtOrBefore(text, len, col), stop) << col;
    }
    EXPECT_EQ(Utf8CharCount(text, len, len), static_cast<int64_t>(kMixedStops.size() - 1));
    EXPECT_EQ(Utf8CharCount(text, len, 6), 3);
}

// utf8proc's own clusters of a text, by its documented walk (one state
// carried over every pair of characters), an invalid byte standing alone:
// the offsets where clusters start, and the end.
std::vector<size_t> ReferenceStops(const std::string& text) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    std::vector<size_t> stops = {0};
    utf8proc_int32_t state = 0;
    utf8proc_int32_t before = -1;  // none yet, or an invalid byte
    for (size_t i = 0; i < text.size();) {
        utf8proc_int32_t code = -1;
        const utf8proc_ssize_t n =
            utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(text.size() - i), &code);
        const bool valid = n > 0;
        if (i > 0 &&
            (before < 0 || !valid || utf8proc_grapheme_break_stateful(before, code, &state)))
            stops.push_back(i);
        if (!valid)
            state = 0;
        before = valid ? code : -1;
        i += valid ? static_cast<size_t>(n) : 1;
    }
    if (!text.empty())
        stops.push_back(text.size());
    return stops;
}

std::vector<size_t> StopsForward(const std::string& text) {
    std::vector<size_t> stops = {0};
    for (size_t col = 0; col < text.size();) {
        col = NextCaretStop(text.data(), text.size(), col);
        stops.push_back(col);
    }
    return stops;
}

std::vector<size_t> StopsBackward(const std::string& text) {
    std::vector<size_t> stops = {text.size()};
    for (size_t col = text.size(); col > 0;) {
        col = PrevCaretStop(text.data(), text.size(), col);
        stops.insert(stops.begin(), col);
    }
    return stops;
}

// Each byte offset falls back to the stop at or before it.
void ExpectStopsAtOrBefore(const std::string& text, const std::vector<size_t>& stops) {
    size_t stop = 0;
    for (size_t col = 0; col <= text.size(); ++col) {
        if (std::find(stops.begin(), stops.end(), col) != stops.end())
            stop = col;
        ASSERT_EQ(CaretStopAtOrBefore(text.data(), text.size(), col), stop) << col;
    }
}

struct ClusterCase {
    const char* name;
    std::string text;
    std::vector<int> cells;  // of each cluster, in order
};

const ClusterCase kClusterCases[] = {
    {"family emoji", "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", {2}},
    {"two flags", "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", {2, 2}},
    {"a flag and a lone indicator", "\U0001F1E9\U0001F1EA\U0001F1EB", {2, 1}},
    {"Devanagari consonant and vowel sign", "\u0928\u093F", {1}},
    {"Devanagari consonant and virama, then one with a nasal sign",
     "\u0938\u094D\u0915\u0902",
     {1, 1}},
    {"Hangul jamo L V T", "\u1100\u1161\u11A8", {2}},
    {"Hangul syllables", "\uAC01\uAC00", {2, 2}},
    {"combining sequence", "e\u0301\u0323", {1}},
    {"a mark after an invalid byte stands alone", "\xFF\u0301", {1, 1}},
    {"skin tone", "\U0001F44D\U0001F3FD", {2}},
    {"heart in emoji form", "\u2764\uFE0F", {2}},
    {"heart in text form", "\u2764", {1}},
};

TEST(Utf8Text, GraphemeClustersAndTheirCellsAreUtf8procs) {
    for (const ClusterCase& c : kClusterCases) {
        SCOPED_TRACE(c.name);
        const std::vector<size_t> stops = ReferenceStops(c.text);
        ASSERT_EQ(stops.size(), c.cells.size() + 1);
        EXPECT_EQ(StopsForward(c.text), stops);
        EXPECT_EQ(StopsBackward(c.text), stops);
        ExpectStopsAtOrBefore(c.text, stops);
        EXPECT_EQ(Utf8CharCount(c.text.data(), c.text.size(), c.text.size()),
                  static_cast<int64_t>(c.cells.size()));
        for (size_t k = 0; k < c.cells.size(); ++k)
            EXPECT_EQ(Utf8ClusterCells(c.text.data() + stops[k], stops[k + 1] - stops[k]),
                      c.cells[k])
                << "cluster " << k;
        // Between other characters each stays one cluster.
        const std::string framed = "x" + c.text + "\u65E5";
        std::vector<size_t> inner = {0};
        for (const size_t stop : stops)
            inner.push_back(stop + 1);
        inner.push_back(framed.size());
        EXPECT_EQ(StopsForward(framed), inner);
        EXPECT_EQ(StopsBackward(framed), inner);
    }
}

// Lines of random pieces: what follows a regional indicator, a joiner or a
// prepended mark depends on what lies further back, which the steps back
// must find as utf8proc's walk from the line's start does.
TEST(Utf8Text, CaretStopsOfRandomLinesAreUtf8procsBothWays) {
    const char* const pieces[] = {
        "a",      " ",      "\u0301",   "\u200D",     "\U0001F468", "\U0001F469",
        "\u2764", "\uFE0F", "\u0915",   "\u094D",     "\u0937",     "\u093F",
        "\u1100", "\u1161", "\u11A8",   "\uAC00",     "\u65E5",     "\U0001F3FD",
        "\u0600", "\xFF",   "\xE2\x82", "\U0001F1E9", "\U0001F1EA", "\U0001F1EB",
    };
    std::mt19937 random(25);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 40);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += pieces[pick(random)];
        SCOPED_TRACE(text);
        const std::vector<size_t> stops = ReferenceStops(text);
        ASSERT_EQ(StopsForward(text), stops);
        ASSERT_EQ(StopsBackward(text), stops);
        ExpectStopsAtOrBefore(text, stops);
    }
}

TEST(Utf8Text, DecodeRefusesWhatTheFileCheckRefuses) {
    struct Case {
        std::string bytes;
        char32_t code;
        int length;
        bool valid;
    };
    const Case cases[] = {
        {"A", U'A', 1, true},
        {"\xC3\xA9", 0xE9, 2, true},
        {"\xE6\x97\xA5", 0x65E5, 3, true},
        {"\xF0\x9F\x99\x82", 0x1F642, 4, true},
        {"\xC0\xAF", 0xC0, 1, false},          // overlong
        {"\xE0\x80\xAF", 0xE0, 1, false},      // overlong
        {"\xED\xA0\x80", 0xED, 1, false},      // surrogate
        {"\xF4\x90\x80\x80", 0xF4, 1, false},  // above U+10FFFF
        {"\xE2\x82", 0xE2, 1, false},          // cut at the end
        {"\x80", 0x80, 1, false},
    };
    for (const Case& c : cases) {
        const Utf8Char ch = DecodeUtf8(c.bytes.data(), c.bytes.size(), 0);
        EXPECT_EQ(ch.code, c.code) << c.bytes;
        EXPECT_EQ(ch.length, c.length) << c.bytes;
        EXPECT_EQ(ch.valid, c.valid) << c.bytes;
        if (c.valid) {
            char out[4];
            ASSERT_EQ(EncodeUtf8(ch.code, out), c.bytes.size());
            EXPECT_EQ(std::string(out, c.bytes.size()), c.bytes);
        }
    }
    char out[4];
    EXPECT_EQ(EncodeUtf8(0xD800, out), 0u);
    EXPECT_EQ(EncodeUtf8(0x110000, out), 0u);
}

TEST(Utf8Text, CellsOfNarrowWideAndCombiningCharacters) {
    EXPECT_EQ(Utf8CharCells(U'a'), 1);
    EXPECT_EQ(Utf8CharCells(0xE9), 1);
    EXPECT_EQ(Utf8CharCells(0x20AC), 1);
    EXPECT_EQ(Utf8CharCells(0x65E5), 2);   // CJK
    EXPECT_EQ(Utf8CharCells(0xAC00), 2);   // Hangul
    EXPECT_EQ(Utf8CharCells(0xFF21), 2);   // full-width A
    EXPECT_EQ(Utf8CharCells(0x1F642), 2);  // emoji
    EXPECT_EQ(Utf8CharCells(0x0301), 0);   // combining acute
    EXPECT_EQ(Utf8CharCells(0x200D), 0);   // zero-width joiner
}

TEST(Utf8Text, CaseChangesOnlyWhereBothFormsHaveTheSameLength) {
    struct Case {
        std::string text;
        std::string upper;
        std::string lower;
    };
    const Case cases[] = {
        // Sharp s has no upper case of two bytes: it stays.
        {"stra\xC3\x9F"
         "e \xC3\x89T\xC3\x89",
         "STRA\xC3\x9F"
         "E \xC3\x89T\xC3\x89",
         "stra\xC3\x9F"
         "e \xC3\xA9t\xC3\xA9"},
        {"\xCE\xB1\xCE\xA9", "\xCE\x91\xCE\xA9", "\xCE\xB1\xCF\x89"},  // Greek alpha, Omega
        {"\xD0\xB4\xD0\x96\xD1\x91", "\xD0\x94\xD0\x96\xD0\x81",
         "\xD0\xB4\xD0\xB6\xD1\x91"},                                  // Cyrillic
        {"\xC4\x81\xC4\x80", "\xC4\x80\xC4\x80", "\xC4\x81\xC4\x81"},  // a and A with macron
        {"\xC3\xBF", "\xC5\xB8", "\xC3\xBF"},                          // y diaeresis
        {"\xE6\x97\xA5\x80q\xE2\x82", "\xE6\x97\xA5\x80Q\xE2\x82",
         "\xE6\x97\xA5\x80q\xE2\x82"},  // no case, and invalid bytes kept
        // Georgian: Mkhedruli has Mtavruli as its upper case, Asomtavruli
        // Nuskhuri as its lower case.
        {"\u10E1\u1C90\u10A0", "\u1CA1\u1C90\u10A0", "\u10E1\u10D0\u2D00"},
        {"\u13A0\uAB71", "\u13A0\u13A1", "\uAB70\uAB71"},  // Cherokee
        {"\u01C5", "\u01C4", "\u01C6"},                    // title case Dz with caron
        // Dotted capital I and dotless small i: their other forms are one
        // byte, so both stay; the ASCII i and I keep their pair.
        {"\u0130\u0131iI", "\u0130\u0131II", "\u0130\u0131ii"},
    };
    for (const Case& c : cases) {
        std::string upper = c.text;
        Utf8CaseBuf(upper.data(), upper.size(), true);
        EXPECT_EQ(upper, c.upper) << c.text;
        std::string lower = c.text;
        Utf8CaseBuf(lower.data(), lower.size(), false);
        EXPECT_EQ(lower, c.lower) << c.text;
    }
    // Every change keeps the length, and a lower case letter made from an
    // upper or title case one has that case pair's upper case back (which
    // for a title case letter, such as Dz with caron, is its capital form).
    for (char32_t code = 0; code < 0x110000; ++code) {
        for (const char32_t changed : {Utf8Lower(code), Utf8Upper(code)}) {
            if (changed == code)
                continue;
            char a[4];
            char b[4];
            EXPECT_EQ(EncodeUtf8(code, a), EncodeUtf8(changed, b))
                << std::hex << static_cast<uint32_t>(code);
        }
        const char32_t lower = Utf8Lower(code);
        if (lower != code) {
            EXPECT_EQ(Utf8Lower(Utf8Upper(lower)), lower)
                << std::hex << static_cast<uint32_t>(code);
        }
    }
}

TEST(Utf8Text, WordCharactersAreLettersAndDigitsOfAnyScript) {
    for (const char32_t code :
         {U'a', U'Z', U'7', U'_', char32_t{0xE9}, char32_t{0xDF}, char32_t{0x3B1}, char32_t{0x436},
          char32_t{0x65E5}, char32_t{0x0301}, char32_t{0x10D0}, char32_t{0x093F}, char32_t{0x13A0},
          char32_t{0x01C5}})
        EXPECT_TRUE(Utf8WordChar(code)) << std::hex << static_cast<uint32_t>(code);
    for (const char32_t code :
         {U' ', U'-', U'.', char32_t{0xD7}, char32_t{0x20AC}, char32_t{0x3002}, char32_t{0x1F642}})
        EXPECT_FALSE(Utf8WordChar(code)) << std::hex << static_cast<uint32_t>(code);
}

}  // namespace
